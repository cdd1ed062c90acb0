// The build description as the build loader reads it: components, includes,
// groups, installation types, package sections and package lists, and the
// descriptions it refuses (tests/fixtures/loader/).

#include <gtest/gtest.h>

#include <tinyxml.h>

#include "catalog/BuildInfFile.h"
#include "common/tinybind.h"
#include "packages/Package.h"
#include "tests/catalog/catalog_test_support.h"

using namespace catalog_test;

namespace {

std::string loaderFixture(const std::string& name) {
    return std::string(MORDIVAL_SOURCE_DIR) + "/tests/fixtures/loader/" + name;
}

// Gives "name/type;" for each package, so that one string comparison covers the names, the kinds,
// the order and the number of packages.
std::string names(const std::vector<Package*>& packages) {
    std::string text;
    for (const Package* p : packages) text += std::string(p->name()) + "/" + p->type() + ";";
    return text;
}

// Puts ';' after each element, not between them, which keeps empty elements visible: "e1;;" is e1
// followed by an empty string, while an empty list gives an empty text.
std::string joined(const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& s : list) text += s + ";";
    return text;
}

TEST(LoaderDescription, Components) {
    // The first argument is the file to open, the second the name the description goes by. The two
    // differ here, and messages quote the second, as the refusals below show.
    const BuildInfFile b(loaderFixture("sections.inf3"), "quarn/b.inf3");
    // "nothing" installs nothing and is dropped; the include keeps its place.
    ASSERT_EQ(4u, b.components.size());
    const BuildInfFile::component_t& base = *b.components[0];
    EXPECT_EQ("base", base.name);
    EXPECT_EQ("base (description empty)", base.description);
    EXPECT_EQ("a;b;c, d;", joined(base.classes));
    EXPECT_TRUE(base.uninstall_support);  // only "false" clears it
    // Each entry is a group with three separate lists. The first group has k1 to be present and k2
    // in the list of its opposite, the second has just the capability cap.
    ASSERT_EQ(2u, base.keypackages.size());
    EXPECT_EQ("k1;|k2;|", joined(base.keypackages[0].keypackage) + "|" + joined(base.keypackages[0].nokeypackage) +
                              "|" + joined(base.keypackages[0].keyprovide));
    EXPECT_EQ("cap;", joined(base.keypackages[1].keyprovide));
    EXPECT_EQ("x;", joined(base.requires));  // a requires without text adds nothing
    EXPECT_EQ("h;", joined(base.hardwired_with));
    EXPECT_EQ("c;", joined(base.conflicts));
    // An entry without text is kept here as an empty string, unlike in the requires list above,
    // where it is dropped.
    EXPECT_EQ("e1;;", joined(base.expackages));
    EXPECT_EQ("r1;", joined(base.rmpackages));
    EXPECT_EQ("p1/b;p2/b;", names(base.packages));
    // The settings of the last package that has some.
    ASSERT_TRUE(base.settings);
    EXPECT_EQ("second", std::string(base.settings->FirstChildElement("setting")->Attribute("id")));
    ASSERT_EQ(1u, base.examine.size());
    // The fields are joined with '|', so empty ones show as gaps: launcher is empty between "c.sh"
    // and "-v", and script_dir is empty after the last bar.
    EXPECT_EQ("upgrade|c|c.sh||-v|", base.examine[0].scope + "|" + base.examine[0].name + "|" +
                                         base.examine[0].script + "|" + base.examine[0].launcher + "|" +
                                         base.examine[0].options + "|" + base.examine[0].script_dir);
    // The flags are joined with || because a single one set wrongly has to fail the check.
    EXPECT_FALSE(base.component_1 || base.legacy || base.hidden || base.show_installed_hidden ||
                 base.deny_implicit_removal);

    const BuildInfFile::component_t& web = *b.components[1];
    EXPECT_TRUE(web.component_1 && web.legacy && web.hidden && web.deny_implicit_removal);
    EXPECT_FALSE(web.show_installed_hidden);  // only "true" counts
    EXPECT_FALSE(web.uninstall_support);
    EXPECT_EQ("vz", web.environment);
    EXPECT_EQ("tmpl;", joined(web.eztemplates));  // a template alone keeps a component

    const BuildInfFile::component_t& ports = *b.components[2];
    ASSERT_EQ(1u, ports.comp_ports_options.size());
    // The options are kept per name as a map of attributes. The whole inner map is compared, so an
    // additional key read for "p" would fail as well as a wrong value.
    EXPECT_EQ((std::map<std::string, std::string>{{"q", "3"}}), ports.comp_ports_options.at("p"));

    // An include is an ordinary entry of the component list, told apart by this reserved name,
    // with the path of the included description in `description`. Code that walks the components
    // has to check for it.
    EXPECT_EQ(BuildInfFile::includeEntryName, b.components[3]->name);
    EXPECT_EQ("other/build.inf3", b.components[3]->description);
}

TEST(LoaderDescription, GroupsAndInstallationTypes) {
    const BuildInfFile b(loaderFixture("sections.inf3"), "quarn/b.inf3");
    ASSERT_EQ(2u, b.component_groups.size());
    const BuildInfFile::group_t& mail = b.component_groups[0];
    EXPECT_TRUE(mail.radio);
    EXPECT_EQ("mail|Mail|m2|m1;m2;", mail.name + "|" + mail.description + "|" + mail.default_ + "|" +
                                         joined(mail.components));
    EXPECT_TRUE(mail.has_switch_rules);
    // The rules are a vector of pairs in document order, so swapping them would fail. The first
    // half of a pair may be empty.
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"m1", "m2"}, {"", "m1"}}), mail.switch_rules);

    const BuildInfFile::group_t& other = b.component_groups[1];
    EXPECT_FALSE(other.radio);  // "Radio" is not "radio"
    // The flag can be true while the rule list is empty, so an empty list does not tell that no
    // rules section was given; code has to ask the flag.
    EXPECT_TRUE(other.has_switch_rules);
    EXPECT_TRUE(other.switch_rules.empty());
    // Groups nest to any depth the description gives; here x sits two levels below the outer
    // group. The size checks are fatal because the next lines index into the lists.
    ASSERT_EQ(1u, other.subgroups.size());
    ASSERT_EQ(1u, other.subgroups[0].subgroups.size());
    EXPECT_EQ("x;", joined(other.subgroups[0].subgroups[0].components));
    EXPECT_FALSE(other.subgroups[0].has_switch_rules);

    ASSERT_EQ(1u, b.installation_types.size());
    EXPECT_EQ("Basic|Basic one|base;web;", b.installation_types[0].name + "|" + b.installation_types[0].description +
                                                "|" + joined(b.installation_types[0].components));
}

// The largest disk space entry, /e, checks the width of the arithmetic: 4194304 MB times 1024 is
// 4294967296 KiB, which is 2 to the power 32 and one more than an unsigned 32-bit number holds.
TEST(LoaderDescription, PackageSectionsAndLists) {
    const BuildInfFile b(loaderFixture("sections.inf3"), "quarn/b.inf3");
    // The text ends in a bar because the thirdparty section has no headers file; the field is then
    // empty and the directory is still read.
    EXPECT_EQ("updates|uh.gz|tp|", b.updates_dir + "|" + b.updates_headers_file + "|" + b.thirdparty_dir + "|" +
                                       b.thirdparty_headers_file);
    // The section decides the kind of its packages: 'u' for updates, 't' for thirdparty, and 'b'
    // for both component and bootstrapper packages.
    EXPECT_EQ("u1/u;", names(b.update_packages));  // an empty file still makes a package
    EXPECT_EQ("t1/t;", names(b.thirdparty_packages));
    EXPECT_TRUE(b.ext_catalog_packages.empty());
    // A later options entry of a package replaces the earlier one whole.
    EXPECT_EQ((std::map<std::string, std::map<std::string, std::string>>{{"port", {{"b", "3"}}}}), b.package_options);
    // Megabytes as KiB, 64-bit; the unit letter is not read; a later entry wins.
    EXPECT_EQ((std::map<std::string, long long>{
                  {"/a", 7 * 1024}, {"/b", 500 * 1024}, {"/c", 1024}, {"/d", 0}, {"/e", 4194304LL * 1024}}),
              b.diskspace);
    EXPECT_EQ("old1;old2;", joined(b.removable_packages));
    // As with expackages, an entry without text stays in the list as an empty string, so users of
    // the list have to expect one.
    EXPECT_EQ("f1;;", joined(b.force_remove_packages));
    EXPECT_EQ("pref;", joined(b.preferred_packages));
    EXPECT_EQ("boot/b;", names(b.bootstrapper_packages));
    ASSERT_TRUE(b.bootstrapper);
    // The section is kept as its XML element, and the value of an element is its tag name. The
    // packages in it are also listed in bootstrapper_packages.
    EXPECT_EQ("bootstrapper", b.bootstrapper->ValueStr());
    ASSERT_EQ(1u, b.examine.size());
    EXPECT_EQ("scripts/check.sh|/bin/sh", b.examine[0].script + "|" + b.examine[0].launcher);
    EXPECT_TRUE(b.uninstall_support);
}

// What the reader refuses: the message, and the class (bad input from the
// update source is class 1, never "internal").
TEST(LoaderDescription, Refusals) {
    // Each message is a part of the full text. Many stop at "Error while parse " so that the
    // location that follows is not compared.
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"no-components.inf3",
         "The list of product components was not found in the file quarn/b.inf3. Error while parse "},
        {"empty-keypackages.inf3", "The list of key packages of the component base is empty.. Error while parse "},
        {"component-without-name.inf3", "The attribute name was not found.. Error while parse "},
        {"keypackage-without-name.inf3", "The attribute name was not found.. Error while parse "},
        {"include-without-config.inf3", "The attribute config was not found.. Error while parse "},
        {"include-escaping.inf3", "\"../../etc/other.inf3\" given by the update source leaves the directory"},
        {"package-absolute.inf3", "\"/etc/shadow.deb\" given by the update source leaves the directory"},
        {"package-escaping.inf3", "\"pool/../../../x.deb\" given by the update source leaves the directory"},
        {"package-without-version.inf3", ". Error while parse "},
        {"build-dir-escaping.inf3", "\"../..\" given by the update source leaves the directory"},
        {"updates-dir-absolute.inf3", "\"/var/lib\" given by the update source leaves the directory"},
        {"headers-escaping.inf3", "\"../../h.gz\" given by the update source leaves the directory"},
        {"examine-absolute.inf3", "\"/bin/sh\" given by the update source leaves the directory"},
        {"insttype-without-component.inf3", "The installation type 'Basic' lists no component.. Error while parse "},
        {"diskspace-huge.inf3", "The disk space amount '99999999999999999999M' for /var is out of range."},
        {"classes-unclosed.inf3", "Failed to parse list of classes for product component 'base'."},
        {"updates-option-without-value.inf3", "The attribute value was not found.. Error while parse "},
        {"preferred-without-name.inf3", "The attribute name was not found.. Error while parse "},
    };
    for (const auto& c : cases) {
        try {
            BuildInfFile b(loaderFixture(std::string("refused/") + c.file), "quarn/b.inf3");
            // Reaching this line means the constructor accepted the file. The failure is not
            // fatal, so the remaining rows still run.
            ADD_FAILURE() << c.file << ": accepted";
        } catch (const error& e) {
            EXPECT_NE(std::string::npos, e.text().find(c.message)) << c.file << ": " << e.text();
            EXPECT_EQ(1, e.cls) << c.file << ": " << e.text();
        }
    }
}

TEST(LoaderDescription, MalformedXmlPassesAsBindingError) {
    TempDir dir;
    // The head is a complete start with one good component, and the build element is closed after
    // the body. The body is thus the one thing wrong, and the reader does not stop earlier for
    // lack of components.
    const std::string head =
        "<build os_name=\"L\" os_vendor=\"D\" os_version=\"1\" os_arch=\"a\" environment=\"\" build_dir=\"d\">"
        "<component name=\"base\" description=\"B\"><keypackages><keypackage name=\"a\"/></keypackages>"
        "</component>";
    // The document is written without line breaks, hence row 1. The column is left out because it
    // shifts with the length of the head.
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        {"<component_groups><group><component/></group></component_groups>",
         "There is no attribute 'name' in element component (row:1 col:"},
        {"<installation_types><type name=\"T\"><component/></type></installation_types>",
         "Text node not found in element 'component'"},
    };
    for (const auto& c : cases) {
        dir.write("b.inf3", head + c.body + "</build>");
        // The binding layer's exception has to arrive unchanged. If the reader turned it into
        // `error`, this handler would not catch it and the test would fail.
        try {
            BuildInfFile b(dir.path() + "b.inf3", "b.inf3");
            ADD_FAILURE() << c.body << ": accepted";
        } catch (const tinybind::err& e) {
            EXPECT_NE(std::string::npos, e.text.find(c.message)) << e.text;
        }
    }
}

}  // namespace

// The build description as far as a catalog of one build reads it: the root's
// system and tool attributes and the product section.

#include <gtest/gtest.h>

#include "catalog/BuildInfFile.h"
#include "common/Opsys.h"
#include "tests/catalog/catalog_test_support.h"

using namespace catalog_test;

namespace {

// Ends with a blank so that more attributes can follow directly. The required build_dir is left
// out, and each test adds its own.
const char kRoot[] = "os_name=\"Linux\" os_vendor=\"Debian\" os_version=\"12\" os_arch=\"x86_64\" environment=\"\" ";

// Every description needs a component; the tests here are about the rest.
const char kComponent[] =
    "<component name=\"base\" description=\"B\"><keypackages><keypackage name=\"a\"/></keypackages></component>";

// Puts kComponent inside the root element whichever way the root is written. A lone self-closing
// element is opened up first: <build a="b"/> has its first blank at 6, so the name is the 5
// characters from 1, and the result is <build a="b">, the component and </build>. The check that
// the last '<' is at 0 keeps this branch from documents with child elements.
std::string withComponent(const std::string& text) {
    const std::string::size_type blank = text.find(' ');
    if (text.size() > 2 && text.compare(text.size() - 2, 2, "/>") == 0 && text.rfind('<') == 0 &&
        blank != std::string::npos) {
        return text.substr(0, text.size() - 2) + ">" + kComponent + "</" + text.substr(1, blank - 1) + ">";
    }
    // Otherwise the component goes in front of the last closing tag, which is the root's. Text
    // with no closing tag, such as <Build/> or an unfinished <build, comes back unchanged, so that
    // the fault cases keep their fault.
    const std::string::size_type closing = text.rfind("</");
    if (closing == std::string::npos || closing == 0) return text;
    return text.substr(0, closing) + kComponent + text.substr(closing);
}

// The file is b.inf3 each time, so a second call on the same directory overwrites the first
// description. The second constructor argument is the name kept as config_name, independent of
// where the file lies.
std::unique_ptr<BuildInfFile> read(TempDir& dir, const std::string& text) {
    dir.write("b.inf3", withComponent(text));
    return std::unique_ptr<BuildInfFile>(new BuildInfFile(dir.path() + "b.inf3", "quarn/b.inf3"));
}

// Fills in nearly everything that can be read, with a different value for almost each field, so
// that a mix-up of two fields shows. The root is build_1, as a number after the element name is
// accepted.
TEST(BuildInfFile, RootAndProduct) {
    TempDir dir;
    const auto b = read(dir, std::string("<build_1 ") + kRoot +
                                 "os_release_name=\"bookworm\" ez-template-prefix=\"p-\" ez-template-suffix=\"-s\" "
                                 "deprecated=\"yes\" repodata=\"yes\" build_dir=\"debian12\" headers_file=\"h.xml\" "
                                 "send_feedback=\"true\" uninstall_support=\"yes\" gpgcheck=\"yes\" "
                                 "apt_repository=\"repo\" apt_source=\"debian12 bookworm main\">"
                                 "<yum source=\"ys\" minimal_version=\"3.2\"/>"
                                 "<gpg_public_key>KEY</gpg_public_key>"
                                 "<product id=\"quarn\"><keypackages><keypackage>a</keypackage>"
                                 "<keypackage>b</keypackage><upgrade_code>U</upgrade_code></keypackages>"
                                 "<keypackages/><keypackages><product_code>P</product_code></keypackages>"
                                 "<release id=\"R\" name=\"N\" version=\"1.0\" upgrade_allowed_from=\"0.9\" "
                                 "parameters_file=\"params\"/></product></build_1>");
    EXPECT_EQ("quarn/b.inf3", b->config_name);
    // Fields are joined with bars to check them in one comparison; the empty place between the two
    // bars is the environment.
    EXPECT_EQ("Linux|Debian|12|x86_64||bookworm",
              b->os_name + "|" + b->os_vendor + "|" + b->os_version + "|" + b->os_arch + "|" + b->environment + "|" +
                  b->os_release_name);
    EXPECT_EQ("p-|-s|yes|debian12|h.xml|repo|debian12 bookworm main|ys|3.2|KEY",
              b->ez_template_prefix + "|" + b->ez_template_suffix + "|" + b->deprecated + "|" + b->build_dir + "|" +
                  b->headers_file + "|" + b->apt_repository + "|" + b->apt_source + "|" + b->yum_source + "|" +
                  b->yum_minimal_version + "|" + b->gpg_public_key);
    EXPECT_TRUE(b->repodata);
    EXPECT_TRUE(b->send_feedback);
    EXPECT_TRUE(b->uninstall_support);
    EXPECT_TRUE(b->gpgcheck);
    EXPECT_EQ("quarn", b->product_id);
    // Each keypackages element gives one group, even if it is empty or holds only codes, so the
    // three elements give {a, b}, {} and {}. Upgrade and product codes are gathered into flat
    // lists of their own, without regard to the group.
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"a", "b"}, {}, {}}), b->product_keypackages);
    EXPECT_EQ(std::vector<std::string>{"U"}, b->upgrade_codes);
    EXPECT_EQ(std::vector<std::string>{"P"}, b->product_codes);
    EXPECT_EQ("R|N|1.0|0.9|params", b->release_id + "|" + b->release_name + "|" + b->release_version + "|" +
                                        b->upgrade_allowed_from + "|" + b->parameters_file);
}

// The flags do not read the same words: "true" switches on send_feedback and gpgcheck but not
// repodata, which the test above switches on with "yes". "1" is not accepted for send_feedback. A
// gpgcheck of "deb" or "rpm" depends on the system the test runs on, so the expected value is
// asked from Opsys.
TEST(BuildInfFile, Flags) {
    const Opsys os = Opsys::instance();
    const struct {
        const char* attributes;
        bool repodata, feedback, gpgcheck;
    } cases[] = {
        {"repodata=\"true\" send_feedback=\"yes\" gpgcheck=\"true\"", false, true, true},
        {"send_feedback=\"1\" gpgcheck=\"no\"", false, false, false},
        {"gpgcheck=\"deb\"", false, false, os.isDebianLike()},
        {"gpgcheck=\"rpm\"", false, false, os.isRedHatLike()},
        {"", false, false, false},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // Written self-closing, so withComponent has to open the element before the component fits
        // in.
        const auto b = read(dir, std::string("<build ") + kRoot + "build_dir=\"d\" " + c.attributes + "/>");
        EXPECT_EQ(c.repodata, b->repodata) << c.attributes;
        EXPECT_EQ(c.feedback, b->send_feedback) << c.attributes;
        EXPECT_EQ(c.gpgcheck, b->gpgcheck) << c.attributes;
    }
}

// The product section is optional: a fault there is a warning, and what was
// read before it stays.
TEST(BuildInfFile, ProductSectionFaultsAreWarnings) {
    // In the last case the id is read before the fault, an empty keypackage, and stays; the group
    // with the fault is not stored, which gives 0 groups. In the case before it the group is
    // complete and kept, although no release follows.
    const struct {
        const char* body;
        const char* productId;
        size_t groups;
    } cases[] = {
        {"", "", 0},
        {"<product id=\"quarn\"><keypackages><keypackage>a</keypackage></keypackages></product>", "quarn", 1},
        {"<product id=\"quarn\"><keypackages><keypackage/></keypackages></product>", "quarn", 0},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const auto b = read(dir, std::string("<build ") + kRoot + "build_dir=\"d\">" + c.body + "</build>");
        EXPECT_EQ(c.productId, b->product_id) << c.body;
        EXPECT_EQ(c.groups, b->product_keypackages.size()) << c.body;
        // None of the bodies has a release element, so the id has to stay empty rather than fail
        // the read.
        EXPECT_EQ("", b->release_id) << c.body;
    }
}

// Each text has one fault. The attribute cases drop one required attribute at a time from an
// otherwise complete root; environment may be empty but must be present. The last shows that a yum
// element, optional itself, needs minimal_version once it is there.
TEST(BuildInfFile, Faults) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"<Build/>", "The root element is named incorrectly in the file "},
        {"<build os_name=\"Linux\"", "Syntax error in file "},
        {"", "Syntax error in file "},
        {"<build os_name=\"Linux\" os_vendor=\"Debian\" os_version=\"12\" environment=\"\" build_dir=\"d\"/>",
         "The attribute os_arch was not found."},
        {"<build os_name=\"Linux\" os_vendor=\"Debian\" os_version=\"12\" os_arch=\"x86_64\" build_dir=\"d\"/>",
         "The attribute environment was not found."},
        {"<build os_name=\"Linux\" os_vendor=\"Debian\" os_version=\"12\" os_arch=\"x86_64\" environment=\"\"/>",
         "The attribute build_dir was not found."},
        {"<build os_name=\"Linux\" os_vendor=\"Debian\" os_version=\"12\" os_arch=\"x86_64\" environment=\"\" "
         "build_dir=\"d\"><yum source=\"s\"/></build>",
         "The attribute minimal_version was not found."},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // Only a part is matched, since messages about a file go on with its path, which differs
        // with each temporary directory.
        EXPECT_NE(std::string::npos, errorText([&] { read(dir, c.text); }).find(c.expected)) << c.text;
    }
    // An empty path has its own message, unlike an empty file, which is a syntax error.
    EXPECT_EQ("The 'config' build attribute is empty.\n", errorText([] { BuildInfFile("", "x"); }));
    TempDir dir;
    // An element that should hold text but is empty is not taken as missing: reading it throws,
    // and the exception is tinybind's own type.
    EXPECT_THROW(read(dir, std::string("<build ") + kRoot + "build_dir=\"d\"><gpg_public_key/></build>"),
                 tinybind::err);
}

// The demo's build descriptions are what the next steps load; the values
// that the demo's build script fills in are given stand-ins here.
TEST(BuildInfFile, DemoDescriptions) {
    for (const char* file : {"quarn/debian12/build.inf3", "quarn/centos7/build.inf3", "quarn/debian12-arm64/build.inf3",
                             "addons/debian12/build.inf3", "addons/firewall-debian12/build.inf3"}) {
        // If a demo file cannot be opened, the text stays empty and BuildInfFile rejects it as a
        // syntax error, so a missing file fails the test too.
        std::ifstream in(demoDir() + file);
        std::stringstream text;
        text << in.rdbuf();
        std::string content = text.str();
        // Replaces each mark from "@md5:" through its closing '@' with 32 zeros, the length of an
        // MD5 sum in hex. The new text has no '@', so the loop comes to an end. This has to run
        // before the next loop, which would turn such a mark at the start of an attribute value
        // into a single 0.
        for (std::string::size_type at; (at = content.find("@md5:")) != std::string::npos;)
            content.replace(at, content.find('@', at + 1) + 1 - at, std::string(32, '0'));
        // Here the match starts at the '=', so the mark itself starts at + 2 and the search for
        // its end at + 3, past the opening '@'. For example size="@x@" becomes size="0", with both
        // quotes kept.
        for (std::string::size_type at; (at = content.find("=\"@")) != std::string::npos;)
            content.replace(at + 2, content.find('@', at + 3) + 1 - (at + 2), "0");
        TempDir dir;
        // Written directly and not through read(), which would add kComponent to the components
        // the demo brings along.
        dir.write("b.inf3", content);
        const BuildInfFile b(dir.path() + "b.inf3", file);
        EXPECT_FALSE(b.product_id.empty()) << file;
        EXPECT_FALSE(b.release_id.empty()) << file;
        EXPECT_EQ(1u, b.product_keypackages.size()) << file;
    }
}

}  // namespace

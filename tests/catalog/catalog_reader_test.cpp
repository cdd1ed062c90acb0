// Reading catalogs: the demo update source from a directory and over HTTP,
// the three kinds of catalog file, and the faults a catalog can have.

#include <gtest/gtest.h>

#include "catalog/BuildManager.h"
#include "patches/SelfUpgrade.h"
#include "tests/catalog/catalog_test_support.h"
#include "tests/sources/download_test_support.h"

using namespace catalog_test;

namespace {

// The demo catalog as dump() writes it: releases first, each under a line for its product, then
// the add-ons, with builds indented below their owner. The product line is therefore repeated for
// releases that share one product object. The [LOCALE] mark in the release notes address is kept
// as written; reading does not fill it in.
const char kDemoModel[] =
    "product quarn|Quarn|0|[quarn-core;][][]||https://www.example.com/quarn/|https://kb.example.com/article/1001|[]\n"
    " release QUARN_12_0_18|Quarn 12.0.18|12.0.18|11.0|https://www.example.com/[LOCALE]/quarn/12.0.18/release-notes"
    "|1.6.3|1.0||release,stable|0|\n"
    "  build for Linux Debian 12 x86_64 (quarn/debian12/build.inf3)||quarn|0|1|[quarn/debian12/patches.xml;]\n"
    "product quarn|Quarn|0|[quarn-core;][][]||https://www.example.com/quarn/|https://kb.example.com/article/1001|[]\n"
    " release QUARN_11_5_30|Quarn 11.5.30|11.5.30|10.0|||||stable|0|\n"
    "  build for Linux CentOS 7 x86_64 (quarn/centos7/build.inf3)||quarn|1|1|[]\n"
    "product quarn|Quarn|0|[quarn-core;][][]||https://www.example.com/quarn/|https://kb.example.com/article/1001|[]\n"
    " release QUARN_12_5_0|Quarn 12.5.0 Preview|12.5.0|12.0||||This preview is not meant for servers in "
    "production.|beta|0|\n"
    "  build for Linux Debian 12 aarch64 (quarn/debian12-arm64/build.inf3)||quarn|0|1|[]\n"
    "addon QUARN_EXTRAS_1_2_0|Quarn Extras 1.2.0|1.2.0|0|quarn:12.0.0-12.9.99;\n"
    "  build for Linux Debian 12 x86_64 (addons/debian12/build.inf3)|addons|1\n"
    "addon QUARN_FIREWALL_1_0_3|Quarn Firewall 1.0.3|1.0.3|1|quarn:12.0.0-12.9.99;\n"
    "  build for Linux Debian 12 x86_64 (addons/firewall-debian12/build.inf3)|addons|1\n";

// The reference test for the model: the next two read the same source by other ways and compare
// with the same text.
TEST(CatalogReader, DemoSourceFromDirectory) {
    TempDir target;
    const auto catalog = loadCatalog(demoDir(), target.path());
    EXPECT_EQ(kDemoModel, dump(*catalog));
    // All releases of one product file share their product.
    EXPECT_EQ(catalog->releases[0]->product, catalog->releases[2]->product);
}

// Configs, patches and base directories are kept relative to the source, so neither the demo
// directory nor the server's address appears in the dump and the expected text can be the same.
TEST(CatalogReader, DemoSourceOverHttpGivesTheSameModel) {
    TempDir target;
    download_test::HttpServer server;
    // Stops the test if the server does not start, since each later check depends on it. The
    // request log goes into the target directory, which is removed only after the server object
    // because it was declared first.
    ASSERT_TRUE(server.start(demoDir(), target.path() + "requests.log"));
    const auto overHttp = loadCatalog(server.url(), target.path());
    EXPECT_EQ(kDemoModel, dump(*overHttp));
    // The catalog file names a directory's default; the files came over the wire.
    EXPECT_EQ(1, server.count("/products.inf3"));
    // Exactly one request: the three releases listed in this product file must come from a single
    // download.
    EXPECT_EQ(1, server.count("/quarn/quarn.inf3"));
    EXPECT_EQ(1, server.count("/addons/extras.inf3"));
    server.stop();
}

// The source may name the catalog file itself; references are then taken from the directory it
// lies in, which gives the same model as naming the directory.
TEST(CatalogReader, CatalogFileNamedBySourceLocation) {
    TempDir target;
    const auto catalog = loadCatalog(demoDir() + "products.inf3", target.path());
    EXPECT_EQ(kDemoModel, dump(*catalog));
}

// A catalog file that is itself a product file is read again under its own
// name as the product file; its builds live beside it.
TEST(CatalogReader, SingleProductFile) {
    // With no vendor index, the name and the hidden flag come from the product element itself. The
    // release element is named release_1, so a number after the name is accepted here as well.
    TempDir source, target;
    source.write("quarn.inf3", here("<product id=\"quarn\" name=\"Quarn\" hidden_to_install=\"yes\">"
                                    "<keypackages><keypackage>quarn-core</keypackage></keypackages>"
                                    "<release_1 id=\"R1\" name=\"One\" version=\"1.0\" upgrade_allowed_from=\"0.1\">"
                                    "<build @HERE@ config=\"one.inf3\" patches=\"patches/one.xml\"/></release_1>"
                                    "</product>"));
    const auto catalog = loadCatalog(source.path() + "quarn.inf3", target.path());
    // An ASSERT, because the next line indexes the list and must not run on an empty one.
    ASSERT_EQ(1u, catalog->releases.size());
    const Release& r = *catalog->releases[0];
    EXPECT_EQ("quarn", r.product->id);
    EXPECT_EQ("Quarn", r.product->name);
    EXPECT_TRUE(r.product->hiddenToInstall);
    EXPECT_EQ("one.inf3", r.builds[0]->config);
    // The product file lies at the top of the source, so there is no directory to put in front of
    // the builds' paths, and config and patches stay as written. A file in a subdirectory is
    // covered by VendorIndexDetails.
    EXPECT_EQ("", r.builds[0]->baseDirectory);
    EXPECT_EQ(std::vector<std::string>{"patches/one.xml"}, r.builds[0]->patches);
}

// One build description is enough for a whole catalog: product, release and build are all made
// from it. What it does not carry gets a default, such as the tag stable and an empty patch list.
TEST(CatalogReader, SingleBuildDescription) {
    TempDir source, target;
    source.write("build.inf3",
                 "<build_1 os_name=\"Linux\" os_vendor=\"Debian\" os_version=\"12\" os_arch=\"x86_64\" "
                 "environment=\"hx\" os_release_name=\"bookworm\" build_dir=\"d\" deprecated=\"true\">"
                 "<product id=\"brindlepage\"><keypackages><keypackage>bp-core</keypackage>"
                 "<upgrade_code>U1</upgrade_code><product_code>P1</product_code></keypackages>"
                 "<release id=\"BP_2\" name=\"Brindlepage 2\" version=\"2.0\" upgrade_allowed_from=\"1.0\"/>"
                 "</product><component name=\"bp\" description=\"B\"><keypackages><keypackage name=\"bp-core\"/>"
                 "</keypackages></component></build_1>");
    const auto catalog = loadCatalog(source.path() + "build.inf3", target.path());
    // The build's config is the description's own file name. Its first 1 is the deprecated flag,
    // which accepts "true", and bookworm is taken over from os_release_name.
    EXPECT_EQ(
        "product brindlepage|Brindlepage|0|[bp-core;][U1;][P1;]||||[]\n"
        " release BP_2|Brindlepage 2|2.0|1.0|||||stable|0|\n"
        "  build for Linux Debian 12 x86_64 under hx (build.inf3)|bookworm||1|1|[]\n",
        dump(*catalog));
}

// A build description has no display name for the product, so the name is derived from the id.
// Some ids have a fixed name, as sso gives DUV; an id without one, such as tilsem, serves as the
// name unchanged.
TEST(CatalogReader, SingleBuildProductNames) {
    const struct {
        const char* id;
        const char* name;
    } cases[] = {{"quarn", "Quarn"}, {"sso", "DUV"}, {"tilsem", "tilsem"}};
    for (const auto& c : cases) {
        // New directories for each case, so that b.inf3 of one case cannot be found by the next.
        TempDir source, target;
        source.write("b.inf3", std::string("<build os_name=\"Linux\" os_vendor=\"Debian\" os_version=\"12\" "
                                           "os_arch=\"x86_64\" environment=\"\" build_dir=\"d\"><product id=\"") +
                                   c.id + "\"><keypackages><keypackage>k</keypackage></keypackages>"
                                          "<release id=\"R\" name=\"R\" version=\"1\" upgrade_allowed_from=\"1\"/>"
                                          "</product><component name=\"c\" description=\"C\"><keypackages>"
                                          "<keypackage name=\"k\"/></keypackages></component></build>");
        EXPECT_EQ(c.name, loadCatalog(source.path() + "b.inf3", target.path())->releases[0]->product->name)
            << c.id;
    }
}

// What a vendor index may hold besides its products.
TEST(CatalogReader, VendorIndexDetails) {
    // The files nowhere.inf3 and never.inf3 are not written on purpose. An attempt to follow the
    // mirror element, or the second products list of a vendor, would end in a missing file and
    // fail the test.
    TempDir source, target;
    source.write("products.inf3",
                 "<vendors>"
                 "<vendor><products>"
                 "<product id=\"a\" name=\"A\" reference=\"dir/sub/a.inf3\" hidden_to_install=\"maybe\">"
                 "<incompatible_with prod_id=\"b\"/><incompatible_with prod_id=\"c\"/></product>"
                 "<mirror id=\"ignored\" reference=\"nowhere.inf3\"/>"
                 "<lazy_addon id=\"x\" reference=\"x.inf3\" hidden_to_install=\"true\"/>"
                 "</products><products><product id=\"never\" reference=\"never.inf3\"/></products></vendor>"
                 "<vendor><products><product id=\"a\" name=\"A again\" reference=\"a2.inf3\"/></products></vendor>"
                 "</vendors>");
    // Lies two directories down, so the build's config becomes dir/sub/A1.inf3 and its base
    // directory dir/sub. The tag " Release " is expected trimmed and in lower case, each version
    // under best_with gives an entry of its own (b=2.0 and b=2.5), and only the first active_icon
    // is used.
    source.write("dir/sub/a.inf3",
                 productFile("a",
                             releaseHere("A1", "1.0", "tags=\" Release \" hide_tags=\"query, autoassigned\"",
                                         "<compatibility_info><best_with product_id=\"b\"><version>2.0</version>"
                                         "<version>2.5</version></best_with></compatibility_info>") +
                                 // no builds: not in the catalog, and no "no releases" error either
                                 "<release id=\"A0\" name=\"A0\" version=\"0.5\" upgrade_allowed_from=\"0\"/>"
                                 "<notes/>",
                             "<active_icon src=\"a.png\"/><active_icon src=\"second.png\"/>"));
    // The same product id as in the first vendor but another file, so the name has to come from
    // the second index entry: "A again".
    source.write("a2.inf3", productFile("a", releaseHere("A2", "2.0")));
    // The add-on has neither a name nor a version nor builds and is still kept, unlike release A0
    // without builds. The second range has equal bounds and so covers the single version 2.0. The
    // 1 in its dump line is hidden_to_install from the index, where "true" counts and the
    // product's "maybe" does not.
    source.write("x.inf3", here("<addon><release id=\"X1\"><compatibility_info>"
                                "<compatible product_id=\"a\" from_version=\"1.0\" to_version=\"1.5\"/>"
                                "<compatible product_id=\"a\" from_version=\"2.0\" to_version=\"2.0\"/>"
                                "</compatibility_info></release></addon>"));
    const auto catalog = loadCatalog(source.path(), target.path());
    // The fixtures describe builds for the system the test runs on, so the expected lines are put
    // together from Opsys and the test does not depend on one distribution.
    EXPECT_EQ(
        "product a|A|0|[a-core;][][]a.png||||[b;c;]\n"
        " release A1|Release A1|1.0|0.1|||||release|1028|b=2.0;b=2.5;\n"
        "  build for " + Opsys::instance().name() + " " + Opsys::instance().vendor() + " " +
            Opsys::instance().version() + " " + Opsys::instance().arch() +
            " (dir/sub/A1.inf3)||dir/sub|0|1|[]\n"
            "product a|A again|0|[a-core;][][]||||[]\n"
            " release A2|Release A2|2.0|0.1|||||stable|0|\n"
            "  build for " + Opsys::instance().name() + " " + Opsys::instance().vendor() + " " +
            Opsys::instance().version() + " " + Opsys::instance().arch() +
            " (A2.inf3)|||0|1|[]\n"
            "addon X1|||1|a:1.0-1.5;a:2.0-2.0;\n",
        dump(*catalog));
    // The same product in two vendors: two releases lists, two products.
    EXPECT_NE(catalog->releases[0]->product, catalog->releases[1]->product);
}

// One catalog file and a text its error has to contain; a file may be listed more than once to
// check several parts of the same message.
struct FaultCase {
    const char* file;
    const char* expected;  // a part of the error text
};

// Each fixture file is a catalog with one fault; reading it must end with a
// clear error that names what is wrong (and, for parse faults, the file).
TEST(CatalogReader, FaultyCatalogs) {
    // Each file is named directly as the source, so its references are resolved against the errors
    // directory.
    const std::string dir = fixtureDir() + "errors/";
    // An empty id counts as a missing one and gives the same message. The path cases cover
    // absolute names and climbing out with "..": "x/../../patches.xml" goes one level down and two
    // up, ending one above the source, so a check of the first part alone would miss it. For
    // nonprod.inf3 the message names nonprod.xml, the file with the fault, and not the catalog
    // that was asked for.
    const FaultCase cases[] = {
        {"unsupported_root.inf3", "Unsupported config file"},
        {"malformed.inf3", "Syntax error in file "},
        {"empty.inf3", "Syntax error in file "},
        {"nonprod.inf3", "nonprod.xml:\nthe root element is incorrectly named."},
        {"no_id.inf3", "The 'id' attribute of the root element was not found in the file "},
        {"empty_id.inf3", "The 'id' attribute of the root element was not found in the file "},
        {"no_keypackages.inf3", "The list of product's key packages was not found in the file "},
        {"empty_first_group.inf3", "The list of product's key packages was not found in the file "},
        {"keypackage_no_text.inf3", "Text node not found in element 'keypackage'"},
        {"no_release.inf3", "There is no list of product release versions in the file "},
        {"release_no_id.inf3", "The 'id' release version attribute was not found in file "},
        {"release_no_name.inf3", "The 'name' release version attribute was not found in file "},
        {"release_no_version.inf3", "The 'version' release version attribute was not found in file "},
        {"release_no_upgrade.inf3", "The 'upgrade_allowed_from' release version attribute was not found in file "},
        {"release_empty_version.inf3", "In release R1 of file "},
        {"release_empty_version.inf3", "Version is not specified."},
        {"build_no_os_name.inf3", "The 'os_name' build attribute was not found in file "},
        {"build_no_vendor.inf3", "The 'os_vendor' build attribute was not found in file "},
        {"build_no_os_version.inf3", "The 'os_version' build attribute was not found in file "},
        {"build_no_arch.inf3", "The 'os_arch' build attribute was not found in file "},
        {"build_no_config.inf3", "The 'config' build attribute was not found in file "},
        {"bestwith_no_product.inf3", "Empty prod_id in best_with"},
        {"bestwith_no_version_text.inf3", "Text node not found in element 'version'"},
        {"addon_no_compat.inf3", "Absent compatibility_info in addon"},
        {"addon_no_ranges.inf3", "Absent compatibility info in addon X1"},
        {"addon_bad_range.inf3", "Wrong addon's compat info: quarn  from  to 2.0"},
        {"addon_wrong_root.inf3", "Root element name not match"},
        {"vendor_no_products.inf3", "There is no child element 'products' in tag 'vendor'"},
        {"incompatible_no_prod_id.inf3", "There is no attribute 'prod_id' in element incompatible_with (row:1 col:"},
        {"reference_parent.inf3", "\"../demo/quarn.inf3\" given by the update source leaves the directory"},
        {"reference_absolute.inf3", "\"/etc/passwd\" given by the update source leaves the directory"},
        {"config_parent.inf3", "\"../../../etc/shadow\" given by the update source leaves the directory"},
        {"config_absolute.inf3", "\"/etc/shadow\" given by the update source leaves the directory"},
        {"patches_parent.inf3", "\"x/../../patches.xml\" given by the update source leaves the directory"},
        {"missing_product_file.inf3", "nowhere/quarn.inf3"},
        {"single_build_no_keypackages.inf3", "The list of product's key packages was not found in the file "},
    };
    for (const FaultCase& c : cases) {
        // A new target for each case, so files fetched for one cannot stand in for those of
        // another.
        TempDir target;
        // The text is kept so that a failing case can print the error it got next to the file
        // name.
        const std::string text = errorText([&] { loadCatalog(dir + c.file, target.path()); });
        EXPECT_NE(std::string::npos, text.find(c.expected)) << c.file << ": " << text;
    }
}

// Compares the whole message, where the table above matches a part. The column is counted in the
// fixture's single line, so an edit to build_no_arch.inf3 that shifts the element changes the 158
// expected here.
TEST(CatalogReader, AttributeErrorsNamePositionAndFile) {
    TempDir target;
    const std::string file = fixtureDir() + "errors/build_no_arch.inf3";
    const std::string text = errorText([&] { loadCatalog(file, target.path()); });
    EXPECT_EQ("The 'os_arch' build attribute was not found in file " + file + " at  (" + file + ": row 1, col 158)\n",
              text);
}

// The same catalog is read twice with only the option changed: with self-upgrade on, the demand
// for a newer version ends the read with NeedSelfUpgrade; with it off, the demand does not stop
// the read.
TEST(CatalogReader, NewerInstallerRequired) {
    TempDir target;
    Options& options = Options::instance();
    // Options is one object shared by the whole test program, so the value is put back at the end.
    // The checks in between are EXPECT ones, as a failing ASSERT would return first and leave the
    // option changed for later tests.
    const bool saved = options.selfUpgrade;
    options.selfUpgrade = true;
    EXPECT_THROW(loadCatalog(fixtureDir() + "errors/required_newer.inf3", target.path()),
                 SelfUpgrade::NeedSelfUpgrade);
    // With --disable-self-upgrade the catalog is read as it is.
    options.selfUpgrade = false;
    // Reading has to succeed here and give a catalog, even though the list of releases in it is
    // empty.
    EXPECT_TRUE(loadCatalog(fixtureDir() + "errors/required_newer.inf3", target.path())->releases.empty());
    options.selfUpgrade = saved;
    // The required version is kept in a static member, not in the exception alone, so it can still
    // be read after the exception has been handled and the option restored.
    EXPECT_EQ("999.0", SelfUpgrade::requiredVersion);
}

}  // namespace

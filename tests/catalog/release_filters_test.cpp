// Narrowing and selecting the catalog's releases: the filters the drivers
// apply after the states are known, the tier crop, the notices, the
// selection operations and the lookups.

#include <gtest/gtest.h>

#include <memory>

#include "catalog/BuildManager.h"
#include "tests/catalog/catalog_test_support.h"

using namespace catalog_test;

namespace {

// A catalog written into a private directory and read back.
class Catalog {
public:
    // files: name -> content; "products.inf3" is the catalog file.
    explicit Catalog(const std::map<std::string, std::string>& files) {
        // The files have to be on disk before the catalog is loaded, because loading reads the
        // index and the product files it refers to.
        for (const auto& f : files) source_.write(f.first, f.second);
        catalog = loadCatalog(source_.path(), target_.path());
    }
    // Lets a test write catalog->x for the build manager's own methods and catalog.ids() for the
    // helpers of this class.
    BuildManager* operator->() { return catalog.get(); }

    // The ids in list order, so a comparison checks both which releases are left and their
    // sequence.
    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        for (const ReleasePtr& r : catalog->releases) out.push_back(r->id);
        return out;
    }
    // Runs parallel to ids(): entry n is the tier of release n, and it is empty for a release that
    // was not kept on account of a tier.
    std::vector<std::string> tiers() const {
        std::vector<std::string> out;
        for (const ReleasePtr& r : catalog->releases) out.push_back(r->tier);
        return out;
    }

    std::unique_ptr<BuildManager> catalog;

private:
    TempDir source_, target_;
};

// Also used for lists of tiers, not just of release ids.
typedef std::vector<std::string> Ids;

// Cropping keeps the first release found for each asked tier of a product, plus the installed
// release and the ids the caller wants kept.
TEST(TierCrop, FirstReleasePerTierAndProduct) {
    // With both tiers asked for, A takes "release", B finds that tier already taken and goes, and
    // C, which has no tags, counts as "stable". With 1.5 installed B stays, but under an empty
    // tier. Asking for "RELEASE" still matches A, so case is ignored, and the release then carries
    // the caller's spelling.
    const struct {
        const char* what;
        Ids tiers;
        Ids keep;
        const char* installed;  // version of x-core, "" for none
        Ids ids;
        Ids tierOf;
    } cases[] = {
        {"one per tier", {"stable", "release"}, {}, "", {"A", "C"}, {"release", "stable"}},
        {"installed release stays", {"stable", "release"}, {}, "1.5", {"A", "B", "C"}, {"release", "", "stable"}},
        {"kept id stays", {"release"}, {"C"}, "", {"A", "C"}, {"release", ""}},
        {"no tiers: nothing removed", {}, {}, "", {"A", "B", "C"}, {"", "", ""}},
        {"tier written as asked", {"RELEASE"}, {}, "", {"A"}, {"RELEASE"}},
        {"unknown tier", {"beta"}, {}, "", {}, {}},
    };
    for (const auto& c : cases) {
        Catalog catalog({{"products.inf3", vendorIndex({"x"})},
                         {"x.inf3", productFile("x", releaseHere("A", "2.0", "tags=\"release\"") +
                                                         releaseHere("B", "1.5", "tags=\" Release \"") +
                                                         releaseHere("C", "1.0"))}});
        Installed system;
        // Tests the first character, so an empty string means that nothing is installed.
        if (*c.installed) system.install("x-core", c.installed);
        // The states come first, because the crop has to know which release is the installed one.
        catalog->calculateReleaseStates(system.repository);
        catalog->cropReleasesByTiers(c.tiers, c.keep);
        EXPECT_EQ(c.ids, catalog.ids()) << c.what;
        EXPECT_EQ(c.tierOf, catalog.tiers()) << c.what;
    }
}

// Shows that a tier taken in one product is still open in the next, and that a release with
// several tags can fill any tier not yet taken.
TEST(TierCrop, EachProductHasItsOwnTiers) {
    Catalog catalog({{"products.inf3", vendorIndex({"x", "y"})},
                     {"x.inf3", productFile("x", releaseHere("X1", "1.0", "tags=\"release\"") +
                                                     releaseHere("X2", "2.0", "tags=\"release,beta\""))},
                     {"y.inf3", productFile("y", releaseHere("Y1", "1.0", "tags=\"release\""))}});
    Installed system;
    catalog->calculateReleaseStates(system.repository);
    // X1 comes first in the file and takes "release", although X2 has the higher version. X2 then
    // falls to "beta", its second tag, and Y1 gets the "release" tier of its own product.
    catalog->cropReleasesByTiers({"release", "beta"}, {});
    EXPECT_EQ((Ids{"X1", "X2", "Y1"}), catalog.ids());
    // A release that carries a tier still open for its product stays, under
    // that tier.
    EXPECT_EQ((Ids{"release", "beta", "release"}), catalog.tiers());
}

// A notice is due when the newest release cannot be reached from the installed version but an
// older one can.
TEST(Warnings, UpgradeFromUnsupportedVersions) {
    // The tags vary for the blocked release alone; the reachable one is always tagged "release". A
    // notice needs the blocked release to be in one of the tiers asked for, so an empty tier list
    // gives none.
    const struct {
        const char* what;
        const char* newTags;
        Ids tiers;
        size_t notices;
    } cases[] = {
        {"blocked upgrade", "release", {"release"}, 1},
        {"blocking release not in the tiers", "beta", {"release"}, 0},
        {"no tiers", "release", {}, 0},
    };
    for (const auto& c : cases) {
        // With 11.0 installed, X 11.5 is out of reach because its floor is 11.2, while X 11.1
        // accepts anything from 10.0. The product's extra element supplies the article named at
        // the end of the notice.
        Catalog catalog(
            {{"products.inf3", vendorIndex({"x"})},
             {"x.inf3",
              productFile("x",
                          "<release id=\"X115\" name=\"X 11.5\" version=\"11.5\" upgrade_allowed_from=\"11.2\" tags=\"" +
                              std::string(c.newTags) + "\"><build @HERE@ config=\"a.inf3\"/></release>"
                              "<release id=\"X111\" name=\"X 11.1\" version=\"11.1\" upgrade_allowed_from=\"10.0\" "
                              "tags=\"release\"><build @HERE@ config=\"b.inf3\"/></release>",
                          "<kb_article_upgrade_from_not_supported_versions src=\"https://kb.example.com/1\"/>")}});
        Installed system;
        system.install("x-core", "11.0");
        catalog->calculateReleaseStates(system.repository);
        catalog->collectWarnings(c.tiers);
        // Stops on a wrong count, since the first notice is read by index below.
        ASSERT_EQ(c.notices, catalog->warnings.size()) << c.what;
        if (c.notices) {
            // The text names the installed version, 11.0, and the release that can still be
            // reached, 11.1.
            EXPECT_EQ("You can upgrade Product x 11.0 only to Product x 11.1 or earlier. If you want to upgrade to "
                      "the latest version, refer to the following article: https://kb.example.com/1",
                      catalog->warnings[0]);
        }
        // Nothing is removed for a notice.
        EXPECT_EQ(2u, catalog->releases.size());
    }
}

// Releases of a product that is incompatible with an installed one are dropped, as are releases
// without a build for this system.
TEST(NotActual, IncompatibleInstalledProducts) {
    // The first two cases differ in who makes the declaration and have the same result, so one
    // declaration works in both directions. With both products installed each rules out the other,
    // and C1 alone is left.
    const struct {
        const char* what;
        bool aInstalled;
        bool bInstalled;
        const char* declaredBy;  // which product lists the other as incompatible
        Ids ids;
    } cases[] = {
        {"A installed, A declares", true, false, "a", {"A1", "A2", "C1"}},
        {"A installed, B declares", true, false, "b", {"A1", "A2", "C1"}},
        {"neither installed", false, false, "a", {"A1", "A2", "B1", "B2", "C1"}},
        {"both installed", true, true, "a", {"C1"}},
    };
    for (const auto& c : cases) {
        // The product named in the declaration is always the other one of the pair.
        const std::string against = std::string(c.declaredBy) == "a" ? "b" : "a";
        // The index is put together here because the incompatible_with element has to sit inside
        // the entry of the declaring product.
        std::string index = "<vendors><vendor><products>";
        for (const char* id : {"a", "b", "c"}) {
            index += std::string("<product id=\"") + id + "\" name=\"P" + id + "\" reference=\"" + id + ".inf3\">";
            // One side is made a std::string so that the texts are compared, not the addresses of
            // two character arrays.
            if (c.declaredBy == std::string(id)) index += "<incompatible_with prod_id=\"" + against + "\"/>";
            index += "</product>";
        }
        index += "</products></vendor></vendors>";
        Catalog catalog({{"products.inf3", index},
                         {"a.inf3", productFile("a", releaseHere("A1", "1.0") + releaseHere("A2", "2.0"))},
                         {"b.inf3", productFile("b", releaseHere("B1", "1.0") + releaseHere("B2", "2.0"))},
                         {"c.inf3", productFile("c", releaseHere("C1", "1.0") +
                                                         // no build for this system: never actual
                                                         "<release id=\"C9\" name=\"C9\" version=\"9\" "
                                                         "upgrade_allowed_from=\"0\"><build os_name=\"Plan9\" "
                                                         "os_vendor=\"Bell\" os_version=\"4\" os_arch=\"mips\" "
                                                         "config=\"c9.inf3\"/></release>")}});
        Installed system;
        if (c.aInstalled) system.install("a-core", "1.0");
        if (c.bInstalled) system.install("b-core", "1.0");
        // The removal relies on the states, which say what is installed and which releases fit
        // this system, so they are calculated first.
        catalog->calculateReleaseStates(system.repository);
        catalog->removeNotActualReleases();
        EXPECT_EQ(c.ids, catalog.ids()) << c.what;
    }
}

// A catalog of 100000 products, all installed here, the last declaring a
// product that is not installed incompatible. Comparing every installed
// product with every release took minutes; looking the declarations up takes
// a fraction of a second.
TEST(NotActual, ManyInstalledProducts) {
    Catalog catalog({{"products.inf3", vendorIndex({"y"})}, {"y.inf3", productFile("y", releaseHere("Y1", "1.0"))}});
    const Opsys os = Opsys::instance();
    const int count = 100000;
    Ids expected;
    // The products are made in memory and not written as files, since the test is about the
    // comparison and not about reading.
    for (int i = 0; i < count; ++i) {
        auto product = std::make_shared<Product>();
        product->id = "p" + std::to_string(i);
        // All products share one key package, so installing that single package makes all of them
        // count as installed.
        product->keypackages = {{"shared-core"}};
        // The one declaration sits in the last product, so a search that goes through the products
        // in order has to pass all the others to find it.
        if (i == count - 1) product->incompatibleWith = {"y"};
        auto release = std::make_shared<Release>(product, "P" + std::to_string(i), "P", "1.0", "0.1");
        // The build carries the running system's own values; without a fitting build the release
        // would be removed for that reason and the test would show nothing.
        release->addBuild(std::make_shared<Build>(release, os.name(), os.vendor(), os.version(), os.arch(), "", "",
                                                  "b.inf3", false));
        // Appended behind Y1, which the catalog read from its file. Y1 is the release that must
        // disappear, so the expected list holds just the generated ones, in the order they were
        // made.
        catalog->releases.push_back(release);
        expected.push_back(release->id);
    }
    Installed system;
    system.install("shared-core", "1.0");
    catalog->calculateReleaseStates(system.repository);
    catalog->removeNotActualReleases();
    EXPECT_EQ(expected, catalog.ids());
}

// A product marked as hidden for installation is offered once it is installed, and is left out
// otherwise.
TEST(HiddenForCleanInstall, OnlyUpdatesOfInstalledProducts) {
    for (const bool installed : {false, true}) {
        Catalog catalog({{"products.inf3", "<vendors><vendor><products>"
                                           "<product id=\"h\" name=\"H\" reference=\"h.inf3\" hidden_to_install=\"on\"/>"
                                           "<product id=\"v\" name=\"V\" reference=\"v.inf3\"/>"
                                           "</products></vendor></vendors>"},
                         {"h.inf3", productFile("h", releaseHere("H2", "2.0") + releaseHere("H1", "1.0"))},
                         {"v.inf3", productFile("v", releaseHere("V1", "1.0"))}});
        // With h-core 1.0 present, both H2 and H1 stay, the update as well as the installed
        // release. Without it V1 is the only one left.
        Installed system;
        if (installed) system.install("h-core", "1.0");
        catalog->calculateReleaseStates(system.repository);
        // Has to run before the next call, which refuses a list that still holds releases that are
        // not actual; the test after this one shows the refusal.
        catalog->removeNotActualReleases();
        catalog->removeHiddenForCleanInstall();
        EXPECT_EQ(installed ? Ids({"H2", "H1", "V1"}) : Ids({"V1"}), catalog.ids());
    }
}

// Installed is 1.5, so X1 with version 1.0 is no longer actual. The step that would remove it is
// left out on purpose, and the call must throw instead of working on such a list.
TEST(HiddenForCleanInstall, NeedsActualReleasesOnly) {
    Catalog catalog({{"products.inf3", vendorIndex({"x"})},
                     {"x.inf3", productFile("x", releaseHere("X2", "2.0") + releaseHere("X1", "1.0"))}});
    Installed system;
    system.install("x-core", "1.5");
    catalog->calculateReleaseStates(system.repository);
    EXPECT_NE(std::string::npos,
              errorText([&] { catalog->removeHiddenForCleanInstall(); }).find("An internal error occured"));
}

// The catalog for the selection and lookup tests. It holds two deliberate oddities: Q125 and Q125b
// share the version 12.5, and the id Q11 occurs in both products, as 11.0 in quarn and as 0 in
// tilsem.
class Selection : public ::testing::Test {
protected:
    Selection()
        : catalog({{"products.inf3", vendorIndex({"quarn", "tilsem"})},
                   {"quarn.inf3", productFile("quarn", releaseHere("Q12", "12.0") + releaseHere("Q125", "12.5") +
                                                           releaseHere("Q125b", "12.5") +
                                                           releaseHere("Q11", "11.0"))},
                   {"tilsem.inf3", productFile("tilsem", releaseHere("T1", "1.0") + releaseHere("Q11", "0"))}}) {}

    // The ids come in the catalog's order and not in the order of selection: choosing Q11 after T1
    // still gives Q11, T1.
    Ids selected() { return catalog->selectedReleaseIds(); }

    Catalog catalog;
};

// At most one release per product is selected when a product is named, and selecting in one
// product leaves the other alone.
TEST_F(Selection, SelectAndDeselect) {
    catalog->selectRelease("quarn", "Q12");
    catalog->selectRelease("tilsem", "T1");
    EXPECT_EQ((Ids{"Q12", "T1"}), selected());
    catalog->selectRelease("quarn", "Q11");  // moves the product's selection
    EXPECT_EQ((Ids{"Q11", "T1"}), selected());
    EXPECT_TRUE(catalog->isProductSelected("tilsem"));
    catalog->deselectProduct("tilsem");
    EXPECT_FALSE(catalog->isProductSelected("tilsem"));
    EXPECT_EQ((Ids{"Q11"}), selected());
    // Without a product, every release with that id is selected and all
    // others deselected.
    catalog->selectRelease("", "Q11");
    // The id appears twice because quarn and tilsem each have a release called Q11.
    EXPECT_EQ((Ids{"Q11", "Q11"}), selected());
    catalog->deselectAllReleases();
    EXPECT_EQ(Ids{}, selected());
}

// Checks the messages of a failed selection and what state it leaves behind.
TEST_F(Selection, Failures) {
    // Selected beforehand so that the check after the first failure has a flag whose loss can be
    // seen.
    catalog->selectRelease("tilsem", "T1");
    const std::string advice =
        "\nRun Quarn Installer with --show-releases option to get list of products and their latest releases "
        "available for installation. Use --show-all-releases option to get list of all products and their "
        "releases at download site.\n";
    // With no product given, the message names the default product in its place, although the id
    // was looked for in the whole list.
    EXPECT_EQ("There is no release with ID 'Q99' of product '<default=quarn>' at download site." + advice,
              errorText([&] { catalog->selectRelease("", "Q99"); }));
    EXPECT_EQ(Ids{}, selected());  // the flags cleared on the way stay cleared
    // An unknown product is reported as such, and the release id does not appear in the text.
    EXPECT_EQ("There is no product with ID 'brindlepage' at download site." + advice,
              errorText([&] { catalog->selectRelease("brindlepage", "B1"); }));
    EXPECT_EQ("There is no release with ID 'T2' of product 'tilsem' at download site." + advice,
              errorText([&] { catalog->selectRelease("tilsem", "T2"); }));
    try {
        // errorText returns the text alone, so the exception is caught here to read its other
        // fields. FAIL() covers the case that nothing is thrown.
        catalog->selectRelease("tilsem", "T2");
        FAIL();
    } catch (const error& e) {
        EXPECT_EQ(2, e.cls);
        EXPECT_EQ(2, e.support);
    }
}

// Lookups by id, by product and by installed package, then the removal of single releases. The
// steps build on each other, since later ones use the states and the list left by earlier ones.
TEST_F(Selection, Lookups) {
    // The highest version wins, and of the two releases with 12.5 the first in the list is
    // returned.
    EXPECT_EQ("Q125", catalog->latestReleaseId("quarn"));
    EXPECT_EQ("T1", catalog->latestReleaseId("tilsem"));
    // An unknown product gives an empty id, not an error.
    EXPECT_EQ("", catalog->latestReleaseId("nothing"));
    // Ids are not unique across products: the first in the list wins.
    EXPECT_EQ("quarn", catalog->findReleaseById("Q11")->product->id);
    // A miss gives an empty pointer, so a caller has to test the result before using it.
    EXPECT_FALSE(catalog->findReleaseById("Q99"));
    EXPECT_EQ("Product tilsem", catalog->getProduct("tilsem")->name);

    Installed system;
    // Version 0 is that of tilsem's own Q11, so that release is recognised as the installed one.
    system.install("tilsem-core", "0");
    catalog->calculateReleaseStates(system.repository);
    EXPECT_EQ("Q11", catalog->installedReleaseId("tilsem"));
    // ... and so the installed version of tilsem is read from quarn's Q11.
    EXPECT_EQ("11.0", catalog->installedReleaseVersion("tilsem"));
    // Installed below every release's upgrade floor: nothing actual to read from.
    EXPECT_EQ("", catalog->installedVersionOf("tilsem"));
    // Nothing of quarn is installed, so both lookups come back empty.
    EXPECT_EQ("", catalog->installedVersionOf("quarn"));
    EXPECT_EQ("", catalog->installedReleaseId("quarn"));
    Installed newer;
    newer.install("tilsem-core", "1.0");
    // Calculating again with another repository replaces the earlier states: tilsem now counts as
    // installed in version 1.0, which is T1.
    catalog->calculateReleaseStates(newer.repository);
    EXPECT_EQ("1.0", catalog->installedVersionOf("tilsem"));
    EXPECT_EQ("T1", catalog->installedReleaseId("tilsem"));

    catalog->removeRelease(catalog->findReleaseById("T1"));
    // The lookup returns quarn's Q11, as it stands first, so the Q11 left at the end of the list
    // is the one of tilsem.
    catalog->removeRelease(catalog->findReleaseById("Q11"));
    EXPECT_EQ((Ids{"Q12", "Q125", "Q125b", "Q11"}), catalog.ids());
    // Takes away tilsem's last release. After that the product can no longer be found, because the
    // catalog reaches products through their releases.
    catalog->removeRelease(catalog->releases.back());
    EXPECT_FALSE(catalog->getProduct("tilsem"));
    // Belongs to a known product but was never put in the list, so removing it changes nothing:
    // the three quarn releases remain.
    ReleasePtr outsider = std::make_shared<Release>(catalog->getProduct("quarn"), "X", "X", "1", "1");
    catalog->removeRelease(outsider);
    EXPECT_EQ(3u, catalog->releases.size());
    // The release dies at the end of the statement that makes it, since the weak handle does not
    // keep it alive.
    std::weak_ptr<Release> gone;
    { gone = std::make_shared<Release>(catalog->getProduct("quarn"), "X", "X", "1", "1"); }
    // An expired handle throws when it is turned back into a shared pointer for the comparison
    // with the list's entries. With the list cleared there is nothing to compare, so the same call
    // then passes quietly.
    EXPECT_THROW(catalog->removeRelease(gone), std::bad_weak_ptr);
    catalog->releases.clear();
    EXPECT_NO_THROW(catalog->removeRelease(gone));
}

// The walk visits in list order: each release, its builds, the release's end;
// the add-ons last.
TEST(CatalogWalk, Order) {
    // Writes every callback into one list, so that the order between the different kinds of visit
    // can be checked as well as the visits themselves.
    struct Recorder : BuildManager::Visitor {
        std::vector<std::string> seen;
        void visitRelease(const ReleasePtr& r) override { seen.push_back("release " + r->id); }
        void leaveRelease(const ReleasePtr& r) override { seen.push_back("leave " + r->id); }
        void visitBuild(const BuildPtr& b) override { seen.push_back("build " + b->config); }
        void visitAddon(const AddonPtr& a) override { seen.push_back("addon " + a->id); }
    } recorder;
    TempDir target;
    const auto catalog = loadCatalog(demoDir(), target.path());
    // No states are calculated and nothing is selected here. The walk passes over all releases and
    // also over builds for other systems, such as centos7 and arm64, so filtering is left to the
    // visitor.
    catalog->accept(recorder);
    EXPECT_EQ((Ids{"release QUARN_12_0_18", "build quarn/debian12/build.inf3", "leave QUARN_12_0_18",
                   "release QUARN_11_5_30", "build quarn/centos7/build.inf3", "leave QUARN_11_5_30",
                   "release QUARN_12_5_0", "build quarn/debian12-arm64/build.inf3", "leave QUARN_12_5_0",
                   "addon QUARN_EXTRAS_1_2_0", "addon QUARN_FIREWALL_1_0_3"}),
              recorder.seen);

    // Overrides a single callback. The others have default bodies, so a visitor needs to define no
    // more than the events it cares about, and builds and add-ons go by without being counted.
    struct ReleasesOnly : BuildManager::Visitor {
        int count = 0;
        void visitRelease(const ReleasePtr&) override { ++count; }
    } releasesOnly;
    catalog->accept(releasesOnly);
    EXPECT_EQ(3, releasesOnly.count);
}

}  // namespace

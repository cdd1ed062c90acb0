// The release reporters (--show-all-releases, --show-releases, --check-updates,
// --show-os-list) and the driver steps that select releases, over catalogs
// written for the running system and a repository of installed packages.

#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/BuildingBlocks.h"
#include "driver/OSListReporter.h"
#include "driver/Options.h"
#include "driver/ReleasesReporter.h"
#include "run/XmlOutput.h"
#include "tests/driver/xml_output_test_support.h"
#include "packages/SourceSysDeb.h"
#include "patches/MUInstalledDB.h"
#include "tests/catalog/catalog_test_support.h"

using namespace catalog_test;

namespace {

const std::string declaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>)";

// quarn: Q1 12.0 (installed), Q2 12.5 (hidden from the query view), Q3 13.0
// (no build for this system); tilsem: T1 1.0.
std::string quarnFile() {
    // The three releases cover the cases the reporters tell apart: one that matches the installed
    // version, one that is newer and carries hide tags, and one that is newer still but has no
    // build for this system.
    return productFile("quarn",
                       releaseHere("Q1", "12.0", R"(tags="release" whp_api_version="1.6")") +
                           releaseHere("Q2", "12.5", R"(tags="beta" hide_tags="query,inanycase")") +
                           R"(<release id="Q3" name="Release Q3" version="13.0" upgrade_allowed_from="0.1">
                                <build os_name="Linux" os_vendor="Nowhere" os_version="1" os_arch="z80"
                                       config="q3/build.inf3"/></release>)");
}

// Options and MUInstalledDB are singletons, so SetUp saves and clears the option fields that these
// tests change, and TearDown puts them back. The catalog files are written in SetUp but read by
// catalog(), which lets a test replace a file first. The installed quarn-core 12.0-1 is what makes
// Q1 the current release.
class ReleaseReportersTest : public XmlOutputStateTest {
protected:
    void SetUp() override {
        XmlOutputStateTest::SetUp();
        Options& o = Options::instance();
        savedSelections_ = o.releaseSelections;
        savedAction_ = o.action;
        savedTiers_ = o.releaseTiers;
        savedKept_ = o.selectedReleaseIds;
        o.releaseSelections.clear();
        o.action = Options::ShowReleases;
        o.releaseTiers.clear();
        MUInstalledDB::instance().products.clear();

        dir.write("products.inf3", vendorIndex({"quarn", "tilsem"}));
        dir.write("quarn.inf3", quarnFile());
        dir.write("tilsem.inf3", productFile("tilsem", releaseHere("T1", "1.0")));
        system.install("quarn-core", "12.0-1");
    }
    void TearDown() override {
        XmlOutputStateTest::TearDown();
        Options& o = Options::instance();
        o.releaseSelections = savedSelections_;
        o.action = savedAction_;
        o.releaseTiers = savedTiers_;
        o.selectedReleaseIds = savedKept_;
        MUInstalledDB::instance().products.clear();
    }

    // The catalog with its states computed against `system`.
    std::unique_ptr<BuildManager> catalog() {
        // The files are read at this call. A change written to `dir` afterwards needs another
        // catalog().
        std::unique_ptr<BuildManager> c = loadCatalog(dir.path(), dir.path() + "target/");
        c->calculateReleaseStates(system.repository);
        return c;
    }
    static void select(const std::string& productId) {
        // This adds to the options and leaves the catalog alone, so it may come before or after
        // catalog(). The XML reporter takes from it which products to list.
        Options::instance().addReleaseSelection(Options::ReleaseSelection::Latest, productId);
    }
    static std::string put(const Reporter& r) {
        std::ostringstream out;
        r.put(out);
        return out.str();
    }
    static std::string document(const std::string& payload, const char* status = "ok") {
        return declaration + "<mordival status=\"" + status + "\">" + payload + "</mordival>\n";
    }

    TempDir dir;
    Installed system;

private:
    std::vector<Options::ReleaseSelection> savedSelections_;
    std::int32_t savedAction_ = 0;
    std::vector<std::string> savedTiers_;
    std::vector<std::string> savedKept_;
};

// Every release of the list gets its line, whatever the selection and mode;
// the hidden one without its state.
TEST_F(ReleaseReportersTest, TextListsEveryRelease) {
    xmlOutput = false;
    std::unique_ptr<BuildManager> c = catalog();
    const std::string expected =
        "---  prod_id  release_id  (description) (branch) ---\n"
        "quarn Q1 (Release Q1) (currently installed)\n"
        "quarn Q2 (Release Q2)\n"
        "quarn Q3 (Release Q3) (stable)\n"
        "tilsem T1 (Release T1) (stable)\n";
    // The mode makes no difference to the text form here. With nothing selected, both modes print
    // all four releases, including Q3, which has no build for this system.
    for (std::int32_t mode : {ReleasesReporter::ListReleases, ReleasesReporter::CheckUpdates})
        EXPECT_EQ(expected, put(ReleasesReporter(c.get(), nullptr, mode))) << mode;
}

TEST_F(ReleaseReportersTest, XmlOnlyForSelectedProducts) {
    xmlOutput = true;
    std::unique_ptr<BuildManager> c = catalog();
    // Without a selection the XML form is an empty list, where the text form prints everything.
    EXPECT_EQ(document("<releases />"), put(ReleasesReporter(c.get(), nullptr, ReleasesReporter::ListReleases)));

    // The selection is made after the catalog was loaded and still counts, because the reporter
    // looks at the options itself. No package of tilsem is installed, so T1 gets the action
    // "install", and the quarn releases stay out.
    select("tilsem");
    EXPECT_EQ(document(R"(<releases><release id="T1" action="install"><description>Release T1</description>)"
                       "<version>1.0</version></release></releases>"),
              put(ReleasesReporter(c.get(), nullptr, ReleasesReporter::ListReleases)));
}

// A release's version is written without a release part, as the
// installed-patch database and the patch lists name it.
TEST_F(ReleaseReportersTest, XmlVersionWithoutReleasePart) {
    xmlOutput = true;
    // The file has to be replaced before catalog() reads it. From "2:1.0-7" the epoch 2 is kept
    // and the part after the dash is dropped, which gives 2:1.0.
    dir.write("tilsem.inf3", productFile("tilsem", releaseHere("T1", "2:1.0-7")));
    select("tilsem");
    std::unique_ptr<BuildManager> c = catalog();
    EXPECT_EQ(document(R"(<releases><release id="T1" action="install"><description>Release T1</description>)"
                       "<version>2:1.0</version></release></releases>"),
              put(ReleasesReporter(c.get(), nullptr, ReleasesReporter::ListReleases)));
}

// Listing mode keeps everything; the update check drops what is up to date
// unless an update is pending for it, and keeps what cannot be installed.
TEST_F(ReleaseReportersTest, XmlActionsAndUpdateGrades) {
    xmlOutput = true;
    select("quarn");
    std::unique_ptr<BuildManager> c = catalog();
    // The opening tag of Q1 is left out of this piece because its attributes are what changes
    // between the checks below; the rest of the element stays the same.
    const std::string q1 = R"(<description>Release Q1</description><version>12.0</version>)"
                           "<whp_api_version>1.6</whp_api_version></release>";
    // Q2 keeps its action although it carries hide tags, which affect the text form. Q3 has the
    // action "none" because no build fits this system.
    const std::string q2q3 = R"(<release id="Q2" action="update"><description>Release Q2</description>)"
                             R"(<version>12.5</version></release><release id="Q3" action="none">)"
                             R"(<description>Release Q3</description><version>13.0</version></release>)";

    EXPECT_EQ(document(R"(<releases><release id="Q1" action="up2date">)" + q1 + q2q3 + "</releases>"),
              put(ReleasesReporter(c.get(), nullptr, ReleasesReporter::ListReleases)));
    // Q1 is the one that disappears, being up to date. Q3 stays in the update check although
    // nothing can be done with it.
    EXPECT_EQ(document("<releases>" + q2q3 + "</releases>"),
              put(ReleasesReporter(c.get(), nullptr, ReleasesReporter::CheckUpdates)));

    // A pending update changes the action of Q1 from "up2date" to "update" and brings it back into
    // the update check. The setter must report true, or the comparison that follows would rest on
    // an unchanged release.
    ASSERT_TRUE(c->findReleaseById("Q1")->setMinorUpdateAvailable());
    EXPECT_EQ(document(R"(<releases><release id="Q1" action="update" update_grade="minor">)" + q1 + q2q3 +
                       "</releases>"),
              put(ReleasesReporter(c.get(), nullptr, ReleasesReporter::CheckUpdates)));
    // The release already has the minor mark here, and the major one takes its place in the
    // output: there is one update_grade, not two.
    ASSERT_TRUE(c->findReleaseById("Q1")->setMajorUpdateAvailable());
    EXPECT_EQ(document(R"(<releases><release id="Q1" action="update" update_grade="major">)" + q1 + q2q3 +
                       "</releases>"),
              put(ReleasesReporter(c.get(), nullptr, ReleasesReporter::CheckUpdates)));
}

// "last_update" is the later of the time the installed release was first
// recorded and the time its last patch was installed.
TEST_F(ReleaseReportersTest, InstalledPatchAndLastUpdate) {
    xmlOutput = true;
    select("quarn");
    std::unique_ptr<BuildManager> c = catalog();
    const PatchTime march = PatchTime::fromParts(2026, 3, 1, 10, 15, 0);
    const PatchTime april = PatchTime::fromParts(2026, 4, 2, 8, 9, 10);
    const PatchTime none = PatchTime::notADateTime();
    // `record` says whether the product is in the database at all; `patch` has a meaning only
    // together with it. `attributes` is the exact text expected between the action and the end of
    // the tag. In "patch before the release" April is the recorded time and March the patch time,
    // and last_update shows April, the later one. An unknown time gives way to the known one, and
    // with both unknown the attribute is left out.
    struct Case {
        const char* what;
        bool record;
        PatchTime recorded;
        bool patch;
        PatchTime patched;
        const char* attributes;
    } cases[] = {
        {"never recorded", false, none, false, none, ""},
        {"recorded, no patch", true, march, false, none, R"( last_update="2026-Mar-01 10:15:00")"},
        {"patch after the release", true, march, true, april,
         R"( installed_patch="7" last_update="2026-Apr-02 08:09:10")"},
        {"patch before the release", true, april, true, march,
         R"( installed_patch="7" last_update="2026-Apr-02 08:09:10")"},
        {"patch time unknown", true, march, true, none, R"( installed_patch="7" last_update="2026-Mar-01 10:15:00")"},
        {"release time unknown", true, none, true, april,
         R"( installed_patch="7" last_update="2026-Apr-02 08:09:10")"},
        {"no time at all", true, none, true, none, R"( installed_patch="7")"},
    };
    for (const Case& k : cases) {
        MUInstalledDB& db = MUInstalledDB::instance();
        // The database is emptied for each case, while the catalog is loaded once before the loop.
        // That works because the reporter looks into the database when it writes.
        db.products.clear();
        if (k.record) {
            // prod() returns a reference to the record kept in the database, so the patch pushed
            // here is seen by the reporter.
            InstalledProduct& p = db.prod("quarn", "12.0", k.recorded);
            if (k.patch) p.patches.push_back(InstalledPatch{Version("7"), "1772300000", k.patched});
        }
        // A record of another version of the product is not this release's.
        db.prod("quarn", "12.5", march).patches.push_back(InstalledPatch{Version("9"), "", april});

        const std::string out = put(ReleasesReporter(c.get(), nullptr, ReleasesReporter::ListReleases));
        // The search text runs on to the description element, so a surplus attribute in the tag
        // fails the check as well as a missing one.
        EXPECT_NE(std::string::npos, out.find(std::string(R"(<release id="Q1" action="up2date")") + k.attributes +
                                              "><description>"))
            << k.what << ": " << out;
        // The 12.5 record matches the version of Q2 and has a patch with a time, but Q2 is not the
        // installed release, so neither attribute is written for it.
        EXPECT_NE(std::string::npos, out.find(R"(<release id="Q2" action="update"><description>)")) << k.what;
    }
}

// Nothing to list: an error in listing mode (the driver then exits with
// status 1), good news in update mode.
TEST_F(ReleaseReportersTest, EmptyList) {
    std::unique_ptr<BuildManager> c = catalog();
    // Emptying the list after loading leaves a valid catalog without releases, which is a
    // different case from the null catalog of the next test.
    c->releases.clear();
    xmlOutput = false;
    EXPECT_EQ("\nERROR: There are no suitable product versions\n",
              put(ReleasesReporter(c.get(), nullptr, ReleasesReporter::ListReleases)));
    EXPECT_EQ("\nThere are no updates. You have up-to-date versions of installed components\n",
              put(ReleasesReporter(c.get(), nullptr, ReleasesReporter::CheckUpdates)));
    xmlOutput = true;
    // In XML the message becomes an attribute of the root element and the status turns to "error";
    // there is no releases element.
    EXPECT_EQ(declaration +
                  R"(<mordival status="error" error_message="There are no suitable product versions" />)" + "\n",
              put(ReleasesReporter(c.get(), nullptr, ReleasesReporter::ListReleases)));
}

TEST_F(ReleaseReportersTest, NoCatalog) {
    for (bool xml : {false, true}) {
        xmlOutput = xml;
        EXPECT_NE(std::string::npos, errorText([] { put(ReleasesReporter(nullptr, nullptr, 0)); })
                                         .find("Try of use NULL pointer: ../common/checked_pointer.h"));
        // The OS list reporter refuses the XML form before it looks at the catalog, so the XML
        // round expects the complaint about the option and the text round the one about the null
        // pointer.
        EXPECT_NE(std::string::npos,
                  errorText([] { put(OSListReporter(nullptr)); }).find(xml ? "--enable-xml-output" : "NULL pointer"));
    }
}

// One line per build of each selected release: "<vendor><version>: " right
// aligned in 15 columns (never cut), then the description's file name.
TEST_F(ReleaseReportersTest, OSList) {
    // The builds of M1 include a foreign architecture and another vendor, because the list shows
    // every build of the release and not just those that fit this system. The directories in
    // "deb12/b.inf3" and "arm/b-arm.inf3" are there to be cut off in the output.
    dir.write("multi.inf3", R"(<product id="multi"><keypackages><keypackage>m</keypackage></keypackages>
        <release id="M1" name="M 1" version="1.0" upgrade_allowed_from="0.1">
            <build os_name="Linux" os_vendor="Debian" os_version="12" os_arch="x86_64" config="deb12/b.inf3"/>
            <build os_name="Linux" os_vendor="Debian" os_version="12" os_arch="aarch64" config="arm/b-arm.inf3"/>
            <build os_name="Linux" os_vendor="CloudLinux" os_version="8.10" os_arch="x86_64" config="cl8.inf3"/>
        </release>
        <release id="M2" name="M 2" version="2.0" upgrade_allowed_from="0.1">
            <build os_name="Linux" os_vendor="Ubuntu" os_version="22.04" os_arch="x86_64" config="u.inf3"/>
        </release></product>)");
    dir.write("products.inf3", vendorIndex({"multi"}));
    std::unique_ptr<BuildManager> c = loadCatalog(dir.path(), dir.path() + "target/");
    xmlOutput = false;
    // M1 and M2 are loaded but not selected yet, so there is nothing to print, not even a heading.
    EXPECT_EQ("", put(OSListReporter(c.get())));

    c->selectRelease("multi", "M1");
    // Counted out, "Debian12: " has 10 characters and gets 5 blanks in front to fill 15, while
    // "CloudLinux8.10: " has 16 and is printed whole, one column further. The caller's std::left
    // must not turn the padding round, and it must still hold afterwards: "x" in a field of 3 has
    // to come out as "x  |".
    std::ostringstream out;
    out << std::left;  // the caller's adjustment does not leak in, nor out
    OSListReporter(c.get()).put(out);
    out << std::setw(3) << "x" << "|";
    EXPECT_EQ("     Debian12: b.inf3\n"
              "     Debian12: b-arm.inf3\n"
              "CloudLinux8.10: cl8.inf3\n"
              "x  |",
              out.str());

    xmlOutput = true;
    // A separate stream shows that the refusal comes before the first byte is written.
    std::ostringstream xml;
    EXPECT_EQ("You cannot use the options --enable-xml-output and --show-os-list at once.\n",
              errorText([&] { OSListReporter(c.get()).put(xml); }));
    EXPECT_EQ("", xml.str());
}

// The selections of the options, in order: latest, installed, by id.
TEST_F(ReleaseReportersTest, SelectCurrentRelease) {
    std::unique_ptr<BuildManager> c = catalog();
    Options& o = Options::instance();

    EXPECT_NE(std::string::npos, errorText([] { driver::selectCurrentRelease(nullptr); }).find("main.cpp, line 942."));

    driver::selectCurrentRelease(c.get());  // no selection selects nothing
    EXPECT_TRUE(c->selectedReleaseIds().empty());

    // The latest quarn release is Q3 (13.0). The driver picks it by version although it has no
    // build for this system.
    o.addReleaseSelection(Options::ReleaseSelection::Latest, "quarn");
    o.addReleaseSelection(Options::ReleaseSelection::ById, "tilsem", "T1");
    driver::selectCurrentRelease(c.get());
    EXPECT_EQ((std::vector<std::string>{"Q3", "T1"}), c->selectedReleaseIds());

    // Clearing the options does not clear what the catalog has selected. Q1 takes the place of Q3
    // because both belong to quarn, and T1 remains from the step before.
    o.releaseSelections.clear();
    o.addReleaseSelection(Options::ReleaseSelection::Current, "quarn");
    driver::selectCurrentRelease(c.get());
    EXPECT_EQ((std::vector<std::string>{"Q1", "T1"}), c->selectedReleaseIds());

    // The quarn entry is still in the options and is handled without complaint. The tilsem entry
    // raises the error, since no installed package leads to a current release of tilsem.
    o.addReleaseSelection(Options::ReleaseSelection::Current, "tilsem");
    EXPECT_EQ("Currently installed version of product with ID 'tilsem' is not available from download site "
              "anymore.\nPlease upgrade to the next available product version to receive software updates.\n",
              errorText([&] { driver::selectCurrentRelease(c.get()); }));

    // The failing tilsem entry has to go first. The selections are handled in order, so it would
    // raise its own error before Q9 is looked up.
    o.releaseSelections.clear();
    o.addReleaseSelection(Options::ReleaseSelection::ById, "quarn", "Q9");
    EXPECT_NE(std::string::npos,
              errorText([&] { driver::selectCurrentRelease(c.get()); }).find("There is no release with ID 'Q9'"));
}

// The wizards' catalog loading: the repository (with the system source) is
// made once, the catalog anew each time, with states and filters applied.
TEST_F(ReleaseReportersTest, LoadBuildManager) {
    if (!Opsys::instance().isDebianLike()) GTEST_SKIP() << "the Debian road";
    dir.write("hidden.inf3", productFile("hidden", releaseHere("H1", "1.0", R"(tags="beta")")));
    dir.write("products.inf3", vendorIndex({"quarn", "tilsem"}, R"(<product id="hidden" name="Hidden"
        reference="hidden.inf3" hidden_to_install="true"/>)"));
    // Releases are kept by tier or by id: Q1 carries the tag "release" and Q2 "beta", while T1 has
    // no tag and would be cropped without its entry in selectedReleaseIds.
    Options::instance().releaseTiers = {"beta", "release"};
    Options::instance().selectedReleaseIds = {"T1"};

    // All three start as null and are filled by the first call. The second call gets the same
    // variables back, which is how it can tell that a repository already exists.
    std::unique_ptr<Repository> repository;
    std::unique_ptr<FileFetcher> fetcher;
    std::unique_ptr<BuildManager> catalog;
    driver::loadBuildManager(dir.path(), dir.path() + "target/", repository, fetcher, catalog);
    Repository* first = repository.get();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1u, first->sources.count(driver::systemPackageSource()));
    // Q3 has no build here, H1 would be a fresh installation of a hidden
    // product; the tier crop keeps Q1 (release) and Q2 (beta), and T1 by its id.
    std::vector<std::string> ids;
    // The tier is joined to the id so that one comparison covers both; "T1/" stands for an empty
    // tier.
    for (const ReleasePtr& r : catalog->releases) ids.push_back(r->id + "/" + r->tier);
    EXPECT_EQ((std::vector<std::string>{"Q1/release", "Q2/beta", "T1/"}), ids);

    // A changed index shows that the catalog is read again: quarn is gone after the second call,
    // while the repository pointer is still the first one.
    dir.write("products.inf3", vendorIndex({"tilsem"}));
    driver::loadBuildManager(dir.path(), dir.path() + "target/", repository, fetcher, catalog);
    EXPECT_EQ(first, repository.get());
    ASSERT_EQ(1u, catalog->releases.size());
    EXPECT_EQ("T1", catalog->releases.front()->id);

    // The system source is reachable through the driver for the whole process, so it is released
    // by hand. Releasing also takes it out of the repository that holds it, so this has to happen
    // while `repository` is still alive.
    catalog.reset();
    driver::releaseSystemPackageSource();
}

// The unattended driver asks for the system source with its warning on: a
// second request keeps the first source.
TEST(SystemPackageSource, MadeOncePerRequestWithWarning) {
    if (!Opsys::instance().isDebianLike()) GTEST_SKIP() << "the Debian road";
    Repository repository;
    driver::createSystemPackageSource(&repository, true);
    Source* first = driver::systemPackageSource();
    // The cast gives null for a missing source as well as for one of another class, so this line
    // checks both.
    EXPECT_NE(nullptr, dynamic_cast<SourceSysDeb*>(first));
    EXPECT_EQ(1u, repository.sources.count(first));
    driver::createSystemPackageSource(&repository, true);
    // Equal pointers show that the second request made no new source and left the first one in
    // place.
    EXPECT_EQ(first, driver::systemPackageSource());
    driver::releaseSystemPackageSource();
    EXPECT_EQ(nullptr, driver::systemPackageSource());
    // Releasing does two things: it clears the driver's pointer and removes the entry from the
    // repository's set, so no stale pointer is left there.
    EXPECT_TRUE(repository.sources.empty());
}

}  // namespace

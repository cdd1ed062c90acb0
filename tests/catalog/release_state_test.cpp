// How a release stands against the installed system: the installed version
// of its product, installability, update modes and the texts shown for it.

#include <gtest/gtest.h>

#include "catalog/Release.h"
#include "driver/Options.h"
#include "tests/catalog/catalog_test_support.h"

using namespace catalog_test;

namespace {

// Each inner list is one group of key packages. The default is a single group with one name, so
// most tests only have to install quarn-core to make the product count as installed.
ProductPtr makeProduct(const std::vector<std::vector<std::string>>& keypackages = {{"quarn-core"}}) {
    ProductPtr p = std::make_shared<Product>();
    p->id = "quarn";
    p->name = "Quarn";
    p->keypackages = keypackages;
    return p;
}

// Copies the fields of the given system into the build, so passing Opsys::instance() yields a
// build that fits whatever machine runs the tests.
BuildPtr buildFor(const Opsys& os, const std::shared_ptr<Release>& release, bool deprecated = false) {
    return std::make_shared<Build>(release, os.name(), os.vendor(), os.version(), os.arch(), "", os.environment(),
                                   "b.inf3", deprecated);
}

// The name built here, such as "Quarn 12.0", reappears in the error texts checked further down, so
// changing its form breaks those comparisons. The default product is created anew for each call,
// so releases do not share one.
ReleasePtr makeRelease(const std::string& version, const std::string& upgradeFrom, bool buildHere = true,
                       const ProductPtr& product = makeProduct()) {
    ReleasePtr r = std::make_shared<Release>(product, "R" + version, "Quarn " + version, version, upgradeFrom);
    // A build is added either way. With buildHere false it is for a system the host should not
    // match, so the release is refused because its build does not fit, not because it has no
    // builds.
    if (buildHere)
        r->addBuild(buildFor(Opsys::instance(), r));
    else
        r->addBuild(buildFor(Opsys("Linux", "Nowhere", "1", "z80", ""), r));
    return r;
}

struct StateCase {
    const char* what;
    // Only kind 's' counts as installed in the cases below; packages of kind 'n', 'b' and 'u'
    // leave the current release unchanged.
    std::vector<std::pair<std::string, char>> packages;  // quarn-core versions and kinds
    const char* version;
    const char* upgradeFrom;
    bool buildHere;
    int state;
    int mode;  // -1: not actual
    const char* current;
    // Independent of state: with 10.0 installed and an upgrade floor of 10.1, release 10.0 is
    // currently installed and still not installable.
    bool currentlyInstalled;
};

TEST(ReleaseState, StatesAgainstInstalledPackages) {
    // The package revision is dropped before comparing, so "11.0-3" becomes 11.0, and the floor is
    // inclusive: 11.0 against a floor of 11.0 gives an update. An epoch is kept, so "1:12.0.18-1"
    // becomes "1:12.0.18", which no longer equals release 12.0.18. Being above the floor is not
    // enough either: 9.5 with floor 9.0 is refused when 10.0 is installed.
    const StateCase cases[] = {
        {"not installed", {}, "12.0.18", "11.0", true, Release::STATE_ACTUAL, Release::MODE_INSTALL, "", false},
        {"this release installed", {{"12.0.18-1", 's'}}, "12.0.18", "11.0", true, Release::STATE_ACTUAL,
         Release::MODE_UP2DATE, "12.0.18", true},
        {"older installed, at the upgrade floor", {{"11.0-3", 's'}}, "12.0.18", "11.0", true,
         Release::STATE_ACTUAL, Release::MODE_UPDATE, "11.0", false},
        {"installed below the upgrade floor", {{"10.0", 's'}}, "10.0", "10.1", true,
         Release::STATE_NOT_INSTALLABLE, -1, "10.0", true},
        {"release older than installed", {{"10.0", 's'}}, "9.5", "9.0", true, Release::STATE_NOT_INSTALLABLE, -1,
         "10.0", false},
        {"no build for this system", {}, "12.0.18", "11.0", false, Release::STATE_NOT_INSTALLABLE, -1, "", false},
        // Offered by a source is not installed on this server.
        {"key package only offered", {{"12.0.18-1", 'n'}, {"12.0.18-1", 'b'}}, "12.0.18", "11.0", true,
         Release::STATE_ACTUAL, Release::MODE_INSTALL, "", false},
        {"newest installed counts", {{"11.0", 's'}, {"12.0.18", 's'}, {"13.0", 'u'}}, "12.0.18", "11.0", true,
         Release::STATE_ACTUAL, Release::MODE_UP2DATE, "12.0.18", true},
        {"epoch kept in the current release", {{"1:12.0.18-1", 's'}}, "12.0.18", "11.0", true,
         Release::STATE_NOT_INSTALLABLE, -1, "1:12.0.18", false},
    };
    for (const StateCase& c : cases) {
        // A fresh system for each case, so packages of one row cannot affect the next.
        Installed system;
        for (const auto& p : c.packages) system.install("quarn-core", p.first, p.second);
        ReleasePtr r = makeRelease(c.version, c.upgradeFrom, c.buildHere);
        // Has to come before the readers below, which throw while no state has been calculated.
        r->calculateState(system.repository);
        EXPECT_EQ(c.state, r->installationState()) << c.what;
        EXPECT_EQ(c.current, r->currentRelease()) << c.what;
        EXPECT_EQ(c.currentlyInstalled, r->isCurrentlyInstalled()) << c.what;
        EXPECT_EQ(c.state == Release::STATE_ACTUAL, r->isActual()) << c.what;
        // A release that is not actual has no update mode, and asking for one throws. errorText
        // returns "" when nothing is thrown, so a non-empty text proves the error.
        if (c.mode >= 0)
            EXPECT_EQ(c.mode, r->updateMode()) << c.what;
        else
            EXPECT_NE("", errorText([&] { r->updateMode(); })) << c.what;
    }
}

// One installed package is enough for a group: quarn-core stays absent throughout. While nothing
// of the first group is installed, old-panel from the second supplies 9.1.
TEST(ReleaseState, LaterKeyPackageGroups) {
    Installed system;
    system.install("old-panel", "9.1", 's');
    ReleasePtr r = makeRelease("12.0", "9.0", true, makeProduct({{"quarn-core", "quarn-web"}, {"old-panel"}}));
    EXPECT_EQ("9.1", r->calculate_current_release(system.repository));
    // Added to the same repository between the two calls, so the second result also shows that the
    // first answer is not remembered.
    system.install("quarn-web", "11.2", 's');
    EXPECT_EQ("11.2", r->calculate_current_release(system.repository));
}

// A product without key packages cannot be judged; that is the caller's
// fault, reported instead of crashing.
TEST(ReleaseState, ProductWithoutKeyPackagesIsAnInternalError) {
    Installed system;
    // Two ways of having no key package: no groups at all, and one group without names.
    for (const auto& groups : std::vector<std::vector<std::vector<std::string>>>{{}, {{}}}) {
        ReleasePtr r = makeRelease("1.0", "0.1", true, makeProduct(groups));
        EXPECT_NE(std::string::npos,
                  errorText([&] { r->calculateState(system.repository); }).find("An internal error occured"));
    }
}

TEST(ReleaseState, ReadersBeforeTheStatesExist) {
    ReleasePtr r = makeRelease("12.0", "11.0");
    // Compared as a whole, including the closing line feed. The update mode has its own message,
    // checked last.
    const std::string notChecked = "release Quarn 12.0 installation state not checked yet\n";
    EXPECT_EQ(notChecked, errorText([&] { r->isActual(); }));
    EXPECT_EQ(notChecked, errorText([&] { r->isCurrentlyInstalled(); }));
    EXPECT_EQ(notChecked, errorText([&] { r->stateText(); }));
    EXPECT_EQ("release Quarn 12.0: update mode is not calculated.\n", errorText([&] { r->updateModeName(); }));
}

TEST(ReleaseState, ModeNamesAndUpdateGrades) {
    Installed none, older, same;
    older.install("quarn-core", "11.0", 's');
    same.install("quarn-core", "12.0", 's');

    ReleasePtr install = makeRelease("12.0", "11.0");
    install->calculateState(none.repository);
    EXPECT_EQ("install", install->updateModeName());
    EXPECT_EQ("install", install->actionName());
    // During a first installation there is nothing to update, so the call is refused and the
    // component added next is not kept.
    EXPECT_FALSE(install->setMinorUpdateAvailable());
    install->addAvailableComponent("web");
    EXPECT_TRUE(install->availableComponents().empty());

    ReleasePtr update = makeRelease("12.0", "11.0");
    update->calculateState(older.repository);
    EXPECT_EQ("update", update->updateModeName());
    // The mode name and the action name differ here: going from 11.0 to 12.0 is mode "update" but
    // action "upgrade". Further down, updates within the installed 12.0 are called "update" by
    // both.
    EXPECT_EQ("upgrade", update->actionName());

    ReleasePtr current = makeRelease("12.0", "11.0");
    current->calculateState(same.repository);
    EXPECT_EQ("up2date", current->updateModeName());
    EXPECT_EQ(0, current->updateGrade());
    // Marking a minor update on an up-to-date release raises the grade from 0 to 1 and turns the
    // mode from "up2date" into "update". A major update then raises the grade to 2.
    EXPECT_TRUE(current->setMinorUpdateAvailable());
    EXPECT_EQ(1, current->updateGrade());
    EXPECT_EQ("update", current->updateModeName());
    EXPECT_EQ("update", current->actionName());
    EXPECT_TRUE(current->setMajorUpdateAvailable());
    EXPECT_EQ(2, current->updateGrade());
    current->addAvailableComponent("web");
    current->addAvailableComponent("mail");
    // Components keep the order in which they were added; "web" before "mail" would expose
    // sorting.
    EXPECT_EQ((std::vector<std::string>{"web", "mail"}), current->availableComponents());
}

TEST(ReleaseState, TextsForTheInterfaces) {
    Installed none, same;
    same.install("quarn-core", "12.0", 's');
    ReleasePtr r = makeRelease("12.0", "11.0");
    r->caution = "Read the notes first.";

    r->calculateState(none.repository);
    // The text used when neither tags nor a tier have been set.
    EXPECT_EQ("stable", r->stateText());
    // Mixed case, stray spaces and a trailing comma on purpose: the tags come out in lower case,
    // trimmed and without an empty entry, with "release" ahead of "stable". The lookup trims its
    // argument too.
    r->tags.assign(" Stable, RELEASE ,");
    EXPECT_EQ("release,stable", r->stateText());
    EXPECT_TRUE(r->tags.contains(" release"));
    EXPECT_FALSE(r->tags.contains("beta"));
    // A tier takes precedence over the tags, which are still set.
    r->tier = "release";
    EXPECT_EQ("release", r->stateText());
    EXPECT_EQ("Read the notes first.", r->getCaution());

    // The same release judged again, now with its own version installed. That outranks both tier
    // and tags in the state text and silences the caution.
    r->calculateState(same.repository);
    EXPECT_EQ("currently installed", r->stateText());
    EXPECT_EQ("", r->getCaution());
}

// The options decide whether a listing counts as filtered; the test sets them
// for itself and puts them back.
class ReleaseVisibility : public ::testing::Test {
protected:
    // Options is one instance shared by all tests in the process, so changed values would leak
    // into later tests.
    void SetUp() override {
        Options& o = Options::instance();
        savedTiers_ = o.releaseTiers;
        savedAction_ = o.action;
    }
    // Googletest runs this even after a failed assertion in the test body.
    void TearDown() override {
        Options& o = Options::instance();
        o.releaseTiers = savedTiers_;
        o.action = savedAction_;
    }
    // Writes both fields every time, so an action left from an earlier call cannot linger. A
    // non-empty tier list is what makes the listing filtered.
    static void listing(bool filtered, std::int32_t action = Options::ShowReleases) {
        Options& o = Options::instance();
        o.releaseTiers = filtered ? std::vector<std::string>{"release"} : std::vector<std::string>{};
        o.action = action;
    }

private:
    std::vector<std::string> savedTiers_;
    std::int32_t savedAction_ = 0;
};

TEST_F(ReleaseVisibility, HidePolicies) {
    struct Case {
        const char* hideTags;
        const char* tags;
        // A bit mask matched against the policy. "query,autoassigned" parses to 1028, which shares
        // bit 4 with view 4 but nothing with view 1, so only view 4 can be hidden. One shared bit
        // is enough, as with 8 | 16.
        unsigned view;
        bool filteredVisible;
        bool unfilteredVisible;
    } cases[] = {
        {"", "", 4, true, true},
        {"query,autoassigned", "release", 4, true, true},
        {"query,autoassigned", "", 4, false, false},
        {"query,autoassigned", "", 1, true, true},
        {"all,filtered", "beta", 2, false, true},
        {"cli nonfiltered", "beta", 1, true, false},
        {"interactive,inanycase", "beta", 4, true, true},
        {"interactive,inanycase", "beta", 2, false, false},
        {"other,nonfiltered", "beta", 8 | 16, true, false},
    };
    Installed none, same;
    same.install("quarn-core", "12.0", 's');
    for (const Case& c : cases) {
        ReleasePtr r = makeRelease("12.0", "11.0");
        r->hidePolicy = BuildManager::parseHideTags(c.hideTags);
        r->tags.assign(c.tags);
        // Judged against an empty system first, because an installed release would be shown
        // regardless of its policy.
        r->calculateState(none.repository);
        listing(true);
        EXPECT_EQ(c.filteredVisible, r->isVisible(c.view)) << c.hideTags << " / " << c.tags << " / " << c.view;
        // Only the options change here, not the state: isVisible consults them at the time of the
        // call.
        listing(false);
        EXPECT_EQ(c.unfilteredVisible, r->isVisible(c.view)) << c.hideTags << " / " << c.tags << " / " << c.view;
        // --show-all-releases lists unfiltered whatever the tiers say.
        listing(true, Options::ShowAllReleases);
        EXPECT_EQ(c.unfilteredVisible, r->isVisible(c.view)) << c.hideTags << " / " << c.tags << " / " << c.view;
        // The installed release is always shown.
        r->calculateState(same.repository);
        EXPECT_TRUE(r->isVisible(c.view));
    }
}

// Commas and spaces both separate words, and the bits of the words are combined:
// "web,filtered,nonfiltered" gives 2 + 256 + 512 = 770. Unknown words and empty pieces add nothing
// and raise no error, so "bogus,," gives 0.
TEST(HideTags, Words) {
    const struct {
        const char* text;
        unsigned policy;
    } cases[] = {
        {"", 0},
        {"none", 0},
        {"query,autoassigned", 1028},
        {"query, autoassigned", 1028},
        {"Query,cli", 1},
        {"interactive other", 11},
        {"all,inanycase", 15 | 1792},
        {"web,filtered,nonfiltered", 2 | 256 | 512},
        {"bogus,,", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.policy, BuildManager::parseHideTags(c.text)) << c.text;
}

}  // namespace

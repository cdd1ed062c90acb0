// A component's installation state from its key package sets and packages.

#include <string>
#include <utility>
#include <vector>

#include "tests/components/tree_test_support.h"

using namespace tree_test;

namespace {

// Tests checkInstalled, which compares a component's key package sets and own packages with the
// repository and derives the install mode, the installed and available versions and the build
// times. A test fills the fixture's repository with packages tagged 'b', 's' or 'u', makes a
// component whose package list points at some of them, and then runs the check. The packages have
// to be in place first, because the check judges the repository as it stands at the call. Some of
// the results outlive one call: an ERROR mode sticks, and the release collects what its components
// report.
typedef std::vector<std::pair<std::string, std::string>> NameVersions;

class TreeInstallStateTest : public TreeTest {
protected:
    // The own packages enter the fixture's current repository here, so a test that replaces the
    // repository has to do it before this call.
    std::shared_ptr<QmComponent> made(std::vector<BuildInfKeyPackages> sets, const NameVersions& own) {
        auto comp = component("c");
        comp->keypackages = std::move(sets);
        for (const auto& nv : own) comp->packages.push_back(buildPkg(nv.first, nv.second));
        return comp;
    }
};

TEST_F(TreeInstallStateTest, ModeFromKeySetsAndPackages) {
    struct Case {
        const char* what;
        // Several sets are alternatives. In the row where the second set decides, both are
        // installed, yet the pending k1 step from 1.0-1 to 1.5-1 has no effect: the result is
        // UP2DATE at k2's 2.0-1.
        std::vector<BuildInfKeyPackages> sets;
        NameVersions own;        // the component's packages (also in the repository as 'b')
        NameVersions installed;  // 's'
        NameVersions updates;    // other available packages ('u')
        // The mode can't be read off the two versions alone. In the last row k is at 3.0-1 on both
        // sides, but the own package lib is installed at 1.0-1 against 2.0-1, which makes it
        // UPGRADE.
        int mode;
        // Empty when the component does not count as installed, even if a key package is there:
        // with the negative package old installed, k at 3.0-1 is not reported and the mode is
        // INSTALL.
        const char* installedVersion;
        const char* availableVersion;
    } cases[] = {
        {"nothing at all", {}, {}, {}, {}, QmComponent::ERROR, "", ""},
        {"packages installed at the build's versions", {}, {{"a", "1.0-1"}, {"b", "2.0-1"}},
         {{"a", "1.0-1"}, {"b", "2.0-1"}}, {}, QmComponent::UP2DATE, "2.0-1", "2.0-1"},
        {"installed newer than the build", {}, {{"a", "1.0-1"}}, {{"a", "1.5-1"}}, {}, QmComponent::UP2DATE,
         "1.5-1", "1.0-1"},
        {"one package older", {}, {{"a", "1.0-1"}, {"b", "2.0-1"}}, {{"a", "1.0-1"}, {"b", "1.9-1"}}, {},
         QmComponent::UPGRADE, "1.9-1", "2.0-1"},
        {"none installed", {}, {{"a", "1.0-1"}}, {}, {}, QmComponent::INSTALL, "", "1.0-1"},
        {"key package installed at the newest, packages agree", {keySet({"k"})}, {{"k", "3.0-1"}},
         {{"k", "3.0-1"}}, {}, QmComponent::UP2DATE, "3.0-1", "3.0-1"},
        {"key package installed, a newer one available", {keySet({"k"})}, {}, {{"k", "3.0-1"}}, {{"k", "3.1-1"}},
         QmComponent::UPGRADE, "3.0-1", "3.1-1"},
        {"key package with a directory part", {keySet({"RPMS/k"})}, {}, {{"k", "3.0-1"}}, {{"k", "3.1-1"}},
         QmComponent::UPGRADE, "3.0-1", "3.1-1"},
        {"key package neither installed nor available", {keySet({"k"})}, {}, {}, {}, QmComponent::ERROR, "", ""},
        {"key package not installed but available", {keySet({"k"})}, {}, {}, {{"k", "1.0-1"}},
         QmComponent::INSTALL, "", "1.0-1"},
        {"negative key package installed: not installed, still available", {keySet({"k"}, {"old"})}, {},
         {{"old", "1.0-1"}, {"k", "3.0-1"}}, {{"k", "3.1-1"}}, QmComponent::INSTALL, "", "3.1-1"},
        {"the second set decides", {keySet({"k1"}), keySet({"k2"})}, {{"k2", "2.0-1"}},
         {{"k1", "1.0-1"}, {"k2", "2.0-1"}}, {{"k1", "1.5-1"}}, QmComponent::UP2DATE, "2.0-1", "2.0-1"},
        {"installed key set, build package older installed", {keySet({"k"})}, {{"k", "3.0-1"}, {"lib", "2.0-1"}},
         {{"k", "3.0-1"}, {"lib", "1.0-1"}}, {}, QmComponent::UPGRADE, "3.0-1", "3.0-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Repository fresh;
        // Each row needs an empty repository. Otherwise a 1.0-1 installed by an earlier row would
        // still be there for the row with none installed, which expects INSTALL.
        std::swap(repository, fresh);
        auto comp = made(c.sets, c.own);
        for (const auto& nv : c.installed) installed(nv.first, nv.second);
        for (const auto& nv : c.updates) pkg(nv.first, nv.second, 'u');
        // No package tool is given, so the candidates come from the repository and the component
        // alone.
        comp->checkInstalled(repository, nullptr);
        EXPECT_EQ(comp->installMode, c.mode);
        EXPECT_EQ(comp->installedVersion, c.installedVersion);
        EXPECT_EQ(comp->availableVersion, c.availableVersion);
    }
}

TEST_F(TreeInstallStateTest, KeyProvides) {
    auto comp = made({keySet({}, {}, {"mta"})}, {});
    Package* provider = installed("postfix", "3.7-1");
    provider->addProvide("mta");
    // The newer postfix does not declare mta. The upgrade is still found, because the capability
    // leads to the installed provider and the newer version is then looked up by that package's
    // name.
    pkg("postfix", "3.8-1", 'u');
    comp->checkInstalled(repository, nullptr);
    EXPECT_EQ(comp->installMode, QmComponent::UPGRADE);
    // The set counts as installed although its provider is outdated; being current is a question
    // for the mode only.
    EXPECT_TRUE(comp->isKeyPackageSetInstalled(repository, comp->keypackages[0]));

    // Nothing provides it: not installed, not available.
    auto none = made({keySet({}, {}, {"nothing"})}, {});
    none->checkInstalled(repository, nullptr);
    EXPECT_EQ(none->installMode, QmComponent::ERROR);
    EXPECT_FALSE(none->isKeyPackageSetInstalled(repository, none->keypackages[0]));
}

// A key capability provided only by a package that is not installed is a
// fault of the repository's state: internal error, and the mode stays.
TEST_F(TreeInstallStateTest, ProviderThatIsNotInstalled) {
    auto comp = made({keySet({}, {}, {"cap"})}, {});
    pkg("p", "1.0-1", 'u')->addProvide("cap");
    // A known mode set beforehand shows that the exception comes before the mode is written.
    comp->installMode = QmComponent::INSTALL;
    EXPECT_TRUE(isInternal(thrown([&] { comp->checkInstalled(repository, nullptr); })));
    EXPECT_EQ(comp->installMode, QmComponent::INSTALL);
    EXPECT_TRUE(isInternal(thrown([&] { comp->isKeyPackageSetInstalled(repository, comp->keypackages[0]); })));
}

TEST_F(TreeInstallStateTest, KeyPackageSetTest) {
    installed("a", "1.0-1");
    installed("b", "1.0-1");
    // A set is installed when all its key packages are installed and none of its negative ones is.
    // A directory part is dropped, so dir/b matches b, and a set with only an absent negative
    // package passes.
    struct Case {
        BuildInfKeyPackages set;
        bool installed;
    } cases[] = {
        {keySet({"a", "dir/b"}), true}, {keySet({"a", "c"}), false}, {keySet({"a"}, {"c"}), true},
        {keySet({"a"}, {"b"}), false},  {keySet({}, {"c"}), true},
    };
    auto comp = component("c");
    for (const Case& c : cases) EXPECT_EQ(comp->isKeyPackageSetInstalled(repository, c.set), c.installed);
}

TEST_F(TreeInstallStateTest, MissedKeyPackageIsAddedOnce) {
    // extra is a key package of both sets but not among the component's own packages, so a
    // careless check could append it once for each set.
    auto comp = made({keySet({"k", "extra"}), keySet({"extra"})}, {{"k", "1.0-1"}});
    Package* extra = installed("extra", "1.0-1");
    installed("k", "1.0-1");
    comp->checkInstalled(repository, nullptr);
    // The second run must find extra already in the list; the size stays at 2 instead of growing
    // with each check.
    comp->checkInstalled(repository, nullptr);
    ASSERT_EQ(comp->packages.size(), 2u);
    // The very object from the repository is added, not a copy.
    EXPECT_EQ(comp->packages[1], extra);
    EXPECT_EQ(comp->installMode, QmComponent::UP2DATE);
}

TEST_F(TreeInstallStateTest, ErrorModeIsFinal) {
    auto comp = made({}, {});
    comp->checkInstalled(repository, nullptr);
    ASSERT_EQ(comp->installMode, QmComponent::ERROR);
    // With this package a component that is not in ERROR would become INSTALL, as x does below.
    comp->packages.push_back(buildPkg("now", "1.0-1"));
    comp->checkInstalled(repository, nullptr);
    EXPECT_EQ(comp->installMode, QmComponent::ERROR);

    // Any other mode is computed afresh.
    auto again = made({}, {{"x", "1.0-1"}});
    again->checkInstalled(repository, nullptr);
    ASSERT_EQ(again->installMode, QmComponent::INSTALL);
    installed("x", "1.0-1");
    again->checkInstalled(repository, nullptr);
    EXPECT_EQ(again->installMode, QmComponent::UP2DATE);
}

TEST_F(TreeInstallStateTest, ReleaseLearnsOfUpgradesAndInstallableComponents) {
    // Replaced before the components are made, since they belong to the fixture's current build
    // and report to its release.
    build = productBuild("quarn", "1.0");
    auto upgrade = made({}, {{"a", "2.0-1"}});
    installed("a", "1.0-1");
    auto fresh = made({}, {{"b", "1.0-1"}});
    fresh->name = "fresh";
    upgrade->checkInstalled(repository, nullptr);
    fresh->checkInstalled(repository, nullptr);
    EXPECT_EQ(build->release->updateGrade(), 2);
    // c is left out: it is installed in an older version, so it is an upgrade and not a new
    // component to offer.
    EXPECT_EQ(build->release->availableComponents(), std::vector<std::string>{"fresh"});
    EXPECT_TRUE(logged("Component quarn/c: mode upgrade"));
}

TEST_F(TreeInstallStateTest, BuildTimes) {
    auto comp = made({keySet({"k"})}, {});
    // pkg is used instead of buildPkg because the build times matter here, so the packages have to
    // be added to the component by hand.
    comp->packages.push_back(pkg("k", "2.0-1", 'b', "x86_64", 500));
    comp->packages.push_back(pkg("lib", "1.0-1", 'b', "x86_64", 900));
    pkg("k", "1.0-1", 's', "x86_64", 100);
    comp->checkInstalled(repository, nullptr);
    EXPECT_EQ(comp->installMode, QmComponent::UPGRADE);
    // Only k is installed, so its 100 is the installed time. For the available side the larger of
    // 500 and 900 is taken, although 900 belongs to lib and not to the key package.
    EXPECT_EQ(comp->installedBuildTime, 100);
    EXPECT_EQ(comp->availableBuildTime, 900);  // not at the newest: the largest of its packages
}

TEST_F(TreeInstallStateTest, FindLatestCandidates) {
    FakeConfigurator tool;
    auto comp = component("c");
    Package* own = buildPkg("p", "1.0-1");
    comp->packages.push_back(own);
    // Equal versions: the component's own package wins over the repository's.
    pkg("p", "1.0-1", 'u');
    EXPECT_EQ(comp->findLatest("dir/p", repository, nullptr, false), own);
    // A newer one from the package tool, asked under the full name.
    Package* offered = new RPMPackage("dir/p", "1.1-1");
    tool.offered.push_back(offered);
    EXPECT_EQ(comp->findLatest("dir/p", repository, &tool, false), offered);
    // One entry only: the first lookup had no tool to ask. This has to be checked before the next
    // lookup, which is given the tool too.
    EXPECT_EQ(tool.asked, std::vector<std::string>{"dir/p"});
    EXPECT_EQ(comp->findLatest("nothing", repository, &tool, true), nullptr);
}

// On FreeBSD the package tool answers for names with a directory part only:
// a bare key name is looked up among installed packages and nothing else.
TEST_F(TreeInstallStateTest, FreeBsdBareKeyNames) {
    FakeConfigurator tool;
    build = productBuild("quarn", "", "FreeBSD");
    auto comp = made({keySet({"k", "ports/j"})}, {});
    installed("k", "1.0-1");
    installed("j", "1.0-1");
    comp->checkInstalled(repository, &tool);
    // Both names count as installed, j without its directory part, so the set is complete even
    // though the tool was never asked about k.
    EXPECT_EQ(tool.asked, std::vector<std::string>{"ports/j"});
    EXPECT_EQ(comp->installMode, QmComponent::UP2DATE);
}

}  // namespace

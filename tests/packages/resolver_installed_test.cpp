// Checks against installed packages: which repair each broken relation gets,
// the once-per-process warnings, and the helpers the repairs use.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "resolver_test_support.h"

using namespace resolver_test;

namespace {

// The 32-bit names i386 to i686 stand in for one another, whichever comes first. Near misses must
// fail: i86 lacks the digit in the middle, and ia64 merely starts with the same letter.
TEST(ResolverInstalledTest, ArchitecturesCompatibleForUpgrades) {
    struct Row {
        const char* x;
        const char* y;
        bool expected;
    };
    const Row rows[] = {{"x86_64", "x86_64", true}, {"i386", "i686", true}, {"i586", "i486", true},
                        {"i686", "x86_64", false},  {"i86", "i686", false}, {"ia64", "i686", false},
                        {"noarch", "i686", false}};
    for (const Row& r : rows) EXPECT_EQ(r.expected, PkgManager::archCompatible(r.x, r.y)) << r.x << " " << r.y;
}

TEST(ResolverInstalledTest, DependsOnlyOnOnePackage) {
    Universe u;
    Package* lib = u.add("lib", "1");
    u.add("lib", "1", 'u', "i686");
    Package* other = u.add("other", "1");
    Package* only = u.add("only", "1").req("lib = 1");
    Package* both = u.add("both", "1").req("lib").req("other");
    Package* none = u.add("none", "1");
    u.repo.resolve();
    std::vector<Package*> list;
    PkgManager r(u.repo, list, PkgManager::Options());
    // "lib = 1" is met by both architectures: not by lib alone.
    EXPECT_FALSE(r.dependsOnlyOn(only, lib));
    // One requirement met by some other package is enough for a no: both needs lib as well as
    // other.
    EXPECT_FALSE(r.dependsOnlyOn(both, other));
    // A package without requirements depends on nothing, so the answer is false and not true for
    // want of a counterexample.
    EXPECT_FALSE(r.dependsOnlyOn(none, lib));
    Package* x64only = u.add("x64only", "1").req("other");
    // The package was added after the first resolve(), so its requirement has no provider until
    // this second call. The resolver already made works on the same repository and needs no
    // rebuilding.
    u.repo.resolve();
    EXPECT_TRUE(r.dependsOnlyOn(x64only, other));
}

TEST(ResolverInstalledTest, ConflictWithInstalledFixedByAnObsoleter) {
    Universe u;
    Package* a = u.add("a", "1.0").conf("legacy");
    u.add("legacy", "1.0", 's');
    // Nothing requires successor; it is drawn in because it obsoletes legacy, which ends the
    // conflict without a plain removal.
    u.add("successor", "1.0").obs("legacy");
    const Outcome out = resolve(u, {a});
    ASSERT_TRUE(out.ok) << out.errorText;
    EXPECT_EQ((std::set<std::string>{"a-1.0.x86_64", "successor-1.0.x86_64"}), out.nameSet());
    EXPECT_EQ("", checkInvariants(u.repo, out.list));
}

TEST(ResolverInstalledTest, RequestedPackagesAreNeverRemoved) {
    Universe u;
    Settings s;
    // Removal is allowed here, so the empty result comes from y being requested and not from a
    // forbidden repair.
    s.options.removePackagesTree = true;
    Package* a = u.add("a", "1.0").conf("y");
    Package* y = u.add("y", "1.0", 's');
    const Outcome out = resolve(u, {a, y}, s);
    ASSERT_TRUE(out.ok) << out.errorText;
    EXPECT_TRUE(out.removed().empty());
}

TEST(ResolverInstalledTest, OtherArchitectureBuildKeepsAnInstalledDependent) {
    // app (i586) needs what only the i586 build of lib offers; upgrading lib
    // for i686 brings the i586 build of the same version along.
    Universe u;
    Settings s;
    s.arch = "i686";
    u.add("lib", "1", 's', "i586").prov("lib-compat");
    u.add("app", "1", 's', "i586").req("lib-compat");
    u.add("lib", "2", 'u', "i586").prov("lib-compat");
    // This build does not offer lib-compat. Upgrading to it alone would leave app without a
    // provider, so lib-2.i586 has to come along.
    Package* lib2 = u.add("lib", "2", 'u', "i686");
    LogCapture log;
    const Outcome out = resolve(u, {lib2}, s);
    ASSERT_TRUE(out.ok) << out.errorText;
    EXPECT_EQ((std::set<std::string>{"lib-2.i686", "lib-2.i586"}), out.nameSet());
    EXPECT_TRUE(out.removed().empty());
    EXPECT_TRUE(log.has("Hardwired package detected: dependency 'lib-compat' of package app-1.i586"));
}

TEST(ResolverInstalledTest, AcceptingDependentsLeaveNoHardwiredLine) {
    Universe u;
    u.add("lib", "1", 's');
    // The requirement accepts version 2 as well, so the upgrade breaks nothing and no repair is
    // looked for. With "lib = 1" it would.
    u.add("app", "1", 's').req("lib >= 1");
    Package* lib2 = u.add("lib", "2");
    LogCapture log;
    const Outcome out = resolve(u, {lib2});
    ASSERT_TRUE(out.ok) << out.errorText;
    EXPECT_FALSE(log.has("Hardwired package detected"));
}

TEST(ResolverInstalledTest, BrokenDependencyReportedOncePerProcessRepairedEveryTime) {
    // Names of their own: the set of reported problems lives for the process.
    auto build = [](Universe& u) {
        u.add("onceLib", "1", 's');
        u.add("onceApp", "1", 's').req("onceLib = 1");
        return std::vector<Package*>{u.add("onceLib", "2")};
    };
    Settings s;
    s.options.removePackagesTree = true;
    // The warning is counted by its text, so the package names must not appear in any test that
    // runs earlier in the same process, or the first count would be 0.
    const std::string line = "Unresolved dependency: necessary package onceLib-2.x86_64 has older version";

    Universe first;
    std::vector<Package*> start = build(first);
    {
        LogCapture log;
        const Outcome out = resolve(first, start, s);
        ASSERT_TRUE(out.ok) << out.errorText;
        EXPECT_EQ((std::set<std::string>{"onceApp"}), out.removed());
        EXPECT_EQ(1u, log.count(line));
    }
    // New package objects with the same names: the warning is recognised by what it says, not by
    // the objects concerned. It stays silent this time, yet onceApp is removed again, so the
    // repair must not depend on whether the warning was printed.
    Universe second;
    start = build(second);
    {
        LogCapture log;
        const Outcome out = resolve(second, start, s);
        ASSERT_TRUE(out.ok) << out.errorText;
        EXPECT_EQ((std::set<std::string>{"onceApp"}), out.removed());
        EXPECT_EQ(0u, log.count(line));
    }
}

TEST(ResolverInstalledTest, RemovalFailureNamesTheCheck) {
    Universe u;
    u.add("lib", "1", 's');
    u.add("app", "1", 's').req("lib = 1");
    Package* lib2 = u.add("lib", "2");
    u.repo.resolve();
    std::vector<Package*> list{lib2};
    // The resolver is made directly, with default options, because the test reads the codes of the
    // error and the resolver's problemReports afterwards.
    PkgManager r(u.repo, list, PkgManager::Options());
    r.os_arch = "x86_64";
    LogCapture log;
    try {
        r.findNecessaryPackages(false);
        FAIL() << "no error";
    } catch (const error& e) {
        // Removal needed but not allowed: class 5, codes (1, 1, 2).
        EXPECT_EQ(5, e.cls);
        EXPECT_EQ(1, e.repeat);
        EXPECT_EQ(1, e.sysState);
        EXPECT_EQ(2, e.support);
    }
    // No report is left waiting once the error has reached the caller; the text is found in the
    // log instead.
    EXPECT_TRUE(r.problemReports.empty());
    EXPECT_TRUE(log.has("A dependency problem is found: an older version of required package lib-2.x86_64"));
    EXPECT_TRUE(log.has("Problem occured during searching indirect dependencies for package lib-2.x86_64"));
    // The cause has to come before the line naming the package whose search met it, so that the
    // log reads in order.
    EXPECT_LT(log.at("A dependency problem is found"), log.at("Problem occured during searching indirect"));
}

TEST(ResolverInstalledTest, RemovalCascadesThroughInstalledDependents) {
    // Removing app for the upgrade of lib leaves plugin (which needs app)
    // without provider: it goes too.
    Universe u;
    Settings s;
    s.options.removePackagesTree = true;
    u.add("lib", "1", 's');
    u.add("app", "1", 's').req("lib = 1");
    u.add("plugin", "1", 's').req("app");
    Package* lib2 = u.add("lib", "2");
    const Outcome out = resolve(u, {lib2}, s);
    ASSERT_TRUE(out.ok) << out.errorText;
    EXPECT_EQ((std::set<std::string>{"app", "plugin"}), out.removed());
    EXPECT_EQ("", checkInvariants(u.repo, out.list));
    // Counts app and plugin only: lib 1 gives way to lib 2, which is an upgrade and not a removal.
    EXPECT_EQ(2, out.stats.removals);
}

}  // namespace

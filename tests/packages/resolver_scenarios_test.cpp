// Whole resolutions on small universes: each case builds its packages, names
// the start list and the settings, and states the resolved set, the planned
// removals, or the error and the dependency report. Every successful result
// is also checked against the invariants, independently of the resolver.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "resolver_test_support.h"

using namespace resolver_test;

namespace {

// One row of the table. The test calls build on a fresh universe, resolves the start list it
// returns, and then compares either the two sets or the two texts, depending on ok. Fields of the
// other outcome are left empty.
struct Case {
    const char* name;
    // Runs inside the test, not when the table is made, so no package is shared between cases. It
    // may also change the settings, which are passed to the resolver afterwards.
    std::function<std::vector<Package*>(Universe&, Settings&)> build;
    bool ok;
    // A set, so the order of the resolved list is not checked here. Full names carry version and
    // architecture, while removed holds bare names.
    std::set<std::string> result;   // full names of the result (success)
    std::set<std::string> removed;  // names whose removal is planned (success)
    std::string error;              // error text (failure)
    std::string report;             // the dependency report (failure; empty: none written)
};

// Opens each non-empty expected report. It is spelled out here and not asked from the resolver, so
// a change of wording makes the cases fail.
const std::string head = "\n\nThe following could cause the installation failure:\n";

// The text already ends in a newline and the report adds one after each problem, which is why the
// cases append another "\n" and entries are parted by a blank line.
std::string unresolvedText(const std::string& pkg, const std::string& dep) {
    return pkg + ": No suitable solutions were found\nfor the \"" + dep + "\" dependency.\n";
}

std::vector<Case> cases() {
    return {
        {"Chain",
         [](Universe& u, Settings&) -> std::vector<Package*> {
             // Only a is requested. The others come in through the requirements, one step at a
             // time, and the package nobody needs must stay out.
             Package* a = u.add("a", "1.0").req("b");
             u.add("b", "1.0").req("c");
             u.add("c", "1.0").req("d");
             u.add("d", "1.0");
             u.add("unrelated", "1.0");
             return {a};
         },
         true,
         {"a-1.0.x86_64", "b-1.0.x86_64", "c-1.0.x86_64", "d-1.0.x86_64"},
         {},
         "",
         ""},
        {"DiamondTakesNewestOfOneName",
         [](Universe& u, Settings&) -> std::vector<Package*> {
             Package* a = u.add("a", "1.0").req("b").req("c");
             // Both versions of d satisfy "d >= 1" as well as plain "d". The result may hold one
             // version of a name, and the higher one is taken.
             u.add("b", "1.0").req("d >= 1");
             u.add("c", "1.0").req("d");
             u.add("d", "1.0");
             u.add("d", "2.0");
             return {a};
         },
         true,
         {"a-1.0.x86_64", "b-1.0.x86_64", "c-1.0.x86_64", "d-2.0.x86_64"},
         {},
         "",
         ""},
        {"DiamondWithIncompatiblePinsExplainsTheChain",
         [](Universe& u, Settings&) -> std::vector<Package*> {
             Package* a = u.add("a", "1.0").req("b").req("c");
             // b accepts only d 1.0 and c only d 2.0, so no choice can satisfy a. The report
             // follows a to b to d, and the clash of the two versions gets the downgrade wording
             // because they share a name.
             u.add("b", "1.0").req("d = 1.0");
             u.add("c", "1.0").req("d = 2.0");
             u.add("d", "1.0");
             u.add("d", "2.0");
             return {a};
         },
         false,
         {},
         {},
         "Unable to install the \"a-1.0.x86_64\" package.\n",
         head + "1) " + unresolvedText("a-1.0.x86_64", "b") + "\n" + "2) " + unresolvedText("b-1.0.x86_64", "d = 1.0") +
             "\n" + "3) Unable to downgrade 'd' package to version 1.0:\n  version 2.0 is currently installed.\n\n"},
        {"VirtualProvidersTakeTheSelfSufficientOne",
         [](Universe& u, Settings&) -> std::vector<Package*> {
             Package* a = u.add("a", "1.0").req("mta");
             // postfix would bring libdb along, while exim needs nothing more. So exim wins
             // although it was added second, and libdb stays out.
             u.add("postfix", "1.0").prov("mta").req("libdb");
             u.add("exim", "1.0").prov("mta");
             u.add("libdb", "1.0");
             return {a};
         },
         true,
         {"a-1.0.x86_64", "exim-1.0.x86_64"},
         {},
         "",
         ""},
        {"VirtualProvidersKeepTheInstalledOne",
         [](Universe& u, Settings&) -> std::vector<Package*> {
             Package* a = u.add("a", "1.0").req("mta");
             // Type 's' marks a package as installed. That outweighs the extra requirement which
             // made postfix lose in the case before. The chosen provider is listed in the result,
             // its installed libdb is not.
             u.add("postfix", "1.0", 's').prov("mta").req("libdb");
             u.add("libdb", "1.0", 's');
             u.add("exim", "1.0").prov("mta");
             return {a};
         },
         true,
         {"a-1.0.x86_64", "postfix-1.0.x86_64"},
         {},
         "",
         ""},
        {"VirtualProvidersTakeThePreferredOne",
         [](Universe& u, Settings& s) -> std::vector<Package*> {
             // Without this setting nothing would tell the two providers apart, and a would fail
             // as in VirtualProvidersThatNothingSeparatesFailTheOwner.
             s.preferred = {"postfix"};
             Package* a = u.add("a", "1.0").req("mta");
             u.add("exim", "1.0").prov("mta");
             u.add("postfix", "1.0").prov("mta");
             return {a};
         },
         true,
         {"a-1.0.x86_64", "postfix-1.0.x86_64"},
         {},
         "",
         ""},
        {"VirtualProvidersTrialAvoidsARemoval",
         // exim would need compat, which conflicts with an installed library
         // that cannot go: only the trial resolutions tell the two apart.
         [](Universe& u, Settings&) -> std::vector<Package*> {
             Package* a = u.add("a", "1.0").req("mta");
             // Each provider has one requirement that is not installed yet, so counting
             // requirements cannot decide. The removal option is off, which is why libnew has to
             // stay and exim is a dead end.
             u.add("exim", "1.0").prov("mta").req("compat");
             u.add("compat", "1.0").conf("libnew");
             u.add("libnew", "1.0", 's');
             u.add("postfix", "1.0").prov("mta").req("libpf");
             u.add("libpf", "1.0");
             return {a};
         },
         true,
         {"a-1.0.x86_64", "postfix-1.0.x86_64", "libpf-1.0.x86_64"},
         {},
         "",
         ""},
        {"VirtualProvidersByVersionOfTheProvide",
         [](Universe& u, Settings&) -> std::vector<Package*> {
             Package* a = u.add("a", "1.0").req("mta");
             // Both packages are version 1.0. Only the version of the provided "mta" differs, and
             // 2 beats 1.
             u.add("exim", "1.0").prov("mta = 1");
             u.add("postfix", "1.0").prov("mta = 2");
             return {a};
         },
         true,
         {"a-1.0.x86_64", "postfix-1.0.x86_64"},
         {},
         "",
         ""},
        {"VirtualProvidersByFewerRequirements",
         [](Universe& u, Settings&) -> std::vector<Package*> {
             Package* a = u.add("a", "1.0").req("mta");
             // coreutils is installed already, so exim would bring in nothing new. It still has
             // one requirement against none for postfix, and that decides.
             u.add("exim", "1.0").prov("mta").req("coreutils");
             u.add("postfix", "1.0").prov("mta");
             u.add("coreutils", "8.0", 's');
             return {a};
         },
         true,
         {"a-1.0.x86_64", "postfix-1.0.x86_64"},
         {},
         "",
         ""},
        {"VirtualProvidersThatNothingSeparatesFailTheOwner",
         [](Universe& u, Settings&) -> std::vector<Package*> {
             // With no difference left, the resolver does not pick one by order or name: the
             // requirement counts as unsolved. It is the only problem, so the report gives it no
             // number.
             Package* a = u.add("a", "1.0").req("mta");
             u.add("exim", "1.0").prov("mta");
             u.add("postfix", "1.0").prov("mta");
             return {a};
         },
         false,
         {},
         {},
         "Unable to install the \"a-1.0.x86_64\" package.\n",
         head + unresolvedText("a-1.0.x86_64", "mta") + "\n"},
        {"ArchitectureTwinOfTheSystemWins",
         [](Universe& u, Settings&) -> std::vector<Package*> {
             Package* a = u.add("a", "1.0").req("libz");
             // The i686 package is added first, so taking the first match would give the wrong
             // twin. Name, version and provides are equal, leaving only the architecture to
             // decide.
             u.add("libz", "1.2", 'u', "i686").prov("libz");
             u.add("libz", "1.2", 'u', "x86_64").prov("libz");
             return {a};
         },
         true,
         {"a-1.0.x86_64", "libz-1.2.x86_64"},
         {},
         "",
         ""},
        {"ArchitectureTwinsUpgradedTogether",
         [](Universe& u, Settings&) -> std::vector<Package*> {
             u.add("libz", "1.0", 's', "i686");
             u.add("libz", "1.0", 's', "x86_64");
             u.add("libz", "2.0", 'u', "i686");
             // Only the x86_64 update is requested. The installed i686 twin must follow to 2.0 by
             // itself, or the two would end up at different versions.
             return {u.add("libz", "2.0", 'u', "x86_64")};
         },
         true,
         {"libz-2.0.x86_64", "libz-2.0.i686"},
         {},
         "",
         ""},
        {"ConflictAvoidedByTheOtherProvider",
         [](Universe& u, Settings&) -> std::vector<Package*> {
             Package* a = u.add("a", "1.0").req("p");
             Package* b = u.add("b", "1.0").req("q");
             // The conflict covers q 1.0, since 1.0 < 2, but not the "q = 2.0" that qalt provides.
             // The requirement of b has no version, so qalt can stand in for q.
             u.add("p", "1.0").conf("q < 2");
             u.add("q", "1.0");
             u.add("qalt", "1.0").prov("q = 2.0");
             return {a, b};
         },
         true,
         {"a-1.0.x86_64", "b-1.0.x86_64", "p-1.0.x86_64", "qalt-1.0.x86_64"},
         {},
         "",
         ""},
        {"ConflictSettledByTrialsDropsTheNewerVersion",
         // z-2 is taken first (higher version) and conflicts with x; only
         // black-listing z-2 leaves a working set, with z-1.
         [](Universe& u, Settings&) -> std::vector<Package*> {
             Package* a = u.add("a", "1.0").req("x").req("y");
             // The conflict starts at version 2, so z 1.0 lies outside it, and y accepts either
             // version.
             u.add("x", "1.0").conf("z >= 2");
             u.add("y", "1.0").req("z");
             u.add("z", "1.0");
             u.add("z", "2.0");
             return {a};
         },
         true,
         {"a-1.0.x86_64", "x-1.0.x86_64", "y-1.0.x86_64", "z-1.0.x86_64"},
         {},
         "",
         ""},
        {"ForcedConflictExplained",
         [](Universe& u, Settings&) -> std::vector<Package*> {
             Package* a = u.add("a", "1.0").req("b").req("c");
             // a needs both b and c, and neither has an alternative, so the conflict cannot be
             // avoided. The second problem also lists, for each side, the dependency that led to
             // its choice.
             u.add("b", "1.0").conf("c");
             u.add("c", "1.0");
             return {a};
         },
         false,
         {},
         {},
         "Unable to install the \"a-1.0.x86_64\" package.\n",
         head + "1) " + unresolvedText("a-1.0.x86_64", "b") + "\n" +
             "2) Packages \"b-1.0.x86_64\" and \"c-1.0.x86_64\" cannot be installed at the same time\n"
             "because \"b-1.0.x86_64\" conflicts with \"c\".\n"
             "The package \"b-1.0.x86_64\" was chosen because of the following dependencies:\n"
             "    \"b\" from \"a-1.0.x86_64\"\n"
             "The package \"c-1.0.x86_64\" was chosen because of the following dependencies:\n"
             "    \"c\" from \"a-1.0.x86_64\"\n\n"},
        {"ConflictWithInstalledFixedByItsUpgrade",
         [](Universe& u, Settings&) -> std::vector<Package*> {
             // Nothing requires y. Its update is pulled in only because the installed 1.0 falls
             // under "y < 2" and 2.0 does not.
             Package* a = u.add("a", "1.0").conf("y < 2");
             u.add("y", "1.0", 's');
             u.add("y", "2.0");
             return {a};
         },
         true,
         {"a-1.0.x86_64", "y-2.0.x86_64"},
         {},
         "",
         ""},
        {"ConflictWithInstalledNeedsItsRemoval",
         [](Universe& u, Settings&) -> std::vector<Package*> {
             // The conflict names no version, so no upgrade of y could settle it. The error names
             // the package to remove, not the requested one, and no dependency report is written.
             Package* a = u.add("a", "1.0").conf("y");
             u.add("y", "1.0", 's');
             return {a};
         },
         false,
         {},
         {},
         "Unable to proceed with the installation until the package y-1.0.x86_64 is removed from the system.\n",
         ""},
        {"ConflictWithInstalledRemovedWhenAllowed",
         [](Universe& u, Settings& s) -> std::vector<Package*> {
             // Turns the failure of the previous case into a planned removal. It shows up twice:
             // as a dummy_obsoleter_ entry with version 0.0 in the result, and as the bare name in
             // the removed set.
             s.options.removePackagesTree = true;
             Package* a = u.add("a", "1.0").conf("y");
             u.add("y", "1.0", 's');
             return {a};
         },
         true,
         {"a-1.0.x86_64", "dummy_obsoleter_y-0.0"},
         {"y"},
         "",
         ""},
        {"InstalledConflictingWithTheNewPackageIsRemoved",
         [](Universe& u, Settings& s) -> std::vector<Package*> {
             s.options.removePackagesTree = true;
             Package* a = u.add("a", "1.0");
             // Here the installed package declares the conflict and the new one knows nothing of
             // it. The outcome has to be the same as with the roles swapped.
             u.add("y", "1.0", 's').conf("a");
             return {a};
         },
         true,
         {"a-1.0.x86_64", "dummy_obsoleter_y-0.0"},
         {"y"},
         "",
         ""},
        {"ObsoleterThatProvidesTheOldNameKeepsDependents",
         [](Universe& u, Settings&) -> std::vector<Package*> {
             u.add("old", "1.0", 's');
             u.add("r", "1.0", 's').req("old");
             // a obsoletes "old" but also provides that name, so the requirement of r is still
             // met. r is neither upgraded nor removed, and the obsoleted package does not count as
             // a planned removal.
             return {u.add("a", "1.0").obs("old").prov("old")};
         },
         true,
         {"a-1.0.x86_64"},
         {},
         "",
         ""},
        {"ObsoletedDependencyUpgradesTheDependent",
         [](Universe& u, Settings&) -> std::vector<Package*> {
             u.add("old", "1.0", 's');
             u.add("r", "1.0", 's').req("old");
             // a does not provide "old", so r 1.0 loses its requirement. r 2.0 no longer has that
             // requirement, so it joins the result although nobody asked for it.
             u.add("r", "2.0");
             return {u.add("a", "1.0").obs("old")};
         },
         true,
         {"a-1.0.x86_64", "r-2.0.x86_64"},
         {},
         "",
         ""},
        {"ObsoletedDependencyWithoutRepairFails",
         [](Universe& u, Settings&) -> std::vector<Package*> {
             u.add("old", "1.0", 's');
             u.add("r", "1.0", 's').req("old");
             // There is no other version of r to move to, and removals are not allowed by default.
             // The error names r, the package left without its dependency, not the obsoleted one.
             return {u.add("a", "1.0").obs("old")};
         },
         false,
         {},
         {},
         "Unable to proceed with the installation until the package r-1.0.x86_64 is removed from the system.\n",
         ""},
        {"ObsoletedDependencyRemovesTheDependentWhenAllowed",
         [](Universe& u, Settings& s) -> std::vector<Package*> {
             // With removals allowed, r gets a dummy obsoleter. "old" is missing from the removed
             // set because a itself obsoletes it.
             s.options.removePackagesTree = true;
             u.add("old", "1.0", 's');
             u.add("r", "1.0", 's').req("old");
             return {u.add("a", "1.0").obs("old")};
         },
         true,
         {"a-1.0.x86_64", "dummy_obsoleter_r-0.0"},
         {"r"},
         "",
         ""},
        {"UpgradeAcceptedByInstalledDependents",
         [](Universe& u, Settings&) -> std::vector<Package*> {
             u.add("lib", "1.0", 's');
             // 2.0 still satisfies "lib >= 1.0", so app needs no change and does not appear in the
             // result.
             u.add("app", "1.0", 's').req("lib >= 1.0");
             return {u.add("lib", "2.0")};
         },
         true,
         {"lib-2.0.x86_64"},
         {},
         "",
         ""},
        {"UpgradeBringsTheNewerDependent",
         [](Universe& u, Settings&) -> std::vector<Package*> {
             u.add("lib", "1.0", 's');
             u.add("app", "1.0", 's').req("lib = 1.0");
             // app 1.0 accepts only lib 1.0 and would break with the upgrade. app 2.0 accepts the
             // new lib, so it is added to the requested package.
             u.add("app", "2.0").req("lib >= 2.0");
             return {u.add("lib", "2.0")};
         },
         true,
         {"lib-2.0.x86_64", "app-2.0.x86_64"},
         {},
         "",
         ""},
        {"UpgradeWithPinnedDependentFails",
         [](Universe& u, Settings&) -> std::vector<Package*> {
             u.add("lib", "1.0", 's');
             // The exact pin excludes lib 2.0 and no newer app exists. As with a conflict, the
             // error asks for the removal of the installed package.
             u.add("app", "1.0", 's').req("lib = 1.0");
             return {u.add("lib", "2.0")};
         },
         false,
         {},
         {},
         "Unable to proceed with the installation until the package app-1.0.x86_64 is removed from the system.\n",
         ""},
        {"UpgradeWithPinnedDependentRemovesIt",
         [](Universe& u, Settings& s) -> std::vector<Package*> {
             s.options.removePackagesTree = true;
             u.add("lib", "1.0", 's');
             u.add("app", "1.0", 's').req("lib = 1.0");
             u.add("app", "2.0").req("lib = 1.0");  // pins the old one again: no help
             return {u.add("lib", "2.0")};
         },
         true,
         {"lib-2.0.x86_64", "dummy_obsoleter_app-0.0"},
         {"app"},
         "",
         ""},
        {"InstalledVersionKeptOverNewerUpdate",
         [](Universe& u, Settings&) -> std::vector<Package*> {
             Package* a = u.add("a", "1.0").req("tool");
             // The installed version satisfies plain "tool", so by default it is kept and listed,
             // and the newer update is ignored.
             u.add("tool", "1.0", 's');
             u.add("tool", "2.0");
             return {a};
         },
         true,
         {"a-1.0.x86_64", "tool-1.0.x86_64"},
         {},
         "",
         ""},
        {"NewerUpdateTakenWhenUpgradingSystemPackages",
         [](Universe& u, Settings& s) -> std::vector<Package*> {
             // The packages are those of the previous case; this option alone changes the choice
             // from 1.0 to 2.0.
             s.options.upgradeSystemPackages = true;
             Package* a = u.add("a", "1.0").req("tool");
             u.add("tool", "1.0", 's');
             u.add("tool", "2.0");
             return {a};
         },
         true,
         {"a-1.0.x86_64", "tool-2.0.x86_64"},
         {},
         "",
         ""},
        {"DowngradeOfInstalledRefused",
         // app wants foo 1.0; app2's plain "foo" keeps the installed 2.0,
         // so 1.0 would be a downgrade.
         [](Universe& u, Settings&) -> std::vector<Package*> {
             u.add("foo", "2.0", 's');
             u.add("foo", "1.0");
             Package* app = u.add("app", "1.0", 'b').req("foo = 1.0");
             // The two requests cannot both be met: app2 is content with 2.0, app accepts only
             // 1.0. The error names app, whose pin fails.
             Package* app2 = u.add("app2", "1.0", 'b').req("foo");
             return {app, app2};
         },
         false,
         {},
         {},
         "Unable to install the \"app-1.0.x86_64\" package.\n",
         head + "1) " + unresolvedText("app-1.0.x86_64", "foo = 1.0") + "\n" +
             "2) Unable to downgrade 'foo' package to version 1.0:\n  version 2.0 is currently installed.\n\n"},
        {"RequestedPackageReplacedByItsNewerVersion",
         [](Universe& u, Settings&) -> std::vector<Package*> {
             // foo 1.0 is on the start list, yet it is missing from the result: app needs 2.0 or
             // later, and the newer version of the same name takes its place without an error.
             Package* old = u.add("foo", "1.0", 'b');
             Package* app = u.add("app", "1.0", 'b').req("foo >= 2.0");
             u.add("foo", "2.0");
             return {old, app};
         },
         true,
         {"app-1.0.x86_64", "foo-2.0.x86_64"},
         {},
         "",
         ""},
        {"ProviderlessRequireBlackListedUpFront",
         [](Universe& u, Settings&) -> std::vector<Package*> { return {u.add("a", "1.0").req("missing-lib >= 2")}; },
         false,
         {},
         {},
         "Unable to install the \"a-1.0.x86_64\" package.\n",
         head + "1) " + unresolvedText("a-1.0.x86_64", "missing-lib >= 2") + "\n" +
             "2) The dependency for \"missing-lib >= 2\" required\n by the \"a-1.0.x86_64\" package could not be "
             "resolved.\n\n"},
        {"ProviderlessRequireFoundWhileResolving",
         [](Universe& u, Settings& s) -> std::vector<Package*> {
             // Switches off the black listing up front, so the missing library is met only on the
             // way from a through b. That makes three problems, as many as the report lists before
             // it points to the log.
             s.blackListUnresolved = false;
             Package* a = u.add("a", "1.0").req("b");
             u.add("b", "1.0").req("missing-lib");
             return {a};
         },
         false,
         {},
         {},
         "Unable to install the \"a-1.0.x86_64\" package.\n",
         head + "1) " + unresolvedText("a-1.0.x86_64", "b") + "\n" + "2) " +
             unresolvedText("b-1.0.x86_64", "missing-lib") + "\n" +
             "3) The dependency for \"missing-lib\" required\n by the \"b-1.0.x86_64\" package could not be "
             "resolved.\n\n"},
        {"BrokenAlternativeIsBlackListedAndTheOtherTaken",
         [](Universe& u, Settings& s) -> std::vector<Package*> {
             // Leaves apache in play until its missing library is met. The resolver then has to
             // give it up and go on with nginx, bringing libssl, instead of failing a.
             s.blackListUnresolved = false;
             Package* a = u.add("a", "1.0").req("web");
             u.add("apache", "1.0").prov("web").req("libmissing");
             u.add("nginx", "1.0").prov("web").req("libssl");
             u.add("libssl", "1.0");
             return {a};
         },
         true,
         {"a-1.0.x86_64", "nginx-1.0.x86_64", "libssl-1.0.x86_64"},
         {},
         "",
         ""},
    };
}

// Test names instead of byte dumps in failure messages.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Holds no state of its own: universe and settings are local to each run, so the cases can run in
// any order.
class ResolverScenarioTest : public ::testing::TestWithParam<Case> {};

TEST_P(ResolverScenarioTest, ResolvesAsStated) {
    const Case& c = GetParam();
    Universe u;
    Settings s;
    // Has to come before resolve(), since it fills both the universe and the settings.
    const std::vector<Package*> start = c.build(u, s);
    const Outcome out = resolve(u, start, s);

    // Stops here on a mismatch, because the fields compared below have meaning for one outcome
    // only. The error text is printed to show why a resolution failed.
    ASSERT_EQ(c.ok, out.ok) << out.errorText;
    if (c.ok) {
        EXPECT_EQ(c.result, out.nameSet());
        EXPECT_EQ(c.removed, out.removed());
        // An empty string means no invariant is broken. Comparing with "" instead of a flag puts
        // the description into the failure message.
        EXPECT_EQ("", checkInvariants(u.repo, out.list));
    } else {
        EXPECT_EQ(5, out.errorClass);
        EXPECT_EQ(c.error, out.errorText);
        // Compared even when empty, so the cases that ask for a removal also check that no
        // dependency report was written.
        EXPECT_EQ(c.report, out.report);
    }
}

// googletest accepts only letters, digits and underscores in these names and wants each one
// unique, so a new case needs a name of that form.
INSTANTIATE_TEST_SUITE_P(Universes, ResolverScenarioTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The statistics of a result: installs and upgrades by kind, removals, sizes.
TEST(ResolverStatisticsTest, CountsInstallsUpgradesRemovalsAndSizes) {
    Universe u;
    Settings s;
    // Needed because panel conflicts with the installed oldpanel, which can only be removed.
    s.options.removePackagesTree = true;
    u.add("lib", "1.0", 's');
    Package* lib2 = u.add("lib", "2.0").size(1000);
    // Type 'b' puts panel under the build figures. The other new packages, lib 2.0 and tool, count
    // as updates.
    Package* build = u.add("panel", "1.0", 'b').size(500).req("lib >= 2").req("tool").conf("oldpanel");
    u.add("tool", "1.0").size(24);
    u.add("oldpanel", "1.0", 's');
    const Outcome out = resolve(u, {build, lib2}, s);
    ASSERT_TRUE(out.ok) << out.errorText;
    EXPECT_EQ(1, out.stats.buildInstalls);
    EXPECT_EQ(0, out.stats.buildUpgrades);
    EXPECT_EQ(1, out.stats.updateInstalls);   // tool
    EXPECT_EQ(1, out.stats.updateUpgrades);   // lib
    EXPECT_EQ(1, out.stats.removals);         // oldpanel
    EXPECT_EQ(0, out.stats.buildRemovals);
    // The totals add up both kinds: installs are 1 + 1, for panel and tool. The dummy obsoleter
    // that removes oldpanel is not counted as an install.
    EXPECT_EQ(2, out.stats.installs);
    EXPECT_EQ(1, out.stats.upgrades);
    EXPECT_EQ(1, out.stats.totalRemovals);
    EXPECT_EQ(500u, out.stats.buildSize);
    // lib and tool give 1000 + 24 = 1024, and the 500 of panel makes 1524. The removed package has
    // no share in the sizes.
    EXPECT_EQ(1024u, out.stats.updateSize);
    EXPECT_EQ(1524u, out.stats.totalSize);
}

TEST(ResolverStatisticsTest, InstalledPackagesCountNothing) {
    Universe u;
    Package* a = u.add("a", "1.0", 's').size(10);
    Package* b = u.add("b", "1.0", 's').size(10);
    u.repo.resolve();
    // The list is handed over as if already resolved, and no resolution is run. Both packages are
    // installed, so their sizes must not count either.
    std::vector<Package*> list{a, b};
    PkgManager resolver(u.repo, list, PkgManager::Options());
    PkgManager::Statistics stats;
    // A leftover value shows that the calculation starts from zero: if it only added to the old
    // figures, the sum below would be 7.
    stats.installs = 7;
    resolver.calculateStatistics(stats);
    EXPECT_EQ(0, stats.installs + stats.upgrades + stats.totalRemovals);
    EXPECT_EQ(0u, stats.totalSize);
}

}  // namespace

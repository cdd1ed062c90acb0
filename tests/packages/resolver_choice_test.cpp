// Provider choice and the resolver's own bookkeeping: kind and architecture
// orders, cmpPriority, the levels of selectBestResolvers, deferral, the black
// list, the pass limit and the direct use of findRequiredFor by the
// install-group step.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "packages/Source.h"
#include "resolver_test_support.h"

using namespace resolver_test;

namespace {

// A resolver over a universe, made when the test has built its packages.
struct Fixture {
    // Members are destroyed in reverse order, so the resolver goes before the list and the
    // universe it works on. Keep it declared last.
    Universe u;
    std::vector<Package*> list;
    std::unique_ptr<PkgManager> resolver;

    // Packages must all be added before this call: repo.resolve() binds requirements to the
    // providers known at that moment. The resolver then works on the member list itself, not on
    // the argument, so tests read its choices from f.list.
    PkgManager& start(const std::vector<Package*>& start, PkgManager::Options options = PkgManager::Options(),
                      const std::string& arch = "x86_64") {
        u.repo.resolve();
        list = start;
        resolver.reset(new PkgManager(u.repo, list, options));
        resolver->os_arch = arch;
        return *resolver;
    }
};

// Comparisons are checked by sign alone, so their size may change freely: sign(-7) and sign(-1)
// are both -1.
int sign(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The rows give the order s, b, u, t from high to low, with n and e equal to each other and below
// t. The same two packages serve every row and change their kind after start(), so dirPriority has
// to read the kind at each call.
TEST(ResolverOrderTest, DirectoryKindOrder) {
    struct Row {
        char a, b;
        int expected;
    };
    const Row rows[] = {{'s', 'b', 1}, {'b', 's', -1}, {'b', 'u', 1}, {'u', 't', 1}, {'t', 'u', -1},
                        {'u', 'u', 0}, {'n', 't', -1}, {'n', 'e', 0}, {'e', 't', -1}};
    Fixture f;
    Package* a = f.u.add("a", "1");
    Package* b = f.u.add("b", "1");
    PkgManager& r = f.start({});
    for (const Row& row : rows) {
        a->setType(row.a);
        b->setType(row.b);
        EXPECT_EQ(row.expected, sign(r.dirPriority(a, b))) << row.a << " " << row.b;
    }
    // The line number is part of the error text and tells which operand was refused: 'd' gives
    // 2357 as the first and 2358 as the second, 'z' gives 2360 and 2361. A changed number in the
    // resolver's message needs the same change here.
    struct Bad {
        char a, b;
        int line;
    };
    for (const Bad& bad : {Bad{'d', 'u', 2357}, Bad{'u', 'd', 2358}, Bad{'z', 'u', 2360}, Bad{'u', 'z', 2361}}) {
        a->setType(bad.a);
        b->setType(bad.b);
        try {
            r.dirPriority(a, b);
            ADD_FAILURE() << "no error for " << bad.a << " " << bad.b;
        } catch (const error& e) {
            EXPECT_EQ(3, e.cls);
            EXPECT_NE(std::string::npos, e.text().find(" PkgManager, line " + std::to_string(bad.line) + "."));
        }
    }
}

// A result of 0 does not mean equal architectures: on s390, noarch and x86_64 compare equal. The
// last row guards against matching by prefix, since i686 and i6860 share their first four
// characters and must still differ.
TEST(ResolverOrderTest, ArchitectureOrder) {
    struct Row {
        const char* system;
        const char* a;
        const char* b;
        int expected;
    };
    const Row rows[] = {
        {"x86_64", "x86_64", "i686", 1},  {"x86_64", "i686", "x86_64", -1}, {"x86_64", "noarch", "noarch", 0},
        {"i386", "i686", "i586", 1},      {"i386", "i586", "i386", 1},      {"i386", "i386", "i586", -1},
        {"s390", "noarch", "x86_64", 0},  {"powerpc", "ppc64", "noarch", 0}, {"powerpc", "powerpc", "noarch", 1},
        {"x86_64", "i686", "i6860", -1},
    };
    for (const Row& row : rows) {
        // The architecture is given when a package is added and the system when the resolver
        // starts, so each row needs a fixture of its own.
        Fixture f;
        Package* a = f.u.add("a", "1", 'u', row.a);
        Package* b = f.u.add("a", "1", 'u', row.b);
        PkgManager& r = f.start({}, PkgManager::Options(), row.system);
        EXPECT_EQ(row.expected, sign(r.archPriority(a, b))) << row.system << ": " << row.a << " " << row.b;
    }
}

TEST(ResolverOrderTest, SystemArchitectureMustBeSet) {
    Fixture f;
    Package* a = f.u.add("a", "1", 'u', "x86_64");
    Package* b = f.u.add("a", "1", 'u', "i686");
    PkgManager& r = f.start({}, PkgManager::Options(), "");
    EXPECT_EQ(0, r.archPriority(a, a));  // equal texts need no system architecture
    try {
        r.archPriority(a, b);
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(3, e.cls);
        EXPECT_EQ("os_arch is not defined in packages resolver\n", e.text());
    }
    // The field may be set after construction and even after a failed comparison. osArch() does
    // not return it unchanged: i386 comes back as i686.
    r.os_arch = "i386";
    EXPECT_EQ("i686", r.osArch());
}

// A source that offers its packages for download.
class DownloadSource : public Source {
public:
    // The two loading methods below stay empty because the test adds its packages by hand;
    // downloadable() is what sets this source apart.
    explicit DownloadSource(Repository* r) : Source(r) {}
    bool downloadable() const override { return true; }
    void doGetBrief() override {}
    void doGetFull() override {}
};

// Most rows set two criteria against each other, so that the result shows which is asked first. In
// the first, a is older and not installed, yet wins because it was requested. With s 1 against u
// 2, the installed one wins normally and the newer one when upgradeSystemPackages is set.
TEST(ResolverPriorityTest, CriteriaInOrder) {
    struct Row {
        const char* name;
        char kindA;
        const char* versionA;
        char kindB;
        const char* versionB;
        bool upgrade;
        bool requestA;
        bool requestB;
        int expected;
    };
    const Row rows[] = {
        {"requested wins", 'u', "1", 's', "2", false, true, false, 1},
        {"both requested: version", 'u', "1", 'u', "2", false, true, true, -1},
        {"build: version before kind", 'b', "1", 's', "2", false, false, false, -1},
        {"installed before update", 's', "1", 'u', "2", false, false, false, 1},
        {"upgrading: version first", 's', "1", 'u', "2", true, false, false, -1},
        {"upgrading: equal version, kind", 's', "2", 'u', "2", true, false, false, 1},
        {"equal", 'u', "2", 'u', "2", false, false, false, 0},
    };
    for (const Row& row : rows) {
        Fixture f;
        Package* a = f.u.add("p", row.versionA, row.kindA);
        Package* b = f.u.add("p", row.versionB, row.kindB);
        // Being in the start list is what makes a package requested, so the flags of the row
        // decide who enters it.
        std::vector<Package*> start;
        if (row.requestA) start.push_back(a);
        if (row.requestB) start.push_back(b);
        PkgManager::Options o;
        o.upgradeSystemPackages = row.upgrade;
        PkgManager& r = f.start(start, o);
        EXPECT_EQ(row.expected, sign(r.cmpPriority(a, b))) << row.name;
        // Swapping the operands must turn the sign around; otherwise the choice would depend on
        // the order in which providers are listed.
        EXPECT_EQ(-row.expected, sign(r.cmpPriority(b, a))) << row.name;
    }
}

// Name, version and kind are the same for both, so every earlier criterion ties and the source
// alone decides, in favour of the downloadable one.
TEST(ResolverPriorityTest, DownloadableSourceDecidesLast) {
    Fixture f;
    DownloadSource online(&f.u.repo);
    Package* local = f.u.add("p", "1");
    Package* remote = f.u.add("p", "1");
    remote->setSource(&online);
    PkgManager& r = f.start({});
    EXPECT_EQ(-1, sign(r.cmpPriority(local, remote)));
    EXPECT_EQ(1, sign(r.cmpPriority(remote, local)));
}

// The settled requirements in the order they were settled: a cut keeps the
// first ones, and settling again after it, where a requirement was before or
// elsewhere, counts every requirement once (equal ones as one).
TEST(ResolverSettledSetTest, CutBackAndSettledAgain) {
    Universe u;
    Package* a = u.add("a", "1").req("x").req("y").req("z");
    Package* b = u.add("b", "1").req("x");
    const DependencyPtr x = a->getRequire(0), y = a->getRequire(1), z = a->getRequire(2);
    // A separate object owned by another package, but equal in content to x. The set has to
    // compare requirements by content for the checks below to hold.
    const DependencyPtr alsoX = b->getRequire(0);
    PkgManager::SettledSet s;
    auto settled = [&s](const DependencyPtr& d) { return s.count(d) == 1; };
    EXPECT_TRUE(s.insert(x));
    EXPECT_TRUE(s.insert(y));
    EXPECT_TRUE(s.insert(z));
    EXPECT_FALSE(s.insert(alsoX));
    EXPECT_EQ(3u, s.size());

    // The cut leaves x alone. It is looked up through its equal, alsoX, to show that the surviving
    // entry is still found by content.
    s.cutTo(1);
    EXPECT_TRUE(settled(alsoX));
    EXPECT_FALSE(settled(y));
    EXPECT_FALSE(settled(z));
    // The order is now x, z, and adding y makes it x, z, y. A leftover place from before the cut
    // must not make y count as settled when z takes over that place.
    EXPECT_TRUE(s.insert(z));  // where y was
    EXPECT_FALSE(s.insert(z));
    EXPECT_FALSE(settled(y));
    EXPECT_TRUE(s.insert(y));
    EXPECT_EQ(3u, s.size());

    // This drops y, now the third, and keeps z, now the second. Going by the places of the first
    // round, z would be dropped instead.
    s.cutTo(2);
    EXPECT_TRUE(settled(z));
    EXPECT_FALSE(settled(y));
    EXPECT_TRUE(s.insert(y));  // where it was
    EXPECT_FALSE(s.insert(y));

    s.cutTo(0);
    EXPECT_TRUE(s.empty());
    EXPECT_FALSE(settled(x));
    EXPECT_TRUE(s.insert(y));  // first now, third before
    EXPECT_FALSE(s.insert(y));
    EXPECT_FALSE(settled(z));
    // Settling the equal requirement settles x as well, although x itself was cut away. With y
    // before it, the size is 2.
    EXPECT_TRUE(s.insert(alsoX));
    EXPECT_TRUE(settled(x));
    EXPECT_EQ(2u, s.size());

    s.clear();
    EXPECT_TRUE(s.empty());
    EXPECT_FALSE(settled(y));
    EXPECT_TRUE(s.insert(y));
}

TEST(ResolverSelectTest, OneUsableProviderSettlesAtLevelOne) {
    Fixture f;
    Package* a = f.u.add("a", "1").req("x");
    f.u.add("x", "1");
    PkgManager& r = f.start({a});
    // With a single provider there is nothing to compare, so the first level is enough. The call
    // appends x to the list and records the requirement in resolvedDependencies, which is why the
    // repeated call below adds nothing.
    EXPECT_TRUE(r.selectBestResolvers(a->getRequire(0), 1));
    EXPECT_EQ(2u, f.list.size());
    EXPECT_EQ(1u, r.resolvedDependencies.count(a->getRequire(0)));
    // Settled once per pass: the second time it is known.
    EXPECT_TRUE(r.selectBestResolvers(a->getRequire(0), 1));
    EXPECT_EQ(2u, f.list.size());
}

TEST(ResolverSelectTest, EqualProvidersOfOneNameTakeTheFirstListed) {
    Fixture f;
    Package* a = f.u.add("a", "1").req("x");
    f.u.add("x", "1");
    f.u.add("x", "1");
    PkgManager& r = f.start({a});
    // The winner is read from the requirement's own provider list, since that order decides the
    // tie, not the order in which the test added the packages.
    Package* first = a->getRequire(0)->getResolver(0)->master();
    LogCapture log;
    EXPECT_TRUE(r.selectBestResolvers(a->getRequire(0), 1));
    ASSERT_EQ(2u, f.list.size());
    EXPECT_EQ(first, f.list[1]);
    EXPECT_TRUE(log.has("      select currBest by index."));
    EXPECT_TRUE(log.has("      reject currBest by index."));
}

// Level 1 cannot tell the two names apart, so the call returns false and leaves the list as it
// was; the caller has to ask again at a higher level. At level 2 missing requirements count: exim
// lacks libx, which makes one, postfix lacks none, so postfix is taken.
TEST(ResolverSelectTest, ProvidersOfDifferentNamesWaitForALaterLevel) {
    Fixture f;
    Package* a = f.u.add("a", "1").req("mta");
    f.u.add("exim", "1").prov("mta").req("libx");
    f.u.add("postfix", "1").prov("mta");
    f.u.add("libx", "1");
    PkgManager& r = f.start({a});
    LogCapture log;
    EXPECT_FALSE(r.selectBestResolvers(a->getRequire(0), 1));
    EXPECT_TRUE(log.has("      packages are equal on this level"));
    EXPECT_EQ(1u, f.list.size());
    EXPECT_TRUE(r.selectBestResolvers(a->getRequire(0), 2));
    ASSERT_EQ(2u, f.list.size());
    EXPECT_STREQ("postfix", f.list[1]->name());
}

TEST(ResolverSelectTest, ProviderAlreadyNecessaryWinsAtEveryLevel) {
    Fixture f;
    Package* a = f.u.add("a", "1").req("mta");
    Package* exim = f.u.add("exim", "1").prov("mta");
    Package* postfix = f.u.add("postfix", "1").prov("mta");
    // Postfix is in the list from the start, so taking it costs no further package. A negative
    // smartGravity means that the first of the two providers loses.
    PkgManager& r = f.start({a, postfix});
    for (int level = 1; level <= 5; ++level) {
        EXPECT_EQ(-1, sign(r.smartGravity(a->getRequire(0), exim, postfix, level))) << level;
        EXPECT_EQ(1, sign(r.smartGravity(a->getRequire(0), postfix, exim, level))) << level;
    }
}

// Two deferred requirements share a provider, p. The first one's walk works
// out p's missing requirements (libx, not yet in the list) and the second is
// compared with the same answer. Once libx joins the list (through the
// preferred c1), p needs nothing more and wins "mtb" at level 2, before the
// preferred r could win it at level 3: the second requirement must be asked
// again at level 2 although it did not work p's answer out itself.
TEST(ResolverSelectTest, KeptAnswerAboutASharedProviderIsAskedAgainWhenItsNamesChange) {
    Universe u;
    Package* a = u.add("a", "1").req("mta").req("cache").req("mtb");
    u.add("p", "1").prov("mta").prov("mtb").req("libx");
    u.add("q", "1").prov("mta").req("libx");
    // At first p and r lack one package each, libx and liby, and tie at level 2. Once libx is in
    // the list the count is 0 against 1 and p wins. Without liby, r would win at once and the kept
    // answer would never matter.
    u.add("r", "1").prov("mtb").req("liby");
    // Both cache providers lack the same libx, so they tie at level 2 and the preferred name
    // decides at level 3. This is how libx enters the list only after the first walk.
    u.add("c1", "1").prov("cache").req("libx");
    u.add("c2", "1").prov("cache").req("libx");
    u.add("libx", "1");
    u.add("liby", "1");
    Settings s;
    s.preferred = {"c1", "r"};
    const Outcome out = resolve(u, {a}, s);
    ASSERT_TRUE(out.ok) << out.errorText;
    const std::set<std::string> names = out.nameSet();
    EXPECT_EQ(1u, names.count("p-1.x86_64")) << ::testing::PrintToString(out.names());
    EXPECT_EQ(0u, names.count("r-1.x86_64")) << ::testing::PrintToString(out.names());
    EXPECT_EQ(1u, names.count("c1-1.x86_64")) << ::testing::PrintToString(out.names());
}

TEST(ResolverSelectTest, AllProvidersBlackListedBlackListTheOwner) {
    Fixture f;
    Package* a = f.u.add("a", "1").req("x");
    Package* b = f.u.add("b", "1").req("x");
    Package* x = f.u.add("x", "1");
    PkgManager& r = f.start({a});
    // addBlackPackage enters x without throwing, so the unhappy expected next comes from the
    // choice itself. That choice enters the owner of the requirement, b, with the reason checked
    // below, and leaves it to the caller to start again.
    r.addBlackPackage(x, std::make_shared<ReasonReport>());
    EXPECT_THROW(r.selectBestResolvers(b->getRequire(0), 1), PkgManager::unhappy);
    ASSERT_EQ(1u, r.blackList().count(b));
    EXPECT_EQ("dependency 'x' is unresolved", [&] {
        std::ostringstream out;
        r.blackList().at(b)->print(out);
        return out.str();
    }());
}

TEST(ResolverSelectTest, DummyOwnerWithoutProviderFails) {
    Fixture f;
    PkgManager& r = f.start({});
    // The requirement has no owner, so there is no package to black-list and no new attempt could
    // help. The result is therefore a final error of class 5, not unhappy, and its text names the
    // dummy package instead.
    const DependencyPtr label(new DependencyLogical("nothing provides this", nullptr));
    try {
        r.selectBestResolvers(label, 1, true);
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(5, e.cls);
        EXPECT_EQ(2, e.support);
        EXPECT_EQ("Can't find solution for 'nothing provides this' of dummy_masterpackage_for_dependency-1.2.3.\n",
                  e.text());
    }
}

// The two requirements differ in version but share the name lib, and the name alone decides
// whether one is already waiting. The first stays and the second is not added.
TEST(ResolverBookkeepingTest, SameNameIsDeferredOnce) {
    Fixture f;
    Package* a = f.u.add("a", "1").req("lib >= 1").req("lib >= 2");
    PkgManager& r = f.start({a});
    r.deferDependency(a->getRequire(0));
    r.deferDependency(a->getRequire(1));
    ASSERT_EQ(1u, r.defferedList().size());
    EXPECT_EQ(a->getRequire(0), r.defferedList().front());
}

// A package is a duplicate when name, version and architecture all match, even if it is another
// object. So copy is skipped, while i686 differs in architecture and is added, in calling order.
TEST(ResolverBookkeepingTest, NecessaryListKeepsOneOfEachNameVersionArch) {
    Fixture f;
    Package* x64 = f.u.add("lib", "1", 'u', "x86_64");
    Package* copy = f.u.add("lib", "1", 'u', "x86_64");
    Package* i686 = f.u.add("lib", "1", 'u', "i686");
    PkgManager& r = f.start({});
    r.appendToNecessaryList(x64);
    r.appendToNecessaryList(copy);
    r.appendToNecessaryList(i686);
    EXPECT_EQ((std::vector<Package*>{x64, i686}), f.list);
    // The twins of one version may be necessary together.
    EXPECT_FALSE(r.appendNecessaryPackage(copy));
    EXPECT_EQ(2u, f.list.size());
}

// Kind 'z' is enough to make a package black; nothing has been entered in the black list here.
TEST(ResolverBookkeepingTest, RemovedPackagesAreBlack) {
    Fixture f;
    Package* gone = f.u.add("gone", "1", 'z');
    Package* here = f.u.add("here", "1");
    PkgManager& r = f.start({});
    EXPECT_TRUE(r.isBlack(gone, true));
    EXPECT_FALSE(r.isBlack(here, true));
}

TEST(ResolverBlackListTest, CopiesAndDependentsFollow) {
    // x from two sources; y needs x only; z needs x or w.
    Fixture f;
    Package* a = f.u.add("a", "1").req("y").req("z");
    Package* x = f.u.add("x", "1").prov("cap");
    Package* xCopy = f.u.add("x", "1").prov("cap");
    Package* y = f.u.add("y", "1").req("cap");
    Package* z = f.u.add("z", "1").req("cap2");
    f.u.add("w", "1").prov("cap2");
    // The second capability has to be on both copies and added before start(), which binds
    // requirements to providers. From then on cap2 has three providers: the two copies of x, and
    // w.
    x->addProvide("cap2");
    xCopy->addProvide("cap2");
    PkgManager& r = f.start({});
    LogCapture log;
    // The entry spreads before the throw: x takes its copy along, cap is left without a provider,
    // so y follows, and then a, which requires y. New entries make the current pass invalid, hence
    // unhappy.
    EXPECT_THROW(r.appendBlackPackage(x, std::make_shared<ReasonReport>()), PkgManager::unhappy);
    EXPECT_EQ(1u, r.blackList().count(x));
    EXPECT_EQ(1u, r.blackList().count(xCopy));
    EXPECT_EQ(1u, r.blackList().count(y));
    EXPECT_EQ(1u, r.blackList().count(a));  // through y
    EXPECT_EQ(0u, r.blackList().count(z));  // w meets it too
    EXPECT_TRUE(log.has("Black list package x-1.x86_64 too (same name,ver,arch)"));
    // A second black-listing of the same package changes nothing and goes on.
    EXPECT_NO_THROW(r.appendBlackPackage(x, std::make_shared<ReasonReport>()));
}

TEST(ResolverBlackListTest, NothingUnresolvedBlackListsNothing) {
    Fixture f;
    Package* a = f.u.add("a", "1").req("b");
    f.u.add("b", "1");
    PkgManager& r = f.start({a});
    // Every requirement here has a provider, so the call finds nothing to enter and does not
    // throw.
    r.blackListUnresolved();
    EXPECT_TRUE(r.blackList().empty());
}

TEST(ResolverMainLoopTest, NothingNewIsOnePass) {
    Fixture f;
    Package* a = f.u.add("a", "1");
    Package* b = f.u.add("b", "1", 's');
    PkgManager& r = f.start({a, b});
    LogCapture log;
    r.findNecessaryPackages(false);
    EXPECT_EQ((std::vector<Package*>{a, b}), f.list);
    EXPECT_TRUE(log.has("=== Package resolving sucessfuly ends ==="));
    // Passes are numbered from 0, so a missing "pass 1" shows that the list was complete after a
    // single walk.
    EXPECT_TRUE(log.has("findNecessaryPackages(): start pass 0"));
    EXPECT_FALSE(log.has("findNecessaryPackages(): start pass 1"));
}

TEST(ResolverMainLoopTest, EmptyStartListIsAnInternalFault) {
    Fixture f;
    PkgManager& r = f.start({});
    try {
        r.findNecessaryPackages(false);
        FAIL() << "no error";
    } catch (const error& e) {
        // Class 3 marks a wrong use of the resolver, while dependency problems that a user can
        // meet come out as class 5.
        EXPECT_EQ(3, e.cls);
        EXPECT_EQ(2, e.support);
        EXPECT_EQ("start packages list for resolver is empty\n", e.text());
    }
}

TEST(ResolverMainLoopTest, PassLimitOfASmallRepository) {
    // The start package is not in the repository, so black-listing it finds
    // nothing to enter: every pass ends the same way until the limit, which
    // is 3 for a repository of 2 packages.
    Fixture f;
    f.u.add("b", "1");
    f.u.add("c", "1");
    // Made by hand and not through u.add(), so that the repository holds just b and c. That also
    // means the architecture has to be set here.
    Package* outsider = new Package("outsider", "1");
    outsider->setArchExact("x86_64");
    outsider->addRequire("b");
    PkgManager& r = f.start({outsider});
    LogCapture log;
    try {
        r.findNecessaryPackages(false);
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(5, e.cls);
        EXPECT_EQ("Unable to install the selected components because of package dependency problems.\n", e.text());
    }
    // Passes 0, 1 and 2 run and each ends in one unhappy, which gives the three log lines; pass 3
    // is never started.
    EXPECT_TRUE(log.has("findNecessaryPackages(): start pass 2"));
    EXPECT_FALSE(log.has("findNecessaryPackages(): start pass 3"));
    EXPECT_EQ(3u, log.count("Unhappy caught; try to resolve again."));
    EXPECT_TRUE(log.has("passCount is reached passLimit"));
    // After the failure the list is back to the start packages, with nothing left over from the
    // failed passes.
    EXPECT_EQ((std::vector<Package*>{outsider}), f.list);
}

TEST(ResolverMainLoopTest, IncrementalResolutionThatBlackListsItsLastPackageFails) {
    // The last package, foo 1, is replaced by foo 2 that x needs: an
    // incremental resolution has no chance without it.
    Fixture f;
    Package* a = f.u.add("a", "1");
    Package* b = f.u.add("foo", "1").req("x");
    f.u.add("x", "1").req("foo >= 2");
    f.u.add("foo", "2");
    // The order matters: foo 1 has to be the last entry, because the incremental mode treats the
    // last package as the one being added.
    PkgManager& r = f.start({a, b});
    try {
        r.findNecessaryPackages(true);
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(5, e.cls);
        EXPECT_EQ("Unable to install the selected components because of package dependency problems.\n", e.text());
    }
    // The black-listing is still recorded, but instead of another pass without foo 1 the caller
    // gets the error.
    EXPECT_EQ(1u, r.blackList().count(b));
}

TEST(ResolverDirectTest, InstallGroupStepRetriesWithTheGrownBlackList) {
    // The way the install-group step uses the resolver: level 5, requested
    // packages, findRequiredFor, and on unhappy a new attempt.
    // apache wins the choice (higher provide) but conflicts with the
    // requested base, so it is black-listed and nginx is taken next time.
    Fixture f;
    Package* app = f.u.add("app", "1").req("base").req("web");
    Package* base = f.u.add("base", "1");
    f.u.add("apache", "2").prov("web = 2").conf("base");
    Package* nginx = f.u.add("nginx", "1").prov("web = 1");
    PkgManager& r = f.start({});
    r.level = 5;
    // The start list was empty, so the requested packages have to be named here; base is thereby
    // requested without being in the list.
    r.addRequestedPackages({app, base});
    int attempts = 0;
    for (;; ++attempts) {
        ASSERT_LT(attempts, 5);
        // Both must be emptied together. Requirements settled in the failed attempt would
        // otherwise count as known, and their packages would be missing from the emptied list. The
        // black list is kept on purpose, since it is what makes the next attempt differ.
        f.list.clear();
        r.resolvedDependencies.clear();
        try {
            r.findRequiredFor(app);
            break;
        } catch (const PkgManager::unhappy&) {
        }
    }
    // The counter rises only after an unhappy: attempt 0 fails on apache and attempt 1 leaves the
    // loop with nginx, so it stands at 1.
    EXPECT_EQ(1, attempts);
    // The list holds what app needs, in the order of its requirements, but not app itself; adding
    // that is up to the caller.
    EXPECT_EQ((std::vector<Package*>{base, nginx}), f.list);
}

TEST(ResolverDirectTest, InstalledPackageNeedsNothing) {
    Fixture f;
    Package* installed = f.u.add("inst", "1", 's').req("x");
    f.u.add("x", "1");
    PkgManager& r = f.start({});
    LogCapture log;
    // An installed package is passed over before its requirements are looked at, so x stays out
    // although it is available and not yet in the list.
    r.findRequiredFor(installed);
    EXPECT_TRUE(f.list.empty());
    EXPECT_FALSE(log.has("find indirect"));
}

}  // namespace

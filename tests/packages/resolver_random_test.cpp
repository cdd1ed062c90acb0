// Generated universes (fixed seeds): every successful resolution satisfies the
// invariants, failures are dependency errors, and the same universe always
// resolves the same way. A universe of thousands of packages resolves fast.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "resolver_test_support.h"

using namespace resolver_test;

namespace {

TEST(ResolverRandomTest, SuccessfulResultsKeepTheInvariants) {
    int successes = 0;
    int failures = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        Universe u;
        const Generated g = generate(u, seed, 30 + static_cast<int>(seed % 4) * 10);
        if (g.start.empty()) continue;
        const Outcome out = resolve(u, g.start, g.settings);
        if (out.ok) {
            ++successes;
            EXPECT_EQ("", checkInvariants(u.repo, out.list)) << "seed " << seed;
        } else {
            ++failures;
            EXPECT_EQ(5, out.errorClass) << "seed " << seed << ": " << out.errorText;
        }
    }
    // The generator must exercise both roads.
    RecordProperty("successes", successes);
    RecordProperty("failures", failures);
    EXPECT_GT(successes, 50);
    EXPECT_GT(failures, 20);
}

TEST(ResolverRandomTest, SameUniverseResolvesTheSameWay) {
    for (unsigned seed = 1000; seed < 1060; ++seed) {
        Universe first;
        Universe second;
        const Generated g1 = generate(first, seed, 40);
        const Generated g2 = generate(second, seed, 40);
        if (g1.start.empty()) continue;
        const Outcome a = resolve(first, g1.start, g1.settings);
        const Outcome b = resolve(second, g2.start, g2.settings);
        EXPECT_EQ(a.ok, b.ok) << "seed " << seed;
        EXPECT_EQ(a.names(), b.names()) << "seed " << seed;
        EXPECT_EQ(a.errorText, b.errorText) << "seed " << seed;
        EXPECT_EQ(a.report, b.report) << "seed " << seed;
    }
}

// Late breakage on top of a generated universe: a share of the packages
// (one in `every`) also requires one of a few extra packages, some of which
// require something that does not exist. Such providers are found broken
// only while resolving, so resolutions restart again and again.
void addLateBreakage(Universe& u, unsigned seed, unsigned every) {
    std::mt19937 rng(seed);
    const std::vector<Package*> existing = u.repo.pkgList;
    for (std::size_t i = 0; i < existing.size(); ++i)
        if (existing[i]->type() != 's' && rng() % every == 0) existing[i]->addRequire("brk" + std::to_string(i % 7));
    for (int b = 0; b < 7; ++b) {
        PackageDraft extra = u.add("brk" + std::to_string(b), "1.0");
        extra.req(rng() % 2 ? std::string("nowhere") : "p" + std::to_string(rng() % 20));
    }
}

// A resolution that restarted ends with a pass from the start list under the
// black list it had gathered by then; a fresh resolver handed that black list
// up front makes that same pass at once. Whatever the restarts kept from one
// pass for the next must not show in the result. True when the resolution
// restarted and could be compared.
bool restartsEndWithTheFreshPass(Universe& u, const std::vector<Package*>& start, const Settings& s,
                                 const std::string& what) {
    u.repo.resolve();
    std::vector<Package*> list = start;
    PkgManager resolver(u.repo, list, s.options);
    resolver.os_arch = s.arch;
    resolver.setPreferredPackageNames(s.preferred);
    try {
        if (s.blackListUnresolved) resolver.blackListUnresolved();
        resolver.findNecessaryPackages(false);
    } catch (const error&) {
        return false;
    }
    if (resolver.blackList().empty()) return false;
    // A black-listed start package leaves the later passes' start list; a
    // fresh resolver would still count it as requested.
    for (Package* p : start)
        if (resolver.blackList().count(p)) return false;

    std::vector<Package*> again = start;
    PkgManager fresh(u.repo, again, s.options);
    fresh.os_arch = s.arch;
    fresh.setPreferredPackageNames(s.preferred);
    for (const auto& entry : resolver.blackList()) fresh.addBlackPackage(entry.first, entry.second);
    EXPECT_NO_THROW(fresh.findNecessaryPackages(false)) << what;
    EXPECT_EQ(list, again) << what;
    EXPECT_EQ(resolver.blackList().size(), fresh.blackList().size()) << what;
    return true;
}

// The layers themselves, deepest first: every package requires two of the
// next layer (chains and diamonds) and one of the capabilities cap0..cap<width-1>;
// the top layer is the start list.
void addLayers(Universe& u, int layers, int width, std::vector<Package*>& start) {
    for (int l = layers - 1; l >= 0; --l) {
        for (int w = 0; w < width; ++w) {
            PackageDraft p = u.add("n" + std::to_string(l) + "_" + std::to_string(w), "1.0");
            if (l + 1 < layers) {
                p.req("n" + std::to_string(l + 1) + "_" + std::to_string(w));
                p.req("n" + std::to_string(l + 1) + "_" + std::to_string((w + 1) % width));
            }
            p.req("cap" + std::to_string((l * 7 + w) % width));
            if (l == 0) start.push_back(p);
        }
    }
}

// Layers of packages where each capability has k providers told apart at
// different levels of the choice, and one in three providers (and some other
// packages) requires a package that is broken deep down: black-listings come
// late, while undecided requirements wait in the deferred list.
void layeredBreaking(Universe& u, int width, int layers, int k, unsigned seed, std::vector<Package*>& start,
                     Settings& s) {
    std::mt19937 rng(seed);
    for (int c = 0; c < width; ++c) {
        for (int j = 0; j < k; ++j) {
            const std::string name = "prov" + std::to_string(c) + "_" + std::to_string(j);
            PackageDraft p = u.add(name, "1.0");
            switch ((static_cast<unsigned>(c) + seed) % 4) {
            case 0:  // missing requirements decide
                for (int m = 0; m < j; ++m) p.req("leaf" + std::to_string((c + m) % width));
                p.prov("cap" + std::to_string(c));
                break;
            case 1:  // a preferred name decides
                if (j == k - 1) s.preferred.insert(name);
                p.prov("cap" + std::to_string(c));
                break;
            case 2:  // equal up to the trials; the requirement count decides
                if (j > 0) p.req("n" + std::to_string(layers - 1) + "_" + std::to_string((c + j) % width));
                p.prov("cap" + std::to_string(c));
                break;
            default:  // the version of the capability decides
                p.prov("cap" + std::to_string(c) + " = " + std::to_string(j + 1));
                break;
            }
            if (rng() % 3 == 0) p.req("deep" + std::to_string(c) + "_" + std::to_string(j));
            if (rng() % 11 == 0) p.conf("prov" + std::to_string(rng() % width) + "_" + std::to_string(rng() % k));
        }
        for (int j = 0; j < k; ++j)
            u.add("deep" + std::to_string(c) + "_" + std::to_string(j), "1.0").req(rng() % 4 ? "nowhere" : "leaf0");
    }
    for (int w = 0; w < width; ++w) u.add("leaf" + std::to_string(w), "1.0");
    addLayers(u, layers, width, start);
}

// Layers over capabilities whose four providers are told apart as in
// layeredBreaking, where in every fourth capability the provider of the
// highest version breaks deep down: each of those is found while resolving,
// and costs one restart.
void wideBreaking(Universe& u, int width, int layers, std::vector<Package*>& start, Settings& s) {
    const int k = 4;
    for (int c = 0; c < width; ++c) {
        const std::string cap = "cap" + std::to_string(c);
        for (int j = 0; j < k; ++j) {
            const std::string name = "prov" + std::to_string(c) + "_" + std::to_string(j);
            PackageDraft p = u.add(name, "1.0");
            switch (c % 4) {
            case 0:
                for (int m = 0; m < j; ++m) p.req("leaf" + std::to_string((c + m) % width));
                p.prov(cap);
                break;
            case 1:
                if (j == k - 1) s.preferred.insert(name);
                p.prov(cap);
                break;
            case 2:
                if (j > 0) p.req("n" + std::to_string(layers - 1) + "_" + std::to_string((c + j) % width));
                p.prov(cap);
                break;
            default:
                p.prov(cap + " = " + std::to_string(j + 1));
                if (j == k - 1) p.req("deep" + std::to_string(c));
                break;
            }
        }
        if (c % 4 == 3) u.add("deep" + std::to_string(c), "1.0").req("nowhere" + std::to_string(c));
    }
    for (int w = 0; w < width; ++w) u.add("leaf" + std::to_string(w), "1.0");
    addLayers(u, layers, width, start);
}

TEST(ResolverRandomTest, RestartsEndWithTheFreshPassOfTheirBlackList) {
    int restarted = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        Universe u;
        Generated g = generate(u, seed, 30 + static_cast<int>(seed % 5) * 15, 2 + static_cast<int>(seed % 3));
        addLateBreakage(u, seed, 3 + seed % 4);
        g.settings.blackListUnresolved = seed % 3 == 0;
        if (g.start.empty()) continue;
        if (restartsEndWithTheFreshPass(u, g.start, g.settings, "generated, seed " + std::to_string(seed))) ++restarted;
    }
    for (unsigned seed = 0; seed < 30; ++seed) {
        Universe u;
        std::vector<Package*> start;
        Settings s;
        s.blackListUnresolved = seed % 2 == 0;
        layeredBreaking(u, 4 + static_cast<int>(seed % 4), 4 + static_cast<int>(seed % 3), 3 + static_cast<int>(seed % 3),
                        seed, start, s);
        if (restartsEndWithTheFreshPass(u, start, s, "layered, seed " + std::to_string(seed))) ++restarted;
    }
    {
        // Wide enough for 75 restarts: trials remembered in the first passes
        // are met again in the last ones, far down the chain of list copies
        // that the restarts leave.
        Universe u;
        std::vector<Package*> start;
        Settings s;
        s.blackListUnresolved = false;
        wideBreaking(u, 300, 3, start, s);
        EXPECT_TRUE(restartsEndWithTheFreshPass(u, start, s, "wide layered"));
    }
    // Both kinds must restart often enough to mean something.
    RecordProperty("restarted", restarted);
    EXPECT_GT(restarted, 50);
}

// The deferred walk gives the undecided answers of earlier passes again
// without working them out, except when level-3 lines are wanted (working
// them out writes those). With and without, a resolution that restarts
// comes to the same end: same list, statistics, error and report.
TEST(ResolverRandomTest, AnswersKeptAcrossRestartsEndAsWorkedOutOnes) {
    struct Case {
        std::string what;
        std::function<void(Universe&, std::vector<Package*>&, Settings&)> build;
    };
    std::vector<Case> cases;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        cases.push_back({"generated, seed " + std::to_string(seed),
                         [seed](Universe& u, std::vector<Package*>& start, Settings& s) {
                             Generated g = generate(u, seed, 30 + static_cast<int>(seed % 5) * 15,
                                                    2 + static_cast<int>(seed % 3));
                             addLateBreakage(u, seed, 3 + seed % 4);
                             start = g.start;
                             s = g.settings;
                             s.blackListUnresolved = seed % 3 == 0;
                         }});
    }
    for (unsigned seed = 0; seed < 120; ++seed) {
        cases.push_back({"layered, seed " + std::to_string(seed),
                         [seed](Universe& u, std::vector<Package*>& start, Settings& s) {
                             s.blackListUnresolved = seed % 2 == 0;
                             layeredBreaking(u, 4 + static_cast<int>(seed % 4), 4 + static_cast<int>(seed % 3),
                                             3 + static_cast<int>(seed % 3), seed, start, s);
                         }});
    }
    cases.push_back({"wide layered", [](Universe& u, std::vector<Package*>& start, Settings& s) {
                         s.blackListUnresolved = false;
                         wideBreaking(u, 120, 3, start, s);
                     }});
    int failures = 0;
    for (const Case& c : cases) {
        Universe kept;
        Universe worked;
        std::vector<Package*> keptStart, workedStart;
        Settings keptSettings, workedSettings;
        c.build(kept, keptStart, keptSettings);
        c.build(worked, workedStart, workedSettings);
        if (keptStart.empty()) continue;
        const Outcome a = resolve(kept, keptStart, keptSettings);
        Outcome b;
        {
            LogCapture log;  // level 3: every answer worked out
            b = resolve(worked, workedStart, workedSettings);
        }
        if (!a.ok) ++failures;
        EXPECT_EQ(a.ok, b.ok) << c.what;
        EXPECT_EQ(a.names(), b.names()) << c.what;
        EXPECT_EQ(a.stats.installs, b.stats.installs) << c.what;
        EXPECT_EQ(a.stats.totalRemovals, b.stats.totalRemovals) << c.what;
        EXPECT_EQ(a.errorText, b.errorText) << c.what;
        EXPECT_EQ(a.report, b.report) << c.what;
    }
    // Both roads.
    EXPECT_GT(failures, 5);
    EXPECT_LT(failures, static_cast<int>(cases.size()) - 20);
}

// Layers of packages: every package requires two of the next layer (chains
// and diamonds) and one virtual capability that k packages of different
// names provide, one of them preferred.
void layered(Universe& u, int layers, int width, int k, std::vector<Package*>& start, Settings& s) {
    for (int c = 0; c < width; ++c) {
        for (int j = 0; j < k; ++j) {
            const std::string name = "prov" + std::to_string(c) + "_" + std::to_string(j);
            u.add(name, "1.0").prov("cap" + std::to_string(c));
            if (j == k - 1) s.preferred.insert(name);
        }
    }
    addLayers(u, layers, width, start);
}

TEST(ResolverScaleTest, ThousandsOfPackagesResolveFast) {
    Universe u;
    std::vector<Package*> start;
    Settings s;
    layered(u, 30, 100, 5, start, s);  // 3000 packages in layers, 500 providers
    ASSERT_EQ(3500u, u.repo.pkgList.size());

    const auto begin = std::chrono::steady_clock::now();
    const Outcome out = resolve(u, start, s);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

    ASSERT_TRUE(out.ok) << out.errorText;
    EXPECT_EQ(3000u + 100u, out.list.size());  // every layer, one provider per capability
    EXPECT_EQ("", checkInvariants(u.repo, out.list));
    for (Package* p : out.list) {
        const std::string name = p->name();
        if (name.compare(0, 4, "prov") == 0) {
            EXPECT_EQ('4', name.back()) << name;  // the preferred provider
        }
    }
    EXPECT_LT(seconds, 10.0);
}

TEST(ResolverScaleTest, RestartsAfterLateBlackListingsStayFast) {
    // A long chain whose end needs one of many alternatives, all but the last
    // of them broken deep down: each broken one is found only while
    // resolving, black-listed, and the resolution goes on.
    Universe u;
    Settings s;
    s.blackListUnresolved = false;
    const int chain = 2000;
    const int alternatives = 40;
    for (int i = 0; i < chain; ++i) {
        PackageDraft p = u.add("c" + std::to_string(i), "1.0");
        p.req(i + 1 < chain ? "c" + std::to_string(i + 1) : std::string("alt"));
    }
    for (int j = 0; j < alternatives; ++j) {
        // Same name, rising versions: the newest is tried first.
        PackageDraft p = u.add("altpkg", std::to_string(j + 1) + ".0").prov("alt");
        if (j > 0) p.req("broken" + std::to_string(j));
        PackageDraft b = u.add("broken" + std::to_string(j), "1.0");
        b.req("nowhere" + std::to_string(j));
    }
    Package* head = u.find("c0", "1.0");
    const auto begin = std::chrono::steady_clock::now();
    const Outcome out = resolve(u, {head}, s);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    ASSERT_TRUE(out.ok) << out.errorText;
    EXPECT_EQ(static_cast<std::size_t>(chain + 1), out.list.size());
    EXPECT_EQ("altpkg-1.0.x86_64", out.list.back()->fullName());
    EXPECT_EQ("", checkInvariants(u.repo, out.list));
    EXPECT_LT(seconds, 10.0);
}

}  // namespace

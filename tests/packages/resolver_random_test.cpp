// Generated universes (fixed seeds): every successful resolution satisfies the
// invariants, failures are dependency errors, and the same universe always
// resolves the same way. A universe of thousands of packages resolves fast.

#include <gtest/gtest.h>

#include <chrono>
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
    for (int l = layers - 1; l >= 0; --l) {
        for (int w = 0; w < width; ++w) {
            Spec p = u.add("n" + std::to_string(l) + "_" + std::to_string(w), "1.0");
            if (l + 1 < layers) {
                p.req("n" + std::to_string(l + 1) + "_" + std::to_string(w));
                p.req("n" + std::to_string(l + 1) + "_" + std::to_string((w + 1) % width));
            }
            p.req("cap" + std::to_string((l * 7 + w) % width));
            if (l == 0) start.push_back(p);
        }
    }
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
        Spec p = u.add("c" + std::to_string(i), "1.0");
        p.req(i + 1 < chain ? "c" + std::to_string(i + 1) : std::string("alt"));
    }
    for (int j = 0; j < alternatives; ++j) {
        // Same name, rising versions: the newest is tried first.
        Spec p = u.add("altpkg", std::to_string(j + 1) + ".0").prov("alt");
        if (j > 0) p.req("broken" + std::to_string(j));
        Spec b = u.add("broken" + std::to_string(j), "1.0");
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

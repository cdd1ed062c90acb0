// The Debian rule against dpkg itself: `dpkg --compare-versions` is the
// oracle, run as a real process, on a table of tricky texts and on versions
// drawn from this machine's package database and apt's list of available
// packages.
//
// Starting dpkg costs tens of milliseconds, so the bulk check asks it about
// as few pairs as possible: the sampled versions are sorted by our order and
// dpkg confirms each neighbouring pair ("lt" or "eq"). dpkg's order is a
// total preorder, so agreement on all neighbours means agreement on every
// pair of the sample. A batch of random pairs is checked directly as well.

#include "packages/Version.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

bool haveDpkg() { return std::system("command -v dpkg >/dev/null 2>&1") == 0; }

std::vector<std::string> outputLines(const std::string& command) {
    std::vector<std::string> lines;
    FILE* f = popen(command.c_str(), "r");
    if (!f) return lines;
    std::string line;
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    if (!line.empty()) lines.push_back(line);
    pclose(f);
    return lines;
}

struct Pair {
    std::string a, b;
};

class DebVersionOracleTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveDpkg()) GTEST_SKIP() << "dpkg is not installed";
        char pattern[] = "/tmp/mordival-dpkg-oracle.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
    }

    // dpkg's verdict on each pair: "lt", "eq", "gt", or "err" when it refuses
    // a text. One shell runs the whole list.
    std::vector<std::string> dpkgVerdicts(const std::vector<Pair>& pairs) {
        const std::string list = dir_ + "/pairs", script = dir_ + "/verdicts.sh";
        {
            std::ofstream out(list, std::ios::binary);
            for (const Pair& p : pairs) out << p.a << '\n' << p.b << '\n';
        }
        {
            std::ofstream out(script);
            out << "while IFS= read -r a && IFS= read -r b; do\n"
                   "  if dpkg --compare-versions \"$a\" lt \"$b\" 2>/dev/null; then echo lt\n"
                   "  else\n"
                   "    r=$?\n"
                   "    if [ $r -ne 1 ]; then echo err\n"
                   "    elif dpkg --compare-versions \"$a\" eq \"$b\" 2>/dev/null; then echo eq\n"
                   "    else echo gt; fi\n"
                   "  fi\n"
                   "done < \"$1\"\n";
        }
        return outputLines("sh '" + script + "' '" + list + "'");
    }

    // True when dpkg confirms every (a, relation, b); the calls run in parallel.
    bool dpkgConfirmsAll(const std::vector<Pair>& pairs, const std::vector<std::string>& relations) {
        const std::string list = dir_ + "/claims";
        {
            std::ofstream out(list, std::ios::binary);
            for (std::size_t i = 0; i < pairs.size(); ++i)
                out << pairs[i].a << '\n' << relations[i] << '\n' << pairs[i].b << '\n';
        }
        const std::string command =
            "xargs -d '\\n' -n 3 -P 6 dpkg --compare-versions < '" + list + "' 2>/dev/null";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // Our verdict, in dpkg's words, on the texts the two objects hold.
    static std::string ourVerdict(const DebVersion& a, const DebVersion& b) {
        if (DebVersion::parse(a.toString()).reason || DebVersion::parse(b.toString()).reason) return "err";
        const int s = sign(a.compare(b));
        return s < 0 ? "lt" : (s > 0 ? "gt" : "eq");
    }

    // Checks the claims; on disagreement asks dpkg pair by pair and reports.
    void expectDpkgAgrees(const std::vector<Pair>& pairs, const std::vector<std::string>& ours) {
        if (dpkgConfirmsAll(pairs, ours)) return;
        const std::vector<std::string> theirs = dpkgVerdicts(pairs);
        ASSERT_EQ(theirs.size(), pairs.size());
        int reported = 0;
        for (std::size_t i = 0; i < pairs.size() && reported < 30; ++i)
            if (theirs[i] != ours[i]) {
                ADD_FAILURE() << "'" << pairs[i].a << "' against '" << pairs[i].b << "': ours " << ours[i]
                              << ", dpkg " << theirs[i];
                ++reported;
            }
        EXPECT_GT(reported, 0) << "xargs reported a failure that no single pair shows";
    }

    std::string dir_;
};

TEST_F(DebVersionOracleTest, TrickyTexts) {
    const Pair table[] = {
        // epochs
        {"1:1.0", "1.0"}, {"0:1.0", "1.0"}, {"2:0.1", "1:9.9"}, {"10:1", "9:1"}, {"01:1.0", "1:1.0"},
        {"1:1.0-1", "1:1.0-1"}, {"1:0.5", "2.0"},
        // "~" sorts before everything, even the end
        {"1.0~rc1", "1.0"}, {"1.0~~", "1.0~"}, {"1.0~rc1", "1.0~rc2"}, {"1.0~", "1.0"}, {"1.0~rc1-1", "1.0-1"},
        {"1.0-1~bpo1", "1.0-1"}, {"1.0~~a", "1.0~~"}, {"2.36-9~deb12u1", "2.36-9+deb12u1"},
        // letters and other characters
        {"1.0a", "1.0"}, {"1.0a", "1.0b"}, {"1.0A", "1.0a"}, {"1.0.a", "1.0.1"}, {"a", "1"}, {"1.0+b1", "1.0"},
        {"1.0+", "1.0."}, {"1.0-1ubuntu1", "1.0-1"}, {"1.0z", "1.0+"}, {"1.0.dfsg", "1.0+dfsg"}, {"1_0", "1.0"},
        {"1.0\xc3\xa9", "1.0a"}, {"1.0\xc3\xa9", "1.0+"}, {"1:2:3", "1:2.3"},
        // several hyphens: the revision follows the last one
        {"1.0-1-2", "1.0-1-1"}, {"1.0-1-2", "1.0-12"}, {"1-2-3", "1-2.3"}, {"1.0-1-2", "1.0-1"}, {"1:2-3-4", "1:2-3"},
        // an empty revision reads as none
        {"1.0-", "1.0"}, {"1.0-", "1.0-0"}, {"1.0-0", "1.0"},
        // leading zeros
        {"1.01", "1.1"}, {"1.001", "1.1"}, {"1.0", "1.00"}, {"0.0", "0"}, {"1.0.0", "1.0"}, {"1.010", "1.10"},
        {"007", "7"}, {"2.0", "10.0"},
        // long shared beginnings
        {"1.2.19-1", "1.2.100-1"}, {"1.2.010-1", "1.2.10-1"}, {"1.00019", "1.0002"}, {"1.2.3a", "1.2.34"},
        {"1.2.3-1ubuntu1", "1.2.3-1ubuntu10"}, {"1.0.0~beta1", "1.0.0~beta1+b1"}, {"2:1.0+dfsg-1", "2:1.0+dfsg-1"},
        {"2:1.0+dfsg-1", "1:1.0+dfsg-1"}, {"1.0-1.1", "1.0-1.10"}, {"1.20", "1.2a"},
        // texts both sides refuse
        {"1.0 beta", "1.0"}, {"abc:1.0", "1.0"}, {"99999999999:1", "1"},
    };
    std::vector<Pair> held;
    std::vector<std::string> ours;
    for (const Pair& p : table) {
        DebVersion a(p.a), b(p.b);
        held.push_back({a.toString(), b.toString()});
        ours.push_back(ourVerdict(a, b));
    }
    const std::vector<std::string> theirs = dpkgVerdicts(held);
    ASSERT_EQ(theirs.size(), held.size());
    for (std::size_t i = 0; i < held.size(); ++i)
        EXPECT_EQ(ours[i], theirs[i]) << "'" << table[i].a << "' against '" << table[i].b << "' (held as '"
                                      << held[i].a << "' and '" << held[i].b << "')";

    // dpkg refuses an empty revision outright; the model holds "1.0-" as "1.0".
    EXPECT_EQ(dpkgVerdicts({{"1.0-", "1.0"}}), std::vector<std::string>{"err"});
    EXPECT_EQ(DebVersion("1.0-").toString(), "1.0");
}

TEST_F(DebVersionOracleTest, VersionsOfThisSystem) {
    std::vector<std::string> installed, available;
    for (const std::string& v : outputLines("dpkg-query -W -f='${Version}\\n' 2>/dev/null"))
        if (!v.empty()) installed.push_back(v);
    for (const std::string& line : outputLines("apt-cache dumpavail 2>/dev/null"))
        if (line.compare(0, 9, "Version: ") == 0) available.push_back(line.substr(9));
    if (installed.size() < 2) GTEST_SKIP() << "no installed packages to compare";

    // Every distinct text once, then the whole pool in our order.
    std::map<std::string, std::unique_ptr<DebVersion>> pool;
    for (const auto* list : {&installed, &available})
        for (const std::string& v : *list)
            if (!pool.count(v)) pool[v].reset(new DebVersion(v));
    std::vector<const DebVersion*> ordered;
    for (auto& entry : pool) {
        ASSERT_EQ(DebVersion::parse(entry.first).reason, nullptr) << "dpkg accepts '" << entry.first << "'";
        ordered.push_back(entry.second.get());
    }
    std::sort(ordered.begin(), ordered.end(), VersionOrderLess());

    // The sample: installed versions, available ones, and runs of neighbours
    // in the whole pool's order, where the differences are smallest.
    std::mt19937 random(20240611);
    std::set<const DebVersion*> chosen;
    auto pick = [&](const std::vector<std::string>& from, std::size_t count) {
        for (std::size_t i = 0; i < count && !from.empty(); ++i)
            chosen.insert(pool[from[random() % from.size()]].get());
    };
    pick(installed, 300);
    pick(available, 150);
    for (int run = 0; run < 4 && ordered.size() > 40; ++run) {
        const std::size_t start = random() % (ordered.size() - 40);
        chosen.insert(ordered.begin() + static_cast<long>(start), ordered.begin() + static_cast<long>(start + 40));
    }
    std::vector<const DebVersion*> sample(chosen.begin(), chosen.end());
    std::sort(sample.begin(), sample.end(), VersionOrderLess());

    // In process: compare() agrees with the order on every pair of the sample.
    for (const DebVersion* a : sample)
        for (const DebVersion* b : sample)
            ASSERT_EQ(sign(a->compare(*b)), version_order(*a, *b)) << a->toString() << " against " << b->toString();

    std::vector<Pair> pairs;
    std::vector<std::string> ours;
    for (std::size_t i = 1; i < sample.size(); ++i) {
        pairs.push_back({sample[i - 1]->toString(), sample[i]->toString()});
        ours.push_back(ourVerdict(*sample[i - 1], *sample[i]));
    }
    for (int i = 0; i < 150; ++i) {
        const DebVersion* a = sample[random() % sample.size()];
        const DebVersion* b = sample[random() % sample.size()];
        pairs.push_back({a->toString(), b->toString()});
        ours.push_back(ourVerdict(*a, *b));
    }
    RecordProperty("pairs_asked", static_cast<int>(pairs.size()));
    RecordProperty("sample_size", static_cast<int>(sample.size()));
    expectDpkgAgrees(pairs, ours);
}

}  // namespace

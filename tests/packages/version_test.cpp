// Versions: parsing, text forms, the segment rule and the Debian rule on the
// documented cases, and the ordering that sorting relies on.

#include "packages/Version.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/Messages.h"
#include "common/error.h"

namespace {

// compare() promises a direction and not a size: the Debian rule returns -255 for texts it cannot
// order. The tests reduce results to -1, 0 or 1 before matching them against a table.
int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

const char* word(int s) { return s < 0 ? "lower" : (s > 0 ? "higher" : "equal"); }

// One pair judged from the left text's side by both rules, so a single row can show where they
// part.
struct RulePair {
    const char* left;
    const char* right;
    int segmentRule;  // sign of Version(left).compare(Version(right))
    int debianRule;   // sign of DebVersion(left).compare(DebVersion(right))
};

// In the first row the segment rule puts a missing epoch below an explicit 0, while the Debian
// rule takes both as 0. In "1_0" against "1.0" the segment rule sees two interchangeable
// separators, whereas the Debian rule weighs the characters themselves.
const RulePair documentedPairs[] = {
    {"1.0", "0:1.0", -1, 0},
    {"1:0.5", "2.0", 1, 1},
    {"1.01", "1.1", 0, 0},
    {"1_0", "1.0", 0, 1},
    {"2.0", "10.0", -1, -1},
    {"1.0a", "1.0", 1, 1},
    {"1.0.a", "1.0.1", -1, 1},
    {"a", "1", -1, 1},
    {"1.0~rc1", "1.0", 1, -1},
    {"1.0-1", "1.0", 1, 1},
    {"1.0+b1", "1.0", 1, 1},
    {"1.0-1", "1.0-1ubuntu1", -1, -1},
};

// The epoch ends at the first colon and the release starts after the first hyphen. So "1:2:3-4"
// becomes epoch 1, version "2:3" and release "4", and "1.0-2-3" becomes version "1.0" with release
// "2-3". An empty release loses its hyphen when the text is rebuilt.
TEST(VersionTest, ParsesEpochVersionAndRelease) {
    struct Case {
        const char* text;
        bool hasEpoch;
        int epoch;
        const char* version;
        const char* release;
        // format() leaves the release out and toString() adds it. Both put "no_versioning_data" in
        // the place of an empty version, which an epoch alone such as "5:" makes possible.
        const char* format;
        const char* toString;
    } cases[] = {
        {"2:1.4.3-12.el5", true, 2, "1.4.3", "12.el5", "2:1.4.3", "2:1.4.3-12.el5"},
        {"1.0-2-3", false, 0, "1.0", "2-3", "1.0", "1.0-2-3"},
        {"0:1.0", true, 0, "1.0", "", "0:1.0", "0:1.0"},
        {"5:", true, 5, "", "", "5:no_versioning_data", "5:no_versioning_data"},
        {"1.0-", false, 0, "1.0", "", "1.0", "1.0"},
        {"1:2:3-4", true, 1, "2:3", "4", "1:2:3", "1:2:3-4"},
        // Beyond 32 bits: no epoch, the colon stays in the version text.
        {"99999999999:1.0", false, 0, "99999999999:1.0", "", "99999999999:1.0", "99999999999:1.0"},
        // Only a whole number is an epoch.
        {"abc:1.0", false, 0, "abc:1.0", "", "abc:1.0", "abc:1.0"},
        {":1.0", false, 0, ":1.0", "", ":1.0", ":1.0"},
        {"2147483647:1", true, 2147483647, "1", "", "2147483647:1", "2147483647:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Version v(c.text);
        EXPECT_EQ(v.hasEpoch, c.hasEpoch);
        // The 0 in rows without an epoch only fills the column. What the epoch field holds in that
        // case is not part of the contract tested here.
        if (c.hasEpoch) {
            EXPECT_EQ(v.epoch, c.epoch);
        }
        EXPECT_EQ(v.version, c.version);
        EXPECT_EQ(v.release, c.release);
        EXPECT_EQ(v.format(), c.format);
        EXPECT_EQ(v.toString(), c.toString);
        std::ostringstream printed;
        printed << v;
        EXPECT_EQ(printed.str(), c.toString);
    }
}

// All three texts have nothing before the first hyphen and no epoch either, so the constructor
// throws. An epoch alone is enough to be accepted, as "5:" in the parsing test shows.
TEST(VersionTest, EmptyTextsAreRefused) {
    for (const char* text : {"", "-", "-1.0"}) {
        SCOPED_TRACE(text);
        try {
            Version v(text);
            FAIL() << "accepted";
        } catch (const error& e) {
            EXPECT_EQ(e.cls, 1);
            EXPECT_EQ(e.repeat, 1);
            EXPECT_EQ(e.sysState, 1);
            EXPECT_EQ(e.support, 3);
            // The expected text is looked up by its key, so rewording the message does not break
            // the test. The newline is not part of the stored message.
            EXPECT_EQ(e.text(), Messages::get("err_empty_version") + "\n");
        }
        EXPECT_THROW(DebVersion d(text), error);
    }
}

// Each pair goes through compare() and the three helper predicates under both rules. Exactly one
// predicate may hold per rule, so a helper that disagrees with compare() shows up here.
TEST(VersionTest, DocumentedPairsUnderBothRules) {
    for (const RulePair& p : documentedPairs) {
        SCOPED_TRACE(std::string(p.left) + " against " + p.right);
        Version a(p.left), b(p.right);
        EXPECT_STREQ(word(sign(a.compare(b))), word(p.segmentRule));
        EXPECT_EQ(version_less(a, b), p.segmentRule < 0);
        EXPECT_EQ(version_equal(a, b), p.segmentRule == 0);
        EXPECT_EQ(version_greater(a, b), p.segmentRule > 0);

        DebVersion da(p.left), db(p.right);
        EXPECT_STREQ(word(sign(da.compare(db))), word(p.debianRule));
        EXPECT_EQ(version_less(da, db), p.debianRule < 0);
        EXPECT_EQ(version_equal(da, db), p.debianRule == 0);
        EXPECT_EQ(version_greater(da, db), p.debianRule > 0);
    }
}

// The segment rule is not symmetric: "1.0." against "1.0_" is lower whichever side comes first.
// Such pairs are listed in both directions, because one result cannot be derived from the other.
// This is also why sorting goes through version_order() and not compare().
TEST(VersionTest, SegmentRuleEdges) {
    struct Case {
        const char* left;
        const char* right;
        int expected;
    } cases[] = {
        {"1.0.", "1.0", 1},
        {"1.0", "1.0.", -1},
        // Texts that differ only by trailing separators: "lower" both ways.
        {"1.0.", "1.0_", -1},
        {"1.0_", "1.0.", -1},
        // Trailing separators against letters: "lower" both ways as well.
        {"1.0.", "1.0.a", -1},
        {"1.0.a", "1.0.", -1},
        {"1.0", "1.0", 0},
        {"001", "1", 0},
        {"1.10", "1.9", 1},
        {"1.0B", "1.0a", -1},  // upper case before lower case
        {"1.0ab", "1.0abc", -1},
        {"1.0~rc1", "1.0.rc1", 0},  // "~" is only a separator here
        {"1a", "1.a", 0},
        {"1.1", "1.a", 1},
        {"12345678901234567890", "12345678901234567891", -1},  // beyond 64 bits: by digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " against " + c.right);
        EXPECT_EQ(sign(Version(c.left).compare(Version(c.right))), c.expected);
    }
    // Epochs: none below 0, compared as unsigned numbers.
    EXPECT_LT(Version("1.0").compareEpoch(Version("0:1.0")), 0);
    EXPECT_GT(Version("0:1.0").compareEpoch(Version("1.0")), 0);
    // Numbers decide here, as 2 is below 10; compared as text, "10" would come first.
    EXPECT_LT(Version("2:1").compareEpoch(Version("10:1")), 0);
    // The release decides last, and an empty release is lowest.
    EXPECT_LT(Version("1.0").compare(Version("1.0-0")), 0);
}

// The Debian rule works on the whole text, so a DebVersion throws from each part comparison
// instead of giving an answer by the segment rule.
TEST(VersionTest, DebianPartComparisonsAreRefused) {
    DebVersion d("1.0-1");
    Version v("1.0-1");
    // The unary plus turns each lambda into a plain function pointer. Without it every lambda has
    // a type of its own, and the braced list could not be deduced.
    for (auto call : {+[](const DebVersion& a, const Version& b) { return a.compareEpoch(b); },
                      +[](const DebVersion& a, const Version& b) { return a.compareVersion(b); },
                      +[](const DebVersion& a, const Version& b) { return a.compareRelease(b); },
                      +[](const DebVersion& a, const Version&) { return a.compareSegments("1", "2"); }}) {
        try {
            call(d, v);
            FAIL() << "accepted";
        } catch (const error& e) {
            EXPECT_EQ(e.cls, 3);
            EXPECT_EQ(e.support, 3);
            EXPECT_EQ(e.text(), Messages::get("err_no_debpartver") + "\n");
        }
    }
}

// The same two texts can change places with the kind of the left object: "1.0~rc1" is below "1.0"
// as a DebVersion and above it as a plain Version. The right object supplies only its text and
// parts.
TEST(VersionTest, TheLeftOperandChoosesTheRule) {
    DebVersion deb("1.0~rc1");
    Version plain("1.0");
    EXPECT_TRUE(version_less(deb, plain));  // Debian rule: "~" sorts first
    EXPECT_FALSE(version_greater(plain, Version(deb)));
    EXPECT_TRUE(version_greater(Version("1.0~rc1"), plain));  // segment rule
    EXPECT_TRUE(version_less(plain, DebVersion("1.0.1")));    // plain left, parts read from the other

    // A copy of a DebVersion is a plain Version.
    Version copy(deb);
    // Copying into a Version keeps the text but drops the Debian rule, so the copy is now higher
    // than "1.0" although its source was lower.
    EXPECT_EQ(copy.toString(), "1.0~rc1");
    EXPECT_TRUE(version_greater(copy, plain));
}

// The constructor accepts all of these texts; the trouble shows only when they are parsed or
// compared. As -255 comes back in both directions, a negative result alone does not prove that the
// left side is older.
TEST(VersionTest, DebianRuleOnTextsItCannotOrder) {
    // Unparsable texts and the blank "<unknown>" are -255 ("lower") both ways.
    for (const char* bad : {"1.0 beta", "abc:1.0", "99999999999:1", "<unknown>"}) {
        SCOPED_TRACE(bad);
        DebVersion b(bad);
        EXPECT_EQ(b.compare(DebVersion("1.0")), -255);
        EXPECT_EQ(DebVersion("1.0").compare(b), -255);
    }
    // A null reason means the text parsed. Otherwise the reason is the wording that compare()
    // prints after "has bad syntax: ".
    EXPECT_STREQ(DebVersion::parse("1.0 beta").reason, "version string has embedded spaces");
    EXPECT_STREQ(DebVersion::parse("x1:1.0").reason, "epoch in version is not number");
    EXPECT_STREQ(DebVersion::parse("1:").reason, "nothing after colon in version number");
    EXPECT_EQ(DebVersion::parse("  1.0  ").reason, nullptr);  // blanks around are no embedded spaces
}

// Bad syntax on either side is reported before a blank on either side. That is why blank against
// spaced names version b, although version a is blank as well. Within one kind of trouble, the
// left side is named and the right one is not mentioned.
TEST(VersionTest, DebianRuleNamesTheSideItCannotOrder) {
    // One line on standard error, about the left side first; a copy and a
    // plain version on the right are judged like any DebVersion.
    const DebVersion spaced("1.0 beta"), badEpoch("x1:1.0"), blank("<unknown>"), blanks("  "), good("1.0");
    // Copying a DebVersion into a DebVersion keeps the Debian rule, unlike the copy into a plain
    // Version.
    const DebVersion spacedCopy(spaced), goodCopy(good);
    const Version plainBlank("<unknown>");
    struct Case {
        const DebVersion& left;
        // References keep the real type of each object; a Version held by value would cut a
        // DebVersion down to its base. The temporary in the last row lives as long as the array,
        // since its braces bind it directly to this member.
        const Version& right;
        int expected;
        const char* line;
    } cases[] = {
        {spaced, good, -255, "version a has bad syntax: version string has embedded spaces\n"},
        {good, badEpoch, -255, "version b has bad syntax: epoch in version is not number\n"},
        {badEpoch, spaced, -255, "version a has bad syntax: epoch in version is not number\n"},
        {blank, spaced, -255, "version b has bad syntax: version string has embedded spaces\n"},
        {blank, good, -255, "version a is noninformative\n"},
        {good, blanks, -255, "version b is noninformative\n"},
        {blanks, blank, -255, "version a is noninformative\n"},
        {spacedCopy, goodCopy, -255, "version a has bad syntax: version string has embedded spaces\n"},
        {spaced, spacedCopy, -255, "version a has bad syntax: version string has embedded spaces\n"},
        {blank, blank, -255, "version a is noninformative\n"},
        {good, plainBlank, -255, "version b is noninformative\n"},
        {goodCopy, good, 0, ""},
        {good, Version("1.0"), 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left.toString() + " against " + c.right.toString());
        // The capture surrounds only the compare() call. It has to be ended before the next round
        // starts another one, so the result is kept in a variable and checked afterwards.
        testing::internal::CaptureStderr();
        const int result = c.left.compare(c.right);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        EXPECT_EQ(result, c.expected);
    }
}

// Digit runs count as whole numbers, even when the texts first differ in the middle of one. For
// "1.00019" against "1.0002" the runs are 19 and 2, so the left is higher, though character by
// character '1' is below '2'. Letters rank below other characters, and the byte 0xC3 falls between
// 'a' and '+'.
TEST(VersionTest, DebianCompareString) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"", "", 0},      {"~", "", -1},     {"~~", "~", -1},    {"~~a", "~~", 1},  {"a", "", 1},
        {"0", "", 0},     {"00", "0", 0},    {"1.00", "1.0", 0}, {"+", "a", 1},     {"a", "B", 1},
        {".", "+", 1},    {"1", "1a", -1},   {"9", "10", -1},    {"1.2", "1.10", -1}, {"\xc3", "a", 1},
        {"\xc3", "+", -1},
        // long shared beginnings: the difference still weighs whole numbers
        {"1.2.19", "1.2.100", -1}, {"1.2.010", "1.2.10", 0}, {"1.00019", "1.0002", 1}, {"1.2.3a", "1.2.34", -1},
        {"1ubuntu1", "1ubuntu10", -1}, {"1.0~rc1", "1.0~rc1+b1", -1}, {"1.0~rc", "1.0~rc~", 1},
        {"2.4.59", "2.4.59", 0}, {"12a", "12", 1}, {"1.20", "1.2", 1}, {"1.2a", "1.20", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " against " + c.b);
        EXPECT_EQ(sign(DebVersion::compareString(c.a, c.b)), c.expected);
        // Unlike the segment rule, this comparison must give the opposite sign when its sides are
        // swapped.
        EXPECT_EQ(sign(DebVersion::compareString(c.b, c.a)), -c.expected);
    }
    // A null pointer counts as an empty string.
    EXPECT_EQ(DebVersion::compareString(nullptr, ""), 0);
}

// ----------------------------------------------------------------- ordering

// Every text over a small alphabet, up to a length.
std::vector<std::string> allTexts(const std::string& alphabet, std::size_t maxLength) {
    // The empty text only seeds the first layer and is not returned, which matters because the
    // constructors refuse it. Four characters up to length 4 give 4 + 16 + 64 + 256 = 340 texts.
    std::vector<std::string> out, layer{""};
    for (std::size_t len = 1; len <= maxLength; ++len) {
        std::vector<std::string> next;
        for (const std::string& s : layer)
            for (char c : alphabet) next.push_back(s + c);
        out.insert(out.end(), next.begin(), next.end());
        layer.swap(next);
    }
    return out;
}

// version_order must be a total preorder (so std::sort is safe) and agree with
// compare wherever compare answers the same way round in both directions.
template <class V>
void checkOrder(const std::vector<std::string>& texts) {
    // The objects are held through base pointers, so each keeps the rule of V. A vector of Version
    // values would reduce every one to the segment rule.
    std::vector<std::unique_ptr<Version>> vs;
    for (const std::string& t : texts) vs.emplace_back(new V(t));
    const std::size_t n = vs.size();
    // All n * n answers are stored first, because the check over triples reads them n * n * n
    // times; 349 texts already make about 42 million triples.
    std::vector<int> ord(n * n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            const int o = version_order(*vs[i], *vs[j]);
            ord[i * n + j] = o;
            const int forward = sign(vs[i]->compare(*vs[j])), backward = sign(vs[j]->compare(*vs[i]));
            // Where compare() says "lower" in both directions it defines no order, so
            // version_order() is free to choose. The checks below still hold that choice to be
            // consistent.
            if (forward == -backward) {
                ASSERT_EQ(o, forward) << texts[i] << " against " << texts[j];
            }
        }
    for (std::size_t i = 0; i < n; ++i) {
        ASSERT_EQ(ord[i * n + i], 0) << texts[i];
        for (std::size_t j = 0; j < n; ++j) {
            ASSERT_EQ(ord[i * n + j], -ord[j * n + i]) << texts[i] << " against " << texts[j];
            for (std::size_t k = 0; k < n; ++k) {
                // i <= j and j <= k give i <= k, strict when either step is.
                const int ij = ord[i * n + j], jk = ord[j * n + k];
                if (ij <= 0 && jk <= 0) {
                    const int ik = ord[i * n + k];
                    ASSERT_LE(ik, 0) << texts[i] << ", " << texts[j] << ", " << texts[k];
                    // Ties need this too: if i equals j and j is below k, then i must be below k.
                    // std::sort relies on equal elements standing in the same relation to all
                    // others.
                    if (ij < 0 || jk < 0) {
                        ASSERT_LT(ik, 0) << texts[i] << ", " << texts[j] << ", " << texts[k];
                    }
                }
            }
        }
    }
}

TEST(VersionTest, SegmentOrderIsATotalPreorder) {
    std::vector<std::string> texts = allTexts("1a.0", 4);
    texts.push_back("01");
    texts.push_back("_");
    // Next to the generated "1." this gives a pair that differs only in its trailing separator,
    // the case where compare() is one-sided.
    texts.push_back("1_");
    texts.push_back("1.0B");
    texts.push_back("1:1");
    texts.push_back("0:1");
    texts.push_back("1.0-1");
    texts.push_back("1.0-1.");
    texts.push_back("1.0-1a");
    checkOrder<Version>(texts);
}

// Length 3 over five characters gives 155 texts, which keeps the cubic check small. Epochs and
// revisions come from the short list, as the alphabet has neither colon nor hyphen.
TEST(VersionTest, DebianOrderIsATotalPreorder) {
    std::vector<std::string> texts;
    for (const std::string& t : allTexts("1a~.+", 3))
        if (t[0] != '-') texts.push_back(t);
    for (const char* t : {"1-1", "1-a", "1-~", "1.0-1-1", "1:1", "0:1", "2:0", "1:1-0"}) texts.push_back(t);
    checkOrder<DebVersion>(texts);
}

// compare() calls these texts lower from both sides, which no sort can use. version_order()
// therefore treats them all as equal to each other, whatever the reason, and puts them below every
// text that can be ordered, here even "~".
TEST(VersionTest, UnorderableDebianTextsSortFirst) {
    DebVersion spaced("1.0 x"), badEpoch("abc:1"), blank("<unknown>"), low("~"), high("1:1");
    for (const Version* bad : {static_cast<const Version*>(&spaced), static_cast<const Version*>(&badEpoch),
                               static_cast<const Version*>(&blank)}) {
        SCOPED_TRACE(bad->toString());
        EXPECT_EQ(version_order(*bad, spaced), 0);
        EXPECT_EQ(version_order(*bad, blank), 0);
        EXPECT_EQ(version_order(*bad, low), -1);
        EXPECT_EQ(version_order(high, *bad), 1);
    }
}

// With compare() the left operand picks the rule, so a plain "1.0~rc1" and a Debian "1.0" would
// each be higher than the other. version_order() avoids this by keeping the two kinds apart.
TEST(VersionTest, MixedKindsOrderConsistently) {
    std::vector<std::unique_ptr<Version>> vs;
    vs.emplace_back(new Version("1.0~rc1"));
    vs.emplace_back(new DebVersion("1.0~rc1"));
    vs.emplace_back(new Version("1.0"));
    vs.emplace_back(new DebVersion("1.0"));
    vs.emplace_back(new DebVersion("2.0"));
    vs.emplace_back(new Version("0.5"));
    for (auto& a : vs)
        for (auto& b : vs) EXPECT_EQ(version_order(*a, *b), -version_order(*b, *a));
    std::vector<const Version*> ptrs;
    for (auto& v : vs) ptrs.push_back(v.get());
    std::sort(ptrs.begin(), ptrs.end(), VersionOrderLess());
    std::vector<std::string> sorted;
    // The text does not show the kind: of the two neighbouring "1.0~rc1" entries, the first is the
    // plain one and the second the DebVersion.
    for (const Version* v : ptrs) sorted.push_back(v->toString());
    // Plain versions by the segment rule, then DebVersions by the Debian rule.
    EXPECT_EQ(sorted, (std::vector<std::string>{"0.5", "1.0", "1.0~rc1", "1.0~rc1", "1.0", "2.0"}));
}

TEST(VersionTest, SortingRandomTextsIsSafe) {
    // Texts full of the cases compare() answers one-sidedly; std::sort with a
    // comparator that is not a strict weak ordering may read out of bounds.
    std::mt19937 random(7);
    // Without a hyphen or colon, and with at least one character per text, no constructor call
    // here can throw. The fixed seed repeats the same texts on each run.
    const std::string alphabet = "01a._~";
    std::vector<std::unique_ptr<Version>> owned;
    std::vector<const Version*> vs;
    for (int i = 0; i < 3000; ++i) {
        std::string t(1 + random() % 6, '1');
        for (char& c : t) c = alphabet[random() % alphabet.size()];
        owned.emplace_back(i % 2 ? static_cast<Version*>(new DebVersion(t)) : new Version(t));
        // Only the raw pointers get sorted. They stay valid while the owning vector grows, because
        // growth moves the owners and not the objects.
        vs.push_back(owned.back().get());
    }
    std::sort(vs.begin(), vs.end(), VersionOrderLess());
    // Checking neighbours is enough, since the order tests above cover transitivity.
    for (std::size_t i = 1; i < vs.size(); ++i) ASSERT_LE(version_order(*vs[i - 1], *vs[i]), 0);
}

}  // namespace

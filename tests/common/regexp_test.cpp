/*
 * Tests Regexp: matching, compile errors, captures, copies and the refusal of bad calls. Captures
 * are state of the single object: matchSub() fills them, getMatch() reads them, and both need an
 * object built with true as its second argument. Each expected failure goes through caught and is
 * then compared by expectError with four codes and a text from the message catalog.
 */
#include "common/Regexp.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/Messages.h"
#include "common/error.h"

namespace {

// The catalog text with each "%s" replaced in turn.
std::string filled(const char* key, std::vector<std::string> values) {
    // Values with no marker left for them are ignored, and markers with no value stay in the text.
    std::string text = Messages::get(key);
    std::size_t pos = 0;
    for (const std::string& v : values) {
        pos = text.find("%s", pos);
        if (pos == std::string::npos) break;
        text.replace(pos, 2, v);
        // Moves past the inserted value, so a "%s" inside a value is not filled itself. With the
        // text "%s: %s" and the values "x%s" and "y", the search goes on at position 3 and gives
        // "x%s: y".
        pos += v.size();
    }
    return text;
}

template <class Fn>
error caught(Fn fn) {
    try {
        fn();
    } catch (const error& e) {
        return e;
    }
    // Records the failure without leaving the function, which still has to return an error.
    ADD_FAILURE() << "no error thrown";
    return error();
}

void expectError(const error& e, int cls, int repeat, int sysState, int support, const std::string& text) {
    EXPECT_EQ(e.cls, cls);
    EXPECT_EQ(e.repeat, repeat);
    EXPECT_EQ(e.sysState, sysState);
    EXPECT_EQ(e.support, support);
    // Compares the last message only, so the error must hold at least one.
    EXPECT_EQ(e.messages.back(), text);
}

TEST(RegexpTest, Match) {
    struct {
        const char* pattern;
        const char* text;
        bool expected;
    } const cases[] = {
        {"^[a-zA-Z0-9_-]+$", "plain_name-2", true},
        {"^[a-zA-Z0-9_-]+$", "with.dot", false},
        {"^[a-zA-Z0-9_-]+$", "", false},
        {"ke", "kernel-image", true},  // anywhere unless anchored
        {"^ke", "linux-kernel", false},
        {"\\d+", "php5", true},
        {"\\d", "php", false},
        {"^\\w+$", "mod_ssl2", true},
        {"^\\w+$", "mod-ssl", false},
        {"^kernel(-[a-z]+)?$", "kernel-devel", true},
        {"^kernel(-[a-z]+)?$", "kernel-2", false},
        {"a|b", "xbx", true},
        {"^(ab)+$", "ababab", true},
        {"^abc$", "first\nabc\nlast", true},  // anchors see each line
        {"a.c", "a\nc", false},               // '.' does not cross a line
        {"[[:digit:]]{2,}", "v10", true},
        {"[[:digit:]]{2,}", "v1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on " + c.text);
        EXPECT_EQ(Regexp(c.pattern).match(c.text), c.expected);
        // Asking for subexpressions must not change the answer of a plain match, so each case runs
        // both ways.
        EXPECT_EQ(Regexp(c.pattern, true).match(c.text), c.expected);
    }
}

TEST(RegexpTest, MatchAny) {
    EXPECT_FALSE(Regexp::matchAny({}, "anything"));
    // The text php5 is matched by the last pattern alone, so the whole list has to be tried. The
    // text glibc-common fails them all: the second pattern is anchored at both ends, and the text
    // ends in a letter.
    const std::vector<Regexp> holds{Regexp("^kernel"), Regexp("^glibc$"), Regexp("\\d$")};
    EXPECT_TRUE(Regexp::matchAny(holds, "kernel-smp"));
    EXPECT_TRUE(Regexp::matchAny(holds, "glibc"));
    EXPECT_TRUE(Regexp::matchAny(holds, "php5"));
    EXPECT_FALSE(Regexp::matchAny(holds, "glibc-common"));
    // A null text is refused, never taken for "no match".
    EXPECT_THROW(Regexp::matchAny(holds, nullptr), error);
}

TEST(RegexpTest, CompileErrorNamesPatternAndReason) {
    // The reasons are the regex library's own descriptions.
    struct {
        const char* pattern;
        const char* reason;
    } const cases[] = {
        {"(abc", "Unmatched marking parenthesis ( or \\(."},
        {"abc)", "Unmatched marking parenthesis ( or \\(."},
        {"a**", "Invalid preceding regular expression prior to repetition operator."},
        {"[z-a]", "Invalid character class name, collating name, or character range."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        // The pattern is compiled in the constructor, so no object with a bad pattern ever exists.
        const error e = caught([&] { Regexp r(c.pattern); });
        expectError(e, 0, 1, 1, 2, filled("err_bad_regexp", {c.pattern, c.reason}));
    }
}

TEST(RegexpTest, NullTextIsAnInternalError) {
    const error e = caught([] { Regexp("a").match(nullptr); });
    expectError(e, 3, 1, 1, 3, Messages::get("err_bad_match_arg"));
}

TEST(RegexpTest, SearchThatGivesUpIsAnErrorNotANoMatch) {
    // The text does hold a match, but the matcher exceeds its bound on work
    // first; answering "no match" would be wrong.
    const std::string text = std::string(25, 'a') + "c";
    expectError(caught([&] { Regexp("(a|aa)*c").match(text.c_str()); }), 0, 1, 1, 2,
                Messages::get("err_regexp_nomem"));
    Regexp sub("(a|aa)*c", true);
    // matchSub() reports the same condition with its own text and with support 3 instead of 2.
    expectError(caught([&] { sub.matchSub(text); }), 0, 1, 1, 3, Messages::get("err_regexp_nomem2"));
    // The pattern itself is fine: with two letters a there are only two ways to try.
    EXPECT_TRUE(Regexp("(a|aa)*c").match("aac"));
}

TEST(RegexpTest, WithoutSubexpressionsOnlyMatchWorks) {
    Regexp r("^(a)(b)?$");
    // Each of the three methods has a text of its own, so the message tells which call was wrong.
    expectError(caught([&] { r.getNumSubexpr(); }), 3, 1, 1, 3, Messages::get("err_bad_subexpr"));
    expectError(caught([&] { r.matchSub("ab"); }), 3, 1, 1, 3, Messages::get("err_bad_subexpr2"));
    expectError(caught([&] { r.getMatch(0); }), 3, 1, 1, 3, Messages::get("err_bad_submatch"));
    // The refused calls leave the object usable for plain matching.
    EXPECT_TRUE(r.match("ab"));
}

TEST(RegexpTest, SubexpressionCaptures) {
    Regexp r("^([a-z]+)-([0-9.]+)(-(rc[0-9]))?$", true);
    // Four groups plus the whole match, which is number 0. Groups count by their opening
    // parenthesis, so the nested rc part is number 4.
    EXPECT_EQ(r.getNumSubexpr(), 5);
    expectError(caught([&] { r.getMatch(0); }), 3, 1, 1, 3, Messages::get("err_badmatch"));

    ASSERT_TRUE(r.matchSub("php-5.4"));
    EXPECT_EQ(r.getMatch(0), "php-5.4");
    EXPECT_EQ(r.getMatch(1), "php");
    EXPECT_EQ(r.getMatch(2), "5.4");
    EXPECT_EQ(r.getMatch(3), "");  // took no part in the match
    EXPECT_EQ(r.getMatch(4), "");
    // An index past the last group gives the standard exception and not the project's error type;
    // valid ones here are 0 to 4.
    EXPECT_THROW(r.getMatch(5), std::out_of_range);

    ASSERT_TRUE(r.matchSub("php-5.4-rc2"));
    EXPECT_EQ(r.getMatch(3), "-rc2");
    EXPECT_EQ(r.getMatch(4), "rc2");

    // A failed match forgets the earlier captures.
    EXPECT_FALSE(r.matchSub("PHP"));
    expectError(caught([&] { r.getMatch(0); }), 3, 1, 1, 3, Messages::get("err_badmatch"));

    // A pattern without groups still counts the whole match.
    EXPECT_EQ(Regexp("x", true).getNumSubexpr(), 1);
}

TEST(RegexpTest, CopiesShareThePatternButNotTheCaptures) {
    Regexp original("^(\\w+)=(.*)$", true);
    ASSERT_TRUE(original.matchSub("KEY=value"));

    Regexp copy(original);
    // The copy starts without captures although the original holds some, and the original keeps
    // its own.
    expectError(caught([&] { copy.getMatch(0); }), 3, 1, 1, 3, Messages::get("err_badmatch"));
    EXPECT_EQ(original.getMatch(1), "KEY");

    ASSERT_TRUE(copy.matchSub("A=b"));
    EXPECT_EQ(copy.getMatch(2), "b");
    EXPECT_EQ(original.getMatch(2), "value");

    Regexp assigned("other", true);
    // Gives the target captures of its own first, so the check after the assignment proves that
    // they were dropped.
    ASSERT_TRUE(assigned.matchSub("other"));
    assigned = original;
    expectError(caught([&] { assigned.getMatch(0); }), 3, 1, 1, 3, Messages::get("err_badmatch"));
    // The text C=d fits only the assigned pattern, not the earlier one.
    ASSERT_TRUE(assigned.matchSub("C=d"));
    EXPECT_EQ(assigned.getMatch(1), "C");
}

TEST(RegexpTest, LastCopyKeepsThePatternAlive) {
    // Copies come and go in any order; whichever is left still matches. Under a
    // memory checker a pattern freed too early or twice shows here.
    std::vector<Regexp> list;
    {
        Regexp first("^hold-[0-9]+$");
        for (int i = 0; i < 5; ++i) list.push_back(first);
        Regexp self(first);
        // An assignment that released its own pattern before taking the new one would break here.
        self = self;
        // The list now holds six copies; the two objects they came from end with this scope.
        list.push_back(self);
    }
    // Three copies remain, and erasing from the front also assigns the later elements over the
    // earlier ones.
    list.erase(list.begin(), list.begin() + 3);
    Regexp other("unrelated");
    other = list.back();
    // From here on other is the last holder of the pattern.
    list.clear();
    EXPECT_TRUE(other.match("hold-42"));
    EXPECT_FALSE(other.match("hold-x"));
}

}  // namespace

#include "common/shell_quote.h"

#include "common/ChildProcess.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Words that a shell would otherwise expand, split, glob or end early at.
const char* const trickyWords[] = {
    "",
    "plain",
    "two words",
    "  leading and trailing  ",
    "it's",
    "'",
    "''",
    "'quoted'",
    "\"double\"",
    "$(echo injected)",
    "`echo injected`",
    "$HOME ${PATH} $1 $@",
    "a;b|c&d>e<f",
    "line one\nline two\n",
    "tab\there",
    "back\\slash\\",
    "*",
    "~",
    "-n",
    "--option=value",
    "#not a comment",
    "!bang",
    "new\r\nline",
    "\xc3\xa9t\xc3\xa9",  // UTF-8 bytes pass through
};

}  // namespace

TEST(ShellQuoteTest, QuotedForms) {
    const struct {
        const char* word;
        const char* quoted;
    } cases[] = {
        {"", "''"},
        {"abc", "'abc'"},
        {"it's", "'it'\\''s'"},
        {"'", "''\\'''"},
        {"$(x) `y`", "'$(x) `y`'"},
    };
    for (const auto& c : cases) EXPECT_EQ(shell_quote(c.word), c.quoted) << c.word;
}

// The real test of a quoting: /bin/sh must hand the word to the program
// unchanged, as exactly one argument.
TEST(ShellQuoteTest, ShellPassesEveryWordThroughUnchanged) {
    for (const char* word : trickyWords) {
        std::ostringstream out, err;
        const int code = exec_checked("printf %s " + shell_quote(word), false, true, &out, &err);
        EXPECT_EQ(code, 0) << word;
        EXPECT_EQ(out.str(), word) << "quoted as " << shell_quote(word);
        EXPECT_EQ(err.str(), "");
    }
}

TEST(ShellQuoteTest, EachWordStaysOneArgument) {
    std::string command = "printf '<%s>'";
    std::string expected;
    for (const char* word : trickyWords) {
        command += " " + shell_quote(word);
        expected += "<" + std::string(word) + ">";
    }
    std::ostringstream out;
    EXPECT_EQ(exec_checked(command, false, true, &out), 0);
    EXPECT_EQ(out.str(), expected);
}

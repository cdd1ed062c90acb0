/*
 * Checks the string, escaping, conversion, environment and timing helpers, mostly by walking
 * tables of inputs with the exact results expected. The two line splitters share one runner, which
 * takes the splitter as a function pointer and also compares the four codes of the error when a
 * line is refused. Tests that look at the pending log or need a scratch directory run on the
 * LogStateTest fixture, the others on plain TEST. Labels put the input in brackets where blanks
 * matter, so a failure shows which row broke.
 */
#include "common/strutil.h"

#include "log_test_support.h"

#include "common/Messages.h"
#include "common/error.h"
#include "messages/format.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Items = std::vector<std::string>;

// One split: the items, or the text of the error that refuses the line.
struct SplitCase {
    std::string line;
    Items items;
    std::string errorText;  // empty: no error expected
};

// Runs each line through `split` and accepts one of two outcomes: the listed items, or an error
// whose text is errorText plus a line feed. A line that should have been refused but returns fails
// at the errorText check; one that should have passed but throws fails at the text comparison.
// expectedCodes holds cls, repeat, sysState and support in that order and serves the whole table.
void runSplitCases(Items (*split)(const std::string&), const std::vector<SplitCase>& cases, int expectedCodes[4]) {
    for (const SplitCase& c : cases) {
        try {
            Items got = split(c.line);
            EXPECT_TRUE(c.errorText.empty()) << "[" << c.line << "] was accepted";
            EXPECT_EQ(got, c.items) << "[" << c.line << "]";
        } catch (const error& e) {
            EXPECT_EQ(e.text(), c.errorText + "\n") << "[" << c.line << "]";
            EXPECT_EQ(e.cls, expectedCodes[0]);
            EXPECT_EQ(e.repeat, expectedCodes[1]);
            EXPECT_EQ(e.sysState, expectedCodes[2]);
            EXPECT_EQ(e.support, expectedCodes[3]);
        }
    }
}

}  // namespace

// An unquoted item is trimmed and may hold no blank inside, so "one two" is refused while "one
// ,two" gives two items. In a quoted item only \" is unescaped, \b stays as two characters, and
// what follows the closing quote is dropped up to the next comma: "ab"cd, e gives ab and e. A
// quoted empty item counts, an unquoted one does not, and a missing closing quote is accepted.
TEST(StrutilTest, SplitCsvLine) {
    const std::string refused = Messages::get("err_csv_no_quote");
    std::vector<SplitCase> cases = {
        {"a, \"b c\" , d", {"a", "b c", "d"}, ""},
        {"   ", {}, ""},
        {"", {}, ""},
        {"one, two", {"one", "two"}, ""},
        {"one,two,", {"one", "two"}, ""},
        {"one two", {}, refused},
        {"one ,two", {"one", "two"}, ""},
        {"\"x\\\"y\"", {"x\"y"}, ""},
        {"\"a\\b\"", {"a\\b"}, ""},
        {"\"ab\"cd, e", {"ab", "e"}, ""},
        {"\"ab\"\"cd\", e", {"ab", "e"}, ""},
        {"\"ab", {"ab"}, ""},
        {"\"\", x", {"", "x"}, ""},
        {"\"a,b\",c", {"a,b", "c"}, ""},
        {"x\"y, z\\", {"x\"y", "z\\"}, ""},
        {"\ta\t,\nb", {"a", "b"}, ""},
        // A stray comma where an item should begin yields no item.
        {"a,,b", {"a", "b"}, ""},
        {",a", {"a"}, ""},
        {"a, ,b,,", {"a", "b"}, ""},
    };
    // A refused CSV line carries four zero codes, unlike split_quoted below.
    int codes[4] = {0, 0, 0, 0};
    runSplitCases(splitCsvLine, cases, codes);
}

TEST(StrutilTest, SplitQuoted) {
    // The message quotes the complete line, not just the word at fault, as the case x 'ab'c y
    // shows.
    auto refused = [](const std::string& line) { return msgf("err_spsepval", line); };
    std::vector<SplitCase> cases = {
        {"one \"two three\" 'four five'", {"one", "two three", "four five"}, ""},
        {"  a\t b\n", {"a", "b"}, ""},
        {"", {}, ""},
        {"\"a\\\"b\"", {"a\"b"}, ""},
        {"\"a\\\\b\"", {"a\\b"}, ""},
        {"'a\\b'", {"a\\b"}, ""},
        {"'a\"b' \"a'b\"", {"a\"b", "a'b"}, ""},
        {"\"ab\"c", {}, refused("\"ab\"c")},
        {"x 'ab'c y", {}, refused("x 'ab'c y")},
        {"ab\"cd\"", {"ab\"cd\""}, ""},
        {"\"ab", {"ab"}, ""},
        {"\"\" ''", {"", ""}, ""},
        // Nothing left to take after an opening quote or a final backslash.
        {"x \"", {"x", ""}, ""},
        {"\"ab\\", {"ab"}, ""},
    };
    // In the order the runner reads them: cls 0, repeat 1, sysState 1, support 2.
    int codes[4] = {0, 1, 1, 2};
    runSplitCases(split_quoted, cases, codes);
}

// An empty set joins to "stable", not to an empty string.
TEST(StrutilTest, JoinComma) {
    EXPECT_EQ(join_comma({}), "stable");
    EXPECT_EQ(join_comma({"beta"}), "beta");
    // The order of an unordered_set is unspecified, so the expected text is built by walking the
    // same set instead of being written out.
    std::unordered_set<std::string> two = {"stable", "release"};
    std::string expected;
    for (const std::string& t : two) expected += (expected.empty() ? "" : ",") + t;
    EXPECT_EQ(join_comma(two), expected);
}

TEST(StrutilTest, Trimming) {
    struct Case {
        std::string in, trimmed, trimmedCopy;
    } cases[] = {
        {" \tx y \n", "x y", "x y"},
        {" \t\n\r\f\v", "", ""},
        {"", "", ""},
        {"x", "x", "x"},
        {"\vx\f", "x", "x"},
        {"a  b", "a  b", "a  b"},
    };
    for (const Case& c : cases) {
        // trim() edits its argument in place and needs a writable, NUL-terminated buffer. The
        // result is read from the same pointer, so leading blanks have to be gone from the front
        // of the buffer, not merely skipped.
        std::vector<char> buffer(c.in.begin(), c.in.end());
        buffer.push_back('\0');
        trim(buffer.data());
        EXPECT_STREQ(buffer.data(), c.trimmed.c_str()) << "[" << c.in << "]";
        EXPECT_EQ(trim_copy(c.in), c.trimmedCopy) << "[" << c.in << "]";
    }
    // A null pointer is accepted and must not crash.
    trim(nullptr);

    // One call takes off a single line feed, so two at the end leave one.
    char text[] = "line\n\n";
    chomp(text);
    EXPECT_STREQ(text, "line\n");
    char empty[] = "";
    chomp(empty);
    EXPECT_STREQ(empty, "");
}

TEST(StrutilTest, SmallTextHelpers) {
    std::string mixed = "MiXeD-Case_1\xC3\x89";
    to_lower(mixed);
    EXPECT_EQ(mixed, "mixed-case_1\xC3\x89") << "bytes beyond ASCII are left alone";

    // The cut is at the first dot: host.example.com gives host, and a leading dot leaves nothing.
    EXPECT_EQ(strip_domain("host.example.com"), "host");
    EXPECT_EQ(strip_domain("host"), "host");
    EXPECT_EQ(strip_domain(".lead"), "");

    struct Case {
        std::string text, suffix;
        bool ends;
    } cases[] = {
        {"pkg.rpm", ".rpm", true}, {"rpm", ".rpm", false}, {"anything", "", true}, {"", "", true},
        {"x.RPM", ".rpm", false},  {"a.rpm.bak", ".rpm", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ends_with(c.text, c.suffix), c.ends) << c.text << " / " << c.suffix;
}

// The result is wrapped in double quotes. Control bytes, 0x7f and bytes such as 0xE9 become \x
// with two lower-case digits, while a quote or backslash gets a backslash before it. The last row
// passes its length of 5, or the leading NUL would end the string at once.
TEST(StrutilTest, HexEscape) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", "\"\""},
        {"a\n", "\"a\\x0a\""},
        {"\xE9", "\"\\xe9\""},
        {"\\", "\"\\\\\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {std::string("\0\x1f\x7f~ ", 5), "\"\\x00\\x1f\\x7f~ \""},
    };
    for (const Case& c : cases) EXPECT_EQ(hex_escape(c.in), c.out);
    EXPECT_EQ(hex_escape("a\tb"), "\"a\\x09b\"");
    // The cast selects the const char* overload, where null reads as an empty text.
    EXPECT_EQ(hex_escape(static_cast<const char*>(nullptr)), "\"\"");
}

// A line feed becomes <br> followed by a literal \n, a tab or form feed a backslash escape, and a
// slash gets a backslash. Carriage returns and other control bytes are dropped, but 0x7f and UTF-8
// bytes pass: the seven-byte row keeps a, 0x7f and the two bytes after it.
TEST(StrutilTest, XmlEscapeAndNl2br) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"\n\r", "\"<br>\\n\""},
        {"1 < 2 & 3", "\"1 &lt; 2 &amp; 3\""},
        {"/usr/bin", "\"\\/usr\\/bin\""},
        {"\t\f\"'>\\", "\"\\t\\f&quot;&apos;&gt;\\\\\""},
        {std::string("a\0\x0b\x1f\x7f\xC3\xA9", 7), "\"a\x7f\xC3\xA9\""},
        {"", "\"\""},
    };
    for (const Case& c : cases) EXPECT_EQ(xml_escape(c.in), c.out);

    // nl2br drops the carriage return, puts the tag before each line feed, and escapes no markup.
    EXPECT_EQ(nl2br("a\r\nb\n"), "a<br />\nb<br />\n");
    EXPECT_EQ(nl2br("<b>"), "<b>");
}

using StrutilLogTest = LogStateTest;

// The match is exact, with case and blanks counting. Unknown text converts to false and is logged;
// the known false words and the empty text give false silently.
TEST_F(StrutilLogTest, ToBool) {
    struct Case {
        const char* text;
        bool value;
        bool logged;
    } cases[] = {
        {"true", true, false},  {"1", true, false},   {"yes", true, false}, {"on", true, false},
        {"false", false, false}, {"0", false, false}, {"no", false, false}, {"off", false, false},
        {"", false, false},      {"TRUE", false, true}, {"y", false, true}, {" true", false, true},
    };
    for (const Case& c : cases) {
        // Emptied for each row, or the message of an earlier row would break a later one that
        // expects an empty log.
        Log::pendingStream.str(std::string());
        EXPECT_EQ(to_bool(std::string(c.text)), c.value) << c.text;
        EXPECT_EQ(to_bool(c.text), c.value) << c.text;
        const std::string line = std::string("Converting to boolean: '") + c.text + "' has been converted to 'false'\n";
        const std::string logged = Log::pendingStream.str();
        if (c.logged)
            EXPECT_NE(logged.find(line), std::string::npos) << logged;
        else
            EXPECT_EQ(logged, "") << c.text;
    }
    Log::pendingStream.str(std::string());
    EXPECT_FALSE(to_bool(static_cast<const char*>(nullptr)));
    EXPECT_EQ(Log::pendingStream.str(), "");
}

// An optional single sign and decimal digits are all that is read, and empty text is 0. The limits
// of int are accepted and one step beyond either is refused, not wrapped or clamped.
TEST(StrutilTest, ToIntReadsTheWholeTextStrictly) {
    struct Good {
        const char* text;
        int value;
    } good[] = {
        {"-12", -12}, {"+7", 7}, {"0", 0}, {"007", 7}, {"", 0}, {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
    };
    for (const Good& g : good) EXPECT_EQ(to_int(g.text), g.value) << g.text;

    const char* bad[] = {"+-5", "1-2", "-", "+", " 1", "1 ", "1a", "0x10", "1.5", "2147483648", "-2147483649",
                         "99999999999999999999999"};
    for (const char* text : bad) {
        try {
            int value = to_int(text);
            ADD_FAILURE() << "[" << text << "] gave " << value;
        } catch (const error& e) {
            EXPECT_EQ(e.text(), Messages::get("err_non_digit") + "\n") << text;
            EXPECT_EQ(e.cls + e.repeat + e.sysState + e.support, 0) << text;
        }
    }
}

using StrutilFileTest = LogStateTest;

TEST_F(StrutilFileTest, Md5OfFile) {
    struct Case {
        std::string content, digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    };
    for (const Case& c : cases) {
        const std::string path = dir + "/f";
        // The temporary stream closes at the end of this statement, so the content is on file
        // before the digest is taken.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.content;
        EXPECT_EQ(md5_of_file(path), c.digest);
    }
    // An unreadable path gives an empty string, which differs from the digest of an empty file.
    EXPECT_EQ(md5_of_file(dir + "/missing"), "");
}

TEST(StrutilTest, EnvironmentSleepAndStopwatch) {
    const char* name = "MORDIVAL_STRUTIL_TEST_VARIABLE";
    unset_env(name);
    EXPECT_EQ(get_env(name), "");
    set_env(name, "first");
    set_env(name, "second value");
    EXPECT_EQ(get_env(name), "second value");
    unset_env(name);
    EXPECT_EQ(std::getenv(name), nullptr);

    auto before = std::chrono::steady_clock::now();
    sleep_ms(60);
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(60));
    // A negative time must be tolerated; the test only needs the call to return.
    sleep_ms(-5);

    Stopwatch unstarted;
    EXPECT_EQ(unstarted.elapsed(), -1.0);
    Stopwatch watch;
    watch.start();
    double elapsed = watch.elapsed();
    EXPECT_GE(elapsed, 0.0);
    EXPECT_LE(elapsed, 1.0);
    // elapsed() leaves its end time in the object, so the same difference can be formed again and
    // compared exactly.
    EXPECT_EQ(elapsed, static_cast<double>(watch.endTime - watch.startTime));
}

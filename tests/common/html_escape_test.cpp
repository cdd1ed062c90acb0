#include "common/html_escape.h"

#include <gtest/gtest.h>

#include <string>

TEST(HtmlEscapeTest, Text) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"a & b", "a &amp; b"},
        {"\"double\" 'single'", "&quot;double&quot; &#39;single&#39;"},
        // Entities in the input stay text: the browser shows them as typed.
        {"&#x3c;b&#x3e;", "&amp;#x3c;b&amp;#x3e;"},
        {"&lt;", "&amp;lt;"},
        {"&amp;", "&amp;amp;"},
        {"line\nbreak", "line\nbreak"},
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
    };
    for (const auto& c : cases) EXPECT_EQ(html_escape_text(c.in), c.out) << c.in;
}

TEST(HtmlEscapeTest, Attribute) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"value", "value"},
        {"\" onmouseover=\"x()", "&quot; onmouseover=&quot;x()"},
        {"' onclick='x()", "&#39; onclick=&#39;x()"},
        {"a<b>c&d", "a&lt;b&gt;c&amp;d"},
        {"&#x22;", "&amp;#x22;"},
        {"tab\tline\nreturn\r", "tab&#9;line&#10;return&#13;"},
    };
    for (const auto& c : cases) EXPECT_EQ(html_escape_attribute(c.in), c.out) << c.in;
}

TEST(HtmlEscapeTest, UrlEncode) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"a+b&c=d?e#f/g", "a%2Bb%26c%3Dd%3Fe%23f%2Fg"},
        {"<\"'>", "%3C%22%27%3E"},
        {"%", "%25"},
        {"\xc3\xa9", "%C3%A9"},
        {"\n\r", "%0A%0D"},
    };
    for (const auto& c : cases) EXPECT_EQ(url_encode(c.in), c.out) << c.in;
    EXPECT_EQ(url_encode(std::string("a\0b", 3)), "a%00b");
}

TEST(HtmlEscapeTest, ScriptLiteral) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"it's \"quoted\"", "it\\x27s \\x22quoted\\x22"},
        {"back\\slash", "back\\\\slash"},
        {"</script><script>x()</script>", "\\x3c/script\\x3e\\x3cscript\\x3ex()\\x3c/script\\x3e"},
        {"<!--", "\\x3c!--"},
        {"a & b", "a \\x26 b"},
        {"&#x3c;", "\\x26#x3c;"},
        {"one\ntwo\r\tthree", "one\\ntwo\\r\\tthree"},
        {"\x01\x1f\x7f", "\\x01\\x1f\\x7f"},
        {"\xc3\xa9", "\xc3\xa9"},
        {"a\xe2\x80\xa8" "b\xe2\x80\xa9" "c", "a\\u2028b\\u2029c"},
        {"\xe2\x80\xa6", "\xe2\x80\xa6"},  // other characters of that block stay
    };
    for (const auto& c : cases) EXPECT_EQ(script_literal_escape(c.in), c.out) << c.in;
    EXPECT_EQ(script_literal_escape(std::string("a\0b", 3)), "a\\x00b");
}

// A catalog text full of line separators is escaped in one pass: with each
// one replaced where it stood, this many would take many minutes.
TEST(HtmlEscapeTest, ScriptLiteralOfManyLineSeparatorsInOnePass) {
    const std::size_t n = 1u << 22;
    std::string in, expected;
    in.reserve(n * 7);
    expected.reserve(n * 13);
    for (std::size_t i = 0; i < n; ++i) {
        in += i % 2 ? "\xe2\x80\xa9" : "\xe2\x80\xa8";
        in += "\xe2\x80";  // the start of one, cut short by the next
        expected += i % 2 ? "\\u2029" : "\\u2028";
        expected += "\xe2\x80";
    }
    EXPECT_TRUE(script_literal_escape(in) == expected);
}

// Whatever the input, the escaped forms hold none of the characters that
// would end the place they are written in.
TEST(HtmlEscapeTest, NoByteEndsItsPlace) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    EXPECT_EQ(html_escape_text(all).find_first_of("<>\"'"), std::string::npos);
    EXPECT_EQ(html_escape_attribute(all).find_first_of("<>\"'\n\r\t"), std::string::npos);
    EXPECT_EQ(script_literal_escape(all).find_first_of(std::string("<>\"'&\n\r\0", 8)), std::string::npos);
    for (char c : url_encode(all)) EXPECT_TRUE(isalnum(static_cast<unsigned char>(c)) || strchr("-._~%", c)) << c;
}

#include "common/base64.h"

#include "common/ChildProcess.h"
#include "common/shell_quote.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Bytes of every value, in an order that is not a run.
std::string sample_bytes(std::size_t n) {
    std::string out;
    unsigned x = 7;
    for (std::size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        out += static_cast<char>((x >> 16) & 0xFF);
    }
    return out;
}

// coreutils' base64 -w 76, with its line feeds turned into CR LF and the
// final line feed that it always writes dropped unless the text ends on a
// full line of 76 characters (19 groups, the last one possibly padded).
std::string coreutils_base64(const std::string& data) {
    char path[] = "/tmp/base64-test-XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
    close(fd);
    std::ostringstream out;
    EXPECT_EQ(exec_checked("base64 -w 76 " + shell_quote(path), false, true, &out), 0);
    unlink(path);
    std::string text = out.str();
    if ((data.size() + 2) / 3 % 19 != 0 && !text.empty() && text.back() == '\n') text.pop_back();
    std::string crlf;
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return crlf;
}

}  // namespace

TEST(Base64Test, KnownTexts) {
    const struct {
        const char* data;
        const char* text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe\xfd", "//79"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base64_encode(c.data), c.text) << c.data;
        EXPECT_EQ(base64_decode(c.text), c.data) << c.text;
    }
}

// Lengths around the line of 57 bytes: every line of 76 characters ends with
// CR LF, a padded group too; a partial group stays with its padding.
TEST(Base64Test, LinesMatchCoreutils) {
    for (std::size_t n : {0u, 1u, 2u, 3u, 55u, 56u, 57u, 58u, 59u, 60u, 113u, 114u, 115u, 171u, 1000u, 1533u}) {
        const std::string data = sample_bytes(n);
        const std::string text = base64_encode(data);
        EXPECT_EQ(text, coreutils_base64(data)) << n << " bytes";
        EXPECT_EQ(base64_decode(text), data) << n << " bytes";
    }
}

TEST(Base64Test, LineBreaksOfFiftySevenAndFiftyEightBytes) {
    const std::string line57 = base64_encode(std::string(57, 'a'));
    ASSERT_EQ(line57.size(), 78u);
    EXPECT_EQ(line57.substr(76), "\r\n");
    const std::string line58 = base64_encode(std::string(58, 'a'));
    ASSERT_EQ(line58.size(), 82u);
    EXPECT_EQ(line58.substr(76, 2), "\r\n");
    EXPECT_EQ(line58.substr(78), "YQ==");
}

// The decoder takes what a careless peer sends: foreign characters are
// skipped, "=" ends the text, a lone trailing character gives nothing.
TEST(Base64Test, LenientDecoding) {
    const struct {
        const char* text;
        const char* data;
    } cases[] = {
        {"Zm9v\r\nYmFy", "foobar"},
        {"Zm 9v\tYm\nFy", "foobar"},
        {"  Zm9vYmFy  ", "foobar"},
        {"Zm9v*Ym#Fy!", "foobar"},
        {"Zm9vYg", "foob"},         // padding left off
        {"Zm9vYmE", "fooba"},
        {"Zm9vY", "foo"},           // one value left over gives no byte
        {"Zm8=Zm9v", "fo"},         // "=" stops the decoding
        {"=Zm9v", ""},
        {"", ""},
        {"\r\n\r\n", ""},
        {"\xc3\xa9Zm9v", "foo"},    // bytes above ASCII are foreign too
        {"Zm9v-_", "foo"},          // the URL alphabet is not ours
    };
    for (const auto& c : cases) EXPECT_EQ(base64_decode(c.text), c.data) << c.text;
}

TEST(Base64Test, EveryByteRoundTrips) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    EXPECT_EQ(base64_decode(base64_encode(all)), all);
}

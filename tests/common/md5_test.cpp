/*
 * Checks the MD5 routines against the md5sum program and known digests, and the allocator behind
 * md5rep_t. Files go through md5_file in one call, while Md5Context needs md5_init, then any
 * number of md5_update calls, then md5_hex_end for text or md5_final for raw bytes.
 */
#include "common/md5rep.h"

#include "common/error.h"
#include "namespace_child.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using test_support::TempDir;

namespace {

// md5sum's answer for a file.
std::string md5sumOf(const std::string& path) {
    std::string command = "md5sum '" + path + "'";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return "popen failed";
    char line[256] = "";
    if (!std::fgets(line, sizeof line, p)) line[0] = '\0';
    pclose(p);
    // The digest is the first 32 characters of the line. If md5sum prints nothing the result is
    // empty and matches no digest.
    return std::string(line).substr(0, 32);
}

// The same seed gives the same bytes in every run, so a failure can be repeated.
std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(generator());
    return bytes;
}

}  // namespace

TEST(Md5Test, FileDigestsMatchMd5sum) {
    if (std::system("command -v md5sum >/dev/null 2>&1") != 0) GTEST_SKIP() << "md5sum is missing";
    TempDir dir;
    // Sizes around the 8192-byte read and the 64-byte block.
    const std::size_t sizes[] = {0, 1, 55, 56, 64, 8191, 8192, 8193, 16384, 5 * 1024 * 1024 + 3};
    // Padding takes one byte plus an 8-byte length: 55 + 9 = 64 still fits one block, while 56
    // needs a second.
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        std::string path = dir.file("f" + std::to_string(size), randomBytes(size, static_cast<unsigned>(size)));
        char text[md5_text_length];
        // Old content in the buffer must be overwritten, terminator included.
        std::memset(text, 'x', sizeof text);
        ASSERT_EQ(md5_file(path.c_str(), text), text);
        EXPECT_EQ(std::string(text), md5sumOf(path));
    }
    // With no buffer the text comes in a block of its own.
    std::string empty = dir.file("empty", "");
    // The caller owns this block and releases it with free.
    char* text = md5_file(empty.c_str(), nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "d41d8cd98f00b204e9800998ecf8427e");
    std::free(text);
}

TEST(Md5Test, UnreadableFilesGiveNoDigest) {
    TempDir dir;
    const struct {
        std::string path;
        int err;
    } cases[] = {
        {dir.path() + "/missing", ENOENT},
        // Opens, but every read fails: a partial digest must not pass for the file's.
        {dir.path(), EISDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        char text[md5_text_length] = "";
        // Cleared so that the value checked below comes from this call.
        errno = 0;
        EXPECT_EQ(md5_file(c.path.c_str(), text), nullptr);
        EXPECT_EQ(errno, c.err);
    }
}

TEST(Md5Test, ContextDigestsPiecesAndStartsOver) {
    // RFC 1321 test suite values.
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    Md5Context context;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // One context serves all messages, so this must wipe what the last one left. In the
        // 80-byte message the tenth piece covers bytes 63 to 69 and crosses the block boundary at
        // 64.
        md5_init(context);
        // Uneven pieces across block boundaries.
        for (std::size_t at = 0; at < c.message.size(); at += 7)
            md5_update(context, c.message.data() + at, std::min<std::size_t>(7, c.message.size() - at));
        char text[md5_text_length];
        ASSERT_EQ(md5_hex_end(context, text), text);
        EXPECT_STREQ(text, c.digest);
    }
    unsigned char digest[md5_digest_length];
    md5_init(context);
    md5_update(context, "abc", 3);
    md5_final(digest, context);
    // First and last byte of the "abc" digest above, 90...72.
    EXPECT_EQ(digest[0], 0x90);
    EXPECT_EQ(digest[15], 0x72);
}

TEST(Md5Test, DigestRecordsComeFromZeroFilledBlocks) {
    const std::size_t count = 16384 + 1;
    std::vector<md5rep_t*> records;
    for (std::size_t i = 0; i < count; ++i) {
        md5rep_t* record = new md5rep_t;
        // Checked before the record is filled, so the zeros must come from the allocation.
        for (unsigned char b : record->digest) ASSERT_EQ(b, 0) << "record " << i;
        std::memset(record->digest, static_cast<int>(i & 0xff), sizeof record->digest);
        records.push_back(record);
    }
    // Consecutive records lie side by side except at one block boundary.
    int breaks = 0;
    // Pointer arithmetic on md5rep_t: a neighbour is exactly one record further on.
    for (std::size_t i = 1; i < count; ++i)
        if (records[i] != records[i - 1] + 1) ++breaks;
    EXPECT_EQ(breaks, 1);
    // Read back after all records are filled: neighbours hold different values, so an overlap
    // would show.
    for (std::size_t i = 0; i < count; ++i)
        for (unsigned char b : records[i]->digest) ASSERT_EQ(b, i & 0xff) << "record " << i;
}

TEST(Md5Test, DigestRecordsRefuseOtherSizesAndStayQuietOnDelete) {
    try {
        // A plain new expression always passes the size of the type, so the operator is called
        // directly to ask for another one.
        md5rep_t::operator new(32);
        ADD_FAILURE() << "32 bytes were handed out";
    } catch (const error& e) {
        EXPECT_EQ(e.text(), internalError("md5rep", 9).text());
        EXPECT_EQ(e.cls, 3);
        EXPECT_EQ(e.support, 3);
    }
    // Standard output may carry the XML document of a run.
    testing::internal::CaptureStdout();
    // Both the allocation and the delete run under the capture, so neither may print.
    md5rep_t* record = new md5rep_t;
    delete record;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

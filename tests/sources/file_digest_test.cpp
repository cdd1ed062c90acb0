#include "sources/file_digest.h"

#include "common/error.h"
#include "tests/common/namespace_child.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using test_support::TempDir;

namespace {

// What the coreutils tool prints for the file: the oracle.
std::string toolDigest(const std::string& tool, const std::string& path) {
    std::string out;
    FILE* p = popen((tool + " '" + path + "'").c_str(), "r");
    if (!p) return out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
    return out.substr(0, out.find(' '));
}

TEST(FileDigestTest, IndexNamesOfAlgorithmsGiveTheToolsDigest) {
    TempDir dir;
    // More than one read buffer, so the digest is taken in pieces.
    const std::string path = dir.file("list.xml.gz", std::string(70000, 'x') + "tail");
    const struct {
        const char* type;
        const char* tool;
    } cases[] = {
        {"sha256", "sha256sum"}, {"SHA256", "sha256sum"}, {"sha", "sha1sum"},
        {"sha1", "sha1sum"},     {"md5", "md5sum"},       {"sha512", "sha512sum"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        std::string digest;
        ASSERT_TRUE(file_digest(path, c.type, digest));
        EXPECT_EQ(toolDigest(c.tool, path), digest);
    }
}

TEST(FileDigestTest, AnUnknownAlgorithmIsNotAFailure) {
    TempDir dir;
    const std::string path = dir.file("f", "data");
    std::string digest = "kept";
    EXPECT_FALSE(file_digest(path, "crc-unknown", digest));
    EXPECT_EQ("kept", digest);
    // Even for a file that is not there: nothing could be checked anyway.
    EXPECT_FALSE(file_digest(dir.path() + "/missing", "crc-unknown", digest));
}

TEST(FileDigestTest, AFileThatCannotBeReadThrowsTheReason) {
    TempDir dir;
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {dir.path() + "/missing", "No such file or directory"},
        // Opens, but every read fails: no digest of the part read may pass.
        {dir.path(), "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string digest = "kept";
        try {
            file_digest(c.path, "sha256", digest);
            ADD_FAILURE() << "no error";
        } catch (const error& e) {
            ASSERT_EQ(1u, e.messages.size());
            EXPECT_EQ(c.reason, e.messages.back());
        }
        EXPECT_EQ("kept", digest);
    }
}

}  // namespace

// Unpacking a server's gzip file: what it unpacks to is bounded, and the
// bound's refusal says so.

#include "sources/gunzip.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "common/ChildProcess.h"
#include "common/error.h"
#include "common/shell_quote.h"

namespace {

// A gzip file in `dir` that unpacks to `size` zero bytes.
std::string gzipOfZeros(const PrivateTempDir& dir, std::uint64_t size) {
    const std::string path = dir.file("zeros-" + std::to_string(size) + ".gz");
    exec_checked("head -c " + std::to_string(size) + " /dev/zero | gzip -c > " + shell_quote(path), false, true);
    return path;
}

std::uint64_t sizeOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return static_cast<std::uint64_t>(in.tellg());
}

TEST(Gunzip, UnpackedSizeIsBounded) {
    PrivateTempDir dir("gunzip-test");
    const std::uint64_t bound = 10000;
    const struct {
        std::uint64_t size;
        bool refused;
    } cases[] = {
        {0, false},
        {bound, false},
        {bound + 1, true},   // within the shell's last block: zcat ends, the size check refuses
        {bound + 600, true}, // past the block: zcat is stopped
        // 256 MiB from a download of a quarter of a MiB: stopped right after the bound.
        {std::uint64_t(256) << 20, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string compressed = gzipOfZeros(dir, c.size);
        const std::string target = dir.file("plain");
        try {
            zcatInto(compressed, target, bound);
            EXPECT_FALSE(c.refused);
            EXPECT_EQ(sizeOf(target), c.size);
        } catch (const error& e) {
            EXPECT_TRUE(c.refused) << e.text();
            EXPECT_EQ(e.text(), "The file " + compressed + " unpacks to more than 10000 bytes\n");
            EXPECT_LE(sizeOf(target), bound + 512);
        }
    }
}

TEST(Gunzip, OtherFailuresKeepTheirOwnError) {
    PrivateTempDir dir("gunzip-test");
    const std::string notGzip = dir.file("plain.gz");
    std::ofstream(notGzip) << "not compressed";
    try {
        zcatInto(notGzip, dir.file("out"), 10);
        ADD_FAILURE() << "unpacked";
    } catch (const error& e) {
        EXPECT_EQ(e.text().find("unpacks to more than"), std::string::npos) << e.text();
    }
}

// The bound's refusal kills zcat with SIGXFSZ, whose default is to dump
// core: where cores are enabled, a refused file would leave one behind. A zcat
// first in the search path notes the core limit it runs under, then does the
// real work.
TEST(Gunzip, TheRefusedZcatDumpsNoCore) {
    PrivateTempDir dir("gunzip-test");
    const std::string noted = dir.file("core-limit");
    std::ofstream(dir.file("zcat")) << "#!/bin/sh\nulimit -c > " << shell_quote(noted) << "\nexec /bin/zcat \"$@\"\n";
    ASSERT_EQ(::chmod(dir.file("zcat").c_str(), 0755), 0);
    const std::string compressed = gzipOfZeros(dir, 100000);

    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    rlimit core;
    ASSERT_EQ(::getrlimit(RLIMIT_CORE, &core), 0);
    const rlimit enabled = {RLIM_INFINITY, RLIM_INFINITY};
    ASSERT_EQ(::setrlimit(RLIMIT_CORE, &enabled), 0);
    ::setenv("PATH", (dir.path() + ":" + path).c_str(), 1);
    EXPECT_THROW(zcatInto(compressed, dir.file("plain"), 10000), error);
    ::setenv("PATH", path.c_str(), 1);
    ::setrlimit(RLIMIT_CORE, &core);

    std::ifstream in(noted);
    std::string limit;
    EXPECT_TRUE(std::getline(in, limit)) << "the wrapper did not run";
    EXPECT_EQ(limit, "0");
}

}  // namespace

#include "common/StdioFile.h"

#include "tests/common/log_test_support.h"

#include "common/error.h"
#include "messages/format.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

namespace {

// The text of the `error` that `action` throws, after checking its codes.
std::string failure(const std::function<void()>& action) {
    try {
        action();
    } catch (const error& e) {
        EXPECT_EQ(e.cls, 4);
        EXPECT_EQ(e.repeat, 1);
        EXPECT_EQ(e.sysState, 1);
        EXPECT_EQ(e.support, 2);
        return e.text();
    }
    return "no error";
}

std::string sys(int err) { return std::strerror(err); }

}  // namespace

using StdioFileTest = LogStateTest;

TEST_F(StdioFileTest, WritesReadsAndClosesOnce) {
    const std::string path = dir + "/data";
    {
        StdioFile out(path, "wb");
        EXPECT_TRUE(out.writing);
        EXPECT_EQ(out.path, path);
        ASSERT_NE(out.file, nullptr);
        // Commands we run must not inherit the stream.
        EXPECT_NE(::fcntl(fileno(out.file), F_GETFD) & FD_CLOEXEC, 0);
        std::fputs("first line\nsecond line\n", out.file);
        out.close();
        EXPECT_EQ(out.file, nullptr);
        out.close();
    }
    EXPECT_EQ(readFile(path), "first line\nsecond line\n");

    StdioFile in(path, "r");
    EXPECT_FALSE(in.writing);
    char line[64];
    ASSERT_NE(std::fgets(line, sizeof line, in.file), nullptr);
    EXPECT_STREQ(line, "first line\n");
    EXPECT_NE(::fcntl(fileno(in.file), F_GETFD) & FD_CLOEXEC, 0);
    // Left open: the destructor closes it quietly.
}

TEST_F(StdioFileTest, OpenFailuresNameThePathAndReason) {
    const std::string missing = dir + "/missing";
    const std::string inMissingDir = dir + "/nodir/file";
    struct Case {
        std::string path, mode, text;
    } cases[] = {
        {missing, "r", msgf("err_fileread1", missing, sys(ENOENT))},
        {missing, "rb", msgf("err_fileread1", missing, sys(ENOENT))},
        {inMissingDir, "wb", msgf("err_filewrite1", inMissingDir, sys(ENOENT))},
        {dir, "w", msgf("err_filewrite1", dir, sys(EISDIR))},
    };
    for (const Case& c : cases) EXPECT_EQ(failure([&] { StdioFile f(c.path, c.mode); }), c.text + "\n") << c.mode;
}

TEST_F(StdioFileTest, DataThatNeverReachedTheFileIsReported) {
    // /dev/full takes the open but refuses every byte; stdio finds out at fclose.
    StdioFile full("/dev/full", "w");
    std::fputs("lost", full.file);
    EXPECT_EQ(failure([&] { full.close(); }), msgf("err_filewrite2", "/dev/full", sys(ENOSPC)) + "\n");
    EXPECT_EQ(full.file, nullptr);
}

TEST_F(StdioFileTest, DestructorLogsACloseFailureInsteadOfThrowing) {
    EXPECT_NO_THROW({
        StdioFile full("/dev/full", "w");
        std::fputs("lost", full.file);
    });
    EXPECT_NE(Log::pendingStream.str().find(msgf("err_filewrite2", "/dev/full", sys(ENOSPC))), std::string::npos)
        << Log::pendingStream.str();
}

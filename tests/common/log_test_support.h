/*
 * SetUp moves the log's static state into the saved members and installs fixed starting values;
 * TearDown closes whatever stream the test left open, puts the state back and deletes the
 * directory. Tests log in between and check files with readFile and stampPattern.
 */
#ifndef MORDIVAL_TESTS_COMMON_LOG_TEST_SUPPORT_H
#define MORDIVAL_TESTS_COMMON_LOG_TEST_SUPPORT_H

// The log is process-wide and other suites share this test program: this
// fixture sets the log aside for a test (open file, thresholds, in-memory text)
// and puts it back afterwards. Each test gets a private 0700 directory for its
// log files.

#include "common/Log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

class LogStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old stream is set aside, not closed. Nulling the pointer also keeps a delete in the
        // test or in TearDown away from it.
        savedStream_ = Log::stream;
        Log::stream = nullptr;
        savedPending_ = Log::pendingStream.str();
        Log::pendingStream.str(std::string());
        savedMail_ = Log::mailStream.str();
        Log::mailStream.str(std::string());
        savedConsole_ = Log::consoleStream;
        Log::consoleStream = nullptr;
        savedLevels_[0] = Log::stderrLevel;
        savedLevels_[1] = Log::mailLevel;
        savedLevels_[2] = Log::fileLevel;
        savedLevels_[3] = Log::consoleLevel;
        savedLevels_[4] = Log::depth;
        // With these thresholds level 0 reaches every sink, 1 mail and file, 2 just the file, and
        // 3 none.
        Log::stderrLevel = 0;
        Log::mailLevel = 1;
        Log::fileLevel = 2;
        Log::consoleLevel = 0;
        Log::depth = 0;
        savedAtLineStart_ = Log::atLineStart;
        Log::atLineStart = true;

        char pattern[] = "/tmp/mordival-log-test.XXXXXX";
        // mkdtemp replaces the X characters in place, so the pattern must be a writable array.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        ASSERT_EQ(chmod(dir.c_str(), 0700), 0);
    }

    void TearDown() override {
        delete Log::stream;
        Log::stream = savedStream_;
        Log::pendingStream.str(std::string());
        // Inserting leaves the write position at the end; setting the text with str() would make
        // later output overwrite it.
        Log::pendingStream << savedPending_;
        Log::mailStream.str(std::string());
        Log::mailStream << savedMail_;
        Log::consoleStream = savedConsole_;
        Log::stderrLevel = savedLevels_[0];
        Log::mailLevel = savedLevels_[1];
        Log::fileLevel = savedLevels_[2];
        Log::consoleLevel = savedLevels_[3];
        Log::depth = savedLevels_[4];
        Log::atLineStart = savedAtLineStart_;
        // dir is still empty if mkdtemp failed.
        if (!dir.empty()) {
            const std::string command = "rm -rf '" + dir + "'";
            EXPECT_EQ(std::system(command.c_str()), 0);
        }
    }

    static std::string readFile(const std::string& path) {
        // A missing file reads as an empty string.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // "[YYYY-MM-DD HH:MM:SS.ffffff] " as a regular expression.
    static std::string stampPattern() { return R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{6}\] )"; }

    std::string dir;

private:
    std::ostream* savedStream_ = nullptr;
    std::string savedPending_;
    std::string savedMail_;
    std::ostringstream* savedConsole_ = nullptr;
    // In order: stderr, mail, file, console, depth.
    int savedLevels_[5] = {};
    bool savedAtLineStart_ = true;
};

#endif

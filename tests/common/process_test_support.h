#ifndef MORDIVAL_TESTS_COMMON_PROCESS_TEST_SUPPORT_H
#define MORDIVAL_TESTS_COMMON_PROCESS_TEST_SUPPORT_H

// Shared by the tests of the command runners: the log set aside per test
// (LogStateTest), the termination state cleared around each test, and fake
// tools written as shell scripts into the test's private directory.

#include "common/Log.h"
#include "common/termination.h"
#include "tests/common/log_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

class ProcessTest : public LogStateTest {
protected:
    void SetUp() override {
        LogStateTest::SetUp();
        reset_termination();
    }
    void TearDown() override {
        reset_termination();
        LogStateTest::TearDown();
    }

    // An executable "#!/bin/sh" script named name in the test directory.
    std::string writeScript(const std::string& name, const std::string& body) {
        const std::string path = dir + "/" + name;
        std::ofstream out(path);
        out << "#!/bin/sh\n" << body << "\n";
        out.close();
        EXPECT_EQ(chmod(path.c_str(), 0755), 0);
        return path;
    }

    static void writeFile(const std::string& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }

    static bool exists(const std::string& path) {
        struct stat info;
        return stat(path.c_str(), &info) == 0;
    }

    // Waits up to timeoutMs for a file to appear (written by a process we do
    // not wait for) and returns its text, or "" when it did not appear.
    static std::string waitForFile(const std::string& path, int timeoutMs = 60000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < until) {
            if (exists(path)) return readFile(path);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::string();
    }

    // What the file sink (levels 0 to 2) and the mail sink (0 and 1) got.
    static std::string fileLog() {
        std::lock_guard<Log::Mutex> guard(Log::mutex);
        return Log::pendingStream.str();
    }
    static std::string mailLog() {
        std::lock_guard<Log::Mutex> guard(Log::mutex);
        return Log::mailStream.str();
    }

    static double secondsSince(std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

// A command the kernel refuses to execute: one argument longer than the
// 128 KiB that execve takes per argument (E2BIG).
inline std::string unexecutableCommand() { return "true " + std::string(200 * 1024, 'x'); }

#endif

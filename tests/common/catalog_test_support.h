#ifndef MORDIVAL_TESTS_COMMON_CATALOG_TEST_SUPPORT_H
#define MORDIVAL_TESTS_COMMON_CATALOG_TEST_SUPPORT_H

// The message catalog is process-wide and the first lookup builds it, so tests
// that choose a locale run in a child process and leave this one as it was:
//
// - runInChild: a forked child; it inherits whatever catalog exists here, which
//   does not matter to code that calls Messages::setLocale first. What the
//   child returns comes back through a pipe, and the test asserts as usual.
// - EXPECT_IN_FRESH_PROCESS: the test program run anew (a "threadsafe" death
//   test), so no catalog exists yet and the environment decides. Checks happen
//   in that process; their findings are printed there and shown by the failure.
//
// ChildLog reads back what the child logged; it takes over the log's sinks and
// is meant for children only.

#include "common/Log.h"

#include <gtest/gtest.h>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace catalog_test {

inline bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Runs `work` in a forked child and returns the texts it returned. A child that
// throws or dies fails the test and yields an empty list.
inline std::vector<std::string> runInChild(const std::function<std::vector<std::string>()>& work) {
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return {};
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        ::close(fds[0]);
        ::close(fds[1]);
        return {};
    }
    if (pid == 0) {
        ::close(fds[0]);
        int status = 0;
        try {
            // Each text as its length, a line feed and its bytes.
            std::string out;
            for (const std::string& text : work()) out += std::to_string(text.size()) + "\n" + text;
            if (!writeAll(fds[1], out)) status = 3;
        } catch (...) {
            status = 2;
        }
        ::_exit(status);
    }
    ::close(fds[1]);
    std::string data;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "the child failed (status " << status << ")";
        return {};
    }
    std::vector<std::string> texts;
    std::size_t pos = 0;
    while (pos < data.size()) {
        const std::size_t eol = data.find('\n', pos);
        const std::size_t length = std::stoul(data.substr(pos, eol - pos));
        texts.push_back(data.substr(eol + 1, length));
        pos = eol + 1 + length;
    }
    return texts;
}

// Takes over the log in a child: the file sink collects in memory (no file is
// open), thresholds are the defaults, nothing is left from before.
class ChildLog {
public:
    ChildLog() {
        std::lock_guard<Log::Mutex> guard(Log::mutex);
        Log::stream = nullptr;  // the parent's file, if any, is not ours to write
        Log::stderrLevel = 0;
        Log::mailLevel = 1;
        Log::fileLevel = 2;
        Log::depth = 0;
        Log::atLineStart = true;
        take();
    }

    // What the file sink (levels 0 to 2) received since the last call, with the
    // time stamps that begin its lines removed.
    std::string file() {
        std::lock_guard<Log::Mutex> guard(Log::mutex);
        const std::string text = Log::pendingStream.str();
        Log::pendingStream.str(std::string());
        std::string out;
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            if (!line.empty() && line[0] == '[') {
                const std::size_t end = line.find("] ");
                if (end != std::string::npos) line.erase(0, end + 2);
            }
            out += line + "\n";
        }
        return out;
    }

    // What the notification-mail sink (levels 0 and 1) received since the last call.
    std::string mail() {
        std::lock_guard<Log::Mutex> guard(Log::mutex);
        const std::string text = Log::mailStream.str();
        Log::mailStream.str(std::string());
        return text;
    }

    void take() {
        file();
        mail();
    }
};

// Removes LANG, LANGUAGE, LOCPATH and every LC_* variable.
inline void clearLocaleEnvironment() {
    std::vector<std::string> names;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        const std::string name = variable.substr(0, variable.find('='));
        if (name.compare(0, 3, "LC_") == 0 || name == "LANG" || name == "LANGUAGE" || name == "LOCPATH")
            names.push_back(name);
    }
    for (const std::string& name : names) ::unsetenv(name.c_str());
}

// Mismatches found in a fresh process, printed there when it ends.
class Findings {
public:
    template <class A, class B>
    void equal(const std::string& what, const A& actual, const B& expected) {
        if (!(actual == expected)) {
            std::ostringstream os;
            os << what << ":\n  actual:   [" << actual << "]\n  expected: [" << expected << "]\n";
            text_ += os.str();
        }
    }
    void check(bool ok, const std::string& what) {
        if (!ok) text_ += what + "\n";
    }

    [[noreturn]] void finish() const {
        if (!text_.empty()) {
            std::fputs(text_.c_str(), stderr);
            std::fflush(stderr);
            ::_exit(1);
        }
        ::_exit(0);
    }

private:
    std::string text_;
};

}  // namespace catalog_test

// Runs the scenario (a callable taking catalog_test::Findings&) in a fresh run of
// the test program and expects no findings.
#define EXPECT_IN_FRESH_PROCESS(...)                                                     \
    do {                                                                                 \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                  \
        EXPECT_EXIT(                                                                     \
            {                                                                            \
                catalog_test::Findings findings_;                                        \
                try {                                                                    \
                    (__VA_ARGS__)(findings_);                                            \
                } catch (...) {                                                          \
                    findings_.check(false, "the scenario threw");                        \
                }                                                                        \
                findings_.finish();                                                      \
            },                                                                           \
            ::testing::ExitedWithCode(0), "");                                           \
    } while (0)

#endif

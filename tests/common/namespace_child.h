#ifndef MORDIVAL_TESTS_COMMON_NAMESPACE_CHILD_H
#define MORDIVAL_TESTS_COMMON_NAMESPACE_CHILD_H

// Helpers for tests that need a machine of their own: a forked child enters
// private mount, UTS and network namespaces, where it may mount file systems,
// rename the host, replace /etc/hosts and add interfaces without touching the
// host. The child reports back through a pipe; the parent asserts.

#include "common/Log.h"
#include "common/error.h"

#include <gtest/gtest.h>

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace test_support {

// Collects what the log writes at every level while it lives.
class LogCapture {
public:
    LogCapture() : savedStream_(Log::consoleStream), savedLevel_(Log::consoleLevel) {
        Log::consoleStream = &text_;
        Log::consoleLevel = 3;
    }
    ~LogCapture() {
        Log::consoleStream = savedStream_;
        Log::consoleLevel = savedLevel_;
    }
    std::string text() const { return text_.str(); }

private:
    std::ostringstream text_;
    std::ostringstream* savedStream_;
    int savedLevel_;
};

// A private directory under /tmp, removed with its contents.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/mordival-net-test.XXXXXX";
        if (mkdtemp(pattern)) path_ = pattern;
    }
    ~TempDir() {
        if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name, const std::string& content) const {
        std::string p = path_ + "/" + name;
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }

private:
    std::string path_;
};

const std::string skipMark = "SKIP: ";

inline bool bringLoopbackUp() {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    ifreq request;
    std::memset(&request, 0, sizeof request);
    std::strcpy(request.ifr_name, "lo");
    bool ok = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP;
    ok = ok && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    close(fd);
    return ok;
}

// Runs body in a forked child inside new mount, UTS and network namespaces
// (loopback up, mounts private) and returns its text. A child that cannot set
// up its namespaces answers skipMark and the reason; an exception in body
// answers "ERROR: " or "EXCEPTION: " with its text.
inline std::string runIsolated(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return "EXCEPTION: pipe";
    pid_t pid = fork();
    if (pid < 0) return "EXCEPTION: fork";
    if (pid == 0) {
        close(fds[0]);
        std::string answer;
        if (unshare(CLONE_NEWNS | CLONE_NEWUTS | CLONE_NEWNET) != 0) {
            answer = skipMark + "unshare: " + std::strerror(errno);
        } else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            answer = skipMark + "private mounts: " + std::strerror(errno);
        } else if (!bringLoopbackUp()) {
            answer = skipMark + "loopback: " + std::strerror(errno);
        } else {
            try {
                answer = body();
            } catch (const error& e) {
                answer = "ERROR: " + e.text();
            } catch (const std::exception& e) {
                answer = std::string("EXCEPTION: ") + e.what();
            }
        }
        const char* p = answer.data();
        std::size_t left = answer.size();
        while (left > 0) {
            ssize_t n = write(fds[1], p, left);
            if (n <= 0) break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    close(fds[1]);
    std::string answer;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) answer += "\nEXCEPTION: child ended abnormally";
    return answer;
}

// Inside runIsolated: runs a shell command, throwing when it fails.
inline void mustRun(const std::string& command) {
    int rc = std::system(command.c_str());
    if (rc != 0) throw std::runtime_error("command failed: " + command);
}

// Inside runIsolated: puts the file over target for this child only.
inline void bindOver(const std::string& file, const std::string& target) {
    if (mount(file.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
        throw std::runtime_error("bind " + file + " over " + target + ": " + std::strerror(errno));
}

}  // namespace test_support

// Skips the test when the child could not isolate itself (no privilege).
#define SKIP_IF_NOT_ISOLATED(answer)                                                 \
    do {                                                                             \
        if ((answer).compare(0, test_support::skipMark.size(), test_support::skipMark) == 0) \
            GTEST_SKIP() << (answer);                                                \
    } while (0)

#endif

// The HTTP kit's door: what the listener takes from the listen queue while
// its newcomers wait, and what the server keeps of itself under a low limit
// of descriptors.

#include "web/frontend/http_kit.h"
#include "tests/web_frontend/kit_test_support.h"

#include "common/Log.h"
#include "web/frontend/connection_table.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace kit_test;
using Clock = std::chrono::steady_clock;

struct KitDoor : Kit {};

// A burst of newcomers within their sites' shares, larger than a pass
// takes (a cycle's admissions and the newcomers that may wait), and behind
// it a site's share and a flood over it. A pass stops with the waiting
// full; the next cycle admits from them before it polls, so that every
// cycle takes from the queue until the burst is taken and the flood shed.
// (When a cycle that began with the newcomers waiting full did not poll the
// listener, every other cycle left the queue as it was.) A cycle admits
// more the longer it ran, so how much each takes depends on the machine;
// that each takes, does not.
TEST_F(KitDoor, EveryCycleTakesFromTheQueueWhileItsNewcomersWaitFull) {
    limits.connections = 16;
    start();
    const std::size_t room = 16 + http_kit::ConnectionTable::overflowConnections, share = 2 * room;
    // More within their shares than the most one pass takes (512 admitted
    // in a long cycle, 512 waiting).
    const std::size_t sites = 9, each = 110, over = 600;
    ASSERT_LT(each, share);
    std::vector<int> first, flood;
    for (std::size_t site = 0; site < sites; ++site) {
        const std::string source = "127.0.0." + std::to_string(10 + site);
        for (std::size_t i = 0; i < each; ++i) first.push_back(connect_speaking(server->port(), false, source.c_str()));
    }
    for (std::size_t i = 0; i < share + over; ++i)
        flood.push_back(connect_speaking(server->port(), false, "127.0.0.3"));
    const long queued = static_cast<long>(first.size() + flood.size());
    ASSERT_TRUE(wait_queued(server->port(), queued));
    const auto began = Clock::now();
    std::vector<long> left{queued};
    while (left.back() > 0 && left.size() <= 20) {
        server->poll(0);
        left.push_back(listen_queue(server->port()));
    }
    double since = std::chrono::duration<double>(Clock::now() - began).count();
    std::string trace;
    for (long n : left) trace += " " + std::to_string(n);
    EXPECT_EQ(left.back(), 0) << "the queue after each cycle:" << trace;
    EXPECT_GE(left.size(), 3u) << "one pass took the whole burst: the test shows nothing;" << trace;
    for (std::size_t i = 1; i < left.size(); ++i)
        EXPECT_LT(left[i], left[i - 1]) << "cycle " << i << " did not take from the queue:" << trace;
    // The flooding site's share refills from its first newcomer on, which
    // came after `began`.
    const auto refilled = static_cast<std::size_t>(since * static_cast<double>(share)) + 1;
    const std::size_t reset = ends_of(flood, over > refilled ? over - refilled : 0).reset;
    EXPECT_GE(reset + refilled, over) << "the flood was not reset at the accept";
    for (auto* group : {&first, &flood})
        for (int fd : *group) close(fd);
}

// Under a low limit of descriptors (soft and hard alike, as `ulimit -n` or a
// container sets it) the table and what the listener keeps of its newcomers
// shrink together, and the log says what was given up. Each limit in a child
// of its own: the hard limit cannot be raised again.
struct LowLimitCase {
    rlim_t limit;
    // What the warning says; empty when nothing is given up.
    const char* warning;
};

std::string warning_of(rlim_t limit, const char* what) {
    return "Warning: web front end: " + std::to_string(limit) + " descriptors allowed, " + what;
}

class KitLowLimit : public KitDoor, public ::testing::WithParamInterface<LowLimitCase> {};

INSTANTIATE_TEST_SUITE_P(
    , KitLowLimit,
    ::testing::Values(
        LowLimitCase{1024, "room for 448 connections instead of 1024, 224 newcomers waiting instead of 512 and 224 "
                           "shed ones closing instead of 512"},
        LowLimitCase{1664, "room for 768 connections instead of 1024, 384 newcomers waiting instead of 512 and 384 "
                           "shed ones closing instead of 512"},
        LowLimitCase{2048, "room for 960 connections instead of 1024, 480 newcomers waiting instead of 512 and 480 "
                           "shed ones closing instead of 512"},
        LowLimitCase{256, "room for 64 connections instead of 1024, 32 newcomers waiting instead of 512 and 32 "
                          "shed ones closing instead of 512"},
        LowLimitCase{160, "room for 64 connections instead of 1024, 16 newcomers waiting instead of 512 and 8 shed "
                          "ones closing instead of 512; fewer than the least it needs: accepting rests whenever "
                          "none is free"},
        LowLimitCase{4096, ""}),
    [](const auto& info) { return "Limit" + std::to_string(info.param.limit); });

// A server in a child process of its own, after `prepare` has done there
// what cannot be undone (a limit lowered, a filter of system calls): it
// serves until the object ends. The child reports its port and the line of
// its log that holds `needle` (an empty one when there is none).
struct ChildServer {
    pid_t pid = -1;
    int port = -1;
    std::string logLine;
    int stop = -1;

    ChildServer(KitDoor& kit, const std::function<bool()>& prepare, const std::string& needle) {
        int report[2], stopping[2];
        if (pipe(report) != 0 || pipe(stopping) != 0) return;
        pid = fork();
        if (pid == 0) {
            close(report[0]);
            close(stopping[1]);
            serve(kit, prepare, needle, report[1], stopping[0]);
        }
        close(report[1]);
        close(stopping[0]);
        stop = stopping[1];
        std::string line;
        char c;
        while (read(report[0], &c, 1) == 1 && c != '\n') line += c;
        close(report[0]);
        std::size_t space = line.find(' ');
        if (space == std::string::npos) return;
        port = std::stoi(line.substr(0, space));
        logLine = line.substr(space + 1);
    }

    // Ends the child; its exit status.
    int end() {
        if (stop >= 0) close(stop);
        stop = -1;
        int status = -1;
        if (pid > 0 && waitpid(pid, &status, 0) != pid) status = -1;
        pid = -1;
        return status;
    }
    ~ChildServer() { end(); }

private:
    [[noreturn]] static void serve(KitDoor& kit, const std::function<bool()>& prepare, const std::string& needle,
                                   int report, int stop) {
        if (!prepare()) _exit(3);
        kit.start();
        std::string found;
        {
            std::lock_guard<Log::Mutex> guard(Log::mutex);
            std::string log = Log::pendingStream.str();
            std::size_t at = log.find(needle);
            if (at != std::string::npos) {
                std::size_t begins = log.rfind('\n', at);
                begins = begins == std::string::npos ? 0 : begins + 1;
                found = log.substr(begins, log.find('\n', at) - begins);
            }
        }
        std::string line = std::to_string(kit.server->port()) + " " + found + "\n";
        if (write(report, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(4);
        close(report);
        for (;;) {
            pollfd p{stop, POLLIN, 0};
            if (poll(&p, 1, 0) > 0) break;
            kit.server->poll(20);
        }
        kit.server.reset();
        _exit(0);
    }
};

// What a log line says from `from` on.
std::string from(const std::string& line, const std::string& from) {
    std::size_t at = line.find(from);
    return at == std::string::npos ? line : line.substr(at);
}

TEST_P(KitLowLimit, TheTableAndTheListenerShrinkTogether) {
    const LowLimitCase& row = GetParam();
    ChildServer child(
        *this,
        [&] {
            rlimit both{row.limit, row.limit};
            return setrlimit(RLIMIT_NOFILE, &both) == 0;
        },
        " descriptors allowed, ");
    ASSERT_GT(child.port, 0) << "the server did not start under the limit";
    const int port = child.port;
    EXPECT_EQ(from(child.logLine, "Warning: "), *row.warning ? warning_of(row.limit, row.warning) : std::string());

    // The table holds one connection each of 48 sites (within its fewest
    // places) and answers another's request: none of them is given up for
    // a newcomer.
    std::vector<int> held;
    for (int i = 1; i <= 48; ++i) {
        const std::string source = "127.0.1." + std::to_string(i);
        held.push_back(connect_to(port, source.c_str()));
        send_all(held.back(), "GET /echo HTTP/1.1\r\n");
    }
    int asking = connect_to(port, "127.0.2.1");
    send_all(asking, "GET /echo HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(read_all(asking).substr(0, 15), "HTTP/1.1 200 OK");
    close(asking);
    for (std::size_t i = 0; i < held.size(); ++i) {
        pollfd p{held[i], POLLIN, 0};
        EXPECT_EQ(poll(&p, 1, 0), 0) << "the connection of site " << i + 1 << " was given up";
        close(held[i]);
    }
    const int status = child.end();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with " << status;
}

// A kernel that refuses to hold back connections that have sent nothing
// (another kernel, a sandbox's filter of system calls: here one of the
// child's own) is named once in the log at start, and the server serves
// all the same.
TEST_F(KitDoor, ARefusedDeferredAcceptIsLoggedAndTheServerServes) {
#if defined(__x86_64__)
    const std::uint32_t arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    const std::uint32_t arch = AUDIT_ARCH_AARCH64;
#else
    GTEST_SKIP() << "no filter of system calls written for this machine";
#endif
    // setsockopt(fd, IPPROTO_TCP, TCP_DEFER_ACCEPT, ...) fails with EPERM;
    // everything else passes. The arguments' low words are compared.
    auto refuse = [arch] {
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_setsockopt, 0, 5),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[1])),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, IPPROTO_TCP, 0, 3),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, TCP_DEFER_ACCEPT, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
        return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
    };
    ChildServer child(*this, refuse, "TCP_DEFER_ACCEPT");
    ASSERT_GT(child.port, 0) << "the server did not start";
    EXPECT_EQ(from(child.logLine, "Warning: "),
              "Warning: web front end: the kernel does not hold back connections that have sent nothing "
              "(TCP_DEFER_ACCEPT: Operation not permitted); they take a place in the table at once");
    int asking = connect_to(child.port, "127.0.0.2");
    send_all(asking, "GET /echo HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(read_all(asking).substr(0, 15), "HTTP/1.1 200 OK");
    close(asking);
    const int status = child.end();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with " << status;
}

}  // namespace

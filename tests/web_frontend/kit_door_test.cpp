// The HTTP kit's door: what the listener takes from the listen queue while
// its newcomers wait, and what the server keeps of itself under a low limit
// of descriptors.

#include "web/frontend/http_kit.h"
#include "tests/web_frontend/kit_test_support.h"

#include "common/Log.h"
#include "common/error.h"
#include "web/backend/WebUiFrame.h"
#include "web/frontend/connection_table.h"
#include "web/frontend/newcomers.h"
#include "web/frontend/password_check.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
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
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace kit_test;
using Clock = std::chrono::steady_clock;

// The threads of this process.
std::set<pid_t> threads() {
    std::set<pid_t> all;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') all.insert(static_cast<pid_t>(std::atoi(e->d_name)));
        closedir(d);
    }
    return all;
}

// The closer's thread, stopped in a signal handler until released: what is
// handed to it stays open, as on a machine where it gets no CPU, so that the
// closer holds all it may.
int stallRelease[2] = {-1, -1}, stallTaken[2] = {-1, -1};
void stall(int) {
    const int saved = errno;
    char c = 's';
    if (write(stallTaken[1], &c, 1) != 1) _exit(5);
    while (read(stallRelease[0], &c, 1) < 0 && errno == EINTR) {
    }
    errno = saved;
}

// Whether the thread `tid` of this process waits in a futex (a condition
// variable's wait, as the server's threads do when idle).
bool waits_in_futex(pid_t tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long number = -1;
    return in >> number && number == SYS_futex;
}

// Stops the closer's thread of a server started since `before` was looked
// at, which made `made` threads: the first of them (its listener's, before
// the worker and the gate pool), once all wait idle (a runtime's own thread,
// a sanitizer's, does not wait so). False when it could not.
bool stall_closer(const std::set<pid_t>& before, std::size_t made) {
    if (pipe(stallRelease) != 0 || pipe(stallTaken) != 0) return false;
    std::vector<pid_t> waiting;
    for (auto end = Clock::now() + 60s; waiting.size() < made && Clock::now() < end;) {
        waiting.clear();
        for (pid_t t : threads())
            if (!before.count(t) && waits_in_futex(t)) waiting.push_back(t);
        if (waiting.size() < made) std::this_thread::sleep_for(1ms);
    }
    if (waiting.size() != made) return false;
    signal(SIGUSR1, stall);
    pollfd taken{stallTaken[0], POLLIN, 0};
    char c;
    return syscall(SYS_tgkill, getpid(), waiting.front(), SIGUSR1) == 0 && poll(&taken, 1, 60000) == 1 &&
           read(stallTaken[0], &c, 1) == 1;
}

void release_closer() {
    char c = 'r';
    if (write(stallRelease[1], &c, 1) != 1) ADD_FAILURE() << "the closer was not released";
}

// How many of `connections` the server has reset so far, looked at once.
std::size_t resets_now(const std::vector<int>& connections) {
    std::size_t reset = 0;
    for (int fd : connections) {
        char byte;
        if (recv(fd, &byte, 1, MSG_DONTWAIT) < 0 && errno == ECONNRESET) ++reset;
    }
    return reset;
}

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

// A cycle that runs long takes the listen queue between its steps, so that
// a flood does not fill it meanwhile, but does not do the closer's work
// there. The closer's thread gets no CPU here (it is stopped), and a step
// opens a flood over its site's share far beyond what the closer holds: the
// take after the step hands the closer all it may hold, closes one batch
// itself and leaves the rest to the next pass. (A take that closed whatever
// the closer could not hold closed 1,552 in the step's place; under a low
// limit of descriptors the closer holds less and is full sooner, and a
// cycle that took the queue so after each of its steps ran long.)
TEST_F(KitDoor, BetweenItsStepsACycleDoesNotDoTheClosersWork) {
    limits.connections = 16;
    const std::set<pid_t> before = threads();
    start();
    ASSERT_TRUE(stall_closer(before, 2 + limits.gateThreads)) << "the closer's thread was not stopped";
    const std::size_t room = 16 + http_kit::ConnectionTable::overflowConnections, share = 2 * room, over = 2000;
    std::vector<int> flood;
    int client = -1;
    ASSERT_NO_FATAL_FAILURE(flood_within_a_cycle(share + over, flood, client));
    // The closer's thread has closed none: what was reset, the loop closed.
    std::size_t batch;
    {
        http_kit::Closer measure(http_kit::Closer::fullDescriptors, [](int) {});
        batch = measure.batch();
    }
    EXPECT_LE(resets_now(flood), batch) << "the take between the steps closed shed newcomers itself";
    release_closer();
    // The next passes take the rest.
    for (int i = 0; i < 100 && listen_queue(server->port()) > 0; ++i) server->poll(0);
    EXPECT_EQ(listen_queue(server->port()), 0);
    EXPECT_EQ(body_of(answer_of(*server, client)), "slow");
    for (int fd : flood) close(fd);
}

// A server in a child process of its own, after `prepare` has done there
// what cannot be undone (a limit lowered, a filter of system calls): it
// serves until it is told to stop. The child reports its port and the line
// of its log that holds `needle` (an empty one when there is none), or, when
// the server did not start, a port of 0 and why. `started` runs in the child
// once the server has started; each byte the parent sends (ask) is handed
// to `told`, which answers with a line, until 'q' or the end, which `told`
// is told too before the server ends; 'p' pauses the server until the next.
struct ChildServer {
    pid_t pid = -1;
    int port = -1;
    std::string logLine;
    int report = -1;
    int commands = -1;

    using Told = std::function<std::string(char command)>;
    ChildServer(KitDoor& kit, const std::function<bool()>& prepare, const std::string& needle,
                const std::function<void()>& started = {}, const Told& told = {}) {
        int reports[2], commanding[2];
        if (pipe(reports) != 0 || pipe(commanding) != 0) return;
        pid = fork();
        if (pid == 0) {
            close(reports[0]);
            close(commanding[1]);
            serve(kit, prepare, needle, started, told, reports[1], commanding[0]);
        }
        close(reports[1]);
        close(commanding[0]);
        report = reports[0];
        commands = commanding[1];
        std::string line = readLine(std::chrono::seconds(60));
        std::size_t space = line.find(' ');
        if (space == std::string::npos) return;
        port = std::stoi(line.substr(0, space));
        logLine = line.substr(space + 1);
    }

    // A line of the child's; empty after `limit`.
    std::string readLine(std::chrono::seconds limit = std::chrono::seconds(60)) {
        std::string line;
        const auto end = Clock::now() + limit;
        for (char c = 0; c != '\n';) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            pollfd p{report, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0 || read(report, &c, 1) != 1) return std::string();
            if (c != '\n') line += c;
        }
        return line;
    }
    // Sends a command; the line it answers, if it answers one.
    std::string ask(char command) {
        if (commands < 0 || write(commands, &command, 1) != 1) return std::string();
        return readLine();
    }

    // Ends the child; its exit status (killed when it does not end within
    // a minute of being told).
    int end() {
        if (commands >= 0) close(commands);
        commands = -1;
        int status = -1;
        for (auto limit = Clock::now() + 60s; pid > 0;) {
            pid_t ended = waitpid(pid, &status, WNOHANG);
            if (ended == pid) break;
            if (ended < 0) {
                status = -1;
                break;
            }
            if (Clock::now() >= limit) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(5ms);
        }
        pid = -1;
        if (report >= 0) close(report);
        report = -1;
        return status;
    }
    ~ChildServer() { end(); }

private:
    [[noreturn]] static void serve(KitDoor& kit, const std::function<bool()>& prepare, const std::string& needle,
                                   const std::function<void()>& started, const Told& told, int report,
                                   int commands) {
        auto say = [report](const std::string& line) {
            std::string whole = line + "\n";
            if (write(report, whole.data(), whole.size()) != static_cast<ssize_t>(whole.size())) _exit(4);
        };
        if (!prepare()) _exit(3);
        try {
            kit.start();
        } catch (const http_kit::StartFailure& e) {
            say(std::string("0 ") + e.what());
            _exit(0);
        }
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
        if (started) started();
        say(std::to_string(kit.server->port()) + " " + found);
        // A command a cycle: between two answers the server has served,
        // but for 'p', after which it does not serve until the next command.
        for (bool going = true, paused = false; going;) {
            pollfd p{commands, POLLIN, 0};
            if (poll(&p, 1, paused ? -1 : 0) > 0) {
                char command = 'q';
                paused = false;
                if (read(commands, &command, 1) != 1 || command == 'q') {
                    going = false;
                } else if (command == 'p') {
                    paused = true;
                    say("paused");
                } else if (told) {
                    say(told(command));
                }
            }
            if (going && !paused) kit.server->poll(20);
        }
        if (told) told('q');
        kit.server.reset();
        _exit(0);
    }
};

// What a log line says from `from` on.
std::string from(const std::string& line, const std::string& from) {
    std::size_t at = line.find(from);
    return at == std::string::npos ? line : line.substr(at);
}

// Under a low limit of descriptors (soft and hard alike, as `ulimit -n` or a
// container sets it) the table and what the listener keeps of its newcomers
// shrink together, the log says what was given up, and nothing the server
// does fails for want of a descriptor with everything it keeps full at once;
// below the least it needs, it does not start and says why. Each limit in a
// child of its own: the hard limit cannot be raised again.
struct LowLimitCase {
    rlim_t limit;
    // What the warning says; empty when nothing is given up.
    const char* warning;
    // Why the server did not start; empty when it serves.
    const char* refusal;
};

void PrintTo(const LowLimitCase& c, std::ostream* out) { *out << c.limit << " descriptors"; }

std::string warning_of(rlim_t limit, const char* what) {
    return "Warning: web front end: " + std::to_string(limit) + " descriptors allowed, " + what;
}

class KitLowLimit : public KitDoor, public ::testing::WithParamInterface<LowLimitCase> {};

INSTANTIATE_TEST_SUITE_P(
    , KitLowLimit,
    ::testing::Values(
        LowLimitCase{4096, "", ""},
        LowLimitCase{2048, "room for 960 connections instead of 1024, 480 newcomers waiting instead of 512 and 480 "
                           "shed ones closing instead of 512", ""},
        LowLimitCase{1024, "room for 448 connections instead of 1024, 224 newcomers waiting instead of 512 and 224 "
                           "shed ones closing instead of 512", ""},
        LowLimitCase{256, "room for 64 connections instead of 1024, 32 newcomers waiting instead of 512 and 32 "
                          "shed ones closing instead of 512", ""},
        LowLimitCase{216, "room for 64 connections instead of 1024, 16 newcomers waiting instead of 512 and 8 shed "
                          "ones closing instead of 512", ""},
        LowLimitCase{215, "", "the web front end needs at least 216 descriptors, and 215 are allowed: raise the "
                              "limit of open files (ulimit -n)"},
        LowLimitCase{150, "", "the web front end needs at least 216 descriptors, and 150 are allowed: raise the "
                              "limit of open files (ulimit -n)"}),
    [](const auto& info) { return "Limit" + std::to_string(info.param.limit); });

// The figures a warning gives (connections, waiting, closing); the full
// ones without a warning.
struct Figures {
    std::size_t places = 1024, waiting = 512, closing = 512;
};
Figures figures_of(const std::string& warning) {
    Figures f;
    if (warning.empty()) return f;
    std::sscanf(from(warning, "room for ").c_str(), "room for %zu connections instead of %*u, %zu newcomers waiting",
                &f.places, &f.waiting);
    std::sscanf(from(warning, " and ").c_str(), " and %zu shed", &f.closing);
    return f;
}

// The open descriptors of this process.
std::size_t open_descriptors() {
    std::size_t n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n > 0 ? n - 1 : 0;  // the directory's own
}

// A back end on a socket of its own that answers every exchange, in a
// thread of the test's own process, started once the child has been forked
// (a child of a process with threads may not start its own under
// ThreadSanitizer).
struct BackEnd {
    std::string path;
    int fd = -1;
    std::thread thread;

    BackEnd() {
        char directory[] = "/tmp/kit-backend-XXXXXX";
        if (!mkdtemp(directory)) return;
        path = std::string(directory) + "/socket";
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strcpy(a.sun_path, path.c_str());
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 64) != 0) path.clear();
    }
    void serve() {
        thread = std::thread([this] {
            for (;;) {
                int c = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (c < 0) {
                    if (errno == EINTR || errno == ECONNABORTED) continue;
                    return;
                }
                webui_frame::Reader request(webui_frame::kMaxRequestBytes);
                char piece[4096];
                ssize_t n;
                while ((n = read(c, piece, sizeof piece)) > 0)
                    if (request.add(piece, static_cast<std::size_t>(n)) != webui_frame::State::Incomplete) break;
                const std::string answer = webui_frame::encode("<mordival status=\"ok\"/>");
                if (write(c, answer.data(), answer.size()) != static_cast<ssize_t>(answer.size())) {
                }
                close(c);
            }
        });
    }
    ~BackEnd() {
        if (fd >= 0) shutdown(fd, SHUT_RDWR);
        if (thread.joinable()) thread.join();
        if (fd >= 0) close(fd);
        if (!path.empty()) {
            unlink(path.c_str());
            rmdir(path.substr(0, path.rfind('/')).c_str());
        }
    }
};


// Opens `n` connections to `port`, each from the next of `sites` addresses
// beginning at 127.0.`net`.1 (a site each), and sends `text` on each.
std::vector<int> open_from_sites(int port, int net, std::size_t sites, std::size_t n, const std::string& text) {
    std::vector<int> fds;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string source = "127.0." + std::to_string(net) + "." + std::to_string(1 + i % sites);
        fds.push_back(connect_to(port, source.c_str()));
        send_all(fds.back(), text);
    }
    return fds;
}

// Waits until `done` holds; false after `limit`.
bool wait_until(const std::function<bool()>& done, std::chrono::seconds limit = 60s) {
    for (auto end = Clock::now() + limit; !done();)
        if (Clock::now() >= end) return false;
        else std::this_thread::sleep_for(5ms);
    return true;
}

TEST_P(KitLowLimit, NothingFailsForWantOfADescriptorWithEverythingFull) {
    const LowLimitCase& row = GetParam();
    // This process opens as many connections as the child keeps.
    rlimit own{};
    getrlimit(RLIMIT_NOFILE, &own);
    own.rlim_cur = own.rlim_max;
    setrlimit(RLIMIT_NOFILE, &own);
    BackEnd backEnd;
    ASSERT_FALSE(backEnd.path.empty());

    // The child: every request to /hold passes the gate, which counts it,
    // and waits on the worker for the latch; then each asks the back end,
    // and the first few have a password checked. The closer's thread is
    // stopped from the start until the end.
    limits.headerSeconds = 300;  // newcomers admitted late keep their places
    limits.drainSeconds = 300;   // the overflow's clients keep theirs
    std::atomic<std::size_t> gated{0};
    std::atomic<int> checked{0};
    Latch latch;
    latch.limit = 300s;  // holds as long as the test may take
    std::set<pid_t> beforeStart;
    std::size_t base = 0;
    ChildServer child(
        *this,
        [&] {
            rlimit both{row.limit, row.limit};
            beforeStart = threads();
            return setrlimit(RLIMIT_NOFILE, &both) == 0;
        },
        " descriptors allowed, ",
        [&] {
            server->set_gate([&](http_kit::Request&) {
                ++gated;
                return false;
            });
            server->handle("/hold", [&](http_kit::Request& r) {
                latch.wait();
                std::string said = "exchange: ";
                try {
                    webui_frame::exchange(backEnd.path, "<request/>", 30);
                    said += "ok";
                } catch (const error& e) {
                    said += e.text();
                }
                if (checked++ < 4) {
                    said += "; password: ";
                    try {
                        web::check_password("root", "not the password", "127.0.0.1");
                        said += "checked";
                    } catch (const error& e) {
                        said += e.text();
                    }
                }
                answer_text(r, said);
            });
            if (!stall_closer(beforeStart, 2 + limits.gateThreads)) _exit(6);
            base = open_descriptors();
        },
        [&](char command) -> std::string {
            switch (command) {
            case '?': {
                std::lock_guard<Log::Mutex> guard(Log::mutex);
                const std::string log = Log::pendingStream.str();
                return "gated " + std::to_string(gated.load()) + " fds " + std::to_string(open_descriptors()) +
                       " base " + std::to_string(base) + " queued " + std::to_string(listen_queue(server->port())) +
                       " acceptFailed " +
                       std::to_string(log.find("cannot accept a connection") != std::string::npos);
            }
            case 'r':
                latch.open();
                return "released";
            case 'q':
                release_closer();
                latch.open();
                return std::string();
            default:
                return "?";
            }
        });
    if (*row.refusal) {
        EXPECT_EQ(child.port, 0) << "the server started below the least it needs";
        EXPECT_EQ(child.logLine, row.refusal);
        const int status = child.end();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with " << status;
        return;
    }
    if (child.port <= 0) {
        const std::string said = child.logLine;
        FAIL() << "the server did not start under the limit: " << said << "; the child ended with " << child.end();
    }
    const int port = child.port;
    EXPECT_EQ(from(child.logLine, "Warning: "), *row.warning ? warning_of(row.limit, row.warning) : std::string());
    const Figures shares = figures_of(from(child.logLine, "Warning: "));
    const std::size_t room = shares.places + http_kit::ConnectionTable::overflowConnections, share = 2 * room;
    backEnd.serve();
    // The closer is full once it cannot take another batch.
    std::size_t closerFull;
    {
        http_kit::Closer measure(shares.closing, [](int) {});
        closerFull = measure.held() - measure.batch() + 1;
    }

    struct State {
        std::size_t gated = 0, fds = 0, base = 0;
        long queued = 0;
        bool acceptFailed = false;
    };
    auto state = [&] {
        State s;
        int failed = 0;
        std::sscanf(child.ask('?').c_str(), "gated %zu fds %zu base %zu queued %ld acceptFailed %d", &s.gated, &s.fds,
                    &s.base, &s.queued, &failed);
        s.acceptFailed = failed != 0;
        return s;
    };

    // The shed ones fill the closer: a site spends its share, its newcomers
    // admitted and gone at once (each resets), and opens more, until the
    // closer holds all it may. They wait in the listen queue while the
    // server is paused: each pass takes them at once, however slowly they
    // came, and the site's share refills only between passes.
    auto flood = [&](std::size_t n) {
        ASSERT_EQ(child.ask('p'), "paused");
        for (std::size_t i = 0; i < n; ++i) {
            int fd = connect_speaking(port, false, "127.0.3.1");
            linger reset{1, 0};
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            close(fd);
        }
        ASSERT_TRUE(wait_until([&] { return held_back(port) == 0; })) << "the flood did not reach the listen queue";
    };
    bool closerIsFull = false;
    for (int round = 0; round < 20 && !closerIsFull; ++round) {
        flood(share + shares.closing + 200);
        State taken;
        ASSERT_TRUE(wait_until([&] { return (taken = state()).queued == 0 || taken.acceptFailed; }))
            << "the flood was not taken";
        ASSERT_FALSE(taken.acceptFailed) << "accepting failed for want of a descriptor";
        // A cycle later the newcomers admitted and reset have left the table.
        state();
        const State s = state();
        closerIsFull = s.fds >= s.base + closerFull;
    }
    ASSERT_TRUE(closerIsFull) << "the closer did not fill";
    // The table, all of it held by requests being handled.
    std::vector<int> handled = open_from_sites(port, 4, (shares.places + 31) / 32, shares.places,
                                               "GET /hold HTTP/1.1\r\nHost: x\r\n\r\n");
    State reached;
    ASSERT_TRUE(wait_until([&] { return (reached = state()).gated >= shares.places || reached.acceptFailed; }))
        << reached.gated << " of " << shares.places << " requests reached the gate";
    ASSERT_FALSE(reached.acceptFailed) << "accepting failed for want of a descriptor";
    // The overflow, each told 503 and keeping its connection.
    std::vector<int> overflow = open_from_sites(port, 5, http_kit::ConnectionTable::overflowConnections,
                                                http_kit::ConnectionTable::overflowConnections,
                                                "GET /hold HTTP/1.1\r\nHost: x\r\n\r\n");
    for (std::size_t i = 0; i < overflow.size(); ++i) {
        char head[12] = "";
        EXPECT_EQ(recv(overflow[i], head, sizeof head, MSG_WAITALL), static_cast<ssize_t>(sizeof head));
        EXPECT_EQ(std::string(head, sizeof head), "HTTP/1.1 503") << "overflow " << i;
    }
    // The newcomers waiting, and more behind them in the listen queue.
    const std::size_t behind = 40;
    std::vector<int> waiting = open_from_sites(port, 6, 8, shares.waiting + behind, "G");
    ASSERT_TRUE(wait_until([&] {
        State s = state();
        return s.acceptFailed || (held_back(port) == 0 && s.queued <= static_cast<long>(behind));
    })) << "the listener did not take the newcomers";
    state();
    const State full = state();
    EXPECT_FALSE(full.acceptFailed) << "accepting failed for want of a descriptor";
    EXPECT_GE(full.fds, full.base + shares.places + http_kit::ConnectionTable::overflowConnections + shares.waiting +
                            closerFull)
        << "not everything the server keeps was full at once";

    // With everything full, each request is handled: it asks the back end,
    // and the first have a password checked.
    child.ask('r');
    std::size_t passwords = 0;
    for (std::size_t i = 0; i < handled.size(); ++i) {
        const std::string body = body_of(read_all(handled[i]));
        EXPECT_EQ(body.substr(0, 12), "exchange: ok") << "request " << i << ": " << body;
        if (body.find("password: ") == std::string::npos) continue;
        ++passwords;
        EXPECT_EQ(from(body, "password: "), "password: checked") << "request " << i << ": " << body;
    }
    EXPECT_EQ(passwords, 4u);
    EXPECT_FALSE(state().acceptFailed) << "accepting failed for want of a descriptor";
    for (auto* group : {&overflow, &waiting})
        for (int fd : *group) close(fd);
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

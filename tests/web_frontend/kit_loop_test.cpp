// The HTTP kit's loop on its own: ending a server while its threads still
// work, the loop's waits (no spinning before a held answer or a deadline,
// none while the process is out of descriptors), the deadline of a request
// whose answer never comes, and the bounded turn of one connection a cycle.

#include "web/frontend/http_kit.h"
#include "tests/web_frontend/kit_test_support.h"

#include "common/Log.h"
#include "web/frontend/password_check.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <linux/sockios.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace kit_test;
using Clock = std::chrono::steady_clock;

struct KitLoop : Kit {};

// How many lines of the installer's log (held in memory while no log file is
// open) hold `text`.
int log_lines_with(const std::string& text) {
    std::lock_guard<Log::Mutex> guard(Log::mutex);
    std::string log = Log::pendingStream.str();
    int count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
}

// Waits for a flag another thread sets; false when it never came.
bool wait_for(const std::atomic<bool>& flag) {
    auto end = Clock::now() + 30s;
    while (!flag && Clock::now() < end) std::this_thread::sleep_for(1ms);
    return flag;
}

// The server is destroyed while a gate job and a worker job still run: the
// gate job, let go once the server has begun to end, passes its request to
// the worker, which must still be there.
TEST_F(KitLoop, EndingTheServerWhileAGateJobAndAWorkerJobRun) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        limits.gateThreads = 1;  // what the server is handed while it ends waits behind the held gate job
        start();
        Latch gateHeld, workerHeld;
        std::atomic<bool> inGate{false}, inWorker{false}, parked{false};
        std::mutex mutex;
        std::vector<http_kit::Deferred> kept;
        server->handle("/work", [&](http_kit::Request& r) {
            inWorker = true;
            workerHeld.wait();
            answer_text(r, "worked");
        });
        server->set_gate([&](http_kit::Request& r) {
            if (r.queryString == "park") {
                r.handOff = [&](http_kit::Deferred d) {
                    std::lock_guard<std::mutex> guard(mutex);
                    kept.push_back(d);
                    parked = true;
                };
            } else if (r.queryString == "hold") {
                inGate = true;
                gateHeld.wait();
            }
            return false;
        });
        stop = false;
        serve_in_background();
        int working = connect_to(server->port());
        send_all(working, "GET /work HTTP/1.1\r\nHost: x\r\n\r\n");
        ASSERT_TRUE(wait_for(inWorker));
        int waiting = connect_to(server->port());
        send_all(waiting, "GET /work?park HTTP/1.1\r\nHost: x\r\n\r\n");
        ASSERT_TRUE(wait_for(parked));
        int gated = connect_to(server->port());
        send_all(gated, "GET /work?hold HTTP/1.1\r\nHost: x\r\n\r\n");
        ASSERT_TRUE(wait_for(inGate));
        stop = true;
        loop.join();

        std::thread ending([&] { server.reset(); });
        // An ending server takes nothing more back to its gate pool: a step
        // it took waits in the pool's queue behind the held job, one it
        // refused is dropped at once.
        http_kit::Deferred handedOff = kept[0];
        bool refused = false;
        for (int i = 0; i < 30000 && !refused; ++i) {
            auto probe = std::make_shared<int>(0);
            handedOff.resume([probe](http_kit::Deferred) {});
            refused = probe.use_count() == 1;
            if (!refused) std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(refused) << "the server never began to end";
        gateHeld.open();
        workerHeld.open();
        ending.join();
        kept.clear();
        for (int fd : {working, waiting, gated}) close(fd);
        inGate = inWorker = parked = false;
    }
}

// Reads what has arrived; true once the server has closed.
bool read_ready(int fd, std::string& text) {
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) return false;
        char buffer[4096];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return true;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

// Runs the loop as the front end does, in long cycles, until the client has
// its whole answer; returns the number of cycles.
int cycles_until_answered(http_kit::Server& server, int fd, std::string& answer) {
    int cycles = 0;
    auto end = Clock::now() + 20s;
    while (Clock::now() < end) {
        server.poll(1000);
        ++cycles;
        if (read_ready(fd, answer)) break;
    }
    close(fd);
    return cycles;
}

// A held answer and a deadline each wake the loop once, when their time has
// come, and not in a run of empty cycles just before it.
TEST_F(KitLoop, TheLoopSleepsUntilAHeldAnswerOrADeadline) {
    limits.headerSeconds = 1;
    start();
    server->handle("/held", [](http_kit::Request& r) {
        r.notBefore = Clock::now() + 150ms;
        answer_text(r, "held");
    });
    struct Case {
        const char* what;
        std::string request;
        const char* status;
        Clock::duration least;
    };
    const std::vector<Case> cases = {
        {"a held answer", "GET /held HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200 OK\r\n", 150ms},
        {"a deadline", "GET /held HTTP/1.1\r\n", "HTTP/1.1 408 ", 1s},
    };
    const int repeats = 4;
    for (const auto& c : cases) {
        int cycles = 0;
        for (int i = 0; i < repeats; ++i) {
            auto begin = Clock::now();
            int fd = connect_to(server->port());
            send_all(fd, c.request);
            std::string answer;
            cycles += cycles_until_answered(*server, fd, answer);
            EXPECT_EQ(answer.substr(0, std::strlen(c.status)), c.status) << c.what;
            EXPECT_GE(Clock::now() - begin, c.least) << c.what;
        }
        // Accepting and reading, the answer or the deadline, the client's
        // close: a few cycles each, however long the wait.
        EXPECT_LE(cycles, 8 * repeats) << c.what << ": the loop spun while it waited";
    }
}

// Keeps the process's soft limit of descriptors for the life of the object,
// even when the test fails meanwhile.
struct DescriptorLimit {
    rlimit saved{};
    DescriptorLimit() { getrlimit(RLIMIT_NOFILE, &saved); }
    ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &saved); }
    // No descriptor can be opened until the object ends.
    bool exhaust() {
        int lowest = fcntl(0, F_DUPFD_CLOEXEC, 0);
        if (lowest < 0) return false;
        close(lowest);
        rlimit none = saved;
        none.rlim_cur = static_cast<rlim_t>(lowest);
        return setrlimit(RLIMIT_NOFILE, &none) == 0;
    }
};

// A client waits while the process has no descriptor to spare: the loop
// leaves the listener alone for a while instead of retrying at once, says so
// once, and serves the client once descriptors are free again.
TEST_F(KitLoop, OutOfDescriptorsTheLoopRestsAndServesTheClientLater) {
    const std::string warning = "cannot accept a connection: Too many open files";
    int warnedBefore = log_lines_with(warning);
    start();
    int waiting = connect_to(server->port());
    send_all(waiting, "GET /echo HTTP/1.1\r\nHost: x\r\n\r\n");
    int cycles = 0;
    {
        DescriptorLimit limit;
        ASSERT_TRUE(limit.exhaust());
        auto end = Clock::now() + 500ms;
        while (Clock::now() < end) {
            server->poll(20);
            ++cycles;
        }
    }
    // 25 cycles of 20 ms, and a few more where the listener's rest ends.
    EXPECT_LE(cycles, 60) << "the loop spun while accepting failed";
    EXPECT_EQ(log_lines_with(warning) - warnedBefore, 1);
    std::string answer = answer_of(*server, waiting);
    EXPECT_EQ(answer.substr(0, 17), "HTTP/1.1 200 OK\r\n");
}

// A request whose answer never comes, from a stuck handler or a hand-off
// that was never finished, is answered 503 at its deadline; others are
// served meanwhile, a held answer is not cut short by it, whoever holds the
// request learns that nobody waits for it, and the answer that comes too
// late goes nowhere.
TEST_F(KitLoop, ARequestNotAnsweredInTimeGets503) {
    const std::string warning = "was not answered within 1 s; answered 503";
    int warnedBefore = log_lines_with(warning);
    limits.answerSeconds = 1;
    limits.drainSeconds = 60;  // the refused connections drain until the test ends them
    start();
    Latch stuck;
    std::atomic<bool> late{false};
    server->handle("/stuck", [&](http_kit::Request& r) {
        stuck.wait();
        answer_text(r, "late");
        late = true;
    });
    server->handle("/held", [](http_kit::Request&) {});
    server->handle("/gate", [](http_kit::Request&) {});
    server->handle("/parked", [](http_kit::Request&) {});
    server->handle_quick("/file", [](http_kit::Request& r) { answer_text(r, "file"); });
    std::mutex mutex;
    std::vector<http_kit::Deferred> kept;
    server->set_gate([&](http_kit::Request& r) {
        if (r.path == "/gate") {
            answer_text(r, "gate");
            return true;
        }
        if (r.path == "/held") {
            r.handOff = [](http_kit::Deferred d) {
                d.request().notBefore = Clock::now() + 1500ms;  // longer than the deadline
                answer_text(d.request(), "held");
                d.answer();
            };
        } else if (r.path == "/parked") {
            r.handOff = [&](http_kit::Deferred d) {
                EXPECT_FALSE(d.abandoned()) << "a request still waiting";
                std::lock_guard<std::mutex> guard(mutex);
                kept.push_back(d);
            };
        }
        return false;
    });
    serve_in_background();

    auto begin = Clock::now();
    int held = connect_to(server->port());
    send_all(held, "GET /held HTTP/1.1\r\nHost: x\r\n\r\n");
    std::vector<int> unanswered;
    for (const char* request : {"GET /stuck HTTP/1.1\r\nHost: x\r\n\r\n", "GET /parked HTTP/1.1\r\nHost: x\r\n\r\n"}) {
        unanswered.push_back(connect_to(server->port()));
        send_all(unanswered.back(), request);
    }
    EXPECT_EQ(body_of(get("/file")), "file");
    EXPECT_EQ(body_of(get("/gate")), "gate");
    for (int fd : unanswered) {
        // Read to the server's end, but keep the connection open: the server
        // drains it while the late answers come.
        std::string answer;
        char buffer[4096];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0) answer.append(buffer, static_cast<std::size_t>(n));
        EXPECT_EQ(answer.substr(0, 25), "HTTP/1.1 503 Service Unav");
        EXPECT_GE(Clock::now() - begin, 1s);
    }
    EXPECT_EQ(body_of(read_all(held)), "held");
    EXPECT_EQ(log_lines_with(warning) - warnedBefore, 1) << "one line a minute, however many";
    EXPECT_GE(Clock::now() - begin, 1500ms);

    stuck.open();
    {
        std::lock_guard<std::mutex> guard(mutex);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_TRUE(kept[0].abandoned()) << "answered 503, yet still waited for";
        answer_text(kept[0].request(), "late");
        kept[0].answer();
    }
    ASSERT_TRUE(wait_for(late));
    // The loop has taken the late answers in before it served this one: the
    // worker is free again, and the refused connections still drain.
    EXPECT_EQ(body_of(get("/echo")), "GET  loopback");
    // A late answer sent on one of them would have ended it: what the
    // client sends then is met by a reset.
    for (int fd : unanswered) {
        ASSERT_EQ(send(fd, "x", 1, MSG_NOSIGNAL), 1);
        tcp_info info{};
        socklen_t length = sizeof info;
        ASSERT_EQ(getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length), 0);
        EXPECT_EQ(static_cast<int>(info.tcpi_state), TCP_CLOSE_WAIT) << "the late answer ended a refused connection";
        close(fd);
    }
}

// A client that leaves while its request is handed off: the holder learns
// that nobody waits for the answer, and the place is free. Leaving is a
// reset, or the end of the client's side: a FIN, a half-close that would
// still read, under TLS a close_notify.
TEST_F(KitLoop, AClientThatLeavesAbandonsItsRequest) {
    TlsFiles files;
    files.make(certificate);
    const std::string tlsCertificate = certificate;
    struct Case {
        const char* what;
        bool tls;
        std::function<void(Talk&)> leave;
    };
    const std::vector<Case> cases = {
        {"a reset", false,
         [](Talk& t) {
             linger reset{1, 0};
             setsockopt(t.fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
             close(t.fd);
             t.fd = -1;
         }},
        {"a FIN", false,
         [](Talk& t) {
             close(t.fd);
             t.fd = -1;
         }},
        {"a half-close", false, [](Talk& t) { shutdown(t.fd, SHUT_WR); }},
        {"a close_notify", true, [](Talk& t) { SSL_shutdown(t.ssl); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        certificate = c.tls ? tlsCertificate : std::string();
        start();
        std::mutex mutex;
        std::vector<http_kit::Deferred> kept;
        server->handle("/parked", [](http_kit::Request&) {});
        server->set_gate([&](http_kit::Request& r) {
            r.handOff = [&](http_kit::Deferred d) {
                std::lock_guard<std::mutex> guard(mutex);
                kept.push_back(d);
            };
            return false;
        });
        stop = false;
        serve_in_background();
        Talk t = talk_to(server->port(), c.tls ? files.client : nullptr);
        say(t, "GET /parked HTTP/1.1\r\nHost: x\r\n\r\n");
        auto handedOff = [&] {
            std::lock_guard<std::mutex> guard(mutex);
            return !kept.empty();
        };
        auto end = Clock::now() + 20s;
        while (!handedOff() && Clock::now() < end) std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(handedOff());
        EXPECT_FALSE(kept[0].abandoned());
        c.leave(t);
        while (!kept[0].abandoned() && Clock::now() < end) std::this_thread::sleep_for(1ms);
        EXPECT_TRUE(kept[0].abandoned()) << "the client's leaving went unnoticed";
        stop = true;
        loop.join();
        kept.clear();
        server.reset();
        if (t.ssl) SSL_free(t.ssl);
        if (t.fd >= 0) close(t.fd);
    }
}

// A right password whose check was under way when its client left is not
// passed on: nobody would receive the session it logs in. The check is a
// stand-in for PAM that waits until the test lets it answer; the hand-off
// is the login's (see access.cpp).
TEST_F(KitLoop, ARightPasswordWhoseClientLeftDuringItsCheckLogsNobodyIn) {
    start();
    std::mutex mutex;
    std::condition_variable changed;
    bool checking = false, answer = false, finished = false;
    std::optional<http_kit::Deferred> kept;
    std::atomic<bool> loggedIn{false};
    web::PasswordChecks checks([&](const std::string&, const std::string&, const std::string&) {
        std::unique_lock<std::mutex> lock(mutex);
        checking = true;
        changed.notify_all();
        changed.wait_for(lock, 30s, [&] { return answer; });
        web::PasswordVerdict verdict;
        verdict.accepted = true;
        return verdict;
    });
    server->handle("/login", [&](http_kit::Request& r) {
        loggedIn = true;
        answer_text(r, "logged in");
    });
    server->set_gate([&](http_kit::Request& r) {
        if (r.path != "/login") return false;
        r.handOff = [&](http_kit::Deferred pending) {
            {
                std::lock_guard<std::mutex> guard(mutex);
                kept = pending;
            }
            checks.submit(
                pending.request().peerAddress, "root", "right",
                [&, pending](const web::PasswordChecks::Result& result) mutable {
                    pending.resume([&, result](http_kit::Deferred resumed) {
                        if (result.verdict.accepted) resumed.pass();
                        else resumed.answer();
                        std::lock_guard<std::mutex> guard(mutex);
                        finished = true;
                        changed.notify_all();
                    });
                },
                [pending] { return !pending.abandoned(); });
        };
        return false;
    });
    serve_in_background();
    int fd = connect_to(server->port());
    send_all(fd, "POST /login HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 20s, [&] { return checking; }));
    }
    linger reset{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    close(fd);
    auto end = Clock::now() + 20s;
    while (!kept->abandoned() && Clock::now() < end) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(kept->abandoned());
    {
        std::unique_lock<std::mutex> lock(mutex);
        answer = true;
        changed.notify_all();
        ASSERT_TRUE(changed.wait_for(lock, 20s, [&] { return finished; }));
    }
    // The worker takes its jobs in order: had the login been passed on, it
    // would have run before this request is answered.
    EXPECT_EQ(body_of(get("/echo")), "GET  loopback");
    EXPECT_FALSE(loggedIn) << "a session was logged in for a client that had left";
    kept.reset();
}

// A TLS client whose handshake is done while the test runs the server's
// cycles itself; its socket does not wait (SSL_read answers WANT_READ).
Talk handshake_by_cycles(http_kit::Server& server, SSL_CTX* client) {
    Talk t;
    t.fd = connect_to(server.port());
    int one = 1;
    setsockopt(t.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fcntl(t.fd, F_SETFL, fcntl(t.fd, F_GETFL) | O_NONBLOCK);
    t.ssl = SSL_new(client);
    SSL_set_fd(t.ssl, t.fd);
    auto end = Clock::now() + 20s;
    int rc;
    while ((rc = SSL_connect(t.ssl)) != 1 && Clock::now() < end) {
        int e = SSL_get_error(t.ssl, rc);
        if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) break;
        server.poll(5);
    }
    EXPECT_EQ(rc, 1) << "the TLS handshake failed";
    return t;
}

// Waits until the kernel has sent all that the client wrote (on loopback:
// it is in the server's receive buffer).
void wait_sent(int fd) {
    auto end = Clock::now() + 20s;
    int unsent = 1;
    while (ioctl(fd, SIOCOUTQNSD, &unsent) == 0 && unsent > 0 && Clock::now() < end)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(unsent, 0);
}

// Appends what the server has sent of its answer; true once it has closed.
bool heard_so_far(Talk& t, std::string& answer) {
    char buffer[4096];
    for (;;) {
        int n = SSL_read(t.ssl, buffer, sizeof buffer);
        if (n > 0) {
            answer.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        int e = SSL_get_error(t.ssl, n);
        ERR_clear_error();
        return e != SSL_ERROR_WANT_READ;
    }
}

// A TLS server whose /quick is answered on the loop's thread, for the
// tests of the turns connections take.
struct KitTlsTurns : KitLoop {
    TlsFiles files;
    void SetUp() override {
        files.make(certificate);
        start();
        server->handle_quick("/quick", [](http_kit::Request& r) { answer_text(r, "quick"); });
    }
};

// A client that sends its request one byte a TLS record has more waiting
// than one turn takes: the loop reads a few of its records a cycle and
// serves another connection meanwhile, whose request came after, then
// reads the rest in the cycles that follow.
TEST_F(KitTlsTurns, AConnectionTakesABoundedTurnACycle) {
    Talk bytewise = handshake_by_cycles(*server, files.client);
    Talk whole = handshake_by_cycles(*server, files.client);
    const std::string request = "GET /quick HTTP/1.1\r\nHost: x\r\n\r\n";
    for (char byte : request) ASSERT_EQ(SSL_write(bytewise.ssl, &byte, 1), 1);
    ASSERT_EQ(SSL_write(whole.ssl, request.data(), static_cast<int>(request.size())),
              static_cast<int>(request.size()));
    wait_sent(bytewise.fd);
    wait_sent(whole.fd);

    // The cycle in which each was answered.
    int bytewiseAt = 0, wholeAt = 0;
    std::string bytewiseAnswer, wholeAnswer;
    for (int cycle = 1; cycle <= 200 && !(bytewiseAt && wholeAt); ++cycle) {
        server->poll(20);
        if (!wholeAt && (heard_so_far(whole, wholeAnswer) || !wholeAnswer.empty())) wholeAt = cycle;
        if (!bytewiseAt && (heard_so_far(bytewise, bytewiseAnswer) || !bytewiseAnswer.empty())) bytewiseAt = cycle;
    }
    EXPECT_EQ(wholeAnswer.substr(0, 17), "HTTP/1.1 200 OK\r\n");
    EXPECT_EQ(bytewiseAnswer.substr(0, 17), "HTTP/1.1 200 OK\r\n") << "the rest of the request was not read";
    EXPECT_LT(wholeAt, bytewiseAt) << "one connection's records held the loop for a whole cycle";
    // A record of one byte costs a read: a few of them a cycle.
    EXPECT_GE(bytewiseAt - wholeAt, 3) << "read in cycles " << wholeAt << " and " << bytewiseAt;
    for (Talk* t : {&bytewise, &whole}) {
        SSL_free(t->ssl);
        close(t->fd);
    }
}

// The records the client's session makes of `pieces`, one a piece, kept
// from the socket: the test sends them, or part of them, itself.
std::string sealed_records(Talk& t, const std::vector<std::string>& pieces) {
    BIO* socket = SSL_get_wbio(t.ssl);
    BIO_up_ref(socket);
    BIO* memory = BIO_new(BIO_s_mem());
    SSL_set0_wbio(t.ssl, memory);
    for (const auto& p : pieces) EXPECT_EQ(SSL_write(t.ssl, p.data(), static_cast<int>(p.size())), static_cast<int>(p.size()));
    char* data = nullptr;
    long size = BIO_get_mem_data(memory, &data);
    std::string records(data, static_cast<std::size_t>(std::max(0L, size)));
    SSL_set0_wbio(t.ssl, socket);  // and the memory BIO is freed
    return records;
}

// A turn that ends on its bound with part of a record inside libssl (a
// client sends three records and the header and a few bytes of a fourth,
// then waits) is stepped once more in the next cycle, which finds nothing
// and waits for poll: the loop does not spin on it. The rest of the record
// completes the request, which is answered.
TEST_F(KitTlsTurns, ATurnThatEndsInsideARecordDoesNotSpinTheLoop) {
    Talk t = handshake_by_cycles(*server, files.client);
    // The request's first record, read on its own: the turn that follows
    // has all four of its steps for the records below.
    say(t, "GET /quick HTTP/1.1\r\n");
    wait_sent(t.fd);
    for (int c = 0; c < 3; ++c) server->poll(5);
    const std::string records = sealed_records(t, {"Host: x\r\n", "A: b\r\n", "C: d\r\n"});
    const std::string last = sealed_records(t, {"\r\n"});
    const std::size_t cut = 5 + 3;  // its header and three bytes of its body
    send_all(t.fd, records + last.substr(0, cut));
    wait_sent(t.fd);
    for (int c = 0; c < 3; ++c) server->poll(5);

    const int cycles = 25;
    auto begin = Clock::now();
    for (int c = 0; c < cycles; ++c) server->poll(20);
    EXPECT_GE(Clock::now() - begin, cycles * 16ms) << "the loop spun on a record cut short";

    send_all(t.fd, last.substr(cut));
    std::string answer;
    for (auto end = Clock::now() + 20s; !heard_so_far(t, answer) && answer.empty() && Clock::now() < end;)
        server->poll(20);
    EXPECT_EQ(answer.substr(0, 17), "HTTP/1.1 200 OK\r\n") << "the rest of the record was not read";
    SSL_free(t.ssl);
    close(t.fd);
}

// A ClientHello made in memory, cut into handshake records of one byte each.
std::string client_hello_in_one_byte_records(SSL_CTX* client) {
    std::string record = client_hello(client);
    std::string records;
    for (std::size_t i = 5; i < record.size(); ++i) records += std::string("\x16\x03\x01\x00\x01", 5) + record[i];
    return records;
}

// Whether the server has sent anything on `fd` yet.
bool server_spoke(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
}

// libssl reads the wire only within a connection's turn, in the handshake
// as well: a ClientHello in one-byte records takes many cycles, and the
// request of another client that came after it is answered meanwhile.
// (Reading as many records as the socket held, one handshake step took
// 0.25 s for a ClientHello of 128 KiB.)
TEST_F(KitTlsTurns, AHandshakeInOneByteRecordsTakesTurnsWithOthers) {
    Talk whole = handshake_by_cycles(*server, files.client);
    int bytewise = connect_to(server->port());
    send_all(bytewise, client_hello_in_one_byte_records(files.client));
    wait_sent(bytewise);
    const std::string request = "GET /quick HTTP/1.1\r\nHost: x\r\n\r\n";
    ASSERT_EQ(SSL_write(whole.ssl, request.data(), static_cast<int>(request.size())),
              static_cast<int>(request.size()));
    wait_sent(whole.fd);

    int wholeAt = 0, bytewiseAt = 0;
    std::string wholeAnswer;
    for (int cycle = 1; cycle <= 5000 && !(wholeAt && bytewiseAt); ++cycle) {
        server->poll(20);
        if (!wholeAt && (heard_so_far(whole, wholeAnswer) || !wholeAnswer.empty())) wholeAt = cycle;
        if (!bytewiseAt && server_spoke(bytewise)) bytewiseAt = cycle;
    }
    EXPECT_EQ(wholeAnswer.substr(0, 17), "HTTP/1.1 200 OK\r\n");
    ASSERT_GT(bytewiseAt, 0) << "the ClientHello in one-byte records was never answered";
    EXPECT_LT(wholeAt, bytewiseAt) << "one handshake step read the whole ClientHello";
    // Four records a turn: a ClientHello of a few hundred bytes takes tens of cycles.
    EXPECT_GE(bytewiseAt - wholeAt, 30) << "answered in cycles " << wholeAt << " and " << bytewiseAt;
    SSL_free(whole.ssl);
    close(whole.fd);
    close(bytewise);
}

// What a TLS client sends after its handshake and what the server makes of it.
struct AfterHandshake {
    const char* what;
    int maxVersion;
    // Sends the client's records; false when the client could not (a
    // server that ends the connection may reset the last of them).
    std::function<bool(Talk&)> send;
    bool ended;                  // the server closes soon, unanswered
    std::size_t mostBytesBack;  // what the server may send back before it closes (tickets included)
    std::size_t leastBytesBack = 0;
};

// Sends `count` KeyUpdates that ask for one back, one to a record.
bool key_updates(Talk& t, int count) {
    SSL* ssl = t.ssl;
    for (int i = 0; i < count; ++i)
        if (SSL_key_update(ssl, SSL_KEY_UPDATE_REQUESTED) != 1 || SSL_do_handshake(ssl) != 1) return false;
    return true;
}

// After the handshake a peer is not answered at length: a renegotiation
// (refused anyway) ends the connection before anything is answered, and so
// does a run of records that bring no request (each KeyUpdate asking for one
// of ours), and so do the answers libssl writes of its own once they pass
// 64 KiB, however the runs are broken up. A few KeyUpdates in a row are
// taken, and the request after them answered. Before, libssl answered every renegotiating ClientHello with an
// alert and read on, and every KeyUpdate with one of its own.
TEST_F(KitLoop, AfterTheHandshakeAPeerIsNotAnsweredAtLength) {
    TlsFiles files;
    files.make(certificate);
    // A connection that is not ended stays well past the test's patience.
    limits.headerSeconds = 120;
    start();
    server->handle_quick("/quick", [](http_kit::Request& r) { answer_text(r, "quick"); });
    serve_in_background();
    const std::string request = "GET /quick HTTP/1.1\r\nHost: x\r\n\r\n";
    const std::vector<AfterHandshake> cases = {
        // The client sends its ClientHello and does not wait for an answer.
        {"a renegotiation", TLS1_2_VERSION,
         [](Talk& t) {
             fcntl(t.fd, F_SETFL, fcntl(t.fd, F_GETFL) | O_NONBLOCK);
             bool sent = SSL_renegotiate(t.ssl) == 1 && SSL_get_error(t.ssl, SSL_do_handshake(t.ssl)) == SSL_ERROR_WANT_READ;
             fcntl(t.fd, F_SETFL, fcntl(t.fd, F_GETFL) & ~O_NONBLOCK);
             return sent;
         },
         true, 0},
        {"40 KeyUpdates asking for an answer", TLS1_3_VERSION, [](Talk& t) { return key_updates(t, 40); }, true,
         4096},
        // A byte of data breaks each run before it is long enough to end the
        // connection: the answers libssl writes of its own end it, about
        // 2,400 of them (64 KiB). Not all of them need reach the client: the
        // server closes while the client still sends, and the reset that
        // close makes drops what had not reached the client yet (46,059
        // bytes came of about 65,600 with the client starved beside a CPU
        // hog). Half of them still tell this end from the one of a run of
        // 32, a few hundred bytes.
        {"KeyUpdates asking for an answer, a byte of data after every 31", TLS1_3_VERSION,
         [](Talk& t) {
             for (int run = 0; run < 200; ++run)
                 if (!key_updates(t, 31) || SSL_write(t.ssl, "x", 1) != 1) return false;
             return true;
         },
         true, 65536 + 4096, 32768},
        {"3 KeyUpdates, then the request", TLS1_3_VERSION,
         [&](Talk& t) {
             return key_updates(t, 3) &&
                    SSL_write(t.ssl, request.data(), static_cast<int>(request.size())) ==
                        static_cast<int>(request.size());
         },
         false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SSL_CTX_set_max_proto_version(files.client, c.maxVersion);
        Talk t = talk_to(server->port(), files.client);
        bool sent = c.send(t);
        if (!c.ended) {
            ASSERT_TRUE(sent) << "the client could not send";
            EXPECT_EQ(hear_all(t).substr(0, 17), "HTTP/1.1 200 OK\r\n");
            continue;
        }
        // What the server sends back, raw, until it closes.
        std::size_t back = 0;
        char buffer[4096];
        ssize_t n;
        while ((n = recv(t.fd, buffer, sizeof buffer, 0)) > 0) back += static_cast<std::size_t>(n);
        EXPECT_TRUE(n == 0 || errno == ECONNRESET) << "the server did not close the connection: " << std::strerror(errno);
        EXPECT_LE(back, c.mostBytesBack);
        EXPECT_GE(back, c.leastBytesBack);
        SSL_free(t.ssl);
        close(t.fd);
    }
}

}  // namespace

namespace {

// The server's own socket of a client connection: this process holds both.
int server_side_of(int clientFd) {
    // The listener may take IPv4 clients on an IPv6 socket: the client's
    // port, unique on loopback, tells its connection.
    sockaddr_in mine{};
    socklen_t length = sizeof mine;
    if (getsockname(clientFd, reinterpret_cast<sockaddr*>(&mine), &length) != 0) return -1;
    for (int fd = 0; fd < 4096; ++fd) {
        sockaddr_storage peer{};
        length = sizeof peer;
        if (fd == clientFd || getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) continue;
        if ((peer.ss_family == AF_INET && reinterpret_cast<sockaddr_in&>(peer).sin_port == mine.sin_port) ||
            (peer.ss_family == AF_INET6 && reinterpret_cast<sockaddr_in6&>(peer).sin6_port == mine.sin_port))
            return fd;
    }
    return -1;
}

}  // namespace

// While a TLS client's request is handled, the loop watches for the
// client's leaving. A KeyUpdate asking for ours makes libssl owe an answer;
// when the server's send buffer is full, the loop waits for room to send it
// instead of asking again every cycle (the bytes the client sent after it
// keep its socket readable: before, the loop ran at full speed until the
// handler's answer came, up to its deadline). The control row has room.
TEST_F(KitLoop, AHandledTlsClientOwedAnAnswerDoesNotSpinTheLoop) {
    TlsFiles files;
    files.make(certificate);
    SSL_CTX_set_min_proto_version(files.client, TLS1_3_VERSION);
    start();
    // The worker may still hold a latch when the test ends early.
    auto released = std::make_shared<std::array<Latch, 2>>();
    auto entered = std::make_shared<std::atomic<int>>(0);
    struct OpenAll {
        std::shared_ptr<std::array<Latch, 2>> latches;
        ~OpenAll() {
            for (auto& l : *latches) l.open();
        }
    } openAll{released};
    server->handle("/hold", [released, entered](http_kit::Request& r) {
        (*released)[static_cast<std::size_t>((*entered)++)].wait();
        answer_text(r, "held");
    });
    struct Case {
        const char* what;
        bool sendBufferFull;
    };
    const std::vector<Case> cases = {{"room to answer", false}, {"the server's send buffer full", true}};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        Talk t = handshake_by_cycles(*server, files.client);
        const std::string request = "GET /hold HTTP/1.1\r\nHost: x\r\n\r\n";
        ASSERT_EQ(SSL_write(t.ssl, request.data(), static_cast<int>(request.size())), static_cast<int>(request.size()));
        for (auto end = Clock::now() + 20s; entered->load() <= static_cast<int>(i) && Clock::now() < end;)
            server->poll(5);
        ASSERT_EQ(entered->load(), static_cast<int>(i) + 1) << "the request was not handled";
        if (cases[i].sendBufferFull) {
            int fd = server_side_of(t.fd);
            ASSERT_GE(fd, 0);
            int size = 4096;
            ASSERT_EQ(setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size), 0);
            // Filled behind libssl's back (the client never reads it), until
            // the client's receive buffer is full too and no room comes back.
            const std::string filler(4096, 'f');
            for (auto end = Clock::now() + 20s; Clock::now() < end;) {
                while (send(fd, filler.data(), filler.size(), MSG_DONTWAIT | MSG_NOSIGNAL) > 0) {
                }
                ASSERT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK) << std::strerror(errno);
                pollfd room{fd, POLLOUT, 0};
                if (poll(&room, 1, 100) == 0) break;
            }
        }
        ASSERT_TRUE(key_updates(t, 2));
        ASSERT_EQ(SSL_write(t.ssl, "x", 1), 1);
        wait_sent(t.fd);
        // Nothing for the loop to do: each cycle waits its full time.
        const int cycles = 25;
        auto begin = Clock::now();
        for (int c = 0; c < cycles; ++c) server->poll(20);
        EXPECT_GE(Clock::now() - begin, cycles * 16ms) << "the loop spun while the request was handled";
        (*released)[i].open();
        if (!cases[i].sendBufferFull) {
            std::string answer;
            for (auto end = Clock::now() + 20s; !heard_so_far(t, answer) && Clock::now() < end;) server->poll(5);
            EXPECT_EQ(answer.substr(0, 17), "HTTP/1.1 200 OK\r\n");
        }
        SSL_free(t.ssl);
        close(t.fd);
    }
}

// The kit's connection table shared by site: a visitor that opens
// connections without end gives up its own, not those of others.

#include "kit_test_support.h"

#include "web/frontend/connection_table.h"

#include <ctime>
#include <iostream>
#include <set>

namespace {

using namespace kit_test;

// Opens connections from 127.0.0.1 as fast as the kernel takes them, each
// saying its first byte (of a header, or under `tls` of a ClientHello) and
// no more, keeping the newest `kept` open, until stopped or `limit` has
// passed.
struct Hog {
    std::atomic<bool> stop{false};
    std::atomic<long> opened{0};
    std::thread thread;

    Hog(int port, bool tls, std::size_t kept, std::chrono::seconds limit) {
        thread = std::thread([this, port, tls, kept, limit] {
            std::vector<int> open;
            auto end = std::chrono::steady_clock::now() + limit;
            while (!stop && std::chrono::steady_clock::now() < end) {
                int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                timeval patience{1, 0};  // a full backlog holds a connect up
                setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
                sockaddr_in to{};
                to.sin_family = AF_INET;
                to.sin_port = htons(static_cast<uint16_t>(port));
                to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
                    close(fd);
                    std::this_thread::sleep_for(1ms);
                    continue;
                }
                const char first = tls ? '\x16' : 'G';
                send(fd, &first, 1, MSG_NOSIGNAL);
                ++opened;
                open.push_back(fd);
                if (open.size() > kept) {
                    close(open.front());
                    open.erase(open.begin());
                }
                std::this_thread::sleep_for(200us);
            }
            for (int fd : open) close(fd);
        });
    }
    ~Hog() {
        stop = true;
        thread.join();
    }
};

// Requests for /parked are handed off by the gate and kept, unanswered,
// until the test answers them: they hold their places being handled.
struct ParkingGate {
    std::mutex mutex;
    std::vector<http_kit::Deferred> parked;

    explicit ParkingGate(http_kit::Server& server) {
        server.handle("/parked", [](http_kit::Request& r) { answer_text(r, "parked"); });
        server.set_gate([this](http_kit::Request& r) {
            if (r.path == "/parked")
                r.handOff = [this](http_kit::Deferred d) {
                    std::lock_guard<std::mutex> guard(mutex);
                    parked.push_back(d);
                };
            return false;
        });
    }
    std::size_t count() {
        std::lock_guard<std::mutex> guard(mutex);
        return parked.size();
    }
    // Waits up to 30 s for `n` requests to be parked; their number.
    std::size_t waitFor(std::size_t n) {
        for (int i = 0; i < 30000 && count() < n; ++i) std::this_thread::sleep_for(1ms);
        return count();
    }
    void answerAll() {
        std::lock_guard<std::mutex> guard(mutex);
        for (auto& d : parked) {
            answer_text(d.request(), "parked");
            d.answer();
        }
    }
};

struct KitShares : KitOnEitherTransport {};

INSTANTIATE_TEST_SUITE_P(, KitShares, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tls" : "Plain"; });

// A client on a slow link sends its request in two pieces while one address
// keeps the table full of connections that said a byte and no more: it is
// answered every time.
TEST_P(KitShares, ACrowdFromOneAddressDoesNotCutOffASlowRequestFromAnother) {
    limits.connections = 8;
    limits.headerSeconds = 30;  // no one leaves by the deadline meanwhile
    start();
    serve_in_background();
    Hog hog(server->port(), client != nullptr, 32, 60s);
    for (int i = 0; i < 20000 && hog.opened < 100; ++i) std::this_thread::sleep_for(1ms);
    const int tries = 8;
    int answered = 0;
    for (int i = 0; i < tries; ++i) {
        Talk t = talk_to(server->port(), client, "127.0.0.2");
        say(t, "GET /echo HTTP/1.1\r\n");
        std::this_thread::sleep_for(300ms);
        // A reset here is the fault under test, counted below.
        if (t.ssl)
            SSL_write(t.ssl, "Host: x\r\n\r\n", 11);
        else
            send(t.fd, "Host: x\r\n\r\n", 11, MSG_NOSIGNAL);
        if (hear_all(t).compare(0, 15, "HTTP/1.1 200 OK") == 0) ++answered;
    }
    EXPECT_EQ(answered, tries) << "the hog opened " << hog.opened << " connections meanwhile";
}

// One address holds every place with answers being written to clients that
// do not read: a second address is served all the same. The answer is large
// and the holders' receive buffers small, so that loopback cannot swallow it.
TEST_P(KitShares, AnswersBeingWrittenToOneAddressDoNotShutOutAnother) {
    limits.connections = 8;
    limits.progressSeconds = 60;  // the writes stall; no one leaves by the deadline
    start();
    static const std::string big(32u << 20, 'x');
    server->handle_quick("/big", [](http_kit::Request& r) {
        r.write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n");
        r.sharedBody = big;
        r.flags |= http_kit::endOfOutput;
    });
    serve_in_background();
    std::vector<Talk> holders;
    for (std::size_t i = 0; i < limits.connections; ++i) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int small = 4096;
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        inet_pton(AF_INET, "127.0.0.2", &a.sin_addr);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        a.sin_port = htons(static_cast<uint16_t>(server->port()));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        Talk t{fd, nullptr};
        if (client) {
            t.ssl = SSL_new(client);
            SSL_set_fd(t.ssl, fd);
            ASSERT_EQ(SSL_connect(t.ssl), 1);
        }
        say(t, "GET /big HTTP/1.1\r\nHost: x\r\n\r\n");
        // The first bytes of the answer: it is being written.
        char first[16];
        ASSERT_GT(t.ssl ? SSL_read(t.ssl, first, sizeof first) : read(fd, first, sizeof first), 0);
        holders.push_back(t);
    }
    int answered = 0;
    for (int i = 0; i < 4; ++i)
        if (get("/echo").compare(0, 15, "HTTP/1.1 200 OK") == 0) ++answered;
    EXPECT_EQ(answered, 4);
    for (auto& t : holders) {
        if (t.ssl) {
            SSL_set_quiet_shutdown(t.ssl, 1);
            SSL_free(t.ssl);
        }
        close(t.fd);
    }
}

// A request read whole that waits for its site's turn, given up for a
// newcomer, is told that the server is busy: its client must not be left
// with a closed connection and no word about the request it sent.
TEST_P(KitShares, ARequestWaitingItsTurnThatIsGivenUpIsToldTheServerIsBusy) {
    const std::size_t bound = http_kit::ConnectionTable::handlingPerSite;
    limits.connections = bound + 2;  // the handled, the one waiting its turn, a probe
    limits.drainSeconds = 60;        // the probe keeps its place while it drains
    start();
    ParkingGate gate(*server);
    server->handle_quick("/quick", [](http_kit::Request& r) { answer_text(r, "quick"); });
    serve_in_background();
    std::vector<Talk> handled;
    for (std::size_t i = 0; i < bound; ++i) {
        handled.push_back(talk_to(server->port(), client, "127.0.0.2"));
        say(handled.back(), "GET /parked HTTP/1.1\r\nHost: x\r\n\r\n");
    }
    ASSERT_EQ(gate.waitFor(bound), bound);
    Talk waiting = talk_to(server->port(), client, "127.0.0.2");
    say(waiting, "GET /parked HTTP/1.1\r\nHost: x\r\n\r\n");
    // The probe's answer comes from the cycle that read the request sent
    // before it, or from a later one: that request waits its turn by now.
    Talk probe = talk_to(server->port(), client, "127.0.0.3");
    say(probe, "GET /quick HTTP/1.1\r\nHost: x\r\n\r\n");
    std::string probed;
    char buffer[4096];
    for (;;) {
        long n = probe.ssl ? SSL_read(probe.ssl, buffer, sizeof buffer) : read(probe.fd, buffer, sizeof buffer);
        if (n <= 0) break;
        probed.append(buffer, static_cast<std::size_t>(n));
    }
    ASSERT_EQ(body_of(probed), "quick");
    EXPECT_EQ(gate.count(), bound) << "a site had more requests handled than its bound";

    // The table is full: the newcomer of 127.0.0.4 takes the place of the
    // request waiting its turn.
    Talk newcomer = talk_to(server->port(), client, "127.0.0.4");
    say(newcomer, "GET /quick HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(body_of(hear_all(newcomer)), "quick");
    std::string told = hear_all(waiting);
    EXPECT_EQ(told.substr(0, 12), "HTTP/1.1 503") << "the request given up was told: '" << told << "'";
    EXPECT_NE(told.find("Retry-After: "), std::string::npos) << told;

    gate.answerAll();
    for (auto& t : handled) EXPECT_EQ(body_of(hear_all(t)), "parked");
    hear_all(probe);
}

// How a connection holds its place before a newcomer comes, over TLS.
enum class Holding {
    silent,     // connected, not a byte sent (it comes after the deferred accept)
    hello,      // a ClientHello, then nothing
    partial,    // the handshake and part of a header
    answering,  // a whole request, being answered
};

struct Holder {
    const char* source;
    Holding holding;
};

struct KitChoiceCase {
    const char* name;
    std::vector<Holder> holders;  // they fill the table, in this order
    const char* newcomer;
    int givenUp;  // index into holders, or -1: the newcomer is answered 503
};

void PrintTo(const KitChoiceCase& c, std::ostream* out) { *out << c.name; }

// Opens a holder's connection; returns its descriptor.
int hold(int port, SSL_CTX* client, const Holder& h) {
    if (h.holding == Holding::hello) {
        Talk t = talk_to(port, nullptr, h.source);
        send_client_hello(t.fd, client);
        return t.fd;
    }
    Talk t = talk_to(port, h.holding == Holding::silent ? nullptr : client, h.source);
    if (h.holding == Holding::partial) say(t, "GET /echo HTTP/1.1\r\n");
    if (h.holding == Holding::answering) say(t, "GET /held HTTP/1.1\r\nHost: x\r\n\r\n");
    if (t.ssl) {
        // The session is left for the server to end; only the socket is kept.
        SSL_set_quiet_shutdown(t.ssl, 1);
        SSL_free(t.ssl);
    }
    return t.fd;
}

// Whether the server has closed the connection: what it sent is read without
// waiting, up to the end or to nothing more for now.
bool closed_now(int fd) {
    char buffer[4096];
    for (;;) {
        ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) continue;
        return n == 0 || errno == ECONNRESET;
    }
}

struct KitChoice : Kit, ::testing::WithParamInterface<KitChoiceCase> {
    TlsFiles files;
    void SetUp() override { files.make(certificate); }
};

INSTANTIATE_TEST_SUITE_P(
    , KitChoice,
    ::testing::Values(
        KitChoiceCase{"NeverHeardFirst",
                      {{"127.0.0.2", Holding::partial}, {"127.0.0.2", Holding::silent}, {"127.0.0.2", Holding::hello}},
                      "127.0.0.3",
                      1},
        KitChoiceCase{
            "AClientHelloIsHeard", {{"127.0.0.2", Holding::partial}, {"127.0.0.2", Holding::hello}}, "127.0.0.3", 0},
        KitChoiceCase{
            "ARequestBeingHandledIsNotGivenUp",
            {{"127.0.0.2", Holding::answering}, {"127.0.0.2", Holding::answering}, {"127.0.0.3", Holding::partial}},
            "127.0.0.4",
            2}),
    [](const ::testing::TestParamInfo<KitChoiceCase>& info) { return info.param.name; });

TEST_P(KitChoice, AFullTableGivesUpTheRightConnection) {
    const KitChoiceCase& row = GetParam();
    limits.connections = row.holders.size();
    limits.headerSeconds = 60;  // no one leaves by the deadline meanwhile
    start();
    Latch held;
    server->handle("/held", [&](http_kit::Request& r) {
        held.wait();
        answer_text(r, "held");
    });
    // The newcomer's answer must not wait for the worker the held requests hold.
    server->handle_quick("/quick", [](http_kit::Request& r) { answer_text(r, "quick"); });
    serve_in_background();
    std::vector<int> holders;
    for (const auto& h : row.holders) holders.push_back(hold(server->port(), files.client, h));
    // A silent connection reaches the table once the kernel gives up
    // waiting for its first byte (Listener::deferredAcceptSeconds).
    ASSERT_TRUE(wait_all_taken(server->port())) << "the holders did not all reach the table";

    Talk t = talk_to(server->port(), files.client, row.newcomer);
    say(t, "GET /quick HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(hear_all(t).substr(0, 12), row.givenUp >= 0 ? "HTTP/1.1 200" : "HTTP/1.1 503");
    for (std::size_t i = 0; i < holders.size(); ++i)
        EXPECT_EQ(closed_now(holders[i]), static_cast<int>(i) == row.givenUp) << "connection " << i;
    held.open();
    // The held requests end before the latch does.
    for (std::size_t i = 0; i < holders.size(); ++i)
        if (row.holders[i].holding == Holding::answering)
            EXPECT_FALSE(read_all(holders[i]).empty()) << "connection " << i << " was not answered";
        else
            close(holders[i]);
}

// Every site's ClientHellos take turns: a handful of connections of one
// address and one of another, all hellos there before the loop looks; the
// newcomer's handshake goes on in the crowd's first round and the crowd
// takes no more than its turn a cycle. The cycle's budget for handshakes
// may end a cycle early on a busy machine, after any step: the next cycle
// goes on from the site after the last one stepped, so the newcomer still
// comes in the crowd's first round, whatever the cycles. So the order is
// read from when each answer came (the kernel's stamps), not from the
// cycle each came in.
struct KitTurns : Kit {
    TlsFiles files;
};

// Whether the server has sent something on `fd` (without reading it).
bool spoken(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
}

// Has the kernel stamp what comes to `fd` with the time it came
// (SO_TIMESTAMPNS), for came_at.
void stamp_arrivals(int fd) {
    int on = 1;
    ASSERT_EQ(setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on), 0);
}

// When the first bytes waiting on `fd` came, from the kernel's stamp, in
// nanoseconds; without reading them. 0 when nothing came, or it came
// unstamped. Whatever comes after them (more data, the server's close) is
// joined to them and moves the stamp: it is read before.
long long came_at(int fd) {
    char byte;
    iovec io{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    msghdr m{};
    m.msg_iov = &io;
    m.msg_iovlen = 1;
    m.msg_control = control;
    m.msg_controllen = sizeof control;
    if (recvmsg(fd, &m, MSG_PEEK | MSG_DONTWAIT) != 1) return 0;
    for (cmsghdr* c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c))
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
            timespec t{};
            std::memcpy(&t, CMSG_DATA(c), sizeof t);
            return t.tv_sec * 1000000000LL + t.tv_nsec;
        }
    return 0;
}

// The kernel turns its stamps on a while after the first socket asks for
// them (from a work queue): waits until a byte over loopback comes
// stamped. False after `limit`.
bool arrivals_stamped(std::chrono::seconds limit = 30s) {
    int listening = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    bool stamped = false;
    if (bind(listening, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(listening, 1) == 0 &&
        getsockname(listening, reinterpret_cast<sockaddr*>(&a), &length) == 0) {
        int client = connect_to(ntohs(a.sin_port));
        int server = accept(listening, nullptr, nullptr);
        stamp_arrivals(client);
        for (auto end = std::chrono::steady_clock::now() + limit; !stamped && std::chrono::steady_clock::now() < end;) {
            send_all(server, "x");
            char byte;
            while (!spoken(client)) std::this_thread::sleep_for(1ms);
            stamped = came_at(client) != 0;
            recv(client, &byte, 1, 0);
            if (!stamped) std::this_thread::sleep_for(1ms);
        }
        close(client);
        close(server);
    }
    close(listening);
    return stamped;
}

// The clock the kernel stamps with, in nanoseconds.
long long stamp_clock() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

// The loop's cycles, each from before it began to after it ended by
// stamp_clock, and which of them each answer came in by its stamp: on a busy
// machine the kernel may hand an answer to its client cycles after it was
// sent (softirq work deferred), so counting what a client has after each
// cycle counts the machine.
struct Cycles {
    std::vector<std::pair<long long, long long>> spans;
    void run(http_kit::Server& server) {
        long long began = stamp_clock();
        server.poll(0);
        spans.emplace_back(began, stamp_clock());
    }
    // How many of the answers on `fds` came in each cycle.
    std::vector<long> answers(const std::vector<int>& fds) const {
        std::vector<long> counts(spans.size());
        for (int fd : fds) {
            long long at = came_at(fd);
            for (std::size_t i = 0; i < spans.size(); ++i)
                if (at >= spans[i].first && at <= spans[i].second) ++counts[i];
        }
        return counts;
    }
};

TEST_F(KitTurns, TheHandshakesTakeTurnsBySite) {
    files.make(certificate);
    // No handshake reaches its deadline while the test runs: the close would
    // move the answer's stamp.
    limits.headerSeconds = 120;
    start();
    const int turn = http_kit::ConnectionTable::handshakeTurn;
    std::vector<int> crowd;
    for (int i = 0; i < 3 * turn; ++i) crowd.push_back(connect_to(server->port(), "127.0.0.2"));
    int newcomer = connect_to(server->port(), "127.0.0.3");
    for (int fd : crowd) stamp_arrivals(fd);
    stamp_arrivals(newcomer);
    ASSERT_TRUE(arrivals_stamped()) << "the kernel did not stamp what came";
    for (int fd : crowd) send_client_hello(fd, files.client);
    send_client_hello(newcomer, files.client);
    // Every hello has reached the server (on a busy machine the kernel may
    // take a while to hand them over).
    ASSERT_TRUE(wait_queued(server->port(), 3 * turn + 1));
    server->poll(0);  // accepts them all
    for (int fd : crowd) ASSERT_FALSE(spoken(fd)) << "a handshake went on at accept";
    auto answeredOfCrowd = [&] { return std::count_if(crowd.begin(), crowd.end(), spoken); };
    Cycles cycles;
    for (int i = 0; i < 100 && (answeredOfCrowd() < 3 * turn || !spoken(newcomer)); ++i) cycles.run(*server);
    ASSERT_TRUE(spoken(newcomer)) << "the newcomer was not answered";
    ASSERT_EQ(answeredOfCrowd(), 3 * turn) << "the crowd's turns did not come one after another";
    const long long newcomerAt = came_at(newcomer);
    ASSERT_NE(newcomerAt, 0) << "the newcomer's answer came unstamped";
    long crowdBeforeNewcomer = 0;
    for (int fd : crowd) {
        long long at = came_at(fd);
        ASSERT_NE(at, 0) << "an answer of the crowd came unstamped";
        if (at < newcomerAt) ++crowdBeforeNewcomer;
    }
    // A round is one step of each site, the crowd's first.
    EXPECT_LE(crowdBeforeNewcomer, 1) << "the newcomer waited behind the crowd's first round";
    const std::vector<long> perCycle = cycles.answers(crowd);
    for (std::size_t i = 0; i < perCycle.size(); ++i)
        EXPECT_LE(perCycle[i], turn) << "the crowd took more than its turn in cycle " << i;
    EXPECT_GE(std::count_if(perCycle.begin(), perCycle.end(), [](long n) { return n > 0; }), 3)
        << "the crowd's handshakes went on in fewer cycles than its turns allow";
    for (int fd : crowd) close(fd);
    close(newcomer);
}

// The loop's time on its own thread, in milliseconds.
double threadMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A burst of many sites' ClientHellos, all there at once (a crowd whose
// silent connections were dropped together and came back together): the
// handshakes are shared out over cycles, so that no cycle grows with the
// burst, each site in turn from where the last cycle stopped. An
// administrator whose site comes last in the order still gets his turn
// before the burst is through, and nobody in the burst is left behind. The
// certificate is RSA, as the wizard's own is: each ServerHello is a
// signature.
TEST_F(KitTurns, ABurstOfManySitesHandshakesIsSharedOverCycles) {
    files.make(certificate, "rsa:2048");
    // No handshake reaches its deadline while the test runs: the close would
    // move the answer's stamp (beside a CPU hog on every core the test took
    // 17-24 s, and 5 to 327 of the burst came before the administrator).
    limits.headerSeconds = 120;
    start();
    const int sites = 100, each = http_kit::ConnectionTable::handshakeTurn;
    const std::string hello = client_hello(files.client);
    std::vector<int> burst;
    for (int s = 1; s <= sites; ++s) {
        std::string source = "127.0.1." + std::to_string(s);
        for (int i = 0; i < each; ++i) burst.push_back(connect_to(server->port(), source.c_str()));
    }
    int administrator = connect_to(server->port(), "127.0.9.9");  // the last site by name
    for (int fd : burst) stamp_arrivals(fd);
    stamp_arrivals(administrator);
    ASSERT_TRUE(arrivals_stamped()) << "the kernel did not stamp what came";
    for (int fd : burst) send_all(fd, hello);
    send_all(administrator, hello);
    // Every hello has reached the server (on a busy machine the kernel may
    // take a while to hand them over: the administrator's came last).
    ASSERT_TRUE(wait_queued(server->port(), static_cast<long>(burst.size()) + 1));

    auto answered = [&] { return std::count_if(burst.begin(), burst.end(), spoken); };
    double longest = 0;
    Cycles cycles;
    // A bound for a hang: at the lowest priority beside a CPU hog on every
    // core the test took 50-69 s.
    auto end = std::chrono::steady_clock::now() + 300s;
    while (answered() < static_cast<long>(burst.size()) && std::chrono::steady_clock::now() < end) {
        double began = threadMilliseconds();
        cycles.run(*server);
        longest = std::max(longest, threadMilliseconds() - began);
    }
    const std::vector<long> perCycle = cycles.answers(burst);
    const long most = perCycle.empty() ? 0 : *std::max_element(perCycle.begin(), perCycle.end());
    // The order the answers came in, whatever the cycles.
    const long long administratorAt = came_at(administrator);
    long burstBeforeAdministrator = 0;
    for (int fd : burst)
        if (long long at = came_at(fd); at != 0 && administratorAt != 0 && at < administratorAt) ++burstBeforeAdministrator;
    std::cout << "the burst took " << cycles.spans.size() << " cycles, the longest " << longest << " ms of the loop's thread, "
              << most << " handshakes at most; " << burstBeforeAdministrator
              << " of it were answered before the administrator\n";
    EXPECT_EQ(answered(), static_cast<long>(burst.size())) << "a handshake of the burst was left behind";
    // The cycle's budget ends its handshakes after a handful of ServerHello
    // flights (each about a millisecond of a free core): a machine twenty
    // times as fast would still not take half the burst in one cycle, where
    // a loop without the budget takes all of it. (The loop's time in its
    // longest cycle is no measure of that: beside two suites it was 108 ms.)
    EXPECT_LT(most, static_cast<long>(burst.size()) / 2) << "a cycle carried the burst's handshakes";
    ASSERT_NE(administratorAt, 0) << "the administrator's handshake never came";
    // A round is one step of each site whose hello the loop has taken: the
    // administrator, the last newcomer, taken a cycle or more after the
    // burst's first sites (a cycle admits 256 newcomers at least), may come
    // after part of the burst's second round, never after the whole of it
    // (99-100 came before it alone; without the rounds, 345).
    EXPECT_LE(burstBeforeAdministrator, 2 * sites) << "the administrator waited for the burst's second round";
    for (int fd : burst) close(fd);
    close(administrator);
}

// While the table and the overflow are full, newcomers wait, never reset:
// the one that found no room waits unread, the rest in the kernel's
// backlog, and each is served once a place frees.
struct KitBacklog : Kit {};

TEST_F(KitBacklog, BeyondTheOverflowNewcomersWaitAndAreServed) {
    limits.connections = 2;
    limits.drainSeconds = 60;  // the refused keep their overflow places while the test runs
    start();
    ParkingGate gate(*server);
    serve_in_background();
    // Two requests being handled hold the table; nothing may be given up.
    std::vector<int> holders;
    for (int i = 0; i < 2; ++i) {
        holders.push_back(connect_to(server->port(), "127.0.0.2"));
        send_all(holders.back(), "GET /parked HTTP/1.1\r\nHost: x\r\n\r\n");
    }
    gate.waitFor(2);
    // The overflow's places: told 503, and they stay while they drain.
    std::vector<int> refused;
    for (std::size_t i = 0; i < http_kit::ConnectionTable::overflowConnections; ++i) {
        refused.push_back(connect_to(server->port(), "127.0.0.3"));
        send_all(refused.back(), "GET /echo HTTP/1.1\r\nHost: x\r\n\r\n");
        char status[12];
        ASSERT_EQ(recv(refused.back(), status, sizeof status, MSG_WAITALL), 12);
        ASSERT_EQ(std::string(status, 12), "HTTP/1.1 503");
    }
    std::vector<int> waiting;
    for (int i = 0; i < 8; ++i) {
        waiting.push_back(connect_to(server->port(), "127.0.0.4"));
        send_all(waiting.back(), "GET /echo HTTP/1.1\r\nHost: x\r\n\r\n");
    }
    // Let the places go.
    gate.answerAll();
    for (int fd : holders) EXPECT_EQ(body_of(read_all(fd)), "parked");
    for (std::size_t i = 0; i < waiting.size(); ++i)
        EXPECT_EQ(read_all(waiting[i]).substr(0, 15), "HTTP/1.1 200 OK") << "newcomer " << i;
    for (int fd : refused) close(fd);
}

// One address that opens connections faster than its share (twice a
// table's worth, at once and again each second) has the rest closed at the accept
// with a reset, before anything else is spent on them, and the backlog is
// taken whole in one cycle: another site's request behind the flood is
// answered in that cycle. The flood's first newcomers are admitted as any.
TEST_F(KitBacklog, ASiteOverItsShareIsClosedAtTheAccept) {
    limits.connections = 16;
    start();
    server->handle_quick("/quick", [](http_kit::Request& r) { answer_text(r, "quick"); });
    const std::size_t room = 16 + http_kit::ConnectionTable::overflowConnections, burst = 2 * room;
    std::vector<int> flood;
    for (std::size_t i = 0; i < burst + 240; ++i) flood.push_back(connect_speaking(server->port(), false, "127.0.0.2"));
    int other = connect_to(server->port(), "127.0.0.3");
    send_all(other, "GET /quick HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(wait_queued(server->port(), flood.size() + 1));
    auto began = std::chrono::steady_clock::now();
    server->poll(0);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_TRUE(spoken(other)) << "the request behind the flood waited for another cycle";
    // The bucket refills at twice a table's worth a second while the cycle runs.
    const auto refilled = static_cast<std::size_t>(took * static_cast<double>(burst)) + 1;
    // The shed are closed on a thread of their own: their resets come soon.
    auto [reset, closed] = ends_of(flood, refilled < 240 ? 240 - refilled : 0);
    for (int fd : flood) close(fd);
    EXPECT_GE(reset + refilled, 240u) << closed << " closed after a place in the table, the cycle took " << took << " s";
    EXPECT_LE(reset, 240u) << "the flood's first " << burst << " were not all admitted";
    EXPECT_EQ(body_of(answer_of(*server, other)), "quick");
}

// A connection that has sent nothing reaches neither the listen queue nor
// the loop: the kernel holds it back (Listener::deferredAcceptSeconds),
// however many cycles the server runs meanwhile, while one that has sent a
// byte is taken in the next cycle. The silent one comes a second later and
// is closed at its header deadline without an answer.
TEST_F(KitBacklog, ASilentConnectionDoesNotReachTheLoop) {
    limits.headerSeconds = 1;
    start();
    server->handle_quick("/quick", [](http_kit::Request& r) { answer_text(r, "quick"); });
    // The kernel holds it back for that second only: a look that comes
    // later (beside a CPU hog on every core, the three cycles alone took
    // longer) proves nothing, and the connection is made again once the
    // server has taken the last one.
    int silent = -1;
    bool lookedInTime = false;
    for (int attempt = 0; attempt < 20 && !lookedInTime; ++attempt) {
        if (silent >= 0) {
            close(silent);
            for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end &&
                                                                     held_back(server->port()) + listen_queue(server->port()) > 0;)
                server->poll(20);
        }
        const auto made = std::chrono::steady_clock::now();
        silent = connect_to(server->port(), "127.0.0.2");
        for (int i = 0; i < 3; ++i) server->poll(0);
        const long queued = listen_queue(server->port());
        const int held = held_back(server->port());
        lookedInTime = std::chrono::steady_clock::now() - made <
                       std::chrono::seconds(http_kit::Listener::deferredAcceptSeconds);
        if (!lookedInTime) continue;
        EXPECT_EQ(queued, 0) << "a silent connection reached the listen queue";
        EXPECT_EQ(held, 1) << "the kernel does not hold the silent connection back";
    }
    ASSERT_TRUE(lookedInTime) << "20 tries, none looked within the second the kernel holds a connection back";

    int speaking = connect_to(server->port(), "127.0.0.3");
    send_all(speaking, "GET /quick HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(wait_queued(server->port(), 1));
    server->poll(0);
    EXPECT_EQ(listen_queue(server->port()), 0) << "a connection that spoke was not taken in the next cycle";
    EXPECT_TRUE(spoken(speaking)) << "a connection that spoke was not answered in the cycle that took it";
    EXPECT_EQ(body_of(answer_of(*server, speaking)), "quick");

    auto end = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < end && !closed_now(silent)) server->poll(20);
    EXPECT_TRUE(closed_now(silent)) << "the silent connection was never taken and closed";
    close(silent);
}

// A pass over the listen queue goes on closing what a site opens over its
// share after the cycle's admissions are spent: newcomers of a site within
// its share, more than a cycle admits, come first in the queue, and another
// site's flood over its share behind them. After one cycle nothing is left
// in the queue: the first are admitted or wait in the listener, the flood
// is reset.
TEST_F(KitBacklog, AFloodOverItsShareLeavesTheQueueOnceTheAdmissionsAreSpent) {
    limits.connections = 128;
    start();
    const std::size_t room = 128 + http_kit::ConnectionTable::overflowConnections, share = 2 * room;
    // The flooding site spends its share first, over a few cycles. Its
    // bucket refills from its first newcomer on, while it spends too.
    auto spentFrom = std::chrono::steady_clock::now();
    std::vector<int> spent;
    for (std::size_t i = 0; i < share; ++i) spent.push_back(connect_speaking(server->port(), false, "127.0.0.3"));
    ASSERT_TRUE(wait_queued(server->port(), static_cast<long>(share)));
    for (int i = 0; i < 100 && listen_queue(server->port()) > 0; ++i) server->poll(0);
    ASSERT_EQ(listen_queue(server->port()), 0);

    // A site within its share, beyond what a cycle admits (256), then the flood.
    const std::size_t within = 260, over = 600;
    std::vector<int> first, flood;
    for (std::size_t i = 0; i < within; ++i) first.push_back(connect_speaking(server->port(), false, "127.0.0.2"));
    for (std::size_t i = 0; i < over; ++i) flood.push_back(connect_speaking(server->port(), false, "127.0.0.3"));
    ASSERT_TRUE(wait_queued(server->port(), static_cast<long>(within + over)));
    server->poll(0);
    double since = std::chrono::duration<double>(std::chrono::steady_clock::now() - spentFrom).count();
    EXPECT_EQ(listen_queue(server->port()), 0)
        << "the flood was left in the listen queue; its share refilled " << since * static_cast<double>(share)
        << " meanwhile";
    // Its resets come from the closing thread soon.
    const auto refilled = static_cast<std::size_t>(since * static_cast<double>(share)) + 1;
    const std::size_t reset = ends_of(flood, refilled < over ? over - refilled : 0).reset;
    EXPECT_GE(reset + refilled, over) << "the flood was not reset at the accept";
    for (auto* group : {&spent, &first, &flood})
        for (int fd : *group) close(fd);
}

// A cycle that runs long takes the listen queue again between the
// connections it steps: a flood that arrives while a step takes its time
// (here a handler run on the loop's thread, which opens the flood itself)
// has left the queue when the cycle ends, though the listener was not
// ready when the cycle began.
TEST_F(KitBacklog, ACycleThatRunsLongTakesTheQueueAgain) {
    limits.connections = 16;
    start();
    const std::size_t room = 16 + http_kit::ConnectionTable::overflowConnections, share = 2 * room;
    const std::size_t over = 100;
    std::vector<int> flood;
    int client = -1;
    ASSERT_NO_FATAL_FAILURE(flood_within_a_cycle(share + over, flood, client));
    EXPECT_EQ(listen_queue(server->port()), 0) << "the flood waited in the listen queue for the next cycle";
    EXPECT_EQ(body_of(answer_of(*server, client)), "slow");
    for (int fd : flood) close(fd);
}

// Cycles that run long one after another: in each, one site opens more
// newcomers within its share than a short cycle admits. Each cycle admits
// what the site may open in its time, so what it took from the queue does
// not pile up from cycle to cycle until the queue is left to the kernel.
// (With 256 admissions a cycle, the second such cycle left the queue full.)
TEST_F(KitBacklog, CyclesThatRunLongAdmitTheirLengthsShare) {
    start();
    const std::size_t each = 400;  // within the site's share of 2,176 at once
    const auto length = std::chrono::milliseconds(300);  // the site's share refills 650 in it
    std::vector<int> newcomers;
    server->handle_quick("/slow", [&](http_kit::Request& r) {
        auto began = std::chrono::steady_clock::now();
        std::size_t before = newcomers.size();
        for (std::size_t i = 0; i < each; ++i) newcomers.push_back(connect_speaking(server->port(), false, "127.0.0.3"));
        wait_queued(server->port(), static_cast<long>(newcomers.size() - before));
        // The step that holds the loop up.
        std::this_thread::sleep_until(began + length);
        answer_text(r, "slow");
    });
    // Two clients in the table, each to ask for a long cycle; nothing else
    // runs between the two cycles.
    int clients[2];
    for (int& c : clients) c = connect_speaking(server->port(), false, "127.0.0.2");
    ASSERT_TRUE(wait_queued(server->port(), 2));
    server->poll(0);
    ASSERT_EQ(listen_queue(server->port()), 0);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("long cycle " + std::to_string(round));
        send_all(clients[round - 1], "ET /slow HTTP/1.1\r\nHost: x\r\n\r\n");
        server->poll(1000);  // the request is read and handled: the newcomers come
        ASSERT_EQ(newcomers.size(), each * round) << "the handler did not run in that cycle";
        EXPECT_EQ(listen_queue(server->port()), 0) << "newcomers within their share were left in the listen queue";
    }
    for (int c : clients) {
        EXPECT_EQ(body_of(answer_of(*server, c)), "slow");
        close(c);
    }
    for (int fd : newcomers) close(fd);
}

}  // namespace

// The kit's connection table shared by site: a visitor that opens
// connections without end gives up its own, not those of others.

#include "kit_test_support.h"

#include <set>

namespace {

using namespace kit_test;

// Opens silent connections from 127.0.0.1 as fast as the kernel takes them,
// keeping the newest `kept` open, until stopped or `limit` has passed.
struct Hog {
    std::atomic<bool> stop{false};
    std::atomic<long> opened{0};
    std::thread thread;

    Hog(int port, std::size_t kept, std::chrono::seconds limit) {
        thread = std::thread([this, port, kept, limit] {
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

struct KitShares : KitOnEitherTransport {};

INSTANTIATE_TEST_SUITE_P(, KitShares, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tls" : "Plain"; });

// A client on a slow link sends its request in two pieces while one address
// keeps the table full of silent connections: it is answered every time.
TEST_P(KitShares, ACrowdFromOneAddressDoesNotCutOffASlowRequestFromAnother) {
    limits.connections = 8;
    limits.headerSeconds = 30;  // no one leaves by the deadline meanwhile
    start();
    serve_in_background();
    Hog hog(server->port(), 32, 60s);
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

// How a connection holds its place before a newcomer comes, over TLS.
enum class Holding {
    silent,     // connected, not a byte sent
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
        KitChoiceCase{"TheBiggerSiteFirst",
                      {{"127.0.0.2", Holding::silent}, {"127.0.0.3", Holding::partial}, {"127.0.0.3", Holding::hello}},
                      "127.0.0.4",
                      1},
        KitChoiceCase{"NeverOneBeingAnswered",
                      {{"127.0.0.2", Holding::answering}, {"127.0.0.2", Holding::answering}},
                      "127.0.0.4",
                      -1},
        KitChoiceCase{
            "ASiteWhollyBeingAnsweredIsPassedOver",
            {{"127.0.0.2", Holding::answering}, {"127.0.0.2", Holding::answering}, {"127.0.0.3", Holding::partial}},
            "127.0.0.4",
            2},
        KitChoiceCase{
            "ButNotForTheNewcomerOfTheBiggerSite",
            {{"127.0.0.2", Holding::answering}, {"127.0.0.2", Holding::answering}, {"127.0.0.3", Holding::silent}},
            "127.0.0.2",
            -1}),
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

}  // namespace

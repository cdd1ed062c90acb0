// The HTTP kit on a loopback port, driven by hand-made clients: requests that
// arrive in pieces, the answer to HEAD, parsing from a plain buffer, the
// deadlines of each phase, refusals that reach a client still sending, a full
// connection table (plain and over TLS), handlers that block without
// holding up anyone else, and requests the gate hands off.

#include "web/frontend/http_kit.h"
#include "tests/web_frontend/kit_test_support.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <stdexcept>
#include <strings.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace kit_test;

TEST(Parse, RequestsFromAPlainBuffer) {
    http_kit::Limits limits;
    limits.headerBytes = 1024;
    limits.bodyBytes = 100;
    struct Case {
        std::string bytes;
        int result;
    } cases[] = {
        {"GET /a?b=c HTTP/1.1\r\nHost: x\r\n\r\n", http_kit::parse_complete},
        {"POST /a HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello", http_kit::parse_complete},
        {"POST /a HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhel", http_kit::parse_incomplete},
        {"GET /a HTTP/1.1\r\nHost: x\r\n", http_kit::parse_incomplete},
        {"", http_kit::parse_incomplete},
        {"garbage\r\n\r\n", 400},
        {"GET /a HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
        {"GET /" + std::string(2000, 'a') + " HTTP/1.1\r\n\r\n", 431},
        {"GET /a HTTP/1.1\r\nX: " + std::string(2000, 'a') + "\r\n\r\n", 431},
        {"POST /a HTTP/1.1\r\nHost: x\r\nContent-Length: 101\r\n\r\n", 413},
        {"POST /a HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n65\r\n" + std::string(101, 'a') + "\r\n0\r\n\r\n",
         413},
        // A chunked body's framing (its chunk lines and trailer) is no
        // bigger than a header may be, ended or not: a client must not have
        // it buffered without end.
        {"POST /a HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n1;e=" + std::string(2000, 'a'), 431},
        {"POST /a HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n1;e=" + std::string(2000, 'a') + "\r\nx\r\n",
         431},
        {"POST /a HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nT: " + std::string(2000, 'a'), 431},
        {"POST /a HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nT: " + std::string(2000, 'a') +
             "\r\n\r\n",
         431},
        {"POST /a HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n" +
             [] { std::string t; for (int i = 0; i < 200; ++i) t += "T: aaaaaaa\r\n"; return t; }(),
         431},
        // Within the bound they are taken.
        {"POST /a HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n1;e=" + std::string(500, 'a') + "\r\nx\r\n"
         "0\r\nT: " + std::string(500, 'a') + "\r\n\r\n",
         http_kit::parse_complete},
    };
    for (const auto& c : cases) {
        http_kit::Request request;
        EXPECT_EQ(http_kit::parse_request_bytes(c.bytes.data(), c.bytes.size(), limits, request), c.result)
            << c.bytes.substr(0, 60);
        // Any other result is a refusal, and listed as one.
        if (c.result != http_kit::parse_complete && c.result != http_kit::parse_incomplete) {
            EXPECT_TRUE(http_kit::is_parse_refusal(c.result)) << c.result;
        }
    }
    http_kit::Request request;
    std::string text = "POST /a%20b?x=1&y HTTP/1.1\r\nHost: x\r\nCookie: k=v\r\nContent-Length: 3\r\n\r\nabc";
    ASSERT_EQ(http_kit::parse_request_bytes(text.data(), text.size(), limits, request), http_kit::parse_complete);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/a%20b");
    EXPECT_TRUE(request.hasQuery);
    EXPECT_EQ(request.queryString, "x=1&y");
    ASSERT_NE(request.header("cookie"), nullptr);
    EXPECT_EQ(*request.header("cookie"), "k=v");
    EXPECT_EQ(request.body, "abc");
}

// A request's body is bounded by what its head says of it (the front end
// lets a browser that is not logged in post a login form at most): a length
// over the bound is refused from the header, before any of the body, and a
// chunked body is read no further than the bound.
TEST(Parse, ABodyIsBoundedByWhatItsHeadSays) {
    http_kit::Limits limits;
    limits.bodyBytes = 1000;
    http_kit::Request seen;
    const http_kit::BodyBound bound = [&](const http_kit::Request& head) {
        seen = head;
        const std::string* who = head.header("X-Who");
        return who && *who == "trusted" ? std::size_t(5000) : std::size_t(10);
    };
    const std::string post = "POST /p?q=1 HTTP/1.1\r\nHost: x\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        int result;
    } cases[] = {
        {"a length within the bound", post + "Content-Length: 10\r\n\r\n0123456789", http_kit::parse_complete},
        {"a length over it, with no body sent yet", post + "Content-Length: 11\r\n\r\n", 413},
        {"a chunked body over it", post + "Transfer-Encoding: chunked\r\n\r\n6\r\n012345\r\n5\r\n", 413},
        {"a chunked body within it", post + "Transfer-Encoding: chunked\r\n\r\n6\r\n012345\r\n4\r\n6789\r\n0\r\n\r\n",
         http_kit::parse_complete},
        {"a trusted head, within the server's limit", post + "X-Who: trusted\r\nContent-Length: 1000\r\n\r\n" +
                                                          std::string(1000, 'a'),
         http_kit::parse_complete},
        {"a trusted head, over the server's limit", post + "X-Who: trusted\r\nContent-Length: 1001\r\n\r\n", 413},
    };
    for (const auto& c : cases) {
        http_kit::Request request;
        EXPECT_EQ(http_kit::parse_request_bytes(c.bytes.data(), c.bytes.size(), limits, request, bound), c.result)
            << c.what;
        // The bound saw the head as a handler would, without the body.
        EXPECT_EQ(seen.method, "POST") << c.what;
        EXPECT_EQ(seen.path, "/p") << c.what;
        EXPECT_EQ(seen.queryString, "q=1") << c.what;
        EXPECT_TRUE(seen.body.empty()) << c.what;
    }
}

// Framing the parser leaves to the kit: one Host, and a valid one; no
// transfer coding but chunked, and none at all in HTTP/1.0; a target that is
// a path or a whole http(s) URI.
TEST(Parse, FramingAsRfc9112Asks) {
    http_kit::Limits limits;
    struct Case {
        std::string fields;
        int result;
        std::string line = "POST /a HTTP/1.1";
    } refused[] = {
        {"", 400},  // HTTP/1.1 without a Host
        {"Host: localhost\r\nHost: evil.example\r\n", 400},
        {"Host: evil.example\r\nHost: localhost\r\n", 400},
        {"Host: localhost\r\nHost: localhost\r\n", 400},
        {"Host: localhost:abc\r\n", 400},
        {"Host: localhost:80:80\r\n", 400},
        {"Host: localhost:-1\r\n", 400},
        {"Host: [::1]:abc\r\n", 400},
        {"Host: [::1\r\n", 400},
        {"Host: [::1]x\r\n", 400},
        {"Host: root@localhost\r\n", 400},
        {"Host: local host\r\n", 400},
        {"Host: localhost\r\nTransfer-Encoding: gzip\r\n", 501},
        {"Host: localhost\r\nTransfer-Encoding: gzip, chunked\r\n\r\n0\r\n", 501},
        {"Host: localhost\r\nTransfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n", 501},
        {"Host: localhost\r\nTransfer-Encoding: chunked, gzip\r\n", 501},
        {"Host: localhost\r\nTransfer-Encoding: identity\r\n", 501},
        {"Host: localhost\r\nTransfer-Encoding: chunked, chunked\r\n\r\n0\r\n", 400},
        // a trailer field is no header field
        {"Transfer-Encoding: chunked\r\n\r\n0\r\nHost: localhost\r\n", 400},
        // no port above the last one
        {"Host: localhost:65536\r\n", 400},
        {"Host: localhost:99999\r\n", 400},
        {"Host: [::1]:99999\r\n", 400},
        {"Host: localhost:18446744073709551617\r\n", 400},
        // HTTP/1.0 knows no transfer coding: its framing is in doubt
        {"Transfer-Encoding: chunked\r\n\r\n0\r\n", 400, "POST /a HTTP/1.0"},
        {"Host: localhost\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n", 400, "POST /a HTTP/1.0"},
        {"Transfer-Encoding: gzip\r\n", 400, "POST /a HTTP/1.0"},
        // a whole URI as the target: http or https, with a valid authority
        {"Host: localhost\r\n", 400, "GET ftp://localhost/a HTTP/1.1"},
        {"Host: localhost\r\n", 400, "GET mailto:root@localhost HTTP/1.1"},
        {"Host: localhost\r\n", 400, "GET http:/a HTTP/1.1"},
        {"Host: localhost\r\n", 400, "GET http:///a HTTP/1.1"},
        {"Host: localhost\r\n", 400, "GET http://:8447/a HTTP/1.1"},
        {"Host: localhost\r\n", 400, "GET http://root@localhost/a HTTP/1.1"},
        {"Host: localhost\r\n", 400, "GET http://localhost:99999/a HTTP/1.1"},
        {"Host: localhost\r\n", 400, "GET http://[::1/a HTTP/1.1"},
        {"Host: localhost\r\n", 400, "GET localhost:8447 HTTP/1.1"},  // a bare authority is for CONNECT
        {"Host: localhost\r\n", 400, "GET a HTTP/1.1"},
        {"", 400, "GET http://localhost/a HTTP/1.1"},  // the Host field is still asked for
    };
    for (const auto& c : refused) {
        std::string bytes = c.line + "\r\n" + c.fields + "\r\n";
        http_kit::Request request;
        EXPECT_EQ(http_kit::parse_request_bytes(bytes.data(), bytes.size(), limits, request), c.result)
            << c.line << " " << c.fields;
        EXPECT_TRUE(http_kit::is_parse_refusal(c.result)) << c.result;
    }
    // What the grammar allows is still taken.
    for (const char* fields : {"Host: localhost:\r\n", "Host: [::1]:8447\r\n", "Host: [::1]\r\n",
                               "Host: 127.0.0.1:8447\r\n", "Host: LocalHost.\r\n", "Host: \r\n",
                               "Host: localhost:65535\r\n", "Host: localhost:08447\r\n",
                               "Host: localhost\r\nTransfer-Encoding: Chunked\r\n\r\n0\r\n"}) {
        std::string bytes = "POST /a HTTP/1.1\r\n" + std::string(fields) + "\r\n";
        http_kit::Request request;
        EXPECT_EQ(http_kit::parse_request_bytes(bytes.data(), bytes.size(), limits, request), http_kit::parse_complete)
            << fields;
    }
    std::string old = "GET /a HTTP/1.0\r\n\r\n";
    http_kit::Request request;
    EXPECT_EQ(http_kit::parse_request_bytes(old.data(), old.size(), limits, request), http_kit::parse_complete);

    // A chunked body's trailer fields are dropped.
    std::string trailer = "POST /a HTTP/1.1\r\nHost: localhost\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n"
                          "0\r\nCookie: k=v\r\nHost: evil.example\r\n\r\n";
    http_kit::Request trailed;
    ASSERT_EQ(http_kit::parse_request_bytes(trailer.data(), trailer.size(), limits, trailed), http_kit::parse_complete);
    EXPECT_EQ(trailed.body, "x");
    EXPECT_EQ(trailed.header("Cookie"), nullptr);
    ASSERT_NE(trailed.header("Host"), nullptr);
    EXPECT_EQ(*trailed.header("Host"), "localhost");
    EXPECT_EQ(trailed.headers.size(), 2u);

    // A whole URI as the target stands for its path and query, and its
    // authority for the Host, whatever the Host field says.
    struct Absolute {
        std::string request;
        const char* path;
        bool hasQuery;
        const char* query;
        const char* host;
    } absolute[] = {
        {"GET http://localhost:8447/a/b?x=1&y HTTP/1.1\r\nHost: localhost:8447\r\n", "/a/b", true, "x=1&y",
         "localhost:8447"},
        {"GET HTTPS://[::1]/a HTTP/1.1\r\nHost: evil.example\r\n", "/a", false, "", "[::1]"},
        {"GET http://localhost HTTP/1.1\r\nHost: localhost\r\n", "/", false, "", "localhost"},
        {"GET http://localhost:8447?x HTTP/1.1\r\nHost: localhost\r\n", "/", true, "x", "localhost:8447"},
        {"GET http://localhost:/ HTTP/1.1\r\nHost: localhost\r\n", "/", false, "", "localhost:"},
        {"GET http://127.0.0.1/a? HTTP/1.0\r\n", "/a", true, "", "127.0.0.1"},
        {"GET /a?http://evil.example/ HTTP/1.1\r\nHost: localhost\r\n", "/a", true, "http://evil.example/",
         "localhost"},
    };
    for (const auto& c : absolute) {
        std::string bytes = c.request + "\r\n";
        http_kit::Request request;
        ASSERT_EQ(http_kit::parse_request_bytes(bytes.data(), bytes.size(), limits, request), http_kit::parse_complete)
            << c.request;
        EXPECT_EQ(request.path, c.path) << c.request;
        EXPECT_EQ(request.hasQuery, c.hasQuery) << c.request;
        EXPECT_EQ(request.queryString, c.query) << c.request;
        const std::string* host = request.header("Host");
        ASSERT_NE(host, nullptr) << c.request;
        EXPECT_EQ(*host, c.host) << c.request;
        int hosts = 0;
        for (const auto& field : request.headers) hosts += strcasecmp(field.first.c_str(), "Host") == 0;
        EXPECT_EQ(hosts, 1) << c.request;
    }
}

TEST_F(Kit, ARequestInPiecesIsAnsweredWhole) {
    start();
    int fd = connect_to(server->port());
    std::string request = "POST /echo?a=1 HTTP/1.1\r\nHost: x\r\nContent-Length: 11\r\n\r\nhello world";
    for (char c : request) {
        ASSERT_EQ(write(fd, &c, 1), 1);
        server->poll(0);
    }
    std::string answer = answer_of(*server, fd);
    EXPECT_EQ(answer.substr(0, 17), "HTTP/1.1 200 OK\r\n");
    EXPECT_EQ(body_of(answer), "POST a=1 loopback");
    EXPECT_EQ(seenBody, "hello world");
}

TEST_F(Kit, EveryAnswerCarriesTheProtectiveFields) {
    start();
    server->handle("/own", [](http_kit::Request& r) {
        r.write("HTTP/1.1 200 OK\r\nCache-Control: no-cache\r\n\r\nx");
        r.flags |= http_kit::endOfOutput;
    });
    server->handle_quick("/file", [](http_kit::Request& r) { answer_text(r, "file"); });
    serve_in_background();
    for (const char* path : {"/echo", "/own", "/file", "/nothing"}) {
        std::string answer = get(path);
        std::string header = answer.substr(0, answer.find("\r\n\r\n") + 2);
        EXPECT_NE(header.find("\r\nX-Frame-Options: DENY\r\n"), std::string::npos) << path << ": " << header;
        EXPECT_NE(header.find("\r\nX-Content-Type-Options: nosniff\r\n"), std::string::npos) << path;
        EXPECT_NE(header.find("\r\nConnection: close\r\n"), std::string::npos) << path;
        std::size_t first = header.find("Cache-Control");
        EXPECT_EQ(header.find("Cache-Control", first + 1), std::string::npos) << path << ": two Cache-Control";
    }
    EXPECT_NE(get("/echo").find("\r\nCache-Control: no-store\r\n"), std::string::npos);
    EXPECT_NE(get("/own").find("\r\nCache-Control: no-cache\r\n"), std::string::npos);
}

TEST_F(Kit, HeadGetsTheHeaderOnlyAndUnknownPathsAre404) {
    start();
    server->handle("/boom", [](http_kit::Request&) { throw std::runtime_error("boom"); });
    serve_in_background();
    int fd = connect_to(server->port());
    send_all(fd, "HEAD /echo HTTP/1.1\r\nHost: x\r\n\r\n");
    std::string answer = read_all(fd);
    EXPECT_EQ(answer.substr(0, 17), "HTTP/1.1 200 OK\r\n");
    EXPECT_EQ(answer.substr(answer.size() - 4), "\r\n\r\n");
    EXPECT_EQ(body_of(answer), "");
    expect_statuses(server->port(), nullptr,
                    {
                        {"GET /echo/ HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 404 Not Found"},
                        {"garbage\r\n\r\n", "HTTP/1.1 400 Bad Request"},
                        {"DELETE /echo HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 405 Method Not Allowed"},
                        {"GET /boom HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 500 Internal Server Error"},
                    });
}

TEST_F(Kit, WithoutTlsOnlyNamesOfThisMachineAreServed) {
    limits.checkHost = true;
    start();
    serve_in_background();
    char name[256] = "";
    gethostname(name, sizeof name - 1);
    struct Case {
        std::string host;
        const char* status;
        std::string line = "GET /echo HTTP/1.1";
    } cases[] = {
        {"Host: localhost:8447\r\n", "HTTP/1.1 200"},
        {"Host: LOCALHOST\r\n", "HTTP/1.1 200"},
        {"Host: 127.0.0.1\r\n", "HTTP/1.1 200"},
        {"Host: [::1]:8447\r\n", "HTTP/1.1 200"},
        {"Host: " + std::string(name) + "\r\n", "HTTP/1.1 200"},
        {"Host: attacker.example\r\n", "HTTP/1.1 421"},
        {"Host: localhost.attacker.example:8447\r\n", "HTTP/1.1 421"},
        {"Host: 127.0.0.1.nip.io\r\n", "HTTP/1.1 421"},
        {"", "HTTP/1.1 400"},
        {"Host: localhost:99999\r\n", "HTTP/1.1 400"},
        // A whole URI as the target: its authority is what is checked, not the Host field.
        {"Host: localhost:8447\r\n", "HTTP/1.1 200", "GET http://localhost:8447/echo?x=1 HTTP/1.1"},
        {"Host: attacker.example\r\n", "HTTP/1.1 200", "GET https://[::1]/echo HTTP/1.1"},
        {"", "HTTP/1.1 200", "GET http://127.0.0.1/echo HTTP/1.0"},
        {"Host: localhost\r\n", "HTTP/1.1 421", "GET http://attacker.example/echo HTTP/1.1"},
        {"Host: localhost\r\n", "HTTP/1.1 421", "GET http://localhost.attacker.example:8447/echo HTTP/1.1"},
        {"", "HTTP/1.1 421", "GET http://attacker.example/echo HTTP/1.0"},
        {"Host: localhost\r\n", "HTTP/1.1 400", "GET ftp://localhost/echo HTTP/1.1"},
        {"Host: localhost\r\n", "HTTP/1.1 400", "GET http://localhost:99999/echo HTTP/1.1"},
    };
    for (const auto& c : cases) {
        int fd = connect_to(server->port());
        send_all(fd, c.line + "\r\n" + c.host + "\r\n");
        EXPECT_EQ(read_all(fd).substr(0, 12), c.status) << c.line << " " << c.host;
    }
}

TEST_F(Kit, SilentClientsCloseAndSlowOnesAreAnswered408AtTheirDeadlines) {
    limits.headerSeconds = 1;
    limits.progressSeconds = 1;
    limits.progressBytes = 100;
    start();
    serve_in_background();
    struct Case {
        std::string said;
        const char* answer;
    } cases[] = {
        // nothing at all, as a browser's connection opened ahead of need: closed
        {"", ""},
        // half a header; a body that stops
        {"GET /echo HTTP/1.1\r\n", "HTTP/1.1 408 Request Tim"},
        {"POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\nab", "HTTP/1.1 408 Request Tim"},
    };
    for (const auto& c : cases) {
        int fd = connect_to(server->port());
        if (!c.said.empty()) send_all(fd, c.said);
        auto begin = std::chrono::steady_clock::now();
        EXPECT_EQ(read_all(fd).substr(0, 24), c.answer) << c.said;
        EXPECT_LT(std::chrono::steady_clock::now() - begin, 30s);
    }
    // A slow-loris header: bytes keep coming, but the header's time is up.
    int fd = connect_to(server->port());
    send_all(fd, "GET /echo HTTP/1.1\r\n");
    std::string answer;
    for (int i = 0; i < 100 && answer.empty(); ++i) {
        send(fd, "X: y\r\n", 6, MSG_NOSIGNAL);
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 200) > 0) answer = read_all(fd);
    }
    EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 408");
}

TEST_F(Kit, RefusalsReachAClientThatKeepsSending) {
    start();
    serve_in_background();
    struct Case {
        std::string request;
        const char* status;
    } cases[] = {
        {"GET /" + std::string(20 * 1024, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 431"},
        {"POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 2097152\r\n\r\n" + std::string(2 << 20, 'b'),
         "HTTP/1.1 413"},
        {"POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n200000\r\n" + std::string(2 << 20, 'b'),
         "HTTP/1.1 413"},
    };
    for (const auto& c : cases) {
        // All of it is sent before a byte is read, as a browser posting a form does.
        int fd = connect_to(server->port());
        send_all(fd, c.request);
        EXPECT_EQ(read_all(fd).substr(0, 12), c.status) << c.request.substr(0, 40);
    }
}

INSTANTIATE_TEST_SUITE_P(, KitOnEitherTransport, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tls" : "Plain"; });

TEST_P(KitOnEitherTransport, AFullTableGivesUpItsOldestConnectionOrAnswers503) {
    limits.connections = 2;
    start();
    Latch held;
    server->handle("/held", [&](http_kit::Request& r) {
        held.wait();
        answer_text(r, "held");
    });
    serve_in_background();
    // Connections that have said their first byte and no more (a silent one
    // would not reach the server for a second): under TLS they have only
    // begun their ClientHello.
    int idle1 = connect_speaking(server->port(), client != nullptr);
    int idle2 = connect_speaking(server->port(), client != nullptr);
    EXPECT_EQ(get("/echo?x").substr(0, 15), "HTTP/1.1 200 OK");
    EXPECT_EQ(read_all(idle1), "");  // the oldest one made room
    close(idle2);

    // Two requests being answered are not given up: a third client is
    // told to come back.
    Talk busy1 = talk_to(server->port(), client);
    say(busy1, "GET /held HTTP/1.1\r\nHost: x\r\n\r\n");
    Talk busy2 = talk_to(server->port(), client);
    say(busy2, "GET /held HTTP/1.1\r\nHost: x\r\n\r\n");
    std::string answer;
    for (int i = 0; i < 200; ++i) {  // until the loop has read both
        answer = get("/echo");
        if (answer.compare(0, 12, "HTTP/1.1 503") == 0) break;
    }
    EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 503");
    EXPECT_NE(answer.find("\r\nRetry-After: "), std::string::npos);
    held.open();
    EXPECT_EQ(hear_all(busy1).substr(0, 15), "HTTP/1.1 200 OK");
    EXPECT_EQ(hear_all(busy2).substr(0, 15), "HTTP/1.1 200 OK");
}

// True when the server closes the connection (within the socket's time limit).
bool closed_by_server(int fd) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
    }
    bool closed = n == 0 || errno == ECONNRESET;
    close(fd);
    return closed;
}

// Clients that have spoken and then hold their connection without finishing
// a request: each row fills the table with its kind, and a newcomer is still
// served, in place of the one that waited longest.
struct Crowd {
    const char* name;
    bool tls;
    // Opens one such connection; returns its descriptor.
    int (*open)(int port, SSL_CTX* client);
};

void PrintTo(const Crowd& crowd, std::ostream* out) { *out << crowd.name; }

int partial_header(int port, SSL_CTX*) {
    int fd = connect_to(port);
    send_all(fd, "GET /echo HTTP/1.1\r\nHost: x\r\n");
    return fd;
}

int handshake_then_silence(int port, SSL_CTX* client) {
    Talk t = talk_to(port, client);
    // The session is left for the server to close; only the socket is kept.
    SSL_set_quiet_shutdown(t.ssl, 1);
    int fd = dup(t.fd);
    SSL_free(t.ssl);
    close(t.fd);
    return fd;
}

int hello_only(int port, SSL_CTX* client) {
    int fd = connect_to(port);
    send_client_hello(fd, client);
    return fd;
}

struct KitUnderACrowd : Kit, ::testing::WithParamInterface<Crowd> {
    TlsFiles files;
    void SetUp() override {
        if (GetParam().tls) files.make(certificate);
    }
};

INSTANTIATE_TEST_SUITE_P(, KitUnderACrowd,
                         ::testing::Values(Crowd{"PartOfAHeader", false, partial_header},
                                           Crowd{"HandshakeThenSilence", true, handshake_then_silence},
                                           Crowd{"ClientHelloOnly", true, hello_only}),
                         [](const ::testing::TestParamInfo<Crowd>& info) { return info.param.name; });

TEST_P(KitUnderACrowd, ANewClientIsServedInPlaceOfTheLongestWaiting) {
    limits.connections = 4;
    limits.headerSeconds = 120;  // no one leaves by the deadline meanwhile
    start();
    serve_in_background();
    std::vector<int> crowd;
    for (std::size_t i = 0; i < limits.connections; ++i) crowd.push_back(GetParam().open(server->port(), files.client));
    Talk t = talk_to(server->port(), files.client);
    say(t, "GET /echo HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(hear_all(t).substr(0, 15), "HTTP/1.1 200 OK");
    EXPECT_TRUE(closed_by_server(crowd[0])) << "the longest waiting connection was kept";
    for (std::size_t i = 1; i < crowd.size(); ++i) close(crowd[i]);
}

// Puts the descriptor limit back as it was when it leaves, whichever way the
// test ends: the tests after it share the process.
struct DescriptorLimitKept {
    rlimit saved{};
    bool got = getrlimit(RLIMIT_NOFILE, &saved) == 0;
    ~DescriptorLimitKept() {
        if (got) setrlimit(RLIMIT_NOFILE, &saved);
    }
};

// A table larger than the descriptors the process may open would fail to
// accept instead of giving up a connection: the server raises the limit.
TEST_F(Kit, TheDescriptorLimitMakesRoomForTheTable) {
    DescriptorLimitKept kept;
    ASSERT_TRUE(kept.got);
    rlimit low = kept.saved;
    low.rlim_cur = 48;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    limits.connections = 40;
    start();
    serve_in_background();
    std::vector<int> idle;  // both ends of each in this process
    for (std::size_t i = 0; i < limits.connections; ++i) idle.push_back(connect_speaking(server->port()));
    EXPECT_EQ(get("/echo").substr(0, 15), "HTTP/1.1 200 OK");
    for (int fd : idle) close(fd);
    stop = true;
    loop.join();
    server.reset();
}

TEST_P(KitOnEitherTransport, FramingAsRfc9112AsksIsRefused) {
    limits.checkHost = true;
    start();
    serve_in_background();
    expect_statuses(
        server->port(), client,
        {
            // without TLS the first Host was the one checked
            {"GET /echo HTTP/1.1\r\nHost: localhost\r\nHost: evil.example\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
            {"GET /echo HTTP/1.1\r\nHost: localhost:abc\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
            {"POST /echo HTTP/1.1\r\nHost: localhost\r\nTransfer-Encoding: gzip\r\n\r\n",
             "HTTP/1.1 501 Not Implemented\r\n"},
            {"POST /echo HTTP/1.1\r\nHost: localhost\r\nTransfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n",
             "HTTP/1.1 501 Not Implemented\r\n"},
            {"POST /echo HTTP/1.0\r\nHost: localhost\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
             "HTTP/1.1 400 Bad Request\r\n"},
            {"GET /echo HTTP/1.1\r\nHost: localhost:99999\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
            {"GET ftp://localhost/echo HTTP/1.1\r\nHost: localhost\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
            // and a whole URI naming this server is served as its path
            {"GET http://localhost/echo?x=1 HTTP/1.1\r\nHost: localhost\r\n\r\n", "HTTP/1.1 200 OK\r\n"},
        });
}

TEST_F(Kit, AHandlerThatBlocksHoldsUpNoOneElse) {
    start();
    Latch handler;
    server->handle("/slow", [&](http_kit::Request& r) {
        handler.wait();
        answer_text(r, "slow");
    });
    server->handle("/login", [](http_kit::Request& r) { answer_text(r, "worker"); });
    server->handle_quick("/file", [](http_kit::Request& r) { answer_text(r, "file"); });
    // Requests handed off wait here without a thread of the kit's.
    std::mutex mutex;
    std::vector<http_kit::Deferred> parked;
    server->set_gate([&](http_kit::Request& r) {
        if (r.queryString == "guess") {
            r.handOff = [&](http_kit::Deferred d) {
                std::lock_guard<std::mutex> guard(mutex);
                parked.push_back(d);
            };
            return false;
        }
        if (r.path != "/login") return false;
        answer_text(r, "gate");
        return true;
    });
    serve_in_background();
    auto parkedCount = [&] {
        std::lock_guard<std::mutex> guard(mutex);
        return parked.size();
    };

    int slow = connect_to(server->port());
    send_all(slow, "GET /slow HTTP/1.1\r\nHost: x\r\n\r\n");
    // More waiting checks than the gate has threads.
    std::vector<int> guesses;
    for (int i = 0; i < 6; ++i) {
        guesses.push_back(connect_to(server->port()));
        send_all(guesses.back(), "GET /login?guess HTTP/1.1\r\nHost: x\r\n\r\n");
    }
    while (parkedCount() < guesses.size()) std::this_thread::yield();
    // The worker is held and the checks wait: files and the gate's own
    // answers still come.
    EXPECT_EQ(body_of(get("/file")), "file");
    EXPECT_EQ(body_of(get("/login")), "gate");
    EXPECT_EQ(body_of(get("/nothing")), "Not Found\n");
    std::thread([&] {
        std::lock_guard<std::mutex> guard(mutex);
        for (auto& d : parked) {
            answer_text(d.request(), "checked");
            d.answer();
        }
    }).join();
    for (int fd : guesses) EXPECT_EQ(body_of(read_all(fd)), "checked");
    handler.open();
    EXPECT_EQ(body_of(read_all(slow)), "slow");
}

// What becomes of a request handed off: answered after its notBefore while
// others are served meanwhile, passed on to the worker, answered 500 when
// dropped unfinished or when the taker throws; finished after the server
// has gone, nothing happens.
TEST_F(Kit, HandedOffRequestsAreFinishedByWhoeverTookThem) {
    start();
    server->handle("/page", [](http_kit::Request& r) { answer_text(r, "worker saw " + r.annotation); });
    std::vector<http_kit::Deferred> kept;
    std::mutex mutex;
    server->set_gate([&](http_kit::Request& r) {
        r.handOff = [&](http_kit::Deferred d) {
            http_kit::Request& q = d.request();
            if (q.queryString == "held") {
                q.notBefore = std::chrono::steady_clock::now() + 1500ms;
                answer_text(q, "late");
                std::thread([d]() mutable { d.answer(); }).detach();
            } else if (q.queryString == "pass") {
                q.annotation = "a note";
                d.pass();
                d.answer();  // only the first counts
            } else if (q.queryString == "throw") {
                throw std::runtime_error("the taker failed");
            } else if (q.queryString == "keep") {
                std::lock_guard<std::mutex> guard(mutex);
                kept.push_back(d);
            }  // "drop": the last copy goes unfinished
        };
        return false;
    });
    serve_in_background();

    auto begin = std::chrono::steady_clock::now();
    int held = connect_to(server->port());
    send_all(held, "GET /page?held HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(body_of(get("/page?pass")), "worker saw a note");
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 1500ms) << "held up by a held answer";
    EXPECT_EQ(body_of(read_all(held)), "late");
    EXPECT_GE(std::chrono::steady_clock::now() - begin, 1500ms);
    EXPECT_EQ(get("/page?drop").substr(0, 12), "HTTP/1.1 500");
    EXPECT_EQ(get("/page?throw").substr(0, 12), "HTTP/1.1 500");

    int waiting = connect_to(server->port());
    send_all(waiting, "GET /page?keep HTTP/1.1\r\nHost: x\r\n\r\n");
    for (;;) {
        std::lock_guard<std::mutex> guard(mutex);
        if (!kept.empty()) break;
    }
    stop = true;
    loop.join();
    server.reset();
    answer_text(kept[0].request(), "too late");
    kept[0].answer();
    kept.clear();
    close(waiting);
}

TEST_F(Kit, AnswersCutAtTheOutputArea) {
    http_kit::Request r;
    std::string big(http_kit::outputCapacity + 10, 'x');
    EXPECT_EQ(r.write(big), http_kit::outputCapacity);
    EXPECT_EQ(r.space(), 0u);
    EXPECT_EQ(r.printf("%s", "more"), 0u);
}

}  // namespace


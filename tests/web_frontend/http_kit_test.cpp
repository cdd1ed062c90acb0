// The HTTP kit on a loopback port, driven by hand-made clients: requests that
// arrive in pieces, the connection deadline, and the answer to HEAD.

#include "web/frontend/http_kit.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int connect_to(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    return fd;
}

// Serves until the client has the whole answer (the server closes) or the
// time is up; returns what the client read.
std::string answer_of(http_kit::Server& server, int fd, std::chrono::seconds limit = std::chrono::seconds(10)) {
    std::string text;
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        server.poll(50);
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 0) > 0) {
            char buffer[4096];
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
    }
    close(fd);
    return text;
}

struct Kit : ::testing::Test {
    http_kit::Limits limits;
    std::unique_ptr<http_kit::Server> server;
    std::string seenBody;

    void start() {
        server.reset(new http_kit::Server(0, "", limits));
        server->handle("/echo", [this](http_kit::Request& r) {
            seenBody = r.body;
            r.printf("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n%s %s %s", r.method.c_str(),
                     r.queryString.c_str(), r.loopbackPeer ? "loopback" : "remote");
            r.flags |= http_kit::endOfOutput;
        });
    }
};

TEST_F(Kit, ARequestInPiecesIsAnsweredWhole) {
    start();
    int fd = connect_to(server->port());
    std::string request = "POST /echo?a=1 HTTP/1.1\r\nHost: x\r\nContent-Length: 11\r\n\r\nhello world";
    for (char c : request) {
        ASSERT_EQ(write(fd, &c, 1), 1);
        server->poll(0);
    }
    std::string answer = answer_of(*server, fd);
    EXPECT_EQ(answer, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nPOST a=1 loopback");
    EXPECT_EQ(seenBody, "hello world");
}

TEST_F(Kit, HeadGetsTheHeaderOnlyAndUnknownPathsAre404) {
    start();
    int fd = connect_to(server->port());
    ASSERT_GT(write(fd, "HEAD /echo HTTP/1.1\r\nHost: x\r\n\r\n", 32), 0);
    EXPECT_EQ(answer_of(*server, fd), "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n");
    fd = connect_to(server->port());
    ASSERT_GT(write(fd, "GET /echo/ HTTP/1.1\r\nHost: x\r\n\r\n", 33), 0);
    EXPECT_EQ(answer_of(*server, fd).substr(0, 22), "HTTP/1.1 404 Not Found");
    fd = connect_to(server->port());
    ASSERT_GT(write(fd, "garbage\r\n\r\n", 11), 0);
    EXPECT_EQ(answer_of(*server, fd).substr(0, 24), "HTTP/1.1 400 Bad Request");
}

TEST_F(Kit, AConnectionThatSaysNothingIsClosedAtItsDeadline) {
    limits.deadlineSeconds = 1;
    start();
    int fd = connect_to(server->port());
    ASSERT_GT(write(fd, "GET /echo HTTP/1.1\r\n", 20), 0);  // and then nothing
    auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(answer_of(*server, fd), "");
    auto took = std::chrono::steady_clock::now() - begin;
    EXPECT_LT(took, std::chrono::seconds(5));
}

TEST_F(Kit, AnswersCutAtTheOutputArea) {
    http_kit::Request r;
    std::string big(http_kit::outputCapacity + 10, 'x');
    EXPECT_EQ(r.write(big), http_kit::outputCapacity);
    EXPECT_EQ(r.space(), 0u);
    EXPECT_EQ(r.printf("%s", "more"), 0u);
}

}  // namespace

// The wizard's files through the HTTP kit, over plain HTTP and TLS: each
// arrives whole with its header and the fields every answer carries, HEAD
// gets the header alone, and clients that take the biggest file a little at
// a time, many at once, each get it whole, although every connection writes
// it from the same copy.

#include "web/frontend/assets.h"
#include "web/frontend/http_kit.h"
#include "tests/web_frontend/kit_test_support.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace kit_test;

struct KitAssets : KitOnEitherTransport {
    void SetUp() override {
        KitOnEitherTransport::SetUp();
        start();
        web::register_web_assets(*server);
        serve_in_background();
    }

    static std::string bytesOf(const char* path) {
        const web::EmbeddedFile* file = web::find_embedded(path);
        return file ? std::string(file->data, file->size) : std::string();
    }
};

INSTANTIATE_TEST_SUITE_P(, KitAssets, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tls" : "Plain"; });

TEST_P(KitAssets, AFileArrivesWholeAndHeadGetsItsHeaderAlone) {
    struct Case {
        const char* path;
        const char* type;
    } cases[] = {
        {"/js/prototype.js", "text/javascript"},
        {"/css/style.css", "text/css"},
        {"/images/ok.png", "image/png"},
        {"/images/indicator.gif", "image/gif"},
    };
    for (const auto& c : cases) {
        std::string bytes = bytesOf(c.path);
        ASSERT_FALSE(bytes.empty()) << c.path;
        for (std::string method : {"GET", "HEAD"}) {
            SCOPED_TRACE(method + " " + c.path);
            Talk t = talk_to(server->port(), client);
            say(t, method + " " + c.path + " HTTP/1.1\r\nHost: x\r\n\r\n");
            std::string answer = hear_all(t);
            std::size_t end = answer.find("\r\n\r\n");
            ASSERT_NE(end, std::string::npos) << answer.substr(0, 200);
            std::string header = answer.substr(0, end + 4);
            EXPECT_EQ(header.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << header;
            for (std::string field :
                 {std::string("Content-Type: ") + c.type, "Content-length: " + std::to_string(bytes.size()),
                  std::string("Connection: close"), std::string("X-Frame-Options: DENY"),
                  std::string("X-Content-Type-Options: nosniff")})
                EXPECT_NE(header.find("\r\n" + field + "\r\n"), std::string::npos) << field << " in\n" << header;
            if (method == "HEAD") {
                EXPECT_EQ(answer.size(), header.size()) << "HEAD got a body";
            } else {
                EXPECT_EQ(answer.size() - header.size(), bytes.size());
                EXPECT_TRUE(answer.compare(header.size(), std::string::npos, bytes) == 0) << "the body is not the file";
            }
        }
    }
}

// A connection whose receive window and segments are small: the server's
// socket then takes only a little of the answer at a time (on loopback its
// send buffer follows the segment size), so its writes stop part way again
// and again.
Talk narrow_talk(int port, SSL_CTX* context) {
    Talk t;
    t.fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int window = 4096;
    setsockopt(t.fd, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
    int segment = 536;
    setsockopt(t.fd, IPPROTO_TCP, TCP_MAXSEG, &segment, sizeof segment);
    timeval limit{30, 0};
    setsockopt(t.fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(t.fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    if (context) {
        t.ssl = SSL_new(context);
        SSL_set_fd(t.ssl, t.fd);
        EXPECT_EQ(SSL_connect(t.ssl), 1) << "the TLS handshake failed";
    }
    return t;
}

// Up to 1 KiB of the answer; 0 at its end (or when the time is up).
long hear_some(Talk& t, char* buffer) {
    if (t.ssl) return SSL_read(t.ssl, buffer, 1024);
    return read(t.fd, buffer, 1024);
}

TEST_P(KitAssets, ClientsThatReadALittleAtATimeEachGetTheWholeFile) {
    const std::string bytes = bytesOf("/js/prototype.js");
    ASSERT_GT(bytes.size(), 100000u);
    std::vector<Talk> talks;
    for (int i = 0; i < 8; ++i) {
        talks.push_back(narrow_talk(server->port(), client));
        say(talks.back(), "GET /js/prototype.js HTTP/1.1\r\nHost: x\r\n\r\n");
    }
    // Each client in turn takes 1 KiB, so that all of them are being written
    // to at once, each at its own place in the file.
    std::vector<std::string> answers(talks.size());
    std::vector<bool> ended(talks.size(), false);
    for (std::size_t left = talks.size(); left > 0;) {
        for (std::size_t i = 0; i < talks.size(); ++i) {
            if (ended[i]) continue;
            char buffer[1024];
            long n = hear_some(talks[i], buffer);
            if (n > 0) {
                answers[i].append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            ended[i] = true;
            --left;
            if (talks[i].ssl) SSL_free(talks[i].ssl);
            close(talks[i].fd);
        }
    }
    for (std::size_t i = 0; i < answers.size(); ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        std::size_t end = answers[i].find("\r\n\r\n");
        ASSERT_NE(end, std::string::npos) << answers[i].substr(0, 200);
        EXPECT_EQ(answers[i].rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
        EXPECT_EQ(answers[i].size() - end - 4, bytes.size());
        EXPECT_TRUE(answers[i].compare(end + 4, std::string::npos, bytes) == 0) << "the body is not the file";
    }
}

}  // namespace

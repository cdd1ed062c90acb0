// Connections that run out of time before a request: one that never sent a
// byte of a request (a browser opens them ahead of need, over TLS with the
// handshake done) is closed without an answer and without a line in the log;
// a TLS handshake left unfinished is logged as a kind of its own; one that
// said part of a request and stopped is answered 408.

#include "common/Log.h"
#include "tests/web_frontend/kit_test_support.h"

#include <openssl/err.h>

namespace kit_test {
namespace {

// The log's text so far: the test program opens no log file, so it is held.
std::string log_text() {
    std::lock_guard<Log::Mutex> guard(Log::mutex);
    return Log::pendingStream.str();
}

// The log's lines about one visitor.
std::vector<std::string> lines_about(const std::string& text, const std::string& visitor) {
    std::vector<std::string> found;
    std::size_t at = 0;
    while ((at = text.find("web visitor " + visitor + ":", at)) != std::string::npos) {
        std::size_t end = text.find('\n', at);
        found.push_back(text.substr(at, end - at));
        at = end;
    }
    return found;
}

enum class Says { nothing, clientHello, handshake, halfAHeader };

struct QuietCase {
    const char* what;
    const char* source;
    bool tls;
    Says says;
    const char* answer;  // the start of what the client reads
    std::vector<std::string> logged;
};

struct KitQuiet : Kit {
    TlsFiles files;
};

TEST_F(KitQuiet, ASilentConnectionClosesQuietlyAndAnUnfinishedHandshakeIsAKindOfItsOwn) {
    limits.headerSeconds = 1;
    limits.progressSeconds = 1;
    files.make(certificate);
    std::unique_ptr<http_kit::Server> plain(new http_kit::Server(0, "", limits));
    start();  // over TLS
    serve_in_background();
    struct Loop {
        std::atomic<bool> stop{false};
        std::thread thread;
        ~Loop() {
            stop = true;
            thread.join();
        }
    } plainLoop;
    plainLoop.thread = std::thread([&] {
        while (!plainLoop.stop) plain->poll(20);
    });
    const QuietCase cases[] = {
        {"plain, never a byte", "127.55.0.1", false, Says::nothing, "", {}},
        {"plain, half a header", "127.55.0.2", false, Says::halfAHeader, "HTTP/1.1 408",
         {"web visitor 127.55.0.2: answered 408, no complete request in time"}},
        {"TLS, never a byte", "127.55.0.3", true, Says::nothing, "", {}},
        {"TLS, a ClientHello and no more", "127.55.0.4", true, Says::clientHello, "",
         {"web visitor 127.55.0.4: its TLS handshake not finished in time"}},
        {"TLS, a handshake and no request", "127.55.0.5", true, Says::handshake, "", {}},
        {"TLS, half a header", "127.55.0.6", true, Says::halfAHeader, "HTTP/1.1 408",
         {"web visitor 127.55.0.6: answered 408, no complete request in time"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int fd = connect_to(c.tls ? server->port() : plain->port(), c.source);
        Talk t{fd, nullptr};
        if (c.tls && c.says == Says::clientHello) {
            send_client_hello(fd, files.client);
        } else if (c.tls && c.says != Says::nothing) {
            t.ssl = SSL_new(files.client);
            SSL_set_fd(t.ssl, fd);
            ASSERT_EQ(SSL_connect(t.ssl), 1);
        }
        if (c.says == Says::halfAHeader) say(t, "GET /echo HTTP/1.1\r\n");
        auto begin = std::chrono::steady_clock::now();
        std::string answer;
        if (c.says == Says::clientHello) {
            // The server's hello comes back; then the connection closes.
            answer = read_all(fd);
            answer = answer.find("HTTP/") == std::string::npos ? "" : answer;
        } else {
            answer = hear_all(t);
        }
        EXPECT_EQ(answer.substr(0, 12), c.answer);
        EXPECT_LT(std::chrono::steady_clock::now() - begin, 20s);
        // The line is written before the connection closes.
        EXPECT_EQ(lines_about(log_text(), c.source), c.logged);
    }
}

}  // namespace
}  // namespace kit_test

// What the HTTP kit's tests share: hand-made clients on a loopback port
// (plain or TLS), a fixture that starts a server, and a latch for handlers
// that must hold.

#ifndef MORDIVAL_TESTS_WEB_FRONTEND_KIT_TEST_SUPPORT_H
#define MORDIVAL_TESTS_WEB_FRONTEND_KIT_TEST_SUPPORT_H

#include "web/frontend/http_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <fstream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <string>
#include <sstream>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kit_test {

using namespace std::chrono_literals;

// A client connection to the loopback port; from `source` when given (a
// loopback address other than 127.0.0.1 is a visitor of its own).
inline int connect_to(int port, const char* source = nullptr) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    if (source) {
        inet_pton(AF_INET, source, &a.sin_addr);
        EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << source;
    }
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // A missing answer fails the test instead of hanging it.
    timeval limit{30, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return fd;
}

// A connection that has spoken: the first byte of what it would send, so
// that the kernel hands it to the server at once (Listener's deferred
// accept). Under plain HTTP a byte of a header, under TLS of a ClientHello
// (a handshake record).
inline int connect_speaking(int port, bool tls = false, const char* source = nullptr) {
    int fd = connect_to(port, source);
    const char first = tls ? '\x16' : 'G';
    EXPECT_EQ(send(fd, &first, 1, MSG_NOSIGNAL), 1);
    return fd;
}

// Whether `fd` is a socket listening on `port`.
inline bool listens_on(int fd, int port) {
    int listening = 0;
    socklen_t size = sizeof listening;
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening) return false;
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0) return false;
    return ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                             : reinterpret_cast<sockaddr_in&>(bound).sin_port) == port;
}

// The server's listening socket on `port`, in this process (the tests run
// the server in their own), or -1. It is looked for once among the open
// descriptors (/proc/self/fd) and kept: walking every number up to the
// descriptor limit cost a million system calls a look where the soft limit
// is 1,048,576, and wait_queued looks every millisecond.
inline int listener_on(int port) {
    static std::mutex mutex;
    static std::map<int, int> known;  // port, descriptor
    std::lock_guard<std::mutex> guard(mutex);
    auto k = known.find(port);
    if (k != known.end() && listens_on(k->second, port)) return k->second;
    int found = -1;
    if (DIR* open = opendir("/proc/self/fd")) {
        while (dirent* e = readdir(open)) {
            int fd = std::atoi(e->d_name);
            if (e->d_name[0] != '.' && fd != dirfd(open) && listens_on(fd, port)) {
                found = fd;
                break;
            }
        }
        closedir(open);
    }
    if (found < 0) known.erase(port);
    else known[port] = found;
    return found;
}

// The connections waiting in the listen queue of the server on `port`: a
// listening socket's TCP_INFO gives it as tcpi_unacked.
inline long listen_queue(int port) {
    int fd = listener_on(port);
    tcp_info info{};
    socklen_t size = sizeof info;
    if (fd < 0 || getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return -1;
    return info.tcpi_unacked;
}

// Connections to `port` that the kernel holds back before its listen queue
// (SYN_RECV in /proc/net/tcp: a handshake under way, or a connection that
// has sent nothing yet under the deferred accept).
inline int held_back(int port) {
    int count = 0;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            std::size_t colon = local.rfind(':');
            if (colon != std::string::npos && std::stoi(local.substr(colon + 1), nullptr, 16) == port && state == "03")
                ++count;
        }
    }
    return count;
}

// Waits until the listen queue of the server on `port` holds `n`
// connections; false after `limit`.
inline bool wait_queued(int port, long n, std::chrono::seconds limit = 30s) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (listen_queue(port) < n)
        if (std::chrono::steady_clock::now() >= end) return false;
        else std::this_thread::sleep_for(1ms);
    return true;
}

// Waits until every connection made to `port` so far has been taken by the
// server: none held back by the kernel, none in the listen queue (a silent
// one comes after the deferred accept's second). False after `limit`.
inline bool wait_all_taken(int port, std::chrono::seconds limit = 30s) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (held_back(port) == 0 && listen_queue(port) == 0) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

// How the server ended connections that wait for an answer, read without
// reading anything: those reset and those closed, counted until `resets`
// were reset or 10 s have passed.
struct Ends {
    std::size_t reset = 0, closed = 0;
};
inline Ends ends_of(const std::vector<int>& connections, std::size_t resets) {
    Ends ends;
    std::vector<bool> heard(connections.size());
    for (auto end = std::chrono::steady_clock::now() + 10s;
         ends.reset < resets && std::chrono::steady_clock::now() < end;)
        for (std::size_t i = 0; i < connections.size(); ++i) {
            if (heard[i]) continue;
            char byte;
            ssize_t n = recv(connections[i], &byte, 1, MSG_DONTWAIT);
            heard[i] = n == 0 || (n < 0 && errno != EAGAIN);
            if (n < 0 && errno == ECONNRESET) ++ends.reset;
            else if (n == 0) ++ends.closed;
        }
    return ends;
}

// Serves until the client has the whole answer (the server closes) or the
// time is up; returns what the client read.
inline std::string answer_of(http_kit::Server& server, int fd, std::chrono::seconds limit = 20s) {
    std::string text;
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        server.poll(20);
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

// Reads until the server closes (the server runs on its own thread).
inline std::string read_all(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return text;
}

inline std::string body_of(const std::string& answer) {
    std::size_t end = answer.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

inline void send_all(int fd, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        ASSERT_GT(n, 0) << "the server reset the connection while the request was sent";
        sent += static_cast<std::size_t>(n);
    }
}

// A gate that holds: released by open(), or once `limit` has passed.
struct Latch {
    std::chrono::seconds limit = 60s;
    std::mutex mutex;
    std::condition_variable changed;
    bool opened = false;
    void wait() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, limit, [this] { return opened; });
    }
    void open() {
        {
            std::lock_guard<std::mutex> guard(mutex);
            opened = true;
        }
        changed.notify_all();
    }
};

inline void answer_text(http_kit::Request& r, const std::string& text) {
    r.write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n" + text);
    r.flags |= http_kit::endOfOutput;
}

struct Kit : ::testing::Test {
    http_kit::Limits limits;
    std::string certificate;  // the server speaks TLS when set
    std::unique_ptr<http_kit::Server> server;
    std::string seenBody;
    std::atomic<bool> stop{false};
    std::thread loop;

    Kit() { limits.checkHost = false; }
    ~Kit() override {
        stop = true;
        if (loop.joinable()) loop.join();
    }

    void start() {
        server.reset(new http_kit::Server(0, certificate, limits));
        server->handle("/echo", [this](http_kit::Request& r) {
            seenBody = r.body;
            r.printf("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n%s %s %s", r.method.c_str(),
                     r.queryString.c_str(), r.loopbackPeer ? "loopback" : "remote");
            r.flags |= http_kit::endOfOutput;
        });
    }

    // The loop on a thread of its own, for clients that block.
    void serve_in_background() {
        loop = std::thread([this] {
            while (!stop) server->poll(20);
        });
    }

    std::string get(const std::string& path) {
        int fd = connect_to(server->port());
        send_all(fd, "GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
        return read_all(fd);
    }

    // A cycle that runs long with a flood behind it: once the listener has
    // taken the queue empty, a request of 127.0.0.2 (`client`) is handled on
    // the loop's thread, and its handler opens `count` newcomers of
    // 127.0.0.3 (`flood`) and waits until the kernel has queued them all.
    void flood_within_a_cycle(std::size_t count, std::vector<int>& flood, int& client) {
        server->handle_quick("/slow", [this, count, &flood](http_kit::Request& r) {
            for (std::size_t i = 0; i < count; ++i)
                flood.push_back(connect_speaking(server->port(), false, "127.0.0.3"));
            wait_queued(server->port(), static_cast<long>(flood.size()));
            answer_text(r, "slow");
        });
        client = connect_speaking(server->port(), false, "127.0.0.2");
        ASSERT_TRUE(wait_queued(server->port(), 1));
        server->poll(0);
        ASSERT_EQ(listen_queue(server->port()), 0);
        send_all(client, "ET /slow HTTP/1.1\r\nHost: x\r\n\r\n");
        server->poll(1000);  // the request is read and handled: the flood comes
        ASSERT_EQ(flood.size(), count) << "the handler did not run in that cycle";
    }
};

// A ClientHello in its record, made in memory: a client on the socket itself
// would go on with the handshake whenever the server's answer came before
// its next read. `prepare` sets what the client's connection offers beyond
// its context (the names and OCSP requests libssl takes only there).
inline std::string client_hello(SSL_CTX* client, const std::function<void(SSL*)>& prepare = {}) {
    SSL* ssl = SSL_new(client);
    if (prepare) prepare(ssl);
    SSL_set_bio(ssl, BIO_new(BIO_s_mem()), BIO_new(BIO_s_mem()));
    EXPECT_EQ(SSL_get_error(ssl, SSL_connect(ssl)), SSL_ERROR_WANT_READ);
    char* hello = nullptr;
    long size = BIO_get_mem_data(SSL_get_wbio(ssl), &hello);
    EXPECT_GT(size, 5) << "no ClientHello was made";
    std::string record(hello, static_cast<std::size_t>(std::max(0L, size)));
    SSL_free(ssl);
    ERR_clear_error();
    return record;
}

// Sends a ClientHello alone on `fd`.
inline void send_client_hello(int fd, SSL_CTX* client, const std::function<void(SSL*)>& prepare = {}) {
    send_all(fd, client_hello(client, prepare));
}

// A request and the start of the answer it must get.
struct StatusCase {
    std::string request;
    const char* status;
};

// One client connection, over TLS when a client context is given. The client
// trusts any certificate: what is tested is the server's table, not its name.
struct Talk {
    int fd = -1;
    SSL* ssl = nullptr;
};

inline Talk talk_to(int port, SSL_CTX* context, const char* source = nullptr) {
    Talk t;
    t.fd = connect_to(port, source);
    if (context) {
        t.ssl = SSL_new(context);
        SSL_set_fd(t.ssl, t.fd);
        EXPECT_EQ(SSL_connect(t.ssl), 1) << "the TLS handshake failed";
    }
    return t;
}

inline void say(Talk& t, const std::string& text) {
    if (!t.ssl) return send_all(t.fd, text);
    EXPECT_EQ(SSL_write(t.ssl, text.data(), static_cast<int>(text.size())), static_cast<int>(text.size()))
        << "the server reset the connection while the request was sent";
}

// Reads until the server closes (or the socket's time limit), then closes.
inline std::string hear_all(Talk& t) {
    if (!t.ssl) return read_all(t.fd);
    std::string text;
    char buffer[4096];
    int n;
    while ((n = SSL_read(t.ssl, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    SSL_free(t.ssl);
    close(t.fd);
    return text;
}

inline void expect_statuses(int port, SSL_CTX* client, const std::vector<StatusCase>& cases) {
    for (const auto& c : cases) {
        Talk t = talk_to(port, client);
        say(t, c.request);
        EXPECT_EQ(hear_all(t).substr(0, std::strlen(c.status)), c.status) << c.request;
    }
}

// A fresh self-signed certificate for the server, and a client context
// that trusts any.
struct TlsFiles {
    char directory[32] = "/tmp/kit-tls-XXXXXX";
    SSL_CTX* client = nullptr;

    // `key`: openssl req's -newkey and its options (the wizard's own
    // certificate is RSA; an EC one is quicker to make).
    void make(std::string& certificate, const std::string& key = "ec -pkeyopt ec_paramgen_curve:prime256v1") {
        std::signal(SIGPIPE, SIG_IGN);  // libssl writes without MSG_NOSIGNAL
        ASSERT_NE(mkdtemp(directory), nullptr);
        std::string dir = directory;
        std::string command = "cd '" + dir +
                              "' && openssl req -x509 -newkey " + key +
                              " -nodes -days 1 -subj /CN=localhost -keyout key.pem -out cert.pem >/dev/null 2>&1 && "
                              "cat cert.pem key.pem > both.pem";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        certificate = dir + "/both.pem";
        client = SSL_CTX_new(TLS_client_method());
        ASSERT_NE(client, nullptr);
        SSL_CTX_set_verify(client, SSL_VERIFY_NONE, nullptr);
    }
    ~TlsFiles() {
        if (client) SSL_CTX_free(client);
        if (directory[std::strlen(directory) - 1] != 'X') std::system(("rm -rf '" + std::string(directory) + "'").c_str());
    }
};

// The kit over plain HTTP and over TLS.
struct KitOnEitherTransport : Kit, ::testing::WithParamInterface<bool> {
    TlsFiles files;
    SSL_CTX*& client = files.client;

    void SetUp() override {
        if (GetParam()) files.make(certificate);
    }

    std::string get(const std::string& path) {
        Talk t = talk_to(server->port(), client);
        say(t, "GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
        return hear_all(t);
    }
};


}  // namespace kit_test

#endif

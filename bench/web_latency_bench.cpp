// Latency of the web front end as browsers meet it: CLIENTS threads each
// make REQUESTS requests one after another over TLS on loopback (a fresh
// connection each, resuming the TLS session as a browser does), and the
// program prints the 50th and 99th percentile and the slowest answer.
//
// Usage:
//   web_latency_bench https PORT PATH CLIENTS REQUESTS [COOKIE]
//   web_latency_bench backend SOCKET COMMAND CLIENTS REQUESTS
// The second form times the back end's own answer to one command over its
// socket ("-": where the front end finds it), the floor of any page that
// asks it.

#include "web/backend/WebUiFrame.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::mutex failuresMutex;
int failures = 0;
std::atomic<int> resumed{0};

void failed(const std::string& what) {
    std::lock_guard<std::mutex> guard(failuresMutex);
    if (++failures <= 5) std::fprintf(stderr, "web_latency_bench: %s\n", what.c_str());
}

int connect_loopback(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// One HTTPS request; true when a "200" answer came whole.
bool https_request(SSL_CTX* context, SSL_SESSION*& session, int port, const std::string& request) {
    int fd = connect_loopback(port);
    if (fd < 0) return false;
    SSL* ssl = SSL_new(context);
    SSL_set_fd(ssl, fd);
    SSL_set_tlsext_host_name(ssl, "localhost");
    if (session) SSL_set_session(ssl, session);
    bool ok = SSL_connect(ssl) == 1 && SSL_write(ssl, request.data(), static_cast<int>(request.size())) > 0;
    std::string answer;
    char buffer[16384];
    int n;
    while (ok && (n = SSL_read(ssl, buffer, sizeof buffer)) > 0) answer.append(buffer, static_cast<std::size_t>(n));
    ok = ok && answer.compare(0, 12, "HTTP/1.1 200") == 0;
    if (SSL_session_reused(ssl)) ++resumed;
    if (!ok) failed("answer: " + answer.substr(0, 60));
    // A session that ended without close_notify is not offered again.
    if (ok) SSL_shutdown(ssl);
    if (SSL_SESSION* fresh = SSL_get1_session(ssl)) {
        if (session) SSL_SESSION_free(session);
        session = fresh;
    }
    SSL_free(ssl);
    close(fd);
    ERR_clear_error();
    return ok;
}

double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t i = static_cast<std::size_t>(p * (v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: web_latency_bench https PORT PATH CLIENTS REQUESTS [COOKIE]\n"
                             "       web_latency_bench backend SOCKET COMMAND CLIENTS REQUESTS\n");
        return 2;
    }
    std::string mode = argv[1];
    int clients = std::atoi(argv[4]);
    int requests = std::atoi(argv[5]);
    SSL_CTX* context = nullptr;
    std::string text;
    if (mode == "https") {
        context = SSL_CTX_new(TLS_client_method());
        SSL_CTX_set_session_cache_mode(context, SSL_SESS_CACHE_CLIENT);
        text = std::string("GET ") + argv[3] + " HTTP/1.1\r\nHost: localhost\r\n" +
               (argc > 6 ? std::string("Cookie: sessionID=") + argv[6] + "\r\n" : std::string()) + "\r\n";
    } else {
        text = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<request>  <command value=\"") +
               argv[3] + "\" /></request>";
    }
    std::vector<std::vector<double>> times(static_cast<std::size_t>(clients));
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            SSL_SESSION* session = nullptr;
            for (int i = 0; i < requests; ++i) {
                auto begin = Clock::now();
                if (context) {
                    https_request(context, session, std::atoi(argv[2]), text);
                } else {
                    try {
                        webui_frame::exchange(std::string(argv[2]) == "-" ? webui_frame::socketPath : argv[2],
                                              text, 30);
                    } catch (...) {
                        failed("back-end exchange");
                    }
                }
                times[static_cast<std::size_t>(c)].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
            }
            if (session) SSL_SESSION_free(session);
        });
    for (auto& t : threads) t.join();
    std::vector<double> all;
    for (auto& v : times) all.insert(all.end(), v.begin(), v.end());
    double p50 = percentile(all, 0.5), p99 = percentile(all, 0.99), slowest = all.empty() ? 0 : all.back();
    std::printf("p50 %.3f ms p99 %.3f ms max %.3f ms n %zu failed %d resumed %d\n", p50, p99, slowest, all.size(),
                failures, resumed.load());
    if (context) SSL_CTX_free(context);
    return failures ? 1 : 0;
}

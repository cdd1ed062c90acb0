// What one connection's TLS turn costs the web front end's loop, by the size
// of the records it is sent in: a ClientHello of about 64 KiB, sent in
// records of one byte and in full records (16 KiB), is read by a server in
// this process while the loop's thread time is taken for every cycle until
// the server's first byte goes out. A client alone, its bytes waiting in
// the kernel: each cycle is one turn of that connection. The program prints
// each shape's median cycle over RUNS runs (medians of the runs' medians)
// and their ratio; a turn is bounded by its wire reads and bytes, so the
// one-byte records must not cost a turn much more than full ones.
//
// Usage: tls_turn_bench [RUNS]   (5 when not given)

#include "bench/self_signed.h"
#include "bench/timing.h"
#include "web/frontend/http_kit.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using bench_timing::median;
using bench_timing::threadSeconds;

// A ClientHello made in memory, enlarged to about 128 KiB (the most libssl
// takes) with cipher suites nobody knows and a padding extension of zero
// bytes: servers skip both.
std::string bigClientHello(SSL_CTX* client) {
    const std::size_t suites = 32000, padding = 60000;
    SSL* ssl = SSL_new(client);
    SSL_set_bio(ssl, BIO_new(BIO_s_mem()), BIO_new(BIO_s_mem()));
    SSL_connect(ssl);
    char* made = nullptr;
    long size = BIO_get_mem_data(SSL_get_wbio(ssl), &made);
    std::string message(made + 5, static_cast<std::size_t>(size - 5));  // without the record header
    SSL_free(ssl);
    ERR_clear_error();
    // type, length (3), version (2), random (32), session id, suites, compression, extensions
    std::size_t at = 4 + 2 + 32;
    at += 1 + static_cast<unsigned char>(message[at]);
    std::size_t suiteBytes = static_cast<unsigned char>(message[at]) << 8 | static_cast<unsigned char>(message[at + 1]);
    std::string unknown;
    for (std::size_t i = 0; i < suites; ++i) unknown += std::string("\xfe\xfe", 2);
    message.insert(at + 2 + suiteBytes, unknown);
    suiteBytes += unknown.size();
    message[at] = static_cast<char>(suiteBytes >> 8);
    message[at + 1] = static_cast<char>(suiteBytes & 0xff);
    at += 2 + suiteBytes;
    at += 1 + static_cast<unsigned char>(message[at]);
    std::size_t extensions = static_cast<unsigned char>(message[at]) << 8 | static_cast<unsigned char>(message[at + 1]);
    extensions += 4 + padding;
    message[at] = static_cast<char>(extensions >> 8);
    message[at + 1] = static_cast<char>(extensions & 0xff);
    message += std::string("\x00\x15", 2);
    message += static_cast<char>(padding >> 8);
    message += static_cast<char>(padding & 0xff);
    message += std::string(padding, '\0');
    std::size_t body = message.size() - 4;
    message[1] = static_cast<char>(body >> 16);
    message[2] = static_cast<char>((body >> 8) & 0xff);
    message[3] = static_cast<char>(body & 0xff);
    return message;
}

std::string inRecords(const std::string& message, std::size_t recordSize) {
    std::string wire;
    for (std::size_t at = 0; at < message.size(); at += recordSize) {
        std::size_t n = std::min(recordSize, message.size() - at);
        wire += std::string("\x16\x03\x01", 3);
        wire += static_cast<char>(n >> 8);
        wire += static_cast<char>(n & 0xff);
        wire += message.substr(at, n);
    }
    return wire;
}

// One run: the cycles' thread times until the server's first byte.
std::vector<double> cyclesOf(const std::string& certificate, const std::string& wire) {
    http_kit::Limits limits;
    limits.checkHost = false;
    limits.headerSeconds = 600;
    http_kit::Server server(0, certificate, limits);
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int room = 16 << 20;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUFFORCE, &room, sizeof room);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(server.port()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        std::perror("connect");
        std::exit(1);
    }
    std::atomic<bool> sent{false};
    std::thread client([&] {
        for (std::size_t at = 0; at < wire.size();) {
            ssize_t n = send(fd, wire.data() + at, wire.size() - at, MSG_NOSIGNAL);
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
        sent = true;
    });
    std::vector<double> cycles;
    for (;;) {
        double before = threadSeconds();
        server.poll(20);
        cycles.push_back(threadSeconds() - before);
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 0) > 0) break;
        if (cycles.size() > 2000000) {
            std::fprintf(stderr, "tls_turn_bench: the server never answered\n");
            std::exit(1);
        }
    }
    client.join();
    char first = 0;
    if (recv(fd, &first, 1, MSG_PEEK) != 1 || first != 0x16)
        std::fprintf(stderr, "tls_turn_bench: the server did not answer with a handshake record\n");
    close(fd);
    if (!sent) std::fprintf(stderr, "tls_turn_bench: the client could not send everything\n");
    // The first cycles accepted and made the connection's TLS state, the
    // last did the handshake's cryptography: the turns are between.
    if (cycles.size() < 4) return cycles;
    return std::vector<double>(cycles.begin() + 2, cycles.end() - 1);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    if (runs < 1) runs = 5;
    bench_timing::SelfSigned certificate("tls-turn");
    if (certificate.file.empty()) return 1;
    SSL_CTX* client = SSL_CTX_new(TLS_client_method());
    std::string hello = bigClientHello(client);

    struct Shape {
        const char* name;
        std::size_t recordSize;
        std::vector<double> medians;
        std::size_t cycles = 0;
    } shapes[] = {{"one-byte records", 1, {}}, {"full records", 16384, {}}};
    for (int run = 0; run < runs; ++run)
        for (auto& shape : shapes) {
            std::vector<double> cycles = cyclesOf(certificate.file, inRecords(hello, shape.recordSize));
            shape.cycles = cycles.size();
            shape.medians.push_back(median(cycles));
        }
    std::printf("a ClientHello of %zu bytes; the loop's thread time a cycle until the server answers, median of %d runs\n",
                hello.size(), runs);
    for (auto& shape : shapes)
        std::printf("  %-17s %8.2f us a cycle, %zu cycles\n", shape.name, median(shape.medians) * 1e6, shape.cycles);
    std::printf("  one-byte / full: %.2f\n", median(shapes[0].medians) / median(shapes[1].medians));
    SSL_CTX_free(client);
    return 0;
}

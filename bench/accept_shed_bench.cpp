// What a newcomer costs the web front end's loop when its site opens
// connections beyond its share and it is closed at the accept, against one
// that is admitted. A batch of 3,000 connections is made in the kernel's
// backlog and reset by its clients before the server (in this process,
// under TLS) looks, as a flood that resets what it opens does; the loop
// takes them until the backlog is empty and two cycles more, and its
// thread time is divided by the batch. Shapes: "one address", on a server
// whose table has one place, so that the site's share (twice the table and
// its overflow at once, and again each second) admits about 130 and the
// rest is shed; "an address each", on a server as the wizard's, every one
// admitted. The program prints each shape's median over RUNS runs and
// their ratio.
//
// Usage: accept_shed_bench [RUNS]   (5 when not given)

#include "bench/self_signed.h"
#include "bench/timing.h"
#include "web/frontend/http_kit.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using bench_timing::median;
using bench_timing::threadSeconds;

constexpr int batch = 3000;

int connectFrom(int port, const std::string& source) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, source.c_str(), &a.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        std::perror("bind");
        std::exit(1);
    }
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        std::perror("connect");
        std::exit(1);
    }
    // A connection that has sent nothing is held back by the kernel (the
    // listener's deferred accept): a byte brings it to the listen queue.
    const char first = 'G';
    if (send(fd, &first, 1, MSG_NOSIGNAL) != 1) {
        std::perror("send");
        std::exit(1);
    }
    return fd;
}

// The server's listening socket in this process, found by what it is.
int listeningSocket() {
    for (int fd = 3; fd < 65536; ++fd) {
        int accepting = 0;
        socklen_t length = sizeof accepting;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &length) == 0 && accepting) return fd;
    }
    std::fprintf(stderr, "accept_shed_bench: no listening socket\n");
    std::exit(1);
}

// Connections waiting in the listener's backlog.
unsigned backlogOf(int listener) {
    tcp_info info{};
    socklen_t length = sizeof info;
    getsockopt(listener, IPPROTO_TCP, TCP_INFO, &info, &length);
    return info.tcpi_unacked;
}

// Runs the loop until the backlog is empty, then `more` cycles; the thread
// time it took.
double serve(http_kit::Server& server, int listener, int more) {
    double spent = 0;
    for (int after = 0; after < more;) {
        bool waiting = backlogOf(listener) > 0;
        double before = threadSeconds();
        server.poll(0);
        spent += threadSeconds() - before;
        if (!waiting) ++after;
    }
    return spent;
}

double batchOf(const std::string& certificate, http_kit::Limits limits, const std::vector<std::string>& sources) {
    http_kit::Server server(0, certificate, limits);
    int listener = listeningSocket();
    std::vector<int> fds;
    for (const auto& source : sources) fds.push_back(connectFrom(server.port(), source));
    for (int fd : fds) {
        linger now{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
        close(fd);
    }
    return serve(server, listener, 2) / static_cast<double>(sources.size());
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    if (runs < 1) runs = 5;
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    bench_timing::SelfSigned certificate("accept-shed");
    if (certificate.file.empty()) return 1;

    const std::vector<std::string> one(batch, "127.7.7.7");
    std::vector<std::string> each;
    for (int i = 0; i < batch; ++i) each.push_back("127.8." + std::to_string(i / 250) + "." + std::to_string(1 + i % 250));
    http_kit::Limits small;
    small.connections = 1;
    std::vector<double> shedCosts, admittedCosts;
    for (int run = 0; run < runs; ++run) {
        shedCosts.push_back(batchOf(certificate.file, small, one));
        admittedCosts.push_back(batchOf(certificate.file, http_kit::Limits(), each));
    }
    double shed = median(shedCosts), admitted = median(admittedCosts);
    std::printf("batches of %d connections reset by their clients; the loop's thread time a connection, median of %d runs\n",
                batch, runs);
    std::printf("  one address, about 130 admitted, the rest shed at the accept %8.2f us\n", shed * 1e6);
    std::printf("  an address each, all admitted                              %8.2f us\n", admitted * 1e6);
    std::printf("  shed / admitted: %.2f\n", shed / admitted);
    return 0;
}

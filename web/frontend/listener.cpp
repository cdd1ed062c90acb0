#include "web/frontend/listener.h"

#include "web/frontend/http_kit.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <unistd.h>

namespace http_kit {

Listener::Listener(int port) {
    int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    bool v6 = fd >= 0;
    if (!v6) fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) throw StartFailure(std::string("cannot open port ") + std::to_string(port) + ": " + std::strerror(errno));
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    int rc;
    if (v6) {
        int zero = 0;
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof zero);
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_addr = in6addr_any;
        a.sin6_port = htons(static_cast<uint16_t>(port));
        rc = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    } else {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_ANY);
        a.sin_port = htons(static_cast<uint16_t>(port));
        rc = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    if (rc != 0 || ::listen(fd, SOMAXCONN) != 0) {
        int saved = errno;
        ::close(fd);
        throw StartFailure(std::string("cannot open port ") + std::to_string(port) + ": " + std::strerror(saved));
    }
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    port_ = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                              : reinterpret_cast<sockaddr_in&>(bound).sin_port);
    fd_ = fd;
}

Listener::~Listener() {
    if (parked_) ::close(parked_->fd);
    if (fd_ >= 0) ::close(fd_);
}

std::optional<Listener::Clock::time_point> Listener::restEnds(Clock::time_point now) const {
    if (parked_ || now >= restsUntil_) return std::nullopt;
    return restsUntil_;
}

void Listener::acceptAll(const Admit& admit) {
    for (int i = 0; i < acceptsPerCycle && !parked_; ++i) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        int fd = ::accept4(fd_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                int saved = errno;
                restsUntil_ = Clock::now() + rest;
                acceptWarning_.note(std::string("cannot accept a connection: ") + std::strerror(saved));
            }
            return;
        }
        // An answer goes out in more than one write (TLS records, the
        // close_notify, a session ticket): without this, each waits for
        // the client's delayed acknowledgement of the one before.
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (!admit(fd, peer)) parked_.emplace(Parked{fd, peer});
    }
}

void Listener::admitParked(const Admit& admit) {
    if (!parked_) return;
    Parked waiting = *parked_;
    parked_.reset();
    if (!admit(waiting.fd, waiting.peer)) parked_.emplace(waiting);
}

}  // namespace http_kit

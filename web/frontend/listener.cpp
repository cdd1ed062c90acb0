#include "web/frontend/listener.h"

#include "web/frontend/connection_table.h"
#include "web/frontend/http_kit.h"
#include "web/frontend/refusal_log.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <unistd.h>

namespace http_kit {

namespace {

// A site's key: an IPv4 address (also IPv4-mapped), or an IPv6 /48 (visitor.h).
std::uint64_t siteKey(const sockaddr_storage& peer) {
    if (peer.ss_family == AF_INET)
        return (std::uint64_t{1} << 63) | ntohl(reinterpret_cast<const sockaddr_in&>(peer).sin_addr.s_addr);
    if (peer.ss_family != AF_INET6) return 0;
    const unsigned char* a = reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr.s6_addr;
    const in6_addr& address = reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr;
    if (IN6_IS_ADDR_V4MAPPED(&address))
        return (std::uint64_t{1} << 63) | std::uint64_t{a[12]} << 24 | std::uint64_t{a[13]} << 16 |
               std::uint64_t{a[14]} << 8 | a[15];
    std::uint64_t key = std::uint64_t{1} << 62;
    for (int i = 0; i < 6; ++i) key |= std::uint64_t{a[i]} << (8 * (5 - i));
    return key;
}

}  // namespace

double NewcomerShare::refilled(const Bucket& b, Clock::time_point now) const {
    double seconds = std::chrono::duration<double>(now - b.at).count();
    return std::min(burst_, b.left + std::max(0.0, seconds) * perSecond_);
}

bool NewcomerShare::take(const sockaddr_storage& peer, Clock::time_point now) {
    forgetFull(now);
    auto [it, fresh] = buckets_.try_emplace(siteKey(peer), Bucket{burst_, now});
    Bucket& b = it->second;
    if (!fresh) {
        b.left = refilled(b, now);
        b.at = now;
    }
    if (b.left < 1) return false;
    b.left -= 1;
    return true;
}

void NewcomerShare::forgetFull(Clock::time_point now) {
    if (now < nextForget_) return;
    nextForget_ = now + std::chrono::seconds(1);
    for (auto it = buckets_.begin(); it != buckets_.end();)
        it = refilled(it->second, now) >= burst_ ? buckets_.erase(it) : std::next(it);
}

static_assert(Closer::held + Closer::batch + 64 <= ConnectionTable::ownDescriptors,
              "the descriptors of the shed newcomers are kept for");

Closer::Closer() : thread_([this] { run(); }) {}

Closer::~Closer() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        stop_ = true;
    }
    ready_.notify_one();
    thread_.join();
}

void Closer::close(std::vector<int>& fds) {
    if (fds.empty()) return;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (fds_.size() + fds.size() <= held) {
            fds_.insert(fds_.end(), fds.begin(), fds.end());
            fds.clear();
        }
    }
    if (fds.empty()) {
        ready_.notify_one();
        return;
    }
    // The thread is behind: the loop does its share.
    for (int fd : fds) ::close(fd);
    fds.clear();
}

void Closer::run() {
    std::vector<int> closing;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ready_.wait(lock, [this] { return stop_ || !fds_.empty(); });
            if (fds_.empty()) return;
            closing.swap(fds_);
        }
        for (int fd : closing) ::close(fd);
        closing.clear();
    }
}

Listener::Listener(int port, std::size_t room) : share_(2 * room, 2 * room) {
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
    if (rc != 0 || ::listen(fd, backlog) != 0) {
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
    int admitted = 0;
    std::vector<int> shed;
    for (int i = 0; i < acceptsPerCycle && admitted < admitsPerCycle && !parked_; ++i) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        int fd = ::accept4(fd_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                int saved = errno;
                restsUntil_ = Clock::now() + rest;
                acceptWarning_.note(std::string("cannot accept a connection: ") + std::strerror(saved));
            }
            break;
        }
        if (!share_.take(peer, Clock::now())) {
            // Reset: neither side keeps anything of it.
            linger now{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
            shed.push_back(fd);
            if (shed.size() == Closer::batch) closer_.close(shed);
            refusal_log().note(addressText(peer), refusal_shed);
            continue;
        }
        ++admitted;
        // An answer goes out in more than one write (TLS records, the
        // close_notify, a session ticket): without this, each waits for
        // the client's delayed acknowledgement of the one before.
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (!admit(fd, peer)) parked_.emplace(Parked{fd, peer});
    }
    closer_.close(shed);
}

void Listener::admitParked(const Admit& admit) {
    if (!parked_) return;
    Parked waiting = *parked_;
    parked_.reset();
    if (!admit(waiting.fd, waiting.peer)) parked_.emplace(waiting);
}

}  // namespace http_kit

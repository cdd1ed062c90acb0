#include "web/frontend/listener.h"

#include "common/Log.h"
#include "web/frontend/connection_table.h"
#include "web/frontend/http_kit.h"
#include "web/frontend/refusal_log.h"
#include "web/frontend/visitor.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace http_kit {

Listener::Keep Listener::Keep::full(std::size_t places) {
    return Keep(std::max(admitsPerCycle, places / 2), Closer::fullDescriptors);
}

Listener::Keep::Keep(std::size_t waiting, std::size_t closing) : waiting_(waiting), closing_(closing) {
    if (waiting < fewestWaiting || closing < fewestClosing)
        throw std::invalid_argument("the listener keeps at least " + std::to_string(fewestWaiting) +
                                    " newcomers waiting and " + std::to_string(fewestClosing) +
                                    " shed ones closing, not " + std::to_string(waiting) + " and " +
                                    std::to_string(closing));
}

Listener::Listener(int port, std::size_t room, Admit admit, Keep keep)
    : admit_(std::move(admit)),
      keep_(keep),
      sharePerSecond_(static_cast<double>(2 * room)),
      share_(2 * room, 2 * room),
      closer_(keep.closing()) {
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
    if (rc == 0) {
        int seconds = deferredAcceptSeconds;
        if (::setsockopt(fd, IPPROTO_TCP, TCP_DEFER_ACCEPT, &seconds, sizeof seconds) != 0)
            Log::Record(1, true) << "Warning: web front end: the kernel does not hold back connections that have sent "
                                    "nothing (TCP_DEFER_ACCEPT: "
                                 << std::strerror(errno) << "); they take a place in the table at once";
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
    for (const auto& n : waiting_) ::close(n.fd);
    if (fd_ >= 0) ::close(fd_);
}

std::optional<Listener::Clock::time_point> Listener::wakeAt(Clock::time_point now) const {
    if (!waiting_.empty() && !roomless_) return now;
    if (now >= restsUntil_) return std::nullopt;
    return restsUntil_;
}

void Listener::acceptAll() { pass(Admitting::yes); }

void Listener::take(Clock::time_point now) {
    if (now - lastPass_ >= takeEvery && pollable(now) >= 0) pass(Admitting::no);
}

void Listener::endCycle() {
    admitFromWaiting();
    admitted_ = 0;
    cycleBegan_ = Clock::now();
    // Full, the newcomers waiting keep the listener from being polled: the
    // next cycle's admissions go to them first, before its pass.
    if (waiting_.size() >= keep_.waiting()) admitFromWaiting();
}

std::size_t Listener::admissions(Clock::time_point now) const {
    double seconds = std::chrono::duration<double>(now - cycleBegan_).count();
    double share = std::max(0.0, seconds) * sharePerSecond_;
    // Under a low limit of descriptors fewer may wait, and a cycle admits
    // no more than may wait.
    const double most = static_cast<double>(keep_.waiting());
    return static_cast<std::size_t>(std::min(most, std::max(static_cast<double>(admitsPerCycle), share)));
}

bool Listener::admitFromWaiting() {
    roomless_ = false;
    const std::size_t allowed = admissions(Clock::now());
    while (!waiting_.empty() && admitted_ < allowed) {
        if (!admit_(waiting_.front().fd, waiting_.front().peer)) {
            roomless_ = true;
            return false;
        }
        waiting_.pop_front();
        ++admitted_;
    }
    return true;
}

void Listener::pass(Admitting admitting) {
    auto now = Clock::now();
    // The shed are noted in the refusal log once a site a pass, by their
    // number until then: no text is made for each.
    struct Shed {
        sockaddr_storage peer;
        unsigned long count;
    };
    std::unordered_map<std::uint64_t, Shed> shedBySite;
    std::vector<int> shed;
    for (int i = 0; i < acceptsPerCycle && waiting_.size() < keep_.waiting(); ++i) {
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
        std::uint64_t site = visitor_site_key(peer);
        if (!share_.take(site, now)) {
            // Reset: neither side keeps anything of it.
            linger reset{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            shed.push_back(fd);
            auto [it, fresh] = shedBySite.try_emplace(site, Shed{peer, 0});
            ++it->second.count;
            // A take between the cycle's steps does not do the closer's
            // work: once the closer holds all it may, it closes that one
            // batch and leaves the rest to the next pass.
            if (shed.size() >= closer_.batch() && !closer_.close(shed) && admitting == Admitting::no) break;
            continue;
        }
        // An answer goes out in more than one write (TLS records, the
        // close_notify, a session ticket): without this, each waits for
        // the client's delayed acknowledgement of the one before.
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        waiting_.push_back(Newcomer{fd, peer});
        // Those that came before it go first; it may be the first.
        if (admitting == Admitting::yes && !roomless_ && admitted_ < admissions(now)) admitFromWaiting();
    }
    closer_.close(shed);
    for (const auto& [site, s] : shedBySite) refusal_log().note(addressText(s.peer), refusal_shed, now, s.count);
    // The next take comes after takeEvery of the cycle's other work, however
    // long this pass took.
    lastPass_ = Clock::now();
}

}  // namespace http_kit

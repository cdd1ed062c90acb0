#include "web/frontend/connection_table.h"

#include "common/Log.h"
#include "web/frontend/refusal_log.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <unistd.h>

namespace http_kit {

std::string addressText(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
    else if (address.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text, sizeof text);
    std::string out = text;
    // An IPv4 peer on the dual-stack socket is written as IPv4.
    if (out.compare(0, 7, "::ffff:") == 0 && out.find('.') != std::string::npos) out.erase(0, 7);
    return out;
}

bool isLoopback(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) {
        const auto& a = reinterpret_cast<const sockaddr_in&>(address);
        return (ntohl(a.sin_addr.s_addr) >> 24) == 127;
    }
    if (address.ss_family == AF_INET6) {
        const auto& a = reinterpret_cast<const sockaddr_in6&>(address);
        if (IN6_IS_ADDR_LOOPBACK(&a.sin6_addr)) return true;
        if (IN6_IS_ADDR_V4MAPPED(&a.sin6_addr)) return a.sin6_addr.s6_addr[12] == 127;
    }
    return false;
}

namespace {

// A connection whose request is not being answered: silent, in its
// handshake, part way through its request, or answered and drained.
// Whatever it has said, a client that holds it without finishing a
// request must not keep others out.
bool replaceable(const Connection& c) {
    return c.phase == Phase::handshake || c.phase == Phase::reading || c.phase == Phase::draining;
}

}  // namespace

ConnectionTable::ConnectionTable(std::size_t places, Release release)
    : places_(places), release_(std::move(release)) {}

ConnectionTable::~ConnectionTable() {
    for (auto& c : connections_) release_(c);
}

void ConnectionTable::fitDescriptorLimit() {
    const rlim_t needed = places_ + overflowConnections + ownDescriptors;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= needed)
        return;
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? needed : std::min(needed, limit.rlim_max);
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    if (limit.rlim_cur >= needed) return;
    std::size_t room = limit.rlim_cur > overflowConnections + ownDescriptors + 1
                           ? limit.rlim_cur - overflowConnections - ownDescriptors
                           : 1;
    Log::Record(1, true) << "Warning: web front end: " << limit.rlim_cur << " descriptors allowed, room for " << room
                         << " connections instead of " << places_;
    places_ = room;
}

// A full table gives up the connection that has waited longest for a
// complete request.
bool ConnectionTable::makeRoom() {
    std::size_t open = 0;
    for (const auto& c : connections_)
        if (c.phase != Phase::closing && !c.overflow) ++open;
    if (open < places_) return true;
    auto oldest = connections_.end();
    for (auto it = connections_.begin(); it != connections_.end(); ++it)
        if (!it->overflow && replaceable(*it) &&
            (oldest == connections_.end() || it->waitingSince < oldest->waitingSince))
            oldest = it;
    if (oldest == connections_.end()) return false;
    refusal_log().note(oldest->peer, refusal_given_up);
    drop(*oldest);
    return true;
}

bool ConnectionTable::overflowFull() const {
    std::size_t refusing = 0;
    for (const auto& c : connections_)
        if (c.overflow && c.phase != Phase::closing) ++refusing;
    return refusing >= overflowConnections;
}

Connection& ConnectionTable::add(int fd, const sockaddr_storage& peer, bool overflow) {
    connections_.emplace_back();
    Connection& c = connections_.back();
    c.id = nextId_++;
    byId_[c.id] = std::prev(connections_.end());
    c.fd = fd;
    c.overflow = overflow;
    c.loopback = isLoopback(peer);
    c.peer = addressText(peer);
    c.waitingSince = Clock::now();
    return c;
}

Connection* ConnectionTable::find(std::uint64_t id) {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : &*it->second;
}

void ConnectionTable::drop(Connection& c) {
    byId_.erase(c.id);
    release_(c);
    c.phase = Phase::closing;
}

void ConnectionTable::sweep() {
    for (auto it = connections_.begin(); it != connections_.end();) {
        if (it->phase == Phase::closing) {
            byId_.erase(it->id);
            release_(*it);
            it = connections_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace http_kit

#include "web/frontend/connection_table.h"

#include "common/Log.h"
#include "web/frontend/refusal_log.h"
#include "web/frontend/visitor.h"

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

bool ConnectionTable::makeRoom(const sockaddr_storage& peer) {
    if (open_ < places_) return true;
    auto own = sites_.find(visitor_site(addressText(peer)));
    SiteShare* ownSite = own == sites_.end() ? nullptr : &own->second;
    std::size_t ownPlaces = ownSite ? ownSite->places : 0;
    Connection* victim = nullptr;
    for (auto it = offers_.begin(); it != offers_.end() && !victim;) {
        SiteShare* site = *it++;  // victimOf may take it out of the offers
        if (site != ownSite && site->places <= ownPlaces) break;
        victim = victimOf(*site);
    }
    // Among sites as large as its own, the newcomer gives up one of its own.
    if (!victim && ownSite && ownSite->offering) victim = victimOf(*ownSite);
    if (!victim) {
        // Connections closed since the last sweep still count; a walk for
        // them is left to this rare case, not done for every newcomer.
        if (unswept_) takeOutClosed();
        return open_ < places_;
    }
    // One that closed since the last sweep makes room as well.
    if (victim->phase != Phase::closing) refusal_log().note(victim->peer, refusal_given_up);
    drop(*victim);
    return true;
}

Connection* ConnectionTable::victimOf(SiteShare& site) {
    while (!site.silent.empty()) {
        Connection& c = *byId_.at(*site.silent.begin());
        if (replaceable(c) || c.phase == Phase::closing) return &c;
        unfile(c);
    }
    while (!site.waiting.empty()) {
        Connection& c = *byId_.at(site.waiting.begin()->second);
        if (replaceable(c) || c.phase == Phase::closing) return &c;
        unfile(c);  // being answered: filed again once it drains (sweep)
    }
    return nullptr;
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
    c.filing.holds = true;
    if (overflow) {
        ++refusing_;
        return c;
    }
    ++open_;
    std::string name = visitor_site(c.peer);
    SiteShare& site = sites_[name];
    if (site.name.empty()) site.name = std::move(name);
    setPlaces(site, site.places + 1);
    c.filing.site = &site;
    file(c);
    return c;
}

void ConnectionTable::listen(Connection& c) {
    char byte;
    if (!c.heard && c.fd >= 0 && ::recv(c.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0) heard(c);
}

void ConnectionTable::heard(Connection& c) {
    if (c.heard) return;
    c.heard = true;
    if (c.filing.order == Connection::Filing::silent) {
        unfile(c);
        file(c);
    }
}

void ConnectionTable::setPlaces(SiteShare& site, std::size_t places) {
    if (site.offering) offers_.erase(&site);
    site.places = places;
    if (site.offering) offers_.insert(&site);
}

// Files a connection that holds a place and may be given up.
void ConnectionTable::file(Connection& c) {
    SiteShare* site = c.filing.site;
    if (!site || c.filing.order != Connection::Filing::none || !replaceable(c)) return;
    if (c.heard) {
        c.filing.order = Connection::Filing::waiting;
        c.filing.since = c.waitingSince;
        site->waiting.emplace(c.waitingSince, c.id);
    } else {
        c.filing.order = Connection::Filing::silent;
        site->silent.insert(c.id);
    }
    if (!site->offering) {
        site->offering = true;
        offers_.insert(site);
    }
}

void ConnectionTable::unfile(Connection& c) {
    SiteShare* site = c.filing.site;
    if (c.filing.order == Connection::Filing::none) return;
    if (c.filing.order == Connection::Filing::silent)
        site->silent.erase(c.id);
    else
        site->waiting.erase({c.filing.since, c.id});
    c.filing.order = Connection::Filing::none;
    if (site->offering && site->silent.empty() && site->waiting.empty()) {
        offers_.erase(site);
        site->offering = false;
    }
}

void ConnectionTable::leave(Connection& c) {
    if (!c.filing.holds) return;
    c.filing.holds = false;
    SiteShare* site = c.filing.site;
    if (!site) {
        --refusing_;
        return;
    }
    unfile(c);
    c.filing.site = nullptr;
    --open_;
    setPlaces(*site, site->places - 1);
    if (site->places == 0) sites_.erase(sites_.find(site->name));
}

Connection* ConnectionTable::find(std::uint64_t id) {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : &*it->second;
}

void ConnectionTable::drop(Connection& c) {
    leave(c);
    byId_.erase(c.id);
    release_(c);
    c.phase = Phase::closing;
}

std::list<Connection>::iterator ConnectionTable::takeOut(std::list<Connection>::iterator it) {
    leave(*it);
    byId_.erase(it->id);
    release_(*it);
    return connections_.erase(it);
}

void ConnectionTable::takeOutClosed() {
    unswept_ = false;
    for (auto it = connections_.begin(); it != connections_.end();)
        it = it->phase == Phase::closing ? takeOut(it) : std::next(it);
}

void ConnectionTable::sweep() {
    for (auto it = connections_.begin(); it != connections_.end();) {
        if (it->phase == Phase::closing) {
            it = takeOut(it);
            continue;
        }
        // Answered, it may be given up again while it drains; being
        // answered, it may not.
        Connection& c = *it++;
        bool filedAsItWas = c.filing.order != Connection::Filing::waiting || c.filing.since == c.waitingSince;
        if (!replaceable(c) || !filedAsItWas) unfile(c);
        file(c);
    }
    unswept_ = true;
}

}  // namespace http_kit

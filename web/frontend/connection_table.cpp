#include "web/frontend/connection_table.h"

#include "common/Log.h"
#include "web/frontend/refusal_log.h"
#include "web/frontend/visitor.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sstream>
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

ConnectionTable::ConnectionTable(std::size_t places, Release release, TellBusy tellBusy,
                                 std::size_t handledPerSite)
    : places_(places), release_(std::move(release)), tellBusy_(std::move(tellBusy)), turns_(handledPerSite) {}

ConnectionTable::~ConnectionTable() {
    for (auto& c : connections_) release_(c);
}

Listener::Keep ConnectionTable::fitDescriptorLimit() {
    const Listener::Keep full;
    const rlim_t needed = places_ + overflowConnections + ownDescriptors + full.descriptors();
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= needed)
        return full;
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? needed : std::min(needed, limit.rlim_max);
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    if (limit.rlim_cur >= needed) return full;
    // What is left for the table and the listener's newcomers, shared as in
    // full; the table is given its part first, the listener the rest, half
    // to the newcomers waiting and half to the shed ones closing.
    const std::size_t fixed = overflowConnections + ownDescriptors;
    const std::size_t left = limit.rlim_cur > fixed ? static_cast<std::size_t>(limit.rlim_cur) - fixed : 0;
    const double part = static_cast<double>(left) / static_cast<double>(places_ + full.descriptors());
    std::size_t room = static_cast<std::size_t>(static_cast<double>(places_) * part);
    room = std::min(places_, std::max(room, std::min(places_, fewestPlaces)));
    const std::size_t rest = left > room ? left - room : 0;
    Listener::Keep keep;
    keep.waiting = std::max(fewestWaiting, rest * full.waiting / full.descriptors());
    keep.closing = std::max(fewestClosing, rest > keep.waiting ? rest - keep.waiting : 0);
    std::ostringstream warning;
    warning << "Warning: web front end: " << limit.rlim_cur << " descriptors allowed, room for " << room
            << " connections instead of " << places_ << ", " << keep.waiting << " newcomers waiting instead of "
            << full.waiting << " and " << keep.closing << " shed ones closing instead of " << full.closing;
    if (room + fixed + keep.descriptors() > limit.rlim_cur)
        warning << "; fewer than the least it needs: accepting rests whenever none is free";
    Log::Record(1, true) << warning.str();
    places_ = room;
    return keep;
}

bool ConnectionTable::makeRoom(const sockaddr_storage& peer) {
    if (open_ < places_) return true;
    auto own = sites_.find(visitor_site(addressText(peer)));
    SiteShare* ownSite = own == sites_.end() ? nullptr : &own->second;
    std::size_t ownPlaces = ownSite ? ownSite->places : 0;
    Connection* victim = nullptr;
    // The sites in the set have something to give up: the first one bigger
    // than the newcomer's own gives it.
    for (SiteShare* site : reusableSites_) {
        if (site == ownSite) continue;
        if (site->places > ownPlaces) victim = victimOf(*site);
        break;
    }
    // Among sites as large as its own, the newcomer gives up one of its own.
    if (!victim && ownSite && ownSite->reusable) victim = victimOf(*ownSite);
    if (!victim) return false;
    refusal_log().note(victim->peer, refusal_given_up);
    // Its client sent a whole request: it hears why there is no answer.
    if (victim->phase == Phase::queued && tellBusy_) tellBusy_(*victim);
    drop(*victim);
    return true;
}

Connection* ConnectionTable::victimOf(SiteShare& site) {
    if (!site.silent.empty()) return &*byId_.at(*site.silent.begin());
    if (!site.waiting.empty()) return &*byId_.at(site.waiting.begin()->second);
    if (!site.written.empty()) return &*byId_.at(site.written.begin()->second);
    return nullptr;
}

Connection& ConnectionTable::add(int fd, const sockaddr_storage& peer, bool overflow, Phase first,
                                 Clock::time_point now) {
    connections_.emplace_back();
    Connection& c = connections_.back();
    c.id = nextId_++;
    byId_[c.id] = std::prev(connections_.end());
    c.fd = fd;
    c.phase = first;
    c.overflow = overflow;
    c.loopback = isLoopback(peer);
    c.peer = addressText(peer);
    c.since = now;
    c.place.holds = true;
    if (overflow) {
        ++refusing_;
        return c;
    }
    ++open_;
    std::string name = visitor_site(c.peer);
    SiteShare& site = sites_[name];
    if (site.name.empty()) site.name = std::move(name);
    setPlaces(site, site.places + 1);
    c.place.site = &site;
    markReusable(c);
    return c;
}

void ConnectionTable::moveTo(Connection& c, Phase next, Clock::time_point now) {
    const Phase was = c.phase;
    if (was == next || was == Phase::closing) return;
    SiteShare* site = c.place.site;
    markUnreusable(c);
    if (was == Phase::queued && site) turns_.stopWaiting(site, c.since, c.id);
    if (was == Phase::handling) {
        // Whoever has the request learns that nobody waits for it any more
        // (it has been answered, refused at its deadline, or its client left).
        if (c.abandoned) c.abandoned->store(true);
        c.abandoned.reset();
        if (site) turns_.end(site);
    }
    c.phase = next;
    // The handshake and the request share one wait, from accepting.
    if (!(was == Phase::handshake && next == Phase::reading)) c.since = now;
    switch (next) {
    case Phase::closing:
        leave(c);
        byId_.erase(c.id);
        release_(c);
        c.request.reset();
        c.held.reset();
        return;
    case Phase::queued:
        if (site) turns_.wait(site, c.since, c.id);
        break;
    case Phase::handling:
        if (site) turns_.start(site);
        break;
    default:
        break;
    }
    markReusable(c);
}

void ConnectionTable::heard(Connection& c) {
    if (c.heard) return;
    c.heard = true;
    if (c.place.reuse == Connection::Place::silent) {
        markUnreusable(c);
        markReusable(c);
    }
}

bool ConnectionTable::mayHandle(const Connection& c) const {
    return !c.place.site || turns_.mayStart(c.place.site);
}

Connection* ConnectionTable::nextToHandle() {
    std::optional<std::uint64_t> next = turns_.next();
    return next ? &*byId_.at(*next) : nullptr;
}

void ConnectionTable::setPlaces(SiteShare& site, std::size_t places) {
    if (site.reusable) reusableSites_.erase(&site);
    site.places = places;
    if (site.reusable) reusableSites_.insert(&site);
}

void ConnectionTable::markReusable(Connection& c) {
    SiteShare* site = c.place.site;
    if (!site || c.place.reuse != Connection::Place::none) return;
    switch (c.phase) {
    case Phase::handshake:
    case Phase::reading:
        if (!c.heard) {
            c.place.reuse = Connection::Place::silent;
            site->silent.insert(c.id);
            break;
        }
        [[fallthrough]];
    case Phase::queued:
    case Phase::draining:
        c.place.reuse = Connection::Place::waiting;
        c.place.since = c.since;
        site->waiting.emplace(c.since, c.id);
        break;
    case Phase::writing:
        c.place.reuse = Connection::Place::written;
        c.place.since = c.since;
        site->written.emplace(c.since, c.id);
        break;
    case Phase::handling:
    case Phase::closing:
        return;
    }
    if (!site->reusable) {
        site->reusable = true;
        reusableSites_.insert(site);
    }
}

void ConnectionTable::markUnreusable(Connection& c) {
    SiteShare* site = c.place.site;
    switch (c.place.reuse) {
    case Connection::Place::none:
        return;
    case Connection::Place::silent:
        site->silent.erase(c.id);
        break;
    case Connection::Place::waiting:
        site->waiting.erase({c.place.since, c.id});
        break;
    case Connection::Place::written:
        site->written.erase({c.place.since, c.id});
        break;
    }
    c.place.reuse = Connection::Place::none;
    if (site->reusable && site->silent.empty() && site->waiting.empty() && site->written.empty()) {
        reusableSites_.erase(site);
        site->reusable = false;
    }
}

void ConnectionTable::leave(Connection& c) {
    if (!c.place.holds) return;
    c.place.holds = false;
    SiteShare* site = c.place.site;
    if (!site) {
        --refusing_;
        return;
    }
    c.place.site = nullptr;
    --open_;
    setPlaces(*site, site->places - 1);
    if (site->places == 0) sites_.erase(sites_.find(site->name));
}

Connection* ConnectionTable::find(std::uint64_t id) {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : &*it->second;
}

void ConnectionTable::sweep() {
    for (auto it = connections_.begin(); it != connections_.end();)
        it = it->phase == Phase::closing ? connections_.erase(it) : std::next(it);
}

}  // namespace http_kit

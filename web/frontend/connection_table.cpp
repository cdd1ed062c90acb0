/*
 * Keeps the front end's open connections and decides who gives way when places run out. A
 * connection enters through add and changes phase through moveTo, which keeps the turns of queued
 * requests, the counters and each site's sets of connections that may be given up in step.
 * makeRoom picks its victim from those sets. Closing frees the place and the id at once, while the
 * record stays until sweep erases it.
 */
#include "web/frontend/connection_table.h"

#include "common/Log.h"
#include "web/frontend/http_kit.h"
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
        // The whole 127 block counts as loopback, so only the first byte of the address is
        // compared.
        return (ntohl(a.sin_addr.s_addr) >> 24) == 127;
    }
    if (address.ss_family == AF_INET6) {
        const auto& a = reinterpret_cast<const sockaddr_in6&>(address);
        if (IN6_IS_ADDR_LOOPBACK(&a.sin6_addr)) return true;
        // Bytes 12 to 15 of a mapped address hold the IPv4 one, so byte 12 is its first.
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

namespace {

// The soft limit of descriptors; RLIM_INFINITY when there is none or it
// cannot be read.
rlimit descriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) limit.rlim_cur = limit.rlim_max = RLIM_INFINITY;
    return limit;
}

// Raises the soft limit toward `needed`, as far as the hard one allows; the
// soft limit then.
rlim_t raiseDescriptorLimit(rlimit limit, rlim_t needed) {
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= needed) return limit.rlim_cur;
    rlimit raised = limit;
    // The hard limit stays as it was; if the call fails, the old soft limit still applies.
    raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? needed : std::min(needed, limit.rlim_max);
    return ::setrlimit(RLIMIT_NOFILE, &raised) == 0 ? raised.rlim_cur : limit.rlim_cur;
}

// The log's line of what a limit gave up.
void warnOfShares(std::size_t limit, std::size_t places, const Listener::Keep& full,
                  const ConnectionTable::Shares& shares) {
    Log::Record(1, true) << "Warning: web front end: " << limit << " descriptors allowed, room for " << shares.places
                         << " connections instead of " << places << ", " << shares.keep.waiting()
                         << " newcomers waiting instead of " << full.waiting() << " and " << shares.keep.closing()
                         << " shed ones closing instead of " << full.closing();
}

}  // namespace

std::size_t ConnectionTable::descriptorsFor(std::size_t places, const Listener::Keep& keep) {
    return places + overflowConnections + ownDescriptors + keep.descriptors();
}

std::size_t ConnectionTable::leastDescriptors(std::size_t places) {
    return descriptorsFor(std::min(places, fewestPlaces),
                          Listener::Keep(Listener::Keep::fewestWaiting, Listener::Keep::fewestClosing));
}

// Scales places and the listener's share by the same factor. Say 100 places, and a full keep of 60
// waiting and 40 closing in 100 descriptors: with 100 left after the fixed ones the factor is 0.5,
// so 50 places stay and the other 50 split into 50 * 60 / 100 = 30 waiting and 20 closing, if the
// minimums allow it.
ConnectionTable::Shares ConnectionTable::shareLimit(std::size_t limit, std::size_t places) {
    const Listener::Keep full = Listener::Keep::full(places);
    const std::size_t fixed = overflowConnections + ownDescriptors;
    // The values are unsigned, so a limit below the fixed part must become 0 instead of wrapping
    // round.
    const std::size_t left = limit > fixed ? limit - fixed : 0;
    const double part = static_cast<double>(left) / static_cast<double>(places + full.descriptors());
    std::size_t room = static_cast<std::size_t>(static_cast<double>(places) * part);
    room = std::min(places, std::max(room, std::min(places, fewestPlaces)));
    // The rest is the listener's, at least its fewest (the least the limit
    // may be leaves that much).
    const std::size_t rest = std::max(left > room ? left - room : 0,
                                      Listener::Keep::fewestWaiting + Listener::Keep::fewestClosing);
    // The clamp's lower bound cannot pass its upper one, because rest is at least the sum of both
    // minimums.
    const std::size_t waiting = std::clamp(rest * full.waiting() / full.descriptors(), Listener::Keep::fewestWaiting,
                                           rest - Listener::Keep::fewestClosing);
    return Shares{room, Listener::Keep(waiting, rest - waiting)};
}

Listener::Keep ConnectionTable::fitDescriptorLimit() {
    const Listener::Keep full = Listener::Keep::full(places_);
    const std::size_t needed = descriptorsFor(places_, full);
    const rlim_t limit = raiseDescriptorLimit(descriptorLimit(), needed);
    if (limit == RLIM_INFINITY || limit >= needed) return full;
    const std::size_t allowed = static_cast<std::size_t>(limit);
    if (allowed < leastDescriptors(places_))
        throw StartFailure("the web front end needs at least " + std::to_string(leastDescriptors(places_)) +
                           " descriptors, and " + std::to_string(allowed) +
                           " are allowed: raise the limit of open files (ulimit -n)");
    const Shares shares = shareLimit(allowed, places_);
    warnOfShares(allowed, places_, full, shares);
    places_ = shares.places;
    return shares.keep;
}

// True when a place is free or has just been freed. If the newcomer's site holds 2 places, another
// site holding 5 gives one up; if the biggest other site also holds 2, the newcomer's own site
// must.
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
    // Connections being handled are in no set, so a table full of them leaves nothing to give up.
    if (!victim) return false;
    refusal_log().note(victim->peer, refusal_given_up);
    // Its client sent a whole request: it hears why there is no answer.
    if (victim->phase == Phase::queued && tellBusy_) tellBusy_(*victim);
    drop(*victim);
    return true;
}

// Takes a client that has sent nothing first, then the one longest in its waiting phase, then the
// answer longest in writing. Ids only grow, so the lowest silent id is the oldest connection.
Connection* ConnectionTable::victimOf(SiteShare& site) {
    if (!site.silent.empty()) return &*byId_.at(*site.silent.begin());
    if (!site.waiting.empty()) return &*byId_.at(site.waiting.begin()->second);
    if (!site.written.empty()) return &*byId_.at(site.written.begin()->second);
    return nullptr;
}

// Does not check for room itself. An overflow connection is counted in refusing_ and gets no site,
// so it takes no place, waits for no turn and is never picked by makeRoom.
Connection& ConnectionTable::add(int fd, const sockaddr_storage& peer, bool overflow, Phase first,
                                 Clock::time_point now) {
    connections_.emplace_back();
    Connection& c = connections_.back();
    c.id = nextId_++;
    // The map holds an iterator to the record, so records must stay where they are while others
    // come and go.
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

// Takes the connection out of the books of its old phase, changes it, then enters it under the new
// one. Closing is final: later moves are ignored, as is a move to the same phase.
void ConnectionTable::moveTo(Connection& c, Phase next, Clock::time_point now) {
    const Phase was = c.phase;
    if (was == next || was == Phase::closing) return;
    SiteShare* site = c.place.site;
    markUnreusable(c);
    // Needs the same since that was given to wait, so it must run before since is reset below.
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
        // The record itself stays in connections_, so references to it hold until sweep; only the
        // id stops resolving.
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

// The first sign of life moves a connection from the silent set to the waiting one, where it is
// ranked by its unchanged since. The flag must be set first, as markReusable reads it.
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

// The set is ordered by places, so a member is taken out before its count changes and put back
// after; changing it in place would break the order.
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
        // Remembered because it is part of the set's key, and the entry must be erased under the
        // value it was stored with.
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
    // A site is in reusableSites_ exactly while at least one of its three sets has an entry;
    // markUnreusable takes it out with the last one.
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

// Gives the place back once; a second call does nothing. moveTo has already run markUnreusable, so
// a site losing its last connection is out of reusableSites_ before it is erased, and no pointer
// to it stays there.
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

// Pointers and references to closed connections end here, so it must not run while one is in use.
void ConnectionTable::sweep() {
    for (auto it = connections_.begin(); it != connections_.end();)
        it = it->phase == Phase::closing ? connections_.erase(it) : std::next(it);
}

}  // namespace http_kit

#ifndef MORDIVAL_WEB_FRONTEND_CONNECTION_TABLE_H
#define MORDIVAL_WEB_FRONTEND_CONNECTION_TABLE_H

// The HTTP server's connections (http_kit.h): what the loop knows of each,
// the places of the table, who is given up when it is full, and the
// descriptors they all need.

#include "web/frontend/handling_turns.h"
#include "web/frontend/listener.h"
#include "web/frontend/request_reader.h"
#include "web/frontend/transport.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <sys/socket.h>

namespace http_kit {

using Clock = std::chrono::steady_clock;

// A connection's phases. The loop tells the table of every change
// (ConnectionTable::moveTo), which keeps what may be given up from them.
enum class Phase {
    handshake,  // TLS handshake
    reading,    // the request
    queued,     // read whole; waits for its site's turn to be handled
    handling,   // the gate pool, the worker or a password check has it
    writing,    // the answer
    draining,   // answered; what the client still sends is read and dropped
    closing
};

// An answer on its way to its connection: what the handler wrote, the body
// sent from its shared copy, whether the request was HEAD, and the time it
// may go out (Request::notBefore).
struct Answer {
    std::uint64_t id;
    std::string output;
    std::string_view sharedBody;
    bool head;
    Clock::time_point notBefore;
};

struct SiteShare;

struct Connection {
    std::uint64_t id = 0;
    int fd = -1;
    // Plain or TLS, chosen when it is admitted; nullptr once released.
    std::unique_ptr<Transport> transport;
    Phase phase = Phase::reading;  // changed through ConnectionTable::moveTo only
    // TLS asked to wait for writability outside the answer's writing: in
    // the handshake, while reading the request, or in the peek at the client
    // of a request being handled or waiting its turn (libssl owes it an
    // answer of its own). Its socket is watched for room instead of input.
    bool wantWrite = false;
    bool wantRead = false;         // TLS asked to wait for input while writing
    // The client sent more after its request while it waits for the answer:
    // its socket is then watched for the end of the client's side alone.
    bool saidMore = false;
    // Its last turn ended on its bound with request bytes inside libssl,
    // where poll does not see them: it takes its next turn anyway.
    bool stepAnyway = false;
    // Since when it waits in its phase: accepted (its handshake and its
    // request), read whole, or since its answer or its drain began.
    Clock::time_point since;
    Clock::time_point deadline;
    bool overflow = false;     // beyond the table: answered 503
    std::size_t bodyMark = 0;  // bytes in when the body's current wait began
    std::size_t received = 0;  // bytes of the request (under TLS, decrypted)
    bool loopback = false;
    std::string peer;
    bool heard = false;  // a byte of it has arrived (under TLS, of its ClientHello)
    std::string pending;
    std::unique_ptr<RequestReader> reader;
    // A request read whole that waits for its site's turn (Phase::queued).
    std::shared_ptr<Request> request;
    std::string output;           // the answer, or its header when a shared body follows
    std::string_view sharedBody;  // written after the output, from its one copy
    std::size_t sent = 0;         // of both
    std::size_t drained = 0;
    // An answer held back until its time.
    std::optional<Answer> held;
    // Set once nobody waits for the answer of the request being handled
    // (Deferred::abandoned); shared with whoever holds the request.
    std::shared_ptr<std::atomic<bool>> abandoned;

    // The table's own: the place it holds, and how it may be reused.
    struct Place {
        bool holds = false;         // a place of the table, or of the overflow
        SiteShare* site = nullptr;  // whose place, in the table
        enum Reuse { none, silent, waiting, written } reuse = none;
        Clock::time_point since;    // reusable among the waiting or written from
    } place;
};

// What one site holds of the table, and what of it may be reused. Its
// requests handled and waiting their turn are the table's HandlingTurns'.
struct SiteShare {
    std::string name;
    std::size_t places = 0;
    using ByTime = std::set<std::pair<Clock::time_point, std::uint64_t>>;
    std::set<std::uint64_t> silent;  // never heard, by arrival
    ByTime waiting;                  // longest waiting first
    ByTime written;                  // answer written longest first
    bool reusable = false;           // among the table's sites with something to reuse
};

// A peer address as text; an IPv4 peer on the dual-stack socket as IPv4.
std::string addressText(const sockaddr_storage& address);
bool isLoopback(const sockaddr_storage& address);

// The table's places, and the loop's work, are shared by site (visitor.h).
// This is the one statement of the rule; the README and the server's
// header point here.
//   - When the table is full, a newcomer takes the place of a connection of
//     the site holding the most places, so that a visitor opening
//     connections without end gives up its own and no one else's.
//   - Of that site goes first a connection never heard (accepted, not a
//     byte yet; under TLS not its ClientHello), the earliest accepted; then
//     the one that has waited longest (its TLS handshake, the rest of its
//     request, its turn to be handled, the drain after its answer); then
//     the answer that has been written longest: a reader that takes a
//     little now and then must not keep its place while others are shut out.
//   - Only a request being handled (Phase::handling: the gate pool, the
//     worker or a password check has it) is never given up. A site whose
//     places all are is passed over, and the site with the next most places
//     gives up one instead. A site has at most handlingPerSite requests
//     being handled at once; the rest wait their turn (Phase::queued) where
//     they may be given up, so that being handled is no way to hold the
//     table, nor the gate pool's queue. A request given up there has been
//     read whole: it is told 503 before its connection closes.
//   - A newcomer never takes a place from a site holding as many places as
//     its own site or fewer, save from its own site.
//   - Before any of this, a site opening connections faster than its share
//     has its newcomers closed at the accept (listener.h): they never take
//     a place, nor anything else.
//   - With nothing to give up, the newcomer goes to the overflow and is
//     answered 503. While the overflow is full too, the newcomer that found
//     no room waits, unread, until a place frees, and the next ones within
//     their site's share wait behind it, in the listener (as many as it
//     keeps waiting) and then in the kernel's backlog. A full table resets
//     none of them: only a site over its share has newcomers reset, at the
//     accept (above).
//   - The loop does the TLS handshakes in turns by site: each cycle, each
//     site whose ClientHellos have arrived takes at most handshakeTurn steps,
//     so that a site that has not been handshaking goes next, however many
//     connections another site keeps in flight. The handshakes of one cycle,
//     all sites together, stop once they have taken handshakeTime of it:
//     the sites take their steps in rounds, one each a round, in turn from
//     the site after the one where the last cycle stopped, so that a burst
//     of many sites' handshakes is spread over cycles instead of making one
//     long, and every site still comes in its turn.
//   - Each connection takes a bounded turn a cycle in its handshake,
//     reading, writing and draining: at most turnSteps reads or writes and
//     turnBytes bytes (transport.h), whichever comes first. Under TLS these
//     are records as they come on the wire, libssl fed a header and a body
//     a record at most, so that a client sending one-byte records pays a
//     turn for every four of them, in its handshake too. What is left waits
//     in the kernel for the next cycle, its deadlines running meanwhile.
// Each site keeps its own sets of what may be reused, and the sites that
// have any are kept in the order of the places they hold: the loop tells
// the table of each change of phase as it happens (moveTo), and the choice
// takes no walk of the table. A full table makes accepting the busiest path.
class ConnectionTable {
public:
    // Beyond the table, this many more are told to come back (503).
    static constexpr std::size_t overflowConnections = 64;
    // What the process holds besides connections and what the listener
    // keeps of its newcomers (Listener::Keep): standard input, output and
    // error, the log, the listening socket, the loop's wake-up descriptor,
    // what a front end forked from the back end inherits of it (its lock
    // file, its socket, a pipe), and for a moment the back end's exchange
    // sockets (one a thread that may ask: the worker and the gate pool),
    // PAM's files, modules and log socket while a password is checked, and
    // what libssl and libcrypto open. The installer's front end holds 10 of
    // them at rest; 14 were seen at once while it served pages and checked
    // passwords. The rest is room for PAM stacks that keep more open.
    static constexpr std::size_t ownDescriptors = 64;
    // The least a table shrinks to under a low descriptor limit.
    static constexpr std::size_t fewestPlaces = 64;
    // Requests of one site being handled at once: above its password checks
    // (LoginThrottle's limit per site), below the gate pool's patience.
    static constexpr std::size_t handlingPerSite = 48;
    // Handshake steps of one site in one loop cycle.
    static constexpr int handshakeTurn = 4;
    // The time the handshakes of all sites may take of one loop cycle (the
    // step that crosses it ends): a handful of ServerHello flights, each a
    // signature.
    static constexpr std::chrono::milliseconds handshakeTime{10};

    // Ends a connection's hold on its descriptor and TLS state.
    using Release = std::function<void(Connection&)>;
    // Tells a request read whole that waits its turn, given up for a
    // newcomer, that the server is busy, in one try, before it closes.
    using TellBusy = std::function<void(Connection&)>;

    // `handledPerSite` bounds what one site has handled at once.
    ConnectionTable(std::size_t places, Release release, TellBusy tellBusy = nullptr,
                    std::size_t handledPerSite = handlingPerSite);
    ~ConnectionTable();
    ConnectionTable(const ConnectionTable&) = delete;
    ConnectionTable& operator=(const ConnectionTable&) = delete;

    // What a limit of descriptors leaves the table and the listener.
    struct Shares {
        std::size_t places;
        Listener::Keep keep;
    };
    // The descriptors a table of `places` and a listener keeping `keep` need
    // with the overflow and the process's own.
    static std::size_t descriptorsFor(std::size_t places, const Listener::Keep& keep);
    // The fewest descriptors under which a table asked for `places` serves:
    // its fewest places, the overflow, the process's own and the listener's
    // fewest.
    static std::size_t leastDescriptors(std::size_t places);
    // How `limit` descriptors, fewer than a table of `places` needs in full
    // and no fewer than the least, are shared: the table and what the
    // listener keeps shrink together in the proportion they have in full,
    // the table first, the rest to the newcomers waiting and the shed ones
    // closing as they have it in full (half each for a table of 1,024),
    // none below its fewest. What it gives, the overflow and the process's
    // own never need more than the limit.
    static Shares shareLimit(std::size_t limit, std::size_t places);

    // Each connection of the table and of the overflow holds a descriptor,
    // and so does each newcomer the listener keeps: the soft limit is raised
    // toward the hard one to hold them all. Where it cannot be, the table
    // and what the listener keeps shrink to what the limit allows
    // (shareLimit), so that nothing fails for want of a descriptor, and the
    // log says what was given up. Returns what the listener may keep.
    // Throws StartFailure, naming the limit, where it is below the least.
    Listener::Keep fitDescriptorLimit();
    std::size_t places() const { return places_; }

    // Room in the table for a newcomer from `peer`; false when nothing may
    // be given up for it (see the class's comment).
    bool makeRoom(const sockaddr_storage& peer);
    // Whether the overflow has no room left either.
    bool overflowFull() const { return refusing_ >= overflowConnections; }
    // Connections holding places in the table.
    std::size_t open() const { return open_; }

    // A new connection of the table (or of the overflow) on `fd`, in its
    // first phase (handshake or reading).
    Connection& add(int fd, const sockaddr_storage& peer, bool overflow, Phase first = Phase::reading,
                    Clock::time_point now = Clock::now());
    // The one way a connection changes phase, at `now`. Closing gives up its
    // place and its descriptor at once; it leaves the list at the next sweep.
    void moveTo(Connection& c, Phase next, Clock::time_point now = Clock::now());
    // Marks the connection heard: a byte of it has arrived (the loop peeks
    // before it reads, so that under TLS a ClientHello counts).
    void heard(Connection& c);
    // Whether a request of the connection's site may be handled now, or
    // must wait its turn (Phase::queued).
    bool mayHandle(const Connection& c) const;
    // A queued request whose site may now have one more handled, or nullptr;
    // the loop moves it to handling before it asks again.
    Connection* nextToHandle();
    // The open connection of that id, or nullptr.
    Connection* find(std::uint64_t id);
    // Gives the connection up now (moveTo closing).
    void drop(Connection& c) { moveTo(c, Phase::closing); }
    // Takes the closed connections out of the list; once a loop cycle.
    void sweep();

    std::list<Connection>& all() { return connections_; }
    // Which requests of each site are handled and which wait their turn.
    const HandlingTurns& turns() const { return turns_; }

private:
    struct MostPlacesFirst {
        bool operator()(const SiteShare* a, const SiteShare* b) const {
            return a->places != b->places ? a->places > b->places : a->name < b->name;
        }
    };

    void setPlaces(SiteShare& site, std::size_t places);
    // Files the connection by what its phase makes of it, or takes it off.
    void markReusable(Connection& c);
    void markUnreusable(Connection& c);
    // Ends the connection's hold on its place (or on the overflow's).
    void leave(Connection& c);
    // The connection of the site to give up first, or nullptr.
    Connection* victimOf(SiteShare& site);

    std::size_t places_;
    Release release_;
    TellBusy tellBusy_;
    std::list<Connection> connections_;
    std::unordered_map<std::uint64_t, std::list<Connection>::iterator> byId_;
    std::uint64_t nextId_ = 1;
    std::unordered_map<std::string, SiteShare> sites_;  // the sites holding places
    // The sites with a connection that may be reused, most places first.
    std::set<SiteShare*, MostPlacesFirst> reusableSites_;
    HandlingTurns turns_;
    std::size_t open_ = 0;
    std::size_t refusing_ = 0;
};

}  // namespace http_kit

#endif

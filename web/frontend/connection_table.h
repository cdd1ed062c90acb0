#ifndef MORDIVAL_WEB_FRONTEND_CONNECTION_TABLE_H
#define MORDIVAL_WEB_FRONTEND_CONNECTION_TABLE_H

// The HTTP server's connections (http_kit.h): what the loop knows of each,
// the places of the table, who is given up when it is full, and the
// descriptors they all need.

#include "web/frontend/request_reader.h"
#include "web/frontend/tls_library.h"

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

enum class Phase { handshake, reading, handling, writing, draining, closing };

// An answer on its way to its connection: what the handler wrote, the body
// sent from its shared copy, whether the request was HEAD, and the time it
// may go out (Request::notBefore).
struct Done {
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
    SSL* ssl = nullptr;
    Phase phase = Phase::reading;
    bool wantWrite = false;          // TLS asked to wait for writability while reading
    bool wantRead = false;           // TLS asked to wait for input while writing
    Clock::time_point waitingSince;  // accepted, or its request complete
    Clock::time_point deadline;
    bool overflow = false;     // beyond the table: answered 503
    std::size_t bodyMark = 0;  // bytes in when the body's current wait began
    std::size_t received = 0;
    bool loopback = false;
    std::string peer;
    bool heard = false;  // a byte of it has arrived (under TLS, of its ClientHello)
    std::string pending;
    std::unique_ptr<RequestReader> reader;
    std::string output;           // the answer, or its header when a shared body follows
    std::string_view sharedBody;  // written after the output, from its one copy
    std::size_t sent = 0;         // of both
    std::size_t drained = 0;
    // An answer held back until its time.
    std::optional<Done> held;

    // The table's own: the place it holds, and where it is filed to be
    // given up.
    struct Filing {
        bool holds = false;         // a place of the table, or of the overflow
        SiteShare* site = nullptr;  // whose place, in the table
        enum { none, silent, waiting } order = none;
        Clock::time_point since;    // filed among the waiting under this time
    } filing;
};

// What one site holds of the table, and what of it may be given up.
struct SiteShare {
    std::string name;
    std::size_t places = 0;
    std::set<std::uint64_t> silent;                                  // never heard, by arrival
    std::set<std::pair<Clock::time_point, std::uint64_t>> waiting;  // longest waiting first
    bool offering = false;                                           // among the table's offers
};

// A peer address as text; an IPv4 peer on the dual-stack socket as IPv4.
std::string addressText(const sockaddr_storage& address);
bool isLoopback(const sockaddr_storage& address);

// The table's places are shared by site (visitor.h): when it is full, a
// newcomer takes the place of a connection of the site holding the most
// places, so that a visitor opening connections without end gives up its
// own and no one else's.
//   - Of that site, a connection never heard (accepted, not a byte yet) goes
//     first, the earliest accepted; then the one that has waited longest
//     (Connection::waitingSince) in its TLS handshake, for the rest of its
//     request, or in the drain after its answer.
//   - A connection whose request is being answered (handling, writing) is
//     never given up. A site whose places are all being answered is passed
//     over, and the site with the next most places gives up one instead.
//   - But a newcomer never takes a place from a site holding as many places
//     as its own site or fewer, save from its own site: a visitor whose
//     requests are all being answered waits for them (503) rather than push
//     out a smaller one. With nothing to give up, the newcomer goes to the
//     overflow (503), or waits in the backlog when that is full too.
// Each site keeps its own files of what may be given up, and the sites are
// kept in the order of the places they hold, so that the choice takes no
// walk of the table: a full table makes accepting the busiest path.
class ConnectionTable {
public:
    // Beyond the table, this many more are told to come back (503).
    static constexpr std::size_t overflowConnections = 64;
    // What the process holds besides connections: listener, logs, the back
    // end's socket, what libraries open.
    static constexpr std::size_t ownDescriptors = 64;

    // Ends a connection's hold on its descriptor and TLS state.
    using Release = std::function<void(Connection&)>;

    ConnectionTable(std::size_t places, Release release);
    ~ConnectionTable();
    ConnectionTable(const ConnectionTable&) = delete;
    ConnectionTable& operator=(const ConnectionTable&) = delete;

    // Each connection of the table and of the overflow holds a descriptor:
    // the soft limit is raised toward the hard one to hold them all, and
    // the table shrinks to what the limit allows, so that accepting never
    // fails for want of a descriptor.
    void fitDescriptorLimit();
    std::size_t places() const { return places_; }

    // Room in the table for a newcomer from `peer`; false when nothing may
    // be given up for it (see the class's comment). May take closed
    // connections out, as sweep() does.
    bool makeRoom(const sockaddr_storage& peer);
    // Whether the overflow has no room left either.
    bool overflowFull() const { return refusing_ >= overflowConnections; }
    // Connections holding places in the table.
    std::size_t open() const { return open_; }

    // A new connection of the table (or of the overflow) on `fd`.
    Connection& add(int fd, const sockaddr_storage& peer, bool overflow);
    // Marks the connection heard once a byte of it has arrived: the loop
    // calls it before it reads, so that under TLS a ClientHello counts.
    void listen(Connection& c);
    // Marks the connection heard.
    void heard(Connection& c);
    // The open connection of that id, or nullptr.
    Connection* find(std::uint64_t id);
    // Gives the connection up now; it leaves the table at the next sweep.
    void drop(Connection& c);
    // Takes the closed connections out, and files again those whose phase
    // has changed; once a loop cycle.
    void sweep();

    std::list<Connection>& all() { return connections_; }

private:
    struct MostPlacesFirst {
        bool operator()(const SiteShare* a, const SiteShare* b) const {
            return a->places != b->places ? a->places > b->places : a->name < b->name;
        }
    };

    void setPlaces(SiteShare& site, std::size_t places);
    void file(Connection& c);
    void unfile(Connection& c);
    // Ends the connection's hold on its place (or on the overflow's).
    void leave(Connection& c);
    // The connection of the site to give up first (or one that has closed
    // since the last sweep), or nullptr; what it finds being answered it
    // takes off the site's files.
    Connection* victimOf(SiteShare& site);
    std::list<Connection>::iterator takeOut(std::list<Connection>::iterator it);
    void takeOutClosed();

    std::size_t places_;
    Release release_;
    std::list<Connection> connections_;
    std::unordered_map<std::uint64_t, std::list<Connection>::iterator> byId_;
    std::uint64_t nextId_ = 1;
    std::unordered_map<std::string, SiteShare> sites_;  // the sites holding places
    // The sites that filed a connection that may be given up (some may have
    // been answered since), most places first.
    std::set<SiteShare*, MostPlacesFirst> offers_;
    std::size_t open_ = 0;
    std::size_t refusing_ = 0;
    // Connections may have closed since the last sweep.
    bool unswept_ = false;
};

}  // namespace http_kit

#endif

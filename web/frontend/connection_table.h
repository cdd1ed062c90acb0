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
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

struct Connection {
    std::uint64_t id = 0;
    int fd = -1;
    SSL* ssl = nullptr;
    Phase phase = Phase::reading;
    bool wantWrite = false;          // TLS asked to wait for writability while reading
    bool wantRead = false;           // TLS asked to wait for input while writing
    bool handshakeHeard = false;     // a byte of the TLS handshake arrived
    Clock::time_point waitingSince;  // accepted, or its request complete
    Clock::time_point deadline;
    bool overflow = false;     // beyond the table: answered 503
    std::size_t bodyMark = 0;  // bytes in when the body's current wait began
    std::size_t received = 0;
    bool loopback = false;
    std::string peer;
    std::string pending;
    std::unique_ptr<RequestReader> reader;
    std::string output;           // the answer, or its header when a shared body follows
    std::string_view sharedBody;  // written after the output, from its one copy
    std::size_t sent = 0;         // of both
    std::size_t drained = 0;
    // An answer held back until its time.
    std::optional<Done> held;
};

// A peer address as text; an IPv4 peer on the dual-stack socket as IPv4.
std::string addressText(const sockaddr_storage& address);
bool isLoopback(const sockaddr_storage& address);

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

    // Room in the table for a newcomer, made by giving up a connection
    // that waits for a complete request when the table is full; false when
    // none can be given up.
    bool makeRoom();
    // Whether the overflow has no room left either.
    bool overflowFull() const;

    // A new connection of the table (or of the overflow) on `fd`.
    Connection& add(int fd, const sockaddr_storage& peer, bool overflow);
    // The open connection of that id, or nullptr.
    Connection* find(std::uint64_t id);
    // Gives the connection up now; it leaves the table at the next sweep.
    void drop(Connection& c);
    // Takes the closed connections out.
    void sweep();

    std::list<Connection>& all() { return connections_; }

private:
    std::size_t places_;
    Release release_;
    std::list<Connection> connections_;
    std::map<std::uint64_t, std::list<Connection>::iterator> byId_;
    std::uint64_t nextId_ = 1;
};

}  // namespace http_kit

#endif

#ifndef MORDIVAL_WEB_FRONTEND_LISTENER_H
#define MORDIVAL_WEB_FRONTEND_LISTENER_H

// The HTTP server's listening socket (http_kit.h): accepting newcomers a
// good deal at a time, resting while the process has no descriptor to
// spare, and keeping the newcomer that found no room parked, unread, while
// the next ones wait in the kernel's backlog (connection_table.h).

#include "web/frontend/minute_warning.h"

#include <chrono>
#include <functional>
#include <optional>
#include <sys/socket.h>

namespace http_kit {

class Listener {
public:
    using Clock = std::chrono::steady_clock;
    // Takes a newcomer in: false when there is no room for it (the table
    // and the overflow are full); it is then parked.
    using Admit = std::function<bool(int fd, const sockaddr_storage& peer)>;

    // Listens on `port` on every address of the machine (0: any free port).
    // Throws StartFailure when the port cannot be opened.
    explicit Listener(int port);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    int port() const { return port_; }
    // The descriptor to poll for newcomers, or -1 while the listener rests
    // (a newcomer is parked, or accepting failed for want of descriptors).
    int pollable(Clock::time_point now) const { return !parked_ && now >= restsUntil_ ? fd_ : -1; }
    // When a rest for want of descriptors ends (the loop wakes then), or
    // none while a newcomer is parked.
    std::optional<Clock::time_point> restEnds(Clock::time_point now) const;

    // Takes in what waits in the backlog, up to acceptsPerCycle, each through
    // `admit`; stops at the first newcomer without room.
    void acceptAll(const Admit& admit);
    // Offers the parked newcomer again, once a place may have freed.
    void admitParked(const Admit& admit);

private:
    // Accepting is cheap, and a connection must be in the table before it
    // has a share of anything; yet a cycle stays short, so that what has
    // been accepted takes its turn soon.
    static constexpr int acceptsPerCycle = 256;
    // How long the listener rests after accepting failed for want of
    // descriptors: the connection stays offered, so trying again at once
    // would spin.
    static constexpr std::chrono::milliseconds rest{100};

    struct Parked {
        int fd;
        sockaddr_storage peer;
    };

    int fd_ = -1;
    int port_ = 0;
    Clock::time_point restsUntil_;
    std::optional<Parked> parked_;
    MinuteWarning acceptWarning_;
};

}  // namespace http_kit

#endif

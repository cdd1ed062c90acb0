#ifndef MORDIVAL_WEB_FRONTEND_LISTENER_H
#define MORDIVAL_WEB_FRONTEND_LISTENER_H

// The HTTP server's listening socket (http_kit.h): taking the kernel's
// backlog in each cycle, closing at once the newcomers of a site over its
// share of them, resting while the process has no descriptor to spare, and
// keeping the newcomer that found no room parked, unread, while the next
// ones wait in the backlog (connection_table.h).
//
// A full backlog loses connections in the kernel, whoever they are from:
// one address resetting its connections as fast as it can open them must
// not fill it. So the backlog is taken whole each cycle (within a bound),
// and what a site opens beyond its share is closed at the accept (a reset,
// so that nothing of it lingers), before any TLS and without a place in the
// table: it costs the accept and the close, and an admitted newcomer much
// more. A site's share is twice a table's worth of newcomers (places
// and overflow), at once and again each second. What lies beyond what the loop
// can shed (a connect rate higher still, or many addresses at once) is for
// the host's packet filter.

#include "web/frontend/minute_warning.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unordered_map>
#include <vector>

namespace http_kit {

// How many newcomers each site may still open: a bucket of `burst` that
// refills at `perSecond`, kept while it is not full. Sites as visitor.h
// counts them (an IPv4 address, an IPv6 /48), told apart without text.
class NewcomerShare {
public:
    using Clock = std::chrono::steady_clock;
    NewcomerShare(std::size_t perSecond, std::size_t burst) : perSecond_(perSecond), burst_(burst) {}
    // Takes one from the bucket of `peer`'s site: false when it is empty.
    bool take(const sockaddr_storage& peer, Clock::time_point now);

private:
    struct Bucket {
        double left;
        Clock::time_point at;
    };
    double refilled(const Bucket& b, Clock::time_point now) const;
    // Forgets the buckets that have refilled, once a second.
    void forgetFull(Clock::time_point now);

    double perSecond_;
    double burst_;
    std::unordered_map<std::uint64_t, Bucket> buckets_;
    Clock::time_point nextForget_;
};

// Closes the descriptors of shed newcomers on a thread of its own. Closing a
// connection its client has not yet reset sends the reset, and this costs
// the kernel more than accepting it did: off the loop's thread, a flood of
// connects is taken from the backlog more than twice as fast. The loop
// hands them over `batch` at a time; what is not closed yet is bounded: at
// `held`, the loop closes what it has itself. Both count among the
// descriptors the process keeps for itself (connection_table.h).
class Closer {
public:
    static constexpr std::size_t batch = 64;
    static constexpr std::size_t held = 448;
    Closer();
    ~Closer();
    Closer(const Closer&) = delete;
    Closer& operator=(const Closer&) = delete;
    // Takes the descriptors and empties `fds`.
    void close(std::vector<int>& fds);

private:
    void run();
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<int> fds_;
    bool stop_ = false;
    std::thread thread_;
};

class Listener {
public:
    using Clock = std::chrono::steady_clock;
    // Takes a newcomer in: false when there is no room for it (the table
    // and the overflow are full); it is then parked.
    using Admit = std::function<bool(int fd, const sockaddr_storage& peer)>;

    // Listens on `port` on every address of the machine (0: any free port);
    // a site's share of newcomers follows from the `room` of the table and
    // its overflow. Throws StartFailure when the port cannot be opened.
    Listener(int port, std::size_t room);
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

    // Takes in what waits in the backlog, up to acceptsPerCycle: a newcomer
    // of a site over its share is closed at once, the others go through
    // `admit`, up to admitsPerCycle; stops at the first newcomer without
    // room.
    void acceptAll(const Admit& admit);
    // Offers the parked newcomer again, once a place may have freed.
    void admitParked(const Admit& admit);

private:
    // The backlog's size: a cycle takes it whole, the newcomers it closes
    // at once costing little. Admitting costs more, and a connection must
    // be in the table before it has a share of anything; yet a cycle stays
    // short, so that what has been admitted takes its turn soon.
    static constexpr int backlog = 4096;
    static constexpr int acceptsPerCycle = backlog;
    static constexpr int admitsPerCycle = 256;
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
    NewcomerShare share_;
    Closer closer_;
    MinuteWarning acceptWarning_;
};

}  // namespace http_kit

#endif

#ifndef MORDIVAL_WEB_FRONTEND_LISTENER_H
#define MORDIVAL_WEB_FRONTEND_LISTENER_H

// The HTTP server's listening socket (http_kit.h): taking the kernel's
// backlog, closing at once the newcomers of a site over its share of them,
// resting while the process has no descriptor to spare, and keeping the
// newcomers the loop cannot take in yet waiting, unread (connection_table.h).
//
// A full backlog loses connections in the kernel, whoever they are from:
// one address resetting its connections as fast as it can open them must
// not fill it. So a connection that has sent nothing does not reach the
// backlog (the kernel holds it back for a second, deferredAcceptSeconds),
// the backlog is taken whole each cycle (within a bound), and what a site
// opens beyond its share is closed at the accept (a reset, so that nothing
// of it lingers), before any TLS and without a place in the table: it costs
// the accept and the close, and an admitted newcomer much more. A site's
// share is twice a table's worth of newcomers (places and overflow), at
// once and again each second (newcomers.h). What lies beyond what the loop
// can shed (a connect rate higher still, or many addresses at once) is for
// the host's packet filter.
//
// The rule of a pass over the backlog:
//   - A newcomer over its site's share is closed, whatever else the pass
//     has done: a pass never stops because the cycle's admissions are spent
//     or the table is full, only at its bound (acceptsPerCycle), at an empty
//     backlog, or when the newcomers waiting (below) are as many as they may
//     be.
//   - A newcomer within its share is admitted while the cycle has
//     admissions left (admitsPerCycle) and no newcomer waits before it.
//     Otherwise it waits, unread, in the order it came: the newcomers that
//     found no room (the table and the overflow full), or no admission left
//     in their cycle. Each cycle ends by admitting those that wait, first
//     come first, within the cycle's admissions, until one finds no room.
//   - At most `waiting` newcomers wait. With that many, the listener is
//     not polled and a pass stops: the rest stays in the backlog. That
//     takes newcomers within their share coming faster than the loop admits
//     them, from many sites, or while the table is full.
//   - A cycle that runs long takes the backlog again (take, between the
//     connections it steps) once takeEvery has passed since the last pass:
//     closing what is over its share, keeping waiting what is not, admitting
//     nothing in the middle of the cycle's work.

#include "web/frontend/minute_warning.h"
#include "web/frontend/newcomers.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <sys/socket.h>

namespace http_kit {

class Listener {
public:
    using Clock = std::chrono::steady_clock;
    // Takes a newcomer in: false when there is no room for it (the table
    // and the overflow are full); it then waits.
    using Admit = std::function<bool(int fd, const sockaddr_storage& peer)>;

    // How long the kernel holds back a connection that has sent nothing
    // (TCP_DEFER_ACCEPT): a connection that sends a byte comes at once, one
    // that resets before it sends never comes, and a silent one comes when
    // this is over (the kernel's second try at the handshake's last step,
    // which is one second; the next would be three). The shortest the
    // kernel has: a browser's connection opened ahead of need comes a
    // second late and is closed at its header deadline as before, and
    // silent connections held open stay in the kernel's queue of connections
    // being made no longer than they must, where many would have everyone's
    // connects answered with syncookies.
    static constexpr int deferredAcceptSeconds = 1;
    // Newcomers taken from the backlog that wait for an admission or a
    // place: a cycle's admissions.
    static constexpr std::size_t waiting = 256;
    // What the listener holds at most besides its socket: the newcomers
    // waiting, and the shed ones not closed yet. The process keeps them
    // (ConnectionTable::ownDescriptors).
    static constexpr std::size_t descriptors = waiting + Closer::descriptors;

    // Listens on `port` on every address of the machine (0: any free port);
    // a site's share of newcomers follows from the `room` of the table and
    // its overflow. Throws StartFailure when the port cannot be opened.
    Listener(int port, std::size_t room);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    int port() const { return port_; }
    // The descriptor to poll for newcomers, or -1 while the listener rests
    // (as many newcomers wait as may, or accepting failed for want of
    // descriptors).
    int pollable(Clock::time_point now) const {
        return waiting_.size() < waiting && now >= restsUntil_ ? fd_ : -1;
    }
    // When the loop must wake for the listener: at once while newcomers
    // wait that had no admission left in the last cycle, at the end of a
    // rest for want of descriptors; none otherwise (newcomers waiting for a
    // place are offered one at the end of every cycle).
    std::optional<Clock::time_point> wakeAt(Clock::time_point now) const;

    // The cycle's pass over the backlog (see the rule above).
    void acceptAll(const Admit& admit);
    // The pass of a cycle that runs long, once takeEvery has passed since
    // the last: it admits nothing.
    void take(Clock::time_point now);
    // At the end of each cycle: offers the newcomers waiting a place, within
    // what is left of the cycle's admissions, and begins the next cycle's.
    void admitWaiting(const Admit& admit);

private:
    // The backlog's size: a cycle takes it whole, the newcomers it closes
    // at once costing little. Admitting costs more, and a connection must
    // be in the table before it has a share of anything; yet a cycle stays
    // short, so that what has been admitted takes its turn soon.
    static constexpr int backlog = 4096;
    static constexpr int acceptsPerCycle = backlog;
    static constexpr std::size_t admitsPerCycle = waiting;
    // How long a cycle's work goes on before the backlog is taken again:
    // at the rate a flood of connects fills it from one address, this is a
    // few hundred of its 4,096.
    static constexpr std::chrono::milliseconds takeEvery{5};
    // How long the listener rests after accepting failed for want of
    // descriptors: the connection stays offered, so trying again at once
    // would spin.
    static constexpr std::chrono::milliseconds rest{100};

    struct Newcomer {
        int fd;
        sockaddr_storage peer;
    };
    // One pass; admits only with `admit`.
    void pass(const Admit* admit);
    // Admits the newcomers waiting, first come first, within the cycle's
    // admissions; false when one found no room.
    bool admitFromWaiting(const Admit& admit);

    int fd_ = -1;
    int port_ = 0;
    Clock::time_point restsUntil_;
    Clock::time_point lastPass_;
    std::deque<Newcomer> waiting_;
    bool roomless_ = false;  // the first newcomer waiting found no room
    std::size_t admitted_ = 0;  // in this cycle
    NewcomerShare share_;
    Closer closer_;
    MinuteWarning acceptWarning_;
};

}  // namespace http_kit

#endif

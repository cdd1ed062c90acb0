#ifndef MORDIVAL_WEB_FRONTEND_LISTENER_H
#define MORDIVAL_WEB_FRONTEND_LISTENER_H

// The HTTP server's listening socket (http_kit.h): taking the kernel's
// backlog, closing at once the newcomers of a site over its share of them,
// resting while the process has no descriptor to spare, and keeping the
// newcomers the loop cannot take in yet waiting, unread (connection_table.h).
//
// A full backlog loses connections in the kernel, whoever they are from:
// one address resetting its connections as fast as it can open them must
// not fill it. So a connection that has sent nothing is held back from the
// backlog while the kernel can hold it (deferredAcceptSeconds), the backlog
// is taken whole each cycle (within a bound), and what a site opens beyond
// its share is closed at the accept (a reset, so that nothing of it
// lingers), before any TLS and without a place in the table: it costs the
// accept and the close, and an admitted newcomer much more. A site's share
// is twice a table's worth of newcomers (places and overflow), at once and
// again each second (newcomers.h). What lies beyond what the loop can shed
// (a connect rate higher still, or many addresses at once) is for the
// host's packet filter.
//
// The rule of a pass over the backlog:
//   - A newcomer over its site's share is closed, whatever else the pass
//     has done: a pass never stops because the cycle's admissions are spent
//     or the table is full, only at its bound (acceptsPerCycle), at an empty
//     backlog, or when the newcomers waiting (below) are as many as they may
//     be (and a take between a cycle's steps when the closer is full,
//     below).
//   - A newcomer within its share is admitted while the cycle has
//     admissions left (admitsPerCycle, more in a cycle that runs long:
//     admissions()) and no newcomer waits before it. Otherwise it waits,
//     unread, in the order it came: the newcomers that found no room (the
//     table and the overflow full), or no admission left in their cycle.
//     Each cycle ends by admitting those that wait, first come first,
//     within the cycle's admissions, until one finds no room.
//   - At most Keep::waiting newcomers wait. With that many, the listener is
//     not polled and a pass stops: the rest stays in the backlog. That
//     takes newcomers within their share coming faster than the loop admits
//     them, from many sites, or while the table is full. A cycle that
//     begins so admits from them first, within its own admissions, so that
//     its pass takes from the backlog again: every cycle takes from it, not
//     every other one, and a flood behind a burst within its share is shed
//     as soon as the burst has been taken.
//   - A cycle that runs long takes the backlog again (take, between the
//     connections it steps) once takeEvery has passed since the last pass
//     ended: closing what is over its share, keeping waiting what is not,
//     admitting nothing in the middle of the cycle's work, and doing none of
//     the closer's: when the closer holds all it may, the take closes the
//     batch it has gathered and leaves the rest to the next pass. (A take
//     that closed whatever the closer could not hold did a flood's closing
//     after each step of the cycle, and a pass that took longer than
//     takeEvery was followed by another at the next step: under a low limit
//     of descriptors the closer holds fewer and is full sooner, and such a
//     cycle ran long.) The cycle's own pass still closes what the closer
//     cannot hold, so that each cycle takes the backlog whole.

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
    // being made no longer than they must.
    //
    // The kernel holds back only what fits that queue (the backlog's size).
    // Past it the kernel answers connects with syncookies, and a connection
    // that returns a cookie is queued for accept at once, whether it has
    // sent anything or not: silent connections opened faster than that
    // reach the loop at once, where the site's share and the table's rule
    // (connection_table.h) hold them as any others. A kernel that refuses
    // the option (another kernel, a sandbox) is said once in the log at
    // start; everything else holds without it.
    static constexpr int deferredAcceptSeconds = 1;

    // What the listener holds at most besides its socket, in descriptors:
    // the newcomers waiting, and the shed ones handed to the closer and not
    // closed yet. The process keeps them (ConnectionTable::fitDescriptorLimit),
    // the whole of it when the descriptor limit allows, and a part that
    // shrinks with the table's when it does not, never below the fewest.
    class Keep {
    public:
        // The least the listener keeps, under any limit the server starts
        // under (ConnectionTable::leastDescriptors).
        static constexpr std::size_t fewestWaiting = 16;
        static constexpr std::size_t fewestClosing = 8;

        // What the listener of a table of `places` keeps in full:
        //   - waiting: newcomers taken from the backlog that wait for an
        //     admission or a place, the most a cycle admits. A cycle admits
        //     what one site may open in its time within its share (at least
        //     admitsPerCycle), so that a cycle that runs long (a dear step,
        //     the loop preempted on a busy machine) leaves no site's
        //     newcomers behind the flood it sheds. Half the places, and no
        //     fewer than a cycle admits at least: for a table of 1,024 this
        //     holds for cycles of up to about a quarter of a second.
        //   - closing: the shed newcomers handed to the closer and not closed
        //     yet, the closer's whole (Closer::fullDescriptors). How many
        //     there are follows a flood's rate against the closer's thread,
        //     not the table.
        static Keep full(std::size_t places);
        // Throws std::invalid_argument below the fewest: a listener that
        // may keep no newcomer waiting would never be polled again, and one
        // whose closer may hold none would have nothing to close with.
        Keep(std::size_t waiting, std::size_t closing);

        std::size_t waiting() const { return waiting_; }
        std::size_t closing() const { return closing_; }
        std::size_t descriptors() const { return waiting_ + closing_; }

    private:
        std::size_t waiting_;
        std::size_t closing_;
    };

    // Listens on `port` on every address of the machine (0: any free port);
    // a site's share of newcomers follows from the `room` of the table and
    // its overflow; `admit` takes the newcomers in, and `keep` says how many
    // it may keep. Throws StartFailure when the port cannot be opened.
    Listener(int port, std::size_t room, Admit admit, Keep keep);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    int port() const { return port_; }
    // The descriptor to poll for newcomers, or -1 while the listener rests
    // (as many newcomers wait as may, or accepting failed for want of
    // descriptors).
    int pollable(Clock::time_point now) const {
        return waiting_.size() < keep_.waiting() && now >= restsUntil_ ? fd_ : -1;
    }
    // When the loop must wake for the listener: at once while newcomers
    // wait that had no admission left in the last cycle, at the end of a
    // rest for want of descriptors; none otherwise (newcomers waiting for a
    // place are offered one at the end of every cycle).
    std::optional<Clock::time_point> wakeAt(Clock::time_point now) const;

    // The cycle's pass over the backlog (see the rule above).
    void acceptAll();
    // The pass of a cycle that runs long, once takeEvery has passed since
    // the last ended: it admits nothing, and stops when the closer is full.
    void take(Clock::time_point now);
    // Ends the cycle: offers the newcomers waiting a place within what is
    // left of its admissions, and begins the next cycle's admissions. When
    // as many wait as may, the next cycle admits from them at once, so that
    // it polls the listener again.
    void endCycle();

private:
    // The backlog's size: a cycle takes it whole, the newcomers it closes
    // at once costing little. Admitting costs more, and a connection must
    // be in the table before it has a share of anything; yet a cycle stays
    // short, so that what has been admitted takes its turn soon.
    static constexpr int backlog = 4096;
    static constexpr int acceptsPerCycle = backlog;
    static constexpr std::size_t admitsPerCycle = 256;  // at least; see Keep::waiting
    // How long a cycle's work goes on, from the end of the last pass, before
    // the backlog is taken again: at the rate a flood of connects fills it
    // from one address, this is a few hundred of its 4,096.
    static constexpr std::chrono::milliseconds takeEvery{5};
    // How long the listener rests after accepting failed for want of
    // descriptors: the connection stays offered, so trying again at once
    // would spin.
    static constexpr std::chrono::milliseconds rest{100};

    struct Newcomer {
        int fd;
        sockaddr_storage peer;
    };
    // Whether a pass admits the newcomers it takes, or only keeps them
    // waiting (in the middle of a cycle's work).
    enum class Admitting { yes, no };
    void pass(Admitting admitting);
    // What the cycle begun at cycleBegan_ may admit by `now`.
    std::size_t admissions(Clock::time_point now) const;
    // Admits the newcomers waiting, first come first, within the cycle's
    // admissions; false when one found no room.
    bool admitFromWaiting();

    Admit admit_;
    Keep keep_;
    int fd_ = -1;
    int port_ = 0;
    Clock::time_point restsUntil_;
    Clock::time_point lastPass_;
    std::deque<Newcomer> waiting_;
    bool roomless_ = false;  // the first newcomer waiting found no room
    std::size_t admitted_ = 0;  // in this cycle
    Clock::time_point cycleBegan_ = Clock::now();
    double sharePerSecond_;  // what one site may open a second
    NewcomerShare share_;
    Closer closer_;
    MinuteWarning acceptWarning_;
};

}  // namespace http_kit

#endif

#ifndef MORDIVAL_WEB_FRONTEND_LOGIN_THROTTLE_H
#define MORDIVAL_WEB_FRONTEND_LOGIN_THROTTLE_H

// The queue of password checks and the limits on guessing, shared among
// visitors by host and site (visitor.h).
//   - Limits: a host gets at most `perHost` checks into any window, a site
//     at most `perSite`; its wrong passwords within the window and its
//     checks waiting or under way all count, so posting many at once gets
//     no more in.
//   - Order: by rank, the number of wrong passwords the check's site had
//     within the window, fewest first. Of sites of equal rank, the one with
//     fewer checks waiting or under way goes first (a site that posts many
//     at once waits behind one that posts one); sites alike in both take
//     turns, the hosts of a site take turns, and each host's checks keep the
//     order they came in. A right password from a site that has not been
//     guessing is then checked next, however many others guess.
//   - Room: at most `capacity` checks wait. When the queue is full, a post
//     refuses the lowest-ranked waiting check (the newest one of the site
//     with the most wrong passwords) when that ranks below the post, and
//     takes its place; otherwise the post is refused.
// Every call costs a few look-ups in ordered maps, never a walk of the
// queue: making room walks the hosts of one site, no more than its limit.
// Plain logic, without a clock or a lock of its own: PasswordChecks owns one
// and serialises the calls.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>

namespace web {

// Checks into any window per host and per site, and checks waiting at most.
struct LoginLimits {
    std::size_t perHost = 5;
    std::size_t perSite = 30;
    std::chrono::seconds window{60};
    std::size_t capacity = 128;
};

class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;
    using Ticket = std::uint64_t;

    using Limits = LoginLimits;

    // Why a check was not queued, or was taken out of the queue: `status`
    // 429 (its host's or site's limit) or 503 (the queue is full), and the
    // seconds after which to try again; status 0 when it was queued.
    struct Refusal {
        int status = 0;
        int retryAfter = 0;
    };

    // What admit() did: the post's refusal (status 0: queued) and, when the
    // post took the place of a worse-ranked waiting check, that check, now
    // refused as `displacedRefusal` says.
    struct Admission : Refusal {
        std::optional<Ticket> displaced;
        Refusal displacedRefusal;
    };

    // What became of a check that next() gave.
    enum Outcome {
        right,      // the password was right
        wrong,      // a wrong password: counts against its host and site
        unchecked,  // no verdict (PAM could not be asked, or nobody waited
                    // for it): counts against nobody
    };

    explicit LoginThrottle(Limits limits = Limits()) : limits_(limits) {}

    // Queues the check `ticket` of a password posted from `peer`.
    Admission admit(const std::string& peer, Ticket ticket, Clock::time_point now = Clock::now());
    // The check whose turn it is, now under way; false when none waits.
    bool next(Ticket& ticket, Clock::time_point now = Clock::now());
    // A check that next() gave has ended.
    void done(const std::string& peer, Outcome outcome, Clock::time_point now = Clock::now());

    std::size_t waiting() const { return waiting_; }
    // Hosts and sites the throttle keeps anything of.
    std::size_t hosts() const { return hosts_.size(); }
    std::size_t sites() const { return sites_.size(); }

private:
    // Checks, wrong passwords within the window (oldest first) and checks
    // under way, of a host or a site.
    struct Count {
        std::deque<Clock::time_point> failures;
        std::size_t waiting = 0;
        std::size_t running = 0;
        bool idle() const { return failures.empty() && waiting == 0 && running == 0; }
    };
    struct Waiting {
        std::uint64_t arrival;
        Ticket ticket;
    };
    struct Host : Count {
        std::deque<Waiting> queue;  // in the order they came
    };
    // A site's place in the order: its wrong passwords, its checks waiting
    // or under way, its turn.
    using Place = std::tuple<std::size_t, std::size_t, std::uint64_t, std::string>;
    struct Site : Count {
        std::deque<std::string> turns;  // its hosts with a check waiting, in the order of their turns
        std::uint64_t turn = 0;         // its place among sites of its rank, while a check of it waits
    };

    // The refusal of a host or site at its limit; status 0 when below it.
    Refusal limit(const Count& count, std::size_t allowed, Clock::time_point now) const;
    // The 503 of a check of `site` that found no room.
    Refusal noRoom(const std::string& site, Clock::time_point now) const;
    // Takes `site` out of the order, and puts it back at its rank and turn
    // (or leaves it out while nothing of it waits); a change of its counts
    // comes in between.
    void unplace(const std::string& site, const Site& s);
    void place(const std::string& site, const Site& s);
    static Place placeOf(const std::string& site, const Site& s);
    // Takes the newest check of the worst-ranked site out of the queue.
    Ticket displaceWorst();
    void eraseIdle(const std::string& host, const std::string& site);
    // Drops the wrong passwords that have left the window.
    void forgetOld(Clock::time_point now);

    Limits limits_;
    std::map<std::string, Host> hosts_;
    std::map<std::string, Site> sites_;
    std::set<Place> order_;  // the sites with a check waiting, the next one first
    struct Failure {
        Clock::time_point when;
        std::string host;
        std::string site;
    };
    std::deque<Failure> failureOrder_;  // every counted failure, oldest first
    std::size_t waiting_ = 0;
    std::uint64_t arrivals_ = 0;
    std::uint64_t turns_ = 0;
};

}  // namespace web

#endif

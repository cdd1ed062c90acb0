#ifndef MORDIVAL_WEB_FRONTEND_HANDLING_TURNS_H
#define MORDIVAL_WEB_FRONTEND_HANDLING_TURNS_H

// Which requests read whole are handled now and which wait their site's
// turn (connection_table.h states the rule): a site has at most `perSite`
// requests being handled at once; the others wait in the order they were
// read, and as one of its places in handling frees, the site's earliest
// waiting request goes next. Each change costs a few set operations; choosing
// the next takes no walk.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

namespace http_kit {

struct SiteShare;

class HandlingTurns {
public:
    using Site = const SiteShare*;
    using Clock = std::chrono::steady_clock;

    explicit HandlingTurns(std::size_t perSite) : perSite_(perSite) {}

    // Whether a request of the site may be handled now.
    bool mayStart(Site site) const { return handling(site) < perSite_; }
    // A request of the site is handled now; one of them is done (with none
    // handled, a fault of the caller's bookkeeping: logged, nothing changes).
    void start(Site site);
    void end(Site site);
    // A request (its id, read whole at `since`) waits its site's turn; it
    // waits no more (taken to be handled, or given up).
    void wait(Site site, Clock::time_point since, std::uint64_t id);
    void stopWaiting(Site site, Clock::time_point since, std::uint64_t id);
    // The waiting request to handle next, of a site with room in handling,
    // or none. It waits until the caller takes it (stopWaiting, start).
    std::optional<std::uint64_t> next();

    std::size_t handling(Site site) const;
    // The site's requests waiting their turn (Phase::queued).
    std::size_t queued(Site site) const;

private:
    struct Share {
        std::size_t handling = 0;
        std::set<std::pair<Clock::time_point, std::uint64_t>> queued;  // in the order read
    };
    // Keeps the site among those with a turn when it has one, and forgets
    // a site with nothing handled or waiting.
    void update(Site site);

    std::size_t perSite_;
    std::unordered_map<Site, Share> shares_;
    std::set<Site> withTurns_;  // a request waits and there is room
};

}  // namespace http_kit

#endif

/*
 * Keeps a count and an ordered queue per site, and an index of the sites that can go next. Each
 * change ends in update(), which keeps that index true, so next() only looks at its first entry.
 */
#include "web/frontend/handling_turns.h"

#include "common/Log.h"

namespace http_kit {

void HandlingTurns::start(Site site) {
    ++shares_[site].handling;
    update(site);
}

void HandlingTurns::end(Site site) {
    auto found = shares_.find(site);
    if (found == shares_.end() || found->second.handling == 0) {
        Log::Record(1, true) << "ERROR: internal: the web server ended the handling of a request of a site "
                                "with none of the site's being handled";
        return;
    }
    --found->second.handling;
    update(site);
}

void HandlingTurns::wait(Site site, Clock::time_point since, std::uint64_t id) {
    shares_[site].queued.emplace(since, id);
    update(site);
}

void HandlingTurns::stopWaiting(Site site, Clock::time_point since, std::uint64_t id) {
    auto found = shares_.find(site);
    if (found == shares_.end()) return;
    found->second.queued.erase({since, id});
    update(site);
}

std::optional<std::uint64_t> HandlingTurns::next() {
    if (withTurns_.empty()) return std::nullopt;
    // Sites are ordered by pointer, so age decides only within a site; a listed site has a
    // non-empty queue.
    return shares_.at(*withTurns_.begin()).queued.begin()->second;
}

std::size_t HandlingTurns::handling(Site site) const {
    auto found = shares_.find(site);
    return found == shares_.end() ? 0 : found->second.handling;
}

std::size_t HandlingTurns::queued(Site site) const {
    auto found = shares_.find(site);
    return found == shares_.end() ? 0 : found->second.queued.size();
}

void HandlingTurns::update(Site site) {
    auto found = shares_.find(site);
    const Share& share = found->second;
    // With perSite_ 2, a site handling 2 with 1 queued is left out until end() brings it to 1.
    if (!share.queued.empty() && share.handling < perSite_)
        withTurns_.insert(site);
    else
        withTurns_.erase(site);
    // Comes last, because share refers into the erased entry.
    if (share.handling == 0 && share.queued.empty()) shares_.erase(found);
}

}  // namespace http_kit

/*
 * Decides which password check runs next and turns away posts beyond the limits. A ticket enters
 * through admit(), goes from waiting to running in next() and ends in done(), where a wrong
 * password becomes a dated failure. Host and site records, the order of waiting sites and the list
 * of failures by age must agree after each call, so a site's counts change only between unplace()
 * and place(). All three calls drop expired failures themselves, so no timer is needed. done()
 * must get the same peer as admit() for each ticket next() gave, or the running counts stay
 * raised.
 */
#include "web/frontend/login_throttle.h"

#include "web/frontend/visitor.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace web {

namespace {

// Whole seconds from `now` until `when`, rounded up, at least 1.
int secondsUntil(LoginThrottle::Clock::time_point when, LoginThrottle::Clock::time_point now) {
    // Rounding down would send a visitor back too early: 1.2 seconds left gives 2, and a time
    // already reached gives 1.
    auto left = std::chrono::ceil<std::chrono::seconds>(when - now).count();
    return static_cast<int>(std::max<long long>(1, left));
}

}  // namespace

LoginThrottle::Refusal LoginThrottle::limit(const Count& count, std::size_t allowed, Clock::time_point now) const {
    Refusal refusal;
    std::size_t counted = count.failures.size() + count.waiting + count.running;
    if (counted < allowed) return refusal;
    // When the checks waiting and under way fail too, a check is let in
    // again once this many of the counted have left the window.
    std::size_t k = counted - allowed;
    // With 5 allowed, 2 wrong passwords and 3 checks pending, k is 0 and the oldest failure
    // decides: 20 seconds old in a window of 60, it gives 40. With no such failure to look up, a
    // full window from now is the answer.
    auto frees = k < count.failures.size() ? count.failures[k] + limits_.window : now + limits_.window;
    refusal.status = 429;
    refusal.retryAfter = secondsUntil(frees, now);
    return refusal;
}

LoginThrottle::Refusal LoginThrottle::noRoom(const std::string& site, Clock::time_point now) const {
    // A site without wrong passwords finds room once the checks ahead have
    // run, in seconds; one with them ranks no better before its oldest one
    // has left the window.
    Refusal refusal;
    refusal.status = 503;
    refusal.retryAfter = 5;
    auto found = sites_.find(site);
    // In a window of 60 seconds, an oldest failure of 50 seconds gives 10, and one of 58 seconds
    // gives the floor of 5.
    if (found != sites_.end() && !found->second.failures.empty())
        refusal.retryAfter = std::max(5, secondsUntil(found->second.failures.front() + limits_.window, now));
    return refusal;
}

LoginThrottle::Place LoginThrottle::placeOf(const std::string& site, const Site& s) {
    // Tuples compare field by field, which makes this the ranking itself. The name comes last so
    // that an entry of the order leads back to its site.
    return Place(s.failures.size(), s.waiting + s.running, s.turn, site);
}

void LoginThrottle::unplace(const std::string& site, const Site& s) {
    // Erases by value: the counts and turn must still be those the site was placed with, or a
    // stale entry stays in the order.
    if (s.waiting > 0) order_.erase(placeOf(site, s));
}

void LoginThrottle::place(const std::string& site, const Site& s) {
    if (s.waiting > 0) order_.insert(placeOf(site, s));
}

LoginThrottle::Admission LoginThrottle::admit(const std::string& peer, Ticket ticket, Clock::time_point now) {
    forgetOld(now);
    const std::string hostKey = http_kit::visitor_host(peer);
    const std::string siteKey = http_kit::visitor_site(peer);
    Admission admission;
    Refusal refusal;
    // Looked up with find, since operator[] would leave an empty record behind for a refused post.
    auto host = hosts_.find(hostKey);
    if (host != hosts_.end()) refusal = limit(host->second, limits_.perHost, now);
    auto site = sites_.find(siteKey);
    if (site != sites_.end()) {
        Refusal bySite = limit(site->second, limits_.perSite, now);
        // When both limits are reached, the longer wait counts, as the post must pass both.
        if (bySite.status != 0) refusal.retryAfter = std::max(refusal.retryAfter, bySite.retryAfter);
        if (bySite.status != 0) refusal.status = bySite.status;
    }
    if (refusal.status != 0) {
        static_cast<Refusal&>(admission) = refusal;
        return admission;
    }
    if (waiting_ >= limits_.capacity) {
        // Room is made only by a check that ranks below the post: of a site
        // with more wrong passwords, or as many and more checks pending.
        std::size_t failures = 0, pending = 1;
        if (site != sites_.end()) {
            failures = site->second.failures.size();
            pending += site->second.waiting + site->second.running;
        }
        // A tie favours the check already waiting. The post itself counts as pending, so a fresh
        // site's (0, 1) is refused against a worst of (0, 1) but displaces one of (0, 3).
        if (order_.empty() || std::make_pair(std::get<0>(*order_.rbegin()), std::get<1>(*order_.rbegin())) <=
                                  std::make_pair(failures, pending)) {
            static_cast<Refusal&>(admission) = noRoom(siteKey, now);
            return admission;
        }
        // Must come before displaceWorst(), which changes the last entry of the order.
        admission.displacedRefusal = noRoom(std::get<3>(*order_.rbegin()), now);
        admission.displaced = displaceWorst();
    }
    Host& h = hosts_[hostKey];
    Site& s = sites_[siteKey];
    unplace(siteKey, s);
    if (s.waiting == 0) s.turn = ++turns_;
    // Tested before the push below: a host joins the turns only when its queue stops being empty,
    // and so is listed once.
    if (h.queue.empty()) s.turns.push_back(hostKey);
    h.queue.push_back(Waiting{++arrivals_, ticket});
    ++h.waiting;
    ++s.waiting;
    ++waiting_;
    place(siteKey, s);
    return admission;
}

LoginThrottle::Ticket LoginThrottle::displaceWorst() {
    // A copy, because unplace() destroys the entry this name is read from.
    const std::string siteKey = std::get<3>(*order_.rbegin());
    Site& s = sites_[siteKey];
    // Its newest check: a walk of its hosts with a check waiting, no more
    // than its limit lets in.
    auto newest = s.turns.begin();
    for (auto it = s.turns.begin(); it != s.turns.end(); ++it)
        if (hosts_[*it].queue.back().arrival > hosts_[*newest].queue.back().arrival) newest = it;
    const std::string hostKey = *newest;
    Host& h = hosts_[hostKey];
    Ticket ticket = h.queue.back().ticket;
    h.queue.pop_back();
    --h.waiting;
    if (h.queue.empty()) s.turns.erase(newest);
    unplace(siteKey, s);
    --s.waiting;
    --waiting_;
    place(siteKey, s);
    // Comes last, since it may erase the records that h and s refer to.
    eraseIdle(hostKey, siteKey);
    return ticket;
}

bool LoginThrottle::next(Ticket& ticket, Clock::time_point now) {
    forgetOld(now);
    if (order_.empty()) return false;
    const std::string siteKey = std::get<3>(*order_.begin());
    Site& s = sites_[siteKey];
    unplace(siteKey, s);
    std::string hostKey = std::move(s.turns.front());
    s.turns.pop_front();
    Host& h = hosts_[hostKey];
    ticket = h.queue.front().ticket;
    h.queue.pop_front();
    --h.waiting;
    ++h.running;
    // Going from waiting to running leaves the sum of the two unchanged, so a started check still
    // counts against the limits.
    --s.waiting;
    ++s.running;
    --waiting_;
    // Host A with two checks and host B with one are served A, B, A.
    if (!h.queue.empty()) s.turns.push_back(std::move(hostKey));
    // Behind the sites of its rank that wait for their turn.
    s.turn = ++turns_;
    place(siteKey, s);
    return true;
}

void LoginThrottle::done(const std::string& peer, Outcome outcome, Clock::time_point now) {
    const std::string hostKey = http_kit::visitor_host(peer);
    const std::string siteKey = http_kit::visitor_site(peer);
    auto host = hosts_.find(hostKey);
    auto site = sites_.find(siteKey);
    if (host != hosts_.end() && site != sites_.end()) {
        Host& h = host->second;
        Site& s = site->second;
        unplace(siteKey, s);
        // The counts are unsigned, so lowering one at zero would wrap round to a huge number.
        if (h.running > 0) --h.running;
        if (s.running > 0) --s.running;
        if (outcome == wrong) {
            // The running check just dropped turns into a failure, so its slot stays taken for a
            // window from now; another outcome frees it at once.
            h.failures.push_back(now);
            s.failures.push_back(now);
            failureOrder_.push_back(Failure{now, hostKey, siteKey});
        }
        place(siteKey, s);
        eraseIdle(hostKey, siteKey);
    }
    forgetOld(now);
}

void LoginThrottle::eraseIdle(const std::string& host, const std::string& site) {
    auto h = hosts_.find(host);
    if (h != hosts_.end() && h->second.idle()) hosts_.erase(h);
    auto s = sites_.find(site);
    if (s != sites_.end() && s->second.idle()) sites_.erase(s);
}

void LoginThrottle::forgetOld(Clock::time_point now) {
    // A failure leaves exactly one window after it was noted, the moment limit() reckons with. The
    // loop stops at the first younger one, which relies on times being added in order.
    while (!failureOrder_.empty() && failureOrder_.front().when + limits_.window <= now) {
        Failure failure = std::move(failureOrder_.front());
        failureOrder_.pop_front();
        auto h = hosts_.find(failure.host);
        // The record may be gone already: an earlier round can have dropped several expired
        // failures of this host at once.
        if (h != hosts_.end())
            while (!h->second.failures.empty() && h->second.failures.front() + limits_.window <= now)
                h->second.failures.pop_front();
        auto s = sites_.find(failure.site);
        if (s != sites_.end()) {
            // The number of failures is part of the site's rank, so it must leave the order while
            // they are dropped.
            unplace(failure.site, s->second);
            while (!s->second.failures.empty() && s->second.failures.front() + limits_.window <= now)
                s->second.failures.pop_front();
            place(failure.site, s->second);
        }
        eraseIdle(failure.host, failure.site);
    }
}

}  // namespace web

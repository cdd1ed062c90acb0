/*
 * Rations newcomers by site and closes descriptors on a separate thread, in two independent
 * classes. NewcomerShare pairs a list in order of use with a map into its nodes, so both must
 * change together. Closer passes descriptors through a vector under a mutex, while an atomic count
 * bounds the backlog.
 */
#include "web/frontend/newcomers.h"

#include <algorithm>
#include <unistd.h>

namespace http_kit {

// At least one site, or the first take() would evict from an empty list.
NewcomerShare::NewcomerShare(std::size_t perSecond, std::size_t burst, std::size_t sites)
    : perSecond_(static_cast<double>(perSecond)), burst_(static_cast<double>(burst)), sites_(std::max<std::size_t>(1, sites)) {}

double NewcomerShare::refilled(const Bucket& b, Clock::time_point now) const {
    // At 4 per second and a burst of 8, a bucket left at 1 holds 3 after half a second.
    double seconds = std::chrono::duration<double>(now - b.at).count();
    return std::min(burst_, b.left + std::max(0.0, seconds) * perSecond_);
}

bool NewcomerShare::take(std::uint64_t site, Clock::time_point now) {
    // Forgets what has refilled at the least recently used end, a little
    // each time instead of a sweep of the whole table.
    for (int i = 0; i < 2 && !order_.empty() && order_.front().site != site; ++i) {
        if (refilled(order_.front(), now) < burst_) break;
        bySite_.erase(order_.front().site);
        order_.pop_front();
    }
    auto found = bySite_.find(site);
    if (found == bySite_.end()) {
        if (bySite_.size() >= sites_) {
            bySite_.erase(order_.front().site);
            order_.pop_front();
        }
        order_.push_back(Bucket{site, burst_, now});
        found = bySite_.emplace(site, std::prev(order_.end())).first;
    } else {
        // Splicing moves the node without invalidating the iterator in the map.
        order_.splice(order_.end(), order_, found->second);
    }
    Bucket& b = *found->second;
    b.left = refilled(b, now);
    b.at = now;
    // A refused take keeps its fraction, which goes on growing towards one.
    if (b.left < 1) return false;
    b.left -= 1;
    return true;
}

// 512 descriptors give a batch of 64 and 448 held; 1 gives 1 and 0, so the caller closes
// everything.
Closer::Closer(std::size_t descriptors, CloseFunction closeFunction)
    : batch_(std::clamp<std::size_t>(descriptors / 8, 1, fullBatch)),
      held_(descriptors > batch_ ? descriptors - batch_ : 0),
      close_(closeFunction ? std::move(closeFunction) : [](int fd) { ::close(fd); }), thread_([this] { run(); }) {}

Closer::~Closer() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        stop_ = true;
    }
    ready_.notify_one();
    thread_.join();
}

// For one calling thread only: checking the count and raising it are separate steps.
bool Closer::close(std::vector<int>& fds) {
    if (fds.empty()) return true;
    // The thread only lowers the count: what is seen here is the most it
    // holds until these are added.
    if (unclosed_.load() + fds.size() <= held_) {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            fds_.insert(fds_.end(), fds.begin(), fds.end());
            // Raised under the lock, before the thread can take these and lower it.
            unclosed_ += fds.size();
        }
        fds.clear();
        ready_.notify_one();
        return true;
    }
    // The thread is behind: the loop does its share.
    for (int fd : fds) close_(fd);
    fds.clear();
    return false;
}

void Closer::run() {
    std::vector<int> closing;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ready_.wait(lock, [this] { return stop_ || !fds_.empty(); });
            // Reached empty only when stopping, so descriptors handed over earlier are still
            // closed.
            if (fds_.empty()) return;
            closing.swap(fds_);
        }
        for (int fd : closing) {
            close_(fd);
            --unclosed_;
        }
        closing.clear();
    }
}

}  // namespace http_kit

#ifndef MORDIVAL_WEB_FRONTEND_NEWCOMERS_H
#define MORDIVAL_WEB_FRONTEND_NEWCOMERS_H

// What the listener (listener.h) keeps of its newcomers beside the socket:
// each site's share of them, and the thread that closes those it sheds.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace http_kit {

// How many newcomers each site may still open: a bucket of `burst` that
// refills at `perSecond`. Sites are counted by their number
// (visitor_site_key), told apart without text.
//
// The table holds at most `sites` buckets and is never swept whole: each
// take forgets up to two buckets at its least recently used end that have
// refilled (a full bucket is what a fresh one is), and a site new to a
// full table takes the place of the least recently used, full or not. A
// site over its share that is forgotten so comes back with a fresh bucket,
// a burst more than its share; that takes as many other sites as the table
// holds coming after its last newcomer, before its bucket refilled (within
// a second). The bound is four backlogs' worth (listener.h): one pass over
// the backlog cannot make a site forget its bucket, and what forgets it,
// more than 16,384 sites a second, is a flood of many addresses, which is
// the packet filter's; it gains each of its sites at most a burst per
// 16,384 newcomers of others.
class NewcomerShare {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t defaultSites = 16384;

    NewcomerShare(std::size_t perSecond, std::size_t burst, std::size_t sites = defaultSites);
    // Takes one from the bucket of the site numbered `site`: false when it
    // is empty.
    bool take(std::uint64_t site, Clock::time_point now);
    // The buckets held, for the test of the bound.
    std::size_t size() const { return bySite_.size(); }

private:
    struct Bucket {
        std::uint64_t site;
        double left;
        Clock::time_point at;
    };
    using Order = std::list<Bucket>;  // least recently used first
    double refilled(const Bucket& b, Clock::time_point now) const;

    double perSecond_;
    double burst_;
    std::size_t sites_;
    Order order_;
    std::unordered_map<std::uint64_t, Order::iterator> bySite_;
};

// Closes the descriptors of shed newcomers on a thread of its own. Closing a
// connection its client has not yet reset sends the reset, and this costs
// the kernel more than accepting it did: off the loop's thread, a flood of
// connects is taken from the backlog more than twice as fast. The loop
// gathers them batch() at a time and hands them over; the descriptors
// handed over and not closed yet are counted, the thread lowering the count
// after each close, and held to held(): beyond it, the loop closes its batch
// itself (and a take between a cycle's steps stops: listener.h). So the
// shed newcomers hold at most `descriptors` at once (the batch being
// gathered and those handed over), which the process keeps for them
// (connection_table.h): fullDescriptors, or fewer under a low limit of
// descriptors, where the closer is full sooner.
class Closer {
public:
    static constexpr std::size_t fullBatch = 64;
    static constexpr std::size_t fullDescriptors = 512;
    // What closes a descriptor: ::close, or a stand-in in a test.
    using CloseFunction = std::function<void(int fd)>;

    explicit Closer(std::size_t descriptors = fullDescriptors, CloseFunction closeFunction = nullptr);
    ~Closer();
    Closer(const Closer&) = delete;
    Closer& operator=(const Closer&) = delete;
    // How many the loop gathers before it hands them over, and how many the
    // thread may hold: an eighth of the descriptors (at most fullBatch) and
    // the rest.
    std::size_t batch() const { return batch_; }
    std::size_t held() const { return held_; }
    // Takes the descriptors and empties `fds`: true when the thread took
    // them, false when it held all it may and the caller closed them.
    bool close(std::vector<int>& fds);
    // Descriptors handed over and not closed yet.
    std::size_t unclosed() const { return unclosed_.load(); }

private:
    void run();
    std::size_t batch_;
    std::size_t held_;
    CloseFunction close_;
    std::atomic<std::size_t> unclosed_{0};
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<int> fds_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace http_kit

#endif

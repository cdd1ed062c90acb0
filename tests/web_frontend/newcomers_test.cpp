// What the listener keeps of its newcomers: each site's share, in a table
// of a fixed bound with no sweep, and the closing thread, which holds no
// more descriptors than the process keeps for it.

#include "web/frontend/newcomers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

using http_kit::Closer;
using http_kit::NewcomerShare;
using Clock = NewcomerShare::Clock;
using std::chrono::milliseconds;

// The bound holds however many sites come; a site over its share stays
// refused while fewer than the bound come after it, and comes back with a
// fresh bucket once it has been forgotten.
TEST(NewcomerShare, TheTableHoldsAtMostItsBoundOfSites) {
    const std::size_t bound = 64;
    NewcomerShare share(10, 2, bound);
    const Clock::time_point t0 = Clock::now();
    for (std::uint64_t site = 1; site <= 10000; ++site) {
        ASSERT_TRUE(share.take(site, t0)) << site;
        ASSERT_LE(share.size(), bound) << site;
    }
    const std::uint64_t over = 1u << 20;
    EXPECT_TRUE(share.take(over, t0));
    EXPECT_TRUE(share.take(over, t0));
    EXPECT_FALSE(share.take(over, t0));
    for (std::uint64_t site = 1; site < bound; ++site) share.take(site, t0);
    EXPECT_FALSE(share.take(over, t0)) << "a site over its share was forgotten within the bound";
    for (std::uint64_t site = 1; site <= bound; ++site) share.take(100000 + site, t0);
    EXPECT_TRUE(share.take(over, t0)) << "the least recently used site was kept beyond the bound";
}

// Buckets that have refilled are forgotten as the table is used, two at
// most a take: no take walks the whole table.
TEST(NewcomerShare, RefilledBucketsAreForgottenTwoATake) {
    NewcomerShare share(10, 2, 1000);
    const Clock::time_point t0 = Clock::now();
    for (std::uint64_t site = 1; site <= 64; ++site) share.take(site, t0);
    share.take(1000, t0);
    share.take(1000, t0);  // empty; refills in 0.2 s
    ASSERT_EQ(share.size(), 65u);
    const auto later = t0 + milliseconds(150);  // the others are full, this one is not
    EXPECT_FALSE(share.take(1000, t0 + milliseconds(50)));
    std::size_t before = share.size();
    for (int i = 1; i <= 32; ++i) {
        share.take(5000, later);
        EXPECT_GE(share.size() + 2, before + (i == 1 ? 1 : 0)) << "take " << i << " forgot more than two";
        before = share.size();
    }
    // The 64 full ones are gone; the one still refilling and the new one stay.
    EXPECT_EQ(share.size(), 2u);
    EXPECT_TRUE(share.take(1000, later)) << "the refilling site did not refill";
}

// Descriptors are handed over faster than the thread closes them: what it
// holds (handed over, not closed yet) never passes its bound, the loop
// closes the rest itself, and each descriptor is closed once; in full and
// with the fewer descriptors a low limit leaves it.
class CloserBound : public ::testing::TestWithParam<std::size_t> {};
INSTANTIATE_TEST_SUITE_P(, CloserBound, ::testing::Values(Closer::fullDescriptors, 224, 8),
                         [](const auto& info) { return std::to_string(info.param) + "Descriptors"; });

TEST_P(CloserBound, HoldsNoMoreThanItsBoundWhenHandedMoreThanItCloses) {
    std::mutex mutex;
    std::multiset<int> closed;
    std::atomic<std::size_t> closedCount{0};
    std::atomic<std::size_t> closedByTheLoop{0};
    const auto loop = std::this_thread::get_id();
    std::size_t given = 0, most = 0, held = 0;
    {
        Closer closer(GetParam(), [&](int fd) {
            if (std::this_thread::get_id() == loop)
                ++closedByTheLoop;
            else
                std::this_thread::sleep_for(std::chrono::microseconds(50));  // the kernel's reset, slower
            {
                std::lock_guard<std::mutex> guard(mutex);
                closed.insert(fd);
            }
            ++closedCount;
        });
        int next = 0;
        EXPECT_LE(closer.batch() + closer.held(), GetParam());
        held = closer.held();
        for (int batch = 0; batch < 300; ++batch) {
            std::vector<int> fds;
            for (std::size_t i = 0; i < closer.batch(); ++i) fds.push_back(next++);
            given += fds.size();
            closer.close(fds);
            EXPECT_TRUE(fds.empty());
            most = std::max(most, given - closedCount.load());
        }
    }
    EXPECT_LE(most, held) << "the closing thread held more than its bound";
    EXPECT_GT(closedByTheLoop.load(), 0u) << "the thread kept up: the test did not hand over faster";
    std::lock_guard<std::mutex> guard(mutex);
    EXPECT_EQ(closed.size(), given);
    for (std::size_t fd = 0; fd < given; ++fd) EXPECT_EQ(closed.count(static_cast<int>(fd)), 1u) << fd;
}

}  // namespace

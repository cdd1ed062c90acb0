// Which requests are handled and which wait their site's turn, without a
// table: sites are keys, requests ids.

#include "web/frontend/handling_turns.h"

#include "common/Log.h"
#include "web/frontend/connection_table.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

using http_kit::HandlingTurns;
using Clock = HandlingTurns::Clock;

// Two sites, as the table keeps them.
const http_kit::SiteShare siteA, siteB;
const HandlingTurns::Site a = &siteA, b = &siteB;

// How many lines of the log (held in memory: no log file is open) hold `text`.
int logLinesWith(const std::string& text) {
    std::lock_guard<Log::Mutex> guard(Log::mutex);
    const std::string log = Log::pendingStream.str();
    int count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
}

// A site has at most its bound handled at once; the rest wait in the order
// they were read (not the order they were told), another site does not
// wait behind them, and a request given up while it waited is passed over.
TEST(KitHandlingTurns, ASiteWaitsInTheOrderItsRequestsWereRead) {
    HandlingTurns turns(2);
    auto now = Clock::now();
    turns.start(a);
    EXPECT_TRUE(turns.mayStart(a));
    turns.start(a);
    EXPECT_FALSE(turns.mayStart(a));
    EXPECT_TRUE(turns.mayStart(b)) << "another site's requests do not wait";
    const std::vector<std::pair<int, std::uint64_t>> waiting = {{3, 13}, {1, 11}, {4, 14}, {2, 12}};
    for (const auto& [second, id] : waiting) turns.wait(a, now + std::chrono::seconds(second), id);
    EXPECT_EQ(turns.queued(a), 4u);
    EXPECT_EQ(turns.next(), std::nullopt) << "no place in handling is free";

    turns.stopWaiting(a, now + std::chrono::seconds(1), 11);  // given up while it waited
    turns.end(a);
    std::vector<std::uint64_t> order;
    for (int i = 0; i < 3; ++i) {
        std::optional<std::uint64_t> next = turns.next();
        ASSERT_TRUE(next) << "turn " << i;
        EXPECT_EQ(turns.next(), next) << "it waits until it is taken";
        order.push_back(*next);
        turns.stopWaiting(a, now + std::chrono::seconds(*next - 10), *next);
        turns.start(a);
        EXPECT_EQ(turns.next(), std::nullopt);
        turns.end(a);
    }
    EXPECT_EQ(order, std::vector<std::uint64_t>({12, 13, 14}));
    EXPECT_EQ(turns.queued(a), 0u);
    EXPECT_EQ(turns.handling(a), 1u);
    turns.end(a);
    const int faults = logLinesWith("ERROR: internal: ");
    turns.end(a);  // once too often: the caller's fault, said; nothing below none
    EXPECT_EQ(turns.handling(a), 0u);
    EXPECT_EQ(logLinesWith("ERROR: internal: "), faults + 1);
    turns.end(b);  // a site never handled
    EXPECT_EQ(logLinesWith("ERROR: internal: "), faults + 2);
    EXPECT_EQ(turns.next(), std::nullopt);
}

// Each site with room takes its turn: one site's queue does not hold
// another's back, and a site whose places are full is passed over.
TEST(KitHandlingTurns, EachSiteWithRoomTakesItsTurn) {
    HandlingTurns turns(1);
    auto now = Clock::now();
    turns.start(a);
    turns.wait(a, now, 1);
    turns.wait(b, now + std::chrono::seconds(1), 2);
    EXPECT_EQ(turns.next(), std::optional<std::uint64_t>(2)) << "site a has no room";
    turns.stopWaiting(b, now + std::chrono::seconds(1), 2);
    turns.start(b);
    EXPECT_EQ(turns.next(), std::nullopt);
    turns.end(a);
    EXPECT_EQ(turns.next(), std::optional<std::uint64_t>(1));
}

}  // namespace

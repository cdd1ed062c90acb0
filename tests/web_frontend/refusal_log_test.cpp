// The log of refusals to web visitors: one line a minute per address and
// kind, the count left out in the next one, nothing lost between threads,
// and a table that stays bounded however many addresses refusals come from.

#include "web/frontend/refusal_log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = http_kit::RefusalLog::Clock;
using std::chrono::seconds;

struct Lines {
    std::mutex mutex;
    std::vector<std::string> all;
    http_kit::RefusalLog::Writer writer() {
        return [this](const std::string& line) {
            std::lock_guard<std::mutex> guard(mutex);
            all.push_back(line);
        };
    }
    // The lines written since the last call.
    std::vector<std::string> take() {
        std::lock_guard<std::mutex> guard(mutex);
        std::vector<std::string> out;
        out.swap(all);
        return out;
    }
};

// The refusals a line stands for: 1, or the count it says was left out.
unsigned long refusals_in(const std::string& line) {
    std::smatch m;
    if (std::regex_search(line, m, std::regex(", ([0-9]+) more times since the last such line: ")))
        return std::stoul(m[1]);
    return 1;
}

TEST(RefusalLog, OneLineAMinutePerAddressAndKindWithTheCountLeftOut) {
    Lines lines;
    http_kit::RefusalLog log(100, lines.writer());
    Clock::time_point t0 = Clock::now();
    struct Step {
        int at;  // seconds after t0
        const char* peer;
        int kind;
        std::vector<std::string> written;
    } steps[] = {
        {0, "10.0.0.1", 408, {"Warning: web visitor 10.0.0.1: answered 408, no complete request in time"}},
        {1, "10.0.0.1", 408, {}},
        {2, "10.0.0.1", 408, {}},
        // another kind, another address: lines of their own
        {3, "10.0.0.1", 429, {"Warning: web visitor 10.0.0.1: answered 429, too many wrong passwords"}},
        {4, "10.0.0.2", 408, {"Warning: web visitor 10.0.0.2: answered 408, no complete request in time"}},
        {5, "10.0.0.2", http_kit::refusal_given_up,
         {"Warning: web visitor 10.0.0.2: its connection given up, the connection table being full"}},
        // an answer that is no refusal is not written
        {6, "10.0.0.2", 404, {}},
        {59, "10.0.0.1", 408, {}},
        // the minute of the first line is over: the count comes, and this
        // refusal is counted for the next minute's line
        {60, "10.0.0.1", 408,
         {"Warning: web visitor 10.0.0.1, 3 more times since the last such line: answered 408, no complete request "
          "in time"}},
        // 10.0.0.1's 429 and 10.0.0.2's 408 had no more: forgotten, so a
        // new one is written at once
        {70, "10.0.0.2", 408, {"Warning: web visitor 10.0.0.2: answered 408, no complete request in time"}},
        {119, "10.0.0.1", 408, {}},
    };
    for (const auto& s : steps) {
        log.note(s.peer, s.kind, t0 + seconds(s.at));
        EXPECT_EQ(lines.take(), s.written) << "at " << s.at << " s: " << s.peer << " " << s.kind;
    }
    // The refusals stop: the count still comes when its minute is over.
    log.flush(t0 + seconds(119));
    EXPECT_TRUE(lines.take().empty());
    log.flush(t0 + seconds(120));
    EXPECT_EQ(lines.take(), std::vector<std::string>{"Warning: web visitor 10.0.0.1, 2 more times since the last such "
                                                     "line: answered 408, no complete request in time"});
    log.flush(t0 + seconds(300));
    EXPECT_TRUE(lines.take().empty());
    EXPECT_EQ(log.entries(), 0u);
}

TEST(RefusalLog, ManyAddressesNeitherGrowTheTableNorFillTheLog) {
    Lines lines;
    const std::size_t bound = 50;
    http_kit::RefusalLog log(bound, lines.writer());
    Clock::time_point t0 = Clock::now();
    for (int i = 0; i < 10000; ++i) {
        std::string peer = "10.1." + std::to_string(i / 256) + "." + std::to_string(i % 256);
        log.note(peer, 400, t0 + std::chrono::milliseconds(i));
        log.note(peer, 408, t0 + std::chrono::milliseconds(i));
    }
    // Each kind once for the addresses beyond the table.
    EXPECT_LE(log.entries(), bound + 2);
    std::vector<std::string> written = lines.take();
    EXPECT_EQ(written.size(), bound + 2) << written.back();
    EXPECT_NE(written.back().find("web visitors at addresses beyond the 50 logged one by one: answered 408,"),
              std::string::npos)
        << written.back();
    // A minute on, the table's places are free again for addresses of their own.
    log.note("10.2.0.1", 400, t0 + seconds(80));
    written = lines.take();
    ASSERT_FALSE(written.empty());
    EXPECT_NE(written.back().find("web visitor 10.2.0.1: answered 400,"), std::string::npos)
        << written.back();
    EXPECT_LE(log.entries(), bound + 2);
}

TEST(RefusalLog, NoRefusalIsLostBetweenThreads) {
    Lines lines;
    http_kit::RefusalLog log(8, lines.writer());
    Clock::time_point t0 = Clock::now();
    const int threads = 6, each = 3000;
    std::atomic<int> clockTicks{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            for (int i = 0; i < each; ++i) {
                // A clock that runs through several minutes while they race.
                auto now = t0 + std::chrono::milliseconds(50 * clockTicks++);
                log.note("10.0.0." + std::to_string((t + i) % 12), i % 2 ? 429 : 503, now);
                if (i % 100 == 0) log.flush(now);
            }
        });
    for (auto& t : pool) t.join();
    log.flush(t0 + std::chrono::hours(1));
    log.flush(t0 + std::chrono::hours(2));
    unsigned long counted = 0;
    for (const auto& line : lines.take()) counted += refusals_in(line);
    EXPECT_EQ(counted, static_cast<unsigned long>(threads * each));
    EXPECT_EQ(log.entries(), 0u);
}

}  // namespace

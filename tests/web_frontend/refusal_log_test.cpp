// The log of refusals to web visitors: one line a minute per site and kind,
// the count left out in the next one, at most a budget of lines a minute in
// all with the rest summed up per kind, nothing lost between threads, and a
// table that stays bounded however many sites refusals come from.

#include "web/frontend/refusal_log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = http_kit::RefusalLog::Clock;
using std::chrono::milliseconds;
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

const char* const leftOutLine = "Warning: web visitors left out of this log in the last minute, ";

// The refusals a line stands for: 1, the count it says was left out, or
// the refusals a line of what the budget left out sums up.
unsigned long refusals_in(const std::string& line) {
    std::smatch m;
    if (std::regex_search(line, m, std::regex(", ([0-9]+) more times since the last such line: ")))
        return std::stoul(m[1]);
    if (std::regex_search(line, m, std::regex("in the last minute, ([0-9]+) refusals? from ")))
        return std::stoul(m[1]);
    return 1;
}

// A refusal noted at a time, and the lines it must bring out.
struct Step {
    int at;  // seconds after t0
    const char* peer;
    int kind;
    std::vector<std::string> written;
};

template <std::size_t N>
void note_steps(http_kit::RefusalLog& log, Lines& lines, Clock::time_point t0, const Step (&steps)[N]) {
    for (const auto& s : steps) {
        log.note(s.peer, s.kind, t0 + seconds(s.at));
        EXPECT_EQ(lines.take(), s.written) << "at " << s.at << " s: " << s.peer << " " << s.kind;
    }
}

TEST(RefusalLog, OneLineAMinutePerAddressAndKindWithTheCountLeftOut) {
    Lines lines;
    http_kit::RefusalLog log(100, lines.writer());
    Clock::time_point t0 = Clock::now();
    const Step steps[] = {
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
    note_steps(log, lines, t0, steps);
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
    // A line for each place of the table; the rest waits to be summed up.
    EXPECT_LE(log.entries(), bound);
    std::vector<std::string> written = lines.take();
    EXPECT_EQ(written.size(), bound) << written.back();
    // A minute on, what was left out is summed up per kind, and the table's
    // places are free again for sites of their own.
    log.note("10.2.0.1", 400, t0 + seconds(80));
    EXPECT_EQ(lines.take(),
              (std::vector<std::string>{
                  std::string(leftOutLine) + "9975 refusals from more than 50 sites: answered 400, a malformed request",
                  std::string(leftOutLine) + "9975 refusals from more than 50 sites: answered 408, no complete "
                                             "request in time",
                  "Warning: web visitor 10.2.0.1: answered 400, a malformed request"}));
    EXPECT_LE(log.entries(), bound);
}

// IPv6 visitors are counted by their /48: a visitor with a whole site of
// addresses gets one line a minute, like one with a single address.
TEST(RefusalLog, IPv6AddressesAreCountedByTheirSite) {
    Lines lines;
    http_kit::RefusalLog log(100, lines.writer());
    Clock::time_point t0 = Clock::now();
    const Step steps[] = {
        {0, "2001:db8:1:2::7", 400, {"Warning: web visitor 2001:db8:1::/48: answered 400, a malformed request"}},
        // another /64 of the same /48, another address of the same /64
        {1, "2001:db8:1:ffff::1", 400, {}},
        {2, "2001:db8:1:2::8", 400, {}},
        // the next /48 is another site
        {3, "2001:db8:2::1", 400, {"Warning: web visitor 2001:db8:2::/48: answered 400, a malformed request"}},
        // another kind of the first site
        {4, "2001:db8:1:3::1", http_kit::refusal_handshake_late,
         {"Warning: web visitor 2001:db8:1::/48: its TLS handshake not finished in time"}},
        // an IPv4 visitor on the dual-stack socket is its IPv4 address
        {5, "::ffff:192.0.2.7", 400, {"Warning: web visitor 192.0.2.7: answered 400, a malformed request"}},
        {6, "192.0.2.7", 400, {}},
        {60, "2001:db8:1:4::4", 400,
         {"Warning: web visitor 2001:db8:1::/48, 2 more times since the last such line: answered 400, a malformed "
          "request"}},
        {66, "192.0.2.8", 400,
         {"Warning: web visitor 192.0.2.7, 1 more times since the last such line: answered 400, a malformed request",
          "Warning: web visitor 192.0.2.8: answered 400, a malformed request"}},
    };
    note_steps(log, lines, t0, steps);
}

// More sites than the budget of lines a minute: the first have their lines,
// the rest are summed up per kind a minute after the first left out, each
// site counted once however often it was refused.
TEST(RefusalLog, SitesBeyondTheBudgetAreSummedUpPerKind) {
    struct Case {
        const char* what;
        std::size_t bound, budget;
        int sites, rounds;  // each site refused `rounds` times, 400 then 421 in turn
        std::size_t firstLines;
        std::vector<std::string> aMinuteLater;  // besides the counts of the sites with lines
    } cases[] = {
        {"within the budget", 100, 60, 40, 1, 40, {}},
        {"beyond the budget", 100, 60, 100, 1, 60,
         {std::string(leftOutLine) + "40 refusals from 40 sites: answered 400, a malformed request"}},
        {"again and again", 100, 60, 100, 4, 60,
         {std::string(leftOutLine) + "80 refusals from 40 sites: answered 400, a malformed request",
          std::string(leftOutLine) + "200 refusals from 100 sites: answered 421, a Host naming another machine"}},
        {"beyond the table", 10, 60, 30, 1, 10,
         {std::string(leftOutLine) + "20 refusals from more than 10 sites: answered 400, a malformed request"}},
        {"more sites than can be told apart", 10, 5, 30, 2, 5,
         {std::string(leftOutLine) + "25 refusals from more than 10 sites: answered 400, a malformed request",
          std::string(leftOutLine) + "30 refusals from more than 10 sites: answered 421, a Host naming another "
                                     "machine"}},
        {"an IPv6 site each", 100, 3, 6, 1, 3,
         {std::string(leftOutLine) + "3 refusals from 3 sites: answered 400, a malformed request"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Lines lines;
        http_kit::RefusalLog log(c.bound, lines.writer(), c.budget);
        Clock::time_point t0 = Clock::now();
        unsigned long notes = 0;
        for (int r = 0; r < c.rounds; ++r)
            for (int i = 0; i < c.sites; ++i) {
                std::string peer = std::string(c.what).find("IPv6") != std::string::npos
                                       ? "2001:db8:" + std::to_string(i) + ":1::" + std::to_string(r + 1)
                                       : "10.3.0." + std::to_string(i);
                log.note(peer, r % 2 ? 421 : 400, t0 + milliseconds(10 * ++notes));
            }
        log.flush(t0 + seconds(59));
        std::vector<std::string> first = lines.take();
        EXPECT_EQ(first.size(), c.firstLines);
        for (const auto& line : first) EXPECT_EQ(line.find(leftOutLine), std::string::npos) << line;
        log.flush(t0 + seconds(61));
        std::vector<std::string> later = lines.take(), summed;
        unsigned long counted = 0;
        for (const auto& line : first) counted += refusals_in(line);
        for (const auto& line : later) {
            counted += refusals_in(line);
            if (line.find(leftOutLine) == 0) summed.push_back(line);
        }
        EXPECT_EQ(summed, c.aMinuteLater);
        log.flush(t0 + seconds(200));
        for (const auto& line : lines.take()) counted += refusals_in(line);
        EXPECT_EQ(counted, notes);
        EXPECT_LE(log.entries(), c.bound);
    }
}

// Five minutes of 5,000 IPv4 sites and a whole IPv6 /48 refused without a
// pause: no minute has more lines than the budget and one line per kind of
// what it left out, and every refusal is in the log.
TEST(RefusalLog, NoMinuteWritesMoreThanTheBudget) {
    std::vector<std::pair<Clock::time_point, std::string>> written;
    Clock::time_point now = Clock::now();
    const Clock::time_point t0 = now;
    http_kit::RefusalLog log(2048, [&](const std::string& line) { written.emplace_back(now, line); }, 60);
    unsigned long notes = 0;
    for (int i = 0; i < 60000; ++i, now += milliseconds(5)) {
        if (i % 3 == 0) {
            char peer[64];
            std::snprintf(peer, sizeof peer, "fd00:77:0:%x::%x", i % 64, i);
            log.note(peer, 400, now);
        } else {
            int k = i % 5000;
            log.note("127.1." + std::to_string(k / 250) + "." + std::to_string(k % 250 + 1), i % 2 ? 421 : 400, now);
        }
        ++notes;
        if (i % 100 == 0) log.flush(now);
    }
    now += std::chrono::hours(1);
    log.flush(now);
    now += std::chrono::hours(1);
    log.flush(now);

    unsigned long counted = 0;
    std::deque<Clock::time_point> lastMinute, lastMinuteSums;
    for (const auto& w : written) {
        counted += refusals_in(w.second);
        bool sum = w.second.find(leftOutLine) == 0;
        auto& window = sum ? lastMinuteSums : lastMinute;
        window.push_back(w.first);
        while (window.front() + seconds(60) <= w.first) window.pop_front();
        EXPECT_LE(window.size(), sum ? 2u : 60u) << (w.first - t0).count() << ": " << w.second;
        if (w.second.find("fd00:77:") != std::string::npos) {
            EXPECT_NE(w.second.find("web visitor fd00:77::/48"), std::string::npos) << w.second;
        }
    }
    EXPECT_EQ(counted, notes);
    EXPECT_LT(written.size(), 5 * (60u + 2) + 60 + 2);
    EXPECT_EQ(log.entries(), 0u);
}

// Refusals noted together (the newcomers of a site shed in one pass over
// the listen queue) write what as many notes one after another write: the
// same lines, the same counts left out, within the budget and beyond it,
// in the table and beyond its bound.
TEST(RefusalLog, RefusalsNotedTogetherAreWrittenAsOneByOne) {
    struct Case {
        const char* what;
        std::size_t bound, budget;
        std::vector<std::pair<const char*, unsigned long>> notes;  // each a second after the one before
    } cases[] = {
        {"one site", 10, 60, {{"192.0.2.1", 500}, {"192.0.2.1", 3}, {"192.0.2.1", 1}}},
        {"beyond the budget", 10, 2, {{"192.0.2.1", 40}, {"192.0.2.2", 7}, {"192.0.2.3", 9}, {"192.0.2.3", 2}}},
        {"beyond the table", 2, 60, {{"192.0.2.1", 4}, {"192.0.2.2", 5}, {"192.0.2.3", 6}, {"192.0.2.4", 1}}},
        {"an IPv6 site", 10, 60, {{"2001:db8:1:2::1", 30}, {"2001:db8:1:3::1", 20}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Lines together, oneByOne;
        http_kit::RefusalLog a(c.bound, together.writer(), c.budget), b(c.bound, oneByOne.writer(), c.budget);
        Clock::time_point t0 = Clock::now();
        int second = 0;
        for (const auto& [peer, count] : c.notes) {
            auto now = t0 + seconds(++second);
            a.note(peer, http_kit::refusal_shed, now, count);
            for (unsigned long i = 0; i < count; ++i) b.note(peer, http_kit::refusal_shed, now);
            EXPECT_EQ(together.take(), oneByOne.take()) << peer;
        }
        for (int minutes : {1, 2, 5}) {
            a.flush(t0 + std::chrono::minutes(minutes));
            b.flush(t0 + std::chrono::minutes(minutes));
            EXPECT_EQ(together.take(), oneByOne.take()) << minutes << " minutes on";
        }
        EXPECT_EQ(a.entries(), b.entries());
    }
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

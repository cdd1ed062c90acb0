// Whom a full connection table gives up, without sockets: each row fills a
// table with connections of given sites and states, and a newcomer asks for
// room.

#include "web/frontend/connection_table.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <iterator>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using http_kit::Clock;
using http_kit::Connection;
using http_kit::ConnectionTable;
using http_kit::Phase;

sockaddr_storage address(const std::string& text) {
    sockaddr_storage a{};
    if (text.find(':') == std::string::npos) {
        auto& v4 = reinterpret_cast<sockaddr_in&>(a);
        v4.sin_family = AF_INET;
        EXPECT_EQ(inet_pton(AF_INET, text.c_str(), &v4.sin_addr), 1) << text;
    } else {
        auto& v6 = reinterpret_cast<sockaddr_in6&>(a);
        v6.sin6_family = AF_INET6;
        EXPECT_EQ(inet_pton(AF_INET6, text.c_str(), &v6.sin6_addr), 1) << text;
    }
    return a;
}

// A connection as the row sets it up: from where, whether a byte of it has
// arrived, its phase, and how long it has waited.
struct Holder {
    const char* peer;
    bool heard;
    Phase phase;
    int waitedSeconds;
};

struct ChoiceCase {
    const char* name;
    std::vector<Holder> holders;  // they fill the table
    const char* newcomer;
    int givenUp;  // index into holders, or -1: no room (the newcomer is told to come back)
};

void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

const Phase reading = Phase::reading, handshake = Phase::handshake, queued = Phase::queued,
            handling = Phase::handling, writing = Phase::writing, draining = Phase::draining;

struct KitTableChoice : ::testing::TestWithParam<ChoiceCase> {};

INSTANTIATE_TEST_SUITE_P(
    , KitTableChoice,
    ::testing::Values(
        ChoiceCase{
            "NeverHeardBeforeLongestWaiting",
            {{"127.0.0.5", true, reading, 30}, {"127.0.0.5", false, reading, 2}, {"127.0.0.5", false, reading, 1}},
            "127.0.0.9",
            1},
        ChoiceCase{"NeverHeardUnderTlsHasNotSentItsClientHello",
                   {{"127.0.0.5", true, handshake, 30}, {"127.0.0.5", false, handshake, 1}},
                   "127.0.0.9",
                   1},
        ChoiceCase{
            "ThenTheLongestWaiting",
            {{"127.0.0.5", true, reading, 5}, {"127.0.0.5", true, handshake, 9}, {"127.0.0.5", true, reading, 2}},
            "127.0.0.9",
            1},
        ChoiceCase{
            "TheSiteHoldingMostGivesUpThoughItsConnectionsSpoke",
            {{"127.0.0.5", false, reading, 60}, {"127.0.0.6", true, reading, 1}, {"127.0.0.6", true, reading, 2}},
            "127.0.0.9",
            2},
        ChoiceCase{
            "ANewcomerOfTheBiggestSiteGivesUpItsOwn",
            {{"127.0.0.5", true, reading, 60}, {"127.0.0.6", true, reading, 1}, {"127.0.0.6", false, reading, 2}},
            "127.0.0.6",
            2},
        ChoiceCase{"AmongEqualSitesTheNewcomerGivesUpItsOwn",
                   {{"127.0.0.5", true, reading, 60}, {"127.0.0.6", true, reading, 1}},
                   "127.0.0.6",
                   1},
        ChoiceCase{"SixtyFourBitPrefixesOfOneSlash48AreOneSite",
                   {{"fd00:77:0:1::1", true, reading, 1},
                    {"fd00:77:0:2::1", true, reading, 3},
                    {"fd00:77:0:3::1", true, reading, 2},
                    {"127.0.0.5", false, reading, 9},
                    {"127.0.0.6", false, reading, 9}},
                   "127.0.0.9",
                   1},
        ChoiceCase{"TwoSlash48sAreTwoSites",
                   {{"fd00:77::1", true, reading, 1},
                    {"fd00:78::1", true, reading, 3},
                    {"127.0.0.5", true, reading, 1},
                    {"127.0.0.5", true, reading, 2}},
                   "fd00:79::1",
                   3},
        ChoiceCase{
            "AMappedAddressIsItsIpv4Site",
            {{"::ffff:127.0.0.5", true, reading, 1}, {"127.0.0.5", true, reading, 2}, {"127.0.0.6", true, reading, 9}},
            "127.0.0.9",
            1},
        ChoiceCase{"AnAnsweredConnectionDrainingMayBeGivenUp",
                   {{"127.0.0.5", true, handling, 9}, {"127.0.0.5", true, draining, 3}},
                   "127.0.0.9",
                   1},
        ChoiceCase{"ARequestWaitingToBeHandledMayBeGivenUp",
                   {{"127.0.0.5", true, handling, 9}, {"127.0.0.5", true, queued, 3}},
                   "127.0.0.9",
                   1},
        ChoiceCase{"AnAnswerBeingWrittenMayBeGivenUp",
                   {{"127.0.0.5", true, handling, 9}, {"127.0.0.5", true, writing, 8}},
                   "127.0.0.9",
                   1},
        ChoiceCase{"TheWaitingBeforeTheAnswersBeingWritten",
                   {{"127.0.0.5", true, writing, 60}, {"127.0.0.5", true, draining, 1}, {"127.0.0.5", true, reading, 2}},
                   "127.0.0.9",
                   2},
        ChoiceCase{"TheAnswerWrittenLongestFirst",
                   {{"127.0.0.5", true, writing, 3}, {"127.0.0.5", true, writing, 9}, {"127.0.0.5", true, writing, 5}},
                   "127.0.0.9",
                   1},
        ChoiceCase{"ANewcomerOfTheBiggestSiteGivesUpItsOwnAnswer",
                   {{"127.0.0.5", true, writing, 3}, {"127.0.0.5", true, writing, 9}, {"127.0.0.6", true, reading, 1}},
                   "127.0.0.5",
                   1},
        ChoiceCase{"NeverOneBeingHandled",
                   {{"127.0.0.5", true, handling, 9}, {"127.0.0.5", true, handling, 8}},
                   "127.0.0.9",
                   -1},
        ChoiceCase{"ASiteWhollyBeingHandledIsPassedOverForTheNextBiggest",
                   {{"127.0.0.5", true, handling, 9},
                    {"127.0.0.5", true, handling, 9},
                    {"127.0.0.5", true, handling, 9},
                    {"127.0.0.6", true, reading, 1},
                    {"127.0.0.6", true, reading, 2},
                    {"127.0.0.7", false, reading, 3}},
                   "127.0.0.9",
                   4},
        ChoiceCase{"ButNeverForAnEqualOrSmallerSiteThanTheNewcomers",
                   {{"127.0.0.5", true, handling, 9},
                    {"127.0.0.5", true, handling, 9},
                    {"127.0.0.6", false, reading, 1},
                    {"127.0.0.6", false, reading, 2}},
                   "127.0.0.5",
                   -1}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

TEST_P(KitTableChoice, AFullTableGivesUpTheRightConnection) {
    const ChoiceCase& row = GetParam();
    ConnectionTable table(row.holders.size(), [](Connection&) {});
    std::vector<Connection*> held;
    auto now = Clock::now();
    for (const auto& h : row.holders) {
        auto since = now - std::chrono::seconds(h.waitedSeconds);
        Connection& c = table.add(-1, address(h.peer), false, Phase::reading, since);
        if (h.heard) table.heard(c);
        table.moveTo(c, h.phase, since);
        held.push_back(&c);
    }
    EXPECT_EQ(table.open(), row.holders.size());

    EXPECT_EQ(table.makeRoom(address(row.newcomer)), row.givenUp >= 0);
    for (std::size_t i = 0; i < held.size(); ++i)
        EXPECT_EQ(held[i]->phase == Phase::closing, static_cast<int>(i) == row.givenUp) << "connection " << i;
    EXPECT_EQ(table.open(), row.holders.size() - (row.givenUp >= 0 ? 1 : 0));
}

// Asks for room for a newcomer and adds it: the peer of the connection given
// up for it, "room" when there was room, "none" when it goes to the overflow.
std::string admit(ConnectionTable& table, const char* newcomer) {
    std::vector<Connection*> before;
    for (auto& c : table.all())
        if (c.phase != Phase::closing) before.push_back(&c);
    std::string outcome = "room";
    if (!table.makeRoom(address(newcomer))) outcome = "none";
    for (auto* c : before)
        if (c->phase == Phase::closing) outcome = c->peer;
    table.add(-1, address(newcomer), outcome == "none");
    return outcome;
}

// A site gives up its own while it holds the most places; once the places
// are shared evenly, each newcomer gives up one of its own site. What is
// being handled is not given up from the moment the table hears of it.
TEST(KitTableShares, ACrowdGivesUpItsOwnUntilSharesAreEven) {
    ConnectionTable table(6, [](Connection&) {});
    for (int i = 0; i < 6; ++i) EXPECT_EQ(admit(table, "127.0.0.5"), "room");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(admit(table, "127.0.0.4"), "127.0.0.5");
    EXPECT_EQ(admit(table, "127.0.0.4"), "127.0.0.4");
    EXPECT_EQ(admit(table, "127.0.0.5"), "127.0.0.5");
    for (auto& c : table.all())
        if (c.peer == "127.0.0.4" && c.phase != Phase::closing) {
            table.heard(c);
            table.moveTo(c, Phase::handling);
        }
    EXPECT_EQ(admit(table, "127.0.0.7"), "127.0.0.5");
    EXPECT_EQ(admit(table, "127.0.0.7"), "127.0.0.5");
    EXPECT_EQ(admit(table, "127.0.0.4"), "none") << "a smaller site gave up one for a site being handled";
    EXPECT_EQ(table.open(), 6u);
}

// The overflow and the open count are kept as connections come and go; a
// closed connection leaves its place at once.
TEST(KitTableShares, TheCountsFollowConnectionsInAndOut) {
    ConnectionTable table(2, [](Connection&) {});
    Connection& a = table.add(-1, address("127.0.0.5"), false);
    table.add(-1, address("127.0.0.6"), false);
    std::vector<Connection*> refused;
    for (std::size_t i = 0; i < ConnectionTable::overflowConnections; ++i) {
        EXPECT_FALSE(table.overflowFull());
        refused.push_back(&table.add(-1, address("127.0.0.7"), true));
    }
    EXPECT_TRUE(table.overflowFull());
    EXPECT_EQ(table.open(), 2u);
    table.moveTo(*refused[0], Phase::closing);
    EXPECT_FALSE(table.overflowFull());
    table.drop(*refused[1]);
    table.moveTo(a, Phase::handling);
    table.moveTo(a, Phase::closing);
    EXPECT_EQ(table.open(), 1u);
    EXPECT_TRUE(table.makeRoom(address("127.0.0.8")));
    table.sweep();
    EXPECT_EQ(table.all().size(), 1u + ConnectionTable::overflowConnections - 2);
}

// A site has at most handlingPerSite requests handled at once; the rest wait
// in arrival order and are handed on one by one as places in handling free,
// and whoever holds a request learns when nobody waits for it any more.
TEST(KitTableShares, ASiteHasABoundedNumberOfRequestsHandled) {
    const std::size_t bound = ConnectionTable::handlingPerSite;
    ConnectionTable table(bound + 8, [](Connection&) {});
    auto now = Clock::now();
    std::vector<Connection*> handled, waiting;
    for (std::size_t i = 0; i < bound + 3; ++i) {
        Connection& c = table.add(-1, address("fd00:77:0:" + std::to_string(i % 5) + "::1"), false);
        table.heard(c);
        if (table.mayHandle(c)) {
            table.moveTo(c, Phase::handling);
            handled.push_back(&c);
        } else {
            table.moveTo(c, Phase::queued, now + std::chrono::seconds(i));
            waiting.push_back(&c);
        }
    }
    ASSERT_EQ(handled.size(), bound) << "the /48 is one site";
    Connection& other = table.add(-1, address("127.0.0.9"), false);
    EXPECT_TRUE(table.mayHandle(other)) << "another site's requests do not wait";
    EXPECT_EQ(table.nextToHandle(), nullptr) << "no place in handling is free";

    table.moveTo(*waiting[0], Phase::closing);  // given up while it waited
    handled[0]->abandoned = std::make_shared<std::atomic<bool>>(false);
    auto abandoned = handled[0]->abandoned;
    table.moveTo(*handled[0], Phase::writing);
    EXPECT_TRUE(*abandoned);
    table.moveTo(*handled[1], Phase::closing);
    for (std::size_t i = 1; i < 3; ++i) {
        Connection* next = table.nextToHandle();
        ASSERT_EQ(next, waiting[i]) << "turn " << i;
        table.moveTo(*next, Phase::handling);
    }
    EXPECT_EQ(table.nextToHandle(), nullptr);
}

// What the table keeps of one site, recounted from the list.
struct Recount {
    std::size_t places = 0;
    std::set<std::uint64_t> silent;
    http_kit::SiteShare::ByTime waiting, written;
    std::size_t handling = 0, queued = 0;
};

// Recounts every site's places, its sets of what may be reused, whether it
// is among the sites with something to reuse, and its requests handled and
// waiting their turn, from the connections of the list, and compares them
// with what the table keeps.
void expect_sites_match_list(ConnectionTable& table, std::size_t handledPerSite, const std::string& step) {
    std::map<const http_kit::SiteShare*, Recount> sites;
    std::size_t open = 0;
    for (const Connection& c : table.all()) {
        if (c.phase == Phase::closing || c.overflow) continue;
        ++open;
        ASSERT_NE(c.place.site, nullptr) << step;
        Recount& r = sites[c.place.site];
        ++r.places;
        switch (c.phase) {
        case Phase::handshake:
        case Phase::reading:
            if (!c.heard) {
                r.silent.insert(c.id);
                break;
            }
            r.waiting.emplace(c.since, c.id);
            break;
        case Phase::queued:
            ++r.queued;
            r.waiting.emplace(c.since, c.id);
            break;
        case Phase::draining:
            r.waiting.emplace(c.since, c.id);
            break;
        case Phase::writing:
            r.written.emplace(c.since, c.id);
            break;
        case Phase::handling:
            ++r.handling;
            break;
        case Phase::closing:
            break;
        }
    }
    EXPECT_EQ(table.open(), open) << step;
    for (const auto& [site, r] : sites) {
        SCOPED_TRACE(step + ", site " + site->name);
        EXPECT_EQ(site->places, r.places);
        EXPECT_EQ(site->silent, r.silent);
        EXPECT_EQ(site->waiting, r.waiting);
        EXPECT_EQ(site->written, r.written);
        EXPECT_EQ(site->reusable, !r.silent.empty() || !r.waiting.empty() || !r.written.empty());
        EXPECT_EQ(table.turns().handling(site), r.handling);
        EXPECT_EQ(table.turns().queued(site), r.queued);
        EXPECT_LE(r.handling, handledPerSite);
    }
}

// Long random walks of a small table through what the loop does (newcomers
// that take a place or are given one up, first bytes, each phase to the
// next, requests taken from their turn, closings, sweeps): after each step
// every site's counts and sets match the list. Seeded: the same walks every
// run.
TEST(KitTableShares, RandomWalksKeepEverySiteInStepWithTheList) {
    const char* peers[] = {"127.0.0.5", "127.0.0.6", "127.0.0.7", "fd00:77:0:1::1", "fd00:77:0:2::1", "fd00:78::1"};
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
        // A small table, most newcomers from one site, and a small bound on
        // what a site has handled: the table fills, gives up, and requests
        // wait their turn.
        const std::size_t handledPerSite = 3;
        ConnectionTable table(16, [](Connection&) {}, nullptr, handledPerSite);
        auto now = Clock::now();
        std::size_t givenUp = 0, waited = 0;
        for (int step = 0; step < 20000; ++step) {
            now += std::chrono::milliseconds(pick(50));
            std::vector<Connection*> open;
            for (auto& c : table.all())
                if (c.phase != Phase::closing) open.push_back(&c);
            Connection* c = open.empty() ? nullptr : open[pick(open.size())];
            std::string what;
            switch (pick(8)) {
            case 0:
            case 1: {
                const char* peer = pick(3) ? peers[0] : peers[pick(std::size(peers))];
                what = std::string("a newcomer from ") + peer;
                bool full = table.open() == table.places();
                bool room = table.makeRoom(address(peer));
                givenUp += full && room;
                if (room || !table.overflowFull())
                    table.add(-1, address(peer), !room, pick(2) ? Phase::handshake : Phase::reading, now);
                break;
            }
            case 2:
                if (!c) continue;
                what = "a first byte";
                table.heard(*c);
                break;
            case 3:
            case 4:
            case 5: {
                if (!c || c->overflow) continue;
                what = "a step of connection " + std::to_string(c->id);
                switch (c->phase) {
                case Phase::handshake:
                    table.heard(*c);
                    table.moveTo(*c, Phase::reading, now);
                    break;
                case Phase::reading:
                    table.heard(*c);
                    if (pick(3) == 0)
                        table.moveTo(*c, Phase::writing, now);  // a refusal, or a quick handler
                    else if (table.mayHandle(*c))
                        table.moveTo(*c, Phase::handling, now);
                    else {
                        table.moveTo(*c, Phase::queued, now);
                        ++waited;
                    }
                    break;
                case Phase::handling:
                    table.moveTo(*c, Phase::writing, now);
                    break;
                case Phase::writing:
                    table.moveTo(*c, Phase::draining, now);
                    break;
                case Phase::queued:  // taken from its turn only
                case Phase::draining:
                case Phase::closing:
                    table.moveTo(*c, Phase::closing, now);
                    break;
                }
                break;
            }
            case 6:
                if (!c) continue;
                what = "closing connection " + std::to_string(c->id);
                table.moveTo(*c, Phase::closing, now);
                break;
            case 7:
                what = "turns taken";
                while (Connection* next = table.nextToHandle()) {
                    ASSERT_EQ(next->phase, Phase::queued);
                    table.moveTo(*next, Phase::handling, now);
                }
                table.sweep();
                break;
            }
            expect_sites_match_list(table, handledPerSite, "step " + std::to_string(step) + ": " + what);
            if (::testing::Test::HasFailure()) return;
        }
        EXPECT_GT(givenUp, 100u) << "the walk seldom filled the table";
        EXPECT_GT(waited, 20u) << "the walk seldom made a request wait its turn";
    }
}

// What a low limit of descriptors leaves the table and the listener: at every
// limit from the least a table asks for up to what it needs in full, what
// it gives, with the overflow and the process's own, fits in the limit, and
// none is below its fewest nor above its full figure. A listener told to keep fewer than its fewest is
// an error, not one that stops accepting.
TEST(KitTableLimit, EveryLimitTheServerStartsUnderHoldsWhatItGives) {
    using http_kit::Listener;
    EXPECT_EQ(ConnectionTable::leastDescriptors(1024), 216u);
    for (std::size_t places : {16u, 64u, 100u, 1024u, 4096u}) {
        const Listener::Keep full = Listener::Keep::full(places);
        const std::size_t needed = ConnectionTable::descriptorsFor(places, full);
        const std::size_t least = ConnectionTable::leastDescriptors(places);
        for (std::size_t limit = least; limit < needed; ++limit) {
            const ConnectionTable::Shares s = ConnectionTable::shareLimit(limit, places);
            const std::size_t used = ConnectionTable::descriptorsFor(s.places, s.keep);
            if (used > limit || s.places < std::min(places, ConnectionTable::fewestPlaces) || s.places > places ||
                s.keep.waiting() > full.waiting() || s.keep.closing() > full.closing()) {
                ADD_FAILURE() << places << " places under " << limit << " descriptors: " << s.places
                              << " places, " << s.keep.waiting() << " waiting, " << s.keep.closing()
                              << " closing, " << used << " descriptors in all";
                break;
            }
        }
    }
    EXPECT_THROW(Listener::Keep(0, 512), std::invalid_argument);
    EXPECT_THROW(Listener::Keep(512, 0), std::invalid_argument);
    EXPECT_THROW(Listener::Keep(Listener::Keep::fewestWaiting - 1, 512), std::invalid_argument);
}

}  // namespace

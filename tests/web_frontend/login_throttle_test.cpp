// The queue of password checks and the limits on guessing, on a clock of
// the test's own: the order by rank, the room a full queue makes for a
// better-ranked post, and the limits per host and per site.

#include "web/frontend/login_throttle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using web::LoginThrottle;
using Clock = LoginThrottle::Clock;
using Ticket = LoginThrottle::Ticket;
using std::chrono::seconds;

const Clock::time_point t0 = Clock::time_point() + std::chrono::hours(1);

// Wrong passwords of `peer`, checked at `when` (an empty queue: each is
// the next one taken).
void wrong_passwords(LoginThrottle& throttle, const std::string& peer, int count, Clock::time_point when) {
    static Ticket ticket = 1000000;
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(throttle.admit(peer, ++ticket, when).status, 0) << peer << " " << i;
        Ticket taken = 0;
        ASSERT_TRUE(throttle.next(taken, when));
        ASSERT_EQ(taken, ticket);
        throttle.done(peer, LoginThrottle::wrong, when);
    }
}

// Takes every check whose turn comes, ending each as `outcome` at `now`.
std::vector<Ticket> take_all(LoginThrottle& throttle, const std::map<Ticket, std::string>& peers, Clock::time_point now,
                             LoginThrottle::Outcome outcome = LoginThrottle::wrong) {
    std::vector<Ticket> order;
    Ticket ticket;
    while (throttle.next(ticket, now)) {
        order.push_back(ticket);
        throttle.done(peers.at(ticket), outcome, now);
    }
    return order;
}

TEST(LoginThrottle, ChecksGoByTheirSitesWrongPasswordsThenPendingChecksThenTurns) {
    const struct {
        const char* what;
        std::vector<std::pair<std::string, int>> wrong;  // wrong passwords before, per peer
        std::vector<std::string> posts;                  // tickets 1, 2, ...
        std::vector<Ticket> order;                       // each ended as a right password
    } cases[] = {
        {"fewer wrong passwords first",
         {{"10.0.0.1", 2}, {"10.0.0.2", 1}},
         {"10.0.0.1", "10.0.0.2", "10.0.0.3"},
         {3, 2, 1}},
        {"a site's wrong passwords count for each of its hosts",
         {{"2001:db8:1:1::1", 3}, {"10.0.0.1", 2}},
         {"2001:db8:1:2::1", "10.0.0.1"},
         {2, 1}},
        {"root from a site that has not been guessing goes first, however many others guess",
         {{"2001:db8:1:1::1", 3}, {"2001:db8:1:2::1", 3}, {"192.0.2.1", 1}, {"192.0.2.2", 1}},
         {"2001:db8:1:3::1", "2001:db8:1:4::1", "2001:db8:1:3::2", "2001:db8:1:5::1", "192.0.2.1", "192.0.2.2",
          "192.0.2.1", "198.51.100.1"},
         // Root; the IPv4 guessers, the one with fewer pending first; the
         // /48's hosts in turn, each host's own in the order they came.
         {8, 6, 5, 7, 1, 2, 4, 3}},
        {"of equal rank, fewer checks pending first",
         {},
         {"10.0.0.1", "10.0.0.2", "10.0.0.1", "10.0.0.3"},
         {2, 4, 1, 3}},
        {"alike in both, sites take turns in the order they came",
         {},
         {"10.0.0.3", "10.0.0.1", "10.0.0.2", "::ffff:10.0.0.4"},
         {1, 2, 3, 4}},
        {"an IPv4 address is one site however it is written",
         {{"::ffff:10.0.0.1", 1}},
         {"10.0.0.1", "10.0.0.2"},
         {2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoginThrottle throttle;
        for (const auto& w : c.wrong) wrong_passwords(throttle, w.first, w.second, t0);
        std::map<Ticket, std::string> peers;
        for (std::size_t i = 0; i < c.posts.size(); ++i) {
            peers[i + 1] = c.posts[i];
            ASSERT_EQ(throttle.admit(c.posts[i], i + 1, t0 + seconds(1)).status, 0) << i;
        }
        EXPECT_EQ(take_all(throttle, peers, t0 + seconds(2), LoginThrottle::right), c.order);
        EXPECT_EQ(throttle.waiting(), 0u);
    }
}

TEST(LoginThrottle, GuessesTakeTurnsAsTheirWrongPasswordsRankThem) {
    LoginThrottle throttle;
    // Address A posts four before B and C post theirs; each is wrong, and
    // a wrong password sends its site behind the others.
    std::map<Ticket, std::string> peers = {{1, "10.0.0.1"}, {2, "10.0.0.1"}, {3, "10.0.0.1"}, {4, "10.0.0.1"},
                                           {5, "10.0.0.2"}, {6, "10.0.0.3"}, {7, "10.0.0.2"}};
    for (const auto& p : peers) ASSERT_EQ(throttle.admit(p.second, p.first, t0).status, 0) << p.first;
    EXPECT_EQ(throttle.waiting(), 7u);
    std::vector<Ticket> expected = {6, 5, 1, 7, 2, 3, 4};
    EXPECT_EQ(take_all(throttle, peers, t0), expected);
    // A newcomer goes before every site that has guessed.
    peers = {{10, "10.0.0.1"}, {11, "10.0.0.2"}, {12, "10.0.0.9"}};
    for (const auto& p : peers) ASSERT_EQ(throttle.admit(p.second, p.first, t0).status, 0) << p.first;
    expected = {12, 11, 10};
    EXPECT_EQ(take_all(throttle, peers, t0), expected);
    // Once the wrong passwords have left the window, the ranks are even.
    peers = {{20, "10.0.0.1"}, {21, "10.0.0.2"}};
    for (const auto& p : peers) ASSERT_EQ(throttle.admit(p.second, p.first, t0 + seconds(60)).status, 0);
    expected = {20, 21};
    EXPECT_EQ(take_all(throttle, peers, t0 + seconds(60), LoginThrottle::right), expected);
}

TEST(LoginThrottle, AFullQueueRefusesItsLowestRankedCheckToMakeRoom) {
    LoginThrottle throttle({5, 30, seconds(60), 4});
    wrong_passwords(throttle, "192.0.2.1", 2, t0);        // a guesser: two wrong
    wrong_passwords(throttle, "2001:db8:1:1::1", 1, t0);  // a /48: one wrong
    const struct {
        const char* what;
        const char* peer;
        Ticket ticket;
        int status;        // the post's
        Ticket displaced;  // 0: none
    } steps[] = {
        {"the queue fills", "192.0.2.1", 1, 0, 0},
        {"", "192.0.2.1", 2, 0, 0},
        {"", "2001:db8:1:1::1", 3, 0, 0},
        {"", "2001:db8:1:2::1", 4, 0, 0},
        {"a fresh site displaces the newest check of the site with the most wrong passwords", "198.51.100.1", 5, 0, 2},
        {"and then its older one", "198.51.100.2", 6, 0, 1},
        {"then the newest of the /48, whichever of its hosts posted it", "198.51.100.3", 7, 0, 4},
        {"and its last one", "198.51.100.4", 8, 0, 3},
        {"nothing ranks below a fresh site's post: refused", "198.51.100.5", 9, 503, 0},
        {"nor below a second check of a fresh site", "198.51.100.1", 10, 503, 0},
        {"the guesser's post ranks below all", "192.0.2.1", 11, 503, 0},
    };
    Clock::time_point now = t0 + seconds(10);
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.what) + " " + s.peer);
        LoginThrottle::Admission admission = throttle.admit(s.peer, s.ticket, now);
        EXPECT_EQ(admission.status, s.status);
        EXPECT_EQ(admission.displaced.value_or(0), s.displaced);
        if (admission.displaced) {
            EXPECT_EQ(admission.displacedRefusal.status, 503);
        }
        if (s.status == 503) {
            EXPECT_GE(admission.retryAfter, 5);
        }
        EXPECT_EQ(throttle.waiting(), std::min<std::size_t>(s.ticket, 4));
    }
    // The refused hear when their site ranks better: the guesser once its
    // first wrong password has left the window, a fresh site in a few seconds.
    EXPECT_EQ(throttle.admit("192.0.2.1", 12, now).retryAfter, 50);
    EXPECT_EQ(throttle.admit("198.51.100.9", 13, now).retryAfter, 5);
    std::map<Ticket, std::string> peers = {
        {5, "198.51.100.1"}, {6, "198.51.100.2"}, {7, "198.51.100.3"}, {8, "198.51.100.4"}};
    std::vector<Ticket> expected = {5, 6, 7, 8};
    EXPECT_EQ(take_all(throttle, peers, now), expected);
    // A check under way has left the queue: it makes room and is never refused.
    LoginThrottle one({5, 30, seconds(60), 1});
    wrong_passwords(one, "192.0.2.1", 1, t0);
    ASSERT_EQ(one.admit("192.0.2.1", 1, t0).status, 0);
    Ticket ticket;
    ASSERT_TRUE(one.next(ticket, t0));
    LoginThrottle::Admission admission = one.admit("198.51.100.1", 2, t0);
    EXPECT_EQ(admission.status, 0);
    EXPECT_FALSE(admission.displaced);
    EXPECT_EQ(one.admit("198.51.100.2", 3, t0).status, 503);
}

TEST(LoginThrottle, WrongPasswordsAreLimitedPerHostForAWindow) {
    LoginThrottle throttle;
    for (int i = 0; i < 5; ++i) wrong_passwords(throttle, "10.0.0.1", 1, t0 + seconds(i));
    // The sixth guess waits until the first one has left the window.
    auto refused = throttle.admit("10.0.0.1", 5, t0 + seconds(10));
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.retryAfter, 50);
    EXPECT_EQ(throttle.admit("10.0.0.1", 5, t0 + seconds(59)).status, 429);
    // Another address is not affected; a right password does not count.
    Ticket ticket;
    for (int i = 0; i < 7; ++i) {
        ASSERT_EQ(throttle.admit("10.0.0.2", 10 + i, t0).status, 0) << i;
        ASSERT_TRUE(throttle.next(ticket, t0));
        throttle.done("10.0.0.2", LoginThrottle::right, t0);
    }
    wrong_passwords(throttle, "10.0.0.1", 1, t0 + seconds(60));
    EXPECT_EQ(throttle.admit("10.0.0.1", 7, t0 + seconds(60)).status, 429);
    // Once every wrong password has left the window nothing is kept.
    EXPECT_EQ(throttle.admit("10.0.0.3", 8, t0 + seconds(200)).status, 0);
    ASSERT_TRUE(throttle.next(ticket, t0 + seconds(200)));
    throttle.done("10.0.0.3", LoginThrottle::right, t0 + seconds(200));
    EXPECT_EQ(throttle.hosts(), 0u);
    EXPECT_EQ(throttle.sites(), 0u);
}

// Retry-After is the time until a check gets in again, in whole seconds
// rounded up: no sooner than that, and no later than need be.
TEST(LoginThrottle, RetryAfterIsTheTimeLeftRoundedUpToWholeSeconds) {
    using std::chrono::milliseconds;
    using std::chrono::nanoseconds;
    const struct {
        Clock::duration left;  // until the first wrong password leaves the window
        int retryAfter;
    } cases[] = {
        {seconds(5), 5},
        {seconds(5) + milliseconds(1), 6},
        {seconds(5) - milliseconds(1), 5},
        {nanoseconds(1), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::chrono::duration_cast<nanoseconds>(c.left).count());
        LoginThrottle throttle;
        wrong_passwords(throttle, "10.0.0.1", 5, t0);
        const Clock::time_point now = t0 + seconds(60) - c.left;
        auto refused = throttle.admit("10.0.0.1", 1, now);
        EXPECT_EQ(refused.status, 429);
        EXPECT_EQ(refused.retryAfter, c.retryAfter);
        EXPECT_EQ(throttle.admit("10.0.0.1", 2, now + seconds(refused.retryAfter)).status, 0);
    }
}

TEST(LoginThrottle, ChecksWaitingOrUnderWayCount) {
    LoginThrottle throttle;
    // Posted all at once, before any was checked: five get in.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(throttle.admit("10.0.0.1", i, t0).status, 0) << i;
    auto refused = throttle.admit("10.0.0.1", 5, t0);
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.retryAfter, 60);  // should the five be wrong
    // Under way counts as well, and a right password frees its place.
    Ticket ticket;
    ASSERT_TRUE(throttle.next(ticket, t0));
    EXPECT_EQ(throttle.admit("10.0.0.1", 6, t0).status, 429);
    throttle.done("10.0.0.1", LoginThrottle::right, t0);
    EXPECT_EQ(throttle.admit("10.0.0.1", 7, t0).status, 0);
    // Two wrong, three still waiting: the next place frees when the first
    // wrong one leaves the window.
    ASSERT_TRUE(throttle.next(ticket, t0));
    throttle.done("10.0.0.1", LoginThrottle::wrong, t0);
    ASSERT_TRUE(throttle.next(ticket, t0 + seconds(20)));
    throttle.done("10.0.0.1", LoginThrottle::wrong, t0 + seconds(20));
    refused = throttle.admit("10.0.0.1", 8, t0 + seconds(30));
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.retryAfter, 30);
}

TEST(LoginThrottle, ASiteGetsThirtyAMinuteWhateverItsHosts) {
    LoginThrottle throttle;
    // Six /64s of one /48: five wrong each, a second apart.
    for (int h = 0; h < 6; ++h)
        wrong_passwords(throttle, "2001:db8:1:" + std::to_string(h + 1) + "::1", 5, t0 + seconds(h));
    const struct {
        const char* peer;
        int status;
        int retryAfter;
    } posts[] = {
        {"2001:db8:1:7::1", 429, 50},       // the site's limit: its first five leave the window at 60 s
        {"2001:db8:1:1::2", 429, 50},       // the host's limit as well
        {"2001:db8:1:7:ffff::9", 429, 50},  // one /64
        {"2001:db8:2:1::1", 0, 0},          // another /48
        {"::ffff:198.51.100.1", 0, 0},      // an IPv4 address is a site of its own
    };
    for (const auto& p : posts) {
        auto refusal = throttle.admit(p.peer, 1, t0 + seconds(10));
        EXPECT_EQ(refusal.status, p.status) << p.peer;
        EXPECT_EQ(refusal.retryAfter, p.retryAfter) << p.peer;
    }
    // At 60 s the first host's five have left: the site has room for five
    // more, each host for its own five.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(throttle.admit("2001:db8:1:" + std::to_string(10 + i) + "::1", 10 + i, t0 + seconds(60)).status, 0)
            << i;
    // Waiting checks count towards the site: the sixth waits for the next
    // host's wrong passwords to leave, a second later.
    auto refusal = throttle.admit("2001:db8:1:20::1", 20, t0 + seconds(60));
    EXPECT_EQ(refusal.status, 429);
    EXPECT_EQ(refusal.retryAfter, 1);
    EXPECT_EQ(throttle.admit("2001:db8:1:20::1", 20, t0 + seconds(61)).status, 0);
}

TEST(LoginThrottle, AnUnansweredCheckCountsAgainstNobody) {
    LoginThrottle throttle({5, 6, seconds(60), 128});
    Ticket ticket;
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(throttle.admit("10.0.0.1", i, t0).status, 0) << i;
        ASSERT_TRUE(throttle.next(ticket, t0));
        throttle.done("10.0.0.1", LoginThrottle::unchecked, t0);
    }
    EXPECT_EQ(throttle.hosts(), 0u);
    // Nor does it lower the site's rank.
    wrong_passwords(throttle, "10.0.0.2", 1, t0);
    std::map<Ticket, std::string> peers = {{1, "10.0.0.2"}, {2, "10.0.0.1"}};
    for (const auto& p : peers) ASSERT_EQ(throttle.admit(p.second, p.first, t0).status, 0);
    EXPECT_EQ(take_all(throttle, peers, t0), std::vector<Ticket>({2, 1}));
}

}  // namespace

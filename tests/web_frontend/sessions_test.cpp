// The session table, the Cookie header, the form variables and the limit on
// password guesses.

#include "web/frontend/sessions.h"

#include "common/strutil.h"
#include "web/frontend/frontend.h"
#include "web/frontend/http_kit.h"
#include "web/frontend/password_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

using web::SessionTable;
using web::WebSession;

std::string cookie(const WebSession& s) { return "sessionID=" + SessionTable::id_of(s); }

TEST(CookieHeader, ParsesLikeTheBrowserSendsIt) {
    struct Case {
        std::string header;
        bool ok;
        std::map<std::string, std::string> cookies;
    };
    const Case cases[] = {
        {"a=1; sessionID=x", true, {{"a", "1"}, {"sessionID", "x"}}},
        {"sessionID=x;", false, {}},
        {"no equals", false, {}},
        {"sessionID =x", true, {{"sessionID ", "x"}}},
        {"sessionID= x", true, {{"sessionID", " x"}}},
        {"a=1;a=2", true, {{"a", "2"}}},
        {std::string(5000, 'n') + "=" + std::string(5000, 'v'), true,
         {{std::string(5000, 'n'), std::string(5000, 'v')}}},
        {std::string(5001, 'n') + "=v", false, {}},
        {"n=" + std::string(5001, 'v'), false, {}},
    };
    for (const auto& c : cases) {
        std::map<std::string, std::string> cookies;
        EXPECT_EQ(web::parse_cookie_header(c.header, cookies), c.ok) << c.header.substr(0, 40);
        if (c.ok) {
            EXPECT_EQ(cookies, c.cookies) << c.header.substr(0, 40);
        }
    }
}

TEST(Sessions, NewSessionsAreRandomAndInactive) {
    SessionTable table;
    std::set<std::string> ids, tokens;
    for (int i = 0; i < 10; ++i) {
        WebSession* s = nullptr;
        ASSERT_EQ(table.checkSession(nullptr, s), web::session_login);
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->active);
        EXPECT_EQ(SessionTable::id_of(*s).size(), 32u);  // 128 bits
        // 128 random bits, in the form every other secret of ours has
        EXPECT_EQ(s->csrf_token.size(), 32u);
        EXPECT_EQ(s->csrf_token.find_first_not_of("0123456789abcdef"), std::string::npos);
        ids.insert(SessionTable::id_of(*s));
        tokens.insert(s->csrf_token);
    }
    EXPECT_EQ(ids.size(), 10u);
    EXPECT_EQ(tokens.size(), 10u);
}

TEST(Sessions, LoginGivesANewIdentifierAndOnlyOneSessionIsActive) {
    SessionTable table;
    WebSession* first = nullptr;
    table.create_session(first);
    std::string before = SessionTable::id_of(*first);
    std::string tokenBefore = first->csrf_token;
    table.activate_session(first);
    EXPECT_NE(SessionTable::id_of(*first), before);
    EXPECT_NE(first->csrf_token, tokenBefore);

    WebSession* found = nullptr;
    std::string old = "sessionID=" + before;
    EXPECT_EQ(table.checkSession(&old, found), web::session_unknown);
    std::string now = cookie(*first);
    EXPECT_EQ(table.checkSession(&now, found), web::session_active);
    EXPECT_EQ(found, first);

    WebSession* second = nullptr;
    table.create_session(second);
    table.activate_session(second);
    EXPECT_EQ(table.checkSession(&now, found), web::session_login);  // taken over
}

TEST(Sessions, ExpiryAndMalformedCookies) {
    SessionTable table;
    WebSession* s = nullptr;
    table.create_session(s);
    table.activate_session(s);
    std::string header = "a=1; " + cookie(*s);
    WebSession* found = nullptr;
    EXPECT_EQ(table.standing(&header), SessionTable::standing_logged_in);
    EXPECT_EQ(table.checkSession(&header, found), web::session_active);
    EXPECT_EQ(found->cookies.at("a"), "1");
    table.set_clock_offset(std::chrono::seconds(3601));
    // An expired session must log in again, whichever call looks first.
    EXPECT_EQ(table.standing(&header), SessionTable::standing_other);
    EXPECT_EQ(table.checkSession(&header, found), web::session_login);
    EXPECT_FALSE(found->active);
    for (std::string bad : {std::string("SessionID=x"), cookie(*s) + ";", std::string("junk")})
        EXPECT_EQ(table.checkSession(&bad, found), web::session_malformed) << bad;
}

TEST(Sessions, TheTableKeepsThirtyTwoAndNeverDropsTheActiveOne) {
    SessionTable table;
    WebSession* active = nullptr;
    table.create_session(active);
    table.activate_session(active);
    std::string activeCookie = cookie(*active);
    for (int i = 0; i < 100; ++i) {
        WebSession* s = nullptr;
        ASSERT_EQ(table.create_session(s), 0);
    }
    EXPECT_EQ(table.size(), SessionTable::limit);
    WebSession* found = nullptr;
    EXPECT_EQ(table.checkSession(&activeCookie, found), web::session_active);
}

TEST(Sessions, FormTokens) {
    WebSession s;
    s.csrf_token = "0123";
    EXPECT_TRUE(SessionTable::token_matches(s, "0123"));
    EXPECT_FALSE(SessionTable::token_matches(s, "0124"));
    EXPECT_FALSE(SessionTable::token_matches(s, ""));
    s.csrf_token.clear();
    EXPECT_FALSE(SessionTable::token_matches(s, ""));  // an empty token never matches
}

TEST(Sessions, TheEarlierFrontEndsSessionIsRestoredOnceWithAFreshToken) {
    set_env("QM_WEB_UI_SESSION_ID", "earliersession");
    SessionTable table;
    std::string header = "sessionID=earliersession";
    WebSession* s = nullptr;
    EXPECT_EQ(table.standing(&header), SessionTable::standing_restorable);
    EXPECT_EQ(table.checkSession(&header, s), web::session_restored);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->active);
    EXPECT_FALSE(s->csrf_token.empty());
    EXPECT_NE(SessionTable::id_of(*s), "earliersession");
    EXPECT_EQ(table.standing(&header), SessionTable::standing_other);
    EXPECT_EQ(table.checkSession(&header, s), web::session_unknown);
    unset_env("QM_WEB_UI_SESSION_ID");
}

TEST(FormVariables, DecodedAndCutToTheBuffer) {
    struct Case {
        const char* text;
        const char* name;
        std::size_t buffer;
        bool found;
        const char* value;
    };
    const Case cases[] = {
        {"a=1&b=x+y%21", "b", 100, true, "x y!"},
        {"a=1&b=2", "c", 100, false, ""},
        {"csrf_token=" "0123456789012345678901234567890123456789extra", "csrf_token", 40, true,
         "012345678901234567890123456789012345678"},
        {"p=%zz%4", "p", 100, true, "%zz%4"},
        {"x=&y=2", "x", 100, true, ""},
        {"a%5Fb=1", "a_b", 100, true, "1"},
    };
    for (const auto& c : cases) {
        std::string value;
        EXPECT_EQ(http_kit::get_var(c.text, c.name, value, c.buffer), c.found) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(ProgressFeed, JsonStringsStayJson) {
    EXPECT_EQ(web::json_string("a\"b\\c\n</script>"), "\"a\\\"b\\\\c\\n\\u003c/script\\u003e\"");
    const std::pair<const char*, bool> cases[] = {
        {"\"plain\"", true},       {"\"esc \\n \\\" \\u00e9\"", true}, {"\"unterminated", false},
        {"\"bad \" quote\"", false}, {"\"\\x41\"", false},              {"\"ends \\\"", false},
        {"\"short \\u12\"", false}, {"\"\"", true},                     {"plain", false},
    };
    for (const auto& c : cases) EXPECT_EQ(web::is_json_string(c.first), c.second) << c.first;
}

}  // namespace

namespace {

using Clock = web::LoginThrottle::Clock;

// Takes every check whose turn comes, ending each as wrong at `now`.
std::vector<web::LoginThrottle::Ticket> take_all(web::LoginThrottle& throttle,
                                                 const std::map<web::LoginThrottle::Ticket, std::string>& peers,
                                                 Clock::time_point now) {
    std::vector<web::LoginThrottle::Ticket> order;
    web::LoginThrottle::Ticket ticket;
    while (throttle.next(ticket)) {
        order.push_back(ticket);
        throttle.done(peers.at(ticket), false, now);
    }
    return order;
}

TEST(LoginThrottle, WrongPasswordsAreLimitedPerAddressForAWindow) {
    web::LoginThrottle throttle(5, std::chrono::seconds(60));
    Clock::time_point t0 = Clock::now();
    web::LoginThrottle::Ticket ticket;
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(throttle.admit("10.0.0.1", i, t0 + std::chrono::seconds(i)).status, 0) << i;
        ASSERT_TRUE(throttle.next(ticket));
        throttle.done("10.0.0.1", false, t0 + std::chrono::seconds(i));
    }
    // The sixth guess waits until the first one has left the window.
    auto refused = throttle.admit("10.0.0.1", 5, t0 + std::chrono::seconds(10));
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.retryAfter, 51);
    EXPECT_EQ(throttle.admit("10.0.0.1", 5, t0 + std::chrono::seconds(59)).status, 429);
    // Another address is not affected; a right password does not count.
    for (int i = 0; i < 7; ++i) {
        ASSERT_EQ(throttle.admit("10.0.0.2", 10 + i, t0).status, 0) << i;
        ASSERT_TRUE(throttle.next(ticket));
        throttle.done("10.0.0.2", true, t0);
    }
    ASSERT_EQ(throttle.admit("10.0.0.1", 6, t0 + std::chrono::seconds(60)).status, 0);
    ASSERT_TRUE(throttle.next(ticket));
    throttle.done("10.0.0.1", false, t0 + std::chrono::seconds(60));
    EXPECT_EQ(throttle.admit("10.0.0.1", 7, t0 + std::chrono::seconds(60)).status, 429);
    // Once every wrong password has left the window nothing is kept.
    EXPECT_EQ(throttle.admit("10.0.0.3", 8, t0 + std::chrono::seconds(200)).status, 0);
    ASSERT_TRUE(throttle.next(ticket));
    throttle.done("10.0.0.3", true, t0 + std::chrono::seconds(200));
    EXPECT_EQ(throttle.groups(), 0u);
}

TEST(LoginThrottle, ChecksWaitingOrUnderWayCount) {
    web::LoginThrottle throttle(5, std::chrono::seconds(60));
    Clock::time_point t0 = Clock::now();
    // Posted all at once, before any was checked: five get in.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(throttle.admit("10.0.0.1", i, t0).status, 0) << i;
    auto refused = throttle.admit("10.0.0.1", 5, t0);
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.retryAfter, 61);  // should the five be wrong
    // Under way counts as well, and a right password frees its place.
    web::LoginThrottle::Ticket ticket;
    ASSERT_TRUE(throttle.next(ticket));
    EXPECT_EQ(throttle.admit("10.0.0.1", 6, t0).status, 429);
    throttle.done("10.0.0.1", true, t0);
    EXPECT_EQ(throttle.admit("10.0.0.1", 7, t0).status, 0);
    // Two wrong, three still waiting: the next place frees when the first
    // wrong one leaves the window.
    ASSERT_TRUE(throttle.next(ticket));
    throttle.done("10.0.0.1", false, t0);
    ASSERT_TRUE(throttle.next(ticket));
    throttle.done("10.0.0.1", false, t0 + std::chrono::seconds(20));
    refused = throttle.admit("10.0.0.1", 8, t0 + std::chrono::seconds(30));
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.retryAfter, 31);
}

TEST(LoginThrottle, AddressesTakeTurnsEachInTheOrderItsChecksCame) {
    web::LoginThrottle throttle;
    Clock::time_point t0 = Clock::now();
    // Address A posts four before B and C post theirs.
    std::map<web::LoginThrottle::Ticket, std::string> peers = {
        {1, "10.0.0.1"}, {2, "10.0.0.1"}, {3, "10.0.0.1"}, {4, "10.0.0.1"}, {5, "10.0.0.2"}, {6, "10.0.0.3"},
        {7, "10.0.0.2"}};
    for (const auto& p : peers) ASSERT_EQ(throttle.admit(p.second, p.first, t0).status, 0) << p.first;
    EXPECT_EQ(throttle.waiting(), 7u);
    std::vector<web::LoginThrottle::Ticket> expected = {1, 5, 6, 2, 7, 3, 4};
    EXPECT_EQ(take_all(throttle, peers, t0), expected);
    EXPECT_EQ(throttle.waiting(), 0u);
    // A newcomer waits behind the addresses already in turn, not behind
    // all their checks.
    peers = {{10, "10.0.0.4"}, {11, "10.0.0.4"}, {12, "10.0.0.5"}, {13, "10.0.0.6"}};
    ASSERT_EQ(throttle.admit("10.0.0.4", 10, t0).status, 0);
    ASSERT_EQ(throttle.admit("10.0.0.4", 11, t0).status, 0);
    ASSERT_EQ(throttle.admit("10.0.0.5", 12, t0).status, 0);
    web::LoginThrottle::Ticket ticket;
    ASSERT_TRUE(throttle.next(ticket));
    EXPECT_EQ(ticket, 10u);
    throttle.done("10.0.0.4", false, t0);
    ASSERT_EQ(throttle.admit("10.0.0.6", 13, t0).status, 0);
    expected = {12, 11, 13};
    EXPECT_EQ(take_all(throttle, peers, t0), expected);
}

TEST(LoginThrottle, AFullQueueRefuses503) {
    web::LoginThrottle throttle(5, std::chrono::seconds(60), 3);
    Clock::time_point t0 = Clock::now();
    for (int i = 0; i < 3; ++i) ASSERT_EQ(throttle.admit("10.0.1." + std::to_string(i), i, t0).status, 0);
    auto refused = throttle.admit("10.0.2.1", 3, t0);
    EXPECT_EQ(refused.status, 503);
    EXPECT_GT(refused.retryAfter, 0);
    // A check under way has left the queue: room for one more.
    web::LoginThrottle::Ticket ticket;
    ASSERT_TRUE(throttle.next(ticket));
    EXPECT_EQ(throttle.admit("10.0.2.1", 4, t0).status, 0);
    EXPECT_EQ(throttle.admit("10.0.2.2", 5, t0).status, 503);
    // An address at its limit hears of its limit, not of the queue.
    web::LoginThrottle limited(1, std::chrono::seconds(60), 1);
    ASSERT_EQ(limited.admit("10.0.0.1", 1, t0).status, 0);
    EXPECT_EQ(limited.admit("10.0.0.1", 2, t0).status, 429);
}

TEST(LoginThrottle, IPv6PeersCountByTheirSlash64) {
    const std::pair<const char*, const char*> cases[] = {
        {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
        {"2001:db8:1:2:ffff:ffff:ffff:ffff", "2001:db8:1:2::/64"},
        {"2001:DB8:1:2::1", "2001:db8:1:2::/64"},
        {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
        {"::1", "::/64"},
        {"fe80::1234", "fe80::/64"},
        {"::ffff:192.0.2.7", "192.0.2.7"},  // an IPv4 peer on the dual-stack socket
        {"192.0.2.7", "192.0.2.7"},
        {"192.0.2.8", "192.0.2.8"},
        {"127.0.1.5", "127.0.1.5"},
        {"not an address", "not an address"},
    };
    for (const auto& c : cases) EXPECT_EQ(web::address_group(c.first), c.second) << c.first;

    // Addresses of one /64 share its limit; the next /64 has its own.
    web::LoginThrottle throttle(5, std::chrono::seconds(60));
    Clock::time_point t0 = Clock::now();
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(throttle.admit("2001:db8:1:2::" + std::to_string(i + 1), i, t0).status, 0) << i;
    EXPECT_EQ(throttle.admit("2001:db8:1:2:aaaa::9", 5, t0).status, 429);
    EXPECT_EQ(throttle.admit("2001:db8:1:3::1", 6, t0).status, 0);
    // An IPv4 address is counted alone, however it is written.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(throttle.admit("192.0.2.7", 10 + i, t0).status, 0) << i;
    EXPECT_EQ(throttle.admit("::ffff:192.0.2.7", 15, t0).status, 429);
    EXPECT_EQ(throttle.admit("192.0.2.8", 16, t0).status, 0);
}

// The checks of many addresses at once, through the checking thread: one
// at a time, each told its verdict, in turn by address.
TEST(PasswordChecks, OneAtATimeInTurnAndEachOneAnswered) {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int running = 0, most = 0;
    std::vector<std::string> order;
    web::PasswordChecks checks([&](const std::string& login, const std::string& password, const std::string& peer) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(60), [&] { return open; });
        most = std::max(most, ++running);
        order.push_back(peer);
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lock.lock();
        --running;
        web::PasswordVerdict verdict;
        verdict.accepted = login == "root" && password == "right";
        verdict.delay = std::chrono::microseconds(verdict.accepted ? 0 : 2000000);
        return verdict;
    });
    std::atomic<int> told{0}, accepted{0}, refused{0};
    std::vector<std::thread> posters;
    for (int a = 0; a < 8; ++a)
        posters.emplace_back([&, a] {
            for (int i = 0; i < 6; ++i) {
                std::string password = a == 0 && i == 5 ? "right" : "wrong";
                auto refusal = checks.submit("10.0.0." + std::to_string(a), "root", password,
                                             [&](const web::PasswordVerdict& verdict) {
                                                 ++told;
                                                 if (verdict.accepted) ++accepted;
                                                 EXPECT_EQ(verdict.delay.count(), verdict.accepted ? 0 : 2000000);
                                             });
                if (refusal.status == 429) ++refused;
            }
        });
    for (auto& t : posters) t.join();
    // Each address got five in; the sixth was refused, address 0's right
    // password among them.
    EXPECT_EQ(refused, 8);
    {
        std::lock_guard<std::mutex> guard(mutex);
        open = true;
    }
    changed.notify_all();
    for (int i = 0; i < 6000 && told < 40; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(told, 40);
    EXPECT_EQ(accepted, 0);
    std::lock_guard<std::mutex> guard(mutex);
    EXPECT_EQ(most, 1);
    ASSERT_EQ(order.size(), 40u);
    // After the first check, which may have begun before the others came,
    // every eight checks in a row are of eight different addresses.
    for (std::size_t i = 1; i + 8 <= order.size(); i += 8)
        EXPECT_EQ(std::set<std::string>(order.begin() + i, order.begin() + i + 8).size(), 8u) << i;
}

}  // namespace

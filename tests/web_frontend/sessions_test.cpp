// The session table, the Cookie header and the form variables.

#include "web/frontend/sessions.h"

#include "common/strutil.h"
#include "web/frontend/frontend.h"
#include "web/frontend/http_kit.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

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

// The server bounds a request's body on its loop thread by whether its
// cookie names the browser logged in: that answer follows the table as it
// logs in, renews, times out and hands the login to another browser.
TEST(Sessions, TheLoggedInBrowserIsKnownWithoutTheTable) {
    SessionTable table;
    WebSession* first = nullptr;
    table.create_session(first);
    const std::string before = cookie(*first);
    auto loggedIn = [&](const std::string& header) { return table.names_logged_in(web::read_cookie_header(&header)); };
    EXPECT_FALSE(loggedIn(before));
    table.activate_session(first);
    const std::string firstCookie = "a=1; " + cookie(*first);
    EXPECT_TRUE(loggedIn(firstCookie));
    EXPECT_FALSE(loggedIn(before));  // the identifier from before the login is of no use
    for (std::string other : {std::string(""), std::string("junk"), std::string("sessionID=x")})
        EXPECT_FALSE(loggedIn(other)) << other;

    WebSession* second = nullptr;
    table.create_session(second);
    table.activate_session(second);
    EXPECT_FALSE(loggedIn(firstCookie));
    const std::string secondCookie = cookie(*second);
    EXPECT_TRUE(loggedIn(secondCookie));

    table.set_clock_offset(std::chrono::seconds(3000));
    WebSession* found = nullptr;
    ASSERT_EQ(table.checkSession(&secondCookie, found), web::session_active);  // renewed
    table.set_clock_offset(std::chrono::seconds(3000 + 3599));
    EXPECT_TRUE(loggedIn(secondCookie));
    table.set_clock_offset(std::chrono::seconds(3000 + 3601));
    EXPECT_FALSE(loggedIn(secondCookie));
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

// The browser restored after the self-upgrade posts its pages at once: its
// bodies are bounded as the logged-in browser's before its first request
// restores it, and only the identifier it gets then counts afterwards.
TEST(Sessions, TheSessionToRestoreCountsAsLoggedIn) {
    set_env("QM_WEB_UI_SESSION_ID", "earliersession");
    SessionTable table;
    unset_env("QM_WEB_UI_SESSION_ID");  // read when the table was made
    auto loggedIn = [&](const std::string& header) { return table.names_logged_in(web::read_cookie_header(&header)); };
    const std::string header = "a=1; sessionID=earliersession";
    EXPECT_TRUE(loggedIn(header));
    for (std::string other : {std::string("sessionID=earliersessio"), std::string("sessionID=")})
        EXPECT_FALSE(loggedIn(other)) << other;

    WebSession* s = nullptr;
    ASSERT_EQ(table.checkSession(&header, s), web::session_restored);
    EXPECT_FALSE(loggedIn(header)) << "restored once";
    EXPECT_TRUE(loggedIn(cookie(*s)));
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

// Shapes a walk that searched on from each piece to the end of the text
// paid for with the square of their length (a body of 4 MiB of "&" would
// take minutes a lookup); read in one pass they take milliseconds. Each is
// read both ways a page reads a field: a lookup in the raw text, and the
// request's fields decoded once.
TEST(FormVariables, EveryShapeIsReadInOnePass) {
    const std::size_t n = 4u << 20;
    struct Case {
        const char* shape;
        std::string text;
        const char* name;
        bool found;
        std::string value;
        std::size_t fields;
    };
    const Case cases[] = {
        {"ampersands", std::string(n, '&'), "x", false, "", 0},
        {"ampersands, then the field", std::string(n, '&') + "x=1", "x", true, "1", 1},
        {"names without values", [&] {
             std::string t;
             while (t.size() < n) t += "k&";
             return t + "k=v";
         }(), "k", true, "v", 1},
        {"equals signs", std::string(n, '='), "", true, std::string(n - 1, '='), 1},
        {"per cent signs", std::string(n, '%'), "x", false, "", 0},
        {"per cent signs in a value", "x=" + std::string(n, '%'), "x", true, std::string(n, '%'), 1},
        {"one long value", "a=1&v=" + std::string(n, 'x') + "&z=2", "v", true, std::string(n, 'x'), 3},
        {"many fields, the wanted one last", [&] {
             std::string t;
             while (t.size() < n) t += "a=&";
             return t + "z=%7A";
         }(), "z", true, "z", 0},
    };
    for (const auto& c : cases) {
        std::string value = "left over";
        EXPECT_EQ(http_kit::get_var(c.text, c.name, value, static_cast<std::size_t>(-1)), c.found) << c.shape;
        EXPECT_EQ(value, c.value) << c.shape;

        http_kit::Request request;
        request.body = c.text;
        value = "left over";
        EXPECT_EQ(request.form().get(c.name, value, static_cast<std::size_t>(-1)), c.found) << c.shape;
        EXPECT_EQ(value, c.value) << c.shape;
        if (c.fields) {
            EXPECT_EQ(request.form().size(), c.fields) << c.shape;
        }
        // Cut to a field's buffer as a page reads it.
        EXPECT_TRUE(request.form().get(c.name, value, 20) == c.found) << c.shape;
        EXPECT_EQ(value, c.value.substr(0, 19)) << c.shape;
    }
}

// The settings and component pages look up every field their lists name
// (up to 511 products of 511 fields each), in a body that may hold a
// megabyte of other fields: lookups that walked the fields took minutes
// for such a body (a million of them here), found by name they take a
// fraction of a second. The first field of a name counts, however many
// come later.
TEST(FormVariables, ALookupDoesNotWalkTheOtherFields) {
    http_kit::Request request;
    request.body = "p_x=1&p=3&p_x=2&";
    while (request.body.size() < (1u << 20)) request.body += "=&";
    request.body += "p_y=4&=5&p_x=6";
    const struct {
        const char* name;
        bool found;
        const char* value;
    } cases[] = {
        {"p_x", true, "1"}, {"p", true, "3"}, {"p_y", true, "4"}, {"", true, ""}, {"p_", false, ""}, {"p_z", false, ""},
    };
    std::size_t wrong = 0;
    std::string value;
    for (int round = 0; round < 200000; ++round)
        for (const auto& c : cases)
            if (request.form().get(c.name, value, 2046) != c.found || value != c.value) ++wrong;
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(request.form().size(), 3 + (request.body.size() - 30) / 2 + 3);
}

// The fields of a query string and of a body are decoded once and kept
// with the request: they are the same however often they are asked for.
TEST(FormVariables, AQueryAndABodyAreReadApart) {
    http_kit::Request request;
    request.queryString = "locale=de_DE&secret=s%20t";
    request.body = "login=root&password=+pw+&login=other";
    const struct {
        const http_kit::FormFields& fields;
        const char* name;
        bool found;
        const char* value;
    } cases[] = {
        {request.query(), "locale", true, "de_DE"}, {request.query(), "secret", true, "s t"},
        {request.query(), "login", false, ""},      {request.form(), "login", true, "root"},
        {request.form(), "password", true, " pw "}, {request.form(), "locale", false, ""},
    };
    for (const auto& c : cases) {
        std::string value;
        EXPECT_EQ(c.fields.get(c.name, value, 1024), c.found) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
    EXPECT_EQ(&request.form(), &request.form());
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

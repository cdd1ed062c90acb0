#ifndef MORDIVAL_WEB_FRONTEND_SESSIONS_H
#define MORDIVAL_WEB_FRONTEND_SESSIONS_H

// The browser sessions of the web front end: a table in memory of at most 32
// sessions, each known by its "sessionID" cookie; at most one is logged in
// (active). Identifiers and form tokens come from the OS random source and
// are compared in constant time.

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace web {

struct WebSession {
    std::map<std::string, std::string> cookies;  // of the latest request; holds "sessionID"
    bool active = false;
    std::chrono::system_clock::time_point expiry;
    std::string csrf_token;
};

// Results of checkSession.
enum SessionResult {
    session_active = 0,        // an active session, renewed
    session_unknown = 2,       // the cookie names no session
    session_login = 3,         // new (no cookie) or inactive/expired session
    session_malformed = 4,     // bad Cookie header or no "sessionID"
    session_table_full = 5,    // a session was needed and none could be made
    session_restored = 6,      // the identifier of "QM_WEB_UI_SESSION_ID", now active
};

// A request's Cookie header, read whole before the session table is looked
// at, so that the table's lock is held for the lookup alone.
struct CookieHeader {
    bool present = false;     // a header that is not empty
    bool wellFormed = false;  // parse_cookie_header took it
    std::map<std::string, std::string> cookies;
    // The "sessionID" cookie of a well-formed header, or nullptr.
    const std::string* sessionId() const;
};
CookieHeader read_cookie_header(const std::string* header);

class SessionTable {
public:
    static constexpr std::size_t limit = 32;
    static constexpr int lifetimeSeconds = 3600;
    static constexpr std::size_t cookiePartLimit = 5000;

    // Takes the identifier of the earlier front end's session, to restore
    // (after the self-upgrade), from "QM_WEB_UI_SESSION_ID".
    SessionTable();

    // What a request's Cookie header stands for, without changing anything.
    enum Standing {
        standing_logged_in,   // an active session within its lifetime
        standing_restorable,  // the identifier of the earlier front end's session, unused yet
        standing_other,       // no session, or one that has to log in
    };
    Standing standing(const CookieHeader& cookies) const;
    Standing standing(const std::string* cookieHeader) const { return standing(read_cookie_header(cookieHeader)); }

    // Finds or makes the session of a request's Cookie header (null: none).
    int checkSession(const CookieHeader& cookies, WebSession*& session);
    int checkSession(const std::string* cookieHeader, WebSession*& session) {
        return checkSession(read_cookie_header(cookieHeader), session);
    }

    // Whether the cookies name the session logged in, within its lifetime,
    // or the session to restore, which is logged in from its first request.
    // Unlike the rest of the table, safe to ask from any thread at any time
    // (the server asks it on its loop thread, to bound a request's body).
    bool names_logged_in(const CookieHeader& cookies) const;

    // A new inactive session; 0, or 5 when the table is full.
    int create_session(WebSession*& session);

    // Makes this session the one logged in and gives it a new identifier and a
    // new form token (the identifier a browser had before logging in is of no
    // use afterwards).
    void activate_session(WebSession*& session);

    // The session's identifier ("sessionID").
    static const std::string& id_of(const WebSession& session);

    // Whether the posted token equals the session's (never for an empty one).
    static bool token_matches(const WebSession& session, const std::string& posted);

    std::size_t size() const { return table_.size(); }

    // For tests: sessions age without waiting.
    void set_clock_offset(std::chrono::seconds offset) { offset_ = offset; }

private:
    std::chrono::system_clock::time_point now() const { return std::chrono::system_clock::now() + offset_; }
    bool touch_session(WebSession& session);
    // Makes what names_logged_in reads match the table.
    void publish_logged_in();
    void evict_oldest_session();
    WebSession* find(const std::string& id);
    int add_session_with_id(WebSession*& session, const std::string& id);
    static std::string new_id();
    static std::string new_token();

    std::map<std::string, WebSession> table_;
    std::chrono::seconds offset_{0};

    mutable std::mutex publishedMutex_;
    std::string loggedInId_;  // empty: nobody is logged in
    std::chrono::system_clock::time_point loggedInExpiry_;
    // Empty once restored or when there is none. Changed under both the
    // table's lock and publishedMutex_; read under either.
    std::string restorableId_;
};

// Parses a Cookie header: false when it is malformed (a name not ended by
// "=", a name or value over 5000 characters).
bool parse_cookie_header(const std::string& header, std::map<std::string, std::string>& cookies);

}  // namespace web

#endif

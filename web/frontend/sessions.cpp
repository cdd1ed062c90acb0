/*
 * Turns a Cookie header into a session and keeps the sessions in a map keyed by identifier. The
 * header is parsed first; checkSession then finds, creates or restores an entry, and
 * activate_session makes one the logged-in session under a new key. publish_logged_in copies that
 * session's identifier and expiry behind publishedMutex_, so that names_logged_in need not read
 * the map. The map itself is not locked here: callers must keep its users apart.
 */
#include "web/frontend/sessions.h"

#include "common/random_token.h"
#include "common/strutil.h"

namespace web {

// "a=1; b=2" gives two cookies. A trailing ";" fails, since a name and "=" must follow it; cookies
// read before a failure stay in the map.
bool parse_cookie_header(const std::string& header, std::map<std::string, std::string>& cookies) {
    std::size_t i = 0;
    const std::size_t n = header.size();
    for (;;) {
        while (i < n && (header[i] == ' ' || header[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < n && header[i] != '\0' && header[i] != '\n' && header[i] != '\r' && header[i] != ';' &&
               header[i] != '=')
            ++i;
        if (i - start > SessionTable::cookiePartLimit) return false;
        if (i >= n || header[i] != '=') return false;
        std::string name = header.substr(start, i - start);
        ++i;
        // The value may hold further "=" signs: a=b=c gives a the value "b=c".
        start = i;
        while (i < n && header[i] != '\0' && header[i] != ';' && header[i] != '\n' && header[i] != '\r') ++i;
        if (i - start > SessionTable::cookiePartLimit) return false;
        cookies[name] = header.substr(start, i - start);
        if (i < n && header[i] == ';') {
            ++i;
            continue;
        }
        return true;
    }
}

const std::string* CookieHeader::sessionId() const {
    if (!wellFormed) return nullptr;
    auto id = cookies.find("sessionID");
    return id == cookies.end() ? nullptr : &id->second;
}

CookieHeader read_cookie_header(const std::string* header) {
    CookieHeader read;
    // An empty header counts as none, so checkSession answers it with a new session, not
    // session_malformed.
    read.present = header && !header->empty();
    read.wellFormed = read.present && parse_cookie_header(*header, read.cookies);
    if (!read.wellFormed) read.cookies.clear();
    return read;
}

SessionTable::SessionTable() : restorableId_(get_env("QM_WEB_UI_SESSION_ID")) {}

// Has to run after a change to which session is active or when it expires, or names_logged_in
// would answer from the old copy.
void SessionTable::publish_logged_in() {
    const WebSession* active = nullptr;
    for (const auto& entry : table_)
        if (entry.second.active) active = &entry.second;
    std::lock_guard<std::mutex> guard(publishedMutex_);
    loggedInId_ = active ? id_of(*active) : std::string();
    loggedInExpiry_ = active ? active->expiry : std::chrono::system_clock::time_point();
}

bool SessionTable::names_logged_in(const CookieHeader& cookies) const {
    const std::string* id = cookies.sessionId();
    if (!id) return false;
    std::lock_guard<std::mutex> guard(publishedMutex_);
    if (!restorableId_.empty() && constant_time_equal(restorableId_, *id)) return true;
    return !loggedInId_.empty() && constant_time_equal(loggedInId_, *id) && now() < loggedInExpiry_;
}

std::string SessionTable::new_id() { return random_token(16); }

std::string SessionTable::new_token() { return random_token(16); }

const std::string& SessionTable::id_of(const WebSession& session) { return session.cookies.at("sessionID"); }

bool SessionTable::token_matches(const WebSession& session, const std::string& posted) {
    // Both are tested so that a session without a token is not matched by a form without one.
    if (session.csrf_token.empty() || posted.empty()) return false;
    return constant_time_equal(posted, session.csrf_token);
}

WebSession* SessionTable::find(const std::string& id) {
    // Every identifier is compared, in constant time each, so that the time of
    // a lookup tells nothing about how much of a guess was right.
    WebSession* found = nullptr;
    for (auto& entry : table_)
        if (constant_time_equal(entry.first, id)) found = &entry.second;
    return found;
}

// A session renewed at 10:00 lasts to 11:00; a request at 10:59 moves that to 11:59, while one at
// 11:00 exactly comes too late and makes it inactive.
bool SessionTable::touch_session(WebSession& session) {
    auto t = now();
    const bool live = t < session.expiry;
    if (live)
        session.expiry = t + std::chrono::seconds(lifetimeSeconds);
    else
        session.active = false;
    publish_logged_in();
    return live;
}

// Passes over the active session, so a login is not pushed out. With no inactive one nothing is
// erased, which is why callers test the size again.
void SessionTable::evict_oldest_session() {
    auto oldest = table_.end();
    for (auto it = table_.begin(); it != table_.end(); ++it)
        if (!it->second.active && (oldest == table_.end() || it->second.expiry < oldest->second.expiry)) oldest = it;
    if (oldest != table_.end()) table_.erase(oldest);
}

int SessionTable::create_session(WebSession*& session) {
    if (table_.size() >= limit) evict_oldest_session();
    if (table_.size() >= limit) return session_table_full;
    std::string id;
    // Storing under an identifier in use would overwrite another browser's session.
    do id = new_id();
    while (table_.count(id));
    WebSession fresh;
    fresh.cookies["sessionID"] = id;
    fresh.expiry = now() + std::chrono::seconds(lifetimeSeconds);
    fresh.csrf_token = new_token();
    session = &(table_[id] = std::move(fresh));
    return 0;
}

void SessionTable::activate_session(WebSession*& session) {
    // Copied first, because *session lives in the table and the erase destroys it. Other pointers
    // to the old entry are invalid afterwards; the caller's is set to the new one.
    WebSession record = *session;
    table_.erase(id_of(*session));
    // Keeps at most one session active; the others stay in the table and must log in again.
    for (auto& entry : table_) entry.second.active = false;
    std::string id;
    do id = new_id();
    while (table_.count(id));
    record.cookies["sessionID"] = id;
    record.active = true;
    record.expiry = now() + std::chrono::seconds(lifetimeSeconds);
    record.csrf_token = new_token();
    session = &(table_[id] = std::move(record));
    publish_logged_in();
}

int SessionTable::add_session_with_id(WebSession*& session, const std::string& id) {
    if (table_.size() >= limit) evict_oldest_session();
    if (table_.size() >= limit) return session_table_full;
    WebSession restored;
    restored.cookies["sessionID"] = id;
    restored.csrf_token = new_token();
    // The entry stands under the given identifier just until activate_session moves it to a fresh
    // one and sets its expiry.
    WebSession* entry = &(table_[id] = std::move(restored));
    activate_session(entry);
    session = entry;
    return session_restored;
}

SessionTable::Standing SessionTable::standing(const CookieHeader& cookies) const {
    const std::string* id = cookies.sessionId();
    if (!id) return standing_other;
    const WebSession* found = nullptr;
    for (const auto& entry : table_)
        if (constant_time_equal(entry.first, *id)) found = &entry.second;
    if (found) return found->active && now() < found->expiry ? standing_logged_in : standing_other;
    if (!restorableId_.empty() && constant_time_equal(restorableId_, *id)) return standing_restorable;
    return standing_other;
}

int SessionTable::checkSession(const CookieHeader& cookies, WebSession*& session) {
    session = nullptr;
    if (!cookies.present) {
        int rc = create_session(session);
        return rc == 0 ? session_login : rc;
    }
    const std::string* id = cookies.sessionId();
    if (!id) return session_malformed;
    WebSession* entry = find(*id);
    if (!entry) {
        // The identifier of the earlier front end's session admits one browser
        // once: it is replaced at once by a fresh identifier.
        if (!restorableId_.empty() && constant_time_equal(restorableId_, *id)) {
            int rc = add_session_with_id(session, *id);
            if (rc == session_restored) {
                // Locked only now, since add_session_with_id takes this mutex itself in
                // publish_logged_in and it is not recursive. When the table was full, the
                // identifier is kept for a later request.
                std::lock_guard<std::mutex> guard(publishedMutex_);
                restorableId_.clear();
            }
            return rc;
        }
        return session_unknown;
    }
    session = entry;
    // The request's cookies replace the stored ones, but the identifier has to stay equal to the
    // entry's key, as activate_session erases by it.
    std::string keep = id_of(*entry);
    entry->cookies = cookies.cookies;
    entry->cookies["sessionID"] = keep;
    // An inactive session is not touched, so requests without a login do not prolong it.
    if (entry->active && touch_session(*entry)) return session_active;
    return session_login;
}

}  // namespace web

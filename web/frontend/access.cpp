#include "web/frontend/access.h"

#include "common/Log.h"
#include "common/Messages.h"
#include "common/error.h"
#include "common/random_token.h"
#include "common/strutil.h"
#include "web/frontend/assets.h"
#include "web/frontend/exchange.h"
#include "web/frontend/password_check.h"
#include "web/frontend/refusal_log.h"
#include "web/frontend/renderer.h"
#include "web/frontend/responses.h"

#include <chrono>
#include <memory>
#include <mutex>

namespace web {

namespace {

std::string& secret() {
    static std::string* value = new std::string;
    return *value;
}

// The session of the request the worker serves. Only the worker sets it
// (check_access): the gate's threads work on sessions of their own.
WebSession*& current() {
    static WebSession* session = nullptr;
    return session;
}

// Guards the session table, the one-time secret and the login page's
// catalogs, which the gate's threads and the worker share. Never held
// during an exchange with the back end.
std::mutex& access_mutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

void redirect_with_cookie(http_kit::Request& request, const std::string& id) {
    request.printf("HTTP/1.1 303 See Other\r\nLocation: %s\r\n", current_page_url().c_str());
    request.write(session_cookie_line(request, id));
    request.write("\r\n");
    request.flags |= http_kit::endOfOutput;
}

// Catalogs by locale name, for showing the login page in a language the
// visitor picked without switching the process's catalog for someone who
// has not logged in. At most one per interface language.
Messages::messages_rep* catalog_for(const std::string& locale) {
    static auto* catalogs = new std::map<std::string, std::unique_ptr<Messages::messages_rep>>;
    std::string base = locale_base(locale);
    auto& slot = (*catalogs)[base];
    if (!slot) slot.reset(new Messages::messages_rep(base + ".UTF-8"));
    return slot.get();
}

std::string form_var(const http_kit::Request& request, const char* name, std::size_t buffer) {
    std::string value;
    request.form().get(name, value, buffer);
    return value;
}

// The secret a request offers in its address ("?secret="), or nothing.
std::string offered_secret(const http_kit::Request& request) {
    std::string posted;
    request.query().get("secret", posted, 256);
    return posted;
}

// Everything of a request the access check reads, decoded before the access
// mutex is taken: under it the fields and cookies are only looked up.
CookieHeader read_before_lock(const http_kit::Request& request) {
    request.query();
    request.form();
    return read_cookie_header(request.header("Cookie"));
}

// What the password check found: the posted password is the process user's.
const char* const passwordAccepted = "password accepted";


// The login the form posts, when it is one PAM is to check: the process
// user's, over TLS or from this machine. A language change with an empty
// password only shows the page in that language.
bool password_login_posted(const http_kit::Request& request) {
    if (request.method != "POST") return false;
    std::string login = trim_copy(form_var(request, "login", 1024));
    if (login.empty() || !(request.https || request.loopbackPeer) || !is_process_user(login)) return false;
    std::string locale = trim_copy(form_var(request, "login_locale", 20));
    bool languageChange = is_interface_language(locale) && locale_base(locale) != locale_base(Messages::localeName());
    return !(languageChange && form_var(request, "password", 1024).empty());
}

// Only the secret login may choose the language by its address: it is the
// login itself. A logged-in browser changes it by the preferences form.
void apply_query_locale(http_kit::Request& request) {
    if (!request.hasQuery) return;
    std::string locale;
    request.query().get("locale", locale, 20);
    if (!locale.empty()) request_set_locale(locale);
}

// The secret login; the lock is given up before the back end is asked
// where the wizard stands.
bool try_secret_login(WebSession*& session, http_kit::Request& request, std::unique_lock<std::mutex>& lock) {
    if (!request.hasQuery || secret().empty()) return false;
    std::string posted = offered_secret(request);
    if (posted.empty() || !constant_time_equal(posted, secret())) return false;
    secret().clear();
    sessions().activate_session(session);
    Log::Record(2, true) << "DEBUG: web login with the one-time secret";
    std::string id = SessionTable::id_of(*session);
    lock.unlock();
    apply_query_locale(request);
    redirect_with_cookie(request, id);
    return true;
}

// The login page, or the login itself when the password check accepted the
// password. `lock` holds the access mutex; it is given up before the back
// end is told the language.
void page_login(http_kit::Request& request, WebSession*& session, std::unique_lock<std::mutex>& lock) {
    PageVars vars;
    set_common_vars(vars);
    std::string userName = current_user_name();
    vars["language_selector"] = make_language_selector(true, Messages::localeName());
    vars["current_login"] = text_to_html(userName);
    Messages::messages_rep* catalog = nullptr;

    if (request.method == "POST") {
        std::string locale = trim_copy(form_var(request, "login_locale", 20));
        std::string login = trim_copy(form_var(request, "login", 1024));
        bool secureChannel = request.https || request.loopbackPeer;
        if (!login.empty() && is_process_user(login) && !secureChannel)
            http_kit::refusal_log().note(request.peerAddress, http_kit::refusal_plain_password);
        if (request.annotation == passwordAccepted && secureChannel) {
            sessions().activate_session(session);
            std::string id = SessionTable::id_of(*session);
            lock.unlock();
            if (is_interface_language(locale)) request_set_locale(locale);
            request.write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n");
            request.write(session_cookie_line(request, id));
            send_refresh_page(request);
            return;
        }
        vars["current_login"] = text_to_html(login);
        if (is_interface_language(locale) && locale_base(locale) != locale_base(Messages::localeName())) {
            // The visitor picked another language, which submits the form:
            // the page comes back in that language, the password not filled in.
            catalog = catalog_for(locale);
            vars["language_selector"] = make_language_selector(true, locale);
        } else {
            vars["login_failed"] = "yes";
        }
    }
    request.write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n");
    request.write(session_cookie_line(request, SessionTable::id_of(*session)));
    request.write("\r\n");
    send_html_chunk(request, template_text("login"), vars, catalog);
    request.flags |= http_kit::endOfOutput;
}

void login_step(http_kit::Request& request, WebSession*& session, std::unique_lock<std::mutex>& lock) {
    if (!try_secret_login(session, request, lock)) page_login(request, session, lock);
}

// Whether the form token posted with the request is the session's.
bool token_posted_for(const http_kit::Request& request, const WebSession* session) {
    std::string posted;
    if (!request.form().get("csrf_token", posted, 40)) {
        Log::Record(3, true) << "shttpd_get_var(csrf_token, ...) failed";
        return false;
    }
    if (!session || !SessionTable::token_matches(*session, posted)) {
        Log::Record(3, true) << "Invalid csrf_token";
        return false;
    }
    return true;
}

// check_access under the access mutex, with the request's session left in
// `session`; `lock` is given up before any exchange with the back end.
// `cookies` and the request's fields were read before the lock was taken
// (read_before_lock).
bool check_access_locked(http_kit::Request& request, const CookieHeader& cookies, std::unique_lock<std::mutex>& lock,
                         WebSession*& session) {
    session = nullptr;
    if (request.method == "POST" && (request.flags & http_kit::moreData)) return false;
    int code = sessions().checkSession(cookies, session);
    switch (code) {
    case session_active:
        if (request.method == "POST" && !token_posted_for(request, session)) {
            send_forbidden(request, "You do not have permission to access this document");
            return false;
        }
        return true;
    case session_login:
        login_step(request, session, lock);
        return false;
    case session_unknown:
    case session_malformed:
        if (sessions().create_session(session) == 0) {
            login_step(request, session, lock);
        } else {
            send_error_page(request, "Too many sessions.");
        }
        return false;
    case session_table_full:
        send_error_page(request, "Too many sessions.");
        return false;
    case session_restored: {
        std::string id = SessionTable::id_of(*session);
        lock.unlock();
        redirect_with_cookie(request, id);
        return false;
    }
    default:
        send_error_page(request, "Undefined result from checkSession() function.");
        return false;
    }
}

// A password not taken for a check, or taken out of the queue to make room
// for a better-ranked one: 429 when the host or site has had its share, 503
// when too many wait.
void refuse_check(http_kit::Request& request, const LoginThrottle::Refusal& refusal) {
    http_kit::refusal_log().note(request.peerAddress, refusal.status);
    const bool guesses = refusal.status == 429;
    const char* status = guesses ? "429 Too Many Requests" : "503 Service Unavailable";
    const char* why = guesses ? "Too many wrong passwords from your address or network"
                              : "Too many passwords are waiting to be checked";
    request.printf("HTTP/1.1 %s\r\nRetry-After: %d\r\nContent-Type: text/plain\r\n\r\n%s: try again in %d seconds.\n",
                   status, refusal.retryAfter, why, refusal.retryAfter);
    request.flags |= http_kit::endOfOutput;
}

// PAM could not be used (the checks log it): no verdict, and nothing the
// visitor did wrong.
void answer_check_unavailable(http_kit::Request& request) {
    const int retryAfter = 30;
    request.printf("HTTP/1.1 503 Service Unavailable\r\nRetry-After: %d\r\nContent-Type: text/plain\r\n\r\n"
                   "The password check is unavailable: try again in %d seconds.\n",
                   retryAfter, retryAfter);
    request.flags |= http_kit::endOfOutput;
}

// What became of a posted password, on the gate pool: the checking thread
// only hands the result over. An accepted password goes on to the worker,
// which logs the session in, unless nobody waits for the request by then
// (the kit asks again before the handler runs: its client may have left,
// or been answered 503, while PAM ran); a wrong one is answered here with
// the login page, held back for PAM's delay.
void finish_password_check(http_kit::Deferred pending, const PasswordChecks::Result& result) {
    http_kit::Request& request = pending.request();
    if (result.refusal.status != 0) {
        refuse_check(request, result.refusal);
        pending.answer();
        return;
    }
    const PasswordVerdict& verdict = result.verdict;
    if (verdict.failed) {
        answer_check_unavailable(request);
        pending.answer();
        return;
    }
    if (verdict.accepted) {
        request.annotation = passwordAccepted;
        pending.pass();
        return;
    }
    request.notBefore = std::chrono::steady_clock::now() + verdict.delay;
    const CookieHeader cookies = read_before_lock(request);
    bool answered;
    {
        std::unique_lock<std::mutex> lock(access_mutex());
        WebSession* session = nullptr;
        // Logged in meanwhile (another tab): the worker serves the page.
        answered = !check_access_locked(request, cookies, lock, session);
    }
    if (answered)
        pending.answer();
    else
        pending.pass();
}

// A posted password waits for its check without holding a thread: the
// request is handed to the password checks, which rank it among the others
// and tell its result; the answer is made back on the gate pool. A request
// nobody waits for any more when its turn comes (answered 503 at its
// deadline, its client gone) is not checked: a right password would log in
// a browser that was told otherwise.
void check_posted_password(http_kit::Deferred pending) {
    http_kit::Request& request = pending.request();
    std::string login = trim_copy(form_var(request, "login", 1024));
    std::string password = form_var(request, "password", 1024);
    std::string peer = request.peerAddress;
    LoginThrottle::Refusal refusal = password_checks().submit(
        peer, login, password,
        [pending](const PasswordChecks::Result& result) mutable {
            pending.resume([result](http_kit::Deferred resumed) { finish_password_check(resumed, result); });
        },
        [pending] { return !pending.abandoned(); });
    // Once queued, the request is the password checks'.
    if (refusal.status == 0) return;
    refuse_check(request, refusal);
    pending.answer();
}

}  // namespace

SessionTable& sessions() {
    static SessionTable* table = new SessionTable;
    return *table;
}

WebSession* current_session() { return current(); }

void load_web_secret() {
    std::string value = get_env("WEB_SECRET");
    if (!value.empty()) secret() = value;
}

void set_web_secret(const std::string& value) { secret() = value; }

std::string get_csrf_token() {
    WebSession* session = current();
    if (!session) return std::string();
    Log::Record(3, true) << "Get csrf_token for session with id: ***; token: ***";
    return session->csrf_token;
}

bool check_csrf_token(const http_kit::Request& request) { return token_posted_for(request, current()); }

void request_set_locale(const std::string& locale) {
    if (!is_interface_language(locale)) return;
    try {
        backend_request(std::string(requestHead) + "<request>  <command value=\"set_locale\" />  <locale name=\"" +
                        xml_attribute(locale) + "\" /></request>");
    } catch (const error&) {
    }
    if (locale_base(locale) != locale_base(Messages::localeName())) Messages::setLocale(locale);
}

void redirect_with_session_cookie(http_kit::Request& request, const WebSession& session) {
    redirect_with_cookie(request, SessionTable::id_of(session));
}

bool check_access(http_kit::Request& request) {
    const CookieHeader cookies = read_before_lock(request);
    std::unique_lock<std::mutex> lock(access_mutex());
    WebSession* session = nullptr;
    const bool granted = check_access_locked(request, cookies, lock, session);
    current() = session;
    return granted;
}

bool answer_before_login(http_kit::Request& request) {
    const CookieHeader cookies = read_before_lock(request);
    const bool secretOffered = request.hasQuery && !offered_secret(request).empty();
    {
        std::lock_guard<std::mutex> guard(access_mutex());
        SessionTable::Standing standing = sessions().standing(cookies);
        if (standing != SessionTable::standing_other || (secretOffered && !secret().empty())) return false;
    }
    if (password_login_posted(request)) {
        request.handOff = check_posted_password;
        return false;
    }
    std::unique_lock<std::mutex> lock(access_mutex());
    WebSession* session = nullptr;
    // Logged in meanwhile (another tab): the worker serves the page.
    return !check_access_locked(request, cookies, lock, session);
}

std::size_t body_bound(const http_kit::Request& head) {
    if (sessions().names_logged_in(read_cookie_header(head.header("Cookie")))) return static_cast<std::size_t>(-1);
    return loginBodyBytes;
}

}  // namespace web

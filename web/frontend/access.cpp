#include "web/frontend/access.h"

#include "common/Log.h"
#include "common/Messages.h"
#include "common/error.h"
#include "common/random_token.h"
#include "common/strutil.h"
#include "web/frontend/assets.h"
#include "web/frontend/exchange.h"
#include "web/frontend/password_check.h"
#include "web/frontend/renderer.h"
#include "web/frontend/responses.h"

#include <memory>

namespace web {

namespace {

std::string& secret() {
    static std::string* value = new std::string;
    return *value;
}

WebSession*& current() {
    static WebSession* session = nullptr;
    return session;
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
    http_kit::get_var(request.body, name, value, buffer);
    return value;
}

void apply_query_locale(http_kit::Request& request) {
    if (!request.hasQuery) return;
    std::string locale;
    http_kit::get_var(request.queryString, "locale", locale, 20);
    if (!locale.empty()) request_set_locale(locale);
}

bool try_secret_login(WebSession*& session, http_kit::Request& request) {
    if (!request.hasQuery || secret().empty()) return false;
    std::string posted;
    if (!http_kit::get_var(request.queryString, "secret", posted, 256) || posted.empty()) return false;
    if (!constant_time_equal(posted, secret())) return false;
    secret().clear();
    sessions().activate_session(session);
    current() = session;
    Log::Record(2, true) << "DEBUG: web login with the one-time secret";
    redirect_with_session_cookie(request, *session);
    return true;
}

void page_login(http_kit::Request& request, WebSession*& session) {
    PageVars vars;
    set_common_vars(vars);
    std::string userName = current_user_name();
    vars["language_selector"] = make_language_selector(true, Messages::localeName());
    vars["current_login"] = text_to_html(userName);
    Messages::messages_rep* catalog = nullptr;

    if (request.method == "POST") {
        std::string locale = trim_copy(form_var(request, "login_locale", 20));
        std::string login = trim_copy(form_var(request, "login", 1024));
        // A password is what the user typed, blanks at its ends included.
        std::string password = form_var(request, "password", 1024);
        bool secureChannel = request.https || request.loopbackPeer;
        if (!login.empty() && is_process_user(login) && !secureChannel)
            Log::Record(1, true) << "Warning: a password login over plain HTTP is accepted only from this machine";
        if (!login.empty() && secureChannel && is_process_user(login) &&
            check_password(login, password, request.peerAddress)) {
            if (is_interface_language(locale)) request_set_locale(locale);
            sessions().activate_session(session);
            current() = session;
            request.write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n");
            request.write(session_cookie_line(request, SessionTable::id_of(*session)));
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

void login_step(http_kit::Request& request, WebSession*& session) {
    if (try_secret_login(session, request))
        apply_query_locale(request);
    else
        page_login(request, session);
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

bool check_csrf_token(const http_kit::Request& request) {
    std::string posted;
    if (!http_kit::get_var(request.body, "csrf_token", posted, 40)) {
        Log::Record(3, true) << "shttpd_get_var(csrf_token, ...) failed";
        return false;
    }
    WebSession* session = current();
    if (!session || !SessionTable::token_matches(*session, posted)) {
        Log::Record(3, true) << "Invalid csrf_token";
        return false;
    }
    return true;
}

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
    request.printf("HTTP/1.1 303 See Other\r\nLocation: %s\r\n", current_page_url().c_str());
    request.write(session_cookie_line(request, SessionTable::id_of(session)));
    request.write("\r\n");
    request.flags |= http_kit::endOfOutput;
}

bool check_access(http_kit::Request& request) {
    if (request.method == "POST" && (request.flags & http_kit::moreData)) return false;
    WebSession* session = nullptr;
    int code = sessions().checkSession(request.header("Cookie"), session);
    current() = session;
    switch (code) {
    case session_active:
        apply_query_locale(request);
        if (request.method == "POST" && !check_csrf_token(request)) {
            send_forbidden(request, "You do not have permission to access this document");
            return false;
        }
        return true;
    case session_login:
        login_step(request, session);
        return false;
    case session_unknown:
    case session_malformed:
        if (sessions().create_session(session) == 0) {
            current() = session;
            login_step(request, session);
        } else {
            send_error_page(request, "Too many sessions.");
        }
        return false;
    case session_table_full:
        send_error_page(request, "Too many sessions.");
        return false;
    case session_restored:
        current() = session;
        redirect_with_session_cookie(request, *session);
        return false;
    default:
        send_error_page(request, "Undefined result from checkSession() function.");
        return false;
    }
}

}  // namespace web

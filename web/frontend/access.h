#ifndef MORDIVAL_WEB_FRONTEND_ACCESS_H
#define MORDIVAL_WEB_FRONTEND_ACCESS_H

// Who may see the wizard's pages: the access check every page runs first,
// the one-time secret login, the password login page, and the interface
// language a browser asks for.

#include "web/frontend/http_kit.h"
#include "web/frontend/sessions.h"

#include <string>

namespace web {

// The front end's sessions and the session of the request being served.
SessionTable& sessions();
WebSession* current_session();

// Takes the one-time login secret from "WEB_SECRET" (empty: secret login off).
void load_web_secret();
// For tests of the secret login in one process.
void set_web_secret(const std::string& secret);

// True when the page may be served. Otherwise the request has been answered
// (the login page, a redirect with the session cookie, the 403 page for a
// POST without the session's form token, an error page).
bool check_access(http_kit::Request& request);

// The gate of every page: answers a request of a browser that is not logged
// in (the login page, a wrong password, too many guesses) without waiting
// for the worker; true when it did. A posted password is handed off to the
// password checks (the request's handOff), which answer a wrong one and
// pass a right one on; a logged-in browser, the one-time secret and the
// earlier front end's session go on to the worker.
bool answer_before_login(http_kit::Request& request);

// What a browser that is not logged in may post: a login form at most.
constexpr std::size_t loginBodyBytes = 16 * 1024;

// The server's bound of a request's body (http_kit::BodyBound): a browser
// logged in posts up to the server's limit, any other loginBodyBytes. Asked
// on the server's loop thread: it reads no more than the Cookie header and
// takes no lock a page holds.
std::size_t body_bound(const http_kit::Request& head);

// The form token of the current session, for the pages' "csrf_token".
std::string get_csrf_token();

// Whether the request's posted "csrf_token" is the current session's.
bool check_csrf_token(const http_kit::Request& request);

// Tells the back end the interface language and switches the front end's
// catalog; names that are not interface languages are ignored.
void request_set_locale(const std::string& locale);

// Answers 303 to the wizard's current page, setting the session's cookie.
void redirect_with_session_cookie(http_kit::Request& request, const WebSession& session);

}  // namespace web

#endif

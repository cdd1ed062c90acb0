#ifndef MORDIVAL_WEB_FRONTEND_RESPONSES_H
#define MORDIVAL_WEB_FRONTEND_RESPONSES_H

// The writers every handler of the web front end answers with: raw bytes,
// whole responses for the assets by content type, the header block of a page,
// the refresh page after a login, the error page and the 403 page.

#include "web/frontend/http_kit.h"

#include <cstddef>
#include <string>

namespace web {

using Request = http_kit::Request;

// Copies the bytes when all of them fit into the rest of the output area and
// returns the length; otherwise writes nothing, ends the response and
// returns 0.
std::size_t send_bytes(Request& request, const char* bytes, std::size_t length);

void send_gif(Request& request, const char* bytes, std::size_t length);
void send_png(Request& request, const char* bytes, std::size_t length);
void send_jpeg(Request& request, const char* bytes, std::size_t length);
void send_css(Request& request, const char* bytes, std::size_t length);
void send_javascript(Request& request, const char* bytes, std::size_t length);
void send_html(Request& request, const char* bytes, std::size_t length);
void send_text(Request& request, const char* bytes, std::size_t length);

// The answer of an embedded file, like send_png and the others with the given
// content type; the bytes, which stay in place while the program runs, are
// sent from there instead of being copied for each request
// (Request::sharedBody).
void send_embedded(Request& request, const char* type, const char* bytes, std::size_t length);

// "200 OK" and the HTML content type; the page renders its body next.
void send_html_header(Request& request);

// Closes a header block the caller wrote and sends the browser on to the
// summary page at once.
void send_refresh_page(Request& request);

// The internal error page (status 200) and the 403 page. The message is shown
// as text: markup in it is escaped.
void send_error_page(Request& request, const std::string& message);
void send_forbidden(Request& request, const std::string& message);

// The attributes of the session cookie: HttpOnly, SameSite=Strict, and Secure
// on a TLS connection.
std::string session_cookie_line(const Request& request, const std::string& sessionId);

}  // namespace web

#endif

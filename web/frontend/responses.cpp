/*
 * Answers requests by writing status line, headers and body into the request's output area. The
 * asset writers share send_typed, which announces a length, or send_untyped_length, which does
 * not; send_embedded writes just the header there and leaves the body where it lies. Setting
 * endOfOutput in the flags marks a response as finished, and send_html_header leaves that to the
 * page that follows it.
 */
#include "web/frontend/responses.h"

#include "common/Messages.h"
#include "common/html_escape.h"

namespace web {

namespace {

// The blank line at the end closes the header block, so the body has to come next and no further
// header can be added.
void send_typed_header(Request& request, const char* type, std::size_t length) {
    request.printf("HTTP/1.1 200 OK\r\nContent-Type: %s\r\nContent-length: %zu\r\n\r\n", type, length);
}

void send_typed(Request& request, const char* type, const char* bytes, std::size_t length) {
    send_typed_header(request, type, length);
    send_bytes(request, bytes, length);
    request.flags |= http_kit::endOfOutput;
}

void send_untyped_length(Request& request, const char* type, const char* bytes, std::size_t length) {
    request.printf("HTTP/1.1 200 OK\r\nContent-Type: %s\r\n\r\n", type);
    send_bytes(request, bytes, length);
    request.flags |= http_kit::endOfOutput;
}

}  // namespace

std::size_t send_bytes(Request& request, const char* bytes, std::size_t length) {
    // An exact fit is still written: with 100 bytes left, 100 are copied, while 101 end the
    // response with nothing of the block in it.
    if (length > request.space()) {
        request.flags |= http_kit::endOfOutput;
        return 0;
    }
    return request.write(bytes, length);
}

void send_gif(Request& request, const char* bytes, std::size_t length) { send_typed(request, "image/gif", bytes, length); }
void send_png(Request& request, const char* bytes, std::size_t length) { send_typed(request, "image/png", bytes, length); }
void send_jpeg(Request& request, const char* bytes, std::size_t length) { send_typed(request, "image/jpeg", bytes, length); }
void send_css(Request& request, const char* bytes, std::size_t length) { send_typed(request, "text/css", bytes, length); }
void send_javascript(Request& request, const char* bytes, std::size_t length) {
    send_typed(request, "text/javascript", bytes, length);
}
void send_embedded(Request& request, const char* type, const char* bytes, std::size_t length) {
    send_typed_header(request, type, length);
    // Just the pointer and length are stored, so the body takes none of the output area and needs
    // no check against space().
    request.sharedBody = std::string_view(bytes, length);
    request.flags |= http_kit::endOfOutput;
}
void send_html(Request& request, const char* bytes, std::size_t length) {
    send_untyped_length(request, "text/html", bytes, length);
}
void send_text(Request& request, const char* bytes, std::size_t length) {
    send_untyped_length(request, "text/plain", bytes, length);
}

void send_html_header(Request& request) { request.write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n"); }

// Named by every page we write, so that browsers do not ask for the
// unserved /favicon.ico.
const char* const iconLink = "<link rel=\"icon\" type=\"image/png\" href=\"/images/header_main_bg.png\">";

// session_cookie_line ends its line itself, so after it the first line break here is the blank
// line that closes the headers, and the second already belongs to the body.
void send_refresh_page(Request& request) {
    request.write("\r\n\r\n<html>\r\n<head>\r\n<meta http-equiv=\"refresh\" content=\"0; url=/summary.html\"/>");
    request.write(iconLink);
    request.write("</head><body>\r\n</body></html>\r\n");
    request.flags |= http_kit::endOfOutput;
}

void send_error_page(Request& request, const std::string& message) {
    request.write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n\r\n<html>\r\n<head><title>");
    request.write(html_escape_text(Messages::get("web_caption")));
    request.write("</title>");
    request.write(iconLink);
    request.write("</head>\r\n<body>\r\nInternal error occured:<br>\r\n");
    request.write(html_escape_text(message));
    request.write("<br>\r\n<hr>\r\n</body></html>\r\n");
    request.flags |= http_kit::endOfOutput;
}

// Unlike send_refresh_page, this starts with its own status line, so the caller must not have
// written any header before it.
void send_forbidden(Request& request, const std::string& message) {
    request.write("HTTP/1.1 403 Forbidden\r\nContent-Type: text/html\r\n\r\n\r\n<html>\r\n<head><title>403 Forbidden</title>");
    request.write(iconLink);
    request.write("</head>\r\n<body>\r\n<H1>Forbidden</H1>");
    request.write(html_escape_text(message));
    request.write("<br>\r\n<hr>\r\n</body></html>\r\n");
    request.flags |= http_kit::endOfOutput;
}

// The line brings its own line break and goes among the headers, before the blank line. For the
// identifier ab12 on TLS it reads "Set-Cookie: sessionID=ab12; HttpOnly; SameSite=Strict; Secure".
std::string session_cookie_line(const Request& request, const std::string& sessionId) {
    return "Set-Cookie: sessionID=" + sessionId + "; HttpOnly; SameSite=Strict" + (request.https ? "; Secure" : "") +
           "\r\n";
}

}  // namespace web

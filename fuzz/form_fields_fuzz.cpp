// What the web front end decodes from a browser's request before any page
// sees it: the variables of a query string or a URL-encoded form body (looked
// up under a name the input gives, decoded, cut to the field's buffer, or
// refused whole when too long), the blank-separated lists the selection
// pages post, and the Cookie header with the session lookup behind it.
//
// The input is three texts cut at NUL bytes: the variable's name, the query
// string or form body, the Cookie header.
//
// Besides crashes, checks that a decoded text never grows, that a value never
// exceeds its buffer and is the whole value's beginning, that a value too long
// for its field is refused and one that fits is not, that an accepted Cookie
// header holds no name or value over the limit, and that a session is handed
// out exactly for the results that give one.

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/strutil.h"
#include "fuzz/fuzz_support.h"
#include "web/frontend/http_kit.h"
#include "web/frontend/page_support.h"
#include "web/frontend/sessions.h"

namespace {

void checkVariables(const std::string& name, const std::string& text) {
    if (http_kit::url_decode(text).size() > text.size()) std::abort();

    std::string whole;
    const bool found = http_kit::get_var(text, name, whole, static_cast<std::size_t>(-1));
    if (!found && !whole.empty()) std::abort();
    for (const std::size_t buffer : {std::size_t(0), std::size_t(1), std::size_t(20), std::size_t(1024)}) {
        std::string value = "left over";
        if (http_kit::get_var(text, name, value, buffer) != found) std::abort();
        const std::size_t room = buffer == 0 ? 0 : buffer - 1;
        if (value.size() > room || whole.compare(0, value.size(), value) != 0) std::abort();
        if (value.size() != std::min(whole.size(), room)) std::abort();
    }

    http_kit::Request request;
    request.body = text;
    for (const std::size_t buffer : {std::size_t(64), std::size_t(1024)}) {
        bool refused = false;
        std::string value;
        try {
            value = web::form_field_whole(request, name, buffer);
        } catch (const error&) {
            refused = true;
        }
        if (refused != (whole.size() > buffer - 1)) std::abort();
        if (!refused && value != whole) std::abort();
        if (web::form_field(request, name, buffer) != whole.substr(0, buffer - 1)) std::abort();
    }

    // The selection pages read lists of identifiers from such values.
    try {
        split_quoted(whole);
    } catch (const error&) {
    }
}

void checkCookies(const std::string& header) {
    std::map<std::string, std::string> cookies;
    if (web::parse_cookie_header(header, cookies)) {
        for (const auto& cookie : cookies)
            if (cookie.first.size() > web::SessionTable::cookiePartLimit ||
                cookie.second.size() > web::SessionTable::cookiePartLimit)
                std::abort();
    }

    web::SessionTable table;
    web::WebSession* session = nullptr;
    const int result = table.checkSession(&header, session);
    const bool handsOne = result == web::session_active || result == web::session_login ||
                          result == web::session_restored;
    if (handsOne != (session != nullptr)) std::abort();
    if (session && web::SessionTable::id_of(*session).empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const std::vector<std::string> parts = fuzz::split(data, size, std::string(1, '\0'), 3);
    checkVariables(parts[0], parts[1]);
    checkCookies(parts[2]);
    return 0;
}

// What a browser (or anything that reaches the wizard's port) sends: the
// request as the HTTP kit parses a connection's bytes, then what the pages
// read from it first: the query's and the form's variables and the Cookie
// header. The input is the bytes as they arrive.
//
// Besides crashes, checks that the parse ends in one of its results (a
// refusal is one of http_kit::parse_refusals), that an accepted request
// keeps its body within the limit and carries no line break or NUL in its
// method, path, query or header fields (they reach log lines and response
// headers), and that the bytes of an accepted request cut short are waited
// for, never refused.

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "fuzz/fuzz_support.h"
#include "web/frontend/http_kit.h"
#include "web/frontend/sessions.h"

namespace {

bool hasBreak(const std::string& text) { return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos; }

int parse(const std::string& bytes, const http_kit::Limits& limits, http_kit::Request& request) {
    const int result = http_kit::parse_request_bytes(bytes.data(), bytes.size(), limits, request);
    if (result != http_kit::parse_complete && result != http_kit::parse_incomplete &&
        !http_kit::is_parse_refusal(result))
        std::abort();
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    http_kit::Limits limits;
    // Small limits, so that short inputs reach the refusals too.
    limits.headerBytes = 512;
    limits.bodyBytes = 256;

    http_kit::Request request;
    if (parse(bytes, limits, request) != http_kit::parse_complete) return 0;
    if (request.method.empty() || hasBreak(request.method) || hasBreak(request.path) ||
        hasBreak(request.queryString) || request.path.find('?') != std::string::npos)
        std::abort();
    if (request.body.size() > limits.bodyBytes) std::abort();
    for (const auto& header : request.headers)
        if (header.first.empty() || hasBreak(header.first) || hasBreak(header.second)) std::abort();

    for (const std::size_t cut : {size / 2, size - 1}) {
        http_kit::Request part;
        const int result = parse(bytes.substr(0, cut), limits, part);
        if (result != http_kit::parse_complete && result != http_kit::parse_incomplete) std::abort();
    }

    std::string value;
    http_kit::get_var(request.queryString, "locale", value, 20);
    http_kit::get_var(request.body, "csrf_token", value, 40);
    if (const std::string* cookie = request.header("Cookie")) {
        std::map<std::string, std::string> cookies;
        web::parse_cookie_header(*cookie, cookies);
    }
    return 0;
}

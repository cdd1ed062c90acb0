#include "web/frontend/request_reader.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cstring>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <strings.h>
#include <unistd.h>

namespace http_kit {

namespace beast_http = boost::beast::http;

// ---------------------------------------------------------------- parsing

namespace {

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// A port: digits naming one of the 65,535 ports there are, or nothing (a
// URI may end its authority with an empty port, which means the default one).
bool validPort(const std::string& port) {
    unsigned value = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > 65535) return false;
    }
    return true;
}

// A Host value as the URI grammar writes an authority without user: a
// name, an IPv4 address or a bracketed IPv6 one, then an optional ":" and a
// port (validPort).
bool validHost(const std::string& value) {
    std::string port;
    if (!value.empty() && value[0] == '[') {
        std::size_t close = value.find(']');
        if (close == std::string::npos || close == 1) return false;
        for (std::size_t i = 1; i < close; ++i)
            if (!isHex(value[i]) && value[i] != ':' && value[i] != '.') return false;
        std::string rest = value.substr(close + 1);
        if (!rest.empty() && rest[0] != ':') return false;
        port = rest.empty() ? rest : rest.substr(1);
    } else {
        std::size_t colon = value.find(':');
        std::size_t hostEnd = std::min(colon, value.size());
        for (std::size_t i = 0; i < hostEnd; ++i) {
            char c = value[i];
            if (c == '%') {
                if (i + 2 >= hostEnd || !isHex(value[i + 1]) || !isHex(value[i + 2])) return false;
                i += 2;
            } else if (!std::isalnum(static_cast<unsigned char>(c)) && std::strchr("-._~!$&'()*+,;=", c) == nullptr) {
                return false;
            }
        }
        if (colon != std::string::npos) port = value.substr(colon + 1);
    }
    return validPort(port);
}

// A request target in one of the forms we take. Most requests name a path
// with an optional query ("/echo?x=1"). A client that takes us for a proxy
// sends the whole URI instead ("http://localhost:8447/echo?x=1"), and a
// server must take that too: the URI's authority then says which host is
// asked for, in place of the Host field (which must still be there and
// valid, but is not looked at). "*" asks about the server as a whole and a
// bare authority is only for CONNECT: we serve neither, and both are left as
// they came, to be refused as paths we don't have. Anything else names
// nothing we could serve and is a bad request.
struct Target {
    bool wholeUri = false;
    std::string authority;     // of a whole URI
    std::string pathAndQuery;  // from the path's "/" or the query's "?" on; may be empty for a whole URI
};

bool readTarget(const std::string& text, bool connect, Target& target) {
    target = Target();
    if ((!text.empty() && text[0] == '/') || text == "*" || connect) {
        target.pathAndQuery = text;
        return true;
    }
    // Only http and https URIs name something of a web server's, and theirs
    // always hold an authority ("//" and a host that is not empty).
    std::size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = text.substr(0, colon);
    if (strcasecmp(scheme.c_str(), "http") != 0 && strcasecmp(scheme.c_str(), "https") != 0) return false;
    if (text.compare(colon + 1, 2, "//") != 0) return false;
    std::size_t start = colon + 3;
    std::size_t end = std::min(text.find_first_of("/?#", start), text.size());
    target.authority = text.substr(start, end - start);
    if (!validHost(target.authority) || hostOf(target.authority).empty()) return false;
    target.wholeUri = true;
    target.pathAndQuery = text.substr(end);
    return true;
}

// What the framing of a request asks that the parser leaves to us: a
// target in a form we take (readTarget; 400); one Host, and a valid one
// (400; an HTTP/1.0 request may come without); no transfer coding but
// chunked, which we undo (501), and that once (400). HTTP/1.0 has no
// transfer codings at all: a message of it that names one may have been
// framed otherwise by whoever passed it on, so its end is in doubt and it
// is refused (400) before its body is read.
template <class Message>
int framingRefusal(const Message& message) {
    Target target;
    if (!readTarget(std::string(message.target()), message.method() == beast_http::verb::connect, target))
        return parse_bad_request;
    int hosts = 0;
    int chunked = 0;
    for (const auto& field : message) {
        if (field.name() == beast_http::field::host) {
            if (++hosts > 1 || !validHost(std::string(field.value()))) return parse_bad_request;
        } else if (field.name() == beast_http::field::transfer_encoding) {
            if (message.version() < 11) return parse_bad_request;
            std::string list(field.value());
            for (std::size_t start = 0; start <= list.size();) {
                std::size_t end = std::min(list.find(',', start), list.size());
                std::string coding = list.substr(start, end - start);
                coding.erase(0, coding.find_first_not_of(" \t"));
                coding.erase(coding.find_last_not_of(" \t") + 1);
                start = end + 1;
                if (coding.empty()) continue;  // a list may hold empty elements
                if (strcasecmp(coding.c_str(), "chunked") != 0) return parse_unknown_coding;
                ++chunked;
            }
        }
    }
    if (hosts == 0 && message.version() >= 11) return parse_bad_request;
    return chunked > 1 ? parse_bad_request : 0;
}

}  // namespace

RequestReader::RequestReader(const Limits& limits, const BodyBound* bound)
    : headerLimit_(limits.headerBytes), bodyLimit_(limits.bodyBytes), bound_(bound) {
    parser_.header_limit(static_cast<std::uint32_t>(limits.headerBytes));
    parser_.body_limit(limits.bodyBytes);
    // Not eager until the header is checked: a put() that reads the header
    // stops there, so that its framing is judged on the header alone, before
    // any of the body (or a trailer) is read, however the bytes arrive.
    parser_.eager(false);
}

// The body's bound for this request (BodyBound), once its header is read:
// a Content-Length over it is refused from the header; a chunked body is
// read no further than it.
int RequestReader::boundBody() {
    if (!bound_ || !*bound_) return 0;
    Request head;
    fillHead(head);
    std::size_t bound = std::min((*bound_)(head), bodyLimit_);
    auto length = parser_.content_length();
    if (length && *length > bound) return parse_body_too_large;
    parser_.body_limit(bound);
    return 0;
}

int RequestReader::feed(std::string& pending) {
    // What the parser takes is counted off the front, and cut away once at
    // the end: every byte is moved once, however many pieces it came in.
    std::size_t offset = 0;
    int result = feedFrom(pending, offset);
    pending.erase(0, offset);
    return result;
}

int RequestReader::feedFrom(const std::string& pending, std::size_t& offset) {
    while (offset < pending.size() && !parser_.is_done()) {
        boost::beast::error_code ec;
        std::size_t used = parser_.put(boost::asio::buffer(pending.data() + offset, pending.size() - offset), ec);
        offset += used;
        if (framingChecked_) afterHeader_ += used;
        if (ec == beast_http::error::header_limit) return parse_header_too_large;
        if (ec == beast_http::error::body_limit) return parse_body_too_large;
        if (ec && ec != beast_http::error::need_more) return parse_bad_request;
        if (!framingChecked_ && parser_.is_header_done()) {
            framingChecked_ = true;
            if (int refusal = framingRefusal(parser_.get())) return refusal;
            header_ = parser_.get().base();
            if (int refusal = boundBody()) return refusal;
            parser_.eager(true);
        }
        // A chunk's line and the trailer are held until they end: their
        // framing, with what waits unended, is no bigger than a header may
        // be. Counted whole, it only grows as bytes come, so the answer is
        // the same however they arrive.
        if (framingChecked_ && parser_.chunked()) {
            std::size_t held = parser_.is_done() ? 0 : pending.size() - offset;
            if (afterHeader_ + held - parser_.get().body().size() > headerLimit_) return parse_header_too_large;
        }
        if (ec == beast_http::error::need_more) break;
        if (used == 0) break;
    }
    return parser_.is_done() ? parse_complete : parse_incomplete;
}

void RequestReader::fillHead(Request& request) const {
    const auto& message = parser_.get();
    request.method = std::string(message.method_string());
    std::string text(message.target());
    Target target;
    if (!readTarget(text, message.method() == beast_http::verb::connect, target)) target.pathAndQuery = text;
    std::size_t q = target.pathAndQuery.find('?');
    request.path = target.pathAndQuery.substr(0, q);
    if (target.wholeUri && request.path.empty()) request.path = "/";  // "http://localhost" asks for the root
    request.hasQuery = q != std::string::npos;
    request.queryString = request.hasQuery ? target.pathAndQuery.substr(q + 1) : std::string();
    // A whole URI's authority is the Host that counts, for whoever looks.
    bool hostSet = false;
    request.headers.clear();
    for (const auto& field : header_) {
        if (target.wholeUri && field.name() == beast_http::field::host) {
            request.headers.emplace_back(std::string(field.name_string()), target.authority);
            hostSet = true;
        } else {
            request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        }
    }
    if (target.wholeUri && !hostSet) request.headers.emplace_back("Host", target.authority);
}

void RequestReader::fill(Request& request) {
    fillHead(request);
    request.body = std::move(parser_.get().body());
}

int parse_request_bytes(const char* bytes, std::size_t size, const Limits& limits, Request& request,
                        const BodyBound& bound) {
    RequestReader reader(limits, &bound);
    std::string pending(bytes, size);
    int result = reader.feed(pending);
    if (result == parse_complete) reader.fill(request);
    return result;
}

// The host part of a Host value, lower case, without port or final dot.
std::string hostOf(const std::string& value) {
    std::string host = value;
    if (!host.empty() && host[0] == '[') {
        std::size_t close = host.find(']');
        host = close == std::string::npos ? host : host.substr(0, close + 1);
    } else {
        std::size_t colon = host.find(':');
        if (colon != std::string::npos) host.resize(colon);
    }
    if (!host.empty() && host.back() == '.') host.pop_back();
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return host;
}

// The names and addresses of this machine, as a Host value writes them.
bool namesThisMachine(const std::string& host) {
    if (host == "localhost" || host == "127.0.0.1" || host == "[::1]") return true;
    char name[256] = "";
    if (gethostname(name, sizeof name - 1) == 0 && name[0] && hostOf(name) == host) return true;
    // Addresses may be added while the wizard runs: asked each time.
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
        if (!a->ifa_addr) continue;
        char text[INET6_ADDRSTRLEN] = "";
        if (a->ifa_addr->sa_family == AF_INET) {
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
            found = host == text;
        } else if (a->ifa_addr->sa_family == AF_INET6) {
            inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(a->ifa_addr)->sin6_addr, text, sizeof text);
            found = host == "[" + std::string(text) + "]";
        }
    }
    freeifaddrs(list);
    return found;
}

}  // namespace http_kit

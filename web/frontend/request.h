#ifndef MORDIVAL_WEB_FRONTEND_REQUEST_H
#define MORDIVAL_WEB_FRONTEND_REQUEST_H

// A request of the web front end's HTTP server (http_kit.h) as its handlers
// see it, the server's limits on what a request may be, and how a parse of
// one ends. The server, its reader and the pages all build on this.

#include <chrono>
#include <cstdarg>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace http_kit {

// The capacity of a connection's output area.
constexpr std::size_t outputCapacity = 1048576;

// Flags of the call: the response is complete; more of the body is to come
// (the kit hands handlers whole bodies, so it never sets the latter).
constexpr int endOfOutput = 1;
constexpr int moreData = 4;

class Deferred;

// The variables of a query string or a URL-encoded form body
// ("name=value&name=value"), decoded in one pass over the text: "+" is a
// blank, "%" and two hexadecimal digits a byte (url_decode). A piece
// without "=" names no variable and is skipped. Lookups read the decoded
// fields through an index by name made with them: nothing is parsed again,
// and a lookup does not walk the other fields (a page looks up every field
// its lists name, in a body that may hold a megabyte of fields).
class FormFields {
public:
    FormFields() = default;
    explicit FormFields(std::string_view text);

    // The value of the first variable `name`, cut to `bufferSize` - 1 bytes;
    // false (and `value` empty) when there is none.
    bool get(std::string_view name, std::string& value, std::size_t bufferSize) const;

    std::size_t size() const { return fields_.size(); }

private:
    struct Field {
        std::size_t name, nameLength, value, valueLength;  // into decoded_
    };
    std::string_view nameOf(std::size_t field) const {
        return std::string_view(decoded_).substr(fields_[field].name, fields_[field].nameLength);
    }

    std::string decoded_;  // every name and value, one after the other
    std::vector<Field> fields_;
    // Indices into fields_ ordered by name, those of one name as they came.
    std::vector<std::size_t> byName_;
};


// What the kit hands to a handler.
class Request {
public:
    std::string method;       // "GET", "POST", …
    std::string path;         // the target's path, up to "?" (a whole URI's too)
    std::string queryString;  // after "?" (empty without one)
    bool hasQuery = false;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool https = false;        // the connection is TLS
    bool loopbackPeer = false; // the browser connects from this machine's loopback
    std::string peerAddress;   // the browser's address, as text

    int flags = 0;

    // Sent after the output area, straight from these bytes, which must stay
    // unchanged for as long as the server runs (an embedded file): every
    // connection writes them from the one copy, so that a client that reads
    // slowly holds no copy of its own. The output area then holds the
    // header block only. HEAD leaves it out like any body.
    std::string_view sharedBody;

    // Set by a gate that returns false (see Server::set_gate): called on the
    // gate's thread with the request, which then waits for the Deferred to
    // be finished instead of going on to the worker.
    std::function<void(Deferred)> handOff;
    // What the gate or whoever took the request found out, for the handler.
    std::string annotation;
    // The loop sends the answer no earlier than this: a delay that slows one
    // client and holds no thread. Honoured for answers from the gate, a
    // hand-off and the worker; the loop keeps the time, not a thread.
    std::chrono::steady_clock::time_point notBefore{};

    // The decoded variables of the query string and of the body (read as a
    // URL-encoded form), made from them as they are at the first call and
    // kept: the gate and the handler read them without parsing again. Like
    // everything of a request, they belong to whichever thread holds the
    // request (the kit hands it from thread to thread through its queues).
    const FormFields& query() const;
    const FormFields& form() const;

    // The value of a header (names compare without regard to case), or
    // nullptr when the request has none.
    const std::string* header(const std::string& name) const;

    // Appends to the output area; what does not fit is cut at its end.
    // Returns the number of bytes written.
    std::size_t write(const char* data, std::size_t length);
    std::size_t write(const std::string& text) { return write(text.data(), text.size()); }
    // printf-style formatted write, cut at the end of the area.
    std::size_t printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    const std::string& output() const { return output_; }
    std::size_t space() const { return outputCapacity - output_.size(); }

private:
    std::string output_;
    mutable std::optional<FormFields> query_;
    mutable std::optional<FormFields> form_;
};

// shttpd-style variable lookup in a query string or a URL-encoded form body:
// the value of the first variable `name`, URL-decoded ("+" is a blank) and
// cut to `bufferSize` - 1 bytes. False (and `value` empty) when absent. One
// walk over the text; a request's own fields are read from Request::form()
// and Request::query(), decoded once.
bool get_var(const std::string& text, const std::string& name, std::string& value, std::size_t bufferSize);

// The decoded form of a URL-encoded text ("+" as a blank; a "%" not followed
// by two hexadecimal digits stays as it is).
std::string url_decode(const std::string& text);

struct Limits {
    std::size_t headerBytes = 16 * 1024;      // request line and header lines
    std::size_t bodyBytes = 1024 * 1024;      // request body
    int headerSeconds = 10;                   // from accept to the end of the header (TLS handshake included)
    int progressSeconds = 10;                 // longest wait for the next piece of a body or of the answer
    std::size_t progressBytes = 4096;         // what a body must bring in each such wait
    std::size_t connections = 1024;           // open at once (see the header's comment)
    std::size_t drainBytes = 4u << 20;        // read and dropped after an answer, at most, counted as it arrives on the wire
    int drainSeconds = 5;                     // how long that may take
    int answerSeconds = 120;                  // from a complete request to its answer (a held answer may wait longer)
    bool checkHost = true;                    // without TLS, refuse Host values of other machines
    int gateThreads = 2;
};

// Requests parsed from a plain buffer, as the server parses what a
// connection sends: the parse needs no socket.
enum ParseResult {
    parse_complete = 0,    // `request` holds the whole request
    parse_incomplete = 1,  // the bytes end before the request does
    // otherwise a refusal (parse_refusals), by the HTTP status it is answered with:
    parse_bad_request = 400,       // not a request we can read, or framed as we don't take it
    parse_body_too_large = 413,    // the body is over Limits::bodyBytes, or over the request's BodyBound
    parse_header_too_large = 431,  // the request line and header, or a chunked body's framing (chunk lines and
                                   // trailer), are over Limits::headerBytes
    parse_unknown_coding = 501,    // a transfer coding other than chunked
};

// Every refusal the parse returns.
constexpr ParseResult parse_refusals[] = {parse_bad_request, parse_body_too_large, parse_header_too_large,
                                          parse_unknown_coding};

constexpr bool is_parse_refusal(int result) {
    for (ParseResult refusal : parse_refusals)
        if (result == refusal) return true;
    return false;
}

// The bound of a request's body, chosen from its head (method, path, query
// and header fields, no body yet) as soon as the header has been read: a
// Content-Length over it is refused from the header, and a chunked body is
// read no further than it. Limits::bodyBytes bounds it in turn.
using BodyBound = std::function<std::size_t(const Request& head)>;

// Parses the request at the start of `bytes` under `limits` (header and body
// sizes) and `bound`, if given. Fills method, path, query, headers and body
// of `request`.
int parse_request_bytes(const char* bytes, std::size_t size, const Limits& limits, Request& request,
                        const BodyBound& bound = BodyBound());

}  // namespace http_kit

#endif

#ifndef MORDIVAL_WEB_FRONTEND_HTTP_KIT_H
#define MORDIVAL_WEB_FRONTEND_HTTP_KIT_H

// The web front end's HTTP server: an event loop over a listening socket
// (plain HTTP, or TLS through libssl opened at run time), whose requests are
// parsed by Boost.Beast's parser and handed to handlers registered for exact
// paths.
//
// Contract of a handler: it is called once per request with the whole
// request (header and body) and writes the complete response (status line,
// header lines, empty line, body) into the request's output area of 1 MiB,
// then sets the end-of-output flag. A body that lives as long as the program
// (an embedded file) may instead be named as the request's sharedBody: it is
// sent from where it is, after the header in the output area. The
// connection closes after the response, so a response needs no
// Content-Length. A path nobody registered is answered "404 Not Found";
// nothing is ever served from disk.
//
// No client can hold up another. The loop thread accepts, does TLS
// handshakes, reads, refuses and writes, and never waits for a handler:
//   - quick handlers (handle_quick: embedded files) run in the loop thread;
//   - every other request first passes the gate (set_gate) on a small pool,
//     which may answer it at once (a login page) or hand it off (a password
//     check): the request then waits, holding no thread, until whoever took
//     it answers it or passes it on (see Deferred);
//   - what the gate lets through runs on one worker thread, one request at a
//     time, so handlers that share process-wide state need no locks among
//     themselves.
// A request whose answer has not come in answerSeconds (a hung password
// check, a stuck back end) is answered 503; the answer that comes later is
// dropped.
// Every phase of a connection has a deadline (TLS handshake and header,
// body progress, response progress, the drain after the answer); a client
// that misses it is answered 408. The connection table, the handshakes and
// what is handled at once are shared by site (an IPv4 address or an IPv6
// /48, visitor.h): connection_table.h states the rule. After every answer the
// kit shuts its side and reads what the client still sends (bounded), so
// that a refusal arrives instead of a reset; the installer's log hears of
// refusals summed up per site and kind a minute, within a budget of lines
// (refusal_log.h). A connection that never sent a byte of a request, as
// browsers open ahead of need (over TLS, its handshake done), is closed at
// its deadline without an answer or a line.
// Without TLS only Host values that name this machine are served (421
// otherwise), so a page of another site that renamed itself to this
// machine's address is not answered.
// Every response carries X-Frame-Options DENY, nosniff and
// "Connection: close"; what is not a quick handler's also "Cache-Control:
// no-store" unless it says otherwise.

#include <chrono>
#include <cstdarg>
#include <cstddef>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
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
};

// A request handed off by the gate (Request::handOff). Whoever holds a
// copy finishes it once, from any thread: answer() sends what the request's
// output area holds (after its notBefore), pass() hands it to the worker
// like a request the gate let through. Only the first of them counts;
// after it the holder must not touch the request. Copies share the
// request and keep it alive. When the last copy goes unfinished (a queue
// dropped it, the taker threw), the request is answered 500. After the
// server has gone, or when the client has left, finishing does nothing.
class Deferred {
public:
    Request& request() const;
    // Nobody waits for the answer any more: the request was finished, or
    // answered 503 at its deadline, its client has gone, or the server has.
    // Work done for it now would be wasted, or worse, act for a browser
    // that was told otherwise.
    bool abandoned() const;
    void answer();
    void pass();
    // Hands the request back to the gate pool, where `step` runs with it
    // and finishes it as any holder would (a step that throws answers 500):
    // for work that must not hold up the thread that took the request.
    void resume(std::function<void(Deferred)> step);

    struct State;  // the kit's
    explicit Deferred(std::shared_ptr<State> state) : state_(std::move(state)) {}

private:
    std::shared_ptr<State> state_;
};

// shttpd-style variable lookup in a query string or a URL-encoded form body:
// the value of the first variable `name`, URL-decoded ("+" is a blank) and
// cut to `bufferSize` - 1 bytes. False (and `value` empty) when absent.
bool get_var(const std::string& text, const std::string& name, std::string& value, std::size_t bufferSize);

// The decoded form of a URL-encoded text ("+" as a blank; a "%" not followed
// by two hexadecimal digits stays as it is).
std::string url_decode(const std::string& text);

// The listener could not be opened; the text says why.
class StartFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Limits {
    std::size_t headerBytes = 16 * 1024;      // request line and header lines
    std::size_t bodyBytes = 1024 * 1024;      // request body
    int headerSeconds = 10;                   // from accept to the end of the header (TLS handshake included)
    int progressSeconds = 10;                 // longest wait for the next piece of a body or of the answer
    std::size_t progressBytes = 4096;         // what a body must bring in each such wait
    std::size_t connections = 1024;           // open at once (see the header's comment)
    std::size_t drainBytes = 4u << 20;        // read and dropped after an answer, at most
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
    parse_body_too_large = 413,    // the body is over Limits::bodyBytes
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

// Parses the request at the start of `bytes` under `limits` (header and body
// sizes). Fills method, path, query, headers and body of `request`.
int parse_request_bytes(const char* bytes, std::size_t size, const Limits& limits, Request& request);

class Server {
public:
    using Handler = std::function<void(Request&)>;

    // Listens on `port` on every address of the machine; with a certificate
    // file (PEM: private key and certificate), TLS 1.2 or newer. Throws
    // StartFailure when the port cannot be opened or TLS cannot be set up.
    Server(int port, const std::string& certificateFile, Limits limits = Limits());
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Registers the handler of one exact path; a later one replaces it. It
    // runs on the worker thread after the gate let the request through.
    void handle(const std::string& path, Handler handler);

    // Registers a handler that runs in the loop thread: it must neither
    // block nor touch state that other handlers change (embedded files).
    void handle_quick(const std::string& path, Handler handler);

    // The check every request to a handle() path passes first, on the gate
    // pool: true when it answered the request itself. Returning false, it
    // lets the request through to the worker, or, when it set the request's
    // handOff, hands it off (see Deferred). A gate that throws answers 500.
    using Gate = std::function<bool(Request&)>;
    void set_gate(Gate gate);

    // One cycle: waits up to `milliseconds` for activity, then serves what
    // is ready (accepts, reads, answers, writes, closes expired connections,
    // takes in what the handlers finished, sends held answers whose time
    // has come).
    void poll(int milliseconds);

    // The port actually listened on (useful when 0 asked for any port).
    int port() const;

private:
    friend struct Deferred::State;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace http_kit

#endif

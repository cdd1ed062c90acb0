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
// dropped. A client that leaves while its request is handled or waits its
// turn (a reset, or the end of its side: a FIN, a half-close, a TLS
// close_notify) abandons it: whoever holds it learns so, the worker does
// not run it, and its place is free.
// Every phase of a connection has a deadline (TLS handshake and header,
// body progress, response progress, the drain after the answer); a client
// that misses it is answered 408. The connection table, the handshakes and
// what is handled at once are shared by site (an IPv4 address or an IPv6
// /48, visitor.h), and each connection reads and writes in bounded turns:
// connection_table.h states the rule. After every answer the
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

#include "web/frontend/request.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace http_kit {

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
    // answered 503 at its deadline, its client has left, or the server has
    // gone.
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

// The listener could not be opened; the text says why.
class StartFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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

    // How much body a request may bring, chosen from its head on the loop
    // thread (it must not block); Limits::bodyBytes when none is set.
    void set_body_bound(BodyBound bound);

    // One cycle: waits up to `milliseconds` for activity, then serves what
    // is ready (accepts, reads, answers, writes, closes expired connections,
    // takes in what the handlers finished, sends held answers whose time
    // has come).
    void poll(int milliseconds);

    // The port actually listened on (useful when 0 asked for any port).
    int port() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace http_kit

#endif

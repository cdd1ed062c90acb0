#include "web/frontend/http_kit.h"

#include "common/Log.h"
#include "web/frontend/canned_answers.h"
#include "web/frontend/connection_table.h"
#include "web/frontend/hand_off.h"
#include "web/frontend/listener.h"
#include "web/frontend/minute_warning.h"
#include "web/frontend/refusal_log.h"
#include "web/frontend/request_reader.h"
#include "web/frontend/tls_library.h"
#include "web/frontend/transport.h"
#include "web/frontend/work_queue.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>

namespace http_kit {

// The loop: each cycle waits for what is ready, then steps each connection
// through its phases (handshake, reading, queued, handling, writing,
// draining) within its turn, takes in what the threads finished, expires
// what missed its deadline and hands the requests whose turn has come to
// the gate pool or the worker. Accepting is the Listener's, the way a
// handed-off request comes back is hand_off.h's.
struct Server::Impl : HandOffServer {
    Limits limits;
    int wakeFd = -1;
    const TlsFunctions* tls = nullptr;
    SSL_CTX* context = nullptr;
    std::unique_ptr<TlsListener> tlsListener;
    std::map<std::string, Handler> handlers;
    std::map<std::string, Handler> quickHandlers;
    Gate gate;
    BodyBound bodyBound;
    std::unique_ptr<ConnectionTable> table;
    std::unique_ptr<Listener> listener;

    std::mutex doneMutex;
    std::vector<Answer> done;
    std::shared_ptr<Outlet> outlet = std::make_shared<Outlet>();

    MinuteWarning overdueWarning;
    // The site whose handshake the last cycle stepped last: the next cycle's
    // handshakes begin with the site after it.
    std::string handshakeCursor;

    // Made last, ended first: their jobs report to the members above. The
    // gate pool's jobs pass requests on to the worker: the worker is made
    // before the pool and ends after it.
    std::unique_ptr<WorkQueue> gatePool;
    std::unique_ptr<WorkQueue> worker;

    ~Impl() {
        {
            // Requests handed off and finished later find no server, and
            // nothing more is taken back to the gate pool.
            std::lock_guard<std::mutex> guard(outlet->mutex);
            outlet->server = nullptr;
        }
        // A gate job still running may pass its request on to the worker.
        gatePool.reset();
        worker.reset();
        table.reset();
        listener.reset();
        if (wakeFd >= 0) ::close(wakeFd);
        tlsListener.reset();
        if (context) tls->contextFree(context);
    }

    void start() {
        wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wakeFd < 0) throw StartFailure(std::string("cannot make the wake-up descriptor: ") + std::strerror(errno));
        worker.reset(new WorkQueue(1));
        gatePool.reset(new WorkQueue(limits.gateThreads));
        std::lock_guard<std::mutex> guard(outlet->mutex);
        outlet->server = this;
    }

    void openTls(const std::string& certificateFile) {
        std::string failure;
        tls = tls_library::get(failure);
        if (!tls) throw StartFailure("cannot add SSL socket: " + failure);
        tls->clearErrors();
        context = tls->contextNew(tls->serverMethod());
        if (!context) throw StartFailure("cannot add SSL socket: " + tls_library::errorQueueText(*tls));
        tls->contextControl(context, SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_2_VERSION, nullptr);
        // A connection keeps libssl's record buffers only while they hold
        // something: a client that reads slowly costs the record under way,
        // not two idle buffers besides.
        tls->contextControl(context, SSL_CTRL_MODE,
                            SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER |
                                SSL_MODE_RELEASE_BUFFERS,
                            nullptr);
        // Nothing waits inside libssl that poll would not see (transport.h):
        // it reads a record at a time, never ahead of it.
        tls->contextControl(context, SSL_CTRL_SET_READ_AHEAD, 0, nullptr);
        tls->setOptions(context, SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_COMPRESSION | SSL_OP_CIPHER_SERVER_PREFERENCE);
        // TLS 1.2 offers forward-secret AEAD suites only; TLS 1.3 has no
        // others. The key exchange is ours to pick: a client whose share is
        // of another group is asked for one of ours, one that names none of
        // ours is refused.
        if (tls->setCipherList(context, tls_library::tls12Ciphers) != 1 ||
            tls->contextControl(context, SSL_CTRL_SET_GROUPS_LIST, 0, const_cast<char*>(tls_library::groups)) != 1)
            throw StartFailure("cannot add SSL socket: " + tls_library::errorQueueText(*tls));
        // Names the server never uses are not read either (tls_library::helloNamesBytes).
        tls->setClientHelloCallback(context, tls_library::checkClientHello, const_cast<TlsFunctions*>(tls));
        if (tls->useCertificateChainFile(context, certificateFile.c_str()) != 1 ||
            tls->usePrivateKeyFile(context, certificateFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
            tls->checkPrivateKey(context) != 1)
            throw StartFailure("cannot add SSL socket, please specify certificate file (" + certificateFile +
                               "): " + tls_library::errorQueueText(*tls));
        try {
            tlsListener.reset(new TlsListener(*tls, context));
        } catch (const std::exception& e) {
            throw StartFailure(std::string("cannot add SSL socket: ") + e.what());
        }
    }

    void release(Connection& c) {
        c.transport.reset();
        if (c.fd >= 0) ::close(c.fd);
        c.fd = -1;
    }

    // A request given up while it waited its turn: 503 in one write that
    // does not wait (a short answer into an empty send buffer); the table
    // closes the connection.
    void tellBusy(Connection& c) {
        if (c.transport) c.transport->sayOnce(cannedAnswer(503));
    }

    static Clock::time_point after(int seconds) { return Clock::now() + std::chrono::seconds(seconds); }

    // ---- admitting

    // A newcomer takes a place of the table, or of the overflow (503); false
    // while both are full (the listener keeps it waiting). The listener
    // hands its newcomers here.
    bool admit(int fd, const sockaddr_storage& peer) {
        bool overflow = !table->makeRoom(peer);
        if (overflow && table->overflowFull()) return false;
        Connection& c = table->add(fd, peer, overflow, context ? Phase::handshake : Phase::reading);
        c.deadline = after(limits.headerSeconds);
        c.reader.reset(new RequestReader(limits, &bodyBound));
        c.transport = tlsListener ? tlsListener->transport(fd) : plainTransport(fd);
        if (context) {
            // Its ClientHello may be there already: it is heard, and its
            // handshake takes its turn in a later cycle, where its TLS state
            // is made (a connection given up before costs none).
            peekFirstByte(c);
            return true;
        }
        step(c, 0);  // a plain request may be there already
        return true;
    }

    // ---- reading

    // Marks the connection heard once a byte of it has arrived, seen with a
    // peek before libssl takes it off the socket (a ClientHello counts): it
    // decides whom a full table gives up first.
    void peekFirstByte(Connection& c) {
        if (!c.heard && c.transport && c.transport->anyByteArrived()) table->heard(c);
    }

    // The TLS handshake's next steps within the connection's turn.
    void handshake(Connection& c, Turn& turn) {
        IoResult r = c.transport->handshake(turn);
        c.wantWrite = r.what == Io::wantWrite;
        if (r.what == Io::data)
            table->moveTo(c, Phase::reading);
        else if (r.what != Io::wantRead && r.what != Io::wantWrite)
            table->moveTo(c, Phase::closing);  // a browser that refused our certificate, a scanner, …
    }

    // A canned answer with the fields every answer carries, kept from caches.
    static std::string cannedAnswer(int status) {
        std::string answer = cannedResponse(status);
        addStandardFields(answer, true);
        return answer;
    }

    void respondCanned(Connection& c, int status) {
        refusal_log().note(c.peer, status);
        c.output = cannedAnswer(status);
        c.sent = 0;
        table->moveTo(c, Phase::writing);
        c.deadline = after(limits.progressSeconds);
        c.reader.reset();
        c.pending.clear();
    }

    // Reads what has arrived with `readPiece`, a piece at a time, and hands
    // each to `take` until it returns false, nothing more is there or the
    // connection's turn is over (the rest waits in the kernel for the next
    // cycle); the connection closes at the end of the client's side or on
    // an error. A piece is a whole TLS record's room: libssl keeps nothing
    // back that poll would not see.
    template <class ReadPiece, class Take>
    void receiveEach(Connection& c, Turn& turn, ReadPiece readPiece, Take take) {
        char buffer[pieceBytes];
        c.wantWrite = false;
        while (turn.next(sizeof buffer) > 0) {
            IoResult r = readPiece(buffer, sizeof buffer, turn);
            if (r.what == Io::wantRead) return;
            if (r.what == Io::wantWrite) {
                c.wantWrite = true;
                return;
            }
            if (r.what != Io::data) {
                table->moveTo(c, Phase::closing);
                return;
            }
            if (!take(buffer, r.bytes)) return;
        }
    }

    void read(Connection& c, Turn& turn) {
        receiveEach(
            c, turn, [&](char* buffer, std::size_t size, Turn& t) { return c.transport->read(buffer, size, t); },
            [&](const char* buffer, std::size_t n) { return takeRequestBytes(c, buffer, n); });
        // A turn that ends on its bound leaves the rest in the kernel, where
        // poll sees it. What libssl holds instead (part of a record, data a
        // read had no room for, records read ahead) poll does not: the
        // connection is stepped in the next cycle all the same. A step that
        // finds nothing more ends before its turn is spent, so a client that
        // stops mid-record is stepped once, not every cycle.
        c.stepAnyway = c.phase == Phase::reading && turn.next(pieceBytes) == 0 && c.transport->holdsInput();
    }

    // Feeds a piece of the request to the parser; false when the connection's
    // next step is decided.
    bool takeRequestBytes(Connection& c, const char* buffer, std::size_t n) {
        c.received += n;
        c.pending.append(buffer, n);
        bool headerBefore = c.reader->headerDone();
        int result = c.reader->feed(c.pending);
        if (result != parse_complete && result != parse_incomplete) {
            respondCanned(c, result);
            return false;
        }
        if (result == parse_complete) {
            dispatch(c);
            return false;
        }
        // The body must keep coming: each wait brings its share or ends it.
        if (c.reader->headerDone() && (!headerBefore || c.received - c.bodyMark >= limits.progressBytes)) {
            c.bodyMark = c.received;
            c.deadline = after(limits.progressSeconds);
        }
        return true;
    }

    // ---- answering

    void dispatch(Connection& c) {
        auto request = std::make_shared<Request>();
        c.reader->fill(*request);
        c.reader.reset();
        c.pending.clear();
        request->https = c.transport->secure();
        request->loopbackPeer = c.loopback;
        request->peerAddress = c.peer;

        if (!context && limits.checkHost) {
            const std::string* host = request->header("Host");
            if (!host || !namesThisMachine(hostOf(*host))) {
                respondCanned(c, host ? 421 : 400);
                return;
            }
        }
        auto quick = quickHandlers.find(request->path);
        auto slow = handlers.find(request->path);
        if (quick == quickHandlers.end() && slow == handlers.end()) {
            respondCanned(c, 404);
            return;
        }
        if (request->method != "GET" && request->method != "POST" && request->method != "HEAD") {
            respondCanned(c, 405);
            return;
        }
        if (quick != quickHandlers.end()) {
            runHandler(quick->second, *request);
            finish(c, Answer{c.id, request->output(), request->sharedBody, request->method == "HEAD", {}}, false);
            return;
        }
        c.deadline = after(limits.answerSeconds);
        c.request = std::move(request);
        // A site has a bounded number of requests handled at once; the rest
        // wait their turn, where they may be given up.
        if (table->mayHandle(c))
            handle(c);
        else
            table->moveTo(c, Phase::queued);
    }

    // Passes a request read whole to the gate, or straight to the worker.
    void handle(Connection& c) {
        std::shared_ptr<Request> request = std::move(c.request);
        c.abandoned = std::make_shared<std::atomic<bool>>(false);
        table->moveTo(c, Phase::handling);
        std::uint64_t id = c.id;
        if (gate)
            gatePool->post([this, id, request, abandoned = c.abandoned] { passGate(id, request, abandoned); });
        else
            toWorker(id, request, c.abandoned);
    }

    // A handler that throws answers 500.
    static void runHandler(const Handler& handler, Request& request) {
        if (!ran_whole(request, [&] { handler(request); })) request = Request();
    }

    // Runs a step that may answer the request; true when it did (a step
    // that throws answers 500).
    static bool answeredBy(const std::function<bool(Request&)>& stepFunction, Request& request) {
        bool answered = false;
        if (ran_whole(request, [&] { answered = stepFunction(request); })) return answered;
        request = Request();
        return true;
    }

    // The gate's verdict: answered, on to the worker, or handed off.
    void passGate(std::uint64_t id, const std::shared_ptr<Request>& request, const AbandonedFlag& abandoned) {
        if (answeredBy(gate, *request)) return report(id, *request);
        if (!request->handOff) return toWorker(id, request, abandoned);
        auto taker = std::move(request->handOff);
        request->handOff = nullptr;
        hand_off(std::move(taker), request, outlet, id, abandoned);
    }

    // The worker asks once more whether anyone waits for the request before
    // its handler acts for it: a right password checked while its client
    // left must log nobody in.
    void toWorker(std::uint64_t id, const std::shared_ptr<Request>& request, const AbandonedFlag& abandoned) override {
        worker->post([this, id, request, abandoned] {
            if (abandoned->load()) return;
            runHandler(handlers.at(request->path), *request);
            report(id, *request);
        });
    }

    // From a pool: the request is answered; the loop takes it up.
    void report(std::uint64_t id, const Request& request) override {
        {
            std::lock_guard<std::mutex> guard(doneMutex);
            done.push_back(Answer{id, request.output(), request.sharedBody, request.method == "HEAD", request.notBefore});
        }
        std::uint64_t one = 1;
        if (::write(wakeFd, &one, sizeof one) < 0) {
        }  // a full counter wakes the loop as well
    }

    void toGatePool(std::function<void()> job) override { gatePool->post(std::move(job)); }

    void finish(Connection& c, Answer answer, bool noStore) {
        std::string& output = answer.output;
        if (output.empty()) {
            output = cannedResponse(500);
            answer.sharedBody = {};
        }
        addStandardFields(output, noStore);
        if (answer.head) {
            std::size_t end = output.find("\r\n\r\n");
            if (end != std::string::npos) output.resize(end + 4);
            answer.sharedBody = {};
        }
        c.output = std::move(output);
        c.sharedBody = answer.sharedBody;
        c.sent = 0;
        table->moveTo(c, Phase::writing);
        c.deadline = after(limits.progressSeconds);
        writeOut(c);
    }

    void takeFinished() {
        std::uint64_t count;
        while (::read(wakeFd, &count, sizeof count) > 0) {
        }
        std::vector<Answer> finished;
        {
            std::lock_guard<std::mutex> guard(doneMutex);
            finished.swap(done);
        }
        auto now = Clock::now();
        for (auto& d : finished) {
            Connection* found = table->find(d.id);
            // Gone, or answered meanwhile (503 at its deadline): the late
            // answer goes nowhere.
            if (!found || found->phase != Phase::handling) continue;
            if (d.notBefore > now)
                found->held = std::move(d);
            else
                finish(*found, std::move(d), true);
        }
    }

    // The held answers whose time has come are finished as any other
    // (finish): given their standard fields, their connections moved to
    // writing, and written as far as each socket takes now.
    void releaseHeld(Clock::time_point now) {
        for (auto& c : table->all())
            if (c.held && c.phase == Phase::handling && now >= c.held->notBefore) {
                Answer answer = std::move(*c.held);
                c.held.reset();
                finish(c, std::move(answer), true);
            }
    }

    // ---- writing and draining

    // Writes what is left of the output, then of the shared body, within
    // the connection's turn. A write that libssl asked to repeat is repeated
    // from the same place with the same length, as it requires: both follow
    // from `sent` alone.
    void writeOut(Connection& c) {
        c.wantWrite = false;
        c.wantRead = false;
        Turn turn;
        while (c.sent < c.output.size() + c.sharedBody.size()) {
            std::size_t inOutput = std::min(c.sent, c.output.size());
            IoResult r = c.transport->write(std::string_view(c.output).substr(inOutput),
                                            c.sharedBody.substr(c.sent - inOutput), turn);
            if (r.what == Io::wantWrite) return;  // room, or the next turn: poll tells
            if (r.what == Io::wantRead) {
                c.wantRead = true;
                return;
            }
            if (r.what != Io::data) {
                table->moveTo(c, Phase::closing);
                return;
            }
            c.sent += r.bytes;
            c.deadline = after(limits.progressSeconds);
        }
        // Our side is done; what the client still sends is read and dropped,
        // so that closing does not reset the connection before it has read
        // the answer.
        c.transport->shutdown();
        c.output.clear();
        c.output.shrink_to_fit();
        c.sharedBody = {};
        table->moveTo(c, Phase::draining);
        c.deadline = after(limits.drainSeconds);
        drain(c);
    }

    // Reads what the client still sends after the answer, straight from the
    // socket even under TLS (our side has closed: nothing of it is read any
    // more), so that its bound counts what arrives on the wire however it
    // is cut into records. Its time is looked at on every read.
    void drain(Connection& c) {
        Turn turn;
        receiveEach(
            c, turn,
            [&](char* buffer, std::size_t size, Turn& t) {
                if (Clock::now() >= c.deadline) return IoResult{Io::error};
                return c.transport->readWire(buffer, size, t);
            },
            [&](const char*, std::size_t n) {
                c.drained += n;
                if (c.drained <= limits.drainBytes) return true;
                table->moveTo(c, Phase::closing);
                return false;
            });
    }

    void step(Connection& c, short revents) {
        if (revents & (POLLERR | POLLNVAL)) {
            table->moveTo(c, Phase::closing);
            return;
        }
        // Whether it has said anything at all (a browser's preconnect does
        // not), seen before libssl takes it off the socket: it decides whom
        // a full table gives up first.
        peekFirstByte(c);
        // The handshake and the request share the connection's turn.
        Turn turn;
        if (c.phase == Phase::handshake) {
            handshake(c, turn);
            if (c.phase != Phase::reading) return;
        }
        if (c.phase == Phase::reading && c.overflow) respondCanned(c, 503);
        if (c.phase == Phase::reading) {
            read(c, turn);
            if (c.phase == Phase::reading && (revents & POLLHUP)) table->moveTo(c, Phase::closing);
        }
        if (c.phase == Phase::writing) writeOut(c);
        else if (c.phase == Phase::draining) drain(c);
    }

    // The connections that poll found ready. Reading, writing and draining
    // each take their turn; the TLS handshakes take turns by site and share
    // a budget of the cycle's time (connection_table.h): each site at most
    // handshakeTurn steps a cycle, one step of each site in a round, the
    // sites in the order of their names from the one after the site the
    // last cycle stopped at, until the budget is spent. What is not stepped
    // stays ready for the next cycle. A cycle that runs long takes the
    // listen queue again between steps (Listener::take): a flood over its
    // share must not fill it while the loop is busy.
    void stepAll(const std::vector<std::pair<Connection*, short>>& ready) {
        std::map<std::string, std::vector<std::pair<Connection*, short>>> handshakes;
        for (const auto& [c, revents] : ready) {
            if (c->phase == Phase::closing) continue;
            if (c->phase == Phase::handling || c->phase == Phase::queued) {
                if (clientLeft(*c, revents)) table->moveTo(*c, Phase::closing);
                continue;
            }
            if (c->phase == Phase::handshake && !(revents & (POLLERR | POLLNVAL))) {
                peekFirstByte(*c);
                // The overflow's connections (no site) take turns as one.
                handshakes[c->place.site ? c->place.site->name : std::string()].emplace_back(c, revents);
                continue;
            }
            step(*c, revents);
            listener->take(Clock::now());
        }
        if (handshakes.empty()) return;
        const auto began = Clock::now();
        auto first = handshakes.upper_bound(handshakeCursor);
        for (std::size_t round = 0; round < static_cast<std::size_t>(ConnectionTable::handshakeTurn); ++round) {
            bool any = false;
            for (std::size_t n = 0; n < handshakes.size(); ++n, ++first) {
                if (first == handshakes.end()) first = handshakes.begin();
                auto& [site, waiting] = *first;
                if (round >= waiting.size()) continue;
                any = true;
                auto [c, revents] = waiting[round];
                if (c->phase == Phase::handshake) step(*c, revents);
                handshakeCursor = site;
                auto now = Clock::now();
                listener->take(now);
                if (now - began >= ConnectionTable::handshakeTime) return;
            }
            if (!any) return;
        }
    }

    // Whether the client of a request being handled or waiting its turn has
    // left: a reset, or the end of its side (a FIN, under TLS a
    // close_notify), looked at with a peek of one byte as poll finds it
    // readable. A client that ended its side has left even if it would
    // still read: whoever holds its request learns that nobody waits for
    // it (a guesser that posts and hangs up has no password checked).
    // Bytes it sends after its request are left unread, and its socket is
    // watched for its end alone from then on. Under TLS libssl may owe the
    // client an answer of its own (to a KeyUpdate) and find no room to send
    // it: the socket is then watched for room, not for what the client
    // sends next, which would keep it ready every cycle.
    bool clientLeft(Connection& c, short revents) {
        if (revents & (POLLERR | POLLHUP | POLLNVAL | POLLRDHUP)) return true;
        if (!(revents & (c.wantWrite ? POLLOUT : POLLIN))) return false;
        // Under TLS not a whole record yet, or one that carries no data,
        // waits for more.
        Turn turn;
        IoResult r = c.transport->peek(turn);
        c.wantWrite = r.what == Io::wantWrite;
        if (r.what == Io::data) c.saidMore = true;
        return r.what == Io::end || r.what == Io::error;
    }

    void expire(Connection& c) {
        switch (c.phase) {
        case Phase::reading:
            // A connection that never sent a byte of a request (a browser's
            // preconnect, over TLS its handshake done) just closes: there was
            // no request to refuse.
            if (c.received == 0) {
                table->moveTo(c, Phase::closing);
                break;
            }
            respondCanned(c, 408);
            writeOut(c);
            break;
        case Phase::handling:
            // A held answer is there and waits for its time on our own clock.
            if (c.held) {
                c.deadline = c.held->notBefore;
                break;
            }
            [[fallthrough]];
        case Phase::queued:
            // A hung password check or a stuck back end must not keep the
            // place forever; what they answer later is dropped.
            overdueWarning.note("a request from " + c.peer + " was not answered within " +
                                std::to_string(limits.answerSeconds) + " s; answered 503");
            respondCanned(c, 503);
            writeOut(c);
            break;
        case Phase::handshake:
            // Too late for a request; too early for an answer.
            if (c.heard) refusal_log().note(c.peer, refusal_handshake_late);
            table->moveTo(c, Phase::closing);
            break;
        default:
            table->moveTo(c, Phase::closing);
        }
    }

    void cycle(int milliseconds) {
        std::vector<pollfd> fds;
        std::vector<Connection*> owners;
        auto now = Clock::now();
        auto wakeAt = now + std::chrono::milliseconds(milliseconds);
        if (auto listenerWakes = listener->wakeAt(now)) wakeAt = std::min(wakeAt, *listenerWakes);
        fds.push_back(pollfd{wakeFd, POLLIN, 0});
        fds.push_back(pollfd{listener->pollable(now), POLLIN, 0});  // poll passes over a negative descriptor
        for (auto& c : table->all()) {
            if (c.held) wakeAt = std::min(wakeAt, c.held->notBefore);
            if (c.phase == Phase::closing) continue;
            wakeAt = std::min(wakeAt, c.stepAnyway ? now : c.deadline);
            // Reading waits for input unless TLS needs to write first;
            // writing waits for room unless TLS needs to read first; a
            // request being handled or waiting its turn, for its client's
            // leaving (clientLeft).
            short events = c.wantWrite ? POLLOUT : POLLIN;
            if (c.phase == Phase::writing) events = c.wantRead ? POLLIN : POLLOUT;
            if (c.phase == Phase::handling || c.phase == Phase::queued)
                events = POLLRDHUP | (c.saidMore ? 0 : events);
            fds.push_back(pollfd{c.fd, events, 0});
            owners.push_back(&c);
        }
        // Rounded up: a wait cut to whole milliseconds would end before its
        // time and leave the loop spinning through the rest.
        auto wait = std::chrono::ceil<std::chrono::milliseconds>(wakeAt - now).count();
        int rc = ::poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(0, wait)));
        if (rc < 0 && errno != EINTR) Log::Record(0, true) << "ERROR: poll: " << std::strerror(errno);
        // What poll found ready. A connection whose turn ended before its
        // work did is among them again: what is left of it waits in the
        // kernel, or the room to write it does.
        std::vector<std::pair<Connection*, short>> ready;
        for (std::size_t i = 2; i < fds.size(); ++i) {
            Connection* c = owners[i - 2];
            short revents = rc > 0 ? fds[i].revents : 0;
            if (c->stepAnyway && c->phase == Phase::reading) revents |= POLLIN;
            c->stepAnyway = false;
            if (revents) ready.emplace_back(c, revents);
        }
        stepAll(ready);
        if (rc > 0) {
            if (fds[0].revents & POLLIN) takeFinished();
            if (fds[1].revents & POLLIN) listener->acceptAll();
        }
        now = Clock::now();
        releaseHeld(now);
        for (auto& c : table->all())
            if (c.phase != Phase::closing && now >= c.deadline) expire(c);
        while (Connection* c = table->nextToHandle()) handle(*c);
        refusal_log().flush(now);
        table->sweep();
        listener->endCycle();
    }
};

// ---------------------------------------------------------------- Server

Server::Server(int port, const std::string& certificateFile, Limits limits) : impl_(new Impl) {
    impl_->limits = limits;
    Impl* impl = impl_.get();
    impl->table.reset(new ConnectionTable(
        limits.connections, [impl](Connection& c) { impl->release(c); }, [impl](Connection& c) { impl->tellBusy(c); }));
    const Listener::Keep keep = impl->table->fitDescriptorLimit();
    if (!certificateFile.empty()) impl_->openTls(certificateFile);
    impl_->listener.reset(new Listener(port, impl->table->places() + ConnectionTable::overflowConnections,
                                       [impl](int fd, const sockaddr_storage& peer) { return impl->admit(fd, peer); },
                                       keep));
    impl_->start();
}

Server::~Server() = default;

void Server::handle(const std::string& path, Handler handler) {
    impl_->quickHandlers.erase(path);
    impl_->handlers[path] = std::move(handler);
}

void Server::handle_quick(const std::string& path, Handler handler) {
    impl_->handlers.erase(path);
    impl_->quickHandlers[path] = std::move(handler);
}

void Server::set_gate(Gate gate) { impl_->gate = std::move(gate); }

void Server::set_body_bound(BodyBound bound) { impl_->bodyBound = std::move(bound); }

void Server::poll(int milliseconds) { impl_->cycle(milliseconds); }

int Server::port() const { return impl_->listener->port(); }

}  // namespace http_kit

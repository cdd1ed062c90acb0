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
#include <sys/uio.h>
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
        tls->setOptions(context, SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_COMPRESSION | SSL_OP_CIPHER_SERVER_PREFERENCE);
        // TLS 1.2 offers forward-secret AEAD suites only; TLS 1.3 has no others.
        if (tls->setCipherList(context, tls_library::tls12Ciphers) != 1)
            throw StartFailure("cannot add SSL socket: " + tls_library::errorQueueText(*tls));
        if (tls->useCertificateChainFile(context, certificateFile.c_str()) != 1 ||
            tls->usePrivateKeyFile(context, certificateFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
            tls->checkPrivateKey(context) != 1)
            throw StartFailure("cannot add SSL socket, please specify certificate file (" + certificateFile +
                               "): " + tls_library::errorQueueText(*tls));
    }

    void release(Connection& c) {
        if (c.ssl) {
            tls->sslFree(c.ssl);
            c.ssl = nullptr;
        }
        if (c.fd >= 0) ::close(c.fd);
        c.fd = -1;
    }

    // A request given up while it waited its turn: 503 in one write that
    // does not wait (a short answer into an empty send buffer); the table
    // closes the connection.
    void tellBusy(Connection& c) {
        const std::string busy = cannedAnswer(503);
        if (c.ssl) {
            tls->clearErrors();
            if (tls->write(c.ssl, busy.data(), static_cast<int>(busy.size())) == static_cast<int>(busy.size()))
                tls->shutdown(c.ssl);
            tls->clearErrors();
        } else {
            ::send(c.fd, busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        }
    }

    static Clock::time_point after(int seconds) { return Clock::now() + std::chrono::seconds(seconds); }

    // ---- admitting

    // A newcomer takes a place of the table, or of the overflow (503); false
    // while both are full (the listener keeps it parked).
    bool admit(int fd, const sockaddr_storage& peer) {
        bool overflow = !table->makeRoom(peer);
        if (overflow && table->overflowFull()) return false;
        Connection& c = table->add(fd, peer, overflow, context ? Phase::handshake : Phase::reading);
        c.deadline = after(limits.headerSeconds);
        c.reader.reset(new RequestReader(limits, &bodyBound));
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
    // What the listener hands its newcomers to.
    const Listener::Admit admitter = [this](int fd, const sockaddr_storage& peer) { return admit(fd, peer); };

    // ---- reading

    // Marks the connection heard once a byte of it has arrived, seen with a
    // peek before libssl takes it off the socket (a ClientHello counts): it
    // decides whom a full table gives up first.
    void peekFirstByte(Connection& c) {
        char byte;
        if (!c.heard && c.fd >= 0 && ::recv(c.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0) table->heard(c);
    }

    // Reads what has arrived; -1 at end of file or on an error, 0 when
    // nothing more is there now.
    long receive(Connection& c, char* buffer, std::size_t size) {
        if (c.ssl) {
            tls->clearErrors();
            int n = tls->read(c.ssl, buffer, static_cast<int>(size));
            if (n > 0) return n;
            int e = tls->getError(c.ssl, n);
            tls->clearErrors();
            if (e == SSL_ERROR_WANT_READ) return 0;
            if (e == SSL_ERROR_WANT_WRITE) {
                c.wantWrite = true;
                return 0;
            }
            return -1;
        }
        ssize_t n = ::recv(c.fd, buffer, size, 0);
        if (n > 0) return n;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
        return -1;
    }

    void handshake(Connection& c) {
        tls->clearErrors();
        if (!c.ssl) {
            c.ssl = tls->sslNew(context);
            if (!c.ssl || tls->setFd(c.ssl, c.fd) != 1) {
                tls->clearErrors();
                table->moveTo(c, Phase::closing);
                return;
            }
        }
        int rc = tls->accept(c.ssl);
        if (rc == 1) {
            table->moveTo(c, Phase::reading);
            c.wantWrite = false;
            return;
        }
        int e = tls->getError(c.ssl, rc);
        tls->clearErrors();
        if (e == SSL_ERROR_WANT_READ) {
            c.wantWrite = false;
        } else if (e == SSL_ERROR_WANT_WRITE) {
            c.wantWrite = true;
        } else {
            table->moveTo(c, Phase::closing);  // a browser that refused our certificate, a scanner, …
        }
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

    // What one connection may still read or write in this cycle's turn
    // (ConnectionTable::turnSteps, turnBytes): a TLS record of one byte
    // costs a step as a full one does.
    struct Turn {
        int steps = ConnectionTable::turnSteps;
        std::size_t bytes = ConnectionTable::turnBytes;
        // Room for the next step, at most `piece` bytes; 0 when the turn is over.
        std::size_t next(std::size_t piece) const { return steps > 0 ? std::min(piece, bytes) : 0; }
        void took(std::size_t n) {
            --steps;
            bytes -= std::min(n, bytes);
        }
    };
    static constexpr std::size_t pieceBytes = ConnectionTable::turnBytes / ConnectionTable::turnSteps;

    // Hands each piece that has arrived to `take` until it returns false,
    // nothing more is there or the connection's turn is over (then the rest
    // waits for the next cycle); the connection closes at end of file or on
    // an error.
    template <class Take>
    void receiveEach(Connection& c, Take take) {
        char buffer[pieceBytes];
        c.wantWrite = false;
        c.turnCut = false;
        for (Turn turn;;) {
            std::size_t room = turn.next(sizeof buffer);
            if (room == 0) {
                c.turnCut = true;
                return;
            }
            long n = receive(c, buffer, room);
            if (n < 0) {
                table->moveTo(c, Phase::closing);
                return;
            }
            if (n == 0) return;
            turn.took(static_cast<std::size_t>(n));
            if (!take(buffer, static_cast<std::size_t>(n))) return;
        }
    }

    void read(Connection& c) {
        receiveEach(c, [&](const char* buffer, std::size_t n) { return takeRequestBytes(c, buffer, n); });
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
        request->https = c.ssl != nullptr;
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

    // Sends the held answers whose time has come.
    void releaseHeld(Clock::time_point now) {
        for (auto& c : table->all())
            if (c.held && c.phase == Phase::handling && now >= c.held->notBefore) {
                Answer answer = std::move(*c.held);
                c.held.reset();
                finish(c, std::move(answer), true);
            }
    }

    // ---- writing and draining

    // What is left to write of the output, then of the shared body. A write
    // that libssl asked to repeat is repeated from the same place with the
    // same length, as it requires: both follow from `sent` alone.
    static std::string_view leftOf(const std::string& output, std::string_view body, std::size_t sent) {
        if (sent < output.size()) return std::string_view(output).substr(sent);
        return body.substr(sent - output.size());
    }

    void writeOut(Connection& c) {
        c.wantWrite = false;
        c.wantRead = false;
        c.turnCut = false;
        Turn turn;
        while (c.sent < c.output.size() + c.sharedBody.size()) {
            if (turn.next(pieceBytes) == 0) {
                c.turnCut = true;
                return;
            }
            long n;
            if (c.ssl) {
                // A piece of one record's size: its length follows from
                // `sent` alone, as a repeated write must.
                std::string_view left = leftOf(c.output, c.sharedBody, c.sent);
                tls->clearErrors();
                int w = tls->write(c.ssl, left.data(), static_cast<int>(std::min(left.size(), pieceBytes)));
                if (w <= 0) {
                    int e = tls->getError(c.ssl, w);
                    tls->clearErrors();
                    if (e == SSL_ERROR_WANT_WRITE) return;
                    if (e == SSL_ERROR_WANT_READ) {
                        c.wantRead = true;
                        return;
                    }
                    table->moveTo(c, Phase::closing);
                    return;
                }
                n = w;
            } else {
                // The header and the start of the body go out together,
                // as much as the turn has room for.
                std::size_t room = turn.bytes;
                std::size_t inOutput = std::min(c.sent, c.output.size());
                std::size_t inBody = c.sent - inOutput;
                std::size_t fromOutput = std::min(c.output.size() - inOutput, room);
                std::size_t fromBody = std::min(c.sharedBody.size() - inBody, room - fromOutput);
                iovec parts[2] = {{c.output.data() + inOutput, fromOutput},
                                  {const_cast<char*>(c.sharedBody.data()) + inBody, fromBody}};
                msghdr message{};
                message.msg_iov = parts;
                message.msg_iovlen = 2;
                ssize_t s = ::sendmsg(c.fd, &message, MSG_NOSIGNAL);
                if (s <= 0) {
                    if (s < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
                    table->moveTo(c, Phase::closing);
                    return;
                }
                n = s;
            }
            c.sent += static_cast<std::size_t>(n);
            turn.took(static_cast<std::size_t>(n));
            c.deadline = after(limits.progressSeconds);
        }
        // Our side is done; what the client still sends is read and dropped,
        // so that closing does not reset the connection before it has read
        // the answer.
        if (c.ssl) {
            tls->clearErrors();
            tls->shutdown(c.ssl);
            tls->clearErrors();
        } else {
            ::shutdown(c.fd, SHUT_WR);
        }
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
        char buffer[pieceBytes];
        c.turnCut = false;
        for (Turn turn;;) {
            std::size_t room = turn.next(sizeof buffer);
            if (room == 0) {
                c.turnCut = true;
                return;
            }
            if (Clock::now() >= c.deadline) {
                table->moveTo(c, Phase::closing);
                return;
            }
            ssize_t n = ::recv(c.fd, buffer, room, 0);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
            if (n <= 0) {
                table->moveTo(c, Phase::closing);
                return;
            }
            turn.took(static_cast<std::size_t>(n));
            c.drained += static_cast<std::size_t>(n);
            if (c.drained > limits.drainBytes) {
                table->moveTo(c, Phase::closing);
                return;
            }
        }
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
        if (c.phase == Phase::handshake) {
            handshake(c);
            if (c.phase != Phase::reading) return;
        }
        if (c.phase == Phase::reading && c.overflow) respondCanned(c, 503);
        if (c.phase == Phase::reading) {
            read(c);
            if (c.phase == Phase::reading && (revents & POLLHUP)) table->moveTo(c, Phase::closing);
        }
        if (c.phase == Phase::writing) writeOut(c);
        else if (c.phase == Phase::draining) drain(c);
    }

    // The connections that poll found ready. The TLS handshakes among them
    // take turns by site (connection_table.h): each site at most
    // handshakeTurn steps a cycle, and the rest stay ready for the next.
    void stepAll(const std::vector<std::pair<Connection*, short>>& ready) {
        std::unordered_map<const SiteShare*, int> turns;
        for (const auto& [c, revents] : ready) {
            if (c->phase == Phase::closing) continue;
            if (c->phase == Phase::handling || c->phase == Phase::queued) {
                if (clientLeft(*c, revents)) table->moveTo(*c, Phase::closing);
                continue;
            }
            if (c->phase == Phase::handshake && !(revents & (POLLERR | POLLNVAL))) {
                peekFirstByte(*c);
                if (++turns[c->place.site] > ConnectionTable::handshakeTurn) continue;
            }
            step(*c, revents);
        }
    }

    // Whether the client of a request being handled or waiting its turn has
    // left: a reset, or the end of its side (a FIN, under TLS a
    // close_notify), looked at with a peek of one byte as poll finds it
    // readable. A client that ended its side has left even if it would
    // still read: whoever holds its request learns that nobody waits for
    // it (a guesser that posts and hangs up has no password checked).
    // Bytes it sends after its request are left unread, and its socket is
    // watched for its end alone from then on.
    bool clientLeft(Connection& c, short revents) {
        if (revents & (POLLERR | POLLHUP | POLLNVAL | POLLRDHUP)) return true;
        if (!(revents & POLLIN)) return false;
        char byte;
        if (c.ssl) {
            tls->clearErrors();
            int n = tls->peek(c.ssl, &byte, 1);
            int e = n > 0 ? SSL_ERROR_NONE : tls->getError(c.ssl, n);
            tls->clearErrors();
            if (n > 0) c.saidMore = true;
            // Not a whole record yet, or one that carries no data.
            return e != SSL_ERROR_NONE && e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE;
        }
        ssize_t n = ::recv(c.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n > 0) c.saidMore = true;
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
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

    // A connection whose last turn ended before its reading, writing or
    // draining did.
    static bool takesTurnAnyway(const Connection& c) {
        return c.turnCut && (c.phase == Phase::reading || c.phase == Phase::writing || c.phase == Phase::draining);
    }

    void cycle(int milliseconds) {
        std::vector<pollfd> fds;
        std::vector<Connection*> owners;
        auto now = Clock::now();
        auto wakeAt = now + std::chrono::milliseconds(milliseconds);
        if (auto restEnds = listener->restEnds(now)) wakeAt = std::min(wakeAt, *restEnds);
        fds.push_back(pollfd{wakeFd, POLLIN, 0});
        fds.push_back(pollfd{listener->pollable(now), POLLIN, 0});  // poll passes over a negative descriptor
        for (auto& c : table->all()) {
            if (c.held) wakeAt = std::min(wakeAt, c.held->notBefore);
            if (c.phase == Phase::closing) continue;
            wakeAt = std::min(wakeAt, takesTurnAnyway(c) ? now : c.deadline);
            // Reading waits for input unless TLS needs to write first;
            // writing waits for room unless TLS needs to read first; a
            // request being handled or waiting its turn, for its client's
            // leaving (clientLeft).
            short events = c.wantWrite ? POLLOUT : POLLIN;
            if (c.phase == Phase::writing) events = c.wantRead ? POLLIN : POLLOUT;
            if (c.phase == Phase::handling || c.phase == Phase::queued)
                events = c.saidMore ? POLLRDHUP : POLLIN | POLLRDHUP;
            fds.push_back(pollfd{c.fd, events, 0});
            owners.push_back(&c);
        }
        // Rounded up: a wait cut to whole milliseconds would end before its
        // time and leave the loop spinning through the rest.
        auto wait = std::chrono::ceil<std::chrono::milliseconds>(wakeAt - now).count();
        int rc = ::poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(0, wait)));
        if (rc < 0 && errno != EINTR) Log::Record(0, true) << "ERROR: poll: " << std::strerror(errno);
        // What poll found ready, and what has the rest of a turn to take
        // whether or not its socket shows more.
        std::vector<std::pair<Connection*, short>> ready;
        for (std::size_t i = 2; i < fds.size(); ++i) {
            short revents = rc > 0 ? fds[i].revents : 0;
            if (!revents && takesTurnAnyway(*owners[i - 2]))
                revents = owners[i - 2]->phase == Phase::writing ? POLLOUT : POLLIN;
            if (revents) ready.emplace_back(owners[i - 2], revents);
        }
        stepAll(ready);
        if (rc > 0) {
            if (fds[0].revents & POLLIN) takeFinished();
            if (fds[1].revents & POLLIN) listener->acceptAll(admitter);
        }
        now = Clock::now();
        releaseHeld(now);
        for (auto& c : table->all())
            if (c.phase != Phase::closing && now >= c.deadline) expire(c);
        while (Connection* c = table->nextToHandle()) handle(*c);
        refusal_log().flush(now);
        table->sweep();
        listener->admitParked(admitter);
    }
};

// ---------------------------------------------------------------- Server

Server::Server(int port, const std::string& certificateFile, Limits limits) : impl_(new Impl) {
    impl_->limits = limits;
    Impl* impl = impl_.get();
    impl->table.reset(new ConnectionTable(
        limits.connections, [impl](Connection& c) { impl->release(c); }, [impl](Connection& c) { impl->tellBusy(c); }));
    impl->table->fitDescriptorLimit();
    if (!certificateFile.empty()) impl_->openTls(certificateFile);
    impl_->listener.reset(new Listener(port));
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

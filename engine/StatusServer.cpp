#include "engine/StatusServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <sstream>
#include <vector>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/detached.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "run/InstanceLock.h"
#include "run/Progress.h"

namespace {

using Clock = std::chrono::steady_clock;

// The three error answers, byte for byte as clients of every installer
// generation expect them.
const char* const parseErrorAnswer = "<error text=\"error parse request\" />";
const char* const missingCookieAnswer = "<error text=\"not specified secure cookie in request\" />";
const char* const wrongCookieAnswer = "<error text=\"secure cookie don't match\" />";

// Clients served side by side; more wait in the listen backlog.
constexpr std::size_t maxClients = 16;
// Pause after the process ran out of descriptors, so that a listen socket
// that stays readable does not spin the loop.
constexpr std::chrono::milliseconds acceptPause(500);

// Set by SIGTERM, by the end of the lifetime and by the answer that reports a
// finished installation; the loop ends when it sees it.
volatile sig_atomic_t stopFlag = 0;

extern "C" void onStopSignal(int) { stopFlag = 1; }

// SIGTERM (a stop) and SIGALRM (the end of the lifetime).
sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGALRM);
    return set;
}

// How long the installer waits for a server it started to take its slot.
constexpr std::chrono::milliseconds startWindow = std::chrono::seconds(30);

std::string systemErrorText(int err) { return std::strerror(err); }

std::string printed(const TiXmlNode& node) {
    std::ostringstream os;
    os << node;  // stream form: no declaration, line breaks or indentation
    return os.str();
}

// Same length and same bytes, in a time that does not depend on where they
// differ: the cookie is a secret.
bool sameSecret(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

std::string answerRequest(const std::string& request, bool remotePeer) {
    // The request is parsed before the cookie is checked: the cookie is an
    // attribute of the request's root, which a peer may write with either
    // quote and with character references, and only the parse reads it as
    // the peer meant it. Any peer can send a request, so it goes through the
    // guarded parse like every outside text: at most kStatusRequestLimit
    // bytes, and an element with more than tinybind::kMaxAttributes
    // attributes is refused by the scan before the parser sees it, so a
    // request costs time linear in its length.
    TiXmlDocument doc;
    try {
        tinybind::parseText(doc, request);
    } catch (const tinybind::err&) {
        return parseErrorAnswer;
    }

    StatusArea area;
    area.attach();
    const StatusRecord& r = area.record();
    std::string cookie = fieldText(r.cookie, sizeof r.cookie);
    // A server that listens on every address because it was started with a
    // cookie keeps refusing outside peers when a later run cleared it.
    if (!cookie.empty() || remotePeer) {
        const TiXmlElement* root = doc.RootElement();
        const std::string* given = root ? root->Attribute(std::string("cookie")) : nullptr;
        if (!given) {
            area.detach();
            return missingCookieAnswer;
        }
        if (cookie.empty() || !sameSecret(*given, cookie)) {
            area.detach();
            return wrongCookieAnswer;
        }
    }
    TiXmlElement progress = progressElement(r);
    if (r.finished) stopFlag = 1;
    area.detach();
    return printed(progress);
}

struct Client {
    int fd;
    bool remote;
    std::string request;
    Clock::time_point deadline;
};

void closeClient(Client& c) {
    if (c.fd >= 0) ::close(c.fd);
    c.fd = -1;
}

// Writes the whole answer within the client's time. A client that went away
// or stopped reading costs only its own connection.
void sendAnswer(Client& c, const std::string& answer, std::chrono::milliseconds timeout) {
    Clock::time_point deadline = Clock::now() + timeout;
    std::size_t done = 0;
    while (done < answer.size()) {
        ssize_t n = ::send(c.fd, answer.data() + done, answer.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            struct pollfd p = {c.fd, POLLOUT, 0};
            if (left > 0 && (::poll(&p, 1, static_cast<int>(left)) > 0 || errno == EINTR)) continue;
            Log::Record(2, true) << "Status server: client did not take its answer in time";
            return;
        }
        Log::Record(2, true) << "Status server: client went away before its answer: " << systemErrorText(errno);
        return;
    }
}

int openListener(bool anyAddress) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) throw error() << "ERROR opening socket: " << systemErrorText(errno);
    // A server started right after the previous one must not fail on the
    // connections that one left in TIME_WAIT.
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    struct sockaddr_in addr;
    std::memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_port = htons(kStatusServerPort);
    addr.sin_addr.s_addr = htonl(anyAddress ? INADDR_ANY : INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<struct sockaddr*>(&addr), sizeof addr) != 0) {
        int err = errno;
        ::close(fd);
        throw error() << "ERROR on binding: " << systemErrorText(err);
    }
    if (::listen(fd, 5) != 0) {
        int err = errno;
        ::close(fd);
        throw error() << "ERROR listen on socket: " << systemErrorText(err);
    }
    return fd;
}

bool isLoopback(const struct sockaddr_in& peer) { return (ntohl(peer.sin_addr.s_addr) >> 24) == 127; }

// Takes every waiting connection. Returns false when accepting must pause.
bool acceptClients(int listener, std::vector<Client>& clients, std::chrono::milliseconds timeout) {
    while (clients.size() < maxClients) {
        struct sockaddr_in peer;
        socklen_t len = sizeof peer;
        int fd = ::accept4(listener, reinterpret_cast<struct sockaddr*>(&peer), &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            clients.push_back(Client{fd, !isLoopback(peer), std::string(), Clock::now() + timeout});
            continue;
        }
        switch (errno) {
        case EAGAIN:
#if EAGAIN != EWOULDBLOCK
        case EWOULDBLOCK:
#endif
        case EINTR:
            return true;
        case ECONNABORTED:
        case EPROTO:
        case ENETDOWN:
        case ENOPROTOOPT:
        case EHOSTDOWN:
        case ENONET:
        case EHOSTUNREACH:
        case EOPNOTSUPP:
        case ENETUNREACH:
            // The connection died in the queue; the next one is unaffected.
            Log::Record(2, true) << "Status server: accept: " << systemErrorText(errno);
            continue;
        case EMFILE:
        case ENFILE:
        case ENOBUFS:
        case ENOMEM:
            Log::Record(1, true) << "Status server: accept: " << systemErrorText(errno);
            return false;
        default:
            throw error() << "ERROR on accept: " << systemErrorText(errno);
        }
    }
    return true;
}

// Reads what the client has sent; answers it at the end of its data. Returns
// false when the connection is done with.
bool serveClient(Client& c, const StatusServerLimits& limits) {
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(c.fd, buffer, sizeof buffer);
        if (n > 0) {
            c.request.append(buffer, static_cast<std::size_t>(n));
            if (c.request.size() > kStatusRequestLimit) {
                Log::Record(2, true) << "Status server: request longer than " << kStatusRequestLimit
                                     << " bytes refused";
                sendAnswer(c, parseErrorAnswer, limits.requestTimeout);
                return false;
            }
            continue;
        }
        if (n == 0) {
            sendAnswer(c, answerRequest(c.request, c.remote), limits.requestTimeout);
            return false;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
        Log::Record(2, true) << "ERROR reading from socket: " << systemErrorText(errno);
        return false;
    }
}

void serve(int listener, const StatusServerLimits& limits) {
    // SIGTERM and the lifetime's SIGALRM are let through only while waiting
    // in ppoll, so a stop never falls between the test of the flag and the
    // wait. They have been blocked since before the process was forked (see
    // startStatusServer): one that came earlier is pending and ends the
    // first wait.
    const sigset_t stop = stopSignals();
    sigset_t waitMask;
    sigprocmask(SIG_BLOCK, &stop, &waitMask);
    sigdelset(&waitMask, SIGTERM);
    sigdelset(&waitMask, SIGALRM);

    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGALRM, &sa, nullptr);
    sa.sa_handler = SIG_DFL;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    sa.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &sa, nullptr);

    stopFlag = 0;
    auto lifetimeUs = std::chrono::duration_cast<std::chrono::microseconds>(limits.lifetime).count();
    if (lifetimeUs < 1000) lifetimeUs = 1000;  // a zero timer would never fire
    struct itimerval timer;
    std::memset(&timer, 0, sizeof timer);
    timer.it_value.tv_sec = lifetimeUs / 1000000;
    timer.it_value.tv_usec = lifetimeUs % 1000000;
    setitimer(ITIMER_REAL, &timer, nullptr);

    std::vector<Client> clients;
    Clock::time_point acceptAgain = Clock::now();
    while (!stopFlag) {
        Clock::time_point now = Clock::now();
        bool accepting = clients.size() < maxClients && now >= acceptAgain;
        std::vector<struct pollfd> fds;
        if (accepting) fds.push_back({listener, POLLIN, 0});
        Clock::time_point wake = Clock::time_point::max();
        if (!accepting && clients.size() < maxClients) wake = acceptAgain;
        for (const Client& c : clients) {
            fds.push_back({c.fd, POLLIN, 0});
            if (c.deadline < wake) wake = c.deadline;
        }
        struct timespec ts;
        struct timespec* timeout = nullptr;
        if (wake != Clock::time_point::max()) {
            auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wake - now).count();
            if (ns < 0) ns = 0;
            ts.tv_sec = ns / 1000000000;
            ts.tv_nsec = ns % 1000000000;
            timeout = &ts;
        }
        int ready = ::ppoll(fds.data(), fds.size(), timeout, &waitMask);
        if (ready < 0) {
            if (errno == EINTR) continue;
            throw error() << "ERROR on poll: " << systemErrorText(errno);
        }

        std::size_t first = accepting ? 1 : 0;
        for (std::size_t i = 0; i < clients.size(); ++i) {
            if (fds[first + i].revents == 0) continue;
            if (!serveClient(clients[i], limits)) closeClient(clients[i]);
        }
        now = Clock::now();
        for (Client& c : clients) {
            if (c.fd >= 0 && now >= c.deadline) {
                Log::Record(2, true) << "Status server: no complete request in time, connection closed";
                closeClient(c);
            }
        }
        std::vector<Client> open;
        for (Client& c : clients)
            if (c.fd >= 0) open.push_back(c);
        clients.swap(open);

        if (accepting && fds[0].revents != 0 && !acceptClients(listener, clients, limits.requestTimeout))
            acceptAgain = Clock::now() + acceptPause;
    }
    for (Client& c : clients) closeClient(c);
}

[[noreturn]] void endProcess(int status) {
    std::cout.flush();
    std::cerr.flush();
    {
        // The log's fork handlers leave this process its log free (or taken
        // by this very thread, which may take it again).
        std::lock_guard<Log::Mutex> guard(Log::mutex);
        if (Log::stream) Log::stream->flush();
    }
    // Not exit(): the process is a copy of the installer, whose static
    // objects (and those of whatever embeds it) must not be torn down twice.
    ::_exit(status);
}

}  // namespace

// "stage" or "step": where the installation is, out of how many, and its
// message id and title.
TiXmlElement counterElement(const std::string& name, long current, long total, const std::string& id,
                            const std::string& title) {
    TiXmlElement element(name);
    element.SetAttribute(name, std::to_string(current));
    element.SetAttribute(name + "_n", std::to_string(total));
    element.SetAttribute("id", id);
    element.SetAttribute("title", title);
    return element;
}

TiXmlElement progressElement(const StatusRecord& r) {
    TiXmlElement progress("progress");
    if (r.finished) progress.SetAttribute("finished", "true");
    if (r.failed) {
        progress.SetAttribute("failed", "true");
        TiXmlElement err("error");
        err.InsertEndChild(TiXmlText(fieldText(r.error, sizeof r.error)));
        progress.InsertEndChild(err);
    }
    progress.InsertEndChild(counterElement("stage", r.stage, r.stage_n, fieldText(r.stage_id, sizeof r.stage_id),
                                           fieldText(r.stage_title, sizeof r.stage_title)));
    progress.InsertEndChild(counterElement("step", r.step, r.step_n, fieldText(r.step_id, sizeof r.step_id),
                                           fieldText(r.step_title, sizeof r.step_title)));
    return progress;
}

std::string answerStatusRequest(const std::string& request) { return answerRequest(request, false); }

void runStatusServer(const StatusServerLimits& limits, int ready) {
    // A stop is held back until the loop waits for it, from here on (the
    // process that forked this one blocked the stop signals already, so
    // that no stop falls between the fork and this line either).
    const sigset_t stop = stopSignals();
    sigprocmask(SIG_BLOCK, &stop, nullptr);

    if (::daemon(0, 0) != 0) throw error() << "ERROR daemon: " << systemErrorText(errno);
    detach_from_cgroups();

    // Held until the process ends: it names the server to stopStatusServer
    // and keeps a second one from starting.
    static InstanceLock serverSlot;
    serverSlot.acquire(1, false);
    if (ready >= 0) {
        // The installer may go on: a stop it sends from now on finds us.
        const char byte = 1;
        while (::write(ready, &byte, 1) < 0 && errno == EINTR) {
        }
        ::close(ready);
    }

    bool withCookie;
    {
        StatusArea area;
        area.attach();
        withCookie = area.record().cookie[0] != '\0';
        area.detach();
    }
    int listener = openListener(withCookie);
    serve(listener, limits);
    ::close(listener);

    StatusArea area;
    area.attach();
    area.remove();
    area.detach();
    endProcess(0);
}

namespace {

// Waits until the server took its slot (a byte on `ready`) or ended before
// that (the end of data, once every copy of the write end has gone).
bool serverTookItsSlot(int ready) {
    const Clock::time_point deadline = Clock::now() + startWindow;
    for (;;) {
        char byte;
        const ssize_t n = ::read(ready, &byte, 1);
        if (n == 1) return true;
        if (n == 0) return false;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        struct pollfd p = {ready, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
    }
}

}  // namespace

void startStatusServer(const std::string& cookie, const StatusServerLimits& limits) {
    Progress::setCookie(cookie);

    pid_t running = InstanceLock::test(1);
    if (running != 0) {
        Log::Record(2, true) << "Server for reporting status is already running: pid=" << running;
        return;
    }

    // The server reports on this pipe once it holds its slot, so that this
    // call returns only when a stop can find it.
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC | O_NONBLOCK) != 0) ready[0] = ready[1] = -1;

    // The stop signals stay blocked in the child from the fork until the
    // server waits for them: a stop sent as soon as the server can be found
    // is kept pending and ends it the orderly way, area removed, never by the
    // signal's default action.
    const sigset_t stop = stopSignals();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &stop, &before);
    pid_t child = ::fork();
    if (child != 0) pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (child < 0) {
        int err = errno;
        if (ready[0] >= 0) {
            ::close(ready[0]);
            ::close(ready[1]);
        }
        Log::Record(2, true) << "Can't run server for reporting status: fork fails: " << systemErrorText(err);
        error e(4, 1, 1, 2);
        e << Messages::get("err_start_remote_monitor_server");
        throw e;
    }
    if (child == 0) {
        // Never returns into the installer's code.
        if (ready[0] >= 0) ::close(ready[0]);
        try {
            runStatusServer(limits, ready[1]);
        } catch (const error& e) {
            std::cerr << "Error in Status reporting server: " << e.text() << std::endl;
            Log::Record(1, true) << "Error in Status reporting server: " << e.text();
        } catch (const std::exception& e) {
            std::cerr << "Error in Status reporting server: " << e.what() << std::endl;
            Log::Record(1, true) << "Error in Status reporting server: " << e.what();
        } catch (...) {
            std::cerr << "Unknown error in Status reporting server" << std::endl;
            Log::Record(1, true) << "Unknown error in Status reporting server";
        }
        endProcess(1);
    }
    if (ready[1] >= 0) ::close(ready[1]);

    // The child leaves the server behind at once and exits (it turns itself
    // into a daemon): collect it so that it does not linger as a zombie.
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const bool tookSlot = ready[0] >= 0 ? serverTookItsSlot(ready[0]) : true;
    if (ready[0] >= 0) ::close(ready[0]);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && tookSlot)
        Log::Record(2, true) << "Server for reporting status run OK: pid=" << child;
    else
        Log::Record(1, true) << "Warning: server for reporting status failed to start";
}

void stopStatusServer() {
    try {
        pid_t server = InstanceLock::test(1);
        if (server != 0) ::kill(server, SIGTERM);
    } catch (const error& e) {
        Log::Record(2, true) << "Warning: can't find the server for reporting status: " << e.text();
    }
}

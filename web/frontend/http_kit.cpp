#include "web/frontend/http_kit.h"

#include "common/Log.h"
#include "web/frontend/refusal_log.h"
#include "web/frontend/tls_library.h"

#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <ifaddrs.h>
#include <list>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace http_kit {

namespace beast_http = boost::beast::http;

// ---------------------------------------------------------------- Request

const std::string* Request::header(const std::string& name) const {
    for (const auto& h : headers)
        if (strcasecmp(h.first.c_str(), name.c_str()) == 0) return &h.second;
    return nullptr;
}

std::size_t Request::write(const char* data, std::size_t length) {
    std::size_t n = std::min(length, space());
    output_.append(data, n);
    return n;
}

std::size_t Request::printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::size_t written = 0;
    if (needed > 0) {
        std::string text(static_cast<std::size_t>(needed) + 1, '\0');
        std::vsnprintf(&text[0], text.size(), format, args);
        text.resize(static_cast<std::size_t>(needed));
        written = write(text);
    }
    va_end(args);
    return written;
}

// ---------------------------------------------------------------- variables

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string url_decode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

bool get_var(const std::string& text, const std::string& name, std::string& value, std::size_t bufferSize) {
    value.clear();
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        std::size_t eq = text.find('=', start);
        if (eq != std::string::npos && eq < end && url_decode(text.substr(start, eq - start)) == name) {
            value = url_decode(text.substr(eq + 1, end - eq - 1));
            if (bufferSize == 0)
                value.clear();
            else if (value.size() > bufferSize - 1)
                value.resize(bufferSize - 1);
            return true;
        }
        start = end + 1;
    }
    return false;
}

// ---------------------------------------------------------------- parsing

namespace {

bool isHex(char c) { return hexValue(c) >= 0; }

bool isDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A Host value as the URI grammar writes an authority without user: a
// name, an IPv4 address or a bracketed IPv6 one, then an optional ":" and a
// port of digits (which may be empty).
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
    return isDigits(port);
}

// What the framing of a request asks that the parser leaves to us: one
// Host, and a valid one (400; an HTTP/1.0 request may come without);
// no transfer coding but chunked, which we undo (501), and that once (400).
template <class Message>
int framingRefusal(const Message& message) {
    int hosts = 0;
    int chunked = 0;
    for (const auto& field : message) {
        if (field.name() == beast_http::field::host) {
            if (++hosts > 1 || !validHost(std::string(field.value()))) return 400;
        } else if (field.name() == beast_http::field::transfer_encoding) {
            std::string list(field.value());
            for (std::size_t start = 0; start <= list.size();) {
                std::size_t end = std::min(list.find(',', start), list.size());
                std::string coding = list.substr(start, end - start);
                coding.erase(0, coding.find_first_not_of(" \t"));
                coding.erase(coding.find_last_not_of(" \t") + 1);
                start = end + 1;
                if (coding.empty()) continue;  // a list may hold empty elements
                if (strcasecmp(coding.c_str(), "chunked") != 0) return 501;
                ++chunked;
            }
        }
    }
    if (hosts == 0 && message.version() >= 11) return 400;
    return chunked > 1 ? 400 : 0;
}

// One request's parser over the bytes a connection has sent so far.
class RequestReader {
public:
    explicit RequestReader(const Limits& limits) {
        parser_.header_limit(static_cast<std::uint32_t>(limits.headerBytes));
        parser_.body_limit(limits.bodyBytes);
        parser_.eager(true);
    }

    // Feeds what is pending (consumed bytes are taken off); a ParseResult.
    int feed(std::string& pending) {
        while (!pending.empty() && !parser_.is_done()) {
            boost::beast::error_code ec;
            std::size_t used = parser_.put(boost::asio::buffer(pending.data(), pending.size()), ec);
            pending.erase(0, used);
            if (ec == beast_http::error::header_limit) return 431;
            if (ec == beast_http::error::body_limit) return 413;
            if (ec && ec != beast_http::error::need_more) return 400;
            if (!framingChecked_ && parser_.is_header_done()) {
                framingChecked_ = true;
                if (int refusal = framingRefusal(parser_.get())) return refusal;
            }
            if (ec == beast_http::error::need_more) break;
            if (used == 0) break;
        }
        return parser_.is_done() ? parse_complete : parse_incomplete;
    }

    bool headerDone() const { return parser_.is_header_done(); }

    void fill(Request& request) {
        auto& message = parser_.get();
        request.method = std::string(message.method_string());
        std::string target(message.target());
        std::size_t q = target.find('?');
        request.path = target.substr(0, q);
        request.hasQuery = q != std::string::npos;
        request.queryString = request.hasQuery ? target.substr(q + 1) : std::string();
        request.headers.clear();
        for (const auto& field : message)
            request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        request.body = std::move(message.body());
    }

private:
    beast_http::request_parser<beast_http::string_body> parser_;
    bool framingChecked_ = false;
};

}  // namespace

int parse_request_bytes(const char* bytes, std::size_t size, const Limits& limits, Request& request) {
    RequestReader reader(limits);
    std::string pending(bytes, size);
    int result = reader.feed(pending);
    if (result == parse_complete) reader.fill(request);
    return result;
}

// ---------------------------------------------------------------- server

namespace {

using Clock = std::chrono::steady_clock;

enum class Phase { handshake, reading, handling, writing, draining, closing };

std::string addressText(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
    else if (address.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text, sizeof text);
    std::string out = text;
    // An IPv4 peer on the dual-stack socket is written as IPv4.
    if (out.compare(0, 7, "::ffff:") == 0 && out.find('.') != std::string::npos) out.erase(0, 7);
    return out;
}

bool isLoopback(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) {
        const auto& a = reinterpret_cast<const sockaddr_in&>(address);
        return (ntohl(a.sin_addr.s_addr) >> 24) == 127;
    }
    if (address.ss_family == AF_INET6) {
        const auto& a = reinterpret_cast<const sockaddr_in6&>(address);
        if (IN6_IS_ADDR_LOOPBACK(&a.sin6_addr)) return true;
        if (IN6_IS_ADDR_V4MAPPED(&a.sin6_addr)) return a.sin6_addr.s6_addr[12] == 127;
    }
    return false;
}

std::string cannedResponse(int status) {
    struct Canned {
        int status;
        const char* line;
        const char* extra;
    };
    static const Canned table[] = {
        {400, "400 Bad Request", ""},
        {404, "404 Not Found", ""},
        {405, "405 Method Not Allowed", "Allow: GET, HEAD, POST\r\n"},
        {408, "408 Request Timeout", ""},
        {413, "413 Payload Too Large", ""},
        {421, "421 Misdirected Request", ""},
        {431, "431 Request Header Fields Too Large", ""},
        {501, "501 Not Implemented", ""},
        {503, "503 Service Unavailable", "Retry-After: 5\r\n"},
        {500, "500 Internal Server Error", ""},
    };
    const Canned* c = &table[sizeof table / sizeof table[0] - 1];
    for (const auto& entry : table)
        if (entry.status == status) c = &entry;
    std::string text = std::string(c->line).substr(4) + "\n";
    return std::string("HTTP/1.1 ") + c->line + "\r\n" + c->extra + "Content-Type: text/plain\r\nContent-Length: " +
           std::to_string(text.size()) + "\r\n\r\n" + text;
}

// Whether the header block (up to the first empty line) has the field.
bool hasField(const std::string& output, std::size_t headerEnd, const char* name) {
    std::size_t length = std::strlen(name);
    for (std::size_t at = output.find("\r\n"); at != std::string::npos && at < headerEnd;
         at = output.find("\r\n", at + 2))
        if (at + 2 + length <= output.size() && strncasecmp(output.c_str() + at + 2, name, length) == 0 &&
            output[at + 2 + length] == ':')
            return true;
    return false;
}

// The fields every answer carries, put after the status line of what a
// handler wrote (a field it wrote itself stays as it is).
void addStandardFields(std::string& output, bool noStore) {
    if (output.compare(0, 5, "HTTP/") != 0) return;
    std::size_t lineEnd = output.find("\r\n");
    if (lineEnd == std::string::npos) return;
    std::size_t headerEnd = output.find("\r\n\r\n");
    if (headerEnd == std::string::npos) headerEnd = output.size();
    std::string fields;
    if (!hasField(output, headerEnd, "X-Frame-Options")) fields += "X-Frame-Options: DENY\r\n";
    if (!hasField(output, headerEnd, "X-Content-Type-Options")) fields += "X-Content-Type-Options: nosniff\r\n";
    if (noStore && !hasField(output, headerEnd, "Cache-Control")) fields += "Cache-Control: no-store\r\n";
    if (!hasField(output, headerEnd, "Connection")) fields += "Connection: close\r\n";
    output.insert(lineEnd + 2, fields);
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

// Threads that run jobs in the order they were posted.
class WorkQueue {
public:
    explicit WorkQueue(int threads) {
        for (int i = 0; i < std::max(1, threads); ++i) threads_.emplace_back([this] { run(); });
    }
    ~WorkQueue() {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            stop_ = true;
        }
        ready_.notify_all();
        for (auto& t : threads_) t.join();
    }
    void post(std::function<void()> job) {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            jobs_.push_back(std::move(job));
        }
        ready_.notify_one();
    }

private:
    void run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                ready_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            try {
                job();
            } catch (const std::exception& e) {
                Log::Record(0, true) << "ERROR: web request failed: " << e.what();
            } catch (...) {
                Log::Record(0, true) << "ERROR: web request failed";
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    bool stop_ = false;
};

}  // namespace

struct Server::Impl {
    struct Connection {
        std::uint64_t id = 0;
        int fd = -1;
        SSL* ssl = nullptr;
        Phase phase = Phase::reading;
        bool wantWrite = false;  // TLS asked to wait for writability while reading
        bool wantRead = false;   // TLS asked to wait for input while writing
        Clock::time_point waitingSince;  // accepted, or its request complete
        Clock::time_point deadline;
        bool overflow = false;         // beyond the table: answered 503
        std::size_t bodyMark = 0;      // bytes in when the body's current wait began
        std::size_t received = 0;
        bool loopback = false;
        std::string peer;
        std::string pending;
        std::unique_ptr<RequestReader> reader;
        std::string output;
        std::size_t sent = 0;
        std::size_t drained = 0;
        // An answer held back until its time (Request::notBefore).
        bool held = false;
        bool heldHead = false;
        Clock::time_point heldUntil;
        std::string heldOutput;
    };

    struct Done {
        std::uint64_t id;
        std::string output;
        bool head;
        Clock::time_point notBefore;
    };

    // Where a Deferred finishes its request: the server while it lives.
    struct Outlet {
        std::mutex mutex;
        Impl* impl = nullptr;
    };

    static constexpr std::size_t overflowConnections = 64;
    static constexpr std::size_t ownDescriptors = 64;

    Limits limits;
    int listenFd = -1;
    int wakeFd = -1;
    int boundPort = 0;
    const TlsFunctions* tls = nullptr;
    SSL_CTX* context = nullptr;
    std::map<std::string, Handler> handlers;
    std::map<std::string, Handler> quickHandlers;
    Gate gate;
    std::list<Connection> connections;
    std::map<std::uint64_t, std::list<Connection>::iterator> byId;
    std::uint64_t nextId = 1;

    std::mutex doneMutex;
    std::vector<Done> done;
    std::shared_ptr<Outlet> outlet = std::make_shared<Outlet>();

    // Made last, ended first: their jobs report to the members above.
    std::unique_ptr<WorkQueue> gatePool;
    std::unique_ptr<WorkQueue> worker;

    ~Impl() {
        {
            // Requests handed off and finished later find no server.
            std::lock_guard<std::mutex> guard(outlet->mutex);
            outlet->impl = nullptr;
        }
        worker.reset();
        gatePool.reset();
        for (auto& c : connections) release(c);
        if (listenFd >= 0) ::close(listenFd);
        if (wakeFd >= 0) ::close(wakeFd);
        if (context) tls->contextFree(context);
    }

    void start() {
        wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wakeFd < 0) throw StartFailure(std::string("cannot make the wake-up descriptor: ") + std::strerror(errno));
        outlet->impl = this;
        gatePool.reset(new WorkQueue(limits.gateThreads));
        worker.reset(new WorkQueue(1));
    }

    // Each connection of the table and of the overflow holds a descriptor,
    // beside the process's own (listener, logs, the back end's socket, what
    // libraries open): the soft limit is raised toward the hard one to
    // hold them all, and the table shrinks to what the limit allows, so
    // that accepting never fails for want of a descriptor.
    void fitDescriptorLimit() {
        const rlim_t needed = limits.connections + overflowConnections + ownDescriptors;
        rlimit limit{};
        if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= needed)
            return;
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? needed : std::min(needed, limit.rlim_max);
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
        if (limit.rlim_cur >= needed) return;
        std::size_t room = limit.rlim_cur > overflowConnections + ownDescriptors + 1
                               ? limit.rlim_cur - overflowConnections - ownDescriptors
                               : 1;
        Log::Record(1, true) << "Warning: web front end: " << limit.rlim_cur << " descriptors allowed, room for "
                             << room << " connections instead of " << limits.connections;
        limits.connections = room;
    }

    void openListener(int port) {
        int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        bool v6 = fd >= 0;
        if (!v6) fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) throw StartFailure(std::string("cannot open port ") + std::to_string(port) + ": " + std::strerror(errno));
        int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        int rc;
        if (v6) {
            int zero = 0;
            ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof zero);
            sockaddr_in6 a{};
            a.sin6_family = AF_INET6;
            a.sin6_addr = in6addr_any;
            a.sin6_port = htons(static_cast<uint16_t>(port));
            rc = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        } else {
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_ANY);
            a.sin_port = htons(static_cast<uint16_t>(port));
            rc = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        }
        if (rc != 0 || ::listen(fd, SOMAXCONN) != 0) {
            int saved = errno;
            ::close(fd);
            throw StartFailure(std::string("cannot open port ") + std::to_string(port) + ": " + std::strerror(saved));
        }
        sockaddr_storage bound{};
        socklen_t length = sizeof bound;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
        boundPort = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                                       : reinterpret_cast<sockaddr_in&>(bound).sin_port);
        listenFd = fd;
    }

    void openTls(const std::string& certificateFile) {
        std::string failure;
        tls = tls_library::get(failure);
        if (!tls) throw StartFailure("cannot add SSL socket: " + failure);
        tls->clearErrors();
        context = tls->contextNew(tls->serverMethod());
        if (!context) throw StartFailure("cannot add SSL socket: " + tls_library::errorQueueText(*tls));
        tls->contextControl(context, SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_2_VERSION, nullptr);
        tls->contextControl(context, SSL_CTRL_MODE,
                            SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER, nullptr);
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

    static Clock::time_point after(int seconds) { return Clock::now() + std::chrono::seconds(seconds); }

    // ---- accepting

    // A connection whose request is not being answered: silent, in its
    // handshake, part way through its request, or answered and drained.
    // Whatever it has said, a client that holds it without finishing a
    // request must not keep others out.
    static bool replaceable(const Connection& c) {
        return c.phase == Phase::handshake || c.phase == Phase::reading || c.phase == Phase::draining;
    }

    // Room for one more in the table, made by giving up the connection that
    // has waited longest for a complete request; false when every
    // connection in it is having its request answered.
    bool makeRoom() {
        std::size_t open = 0;
        for (const auto& c : connections)
            if (c.phase != Phase::closing && !c.overflow) ++open;
        if (open < limits.connections) return true;
        auto oldest = connections.end();
        for (auto it = connections.begin(); it != connections.end(); ++it)
            if (!it->overflow && replaceable(*it) &&
                (oldest == connections.end() || it->waitingSince < oldest->waitingSince))
                oldest = it;
        if (oldest == connections.end()) return false;
        refusal_log().note(oldest->peer, refusal_given_up);
        dropNow(*oldest);
        return true;
    }

    void dropNow(Connection& c) {
        byId.erase(c.id);
        release(c);
        c.phase = Phase::closing;
    }

    void acceptOne(bool& more) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            more = false;
            return;
        }
        // An answer goes out in more than one write (TLS records, the
        // close_notify, a session ticket): without this, each waits for the
        // client's delayed acknowledgement of the one before.
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        bool overflow = !makeRoom();
        if (overflow) {
            // Beyond the table, a few more are told to come back instead of
            // waiting; beyond those, the backlog waits.
            std::size_t refusing = 0;
            for (const auto& c : connections)
                if (c.overflow && c.phase != Phase::closing) ++refusing;
            if (refusing >= overflowConnections) {
                refusal_log().note(addressText(peer), refusal_given_up);
                ::close(fd);
                return;
            }
        }
        connections.emplace_back();
        Connection& c = connections.back();
        c.id = nextId++;
        byId[c.id] = std::prev(connections.end());
        c.fd = fd;
        c.overflow = overflow;
        c.loopback = isLoopback(peer);
        c.peer = addressText(peer);
        c.waitingSince = Clock::now();
        c.deadline = after(limits.headerSeconds);
        c.reader.reset(new RequestReader(limits));
        if (context) {
            tls->clearErrors();
            c.ssl = tls->sslNew(context);
            if (!c.ssl || tls->setFd(c.ssl, fd) != 1) {
                tls->clearErrors();
                dropNow(c);
                return;
            }
            c.phase = Phase::handshake;
        }
        step(c, 0);  // a plain request may be there already
    }

    // ---- reading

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
        int rc = tls->accept(c.ssl);
        if (rc == 1) {
            c.phase = Phase::reading;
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
            c.phase = Phase::closing;  // a browser that refused our certificate, a scanner, …
        }
    }

    void respondCanned(Connection& c, int status) {
        refusal_log().note(c.peer, status);
        c.output = cannedResponse(status);
        addStandardFields(c.output, true);
        c.sent = 0;
        c.phase = Phase::writing;
        c.deadline = after(limits.progressSeconds);
        c.reader.reset();
        c.pending.clear();
    }

    // Hands each piece that has arrived to `take` until it returns false or
    // nothing more is there; the connection closes at end of file or on an
    // error.
    template <class Take>
    void receiveEach(Connection& c, Take take) {
        char buffer[16384];
        c.wantWrite = false;
        for (;;) {
            long n = receive(c, buffer, sizeof buffer);
            if (n < 0) {
                c.phase = Phase::closing;
                return;
            }
            if (n == 0 || !take(buffer, static_cast<std::size_t>(n))) return;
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
            c.waitingSince = Clock::now();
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
            finish(c, request->output(), request->method == "HEAD", false);
            return;
        }
        c.phase = Phase::handling;
        std::uint64_t id = c.id;
        if (gate)
            gatePool->post([this, id, request] { passGate(id, request); });
        else
            toWorker(id, request);
    }

    static void runHandler(const Handler& handler, Request& request) {
        try {
            handler(request);
        } catch (const std::exception& e) {
            Log::Record(0, true) << "ERROR: web request " << request.path << " failed: " << e.what();
            request = Request();
        } catch (...) {
            Log::Record(0, true) << "ERROR: web request " << request.path << " failed";
            request = Request();
        }
    }

    // Runs a step that may answer the request; true when it did.
    bool answeredBy(const std::function<bool(Request&)>& stepFunction, Request& request) {
        try {
            return stepFunction(request);
        } catch (const std::exception& e) {
            Log::Record(0, true) << "ERROR: web request " << request.path << " failed: " << e.what();
        } catch (...) {
            Log::Record(0, true) << "ERROR: web request " << request.path << " failed";
        }
        request = Request();  // answered 500
        return true;
    }

    // The gate's verdict: answered, on to the worker, or handed off.
    void passGate(std::uint64_t id, const std::shared_ptr<Request>& request);

    void toWorker(std::uint64_t id, const std::shared_ptr<Request>& request) {
        worker->post([this, id, request] {
            runHandler(handlers.at(request->path), *request);
            report(id, *request);
        });
    }

    // From a pool: the request is answered; the loop takes it up.
    void report(std::uint64_t id, const Request& request) {
        {
            std::lock_guard<std::mutex> guard(doneMutex);
            done.push_back(Done{id, request.output(), request.method == "HEAD", request.notBefore});
        }
        std::uint64_t one = 1;
        if (::write(wakeFd, &one, sizeof one) < 0) {
        }  // a full counter wakes the loop as well
    }

    void finish(Connection& c, std::string output, bool head, bool noStore) {
        if (output.empty()) output = cannedResponse(500);
        addStandardFields(output, noStore);
        if (head) {
            std::size_t end = output.find("\r\n\r\n");
            if (end != std::string::npos) output.resize(end + 4);
        }
        c.output = std::move(output);
        c.sent = 0;
        c.phase = Phase::writing;
        c.deadline = after(limits.progressSeconds);
        writeOut(c);
    }

    void takeFinished() {
        std::uint64_t count;
        while (::read(wakeFd, &count, sizeof count) > 0) {
        }
        std::vector<Done> finished;
        {
            std::lock_guard<std::mutex> guard(doneMutex);
            finished.swap(done);
        }
        auto now = Clock::now();
        for (auto& d : finished) {
            auto it = byId.find(d.id);
            if (it == byId.end()) continue;
            Connection& c = *it->second;
            if (d.notBefore > now) {
                c.held = true;
                c.heldHead = d.head;
                c.heldUntil = d.notBefore;
                c.heldOutput = std::move(d.output);
                continue;
            }
            finish(c, std::move(d.output), d.head, true);
        }
    }

    // Sends the held answers whose time has come.
    void releaseHeld(Clock::time_point now) {
        for (auto& c : connections)
            if (c.held && c.phase == Phase::handling && now >= c.heldUntil) {
                c.held = false;
                finish(c, std::move(c.heldOutput), c.heldHead, true);
            }
    }

    // ---- writing and draining

    void writeOut(Connection& c) {
        c.wantWrite = false;
        c.wantRead = false;
        while (c.sent < c.output.size()) {
            std::size_t left = c.output.size() - c.sent;
            long n;
            if (c.ssl) {
                tls->clearErrors();
                int w = tls->write(c.ssl, c.output.data() + c.sent, static_cast<int>(std::min<std::size_t>(left, 1 << 20)));
                if (w <= 0) {
                    int e = tls->getError(c.ssl, w);
                    tls->clearErrors();
                    if (e == SSL_ERROR_WANT_WRITE) return;
                    if (e == SSL_ERROR_WANT_READ) {
                        c.wantRead = true;
                        return;
                    }
                    c.phase = Phase::closing;
                    return;
                }
                n = w;
            } else {
                ssize_t s = ::send(c.fd, c.output.data() + c.sent, left, MSG_NOSIGNAL);
                if (s <= 0) {
                    if (s < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
                    c.phase = Phase::closing;
                    return;
                }
                n = s;
            }
            c.sent += static_cast<std::size_t>(n);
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
        c.phase = Phase::draining;
        c.deadline = after(limits.drainSeconds);
        drain(c);
    }

    void drain(Connection& c) {
        receiveEach(c, [&](const char*, std::size_t n) {
            c.drained += n;
            if (c.drained <= limits.drainBytes) return true;
            c.phase = Phase::closing;
            return false;
        });
    }

    void step(Connection& c, short revents) {
        if (revents & (POLLERR | POLLNVAL)) {
            c.phase = Phase::closing;
            return;
        }
        if (c.phase == Phase::handshake) {
            handshake(c);
            if (c.phase != Phase::reading) return;
        }
        if (c.phase == Phase::reading && c.overflow) respondCanned(c, 503);
        if (c.phase == Phase::reading) {
            read(c);
            if (c.phase == Phase::reading && (revents & POLLHUP)) c.phase = Phase::closing;
        }
        if (c.phase == Phase::writing) writeOut(c);
        else if (c.phase == Phase::draining) drain(c);
    }

    void expire(Connection& c) {
        switch (c.phase) {
        case Phase::reading:
            respondCanned(c, 408);
            writeOut(c);
            break;
        case Phase::handling:
            break;  // the handler's own time, not the client's
        case Phase::handshake:
            refusal_log().note(c.peer, 408);  // too late for a request; too early for an answer
            c.phase = Phase::closing;
            break;
        default:
            c.phase = Phase::closing;
        }
    }

    void cycle(int milliseconds) {
        std::vector<pollfd> fds;
        std::vector<Connection*> owners;
        fds.push_back(pollfd{wakeFd, POLLIN, 0});
        fds.push_back(pollfd{listenFd, POLLIN, 0});
        auto now = Clock::now();
        auto wakeAt = now + std::chrono::milliseconds(milliseconds);
        for (auto& c : connections) {
            if (c.held) wakeAt = std::min(wakeAt, c.heldUntil);
            if (c.phase == Phase::handling || c.phase == Phase::closing) continue;
            // Reading waits for input unless TLS needs to write first;
            // writing waits for room unless TLS needs to read first.
            short events = c.wantWrite ? POLLOUT : POLLIN;
            if (c.phase == Phase::writing) events = c.wantRead ? POLLIN : POLLOUT;
            fds.push_back(pollfd{c.fd, events, 0});
            owners.push_back(&c);
            wakeAt = std::min(wakeAt, c.deadline);
        }
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wakeAt - now).count();
        int rc = ::poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(0, wait)));
        if (rc < 0 && errno != EINTR) Log::Record(0, true) << "ERROR: poll: " << std::strerror(errno);
        if (rc > 0) {
            for (std::size_t i = 2; i < fds.size(); ++i)
                if (fds[i].revents && owners[i - 2]->phase != Phase::closing) step(*owners[i - 2], fds[i].revents);
            if (fds[0].revents & POLLIN) takeFinished();
            if (fds[1].revents & POLLIN) {
                bool more = true;
                for (int i = 0; i < 64 && more; ++i) acceptOne(more);
            }
        }
        now = Clock::now();
        releaseHeld(now);
        for (auto& c : connections)
            if (c.phase != Phase::closing && now >= c.deadline) expire(c);
        refusal_log().flush(now);
        for (auto it = connections.begin(); it != connections.end();) {
            if (it->phase == Phase::closing) {
                byId.erase(it->id);
                release(*it);
                it = connections.erase(it);
            } else {
                ++it;
            }
        }
    }
};

// ---------------------------------------------------------------- hand-off

struct Deferred::State {
    State(std::shared_ptr<Request> r, std::shared_ptr<Server::Impl::Outlet> o, std::uint64_t i)
        : request(std::move(r)), outlet(std::move(o)), id(i) {}
    // The last copy went unfinished: answered 500.
    ~State() {
        if (claim()) {
            *request = Request();
            deliver(false);
        }
    }
    // True for the first caller only: it finishes the request.
    bool claim() { return !finished.exchange(true); }
    void deliver(bool toWorker) {
        std::lock_guard<std::mutex> guard(outlet->mutex);
        if (!outlet->impl) return;
        if (toWorker)
            outlet->impl->toWorker(id, request);
        else
            outlet->impl->report(id, *request);
    }

    std::shared_ptr<Request> request;
    std::shared_ptr<Server::Impl::Outlet> outlet;
    std::uint64_t id;
    std::atomic<bool> finished{false};
};

Request& Deferred::request() const { return *state_->request; }

void Deferred::answer() {
    if (state_->claim()) state_->deliver(false);
}

void Deferred::pass() {
    if (state_->claim()) state_->deliver(true);
}

void Server::Impl::passGate(std::uint64_t id, const std::shared_ptr<Request>& request) {
    if (answeredBy(gate, *request)) return report(id, *request);
    if (!request->handOff) return toWorker(id, request);
    auto handOff = std::move(request->handOff);
    request->handOff = nullptr;
    auto state = std::make_shared<Deferred::State>(request, outlet, id);
    try {
        handOff(Deferred(state));
        return;
    } catch (const std::exception& e) {
        Log::Record(0, true) << "ERROR: web request " << request->path << " failed: " << e.what();
    } catch (...) {
        Log::Record(0, true) << "ERROR: web request " << request->path << " failed";
    }
    // Answered 500, unless the taker finished it before it threw.
    if (state->claim()) {
        *request = Request();
        state->deliver(false);
    }
}

// ---------------------------------------------------------------- Server

Server::Server(int port, const std::string& certificateFile, Limits limits) : impl_(new Impl) {
    impl_->limits = limits;
    impl_->fitDescriptorLimit();
    if (!certificateFile.empty()) impl_->openTls(certificateFile);
    impl_->openListener(port);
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

void Server::poll(int milliseconds) { impl_->cycle(milliseconds); }

int Server::port() const { return impl_->boundPort; }

}  // namespace http_kit

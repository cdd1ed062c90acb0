#include "web/frontend/http_kit.h"

#include "common/Log.h"
#include "web/frontend/tls_library.h"

#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <list>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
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

// ---------------------------------------------------------------- server

namespace {

enum class Phase { handshake, reading, writing, closing };

std::string addressText(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
    else if (address.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text, sizeof text);
    return text;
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

const char* cannedResponse(int status) {
    switch (status) {
    case 400: return "HTTP/1.1 400 Bad Request\r\nContent-Type: text/plain\r\nContent-Length: 12\r\n\r\nBad Request\n";
    case 404: return "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: 10\r\n\r\nNot Found\n";
    case 405:
        return "HTTP/1.1 405 Method Not Allowed\r\nAllow: GET, HEAD, POST\r\nContent-Type: text/plain\r\n"
               "Content-Length: 19\r\n\r\nMethod Not Allowed\n";
    case 413:
        return "HTTP/1.1 413 Payload Too Large\r\nContent-Type: text/plain\r\nContent-Length: 18\r\n\r\n"
               "Payload Too Large\n";
    case 431:
        return "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Type: text/plain\r\nContent-Length: 32\r\n\r\n"
               "Request Header Fields Too Large\n";
    default:
        return "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/plain\r\nContent-Length: 22\r\n\r\n"
               "Internal Server Error\n";
    }
}

}  // namespace

struct Server::Impl {
    struct Connection {
        int fd = -1;
        SSL* ssl = nullptr;
        Phase phase = Phase::reading;
        bool wantWrite = false;  // TLS asked to wait for writability while reading
        bool wantRead = false;   // TLS asked to wait for input while writing
        std::time_t deadline = 0;
        bool loopback = false;
        std::string peer;
        std::string pending;
        std::unique_ptr<beast_http::request_parser<beast_http::string_body>> parser;
        std::string output;
        std::size_t sent = 0;
    };

    Limits limits;
    int listenFd = -1;
    int boundPort = 0;
    const TlsFunctions* tls = nullptr;
    SSL_CTX* context = nullptr;
    std::map<std::string, Handler> handlers;
    std::list<Connection> connections;

    ~Impl() {
        for (auto& c : connections) release(c);
        if (listenFd >= 0) ::close(listenFd);
        if (context) tls->contextFree(context);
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
        if (rc != 0 || ::listen(fd, 16) != 0) {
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
        tls->setOptions(context, SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_COMPRESSION);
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

    void acceptOne() {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        connections.emplace_back();
        Connection& c = connections.back();
        c.fd = fd;
        c.loopback = isLoopback(peer);
        c.peer = addressText(peer);
        c.deadline = std::time(nullptr) + limits.deadlineSeconds;
        c.parser.reset(new beast_http::request_parser<beast_http::string_body>);
        c.parser->header_limit(static_cast<std::uint32_t>(limits.headerBytes));
        c.parser->body_limit(limits.bodyBytes);
        c.parser->eager(true);
        if (context) {
            tls->clearErrors();
            c.ssl = tls->sslNew(context);
            if (!c.ssl || tls->setFd(c.ssl, fd) != 1) {
                tls->clearErrors();
                c.phase = Phase::closing;
                return;
            }
            c.phase = Phase::handshake;
        }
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
        c.output = cannedResponse(status);
        c.sent = 0;
        c.phase = Phase::writing;
    }

    void read(Connection& c) {
        char buffer[16384];
        c.wantWrite = false;
        for (;;) {
            long n = receive(c, buffer, sizeof buffer);
            if (n < 0) {
                c.phase = Phase::closing;
                return;
            }
            if (n == 0) break;
            c.pending.append(buffer, static_cast<std::size_t>(n));
            if (!parse(c)) return;
            if (c.phase != Phase::reading) return;
        }
    }

    // Feeds the parser; false when the connection's next step is decided.
    bool parse(Connection& c) {
        while (!c.pending.empty() && !c.parser->is_done()) {
            boost::beast::error_code ec;
            std::size_t used = c.parser->put(boost::asio::buffer(c.pending.data(), c.pending.size()), ec);
            c.pending.erase(0, used);
            if (ec == beast_http::error::need_more) break;
            if (ec) {
                int status = 400;
                if (ec == beast_http::error::header_limit) status = 431;
                if (ec == beast_http::error::body_limit) status = 413;
                respondCanned(c, status);
                return false;
            }
            if (used == 0) break;
        }
        if (c.parser->is_done()) {
            dispatch(c);
            return false;
        }
        return true;
    }

    void dispatch(Connection& c) {
        auto& message = c.parser->get();
        Request request;
        request.method = std::string(message.method_string());
        std::string target(message.target());
        std::size_t q = target.find('?');
        request.path = target.substr(0, q);
        if (q != std::string::npos) {
            request.hasQuery = true;
            request.queryString = target.substr(q + 1);
        }
        for (const auto& field : message)
            request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        request.body = std::move(message.body());
        request.https = c.ssl != nullptr;
        request.loopbackPeer = c.loopback;
        request.peerAddress = c.peer;
        c.parser.reset();
        c.pending.clear();

        auto handler = handlers.find(request.path);
        if (handler == handlers.end()) {
            respondCanned(c, 404);
            return;
        }
        if (request.method != "GET" && request.method != "POST" && request.method != "HEAD") {
            respondCanned(c, 405);
            return;
        }
        try {
            handler->second(request);
        } catch (const std::exception& e) {
            Log::Record(0, true) << "ERROR: web request " << request.path << " failed: " << e.what();
            respondCanned(c, 500);
            return;
        } catch (...) {
            Log::Record(0, true) << "ERROR: web request " << request.path << " failed";
            respondCanned(c, 500);
            return;
        }
        c.output = request.output();
        if (request.method == "HEAD") {
            std::size_t end = c.output.find("\r\n\r\n");
            if (end != std::string::npos) c.output.resize(end + 4);
        }
        c.sent = 0;
        c.phase = Phase::writing;
    }

    void writeOut(Connection& c) {
        c.wantWrite = false;
        c.wantRead = false;
        while (c.sent < c.output.size()) {
            std::size_t left = c.output.size() - c.sent;
            if (c.ssl) {
                tls->clearErrors();
                int n = tls->write(c.ssl, c.output.data() + c.sent, static_cast<int>(std::min<std::size_t>(left, 1 << 20)));
                if (n > 0) {
                    c.sent += static_cast<std::size_t>(n);
                    continue;
                }
                int e = tls->getError(c.ssl, n);
                tls->clearErrors();
                if (e == SSL_ERROR_WANT_WRITE) return;
                if (e == SSL_ERROR_WANT_READ) {
                    c.wantRead = true;
                    return;
                }
                c.phase = Phase::closing;
                return;
            }
            ssize_t n = ::send(c.fd, c.output.data() + c.sent, left, MSG_NOSIGNAL);
            if (n > 0) {
                c.sent += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
            c.phase = Phase::closing;
            return;
        }
        if (c.ssl) {
            tls->clearErrors();
            tls->shutdown(c.ssl);
            tls->clearErrors();
        } else {
            ::shutdown(c.fd, SHUT_WR);
        }
        c.phase = Phase::closing;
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
        if (c.phase == Phase::reading) {
            read(c);
            if (c.phase == Phase::reading && (revents & POLLHUP)) c.phase = Phase::closing;
        }
        if (c.phase == Phase::writing) writeOut(c);
    }

    void cycle(int milliseconds) {
        std::vector<pollfd> fds;
        std::vector<Connection*> owners;
        bool listening = connections.size() < limits.connections;
        if (listening) fds.push_back(pollfd{listenFd, POLLIN, 0});
        for (auto& c : connections) {
            // Reading waits for input unless TLS needs to write first;
            // writing waits for room unless TLS needs to read first.
            short events = c.wantWrite ? POLLOUT : POLLIN;
            if (c.phase == Phase::writing) events = c.wantRead ? POLLIN : POLLOUT;
            fds.push_back(pollfd{c.fd, events, 0});
            owners.push_back(&c);
        }
        int rc = ::poll(fds.data(), fds.size(), milliseconds);
        if (rc < 0 && errno != EINTR) Log::Record(0, true) << "ERROR: poll: " << std::strerror(errno);
        std::size_t first = listening ? 1 : 0;
        if (rc > 0) {
            for (std::size_t i = first; i < fds.size(); ++i)
                if (fds[i].revents) step(*owners[i - first], fds[i].revents);
            if (listening && (fds[0].revents & POLLIN)) {
                for (int i = 0; i < 16 && connections.size() < limits.connections; ++i) {
                    std::size_t before = connections.size();
                    acceptOne();
                    if (connections.size() == before) break;
                    Connection& fresh = connections.back();
                    // A plain request may already be there.
                    if (fresh.phase != Phase::closing) step(fresh, 0);
                }
            }
        }
        std::time_t now = std::time(nullptr);
        for (auto it = connections.begin(); it != connections.end();) {
            if (it->phase == Phase::closing || now > it->deadline) {
                release(*it);
                it = connections.erase(it);
            } else {
                ++it;
            }
        }
    }
};

Server::Server(int port, const std::string& certificateFile, Limits limits) : impl_(new Impl) {
    impl_->limits = limits;
    if (!certificateFile.empty()) impl_->openTls(certificateFile);
    impl_->openListener(port);
}

Server::~Server() = default;

void Server::handle(const std::string& path, Handler handler) { impl_->handlers[path] = std::move(handler); }

void Server::poll(int milliseconds) { impl_->cycle(milliseconds); }

int Server::port() const { return impl_->boundPort; }

}  // namespace http_kit

#include "web/backend/WebUiTransport.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include <tinyxml.h>

#include "common/Log.h"
#include "common/error.h"
#include "common/termination.h"
#include "web/backend/WebUiFrame.h"

class WebUiTransport::rep {
public:
    virtual ~rep() = default;
    virtual void waitRequest() = 0;
    virtual std::string getPayload() = 0;
    virtual void sendAnswer(const std::string& xml) = 0;
    virtual std::string request(const std::string& xml) = 0;
};

class WebUiTransport::tcp : public WebUiTransport::rep {
public:
    tcp(int mode, int idleSeconds, const std::string& path, int requestSeconds);
    ~tcp() override;

    void waitRequest() override;
    std::string getPayload() override { return request_.payload(); }
    void sendAnswer(const std::string& xml) override;
    std::string request(const std::string& xml) override { return webui_frame::exchange(path_, xml); }

private:
    void listen();
    void dropClient();
    bool admit(int fd);

    std::string path_;
    int idleSeconds_;
    int requestSeconds_;
    int listenSocket_ = -1;
    int clientSocket_ = -1;
    pid_t owner_ = 0;  // the process that made the socket file, the only one to remove it
    webui_frame::Reader request_{webui_frame::kMaxRequestBytes};
};

namespace {

WebUiTransport::rep* sharedRep = nullptr;
int handleCount = 0;

[[noreturn]] void socketFailure(const char* prefix, int code) {
    throw error(4, 2, 1, 2) << prefix << std::strerror(code);
}

// Restores the file-creation mask however the block ends.
class UmaskGuard {
public:
    explicit UmaskGuard(mode_t mask) : old_(::umask(mask)) {}
    ~UmaskGuard() { ::umask(old_); }
    UmaskGuard(const UmaskGuard&) = delete;
    UmaskGuard& operator=(const UmaskGuard&) = delete;

private:
    mode_t old_;
};

// The directory that holds the socket: made 0700 when missing; one that
// exists must be a real directory of our user that nobody else may write,
// or someone else could take the socket's name before us.
void checkSocketDirectory(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        throw error(4, 2, 1, 2) << "BackendProtocol: bind socket failed: " << path
                                << " is not in a directory of its own";
    const std::string directory = path.substr(0, slash);
    {
        UmaskGuard mask(077);
        if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
            throw error(4, 2, 1, 2) << "BackendProtocol: can't make the socket directory " << directory << ": "
                                    << std::strerror(errno);
    }
    struct stat status;
    if (::lstat(directory.c_str(), &status) != 0)
        throw error(4, 2, 1, 2) << "BackendProtocol: can't use the socket directory " << directory << ": "
                                << std::strerror(errno);
    if (!S_ISDIR(status.st_mode))
        throw error(4, 2, 1, 2) << "BackendProtocol: the socket directory " << directory
                                << " is not a directory (a symbolic link or a file holds its name)";
    if (status.st_uid != ::geteuid())
        throw error(4, 2, 1, 2) << "BackendProtocol: the socket directory " << directory
                                << " belongs to another user (uid " << status.st_uid << ")";
    if (status.st_mode & (S_IWGRP | S_IWOTH)) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        throw error(4, 2, 1, 2) << "BackendProtocol: the socket directory " << directory
                                << " may be written by other users (mode " << mode << ")";
    }
}

// False when the name is free; true for a stale socket of ours; throws for
// anything else at the name.
bool staleSocketAt(const std::string& path) {
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) return false;
        socketFailure("BackendProtocol: bind socket failed: ", errno);
    }
    if (!S_ISSOCK(status.st_mode) || status.st_uid != ::geteuid())
        throw error(4, 2, 1, 2) << "BackendProtocol: bind socket failed: " << path
                                << " exists and is not a socket of this user";
    return true;
}

// Milliseconds from now to `when` for poll, rounded up, at least 0.
int millisecondsUntil(std::chrono::steady_clock::time_point when) {
    const auto left = when - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return 0;
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()) + 1;
}

}  // namespace

WebUiTransport::tcp::tcp(int mode, int idleSeconds, const std::string& path, int requestSeconds)
    : path_(path.empty() ? webui_frame::socketPath : path),
      idleSeconds_(idleSeconds > 0 ? idleSeconds : 1),
      requestSeconds_(requestSeconds > 0 ? requestSeconds : 1) {
    if (mode == BackEnd) listen();
}

WebUiTransport::tcp::~tcp() {
    dropClient();
    if (listenSocket_ >= 0) {
        if (::close(listenSocket_) != 0)
            Log::Record(0, true) << "ERROR: close WebUiTransport socket: " << std::strerror(errno);
        // A forked front end shares this object; only the back end that made
        // the socket file takes it away.
        if (owner_ == ::getpid()) ::unlink(path_.c_str());
    }
}

void WebUiTransport::tcp::listen() {
    listenSocket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenSocket_ < 0) socketFailure("BackendProtocol: create socket failed: ", errno);
    try {
        struct sockaddr_un address;
        std::memset(&address, 0, sizeof address);
        address.sun_family = AF_UNIX;
        if (path_.size() >= sizeof address.sun_path)
            throw error(4, 2, 1, 2) << "BackendProtocol: bind socket failed: the path " << path_ << " is too long";
        std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);

        // A socket of ours left by an earlier run goes; anything else at the
        // name (a link, a file, another user's socket) stays and stops us.
        checkSocketDirectory(path_);
        if (staleSocketAt(path_) && ::unlink(path_.c_str()) != 0 && errno != ENOENT)
            socketFailure("BackendProtocol: bind socket failed: ", errno);

        {
            // The socket file is made 0600: nobody but our user may connect.
            UmaskGuard mask(0177);
            if (::bind(listenSocket_, reinterpret_cast<struct sockaddr*>(&address), sizeof address) != 0)
                socketFailure("BackendProtocol: bind socket failed: ", errno);
        }
        owner_ = ::getpid();
        if (::listen(listenSocket_, 2) != 0) socketFailure("BackendProtocol: listen on socket failed: ", errno);
    } catch (...) {
        ::close(listenSocket_);
        if (owner_ == ::getpid()) ::unlink(path_.c_str());
        listenSocket_ = -1;
        throw;
    }
}

// Closes the connection and forgets what it sent.
void WebUiTransport::tcp::dropClient() {
    if (clientSocket_ >= 0) ::close(clientSocket_);
    clientSocket_ = -1;
    request_.clear();
}

// Only a peer of our own user may hand us commands.
bool WebUiTransport::tcp::admit(int fd) {
    struct ucred peer;
    socklen_t length = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) {
        Log::Record(0, true) << "ERROR: in accept webui client: " << std::strerror(errno);
        return false;
    }
    if (peer.uid != ::geteuid()) {
        Log::Record(1, true) << "Warning: refused a web interface connection of user id " << peer.uid
                             << " (process " << peer.pid << ")";
        return false;
    }
    // A front end that stops reading must not hold the back end forever.
    struct timeval limit = {60, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    return true;
}

void WebUiTransport::tcp::waitRequest() {
    using Clock = std::chrono::steady_clock;
    dropClient();
    Clock::time_point idleEnd = Clock::now() + std::chrono::seconds(idleSeconds_);
    Clock::time_point requestEnd = idleEnd;
    char piece[65536];
    for (;;) {
        // One descriptor at a time. While a connection is read, the next ones
        // stay in the backlog (one exchange at a time); were the listening
        // socket polled too, a waiting connection would wake us on every pass.
        const bool reading = clientSocket_ >= 0;
        const Clock::time_point until = reading ? std::min(idleEnd, requestEnd) : idleEnd;
        struct pollfd entry = {reading ? clientSocket_ : listenSocket_, POLLIN, 0};
        const int ready = ::poll(&entry, 1, millisecondsUntil(until));
        if (ready < 0) {
            if (errno == EINTR) {
                check_canceled();
                continue;
            }
            throw error(4, 1, 1, 2) << "select: " << std::strerror(errno);
        }
        if (ready == 0) {
            const Clock::time_point now = Clock::now();
            if (now >= idleEnd) {
                // A connection silent for so long is as good as gone.
                dropClient();
                throw WebUiTransport::timeout();
            }
            if (reading && now >= requestEnd) {
                Log::Record(1, true) << "Warning: a web interface connection did not deliver its request within "
                                     << requestSeconds_ << " seconds; it is dropped";
                dropClient();
            }
            continue;
        }
        if (reading) {
            const ssize_t n = ::read(clientSocket_, piece, sizeof piece);
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN) continue;
                Log::Record(0, true) << "ERROR: read xml_command to buf: " << std::strerror(errno);
                dropClient();
                continue;
            }
            if (n == 0) {
                Log::Record(1, true) << "Warning: the web front end closed its connection before its request was complete";
                dropClient();
                continue;
            }
            idleEnd = Clock::now() + std::chrono::seconds(idleSeconds_);
            std::string why;
            switch (request_.add(piece, static_cast<std::size_t>(n), &why)) {
            case webui_frame::State::Complete: return;
            case webui_frame::State::Incomplete: continue;
            case webui_frame::State::Invalid:
                Log::Record(0, true) << "ERROR: web interface request refused: " << why;
                dropClient();
                continue;
            }
            continue;
        }
        if (!(entry.revents & POLLIN)) {
            Log::Record(1, true) << "WARNING: what's going on here???";
            continue;
        }
        const int fd = ::accept4(listenSocket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            Log::Record(0, true) << "ERROR: in accept webui client: " << std::strerror(errno);
            // Out of descriptors or memory: the backlog stays readable, so
            // look again only after a pause.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        if (!admit(fd)) {
            ::close(fd);
            continue;
        }
        clientSocket_ = fd;
        const Clock::time_point now = Clock::now();
        idleEnd = now + std::chrono::seconds(idleSeconds_);
        requestEnd = now + std::chrono::seconds(requestSeconds_);
    }
}

void WebUiTransport::tcp::sendAnswer(const std::string& xml) {
    if (clientSocket_ < 0) {
        Log::Record(0, true) << "Warning: XML answer is already sent (try to send '" << xml << "'";
        return;
    }
    const std::string frame = webui_frame::encode(xml);
    std::size_t written = 0;
    while (written < frame.size()) {
        const ssize_t n = ::send(clientSocket_, frame.data() + written, frame.size() - written, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            Log::Record(0, true) << "ERROR: write to xml_fd: " << std::strerror(errno);
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    if (::close(clientSocket_) != 0) Log::Record(0, true) << "ERROR: close xml_fd: " << std::strerror(errno);
    clientSocket_ = -1;
}

WebUiTransport::WebUiTransport(int mode, int idleSeconds, const std::string& path, int requestSeconds) {
    if (!sharedRep) sharedRep = new tcp(mode, idleSeconds, path, requestSeconds);
    ++handleCount;
}

WebUiTransport::~WebUiTransport() {
    if (--handleCount == 0 && sharedRep) {
        delete sharedRep;
        sharedRep = nullptr;
    }
}

namespace {

WebUiTransport::rep& current() {
    if (!sharedRep) throw internalError("WebUiTransport.cpp", __LINE__);
    return *sharedRep;
}

}  // namespace

void WebUiTransport::waitRequest() { current().waitRequest(); }

std::string WebUiTransport::getRequest() { return current().getPayload(); }

void WebUiTransport::sendAnswer(const TiXmlDocument& reply) {
    std::ostringstream whole;
    whole << reply;
    rep& transport = current();
    if (const TiXmlElement* root = reply.RootElement()) {
        std::ostringstream shown;
        shown << *root;
        // Logs and icons would fill the log with themselves.
        std::string text = shown.str();
        if (text.size() > 4096) text = text.substr(0, 4096) + "...";
        Log::Record(3, true) << "answer sent: " << text;
    }
    transport.sendAnswer(whole.str());
}

void WebUiTransport::sendAnswerText(const std::string& xml) { current().sendAnswer(xml); }

std::string WebUiTransport::request(const std::string& xml) { return current().request(xml); }

void WebUiTransport::checkPlace(const std::string& path) {
    const std::string where = path.empty() ? std::string(webui_frame::socketPath) : path;
    checkSocketDirectory(where);
    staleSocketAt(where);
}

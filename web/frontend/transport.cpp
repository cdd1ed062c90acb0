#include "web/frontend/transport.h"

#include <openssl/ssl3.h>
#include <openssl/tls1.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/uio.h>

namespace http_kit {

namespace {

bool wouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }

// A socket read or peek as a result: data, nothing there yet, the end of
// the client's side, or a failure.
IoResult received(ssize_t n) {
    if (n > 0) return {Io::data, static_cast<std::size_t>(n)};
    if (n == 0) return {Io::end};
    return {wouldBlock() ? Io::wantRead : Io::error};
}

}  // namespace

bool Transport::anyByteArrived() const {
    char byte;
    return fd_ >= 0 && ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

IoResult Transport::readWire(char* buffer, std::size_t size, Turn& turn) {
    std::size_t room = turn.next(size);
    if (room == 0) return {Io::wantRead};
    IoResult r = received(::recv(fd_, buffer, room, MSG_DONTWAIT));
    if (r.what == Io::data) turn.took(r.bytes);
    return r;
}

// ---------------------------------------------------------------- plain

namespace {

class PlainTransport : public Transport {
public:
    using Transport::Transport;
    bool secure() const override { return false; }
    IoResult handshake(Turn&) override { return {Io::data}; }
    IoResult read(char* buffer, std::size_t size, Turn& turn) override { return readWire(buffer, size, turn); }

    // The header and the start of the body go out together, as much as the
    // turn has room for.
    IoResult write(std::string_view head, std::string_view tail, Turn& turn) override {
        std::size_t room = turn.next(SIZE_MAX);
        if (room == 0) return {Io::wantWrite};
        std::size_t fromHead = std::min(head.size(), room);
        std::size_t fromTail = std::min(tail.size(), room - fromHead);
        iovec parts[2] = {{const_cast<char*>(head.data()), fromHead}, {const_cast<char*>(tail.data()), fromTail}};
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = 2;
        ssize_t n = ::sendmsg(fd_, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            turn.took(static_cast<std::size_t>(n));
            return {Io::data, static_cast<std::size_t>(n)};
        }
        return {n < 0 && wouldBlock() ? Io::wantWrite : Io::error};
    }

    IoResult peek(Turn&) override {
        char byte;
        IoResult r = received(::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT));
        if (r.what == Io::data) r.bytes = 0;
        return r;
    }

    void shutdown() override { ::shutdown(fd_, SHUT_WR); }

    void sayOnce(std::string_view text) override {
        ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        shutdown();
    }
};

}  // namespace

std::unique_ptr<Transport> plainTransport(int fd) { return std::make_unique<PlainTransport>(fd); }

// ---------------------------------------------------------------- TLS

namespace {

// The library of this process (tls_library::get opens one a process), set
// by the listener: our BIO's callbacks have nothing else to reach it by.
const TlsFunctions* library = nullptr;

class TlsTransport : public Transport {
public:
    TlsTransport(int fd, SSL_CTX* context, BIO_METHOD* method) : Transport(fd), context_(context), method_(method) {}
    ~TlsTransport() override {
        if (ssl_) library->sslFree(ssl_);  // and our BIO with it
    }

    bool secure() const override { return true; }

    IoResult handshake(Turn& turn) override {
        if (!ssl_ && !begin()) return {Io::error};
        IoResult r = call(turn, [&] { return library->accept(ssl_); });
        if (r.what == Io::data) {
            handshaken_ = true;
            tls13_ = library->version(ssl_) >= TLS1_3_VERSION;
        }
        return r;
    }

    IoResult read(char* buffer, std::size_t size, Turn& turn) override {
        IoResult r = call(turn, [&] { return library->read(ssl_, buffer, static_cast<int>(size)); });
        turn.tookCall();
        if (r.what == Io::data) quiet_ = 0;
        return r;
    }

    IoResult write(std::string_view head, std::string_view tail, Turn& turn) override {
        std::string_view left = head.empty() ? tail : head;
        if (turn.next(pieceBytes) == 0) return {Io::wantWrite};
        auto length = static_cast<int>(std::min(left.size(), pieceBytes));
        IoResult r = ownWrite(turn, [&] { return library->write(ssl_, left.data(), length); });
        if (r.what == Io::data) turn.took(r.bytes);
        return r;
    }

    IoResult peek(Turn& turn) override {
        char byte;
        IoResult r = call(turn, [&] { return library->peek(ssl_, &byte, 1); });
        turn.tookCall();
        if (r.what == Io::data) {
            quiet_ = 0;
            r.bytes = 0;
        }
        return r;
    }

    // SSL_has_pending, not SSL_pending, which counts only the data of a
    // record already opened: records read ahead would wait unseen for the
    // request's deadline. It also counts part of a record (part of its
    // header, or its header and part of its body; a whole header alone
    // libssl has taken out of its buffer). When the rest has not come, the
    // connection is stepped once more for nothing: that step finds the
    // socket empty before its turn is spent, and the connection waits for
    // poll again. The loop does not spin on a client that stops mid-record.
    bool holdsInput() const override { return ssl_ && !ended_ && library->hasPending(ssl_) != 0; }

    void shutdown() override {
        if (!handshaken_ || ended_) return;
        Turn none{0, 0};
        ownWrite(none, [&] { return library->shutdown(ssl_); });
    }

    void sayOnce(std::string_view text) override {
        if (!handshaken_ || ended_) return;
        Turn none{0, 0};
        if (ownWrite(none, [&] { return library->write(ssl_, text.data(), static_cast<int>(text.size())); }).bytes ==
            text.size())
            shutdown();
    }

    // Our BIO: the socket, within the turn's budget.
    static int bioRead(BIO* bio, char* buffer, int length) {
        auto* t = static_cast<TlsTransport*>(library->bioGetData(bio));
        library->bioClearFlags(bio, BIO_FLAGS_RWS | BIO_FLAGS_SHOULD_RETRY);
        if (t->ended_ || length <= 0) return -1;
        Turn* turn = t->turn_;
        std::size_t room = turn ? turn->wireRoom(static_cast<std::size_t>(length)) : 0;
        if (room == 0) {
            library->bioSetFlags(bio, BIO_FLAGS_READ | BIO_FLAGS_SHOULD_RETRY);
            return -1;
        }
        ssize_t n = ::recv(t->fd_, buffer, room, MSG_DONTWAIT);
        if (n > 0) {
            turn->tookWire(static_cast<std::size_t>(n));
            return static_cast<int>(n);
        }
        if (n < 0 && wouldBlock()) library->bioSetFlags(bio, BIO_FLAGS_READ | BIO_FLAGS_SHOULD_RETRY);
        return n == 0 ? 0 : -1;
    }

    static int bioWrite(BIO* bio, const char* data, int length) {
        auto* t = static_cast<TlsTransport*>(library->bioGetData(bio));
        library->bioClearFlags(bio, BIO_FLAGS_RWS | BIO_FLAGS_SHOULD_RETRY);
        if (t->ended_ || length <= 0) return -1;
        ssize_t n = ::send(t->fd_, data, static_cast<std::size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (wouldBlock()) library->bioSetFlags(bio, BIO_FLAGS_WRITE | BIO_FLAGS_SHOULD_RETRY);
            return -1;
        }
        // Answers libssl gives of its own after the handshake (to KeyUpdates,
        // alerts) are bounded: a peer that keeps asking for them is ended.
        if (t->handshaken_ && !t->ownWriting_ && (t->unasked_ += static_cast<std::size_t>(n)) > TlsListener::unaskedBytes)
            t->end();
        return static_cast<int>(n);
    }

    static long bioControl(BIO*, int command, long, void*) { return command == BIO_CTRL_FLUSH ? 1 : 0; }

    // Every record header libssl reads. After the handshake a record of a
    // handshake message under TLS 1.2 is a ClientHello (we take no
    // renegotiation), and a run of records without application data is
    // someone asking for answers: either ends the connection before libssl
    // looks into the record.
    static void onMessage(int writing, int, int contentType, const void* buffer, std::size_t length, SSL*,
                          void* argument) {
        auto* t = static_cast<TlsTransport*>(argument);
        if (writing || !t || !t->handshaken_ || contentType != SSL3_RT_HEADER || length < 1) return;
        int type = static_cast<const unsigned char*>(buffer)[0];
        if ((!t->tls13_ && type == SSL3_RT_HANDSHAKE) || ++t->quiet_ > TlsListener::quietRecords) t->end();
    }

private:
    bool begin() {
        ssl_ = library->sslNew(context_);
        if (!ssl_) return false;
        BIO* bio = library->bioNew(method_);
        if (!bio) return false;
        library->bioSetData(bio, this);
        library->bioSetInit(bio, 1);
        library->setBio(ssl_, bio, bio);
        library->control(ssl_, SSL_CTRL_SET_MSG_CALLBACK_ARG, 0, this);
        return true;
    }

    // libssl stops reading at once: the record under way is thrown away,
    // and nothing more is read or answered.
    void end() {
        ended_ = true;
        library->setShutdown(ssl_, library->getShutdown(ssl_) | SSL_RECEIVED_SHUTDOWN);
    }

    template <class Call>
    IoResult call(Turn& turn, Call libsslCall) {
        if (ended_ || !ssl_) return {Io::error};
        library->clearErrors();
        turn_ = &turn;
        int rc = libsslCall();
        turn_ = nullptr;
        int e = rc > 0 ? SSL_ERROR_NONE : library->getError(ssl_, rc);
        library->clearErrors();
        if (ended_) return {Io::error};
        switch (e) {
        case SSL_ERROR_NONE: return {Io::data, static_cast<std::size_t>(rc)};
        case SSL_ERROR_WANT_READ: return {Io::wantRead};
        case SSL_ERROR_WANT_WRITE: return {Io::wantWrite};
        case SSL_ERROR_ZERO_RETURN: return {Io::end};
        default: return {Io::error};
        }
    }

    // A write of ours (the answer, close_notify), not an answer libssl
    // gives of its own.
    template <class Call>
    IoResult ownWrite(Turn& turn, Call libsslCall) {
        ownWriting_ = true;
        IoResult r = call(turn, libsslCall);
        ownWriting_ = false;
        return r;
    }

    SSL_CTX* context_;
    BIO_METHOD* method_;
    SSL* ssl_ = nullptr;
    Turn* turn_ = nullptr;  // during a call into libssl
    bool handshaken_ = false;
    bool tls13_ = false;
    bool ended_ = false;
    bool ownWriting_ = false;
    int quiet_ = 0;
    std::size_t unasked_ = 0;
};

}  // namespace

TlsListener::TlsListener(const TlsFunctions& tls, SSL_CTX* context) : context_(context) {
    library = &tls;
    tls.clearErrors();
    method_ = tls.bioMethodNew(tls.bioNewIndex() | BIO_TYPE_SOURCE_SINK, "mordival socket");
    if (!method_ || tls.bioMethodSetRead(method_, &TlsTransport::bioRead) != 1 ||
        tls.bioMethodSetWrite(method_, &TlsTransport::bioWrite) != 1 ||
        tls.bioMethodSetControl(method_, &TlsTransport::bioControl) != 1)
        throw std::runtime_error(tls_library::errorQueueText(tls));
    tls.setMessageCallback(context_, &TlsTransport::onMessage);
}

TlsListener::~TlsListener() {
    if (method_) library->bioMethodFree(method_);
}

std::unique_ptr<Transport> TlsListener::transport(int fd) const {
    return std::make_unique<TlsTransport>(fd, context_, method_);
}

}  // namespace http_kit

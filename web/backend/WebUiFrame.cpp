/*
 * Carries one request and one answer over a Unix socket, each framed as a decimal byte count, a
 * newline and the payload. exchange runs the whole round under one deadline: connect, check the
 * peer's user, send the frame from encode, then feed what arrives to a Reader until the other side
 * closes. Reader keeps its position between calls, so a frame may come in pieces of any size, and
 * its verdict decides whether exchange returns the payload or throws. check and payload serve
 * callers that hold a frame in one string.
 */
#include "web/backend/WebUiFrame.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "common/error.h"

namespace webui_frame {

const char* const socketDirectory = "/run/mordival";
const char* const socketPath = "/run/mordival/webui_socket";

namespace {

// A socket descriptor closed however the exchange ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Callers pass errno as an argument, so it is read before the error object is built and can't be
// changed by that.
[[noreturn]] void fail(const char* prefix, int code) {
    throw error(4, 2, 1, 2) << prefix << std::strerror(code);
}

[[noreturn]] void failText(const std::string& text) { throw error(4, 2, 1, 2) << text; }

// Milliseconds left until the deadline, at least 0.
int remaining(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits until the descriptor is ready for `events`; false on time-out.
bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        struct pollfd entry = {fd, events, 0};
        // The time left is worked out anew on each round, so signals don't stretch the wait. At
        // the deadline it is 0, and poll still reports a descriptor that is ready at once.
        const int ready = ::poll(&entry, 1, remaining(deadline));
        if (ready > 0) return true;
        if (ready == 0) return false;
        if (errno != EINTR) fail("Can't wait for backend: ", errno);
    }
}

// Connects before the deadline. A back end busy with a command leaves new
// connections in its backlog, and once that is full a plain connect waits
// until it accepts, however long that takes; with a send time-out the kernel
// gives up at the deadline instead (EAGAIN).
void connectBefore(int fd, const struct sockaddr_un& address, std::chrono::steady_clock::time_point deadline,
                   int answerSeconds) {
    for (;;) {
        // Each attempt gets only the time still left; 1500 ms, for example, becomes a limit of 1 s
        // and 500000 microseconds.
        const int left = remaining(deadline);
        if (left == 0) break;
        // A zero time-out would mean none at all.
        struct timeval limit = {left / 1000, (left % 1000) * 1000};
        if (limit.tv_sec == 0 && limit.tv_usec == 0) limit.tv_usec = 1000;
        if (::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0)
            fail("Can't connect to backend: ", errno);
        if (::connect(fd, reinterpret_cast<const struct sockaddr*>(&address), sizeof address) == 0) {
            // Later sends wait by poll against the same deadline.
            const struct timeval none = {0, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &none, sizeof none);
            return;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN) fail("Can't connect to backend: ", errno);
        // Given up at the time-out, or refused at once by a kernel that does
        // not wait: look again shortly, never in a tight loop.
        if (remaining(deadline) > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    failText("Can't connect to backend: it accepted no connection within " + std::to_string(answerSeconds) +
             " seconds");
}

}  // namespace

// The count is in bytes and leaves out itself and the newline: "hello" becomes 5, newline, hello,
// and an empty payload becomes 0 and a newline.
std::string encode(const std::string& payload) { return std::to_string(payload.size()) + "\n" + payload; }

State Reader::invalid(const std::string& text, std::string* why) {
    invalid_ = text;
    if (why) *why = invalid_;
    return State::Invalid;
}

// Starts over with the same cap; this also leaves the Invalid state, which add otherwise keeps
// whatever data follows.
void Reader::clear() { *this = Reader(cap_); }

// Takes the next piece and judges the frame so far. Progress stays in scanned_, count_ and
// payloadStart_, so the header isn't parsed again from the start. payloadStart_ is 0 until the
// count has ended and can't be 0 afterwards, since at least one digit and one separator come
// first. After 5, newline, hel it is 2, and 3 of 5 bytes are there: Incomplete. Adding lo makes it
// Complete.
State Reader::add(const char* data, std::size_t size, std::string* why) {
    if (!invalid_.empty()) {
        if (why) *why = invalid_;
        return State::Invalid;
    }
    buffer_.append(data, size);
    if (payloadStart_ == 0) {
        // Blanks before the count are bytes of the frame like any other.
        while (!pastBlanks_ && scanned_ < buffer_.size()) {
            if (!std::isspace(static_cast<unsigned char>(buffer_[scanned_]))) {
                pastBlanks_ = true;
                digitsStart_ = scanned_;
                break;
            }
            if (++scanned_ > cap_)
                return invalid("more than " + std::to_string(cap_) + " blank bytes precede the byte count", why);
        }
        if (!pastBlanks_) return State::Incomplete;
        for (; scanned_ < buffer_.size(); ++scanned_) {
            const char c = buffer_[scanned_];
            if (c < '0' || c > '9') break;
            if (scanned_ - digitsStart_ >= kMaxCountDigits)
                return invalid("the byte count is longer than " + std::to_string(kMaxCountDigits) + " digits", why);
            count_ = count_ * 10 + static_cast<unsigned>(c - '0');
            // Tested after each digit, so an oversized frame is refused without waiting for its
            // payload. With a cap of 10, three blanks and a count of 8 make 11 and are refused.
            if (count_ + digitsStart_ > cap_)
                return invalid("the leading blanks and the announced length exceed " + std::to_string(cap_) +
                                   " bytes",
                               why);
        }
        if (scanned_ == buffer_.size()) return State::Incomplete;  // the count may go on
        if (scanned_ == digitsStart_) return invalid("the frame does not begin with a byte count", why);
        payloadStart_ = scanned_ + 1;  // past the character after the count, a newline
    }
    const unsigned long long have = buffer_.size() - payloadStart_;
    if (have < count_) return State::Incomplete;
    if (have == count_) return State::Complete;
    return invalid("the frame carries more bytes than it announced", why);
}

State check(const std::string& buffer, std::size_t cap, std::string* why) {
    Reader reader(cap);
    return reader.add(buffer.data(), buffer.size(), why);
}

// Skips blanks, digits and one character without comparing the count to what follows, so call it
// on a frame that check found Complete. A buffer that ends before the payload gives an empty
// string.
std::string payload(const std::string& buffer) {
    std::size_t at = 0;
    while (at < buffer.size() && std::isspace(static_cast<unsigned char>(buffer[at]))) ++at;
    while (at < buffer.size() && buffer[at] >= '0' && buffer[at] <= '9') ++at;
    if (at < buffer.size()) ++at;
    return buffer.substr(at);
}

std::string exchange(const std::string& path, const std::string& request, int answerSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(answerSeconds);
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0) fail("BackendProtocol: create socket failed: ", errno);

    struct sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The >= leaves room for the terminating zero, which the copy below includes.
    if (path.size() >= sizeof address.sun_path) failText("Can't connect to backend: the socket path is too long");
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    connectBefore(socket.get(), address, deadline, answerSeconds);

    // Talk only to a back end of our own user, wherever the socket is.
    struct ucred peer;
    socklen_t length = sizeof peer;
    if (::getsockopt(socket.get(), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        fail("Can't connect to backend: ", errno);
    if (peer.uid != ::geteuid())
        failText("Can't connect to backend: the socket " + path + " belongs to another user (uid " +
                 std::to_string(peer.uid) + ")");

    const std::string frame = encode(request);
    std::size_t written = 0;
    while (written < frame.size()) {
        // waitFor keeps the deadline, as send itself doesn't block here. MSG_NOSIGNAL makes a
        // vanished peer an EPIPE error instead of a SIGPIPE, which by default ends the process.
        if (!waitFor(socket.get(), POLLOUT, deadline)) failText("Can't write request portion: timed out");
        const ssize_t n =
            ::send(socket.get(), frame.data() + written, frame.size() - written, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            fail("Can't write request portion: ", errno);
        }
        written += static_cast<std::size_t>(n);
    }

    Reader answer(kMaxAnswerBytes);
    State state = State::Incomplete;
    char piece[65536];
    for (;;) {
        if (!waitFor(socket.get(), POLLIN, deadline))
            failText("Backend did not answer within " + std::to_string(answerSeconds) + " seconds");
        const ssize_t n = ::recv(socket.get(), piece, sizeof piece, MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            fail("ERROR reading from socket: ", errno);
        }
        // Reading goes on after Complete until the peer closes, so surplus bytes are noticed; a
        // peer that keeps the connection open runs into the time-out.
        if (n == 0) break;
        std::string why;
        state = answer.add(piece, static_cast<std::size_t>(n), &why);
        if (state == State::Invalid) failText("Backend answer refused: " + why);
    }
    if (answer.buffer().empty()) failText("Backend closed the connection without an answer");
    if (state != State::Complete) failText("Backend answer is incomplete");
    // Released first, so that the destructor doesn't close the same number again when a failed
    // close throws.
    const int fd = socket.release();
    if (::close(fd) != 0) fail("Can't close connection: ", errno);
    return answer.payload();
}

}  // namespace webui_frame

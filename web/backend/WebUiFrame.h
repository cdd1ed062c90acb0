#ifndef MORDIVAL_WEB_BACKEND_WEBUIFRAME_H
#define MORDIVAL_WEB_BACKEND_WEBUIFRAME_H

// The frame in which the web front end and the back end pass their XML
// documents over the local socket, in both directions: the payload's byte
// count in decimal digits, one newline, then exactly that many bytes.
//
// The front end includes this header for its side of the exchange:
//     std::string answer = webui_frame::exchange(webui_frame::socketPath, requestXml);
// opens one connection, sends the framed request, reads the framed answer
// until the back end closes, and returns the answer's XML. The whole exchange,
// the connect included, ends within its time-out, also while the back end is
// busy with another command and its backlog is full. Every failure (no back
// end, a peer that is not our own user, a time-out, an answer over the cap or
// cut short) is an `error`(4, 2, 1, 2) whose text says which.

#include <cstddef>
#include <string>

namespace webui_frame {

// Where the back end listens: in a directory of its own that only its user
// may write, so that nobody else can take the name first.
extern const char* const socketDirectory;
extern const char* const socketPath;

// The largest payload the back end takes from a request: requests are small
// documents, and a count beyond this ends the connection.
constexpr std::size_t kMaxRequestBytes = 4u << 20;
// The largest answer the front end takes: logs and product icons included.
constexpr std::size_t kMaxAnswerBytes = 64u << 20;
// How long the front end waits for an answer by default. The back end does a
// command's heavy work (reading the catalog, resolving, examining) before it
// answers, so this is generous; it only keeps a front end from waiting forever.
constexpr int kDefaultAnswerSeconds = 900;

// "N\n" followed by the payload.
std::string encode(const std::string& payload);

enum class State {
    Incomplete,  // more bytes are to come
    Complete,    // the buffer holds exactly one frame
    Invalid,     // no count, blanks and count over the cap, or bytes beyond the count
};

// A frame as its bytes arrive, looked at once each: the blanks before the
// count are skipped once and count against the cap like the payload, the
// count's digits are read once (at most kMaxCountDigits of them).
class Reader {
public:
    explicit Reader(std::size_t cap) : cap_(cap) {}

    // Appends the bytes and tells where the frame stands; `why` tells what is
    // wrong for Invalid. Once Invalid, the frame stays so.
    State add(const char* data, std::size_t size, std::string* why = nullptr);
    // The bytes received so far.
    const std::string& buffer() const { return buffer_; }
    // The payload of a complete frame (the bytes after the count's line).
    std::string payload() const { return buffer_.substr(payloadStart_); }
    // Ready for the next frame.
    void clear();

private:
    State invalid(const std::string& text, std::string* why);

    std::size_t cap_;
    std::string buffer_;
    std::size_t scanned_ = 0;        // bytes before this are read
    std::size_t digitsStart_ = 0;    // where the count begins, once the blanks are past
    bool pastBlanks_ = false;
    unsigned long long count_ = 0;
    std::size_t payloadStart_ = 0;   // 0 until the count's line has ended
    std::string invalid_;            // why, once Invalid
};

// A count longer than this is refused: the caps need no more digits, and
// leading zeros must not run on.
constexpr std::size_t kMaxCountDigits = 20;

// Looks at a whole received buffer at once (see Reader).
State check(const std::string& buffer, std::size_t cap, std::string* why = nullptr);

// The payload of a complete frame (the bytes after the count's line).
std::string payload(const std::string& buffer);

// One exchange with the back end at `path` (see the header's comment),
// bounded as a whole by `answerSeconds`.
std::string exchange(const std::string& path, const std::string& request,
                     int answerSeconds = kDefaultAnswerSeconds);

}  // namespace webui_frame

#endif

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
    Invalid,     // no count, a count over the cap, or bytes beyond the count
};

// Looks at a received buffer. `why` tells what is wrong for Invalid.
State check(const std::string& buffer, std::size_t cap, std::string* why = nullptr);

// The payload of a complete frame (the bytes after the count's line).
std::string payload(const std::string& buffer);

// One exchange with the back end at `path` (see the header's comment),
// bounded as a whole by `answerSeconds`.
std::string exchange(const std::string& path, const std::string& request,
                     int answerSeconds = kDefaultAnswerSeconds);

}  // namespace webui_frame

#endif

#ifndef MORDIVAL_ENGINE_STATUSSERVER_H
#define MORDIVAL_ENGINE_STATUSSERVER_H

// The status server: a detached process that answers progress queries over
// TCP while an unattended installation runs. Each connection carries one XML
// request (ended by the client's end of data) and gets one XML answer: the
// "progress" element read from the shared status area, or an error element.
//
// It listens on the loopback address unless a status cookie is set; with a
// cookie it listens on every address and answers only requests whose root
// element carries the cookie in its "cookie" attribute. It ends at the first
// of: its lifetime (1263 s) has passed, SIGTERM, or an answer given once the
// installation has finished; it then removes the shared status area.

#include <chrono>
#include <cstddef>
#include <string>

#include <tinyxml.h>

#include "run/StatusRecord.h"

constexpr int kStatusServerPort = 10108;
constexpr std::chrono::milliseconds kStatusServerLifetime = std::chrono::seconds(1263);
// How long a client may take to send its whole request. Clients are served
// side by side, so a slow one delays nobody else; this only frees its slot.
constexpr std::chrono::milliseconds kStatusRequestTimeout = std::chrono::seconds(10);
constexpr std::size_t kStatusRequestLimit = 64 * 1024;

struct StatusServerLimits {
    std::chrono::milliseconds lifetime = kStatusServerLifetime;
    std::chrono::milliseconds requestTimeout = kStatusRequestTimeout;
};

// Stores `cookie` in the shared status area and starts the server process
// unless one runs (lock slot 1 held). Returns in the caller's process once the
// server holds its slot (so that stopStatusServer finds it) or has failed;
// throws only when the server process cannot be created.
void startStatusServer(const std::string& cookie, const StatusServerLimits& limits = StatusServerLimits());

// Sends SIGTERM to the process that holds lock slot 1, if any. Never throws.
void stopStatusServer();

// The body of the server process: detaches as a daemon, serves, removes the
// status area and ends the process. Failures come out as `error` for the
// caller to report before it ends the process. Once it holds lock slot 1 it
// writes a byte to `ready` and closes it (-1: nobody waits). The caller
// blocks SIGTERM and SIGALRM before it forks the process, so that a stop
// that comes before the server waits for one is not lost.
[[noreturn]] void runStatusServer(const StatusServerLimits& limits = StatusServerLimits(), int ready = -1);

// The answer to one request from a local client. Sets the server's stop flag
// when the answer reports a finished installation.
std::string answerStatusRequest(const std::string& request);

// The "progress" element of a status record: attributes finished/failed
// ("true", only when set), an "error" child when failed, then "stage" and "step".
TiXmlElement progressElement(const StatusRecord& record);

#endif

#include "common/Log.h"
#include "common/error.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// The first progress answer stays bounded; the rest comes as later deltas.
const std::size_t initialLogLimit = 0x40000;

// How far get_log looks past its cut for a line boundary.
const std::size_t lineSearchLimit = 300;

// Reads a file from `from` to its end; empty when it cannot be read.
std::string readFrom(const std::string& name, off_t from) {
    std::string out;
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return out;
    if (from >= 0 && ::lseek(fd, from, SEEK_SET) == from) {
        char chunk[65536];
        for (;;) {
            const ssize_t got = ::read(fd, chunk, sizeof chunk);
            if (got > 0) {
                out.append(chunk, static_cast<std::size_t>(got));
            } else if (got < 0 && errno == EINTR) {
                continue;
            } else {
                break;
            }
        }
    }
    ::close(fd);
    return out;
}

}  // namespace

Log::ConsoleMessages::ConsoleMessages() : position(0), start(0) {
    std::lock_guard<Log::Mutex> guard(Log::mutex);
    // Checked before the collection starts, so a refused object leaves no
    // stream behind that nobody would delete.
    if (!Log::stream) throw internalError("ConsoleMessages.cpp", __LINE__);
    text_.reset(new std::ostringstream);
    Log::consoleStream = text_.get();
    start = Log::stream->tellp();
}

Log::ConsoleMessages::~ConsoleMessages() {
    std::lock_guard<Log::Mutex> guard(Log::mutex);
    if (Log::consoleStream == text_.get()) Log::consoleStream = nullptr;
    text_.reset();
}

std::string Log::ConsoleMessages::get_new_lines() {
    std::lock_guard<Log::Mutex> guard(Log::mutex);
    const std::string text = text_->str();
    const std::size_t lastFeed = text.rfind('\n');
    if (lastFeed == std::string::npos || lastFeed < position) return std::string();
    std::string lines = text.substr(position, lastFeed + 1 - position);
    position = static_cast<std::uint32_t>(lastFeed + 1);
    return lines;
}

std::string Log::ConsoleMessages::get_initial_log() {
    std::lock_guard<Log::Mutex> guard(Log::mutex);
    const std::string text = text_->str();
    const std::size_t n = std::min(text.size(), initialLogLimit);
    position = static_cast<std::uint32_t>(n);
    return text.substr(0, n);
}

std::string Log::ConsoleMessages::get_log(std::streamoff limit) {
    if (!Log::stream) throw internalError("ConsoleMessages.cpp", __LINE__);
    std::lock_guard<Log::Mutex> guard(Log::mutex);
    const std::streamoff cur = Log::stream->tellp();
    const std::streamoff begin = start;
    if (limit < 0) limit = 0;
    if (cur - begin <= limit) return readFrom(Log::fileName(), static_cast<off_t>(begin));

    std::string tail = readFrom(Log::fileName(), static_cast<off_t>(cur - limit));
    // Start at a line boundary when one is near, so the text does not begin
    // with a broken line.
    const std::size_t window = std::min(tail.size(), lineSearchLimit);
    const std::size_t feed = tail.find('\n');
    tail.erase(0, feed < window ? feed + 1 : window);
    return tail;
}

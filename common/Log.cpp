#include "common/Log.h"

#include <ext/stdio_filebuf.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <stdexcept>

std::ostream* Log::stream = nullptr;
std::ostringstream Log::pendingStream;
std::ostringstream Log::mailStream;
std::ostringstream* Log::consoleStream = nullptr;

std::atomic<int> Log::stderrLevel{0};
std::atomic<int> Log::mailLevel{1};
std::atomic<int> Log::fileLevel{2};
std::atomic<int> Log::consoleLevel{0};
std::atomic<int> Log::depth{0};
bool Log::atLineStart = true;

std::recursive_mutex Log::mutex;

namespace {

std::string logFileName;

// The log file: an output stream over a descriptor opened close-on-exec. The
// standard file streams cannot ask for O_CLOEXEC, and a child (every command we
// run) must not inherit the log. A descriptor that failed to open leaves the
// stream without a buffer, in its bad state: writes to it are dropped.
class LogFileStream : public std::ostream {
public:
    explicit LogFileStream(int fd) : std::ostream(nullptr) {
        if (fd >= 0) {
            buf_.reset(new __gnu_cxx::stdio_filebuf<char>(fd, std::ios::out | std::ios::app));
            rdbuf(buf_.get());
        }
    }
private:
    // Closes the descriptor when the stream goes.
    std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> buf_;
};

// Sets the file-creation mask for a scope and restores the old one on every way out.
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : old_(::umask(mask)) {}
    ~UmaskScope() { ::umask(old_); }
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

private:
    mode_t old_;
};

// Keeps what a child's output chunk may put into the file, mail and console:
// printable ASCII and line feeds. Everything else, multi-byte characters
// included, would garble those sinks.
std::string printableCopy(const char* data, std::size_t length) {
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if ((c >= 0x20 && c <= 0x7F) || c == '\n') out += static_cast<char>(c);
    }
    return out;
}

}  // namespace

Log::Record::Record(int level, bool newline) : level_(level), newline_(newline), lock_(Log::mutex) {
    const bool toFile = level_ <= Log::fileLevel;
    if (toFile && Log::atLineStart) {
        const std::string stamp = Log::timestamp();
        if (Log::stream)
            *Log::stream << stamp;
        else
            Log::pendingStream << stamp;
        Log::atLineStart = false;
    }
    const int marks = Log::depth;
    if (Log::stream && marks > 0 && toFile) *Log::stream << std::string(static_cast<std::size_t>(marks), '#');
}

Log::Record::~Record() {
    // A log record ends on every way out of its scope, unwinding included; a
    // failure to write the line end must not turn into a second exception.
    try {
        if (newline_) {
            write(level_, "\n");
            if (level_ <= Log::fileLevel) Log::atLineStart = true;
        }
    } catch (...) {
    }
}

Log::Record& Log::Record::write(int level, const std::string& given) {
    static const std::string emptyMark = "~empty";
    const std::string& text = given.empty() ? emptyMark : given;
    std::lock_guard<std::recursive_mutex> guard(Log::mutex);
    if (level <= Log::stderrLevel) std::cerr << text;
    if (level <= Log::mailLevel) Log::mailStream << text;
    if (level <= Log::fileLevel) {
        if (Log::stream) {
            *Log::stream << text;
            Log::stream->flush();
        } else {
            Log::pendingStream << text;
        }
    }
    if (Log::consoleStream && level <= Log::consoleLevel) *Log::consoleStream << text;
    return *this;
}

void Log::writeBuffer(Record& record, const char* data, std::size_t length) {
    const int level = record.level();
    if (level > Log::fileLevel) return;
    std::lock_guard<std::recursive_mutex> guard(Log::mutex);
    if (level <= Log::stderrLevel) std::cerr.write(data, static_cast<std::streamsize>(length));
    const std::string copy = printableCopy(data, length);
    if (copy.empty()) return;
    if (level == 0) Log::mailStream << copy;
    if (Log::stream)
        *Log::stream << copy;
    else
        Log::pendingStream << copy;
    if (Log::consoleStream && level <= Log::consoleLevel) *Log::consoleStream << copy;
}

void Log::open(const std::string& name, bool truncate) {
    std::lock_guard<std::recursive_mutex> guard(Log::mutex);
    delete Log::stream;
    Log::stream = nullptr;

    int openErrno = 0;
    {
        UmaskScope mask(077);
        logFileName = name;
        const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : O_APPEND);
        const int fd = ::open(name.c_str(), flags, 0600);
        if (fd < 0) {
            openErrno = errno;
        } else if (!truncate) {
            // Appending writes land at the end anyway, but the write position
            // must say so from the start: the console reader takes it as the
            // file's length.
            ::lseek(fd, 0, SEEK_END);
        }
        Log::stream = new LogFileStream(fd);
    }

    *Log::stream << Log::pendingStream.str();
    Log::stream->flush();
    Log::pendingStream.str(std::string());
    Log::pendingStream.clear();

    // Without the file the run would go on with its log silently lost; say so
    // where the user looks.
    if (openErrno != 0)
        Log::Record(0, true) << "Warning: cannot open the log file " << name << ": " << std::strerror(openErrno);
}

std::string Log::fileName() {
    std::lock_guard<std::recursive_mutex> guard(Log::mutex);
    return logFileName;
}

std::string Log::timestamp() {
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct tm local;
    if (::localtime_r(&now.tv_sec, &local) == nullptr)
        throw std::runtime_error("could not convert calendar time to local time");
    char text[96];
    std::snprintf(text, sizeof text, "[%04d-%02d-%02d %02d:%02d:%02d.%06ld] ", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<long>(now.tv_nsec / 1000));
    return text;
}

Log::Record& operator<<(Log::Record& r, const std::vector<std::string>& list) {
    for (const std::string& element : list) {
        r.write(r.level(), " '");
        r.write(r.level(), element);
        r.write(r.level(), "'");
    }
    return r;
}

Log::Record& operator<<(Log::Record& r, const std::list<std::string>& list) {
    for (const std::string& element : list) {
        r.write(r.level(), " '");
        r.write(r.level(), element);
        r.write(r.level(), "'");
    }
    return r;
}

Log::Record& operator<<(Log::Record& r, std::ostream& (*manip)(std::ostream&)) {
    std::ostringstream os;
    manip(os);
    return r.write(r.level(), os.str());
}

Log::Record& operator<<(Log::Record& r, std::ios_base& (*manip)(std::ios_base&)) {
    std::ostringstream os;
    manip(os);
    return r.write(r.level(), os.str());
}

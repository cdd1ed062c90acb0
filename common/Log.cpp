#include "common/Log.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <streambuf>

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

Log::Mutex Log::mutex;

namespace {

std::string logFileName;

// Other processes append to the same file: the front end the installer forks,
// the status server, front ends started one after another. The file is opened
// for appending, and text reaches it in whole lines, each batch in one
// write(), which the system appends whole. So the text of the file sink is
// held until its line ends (or, when a record leaves its line open, until a
// later record ends it); what is held is never longer than this, so that a
// child's output without line feeds cannot grow it without end.
const std::size_t heldLineLimit = 64 * 1024;

// The room the file sink's held text has: an open line at its limit, and the
// record that took it there.
const std::size_t heldRoom = 4 * heldLineLimit;

// Bytes of the file sink's text after its last line feed: the open line.
// Guarded by Log::mutex.
std::size_t openLineLength = 0;

// "[YYYY-MM-DD HH:MM:SS.ffffff] " for now, made in `text` without allocating;
// its length, 0 when the local time is not known.
std::size_t formatTimestamp(char* text, std::size_t size) {
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct tm local;
    if (::localtime_r(&now.tv_sec, &local) == nullptr) return 0;
    const int n = std::snprintf(text, size, "[%04d-%02d-%02d %02d:%02d:%02d.%06ld] ", local.tm_year + 1900,
                                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                                static_cast<long>(now.tv_nsec / 1000));
    return n > 0 && static_cast<std::size_t>(n) < size ? static_cast<std::size_t>(n) : 0;
}

// Holds what is written to it and hands it to the descriptor in one write
// (writev) when flushed (more only when the system takes part of it: a full
// disk).
//
// The held text has room of its own, set aside when the file opens: taking
// text never allocates (memory may be what ran out, and a throw would set the
// stream's badbit and silence the log for good). Text beyond that room is
// written as it comes, the room's worth at a time; a record that long is
// written in more than one write.
class LogFileBuf : public std::streambuf {
public:
    explicit LogFileBuf(int fd) : fd_(fd) { held_.reserve(heldRoom); }
    ~LogFileBuf() override {
        try {
            sync();  // never out of a destructor (memory may run out)
        } catch (...) {
        }
        ::close(fd_);
    }
    LogFileBuf(const LogFileBuf&) = delete;
    LogFileBuf& operator=(const LogFileBuf&) = delete;

    void forgetHeld() { held_.clear(); }

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            const char one = traits_type::to_char_type(c);
            xsputn(&one, 1);
        }
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* s, std::streamsize n) override {
        std::size_t left = static_cast<std::size_t>(n);
        while (left > 0) {
            if (held_.size() == heldRoom) sync();
            const std::size_t taken = std::min(left, heldRoom - held_.size());
            held_.append(s, taken);
            s += taken;
            left -= taken;
        }
        return n;
    }

    // A failed write (a full disk) drops its text but never the log: the
    // stream stays good, so that the next flush tries again, and the first
    // one that succeeds says how much was lost before its own text. Nothing
    // here allocates: memory may be what ran out, and a throw would set the
    // stream's badbit and silence the log after all. The notice is made in
    // place and goes out with the held text in one writev().
    int sync() override {
        if (held_.empty()) return 0;
        char notice[256];
        const std::size_t noticeLength = lostBytes_ > 0 ? lossNotice(notice, sizeof notice) : 0;
        const std::size_t total = noticeLength + held_.size();
        std::size_t done = 0;
        while (done < total) {
            iovec parts[2];
            int count = 0;
            if (done < noticeLength) parts[count++] = {notice + done, noticeLength - done};
            const std::size_t fromHeld = done > noticeLength ? done - noticeLength : 0;
            parts[count++] = {&held_[fromHeld], held_.size() - fromHeld};
            const ssize_t n = ::writev(fd_, parts, count);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                lostErrno_ = n < 0 ? errno : ENOSPC;
                // What of the log's own text did not reach the file; an
                // earlier loss not told whole is told again.
                if (done < noticeLength)
                    lostBytes_ += held_.size();
                else
                    lostBytes_ = total - done;
                if (done > 0)
                    endsLine_ = (done <= noticeLength ? notice[done - 1] : held_[done - 1 - noticeLength]) == '\n';
                held_.clear();
                return 0;
            }
            done += static_cast<std::size_t>(n);
        }
        lostBytes_ = 0;
        endsLine_ = held_.back() == '\n';
        held_.clear();
        return 0;
    }

    // Only the write position is asked for (tellp): where the file ends once
    // the held text is written.
    pos_type seekoff(off_type off, std::ios_base::seekdir way, std::ios_base::openmode which) override {
        if (off != 0 || way != std::ios_base::cur || (which & std::ios_base::out) == 0) return pos_type(off_type(-1));
        const off_t written = ::lseek(fd_, 0, SEEK_CUR);
        if (written < 0) return pos_type(off_type(-1));
        return pos_type(static_cast<off_type>(written) + static_cast<off_type>(held_.size()));
    }

private:
    // "[time] Warning: N bytes of log were lost: reason\n" in `text`, on a
    // line of its own (the failure may have cut one short), without its time
    // when the local time is not known; its length.
    std::size_t lossNotice(char* text, std::size_t size) const {
        std::size_t length = 0;
        if (!endsLine_) text[length++] = '\n';
        length += formatTimestamp(text + length, size - length);
        const int n = std::snprintf(text + length, size - length, "Warning: %llu bytes of log were lost: %s\n",
                                    static_cast<unsigned long long>(lostBytes_), std::strerror(lostErrno_));
        if (n > 0) length += static_cast<std::size_t>(n);
        if (length >= size) {
            // Cut short (a reason of unusual length): it still ends its line.
            length = size - 1;
            text[length - 1] = '\n';
        }
        return length;
    }

    int fd_;
    std::string held_;
    std::uint64_t lostBytes_ = 0;  // since the last write that succeeded
    int lostErrno_ = 0;
    bool endsLine_ = true;  // the text written last ended its line
};

// The log file: an output stream over a descriptor opened close-on-exec. The
// standard file streams cannot ask for O_CLOEXEC, and a child (every command we
// run) must not inherit the log. A descriptor that failed to open leaves the
// stream without a buffer, in its bad state: writes to it are dropped.
class LogFileStream : public std::ostream {
public:
    explicit LogFileStream(int fd) : std::ostream(nullptr) {
        if (fd >= 0) {
            buf_.reset(new LogFileBuf(fd));
            rdbuf(buf_.get());
        }
    }

    void forgetHeld() {
        if (buf_) buf_->forgetHeld();
    }

private:
    // Closes the descriptor when the stream goes.
    std::unique_ptr<LogFileBuf> buf_;
};

// Text for the file sink, once the file is open.
void holdForFile(const std::string& text) {
    *Log::stream << text;
    const std::size_t feed = text.rfind('\n');
    openLineLength = feed == std::string::npos ? openLineLength + text.size() : text.size() - feed - 1;
}

// A fork waits until no other thread is inside the log: a child must not
// inherit the log taken by a thread it does not have. The forking thread may
// be inside a record itself (a command run while a record is open); the lock
// is recursive, so taking it again does not wait.
void takeLogForFork() { Log::mutex.lock(); }

void releaseLogAfterFork() { Log::mutex.unlock(); }

// A child of fork shares the file but not the line its parent has begun: that
// line is the parent's to end and write. The child forgets it and begins its
// own lines with a time stamp.
void forgetParentsLine() {
    if (openLineLength > 0) {
        if (auto* file = dynamic_cast<LogFileStream*>(Log::stream)) file->forgetHeld();
        openLineLength = 0;
        Log::atLineStart = true;
    }
    Log::mutex.unlock();
}

// A line left open when the process exits is written as it is.
void writeOpenLine() {
    std::unique_lock<Log::Mutex> guard(Log::mutex, std::try_to_lock);
    if (guard.owns_lock() && Log::stream) Log::stream->flush();
}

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

void Log::Mutex::lock() {
    const pthread_t self = ::pthread_self();
    if (::pthread_equal(owner_.load(std::memory_order_relaxed), self)) {
        ++count_;
        return;
    }
    mutex_.lock();
    owner_.store(self, std::memory_order_relaxed);
    count_ = 1;
}

bool Log::Mutex::try_lock() {
    const pthread_t self = ::pthread_self();
    if (::pthread_equal(owner_.load(std::memory_order_relaxed), self)) {
        ++count_;
        return true;
    }
    if (!mutex_.try_lock()) return false;
    owner_.store(self, std::memory_order_relaxed);
    count_ = 1;
    return true;
}

void Log::Mutex::unlock() {
    if (--count_ > 0) return;
    owner_.store(pthread_t(), std::memory_order_relaxed);
    mutex_.unlock();
}

Log::Record::Record(int level, bool newline) : level_(level), newline_(newline), lock_(Log::mutex) {
    const bool toFile = level_ <= Log::fileLevel;
    if (toFile && Log::atLineStart) {
        const std::string stamp = Log::timestamp();
        if (Log::stream)
            holdForFile(stamp);
        else
            Log::pendingStream << stamp;
        Log::atLineStart = false;
    }
    const int marks = Log::depth;
    if (Log::stream && marks > 0 && toFile) holdForFile(std::string(static_cast<std::size_t>(marks), '#'));
}

Log::Record::~Record() {
    // A log record ends on every way out of its scope, unwinding included; a
    // failure to write the line end must not turn into a second exception.
    try {
        if (newline_) {
            write(level_, "\n");
            if (level_ <= Log::fileLevel) Log::atLineStart = true;
        }
        if (Log::stream && (openLineLength == 0 || openLineLength >= heldLineLimit)) Log::stream->flush();
    } catch (...) {
    }
}

Log::Record& Log::Record::write(int level, const std::string& given) {
    static const std::string emptyMark = "~empty";
    const std::string& text = given.empty() ? emptyMark : given;
    std::lock_guard<Log::Mutex> guard(Log::mutex);
    if (level <= Log::stderrLevel) std::cerr << text;
    if (level <= Log::mailLevel) Log::mailStream << text;
    if (level <= Log::fileLevel) {
        if (Log::stream) {
            holdForFile(text);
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
    std::lock_guard<Log::Mutex> guard(Log::mutex);
    if (level <= Log::stderrLevel) std::cerr.write(data, static_cast<std::streamsize>(length));
    const std::string copy = printableCopy(data, length);
    if (copy.empty()) return;
    if (level == 0) Log::mailStream << copy;
    if (Log::stream)
        holdForFile(copy);
    else
        Log::pendingStream << copy;
    if (Log::consoleStream && level <= Log::consoleLevel) *Log::consoleStream << copy;
}

void Log::open(const std::string& name, bool truncate) {
    std::lock_guard<Log::Mutex> guard(Log::mutex);
    static const bool hooked = ::pthread_atfork(takeLogForFork, releaseLogAfterFork, forgetParentsLine) == 0 &&
                               std::atexit(writeOpenLine) == 0;
    (void)hooked;
    delete Log::stream;
    Log::stream = nullptr;

    int openErrno = 0;
    {
        UmaskScope mask(077);
        logFileName = name;
        // Appending even when truncating: other processes may hold the
        // file open and append to it too.
        const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_APPEND | (truncate ? O_TRUNC : 0);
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
    openLineLength = 0;
    Log::pendingStream.str(std::string());
    Log::pendingStream.clear();

    // Without the file the run would go on with its log silently lost; say so
    // where the user looks.
    if (openErrno != 0)
        Log::Record(0, true) << "Warning: cannot open the log file " << name << ": " << std::strerror(openErrno);
}

std::string Log::fileName() {
    std::lock_guard<Log::Mutex> guard(Log::mutex);
    return logFileName;
}

std::string Log::timestamp() {
    char text[96];
    const std::size_t length = formatTimestamp(text, sizeof text);
    if (length == 0) throw std::runtime_error("could not convert calendar time to local time");
    return std::string(text, length);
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

#ifndef MORDIVAL_COMMON_LOG_H
#define MORDIVAL_COMMON_LOG_H

// The single log of a process. Code writes through a scoped record:
//     Log::Record(2, true) << "Warning: " << text;
// A record holds the log's recursive mutex for its whole life, so its pieces are
// never mixed with another thread's output. A fork waits until no other thread
// is inside a record, so that a child's log is never left taken. Other processes append to the same
// file (the front end the installer forks): the file gets its text in whole
// lines, each batch in one write(), so that their lines never mix with ours.

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iosfwd>
#include <list>
#include <memory>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

class Log {
public:
    class Record;
    class ConsoleMessages;
    class Mutex;

    // The open log file (null until open()). It is an output stream over a
    // descriptor we open ourselves, so that the file is close-on-exec: children
    // must never inherit the log. It holds its text until flushed, which a
    // record does once the line it wrote to has ended.
    static std::ostream* stream;
    static std::ostringstream pendingStream;
    static std::ostringstream mailStream;
    static std::ostringstream* consoleStream;

    static std::atomic<int> stderrLevel;
    static std::atomic<int> mailLevel;
    static std::atomic<int> fileLevel;
    static std::atomic<int> consoleLevel;
    static std::atomic<int> depth;
    static bool atLineStart;  // guarded by mutex

    static Mutex mutex;

    static void writeBuffer(Record& record, const char* data, std::size_t length);
    static void open(const std::string& name, bool truncate);
    static std::string fileName();
    static std::string timestamp();
};

// The log's lock: recursive, and owned by the thread as the thread library
// names it. A fork takes the lock in the parent and releases it in the child;
// the child's thread keeps the forking thread's name but not its kernel id, by
// which a std::recursive_mutex records its owner (the child's release would be
// refused and the log stay taken for good).
class Log::Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock();
    bool try_lock();
    void unlock();

private:
    std::mutex mutex_;  // first: a thread waiting for the lock waits on it
    std::atomic<pthread_t> owner_{pthread_t()};
    std::size_t count_ = 0;  // the owner's depth; written by the owner only
};

class Log::Record {
public:
    Record(int level, bool newline);
    ~Record();
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    Record& write(int level, const std::string& text);
    int level() const { return level_; }

private:
    int level_;
    bool newline_;
    std::unique_lock<Log::Mutex> lock_;
};

// While an object exists, every level-0 piece of log text is also collected in
// memory, so the web wizard can show what the console would show. It also reads
// back the log file's text written since the object was made.
// One object collects at a time: a newer object takes the collection over, and
// destroying the older one leaves the newer one's collection alone.
class Log::ConsoleMessages {
public:
    ConsoleMessages();  // the log file must be open
    ~ConsoleMessages();
    ConsoleMessages(const ConsoleMessages&) = delete;
    ConsoleMessages& operator=(const ConsoleMessages&) = delete;

    // The complete lines added since the last call (or since get_initial_log).
    std::string get_new_lines();
    // The beginning of the console text, at most 256 KiB; later calls of
    // get_new_lines continue where it stopped.
    std::string get_initial_log();
    // The log file's text since construction, or its last `limit` bytes
    // (starting at a line boundary when one lies near the cut).
    std::string get_log(std::streamoff limit);

    std::uint32_t position;  // console text before it has been handed out
    std::streampos start;    // the log file's write position at construction

private:
    std::unique_ptr<std::ostringstream> text_;
};

namespace log_detail {
template <class T>
std::string format(const T& value) {
    std::ostringstream os;
    os << value;
    return os.str();
}
inline std::string format(const char* s) { return s ? std::string(s) : std::string(); }
inline std::string format(char* s) { return s ? std::string(s) : std::string(); }
inline std::string format(const std::string& s) { return s; }
inline std::string format(bool b) { return b ? "true" : "false"; }
}  // namespace log_detail

template <class T>
Log::Record& operator<<(Log::Record& r, const T& value) {
    return r.write(r.level(), log_detail::format(value));
}
inline Log::Record& operator<<(Log::Record& r, const char* s) { return r.write(r.level(), log_detail::format(s)); }

// A list of texts: " '", the element, "'" for each element.
Log::Record& operator<<(Log::Record& r, const std::vector<std::string>& list);
Log::Record& operator<<(Log::Record& r, const std::list<std::string>& list);

// Stream manipulators such as std::endl and std::hex.
Log::Record& operator<<(Log::Record& r, std::ostream& (*manip)(std::ostream&));
Log::Record& operator<<(Log::Record& r, std::ios_base& (*manip)(std::ios_base&));

template <class T>
Log::Record& operator<<(Log::Record&& r, const T& value) {
    return static_cast<Log::Record&>(r) << value;
}
inline Log::Record& operator<<(Log::Record&& r, const char* s) { return static_cast<Log::Record&>(r) << s; }
inline Log::Record& operator<<(Log::Record&& r, std::ostream& (*manip)(std::ostream&)) {
    return static_cast<Log::Record&>(r) << manip;
}
inline Log::Record& operator<<(Log::Record&& r, std::ios_base& (*manip)(std::ios_base&)) {
    return static_cast<Log::Record&>(r) << manip;
}

#endif

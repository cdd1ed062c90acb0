// Several processes append to one log: the installer and the front end it
// forks, or front ends started one after another. Each line must reach the
// file whole, whatever the other writers do meanwhile.

#include "common/Log.h"

#include "log_test_support.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// A one-way signal between processes: one byte through a pipe.
class Signal {
public:
    Signal() {
        if (::pipe(fds_) != 0) ADD_FAILURE() << "pipe failed";
    }
    ~Signal() {
        for (int fd : fds_)
            if (fd >= 0) ::close(fd);
    }
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    void give() {
        const char c = 'x';
        while (::write(fds_[1], &c, 1) < 0 && errno == EINTR) {
        }
    }
    // False when every writer is gone without giving it.
    bool await() {
        char c;
        for (;;) {
            const ssize_t n = ::read(fds_[0], &c, 1);
            if (n < 0 && errno == EINTR) continue;
            return n == 1;
        }
    }

    // Whether it has been given, without waiting longer than `ms`.
    bool given(int ms) {
        pollfd entry = {fds_[0], POLLIN, 0};
        return ::poll(&entry, 1, ms) > 0;
    }

private:
    int fds_[2] = {-1, -1};
};

// True while the thread is asleep on a futex inside the log's lock: what the
// system says the thread is doing (its system call and first argument).
bool waitsForTheLog(pid_t tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long number = -1;
    std::string address;
    if (!(in >> number >> address) || number != SYS_futex) return false;
    const unsigned long word = std::stoul(address, nullptr, 16);
    const unsigned long lock = reinterpret_cast<unsigned long>(&Log::mutex);
    return word >= lock && word < lock + sizeof Log::mutex;
}

// Runs `work` in a forked child that leaves with _exit: 0 when it returned
// true, 1 otherwise.
pid_t forkChild(const std::function<bool()>& work) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(work() ? 0 : 1);
    return pid;
}

// True when the child ended with status 0.
bool childSucceeded(pid_t pid) {
    if (pid < 0) return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The file's lines without their time stamps; a line without a stamp of its
// own, or with a second one inside, is kept as "BROKEN: <line>".
std::vector<std::string> stampedLines(const std::string& text, const std::string& stampPattern) {
    const std::regex stamp(stampPattern);
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        const bool stamped = std::regex_search(line, m, stamp) && m.position(0) == 0;
        const std::string rest = stamped ? line.substr(static_cast<std::size_t>(m.length(0))) : line;
        if (!stamped || std::regex_search(rest, stamp))
            lines.push_back("BROKEN: " + line);
        else
            lines.push_back(rest);
    }
    return lines;
}

}  // namespace

using LogSharedFileTest = LogStateTest;

// The parent's line is under way (a record of it is alive, or a record that
// left the line open has ended) when a child writes a whole record.
TEST_F(LogSharedFileTest, AChildsRecordLandsBetweenThePartnersWholeLines) {
    struct Case {
        const char* name;
        bool forkAfterTheLineBegan;
    };
    const Case cases[] = {
        // The front end forked earlier writes while the installer's record
        // is being built piece by piece.
        {"record alive in the parent", false},
        // Forked while the parent's line is open: the child must neither
        // write the parent's beginning nor continue its line.
        {"line left open by an ended record", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = dir + "/shared" + (c.forkAfterTheLineBegan ? "1" : "0") + ".log";
        Log::open(name, false);
        Log::atLineStart = true;
        Signal go, done;
        auto child = [&go, &done] {
            if (!go.await()) return false;
            Log::Record(2, true) << "child " << "record";
            done.give();
            return true;
        };
        pid_t pid = -1;
        if (c.forkAfterTheLineBegan) {
            Log::Record(2, false) << "parent " << "begins";
            pid = forkChild(child);
            go.give();
            ASSERT_TRUE(done.await());
            Log::Record(2, true) << " and ends";
        } else {
            pid = forkChild(child);
            Log::Record record(2, true);
            record << "parent " << "begins";
            go.give();
            ASSERT_TRUE(done.await());
            record << " and ends";
        }
        ASSERT_TRUE(childSucceeded(pid));

        const std::vector<std::string> expected = {"child record", "parent begins and ends"};
        EXPECT_EQ(stampedLines(readFile(name), stampPattern()), expected);
    }
}

// Two processes, each with the log opened on its own (as front ends started
// one after another have it), write many records of many pieces at once.
// Both open it without truncation and with it: a log opened truncated still
// appends, or its writes would land over the other's.
TEST_F(LogSharedFileTest, TwoProcessesWritingAtOnceLeaveEveryLineWhole) {
    const int perProcess = 3000;
    const std::string name = dir + "/two.log";
    Log::open(name, true);
    delete Log::stream;  // each child opens the file itself
    Log::stream = nullptr;

    Signal ready, go;
    auto writer = [&](char id, bool truncate) {
        return [&, id, truncate] {
            Log::open(name, truncate);
            ready.give();
            if (!go.await()) return false;
            for (int i = 0; i < perProcess; ++i)
                Log::Record(2, true) << id << ':' << i << ':' << std::string(10, id) << '|' << std::string(30, id);
            return true;
        };
    };
    // Both open before either writes: a truncating open never cuts the
    // other's lines, and the check below may count them all.
    const pid_t a = forkChild(writer('A', false));
    ASSERT_TRUE(ready.await());
    const pid_t b = forkChild(writer('B', true));
    ASSERT_TRUE(ready.await());
    go.give();
    go.give();
    ASSERT_TRUE(childSucceeded(a));
    ASSERT_TRUE(childSucceeded(b));

    const std::regex record("([AB]):(\\d+):(A{10}\\|A{30}|B{10}\\|B{30})");
    int next[2] = {0, 0};
    int broken = 0;
    int outOfOrder = 0;
    for (const std::string& line : stampedLines(readFile(name), stampPattern())) {
        std::smatch m;
        if (!std::regex_match(line, m, record) || m[1].str()[0] != m[3].str()[0]) {
            if (++broken <= 5) ADD_FAILURE() << "a broken line: " << line;
            continue;
        }
        const int who = m[1].str() == "A" ? 0 : 1;
        const int number = std::stoi(m[2].str());
        if (number != next[who] && ++outOfOrder <= 5) ADD_FAILURE() << "expected record " << next[who] << ": " << line;
        next[who] = number + 1;
    }
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(outOfOrder, 0) << "each process's records, in their order";
    EXPECT_EQ(next[0], perProcess);
    EXPECT_EQ(next[1], perProcess);
}

// A line left open is held, but not for ever: the process's exit writes it,
// and one that grows past the bound (a child's output without line feeds) is
// written as it stands.
TEST_F(LogSharedFileTest, AnOpenLineIsHeldOnlyWhileItIsShortAndTheProcessLives) {
    const std::string name = dir + "/open.log";
    Log::open(name, true);
    Log::stderrLevel = -1;

    const pid_t pid = forkChild([] {
        Log::Record(2, false) << "left open";
        std::exit(0);
        return false;
    });
    ASSERT_TRUE(childSucceeded(pid));
    EXPECT_TRUE(std::regex_match(readFile(name), std::regex(stampPattern() + "left open"))) << readFile(name);

    Log::open(name, true);
    Log::atLineStart = true;
    const std::string chunk(1000, 'x');
    Log::Record(2, false) << "output";
    EXPECT_EQ(readFile(name), "") << "a short open line is held";
    for (int i = 0; i < 100; ++i) {
        Log::Record record(0, false);
        Log::writeBuffer(record, chunk.data(), chunk.size());
    }
    EXPECT_GE(readFile(name).size(), 64u * 1024) << "a long one is written";
    Log::Record(2, true) << " ends";
    const std::vector<std::string> expected = {"output" + std::string(100000, 'x') + " ends"};
    EXPECT_EQ(stampedLines(readFile(name), stampPattern()), expected);
}

// A fork while a record is open: in another thread (a job logging while the
// loop forks), or in the forking thread itself (a command run while a record
// is open). The child's first record must reach the file; the lock it
// inherits must be free, or its own.
TEST_F(LogSharedFileTest, AChildForkedDuringARecordLogs) {
    struct Case {
        const char* name;
        bool inTheForkingThread;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // The fork waits for the record's end.
        {"another thread's record", false, {"parent begins and ends", "child record"}},
        // The child forgets the line its parent began.
        {"the forking thread's record", true, {"child record", "parent begins and ends"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = dir + "/fork" + (c.inTheForkingThread ? "1" : "0") + ".log";
        Log::open(name, true);
        Log::atLineStart = true;
        auto child = [] {
            // Catches the hang of a log left taken; the record takes no time.
            ::alarm(60);
            Log::Record(2, true) << "child " << "record";
            return true;
        };

        pid_t pid = -1;
        if (c.inTheForkingThread) {
            Log::Record record(2, true);
            record << "parent " << "begins";
            pid = forkChild(child);
            EXPECT_TRUE(childSucceeded(pid));
            record << " and ends";
        } else {
            // The other thread holds its record until the fork has either
            // happened or is waiting for the log: then it ends the record.
            const pid_t forker = static_cast<pid_t>(::syscall(SYS_gettid));
            Signal inside, forked;
            std::thread other([&] {
                {
                    Log::Record record(2, true);
                    record << "parent " << "begins";
                    inside.give();
                    while (!forked.given(10) && !waitsForTheLog(forker)) {
                    }
                    record << " and ends";
                }
                // Alive until the fork is done: the child is not to inherit
                // a thread that ended unjoined.
                forked.await();
            });
            ASSERT_TRUE(inside.await());
            pid = forkChild(child);
            forked.give();
            other.join();
            EXPECT_TRUE(childSucceeded(pid));
        }
        EXPECT_EQ(stampedLines(readFile(name), stampPattern()), c.expected);
    }
}

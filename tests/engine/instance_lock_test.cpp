// The single-instance lock against a second process (python3 fcntl.lockf) on
// the real lock file. Runs inside tests/sandbox.sh (instance_lock_test.sh).

#include "run/InstanceLock.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/Messages.h"
#include "common/error.h"
#include "engine_test_support.h"

using namespace engine_test;

namespace {

// Whether this process has the lock file open.
bool lockFileOpen() {
    DIR* d = opendir("/proc/self/fd");
    bool found = false;
    while (struct dirent* e = readdir(d)) {
        char target[4096] = {};
        std::string link = std::string("/proc/self/fd/") + e->d_name;
        ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, n).rfind(InstanceLock::path, 0) == 0) found = true;
    }
    closedir(d);
    return found;
}

// Whether the kernel shows process `pid` blocked in a wait for a POSIX lock
// ("N: -> POSIX ADVISORY WRITE PID ..." in /proc/locks).
bool blockedOnLock(pid_t pid) {
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream words(line);
        std::string number, arrow, kind, mode, type, owner;
        words >> number >> arrow >> kind >> mode >> type >> owner;
        if (arrow == "->" && kind == "POSIX" && owner == std::to_string(pid)) return true;
    }
    return false;
}

// Brings the process-wide lock state back to "file closed": a release that
// drops the count to zero closes it. Lets a test replace the file underneath.
void closeLockFile() {
    InstanceLock l;
    l.acquire(2, true);
    l.release();
}

class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        ENGINE_SANDBOX_ONLY();
        closeLockFile();
    }
    void TearDown() override {
        if (!inSandbox()) return;
        closeLockFile();
        ASSERT_FALSE(lockFileOpen()) << "a test left a slot held";
    }

    std::unique_ptr<Child> holder(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {"python3", scriptPath("hold_lock.py"), "hold"};
        argv.insert(argv.end(), args.begin(), args.end());
        auto child = std::make_unique<Child>(argv);
        std::string line = child->readLine();
        EXPECT_EQ(line.rfind("locked ", 0), 0u) << line;
        return child;
    }
};

void expectCodes(const error& e, int cls, int repeat, int sysState, int support) {
    EXPECT_EQ(e.cls, cls);
    EXPECT_EQ(e.repeat, repeat);
    EXPECT_EQ(e.sysState, sysState);
    EXPECT_EQ(e.support, support);
}

}  // namespace

// Each slot held by another process is reported with that process's id and
// refused without waiting; the other two bytes stay free.
TEST_F(InstanceLockTest, AnotherProcessHoldsOneSlotTheOthersStayFree) {
    for (int held = 0; held <= 2; ++held) {
        SCOPED_TRACE("slot held by the other process: " + std::to_string(held));
        auto other = holder({std::to_string(held)});
        for (int slot = 0; slot <= 2; ++slot) {
            if (slot == held) {
                EXPECT_EQ(InstanceLock::test(slot), other->pid());
                InstanceLock l;
                try {
                    l.acquire(slot, false);
                    ADD_FAILURE() << "slot " << slot << " taken while another process holds it";
                    l.release();
                } catch (const error& e) {
                    expectCodes(e, 4, 2, 1, 1);
                    EXPECT_EQ(e.text(), Messages::get("err_lock_locked") + "\n");
                }
                EXPECT_FALSE(l.held());
            } else {
                EXPECT_EQ(InstanceLock::test(slot), 0);
                InstanceLock l;
                l.acquire(slot, false);
                EXPECT_TRUE(l.held());
                l.release();
            }
        }
        other.reset();  // ends the holder
        EXPECT_EQ(InstanceLock::test(held), 0) << "the lock outlived its process";
    }
}

// Our own hold reads as free to us, busy to everybody else, and goes with
// the release.
TEST_F(InstanceLockTest, OwnHoldIsSeenByOthersOnly) {
    InstanceLock installer, server;
    installer.acquire(0, false);
    server.acquire(1, false);
    EXPECT_EQ(InstanceLock::test(0), 0);
    EXPECT_EQ(InstanceLock::test(1), 0);
    EXPECT_EQ(probeSlots(), "busy busy free");
    installer.release();
    EXPECT_EQ(probeSlots(), "free busy free");
    EXPECT_TRUE(lockFileOpen()) << "closed while slot 1 is still held";
    server.release();
    EXPECT_EQ(probeSlots(), "free free free");
    EXPECT_FALSE(lockFileOpen()) << "the file stays open with no slot held";
}

TEST_F(InstanceLockTest, FileIsCreatedPrivateToRoot) {
    unlink(InstanceLock::path);
    EXPECT_EQ(InstanceLock::test(0), 0);
    struct stat st;
    ASSERT_EQ(lstat(InstanceLock::path, &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, 0u);
}

TEST_F(InstanceLockTest, SlotOutsideZeroToTwoIsAnInternalError) {
    for (int slot : {3, -1, 100}) {
        SCOPED_TRACE(slot);
        try {
            InstanceLock::test(slot);
            ADD_FAILURE() << "test accepted the slot";
        } catch (const error& e) {
            expectCodes(e, 3, 1, 1, 3);
            EXPECT_EQ(e.text(), Messages::get("err_bad_semnum") + "\n");
        }
        InstanceLock l;
        EXPECT_THROW(l.acquire(slot, true), error);
        EXPECT_FALSE(l.held());
        l.release();  // nothing held: nothing happens
    }
    EXPECT_FALSE(lockFileOpen());
}

// Slot 2 waits for its holder, and signals arriving meanwhile (handler
// installed without SA_RESTART, as the installer's SIGINT handler is) do
// not end the wait: the holder lets go only once the kernel shows our wait
// blocked and several signals have come.
TEST_F(InstanceLockTest, WaitingLockOutlastsSignalsUntilTheHolderLetsGo) {
    auto other = holder({"2", "--release-on-line"});
    InstanceLock quick;
    EXPECT_THROW(quick.acquire(2, false), error);

    static std::atomic<int> signals{0};
    signals = 0;
    struct sigaction sa, old;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = [](int) { ++signals; };
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    ASSERT_EQ(sigaction(SIGALRM, &sa, &old), 0);
    struct itimerval every20ms = {{0, 20000}, {0, 20000}}, off = {};

    // The timer's signals go to this thread, the one that waits: the
    // releasing thread blocks them.
    const pid_t self = getpid();
    int seenDuringWait = 0;
    std::thread releaser([&] {
        sigset_t alarm;
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
        int firstSeen = -1;
        const bool ready = eventually(
            [&] {
                if (firstSeen < 0 && blockedOnLock(self)) firstSeen = signals;
                return firstSeen >= 0 && signals >= firstSeen + 3 && blockedOnLock(self);
            },
            std::chrono::seconds(60));
        seenDuringWait = firstSeen < 0 ? 0 : signals - firstSeen;
        EXPECT_TRUE(ready) << "the wait was never seen blocked through three signals";
        other->writeLine("release");
    });
    setitimer(ITIMER_REAL, &every20ms, nullptr);
    InstanceLock waiting;
    waiting.acquire(2, true);
    setitimer(ITIMER_REAL, &off, nullptr);
    releaser.join();
    sigaction(SIGALRM, &old, nullptr);

    EXPECT_TRUE(waiting.held());
    EXPECT_GE(seenDuringWait, 3);
    EXPECT_EQ(other->readLine(), "released");
    other.reset();
    EXPECT_EQ(probeSlots(), "free free busy");
    waiting.release();
}

// A lock file that somebody else could have prepared is refused: a planted
// link, a file others may write, a file of another owner, a directory.
TEST_F(InstanceLockTest, UnsafeLockFileIsRefused) {
    struct Case {
        const char* what;
        const char* prepare;  // shell commands run before the test
        const char* untouched;  // a path that must not come into being, or ""
    };
    const Case cases[] = {
        {"symbolic link", "ln -s /tmp/elsewhere /tmp/qsd-installer.lock", "/tmp/elsewhere"},
        {"world-writable file", "install -m 0666 /dev/null /tmp/qsd-installer.lock", ""},
        {"group-writable file", "install -m 0620 /dev/null /tmp/qsd-installer.lock", ""},
        {"file of another owner", "install -m 0600 -o 1000 /dev/null /tmp/qsd-installer.lock", ""},
        {"directory", "mkdir -m 0700 /tmp/qsd-installer.lock", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(system("rm -rf /tmp/qsd-installer.lock /tmp/elsewhere"), 0);
        ASSERT_EQ(system(c.prepare), 0);
        try {
            InstanceLock::test(0);
            ADD_FAILURE() << "accepted";
        } catch (const error& e) {
            expectCodes(e, 4, 1, 1, 2);
            EXPECT_NE(e.text().find(InstanceLock::path), std::string::npos) << e.text();
        }
        InstanceLock l;
        EXPECT_THROW(l.acquire(0, false), error);
        EXPECT_FALSE(lockFileOpen());
        if (*c.untouched) {
            EXPECT_NE(access(c.untouched, F_OK), 0) << "followed the link";
        }
    }
    ASSERT_EQ(system("rm -rf /tmp/qsd-installer.lock /tmp/elsewhere"), 0);
    EXPECT_EQ(InstanceLock::test(0), 0);
}

// Threads take and give back slots at the same time: the shared descriptor
// and count stay consistent (the file is closed at the end, every byte free).
TEST_F(InstanceLockTest, ThreadsShareTheFileSafely) {
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&failures, t] {
            for (int i = 0; i < 400; ++i) {
                try {
                    InstanceLock l;
                    l.acquire(t % 2 == 0 ? 2 : 0, t % 2 == 0);
                    if (i % 7 == 0) InstanceLock::test(1);
                    l.release();
                } catch (...) {
                    ++failures;
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_FALSE(lockFileOpen());
    EXPECT_EQ(probeSlots(), "free free free");
}

// The log file when memory runs out as it is flushed: the flush must not
// throw, which would set the stream's badbit and silence the log for good.
// This program's operator new is replaced by one that fails on the thread
// that asks it to (NoMemory) and is malloc otherwise.

#include "common/Log.h"

#include "log_test_support.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>
#include <regex>
#include <string>
#include <vector>

namespace {

thread_local bool failAllocations = false;

void* allocate(std::size_t size) {
    if (failAllocations) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* allocateOrNull(std::size_t size) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// This thread's allocations fail while it lives.
struct NoMemory {
    NoMemory() { failAllocations = true; }
    ~NoMemory() { failAllocations = false; }
};

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

struct LogMemoryTest : LogStateTest {
    // A log file of its own for a case, nothing on stderr; the case before
    // closes its own as this opens (TearDown the last).
    void openLog(const std::string& name) {
        Log::open(name, true);
        Log::stderrLevel = -1;
    }
};

// Writes to files fail (EFBIG) while it lives.
struct NoRoom {
    rlimit saved{};
    struct sigaction savedAction {};
    NoRoom() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &savedAction);
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit none = saved;
        none.rlim_cur = 0;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    }
    ~NoRoom() {
        setrlimit(RLIMIT_FSIZE, &saved);
        sigaction(SIGXFSZ, &savedAction, nullptr);
    }
};

// The held text reaches the file when memory has run out, after the notice
// of what an earlier failed write lost when there was one; the log goes on
// writing afterwards. Before, the flush threw bad_alloc (the held text was
// copied behind the notice, the notice built in a string) and the stream's
// badbit silenced the log.
TEST_F(LogMemoryTest, AFlushWithoutMemoryWritesTheHeldTextAndTheLossNotice) {
    struct Case {
        const char* what;
        bool lostBefore;
    };
    const std::vector<Case> cases = {{"held text alone", false}, {"held text after a loss", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = dir + "/" + (c.lostBefore ? "lost" : "alone") + ".log";
        openLog(name);
        std::string expected;
        if (c.lostBefore) {
            {
                NoRoom full;
                Log::Record(2, true) << "lost line";
            }
            ASSERT_EQ(readFile(name), "");
            const std::size_t lost = Log::timestamp().size() + std::string("lost line\n").size();
            expected = stampPattern() + "Warning: " + std::to_string(lost) + " bytes of log were lost: " +
                       std::strerror(EFBIG) + "\n";
        }
        // Longer than a string holds without allocating.
        const std::string held = "held text, a line of the log\n";
        *Log::stream << held;
        {
            NoMemory none;
            Log::stream->flush();
        }
        EXPECT_TRUE(Log::stream->good()) << "the flush failed: the log is silenced";
        Log::Record(2, true) << "and after";
        expected += held + stampPattern() + "and after\n";
        const std::string text = readFile(name);
        EXPECT_TRUE(std::regex_match(text, std::regex(expected))) << text;
    }
}

}  // namespace

namespace {

// Text taken while memory has run out, however long, reaches the file and
// leaves the stream good: a character at a time (overflow) and in one piece
// (xsputn), past the held text's room. Before, the held text grew with what
// was written and a growth without memory threw, setting the badbit for good.
TEST_F(LogMemoryTest, TextPastTheHeldRoomWithoutMemoryReachesTheFile) {
    struct Case {
        const char* what;
        bool byCharacter;
    };
    const std::vector<Case> cases = {{"in one piece", false}, {"a character at a time", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = dir + "/" + (c.byCharacter ? "characters" : "piece") + ".log";
        openLog(name);
        // Four times the longest line the log holds back, twice over.
        std::string text;
        for (int i = 0; text.size() < 512 * 1024; ++i) text += "line " + std::to_string(i) + " of a long record\n";
        {
            NoMemory none;
            if (c.byCharacter)
                for (char ch : text) Log::stream->put(ch);
            else
                *Log::stream << text;
            Log::stream->flush();
        }
        EXPECT_TRUE(Log::stream->good()) << "taking the text failed: the log is silenced";
        Log::Record(2, true) << "and after";
        const std::string written = readFile(name);
        ASSERT_GE(written.size(), text.size());
        EXPECT_EQ(written.substr(0, text.size()), text);
        EXPECT_TRUE(std::regex_match(written.substr(text.size()), std::regex(stampPattern() + "and after\n")))
            << written.substr(text.size());
    }
}

}  // namespace

/*
 * Exercises the process-wide log through its static members: a Log::Record takes inserted pieces
 * and passes them to stderr, the mail text, the console stream and the log file, depending on its
 * level and the threshold of the sink. The tests share that state, so they start from the values
 * the LogStateTest fixture sets and then read the sinks back. A record's first argument is its
 * level, and the second says whether its end writes a line feed, so several tests let the record
 * die before they look at the result. Until Log::open has run, text meant for the file gathers in
 * pendingStream.
 */
#include "common/Log.h"

#include "log_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <fstream>
#include <iomanip>
#include <list>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

namespace {

// A type the log knows nothing about. InsertionKinds inserts one to show that a record accepts
// whatever has a stream operator of its own.
struct Point {
    int x, y;
};
std::ostream& operator<<(std::ostream& os, const Point& p) { return os << '(' << p.x << ',' << p.y << ')'; }

// Text every shell child sees through its inherited descriptors.
std::string inheritedTargets() {
    // The shell replaces $$ with its own process id, so the loop prints the targets of the
    // descriptors the shell holds. A log file opened without close-on-exec would be listed here by
    // its path.
    FILE* pipe = popen("for f in /proc/$$/fd/*; do readlink \"$f\"; done", "r");
    if (!pipe) return "popen failed";
    std::string out;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    pclose(pipe);
    return out;
}

// A sink that fails on every write.
class ThrowingBuf : public std::streambuf {
protected:
    // The buffer never sets up a put area, so even a single character ends up in this call.
    int_type overflow(int_type) override { throw std::runtime_error("sink broken"); }
};

}  // namespace

using LogTest = LogStateTest;

TEST_F(LogTest, TimestampLayout) {
    // Sample until a stamp falls into the first tenth of a second, where the
    // microseconds need leading zeros (about a second of sampling, longer
    // only when a busy machine lets the samples skip that tenth).
    const std::regex layout(stampPattern());
    bool leadingZeroSeen = false;
    // The steady clock keeps the limit at 30 seconds even if the wall clock that the stamps show
    // is changed during the run.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!leadingZeroSeen && std::chrono::steady_clock::now() < until) {
        const std::string stamp = Log::timestamp();
        ASSERT_TRUE(std::regex_match(stamp, layout)) << stamp;
        // Index 21 is the first microsecond digit: the bracket is at 0, the date at 1 to 10, a
        // space at 11, the time at 12 to 19 and the point at 20. It is '0' for values below
        // 100000, which would come out too short without padding.
        leadingZeroSeen = stamp[21] == '0';
        // Steps of 5 ms give about 20 samples in a tenth of a second, so the wanted range is hard
        // to miss.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(leadingZeroSeen);
}

TEST_F(LogTest, FileIsPrivateCloseOnExecAndKeepsUmask) {
    const std::string name = dir + "/installer.log";
    // With mask 022 an ordinary creation mode of 0666 would give 0644, so the 0600 expected below
    // cannot come from this mask alone.
    const mode_t before = umask(022);
    Log::open(name, true);
    // The mask can only be read by setting it, so this one call fetches what Log::open left behind
    // and also puts the caller's mask back.
    const mode_t during = umask(before);
    EXPECT_EQ(during, 022) << "the creation mask must be restored";

    struct stat st;
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    // 07777 strips the file type and keeps the permission, set-id and sticky bits, so none of
    // those may be set either.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(Log::fileName(), name);

    // The log is still open at this point, which the check needs: a closed file would be missing
    // from the list for the wrong reason.
    const std::string targets = inheritedTargets();
    EXPECT_EQ(targets.find(name), std::string::npos) << "a child inherited the log:\n" << targets;
}

TEST_F(LogTest, PendingTextReachesTheFileAtOpenAheadOfLaterRecords) {
    struct Case {
        bool truncate;
        std::string expectedOld;
    };
    // Truncating drops the old line, while appending keeps it in front of the first stamp.
    const Case cases[] = {{true, ""}, {false, "old line\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.truncate ? "truncate" : "append");
        const std::string name = dir + (c.truncate ? "/t.log" : "/a.log");
        delete Log::stream;  // back to the state before any open
        Log::stream = nullptr;
        {
            // The inner block closes this stream, so the old line is on disk before Log::open
            // looks at the file.
            std::ofstream old(name);
            old << "old line\n";
        }
        Log::Record(2, true) << "before open";
        // Level 3 lies above the file threshold of 2, so this text must be dropped before it gets
        // to the pending text; the layout below has no room for it.
        Log::Record(3, true) << "debug before open";
        Log::open(name, c.truncate);
        Log::Record(1, true) << "after open";
        // The pending text has to be emptied once it is in the file, or a later open would write
        // it a second time.
        EXPECT_EQ(Log::pendingStream.str(), "");

        // expectedOld goes into the pattern unescaped, which works because neither value holds a
        // character special to regular expressions.
        const std::regex layout(c.expectedOld + stampPattern() + "before open\n" + stampPattern() + "after open\n");
        const std::string content = readFile(name);
        EXPECT_TRUE(std::regex_match(content, layout)) << content;
    }
}

TEST_F(LogTest, UnopenableFileWarnsOnceAndRunGoesOn) {
    // The parent directory does not exist, so opening fails with ENOENT even for root, whom a mere
    // permission bit would not stop.
    const std::string name = dir + "/missing/installer.log";
    testing::internal::CaptureStderr();
    Log::open(name, false);
    // Level 0 passes the stderr threshold of 0, so this line must follow the warning in the
    // captured text.
    Log::Record(0, true) << "still running";
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(err, "Warning: cannot open the log file " + name + ": No such file or directory\nstill running\n");
    // The mail text gets the same two lines, the warning included, and carries no time stamps.
    EXPECT_EQ(Log::mailStream.str(), err);
    EXPECT_EQ(Log::fileName(), name);
    // A stream is set even though the open failed. Were it still null, later records would pile up
    // in pendingStream for the rest of the run.
    ASSERT_NE(Log::stream, nullptr);
    EXPECT_EQ(Log::pendingStream.str(), "") << "file output is not collected any more";
}

TEST_F(LogTest, ThresholdsPerSink) {
    struct Case {
        // A sink takes a record whose level is not above its threshold. Mail and console keep the
        // fixture's 1 and 0, so in {0, 2, 1} level 1 is too high for stderr and console but
        // reaches mail and file. A threshold of -1 shuts a sink even for level 0.
        int stderrLevel, fileLevel, level;
        bool toStderr, toMail, toFile, toConsole;
    };
    const Case cases[] = {
        {0, 2, 0, true, true, true, true},      {0, 2, 1, false, true, true, false},
        {0, 2, 2, false, false, true, false},   {0, 2, 3, false, false, false, false},
        {-1, 2, 0, false, true, true, true},    {0, 3, 3, false, false, true, false},
        {3, -1, 3, true, false, false, false},
    };
    Log::open(dir + "/levels.log", true);
    std::ostringstream console;
    // The log keeps a bare pointer to this local stream. It stays set until TearDown puts the
    // saved one back, so nothing may log between the end of the test and that point.
    Log::consoleStream = &console;
    for (const Case& c : cases) {
        SCOPED_TRACE("stderr " + std::to_string(c.stderrLevel) + ", file " + std::to_string(c.fileLevel) +
                     ", level " + std::to_string(c.level));
        Log::stderrLevel = c.stderrLevel;
        Log::fileLevel = c.fileLevel;
        Log::mailStream.str(std::string());
        console.str(std::string());
        // The file grows from case to case, so its earlier content is remembered and cut off
        // below.
        const std::string fileBefore = readFile(Log::fileName());

        testing::internal::CaptureStderr();
        // Two insertions of different types must come out as one line with a single stamp.
        Log::Record(c.level, true) << "text " << 7;
        const std::string err = testing::internal::GetCapturedStderr();

        const std::string fileAdded = readFile(Log::fileName()).substr(fileBefore.size());
        EXPECT_EQ(err, c.toStderr ? "text 7\n" : "");
        EXPECT_EQ(Log::mailStream.str(), c.toMail ? "text 7\n" : "");
        EXPECT_EQ(console.str(), c.toConsole ? "text 7\n" : "");
        if (c.toFile)
            EXPECT_TRUE(std::regex_match(fileAdded, std::regex(stampPattern() + "text 7\n"))) << fileAdded;
        else
            EXPECT_EQ(fileAdded, "") << "no time stamp, no line feed";
    }
}

TEST_F(LogTest, SkippedDebugRecordDoesNotBreakTheNextLine) {
    const std::string name = dir + "/debug.log";
    Log::open(name, true);
    // If the skipped record still wrote its line feed or changed the line state, the next line
    // would have a blank line before it or lack its stamp.
    Log::Record(3, true) << "hidden";
    Log::Record(2, true) << "shown";
    const std::string content = readFile(name);
    EXPECT_TRUE(std::regex_match(content, std::regex(stampPattern() + "shown\n"))) << content;
}

TEST_F(LogTest, EmptyTextIsMarkedInEverySink) {
    Log::open(dir + "/empty.log", true);
    std::ostringstream console;
    Log::consoleStream = &console;
    // A null character pointer must be treated like an empty string; handing it to an ordinary
    // stream would be undefined behaviour.
    const char* nullText = nullptr;
    testing::internal::CaptureStderr();
    Log::Record(0, true) << std::string();
    Log::Record(0, true) << nullText;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "~empty\n~empty\n");
    EXPECT_EQ(Log::mailStream.str(), "~empty\n~empty\n");
    EXPECT_EQ(console.str(), "~empty\n~empty\n");
    const std::string content = readFile(Log::fileName());
    // Both records need a stamp of their own, hence the repeated group rather than one stamp for
    // the two lines.
    EXPECT_TRUE(std::regex_match(content, std::regex("(" + stampPattern() + "~empty\n){2}"))) << content;
}

TEST_F(LogTest, WriteBufferFiltersAndRoutes) {
    // The literal is split before the d because a hex escape takes in as many hex digits as
    // follow, and \xa9d would be one oversized character. The bytes cover a tab, a carriage
    // return, a two-byte UTF-8 letter, a control byte and 0x7f.
    const std::string chunk = "a\tb\rc\n\xc3\xa9" "d\x01\x7f\n";
    // Filtering drops the tab, the carriage return, both bytes of the UTF-8 letter and 0x01, but
    // keeps line feeds and 0x7f. Stderr gets the chunk unfiltered.
    const std::string filtered = "abc\nd\x7f\n";
    struct Case {
        int level, stderrLevel;
        std::string err, mail, file, console;
    };
    const Case cases[] = {
        {0, 0, chunk, filtered, filtered, filtered},
        {1, 1, chunk, "", filtered, ""},  // only level 0 reaches the mail here
        {3, 3, "", "", "", ""},           // above the file threshold: nothing at all
    };
    Log::open(dir + "/buffer.log", true);
    std::ostringstream console;
    Log::consoleStream = &console;
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // The threshold equals the level, so stderr alone would admit all three cases; the last
        // one still stays silent there.
        Log::stderrLevel = c.stderrLevel;
        Log::mailStream.str(std::string());
        console.str(std::string());
        const std::string fileBefore = readFile(Log::fileName());
        testing::internal::CaptureStderr();
        {
            // The chunk brings its own final line feed, so the record must not add another.
            Log::Record record(c.level, false);
            Log::writeBuffer(record, chunk.data(), chunk.size());
        }
        const std::string err = testing::internal::GetCapturedStderr();
        // The file is read back through a separate stream, which sees only what has left this
        // one's buffer.
        Log::stream->flush();
        std::string fileAdded = readFile(Log::fileName()).substr(fileBefore.size());
        std::smatch stamp;
        // Removing one stamp at the front must leave exactly the filtered text. The chunk holds
        // two lines, so this also shows that a line feed inside a buffer does not start a new
        // stamp.
        if (std::regex_search(fileAdded, stamp, std::regex("^" + stampPattern()))) fileAdded.erase(0, stamp.length());
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(Log::mailStream.str(), c.mail);
        EXPECT_EQ(fileAdded, c.file);
        EXPECT_EQ(console.str(), c.console);
        // The next case starts at a line start again, whatever state the buffer left.
        Log::atLineStart = true;
    }
    // Level 1 through the ordinary write does reach the mail.
    Log::stderrLevel = 0;
    Log::Record(1, true) << "via write";
    EXPECT_EQ(Log::mailStream.str(), "via write\n");
}

TEST_F(LogTest, WriteBufferOfOnlyControlBytesWritesNothing) {
    Log::consoleStream = nullptr;
    Log::stderrLevel = -1;
    {
        Log::Record record(0, false);
        // No file is open, so the file's share of this goes to pendingStream. All three bytes are
        // filtered out.
        Log::writeBuffer(record, "\t\r\x1b", 3);
    }
    EXPECT_EQ(Log::mailStream.str(), "");
    // The stamp is there although no text follows it.
    EXPECT_TRUE(std::regex_match(Log::pendingStream.str(), std::regex(stampPattern()))) << "only the time stamp";
}

TEST_F(LogTest, DepthMarksAndContinuedLines) {
    const std::string name = dir + "/depth.log";
    // The depth applies to a record when it writes: the pending line below gets no marks, while
    // the same depth gives "nested" two.
    Log::depth = 2;
    Log::Record(2, true) << "pending";  // marks never go to the pending text
    Log::open(name, true);
    Log::Record(2, true) << "nested";
    Log::Record(3, true) << "debug";  // not admitted: no marks either
    Log::depth = 0;
    { Log::Record(2, false) << "first "; }
    { Log::Record(2, true) << "second"; }
    Log::depth = 1;
    { Log::Record(1, false) << "a"; }
    { Log::Record(1, true) << "b"; }

    const std::string content = readFile(name);
    // Stamps belong to lines and marks to records. "first " and "second" share one line and one
    // stamp, while at depth 1 both "a" and "b" bring a mark although "b" continues the line,
    // giving "#a#b".
    const std::string expected = stampPattern() + "pending\n" + stampPattern() + "##nested\n" + stampPattern() +
                                 "first second\n" + stampPattern() + "#a#b\n";
    EXPECT_TRUE(std::regex_match(content, std::regex(expected))) << content;
}

TEST_F(LogTest, InsertionKinds) {
    int object = 0;
    const int* nullObject = nullptr;
    const std::vector<std::string> vec = {"one", "", "three"};
    const std::list<std::string> lst = {"x"};
    const std::vector<std::string> none;
    const long negative = -42;
    // Each insertion is written as its own piece at level 1 (mail text has no stamps).
    auto mailOf = [](auto insert) {
        // The mail text is emptied first and read after the inner block, so the result is what one
        // record wrote from its start to its end.
        Log::mailStream.str(std::string());
        {
            Log::Record record(1, false);
            insert(record);
        }
        return Log::mailStream.str();
    };
    EXPECT_EQ(mailOf([](Log::Record& r) { r << "literal"; }), "literal");
    EXPECT_EQ(mailOf([](Log::Record& r) { r << true << ' ' << false; }), "true false");
    EXPECT_EQ(mailOf([&](Log::Record& r) { r << negative << ' ' << 7u << ' ' << -3; }), "-42 7 -3");
    // Floating-point values appear with the usual six significant digits of a stream, so
    // 3.14159265 is shortened to 3.14159.
    EXPECT_EQ(mailOf([](Log::Record& r) { r << 0.1 << ' ' << 1e20 << ' ' << 3.14159265; }), "0.1 1e+20 3.14159");
    EXPECT_EQ(mailOf([&](Log::Record& r) { r << nullObject; }), "0");
    // The address differs from run to run, so just its prefix is compared.
    EXPECT_EQ(mailOf([&](Log::Record& r) { r << &object; }).substr(0, 2), "0x");
    // Elements of a container are quoted, with a space before each, and an empty element shows the
    // mark. A container without elements, tested next, writes nothing at all, not even the mark.
    EXPECT_EQ(mailOf([&](Log::Record& r) { r << vec; }), " 'one' '~empty' 'three'");
    EXPECT_EQ(mailOf([&](Log::Record& r) { r << "[" << none << "]"; }), "[]");
    EXPECT_EQ(mailOf([&](Log::Record& r) { r << lst; }), " 'x'");
    EXPECT_EQ(mailOf([](Log::Record& r) { r << Point{1, 2}; }), "(1,2)");
    // No formatting state carries over: a base change writes nothing and the
    // next number is decimal again.
    EXPECT_EQ(mailOf([](Log::Record& r) { r << std::hex << 255 << std::endl; }), "~empty255\n");
    // The width yields no text, so it shows up as the mark, and the 1 after it is not padded.
    EXPECT_EQ(mailOf([](Log::Record& r) { r << std::setw(6) << 1; }), "~empty1");
    // A temporary record chains like a named one.
    Log::mailStream.str(std::string());
    // The temporary lives until the end of the full expression, so its line feed is already in the
    // mail text on the next line.
    Log::Record(1, true) << "n=" << 5 << vec;
    EXPECT_EQ(Log::mailStream.str(), "n=5 'one' '~empty' 'three'\n");
}

TEST_F(LogTest, NestedRecordInTheSameThreadLandsInTheOuterLine) {
    // This record stays open while another is built in the same thread. Whatever keeps the records
    // of different threads apart must let its holder in again, or the test would hang here.
    Log::Record outer(1, false);
    outer << "outer ";
    Log::Record(1, false) << "inner";
    outer << " end";
    // The outer record is still alive, so pieces must reach the mail text as they are inserted,
    // not when the record ends.
    EXPECT_EQ(Log::mailStream.str(), "outer inner end");
}

TEST_F(LogTest, BrokenSinkNeverEscapesTheRecordEnd) {
    ThrowingBuf broken;
    std::ostringstream console;
    // The string stream's own rdbuf takes no argument and hides the base version, so the call is
    // qualified to swap the buffer.
    console.std::ios::rdbuf(&broken);
    // A stream normally swallows an exception from its buffer and just sets badbit. With this mask
    // it is thrown on, into the log.
    console.exceptions(std::ios::badbit);
    // Keeps the line feed out of the test program's own stderr.
    Log::stderrLevel = -1;
    {
        Log::Record record(0, true);
        // Nothing is inserted into the record, so the line feed from its destructor is what first
        // hits the broken sink.
        Log::consoleStream = &console;
    }  // the line feed fails in the console sink: must not terminate the program
    // The log must let go of the broken stream before any other record is written.
    Log::consoleStream = nullptr;
    EXPECT_EQ(Log::mailStream.str(), "\n") << "sinks before the broken one still got the line feed";
}

TEST_F(LogTest, RecordsOfTwoThreadsAreNotInterleaved) {
    const std::string name = dir + "/threads.log";
    Log::open(name, true);
    // A constant initialised this way can be used in the lambda without being captured.
    const int perThread = 400;
    auto writer = [](char id) {
        // Five insertions per record give the other thread several places to break in if a record
        // did not keep the log to itself.
        for (int i = 0; i < perThread; ++i) Log::Record(2, true) << id << ':' << i << ':' << std::string(20, id);
    };
    std::thread a(writer, 'A');
    std::thread b(writer, 'B');
    a.join();
    b.join();

    std::istringstream lines(readFile(name));
    const std::regex line(stampPattern() + "([AB]):(\\d+):(A{20}|B{20})");
    std::string text;
    int next[2] = {0, 0};
    int count = 0;
    while (std::getline(lines, text)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(text, m, line)) << text;
        ASSERT_EQ(m[1].str()[0], m[3].str()[0]) << text;
        const int who = m[1].str() == "A" ? 0 : 1;
        // Numbers count up from 0 for each thread, so a lost, repeated or swapped record shows at
        // once.
        EXPECT_EQ(std::stoi(m[2].str()), next[who]++) << "each thread's records keep their order";
        ++count;
    }
    EXPECT_EQ(count, 2 * perThread);
}

// A full disk loses the records written meanwhile, and only those: once space
// is freed the log writes again, and says how much it lost.
TEST_F(LogTest, AFullDiskLosesOnlyWhatWasWrittenMeanwhile) {
    const std::string small = dir + "/small";
    ASSERT_EQ(::mkdir(small.c_str(), 0700), 0);
    // A small file system of its own can be filled without touching the real /tmp. Mounting needs
    // the privilege to do so.
    ASSERT_EQ(::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k"), 0) << std::strerror(errno);
    // Created after the mount has succeeded, so it runs on every later way out, including a failed
    // ASSERT. The mount has to be gone before TearDown deletes the directory, and the null stream
    // turns the delete there into a no-op.
    struct Unmount {
        std::string path;
        ~Unmount() {
            delete Log::stream;  // the open log would keep the mount busy
            Log::stream = nullptr;
            ::umount2(path.c_str(), MNT_DETACH);
        }
    } unmount{small};

    const std::string name = small + "/full.log";
    Log::open(name, true);
    Log::stderrLevel = -1;

    // The log file has no block of its own yet: its first write needs one.
    const std::string filler = small + "/filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    // A short write still counts as progress, so the loop ends only when not one more byte fits.
    for (;;) {
        const ssize_t n = ::write(fd, block.data(), block.size());
        if (n > 0) continue;
        ASSERT_EQ(errno, ENOSPC);
        break;
    }
    ::close(fd);

    // Two insertions in one record check that the loss is counted by pieces, across a line as well
    // as between lines.
    Log::Record(2, true) << "lost " << "line";
    Log::Record(2, true) << "lost again";
    EXPECT_EQ(readFile(name), "");

    // Removing the filler frees its blocks, since its descriptor is already closed.
    ASSERT_EQ(::unlink(filler.c_str()), 0);
    Log::Record(2, true) << "written";
    Log::Record(2, true) << "and written";

    const std::size_t stamp = Log::timestamp().size();
    // A stamp has 29 characters and the two lines have 10 and 11 with their line feeds, so 2 * 29
    // + 21 = 79 bytes are reported. Stamps of lost lines count as lost too.
    const std::size_t lost = 2 * stamp + std::string("lost line\nlost again\n").size();
    // The warning gets a stamped line of its own ahead of the first record that fits again, and it
    // must appear once.
    const std::regex expected(stampPattern() + "Warning: " + std::to_string(lost) +
                              " bytes of log were lost: " + std::strerror(ENOSPC) + "\n" + stampPattern() +
                              "written\n" + stampPattern() + "and written\n");
    EXPECT_TRUE(std::regex_match(readFile(name), expected)) << readFile(name);
}

/*
 * Exercises Log::ConsoleMessages, which gathers level-0 log text for a poller and can also return
 * what the log file gained since the object was made. Text enters through Log::Record, goes to the
 * stream behind Log::consoleStream and leaves through get_initial_log or get_new_lines, which
 * advance position; get_log reads the file and leaves position alone. Log::consoleStream is
 * shared, so the newest object receives the text.
 */
#include "common/Log.h"
#include "common/error.h"

#include "log_test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Level-0 text without a line end of its own, as the console sink receives it.
void console(const std::string& text) { Log::Record(0, false) << text; }

}  // namespace

// Opens a log file before each test, because the ConsoleMessages constructor throws when
// Log::stream is null.
class ConsoleMessagesTest : public LogStateTest {
protected:
    void SetUp() override {
        LogStateTest::SetUp();
        Log::stderrLevel = -1;  // keep the test output quiet
        name = dir + "/installer.log";
        Log::open(name, true);
    }
    std::string name;
};

TEST_F(ConsoleMessagesTest, NewLinesHandOutOnlyCompleteLines) {
    Log::ConsoleMessages messages;
    console("abc");
    // position counts the bytes handed out, so an unfinished line leaves it at 0 and stays
    // available for a later call.
    EXPECT_EQ(messages.get_new_lines(), "");
    EXPECT_EQ(messages.position, 0u);
}

TEST_F(ConsoleMessagesTest, NewLinesContinueWhereTheyStopped) {
    Log::ConsoleMessages messages;
    console("a\nb");
    EXPECT_EQ(messages.get_new_lines(), "a\n");
    EXPECT_EQ(messages.position, 2u);
    EXPECT_EQ(messages.get_new_lines(), "") << "nothing complete arrived";
    // Completes the b that was held back: the 2 bytes handed out before and the 3 of the line "bc"
    // make position 5.
    console("c\n");
    EXPECT_EQ(messages.get_new_lines(), "bc\n");
    EXPECT_EQ(messages.position, 5u);
    EXPECT_EQ(messages.get_new_lines(), "");
}

TEST_F(ConsoleMessagesTest, OnlyLevelZeroIsCollected) {
    Log::fileLevel = 3;
    Log::ConsoleMessages messages;
    Log::Record(0, true) << "shown";
    Log::Record(1, true) << "mail";
    Log::Record(2, true) << "file";
    Log::Record(3, true) << "debug";
    {
        Log::Record record(0, true);
        // The tab is dropped from the buffer, and the record adds its own line end when it is
        // destroyed at the closing brace, hence the empty line after "output".
        Log::writeBuffer(record, "out\tput\n", 8);
    }
    Log::depth = 2;
    Log::Record(0, true) << "nested";
    EXPECT_EQ(messages.get_initial_log(), "shown\noutput\n\nnested\n") << "no stamps, no marks";
}

TEST_F(ConsoleMessagesTest, InitialLogIsCappedAndNewLinesContinueAfterIt) {
    struct Case {
        std::size_t size;
        std::size_t initial;
    };
    // In the first case get_initial_log returns the first 262144 bytes, even if that ends inside a
    // line, and get_new_lines must hand out the other 37856. The second sits exactly on the cap
    // and leaves nothing over.
    const Case cases[] = {{300000, 262144}, {262144, 262144}, {10, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Log::ConsoleMessages messages;
        std::string text;
        for (std::size_t i = 0; text.size() < c.size; ++i) text += std::string(i % 97, char('a' + i % 26)) + '\n';
        text.resize(c.size);
        // resize may cut a line in two; without a final line feed get_new_lines would hold back
        // the end of the text.
        text.back() = '\n';
        console(text);

        const std::string initial = messages.get_initial_log();
        EXPECT_EQ(initial.size(), c.initial);
        EXPECT_EQ(initial, text.substr(0, c.initial));
        EXPECT_EQ(messages.position, c.initial);
        EXPECT_EQ(initial + messages.get_new_lines(), text) << "nothing lost or repeated";
    }
}

TEST_F(ConsoleMessagesTest, DestructionStopsCollecting) {
    {
        Log::ConsoleMessages messages;
        EXPECT_NE(Log::consoleStream, nullptr);
    }
    EXPECT_EQ(Log::consoleStream, nullptr);
    Log::Record(0, true) << "after";  // must not touch a deleted stream
}

TEST_F(ConsoleMessagesTest, NewerObjectTakesOverAndOlderOneLeavesItAlone) {
    auto older = std::make_unique<Log::ConsoleMessages>();
    console("old\n");
    Log::ConsoleMessages newer;
    console("new\n");
    // The older object may clear Log::consoleStream only while it still refers to its own stream;
    // otherwise the newer one would miss "more".
    older.reset();
    ASSERT_NE(Log::consoleStream, nullptr);
    console("more\n");
    EXPECT_EQ(newer.get_new_lines(), "new\nmore\n");
}

TEST_F(ConsoleMessagesTest, RefusedWithoutAnOpenLog) {
    delete Log::stream;
    Log::stream = nullptr;
    try {
        Log::ConsoleMessages messages;
        FAIL() << "made without a log file";
    } catch (const error& e) {
        EXPECT_EQ(e.cls, 3);
        EXPECT_NE(e.text().find("An internal error occured"), std::string::npos) << e.text();
    }
    EXPECT_EQ(Log::consoleStream, nullptr);
}

TEST_F(ConsoleMessagesTest, LogSinceConstruction) {
    Log::Record(2, true) << "before";
    Log::ConsoleMessages messages;
    Log::Record(2, true) << "one";
    Log::Record(1, true) << "two";
    // A file line is 29 bytes of stamp, 3 letters and a line feed, so the two lines make 66 bytes.
    const std::string expected = stampPattern() + "one\n" + stampPattern() + "two\n";
    // 66 is exactly the growth: still the whole text.
    for (std::streamoff limit : {std::streamoff(1) << 20, std::streamoff(66)}) {
        const std::string log = messages.get_log(limit);
        EXPECT_TRUE(std::regex_match(log, std::regex(expected))) << limit << ": " << log;
    }
    EXPECT_EQ(messages.position, 0u) << "reading the log leaves the console position alone";
}

TEST_F(ConsoleMessagesTest, AppendedLogStartsAtTheOldEnd) {
    {
        std::ofstream old(dir + "/old.log");
        old << "old content\n";
    }
    Log::open(dir + "/old.log", false);
    Log::ConsoleMessages messages;
    Log::Record(2, true) << "fresh";
    const std::string log = messages.get_log(1 << 20);
    EXPECT_TRUE(std::regex_match(log, std::regex(stampPattern() + "fresh\n"))) << log;
}

TEST_F(ConsoleMessagesTest, LogTailStartsAtALineBoundaryWhenOneIsNear) {
    // Each file line is a 29-byte stamp, the text and a line feed.
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::streamoff limit;
        std::string expected;  // a regular expression
    };
    const std::string a100(100, 'a'), b100(100, 'b'), a1000(1000, 'a');
    // get_log keeps the last limit bytes, then drops everything up to the first line feed, looking
    // at no more than 300 bytes. In "near", 260 - 200 cuts at byte 60 and the remaining 70 bytes
    // of the first line go. In "far", 1030 - 900 cuts at 130 and 300 letters go, which leaves 599
    // and the line feed. In "boundary", 291 - 161 cuts at 130, where the b line begins, and that
    // line goes whole.
    const Case cases[] = {
        // cut 60 bytes into the first line: the rest of it is dropped
        {"near", {a100, b100}, 200, stampPattern() + b100 + "\n"},
        // cut 130 bytes into a 1030-byte line: no line feed within 300 bytes
        {"far", {a1000}, 900, std::string(599, 'a') + "\n"},
        // cut right after a line feed: the next whole line is dropped
        {"boundary", {a100, b100, "c"}, 161, stampPattern() + "c\n"},
        {"zero", {a100}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::open(dir + "/" + c.name + ".log", true);
        Log::ConsoleMessages messages;
        for (const std::string& line : c.lines) Log::Record(2, true) << line;
        const std::string log = messages.get_log(c.limit);
        EXPECT_TRUE(std::regex_match(log, std::regex(c.expected))) << log;
    }
}

TEST_F(ConsoleMessagesTest, LogThatCannotBeReadGivesEmptyText) {
    Log::ConsoleMessages messages;
    Log::Record(2, true) << "gone";
    // The log still has the file open, but the name is gone, so get_log finds nothing to read
    // under it.
    ASSERT_EQ(unlink(name.c_str()), 0);
    EXPECT_EQ(messages.get_log(1 << 20), "");
}

TEST_F(ConsoleMessagesTest, ReaderNeverSeesHalfARecord) {
    Log::ConsoleMessages messages;
    const int records = 3000;
    std::thread writer([&] {
        for (int i = 0; i < records; ++i) Log::Record(0, true) << "line " << i << " of " << records;
    });
    std::string seen;
    // The limit on polls keeps a lost record from hanging the test; the comparison at the end
    // reports it instead.
    for (int polls = 0; polls < 1000000; ++polls) {
        const std::string lines = messages.get_new_lines();
        seen += lines;
        if (seen.size() > 0 && seen.find("line " + std::to_string(records - 1) + " ") != std::string::npos) break;
        if (lines.empty()) std::this_thread::yield();
    }
    writer.join();
    // After the join nothing more is written, so this call picks up whatever arrived after the
    // last poll.
    seen += messages.get_new_lines();
    std::string expected;
    for (int i = 0; i < records; ++i) expected += "line " + std::to_string(i) + " of " + std::to_string(records) + "\n";
    EXPECT_EQ(seen, expected);
}

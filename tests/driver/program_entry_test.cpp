// The pieces of the program body that can be watched from inside a process:
// the exit helpers, the compiled-in identity, the signal handlers; and the
// help and version texts of the real binary compared with the catalog.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <unistd.h>

#include "common/Messages.h"
#include "common/error.h"
#include "common/shell_quote.h"
#include "common/termination.h"
#include "driver/ExitHelpers.h"
#include "driver/SystemExit.h"
#include "run/XmlOutput.h"
#include "driver/run.h"
#include "run/Identity.h"
#include "tests/common/log_test_support.h"

namespace {

// The exit helpers end a run by throwing, which is what makes them testable inside one process:
// statusOf() catches the exception and hands back its code. The output switch is global, so it is
// saved and put back around each test.
class ExitHelpersTest : public LogStateTest {
protected:
    void SetUp() override {
        LogStateTest::SetUp();
        savedXml_ = xmlOutput;
        Log::fileLevel = 3;
    }
    void TearDown() override {
        xmlOutput = savedXml_;
        LogStateTest::TearDown();
    }

    // The status the helper ends the run with.
    template <class Helper>
    int statusOf(Helper helper) {
        try {
            helper();
        } catch (const driver::SystemExit& end) {
            return end.code;
        }
        // ADD_FAILURE records the failure and goes on, whereas FAIL would return without a value
        // and does not compile in a function returning int. The -1 matches no expected status.
        ADD_FAILURE() << "the helper returned";
        return -1;
    }

private:
    bool savedXml_ = false;
};

}  // namespace

TEST_F(ExitHelpersTest, StatusAndRecordByOutputForm) {
    struct Case {
        bool xml;
        bool success;
        int status;
        const char* record;  // null: no exit record at all
    } cases[] = {
        {false, true, 0, "Exit with success"},
        {true, true, 0, "Exit with success"},
        {false, false, 1, "Exit with error"},
        // The XML document carries the failure; the caller's status is 0.
        {true, false, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xml ? "xml " : "text ") + (c.success ? "success" : "error"));
        xmlOutput = c.xml;
        // The pending log is emptied for each round, otherwise the record of an earlier case could
        // satisfy or spoil the search below.
        Log::pendingStream.str(std::string());
        // The two lambdas have different types, so the choice is made between the int results and
        // not between the helpers.
        const int status =
            c.success ? statusOf([] { driver::exitWithSuccess(); }) : statusOf([] { driver::exitWithError(); });
        EXPECT_EQ(status, c.status);
        const std::string text = Log::pendingStream.str();
        if (c.record)
            EXPECT_NE(text.find(c.record), std::string::npos) << text;
        else
            EXPECT_EQ(text.find("Exit with"), std::string::npos) << text;
    }
}

TEST(InstallerIdentity, BuildDateFromCompilerTexts) {
    // The first rows follow the forms of __DATE__ and __TIME__, where a one-digit day is padded
    // with a blank: "Jan  1 2024" becomes 2024-01-01. Seconds are cut, not rounded, so 23:59:01
    // gives 23:59 and 00:00:59 gives 00:00. An unknown month such as "Foo" leaves both texts as
    // they are, joined by a blank.
    struct Case {
        const char* date;
        const char* time;
        const char* expected;
    } cases[] = {
        {"Jan  1 2024", "00:00:59", "2024-01-01 00:00"},
        {"Mar  4 2021", "09:15:07", "2021-03-04 09:15"},
        {"Sep 30 2019", "23:59:01", "2019-09-30 23:59"},
        {"Dec 31 2030", "12:05:00", "2030-12-31 12:05"},
        // Not the compiler's form: shown as it came.
        {"Foo 31 2030", "12:05:00", "Foo 31 2030 12:05:00"},
        {"2030-12-31", "12:05", "2030-12-31 12:05"},
    };
    for (const Case& c : cases) EXPECT_EQ(driver::buildDateFrom(c.date, c.time), c.expected) << c.date;
    EXPECT_TRUE(std::regex_match(driver::installerVersion(), std::regex(R"(\d+\.\d+\.\d+)")));
    // regex_match needs the whole text to fit. That also shows that the compiled-in date was
    // understood, since the unconverted form would begin with a month name.
    EXPECT_TRUE(std::regex_match(driver::installerBuildDate(), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d)")));
    EXPECT_TRUE(std::regex_match(driver::installerRevision(), std::regex(R"(\d+)")));
}

namespace {

// Signal dispositions and the termination request belong to the whole process. SetUp reads the old
// handlers by passing no new action, and TearDown puts them back, so a later test starts without
// these handlers and without a pending request.
class SignalHandlersTest : public LogStateTest {
protected:
    void SetUp() override {
        LogStateTest::SetUp();
        reset_termination();
        ::sigaction(SIGINT, nullptr, &savedInt_);
        ::sigaction(SIGHUP, nullptr, &savedHup_);
    }
    void TearDown() override {
        ::sigaction(SIGINT, &savedInt_, nullptr);
        ::sigaction(SIGHUP, &savedHup_, nullptr);
        reset_termination();
        LogStateTest::TearDown();
    }

private:
    struct sigaction savedInt_;
    struct sigaction savedHup_;
};

}  // namespace

TEST_F(SignalHandlersTest, FirstSignalIsRecordedForTheCheckpoint) {
    driver::installSignalHandlers();
    struct sigaction installed;
    ASSERT_EQ(::sigaction(SIGINT, nullptr, &installed), 0);
    EXPECT_EQ(installed.sa_flags & SA_RESTART, 0) << "interrupted calls must come back to their checkpoint";

    // The process lives on; the request waits for the next checkpoint.
    ASSERT_EQ(::raise(SIGINT), 0);
    // raise() returns after the handler has run, so both signals have been handled when the next
    // line looks. The request is still unset there: the handler just notes the signal, and
    // check_canceled() turns the note into a request and an error.
    ASSERT_EQ(::raise(SIGHUP), 0);
    EXPECT_FALSE(termination_requested());

    // The log level is set before the checkpoint so that the record searched for below is kept.
    Log::fileLevel = 2;
    try {
        check_canceled();
        FAIL() << "the checkpoint did not act on the signal";
    } catch (const error& e) {
        EXPECT_EQ(e.text(), Messages::get("user_canceled") + "\n");
    }
    EXPECT_TRUE(termination_requested());
    // The first signal is the one that counts.
    EXPECT_NE(Log::pendingStream.str().find("(signal number 2)"), std::string::npos) << Log::pendingStream.str();
}

namespace {

// Standard output of the real binary run with `argument` inside the sandbox,
// in the English catalog (the fallback of an unsupported locale).
std::string runInstaller(const std::string& argument, int& status) {
    // Each path and the argument are quoted for the shell. The locale is set by env inside the
    // sandbox command, right before the binary, and standard error is dropped so that the
    // comparison sees standard output alone.
    const std::string command = "bash " + shell_quote(std::string(MORDIVAL_SOURCE_DIR) + "/tests/sandbox.sh") +
                                " env LC_ALL=C.UTF-8 LANG=C.UTF-8 " +
                                shell_quote(std::string(MORDIVAL_BINARY_DIR) + "/zorvandel_installer") + " " +
                                shell_quote(argument) + " 2>/dev/null";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return output;
    }
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    // pclose returns a wait status, not the plain exit code: 0 means a normal exit with 0, while
    // an exit with 1 would read as 256 on Linux.
    status = ::pclose(pipe);
    return output;
}

}  // namespace

TEST(InstallerOutput, HelpAndVersionTextsOfTheBinary) {
    if (::geteuid() != 0) GTEST_SKIP() << "the sandbox needs root";
    Messages::setLocale("en_US.UTF-8");
    const std::string usage = Messages::get("usage10") + Messages::get("usage20") + Messages::get("usage30");
    // With an empty usage text, a binary that prints nothing would pass the comparisons below.
    ASSERT_FALSE(usage.empty());

    for (const char* option : {"--help", "-h", "--usage", "--hel"}) {
        SCOPED_TRACE(option);
        int status = 0;
        const std::string out = runInstaller(option, status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(out, usage);
    }

    int status = 0;
    // Version and build date are taken from the code linked into this test, so the test program
    // and the installer have to come from the same build to agree.
    EXPECT_EQ(runInstaller("--version", status), Messages::get("Mordival") + " " + driver::installerVersion() +
                                                     " (built on " + driver::installerBuildDate() + ")\n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(runInstaller("--print-version-of-this-binary", status), driver::installerVersion() + "\n");
    EXPECT_EQ(status, 0);
}

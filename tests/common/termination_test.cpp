#include "common/termination.h"

#include "common/ChildProcess.h"
#include "common/Messages.h"
#include "common/SystemCmd.h"
#include "common/error.h"
#include "tests/common/process_test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>
#include <string>

namespace {

// The termination state cleared around each test.
class TerminationTest : public ProcessTest {
protected:
    // Runs the checkpoint and returns the error it threw; fails the test when
    // it returned instead.
    static error expectCancelError() {
        try {
            check_canceled();
        } catch (const error& e) {
            return e;
        }
        ADD_FAILURE() << "check_canceled() did not throw";
        return error();
    }

    static std::string stoppedLine(int signalNumber) {
        std::string line = Messages::get("Mordival") + " process has received termination signal and stopped working";
        if (signalNumber != 0) line += " (signal number " + std::to_string(signalNumber) + ")";
        return line + ".";
    }
};

void onSignal(int signalNumber) { request_termination(signalNumber); }

}  // namespace

TEST_F(TerminationTest, NoRequestCheckpointReturnsQuietly) {
    check_canceled();
    EXPECT_FALSE(termination_requested());
    EXPECT_FALSE(take_pending_termination());
    EXPECT_EQ(Log::pendingStream.str(), "");
}

TEST_F(TerminationTest, FirstRequestWinsAndCheckpointFiresOnce) {
    request_termination(SIGHUP);
    request_termination(SIGINT);  // ignored: a request is pending
    EXPECT_FALSE(termination_requested());

    const error e = expectCancelError();
    EXPECT_EQ(e.messages.back(), Messages::get("user_canceled"));
    EXPECT_EQ(e.cls, 2);
    EXPECT_EQ(e.repeat, 2);
    EXPECT_EQ(e.sysState, 2);
    EXPECT_EQ(e.support, 1);
    EXPECT_NE(Log::pendingStream.str().find(stoppedLine(SIGHUP) + "\n"), std::string::npos) << Log::pendingStream.str();
    EXPECT_TRUE(termination_requested());

    // Unwinding code may pass further checkpoints and run commands.
    const std::string logged = Log::pendingStream.str();
    check_canceled();
    request_termination(SIGINT);
    check_canceled();
    EXPECT_TRUE(termination_requested());
    EXPECT_EQ(Log::pendingStream.str(), logged);
}

TEST_F(TerminationTest, TakenRequestIsTakenOnceAndStillFiresTheCheckpoint) {
    request_termination(0);
    EXPECT_TRUE(take_pending_termination());
    EXPECT_FALSE(take_pending_termination());
    EXPECT_FALSE(termination_requested());  // handled is not yet terminating

    const error e = expectCancelError();
    EXPECT_EQ(e.cls, 2);
    // A user's cancel names no signal.
    EXPECT_NE(Log::pendingStream.str().find(stoppedLine(0) + "\n"), std::string::npos) << Log::pendingStream.str();
    EXPECT_FALSE(take_pending_termination());
}

TEST_F(TerminationTest, ResetAllowsANewRequestWithItsOwnSignal) {
    request_termination(SIGINT);
    expectCancelError();
    reset_termination();
    EXPECT_FALSE(termination_requested());
    check_canceled();  // nothing pending any more

    request_termination(SIGTERM);
    expectCancelError();
    EXPECT_NE(Log::pendingStream.str().find(stoppedLine(SIGTERM)), std::string::npos) << Log::pendingStream.str();
}

TEST_F(TerminationTest, SignalHandlerRecordsTheRequest) {
    struct sigaction action = {}, old = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &action, &old), 0);
    raise(SIGUSR1);
    raise(SIGUSR1);
    sigaction(SIGUSR1, &old, nullptr);

    expectCancelError();
    EXPECT_NE(Log::pendingStream.str().find(stoppedLine(SIGUSR1)), std::string::npos) << Log::pendingStream.str();
}

// A stop that arrives while a command's output is read cuts the read short
// (the read returns EINTR); what was read is no finished output, so the
// runners report the stop instead of letting the caller judge it.
TEST_F(TerminationTest, AStopWhileACommandsOutputIsReadIsTheStop) {
    struct sigaction action = {}, old = {};
    action.sa_handler = onSignal;  // no SA_RESTART, as the program's own handlers
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &action, &old), 0);
    const std::string script =
        writeScript("partial", "echo first; kill -USR1 " + std::to_string(::getpid()) + "; sleep 1; echo second");

    {
        SystemCmd cmd(script, SystemCmd::read_output, false);
        char line[256];
        while (std::fgets(line, sizeof line, cmd.file)) {
        }
        try {
            cmd.close();
            ADD_FAILURE() << "the cut output was handed on";
        } catch (const error& e) {
            EXPECT_EQ(e.text(), Messages::get("user_canceled") + "\n");
        }
    }
    reset_termination();
    try {
        get_command_output(script, "");
        ADD_FAILURE() << "the cut output was handed on";
    } catch (const error& e) {
        EXPECT_EQ(e.text(), Messages::get("user_canceled") + "\n");
    }
    sigaction(SIGUSR1, &old, nullptr);
}

// An error that ends a stopped run becomes the stop; without a stop it stays.
TEST_F(TerminationTest, PreferCancelTurnsTheErrorOfAStoppedRunIntoTheStop) {
    error failure = error(1, 1, 1, 2) << "Not found source for system packages";
    prefer_cancel(failure);
    EXPECT_EQ(failure.text(), "Not found source for system packages\n");

    for (const bool checkpointPassed : {false, true}) {
        SCOPED_TRACE(checkpointPassed);
        reset_termination();
        request_termination(SIGINT);
        if (checkpointPassed) expectCancelError();
        error e = error(1, 1, 1, 2) << "Not found source for system packages";
        prefer_cancel(e);
        EXPECT_EQ(e.text(), Messages::get("user_canceled") + "\n");
        EXPECT_EQ(e.cls, 2);
        EXPECT_TRUE(termination_requested());
    }
}

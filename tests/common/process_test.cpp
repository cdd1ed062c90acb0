/*
 * Runs real shell commands through SystemCmd, ChildProcess, exec_checked and the get_command_
 * functions, and checks the output, exit codes, log text and errors that come back. Each fixture
 * derives from ProcessTest, which clears the termination state around each test and supplies the
 * private directory, fake tools and log readers. SystemCmd tests read the stream to its end before
 * they wait or close, while ChildProcess tests start a child on three streams and let pump() move
 * the data. Thrown errors are captured by expectError and compared by expectCodes. Tests that
 * cancel use marker files to fix the order of events between threads and children.
 */
#include "common/ChildProcess.h"
#include "common/SystemCmd.h"

#include "common/Messages.h"
#include "common/error.h"
#include "common/shell_quote.h"
#include "messages/format.h"
#include "process_test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// More than a pipe holds by default, so a runner that neglects one stream blocks instead of
// passing by luck. The shell commands spell the same number as 1048576; change both together.
const std::size_t oneMiB = 1024 * 1024;

// Reads a SystemCmd's stream to its end.
std::string readAll(FILE* file) {
    std::string text;
    char buffer[4096];
    // fread gives 0 at the end and on a read error alike, so an error shows up only as short text.
    // Appending by count keeps zero bytes.
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    return text;
}

// Runs body and returns the error it threw; fails the test when it did not.
template <class Body>
error expectError(Body body) {
    try {
        body();
    } catch (const error& e) {
        // Returned by value, so the caller's copy outlives the handler. An exception of another
        // type is not caught here and fails the test in gtest itself.
        return e;
    }
    // The non-fatal form is needed because gtest's fatal macros work only in functions that return
    // void.
    ADD_FAILURE() << "no error thrown";
    return error();
}

// The numbers at the call sites come in the order of these parameters: 4, 1, 0, 3 means cls 4,
// repeat 1, sysState 0, support 3. Each is checked on its own, so one run shows every code that
// differs.
void expectCodes(const error& e, int cls, int repeat, int sysState, int support) {
    EXPECT_EQ(e.cls, cls) << e.text();
    EXPECT_EQ(e.repeat, repeat) << e.text();
    EXPECT_EQ(e.sysState, sysState) << e.text();
    EXPECT_EQ(e.support, support) << e.text();
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        // Keeps a variable that was set to empty apart from one that was not set at all; the
        // destructor restores the first and removes the second.
        hadOld_ = old != nullptr;
        // Copied before setenv runs, because that call may invalidate the text getenv pointed to.
        if (old) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (hadOld_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    bool hadOld_;
    std::string old_;
};

// The empty classes only give each group of tests its own name; all set-up comes from ProcessTest.
class SystemCmdTest : public ProcessTest {};
class ChildProcessTest : public ProcessTest {};
class ExecCheckedTest : public ProcessTest {};
class CommandOutputTest : public ProcessTest {};

}  // namespace

// ---------------------------------------------------------------- SystemCmd

TEST_F(SystemCmdTest, OwnerReadsStdoutWhileStderrGoesToTheLog) {
    // The doubled backslashes leave the escapes to the shell's printf. The last argument is the
    // check flag, which makes close() throw on a failing command.
    SystemCmd cmd("printf 'out one\\nout two\\n'; printf 'complaint\\t1\\n' >&2", SystemCmd::read_output, true);
    EXPECT_EQ(readAll(cmd.file), "out one\nout two\n");
    EXPECT_EQ(cmd.wait(), 0);
    cmd.close();

    // Level 0, raw chunk, no prefix of ours; the tab is filtered in the mail sink.
    EXPECT_NE(mailLog().find("complaint1\n"), std::string::npos) << mailLog();
    // Output meant for the owner must not be copied to the log as well.
    EXPECT_EQ(mailLog().find("out one"), std::string::npos);
    EXPECT_NE(fileLog().find("mordival: read output of printf"), std::string::npos);
}

// wait() folds death by a signal into 127, the code the shell uses for an unknown command, so its
// result alone can't tell the two apart. $$ is the shell's own process id, so the kill hits the
// very process the runner started.
TEST_F(SystemCmdTest, ExitCodes) {
    const struct {
        std::string command;
        int code;
    } cases[] = {
        {"exit 0", 0},
        {"exit 3", 3},
        {"exit 255", 255},
        {"kill -KILL $$", 127},               // killed by a signal
        {"no-such-command-mordival", 127},    // the shell's own "not found"
    };
    for (const auto& c : cases) {
        SystemCmd cmd(c.command, SystemCmd::read_output, false);
        readAll(cmd.file);
        EXPECT_EQ(cmd.wait(), c.code) << c.command;
        EXPECT_EQ(cmd.wait(), c.code) << c.command;  // kept, not waited again
        cmd.close();                                 // no check: never throws
    }
}

TEST_F(SystemCmdTest, CheckFlagReportsFailureOnCloseAndOnlyLogsInDestructor) {
    const std::string tool = writeScript("failing-tool", "echo partial; exit 3");
    {
        // The expected message ends with the path of the tool: the argument --flag is left out of
        // it.
        SystemCmd cmd(tool + " --flag", SystemCmd::read_output, true);
        EXPECT_EQ(readAll(cmd.file), "partial\n");
        const error e = expectError([&] { cmd.close(); });
        EXPECT_EQ(e.messages.back(), "mordival: Error in execution of " + tool);
        expectCodes(e, 4, 2, 2, 2);
        cmd.close();  // already finished: nothing more
    }
    {
        // Destroyed without close(), as during the unwinding of another error.
        SystemCmd cmd(tool, SystemCmd::read_output, true);
        readAll(cmd.file);
    }
    EXPECT_NE(mailLog().find("mordival: Error in execution of " + tool), std::string::npos) << mailLog();
}

TEST_F(SystemCmdTest, WriteDirectionFeedsStandardInput) {
    const std::string target = dir + "/written";
    {
        SystemCmd cmd("cat > " + shell_quote(target), SystemCmd::write_input, true);
        std::fputs("first line\nsecond line\n", cmd.file);
        // The text may still sit in the stdio buffer, and cat sees the end of its input only when
        // the pipe is closed. The file can be compared only after this.
        cmd.close();
    }
    EXPECT_EQ(readFile(target), "first line\nsecond line\n");
}

TEST_F(SystemCmdTest, ChildRunsInTheCLocale) {
    ScopedEnv lang("LANG", "de_DE.UTF-8");
    ScopedEnv all("LC_ALL", "de_DE.UTF-8");
    // Shows that the child's environment is the parent's with the locale changed, not a new one
    // built from nothing.
    ScopedEnv other("MORDIVAL_TEST_MARK", "kept");
    SystemCmd cmd("echo \"$LC_ALL:$LANG:$MORDIVAL_TEST_MARK\"", SystemCmd::read_output, true);
    EXPECT_EQ(readAll(cmd.file), "C:C:kept\n");
    cmd.close();
}

TEST_F(SystemCmdTest, LargeOutputOnBothStreams) {
    Log::stderrLevel = -1;  // a megabyte on the test's terminal helps nobody
    // The first pipeline runs in the background, so both streams fill at the same time, and the
    // final wait keeps the shell alive until it is done. If stderr were left unread, its writer
    // would block on a full pipe, the shell would never exit and the test would hang. tr turns the
    // zero bytes into letters that can be told apart.
    SystemCmd cmd("head -c 1048576 /dev/zero | tr '\\0' e >&2 & head -c 1048576 /dev/zero | tr '\\0' o; wait",
                  SystemCmd::read_output, true);
    const std::string out = readAll(cmd.file);
    cmd.close();
    EXPECT_EQ(out, std::string(oneMiB, 'o'));
    // Compared whole, not searched: this also proves that no line of the runner's own got into the
    // mail log.
    EXPECT_EQ(mailLog(), std::string(oneMiB, 'e'));
}

TEST_F(SystemCmdTest, DaemonHoldingStderrDoesNotHang) {
    const auto start = std::chrono::steady_clock::now();
    // Only the standard output of sleep is redirected, so stdout ends with the shell while sleep
    // keeps the write end of stderr open for 30 seconds. A close() that waited for the end of
    // stderr would far exceed the 5 seconds allowed below. The shell prints the process id of
    // sleep through $!.
    SystemCmd cmd("sleep 30 >/dev/null & echo $!", SystemCmd::read_output, true);
    const std::string pidText = readAll(cmd.file);
    cmd.close();
    EXPECT_LT(secondsSince(start), 5.0);
    const pid_t daemon = std::atoi(pidText.c_str());
    // atoi gives 0 for text that is no number, and kill with process id 0 would signal the test's
    // own process group, so the test must stop here.
    ASSERT_GT(daemon, 0) << pidText;
    // Signal 0 delivers nothing and only asks whether the process exists.
    EXPECT_EQ(kill(daemon, 0), 0);  // it was still running and holding the pipe
    kill(daemon, SIGKILL);
}

TEST_F(SystemCmdTest, ShellThatCannotBeExecutedIsLoggedAndGives127) {
    SystemCmd cmd(unexecutableCommand(), SystemCmd::read_output, false);
    EXPECT_EQ(readAll(cmd.file), "");
    // The same 127 as for an unknown command; only the logged reason tells that the shell itself
    // never ran.
    EXPECT_EQ(cmd.wait(), 127);
    cmd.close();
    EXPECT_NE(mailLog().find(Messages::get("err_exec_systemfail") + " (" + std::strerror(E2BIG) + ")."),
              std::string::npos)
        << mailLog();
}

// Leading assignments and the words env and sh are passed over: "A=1 B=2 yum" gives yum, and "sh
// -c 'x'" gives -c. When no word is left, as in "A=1 B=2", the command comes back unchanged,
// blanks included.
TEST(CommandProgramNameTest, Table) {
    const struct {
        const char* command;
        const char* name;
    } cases[] = {
        {"/usr/bin/dpkg-query -W", "/usr/bin/dpkg-query"},
        {"env LANG=C LC_ALL=C apt-get update", "apt-get"},
        {"A=1 B=2 yum", "yum"},
        {"sh -c 'x'", "-c"},
        {"  rpm   -qa", "rpm"},
        {"tool\t-x", "tool\t-x"},  // tabs do not separate words
        {"", ""},
        {"   ", "   "},
        {"env ", "env "},
        {"A=1 B=2", "A=1 B=2"},
    };
    for (const auto& c : cases) EXPECT_EQ(command_program_name(c.command), c.name) << '"' << c.command << '"';
}

// ------------------------------------------------------------- ChildProcess

TEST_F(ChildProcessTest, MegabytesInAndOutWithoutDeadlockOrLoss) {
    std::string input;
    // Numbered lines make a lost, repeated or swapped block show in the comparison. The loop
    // overshoots one MiB by less than a line.
    for (std::size_t i = 0; input.size() < oneMiB; ++i) input += "input line " + std::to_string(i) + "\n";
    std::istringstream in(input);
    std::ostringstream out, err;
    // Writes a megabyte to stderr before it reads a byte of input, then
    // copies the input, then exits at once with the last output in the pipe.
    ChildProcess child = ChildProcess::start("head -c 1048576 /dev/zero | tr '\\0' e >&2; cat", in, out, err);
    const int status = child.pump(false);
    child.close();
    // Fatal, because WEXITSTATUS means something only for a child that exited.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Compared inside EXPECT_TRUE so that a failure prints the sizes and not a megabyte of text.
    EXPECT_TRUE(out.str() == input) << out.str().size() << " of " << input.size() << " bytes";
    EXPECT_TRUE(err.str() == std::string(oneMiB, 'e')) << err.str().size();
    EXPECT_EQ(mailLog(), "");  // no echo, nothing logged
}

// pump() returns the status in the form waitpid gives it, so the W macros are needed to read it.
// Unlike SystemCmd::wait(), it keeps death by a signal apart from exit code 127.
TEST_F(ChildProcessTest, RawStatuses) {
    const struct {
        const char* command;
        bool exited;
        int value;  // exit code or signal
    } cases[] = {
        {"exit 0", true, 0},
        {"exit 1", true, 1},
        {"no-such-command-mordival", true, 127},
        {"kill -TERM $$", false, SIGTERM},
    };
    for (const auto& c : cases) {
        std::istringstream in;
        std::ostringstream out;
        // Both output streams of the child may share one ostream.
        ChildProcess child = ChildProcess::start(c.command, in, out, out);
        const int status = child.pump(false);
        EXPECT_FALSE(child.startFailed());
        ASSERT_EQ(WIFEXITED(status), c.exited) << c.command;
        EXPECT_EQ(c.exited ? WEXITSTATUS(status) : WTERMSIG(status), c.value) << c.command;
    }
}

TEST_F(ChildProcessTest, WorkingDirectory) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const struct {
        std::string directory;
        // An empty directory leaves the child in the caller's current directory.
        std::string expected;
    } cases[] = {{dir, dir + "\n"}, {"", std::string(cwd) + "\n"}};
    for (const auto& c : cases) {
        std::istringstream in;
        std::ostringstream out, err;
        ChildProcess child = ChildProcess::start("pwd", in, out, err, c.directory);
        EXPECT_EQ(child.pump(false), 0);
        EXPECT_EQ(out.str(), c.expected);
    }
}

TEST_F(ChildProcessTest, MissingWorkingDirectoryKeepsTheCommandFromRunning) {
    const std::string marker = dir + "/ran";
    std::istringstream in;
    std::ostringstream out, err;
    ChildProcess child = ChildProcess::start("touch " + shell_quote(marker), in, out, err, dir + "/missing");
    // The failure is known before pump() is called; pump() still delivers the status 255 and the
    // message about chdir.
    EXPECT_TRUE(child.startFailed());
    const int status = child.pump(false);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 255) << status;
    // Without the marker it is certain that the command did not run in some other directory
    // instead.
    EXPECT_FALSE(exists(marker));
    EXPECT_EQ(err.str(), "chdir: " + dir + "/missing: " + std::strerror(ENOENT) + "\n");
}

TEST_F(ChildProcessTest, EchoCopiesInputToStderrAndOutputToTheLog) {
    // Our own standard error goes to a file for the duration.
    const std::string captured = dir + "/stderr";
    const int saved = dup(2);
    const int file = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Checked before descriptor 2 is replaced, so leaving the test here does not lose the real
    // standard error.
    ASSERT_GE(file, 0);
    dup2(file, 2);
    // Descriptor 2 now refers to the same open file, so this one is no longer needed.
    close(file);

    std::istringstream in("fed text\n");
    std::ostringstream out, err;
    ChildProcess child = ChildProcess::start("cat; echo problem >&2", in, out, err);
    const int status = child.pump(true);
    child.close();

    // Put back before the checks, so that whatever is printed from here on, in later tests too,
    // reaches the real standard error.
    dup2(saved, 2);
    close(saved);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.str(), "fed text\n");
    EXPECT_EQ(err.str(), "problem\n");
    const std::string echoed = readFile(captured);
    EXPECT_NE(echoed.find("fed text\n"), std::string::npos) << echoed;
    EXPECT_NE(mailLog().find("fed text\n"), std::string::npos) << mailLog();  // child's stdout, level 0
    EXPECT_NE(mailLog().find("problem\n"), std::string::npos) << mailLog();   // child's stderr, level 0
}

TEST_F(ChildProcessTest, WithoutKillOnCancelTheChildRunsToItsEnd) {
    // The child finishes only after the cancel has come, so the cancel
    // certainly arrives while it runs.
    const std::string started = dir + "/started", go = dir + "/go";
    std::istringstream in;
    std::ostringstream out;
    ChildProcess child = ChildProcess::start(
        ": > " + shell_quote(started) + "; while [ ! -e " + shell_quote(go) + " ]; do sleep 0.01; done; echo finished",
        in, out, out);
    std::thread canceller([&] {
        waitForFile(started);
        // The request must come before the go file: the other way round, the child could finish
        // before the request was made.
        request_termination(0);
        writeFile(go, "");
    });
    const int status = child.pump(false);
    // Joined before any check; destroying a thread that is still joinable would end the program.
    canceller.join();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.str(), "finished\n");
    EXPECT_TRUE(take_pending_termination());  // the request was left for others
}

TEST_F(ChildProcessTest, ChildrenGetTheDefaultSigpipeBack) {
    // With SIGPIPE still ignored, yes would see EPIPE and exit 1 with a
    // complaint; with the default it dies quietly of the signal (141).
    const std::string result = dir + "/yes-status";
    // head leaves after one line, and the next write by yes raises SIGPIPE: 128 + 13 = 141. The
    // pipeline takes its status from head, so the command as a whole still succeeds with 0.
    const std::string command = "(yes; echo $? > " + shell_quote(result) + ") | head -n 1 >/dev/null";
    std::ostringstream err;
    EXPECT_EQ(exec_checked(command, false, true, nullptr, &err), 0);
    EXPECT_EQ(readFile(result), "141\n");
    EXPECT_EQ(err.str(), "");

    // Emptied so that the 141 of the first run can't pass for the result of the second.
    writeFile(result, "");
    EXPECT_TRUE(get_command_output(command, "").empty());
    EXPECT_EQ(readFile(result), "141\n");
}

// ------------------------------------------------------------- exec_checked

TEST_F(ExecCheckedTest, ExitCodesWithoutCheck) {
    const struct {
        const char* command;
        int code;
    } cases[] = {
        {"exit 0", 0}, {"exit 1", 1}, {"no-such-command-mordival", 127}, {"exit 255", 255},  // a plain exit code
    };
    // Without the check flag even 127 is simply returned. Death by a signal throws regardless, as
    // KilledBySignalThrowsWithOrWithoutCheck shows.
    for (const auto& c : cases) EXPECT_EQ(exec_checked(c.command, false, false), c.code) << c.command;
}

TEST_F(ExecCheckedTest, FailuresWithCheck) {
    // The first argument of the script is also its exit code, so one tool serves the passing and
    // the failing case.
    const std::string tool = writeScript("tool", "echo \"tool says $*\"; echo 'tool warns' >&2; exit \"$1\"");
    std::ostringstream out, err;
    EXPECT_EQ(exec_checked(tool + " 0", false, true, &out, &err), 0);
    EXPECT_EQ(out.str(), "tool says 0\n");
    EXPECT_EQ(err.str(), "tool warns\n");

    error e = expectError([&] { exec_checked(tool + " 3", false, true); });
    EXPECT_EQ(e.messages.back(), "Command (" + tool + ") exited with non-zero status (3).");
    expectCodes(e, 0, 0, 0, 0);

    // 127 has an error of its own, with codes other than those of a plain non-zero exit. The name
    // in it skips the assignment LANG=C and drops --x.
    e = expectError([&] { exec_checked("LANG=C no-such-command-mordival --x", false, true); });
    EXPECT_EQ(e.messages.back(), msgf("err_exec_cmd_not_found", "no-such-command-mordival"));
    expectCodes(e, 4, 1, 0, 3);
}

TEST_F(ExecCheckedTest, KilledBySignalThrowsWithOrWithoutCheck) {
    for (bool check : {false, true}) {
        const error e = expectError([&] { exec_checked("kill -KILL $$", false, check); });
        EXPECT_EQ(e.messages.back(), Messages::get("err_exec_signal"));
        expectCodes(e, 4, 2, 0, 2);
    }
    // The signal number, 9 for KILL, appears in the log only; the thrown text does not hold it.
    EXPECT_NE(mailLog().find(Messages::get("err_exec_signal") + " (9)"), std::string::npos) << mailLog();
}

TEST_F(ExecCheckedTest, ShellThatCannotBeExecutedIsReported) {
    std::ostringstream out;
    // Thrown although the check flag is false: a shell that could not start has no exit code of
    // its own to return.
    const error e = expectError([&] { exec_checked(unexecutableCommand(), false, false, &out, &out); });
    EXPECT_EQ(e.messages.back(), Messages::get("err_exec_execfail"));
    expectCodes(e, 4, 1, 0, 3);
    EXPECT_EQ(out.str(), std::string("execl: ") + std::strerror(E2BIG) + "\n");
}

TEST_F(ExecCheckedTest, CancelFromAnotherThreadStopsTheChild) {
    // The script answers SIGTERM itself, so we can see that it got one. It
    // runs under the shell of the command line, which forks for it: the
    // signal must reach the program, not only that shell. Its sleep gets the
    // signal as well, or the test would last as long as the sleep.
    // The cancel comes once the script has set its trap and started the
    // sleep (it says so in a file).
    const std::string ready = dir + "/ready";
    // The sleep runs in the background because a shell runs its trap only after a foreground
    // command ends, while wait is interrupted at once. 143 is 128 + 15, the usual code for
    // SIGTERM.
    const std::string tool = writeScript("long-tool", "trap 'echo got-term >&2; exit 143' TERM\nsleep 20 & p=$!\n: > " +
                                                          shell_quote(ready) + "\nwait $p\necho not-reached");
    std::ostringstream out, err;
    std::chrono::steady_clock::time_point cancelled;
    std::thread canceller([&] {
        waitForFile(ready);
        // Written in the other thread and read only after join(), which makes this access need no
        // lock.
        cancelled = std::chrono::steady_clock::now();
        request_termination(0);  // the web wizard's cancel
    });
    const error e = expectError([&] { exec_checked(tool, false, true, &out, &err); });
    canceller.join();

    // The bound lies well below the 20 seconds of the sleep, so a child that merely ran to its end
    // would fail here.
    EXPECT_LT(secondsSince(cancelled), 10.0) << "the child ran on after the cancel";
    EXPECT_EQ(e.messages.back(), Messages::get("user_canceled"));  // not the signal error
    expectCodes(e, 2, 2, 2, 1);
    EXPECT_NE(err.str().find("got-term\n"), std::string::npos) << err.str();
    // Also proves that the script never got past its wait to the last echo.
    EXPECT_EQ(out.str(), "");
    // exec_checked leaves the request standing for its callers; TearDown clears it before the next
    // test.
    EXPECT_TRUE(termination_requested());
}

// ------------------------------------------------- get_command_output & co.

TEST_F(CommandOutputTest, TrimmedLinesIncludingBlankOnes) {
    // Blanks and tabs go from both ends of a line, but a line that is then empty keeps its place,
    // so positions in the result match the output.
    EXPECT_EQ(get_command_output("printf '  first  \\n\\n\\tthird\\n'", ""),
              (std::vector<std::string>{"first", "", "third"}));
    // The second argument is shell text, not a single word: its quotes make y z one argument.
    EXPECT_EQ(get_command_output("printf", "'%s\\n' x 'y z'"), (std::vector<std::string>{"x", "y z"}));
    EXPECT_EQ(get_command_first_line("printf", "'%s\\n' one two"), "one");

    // popen's rules: the installer's environment as it is.
    ScopedEnv lang("LANG", "de_DE.UTF-8");
    // The opposite of SystemCmd, whose children get LANG=C.
    EXPECT_EQ(get_command_first_line("echo", "\"$LANG\""), "de_DE.UTF-8");
}

TEST_F(CommandOutputTest, LongLineArrivesInPieces) {
    // There is no newline in the output, so the cut comes from the reader's limit on one piece.
    // The test fixes the number of pieces and their total, not where the cut falls.
    const std::vector<std::string> lines = get_command_output("head -c 5000 /dev/zero | tr '\\0' a", "");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size() + lines[1].size(), 5000u);
}

TEST_F(CommandOutputTest, Failures) {
    const std::string tool = writeScript("lister", "echo one; echo two; exit 1");
    // The two lines printed before the failure are given up: a non-zero exit throws and returns
    // nothing.
    error e = expectError([&] { get_command_output(tool, "--all"); });
    EXPECT_EQ(e.messages.back(), "Error in execution of '" + tool + "'");
    expectCodes(e, 4, 2, 2, 2);

    // The command succeeds but prints nothing, so there is no first line to return; this error
    // carries zero in all four codes.
    e = expectError([&] { get_command_first_line("true", "--quiet"); });
    EXPECT_EQ(e.messages.back(), msgf("err_empty_output", "true"));
    expectCodes(e, 0, 0, 0, 0);

    e = expectError([&] { get_command_output(unexecutableCommand(), ""); });
    EXPECT_EQ(e.messages.back(), "Can't execute 'true'");
    // The thrown message names only the program, so the system's reason has to be looked up in the
    // file log.
    EXPECT_NE(fileLog().find(std::string("popen() error: ") + std::strerror(E2BIG)), std::string::npos);
}

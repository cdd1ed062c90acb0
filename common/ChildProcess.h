#ifndef MORDIVAL_COMMON_CHILDPROCESS_H
#define MORDIVAL_COMMON_CHILDPROCESS_H

// Runners of external commands beside SystemCmd.
//
// ChildProcess runs "/bin/sh -c command" (LC_ALL and LANG "C") with its three
// standard streams on pipes and pumps data between the child and three
// streams of the caller:
//
//     std::istringstream in;  std::ostringstream out, err;
//     ChildProcess child = ChildProcess::start(cmd, in, out, err);
//     int status = child.pump(false);   // raw wait status
//     child.close();                    // also done by the destructor
//
// The pump collects every byte the child writes: it returns once the child
// has been reaped and both output pipes have reached their end (or, when a
// process the command left behind keeps them open, a short while later).

#include <iosfwd>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

// SIGPIPE is ignored process-wide, so that a child that stops reading makes
// our writes fail with EPIPE instead of killing the installer. Every runner
// calls this before it starts a child; children get the default back.
void ignore_sigpipe();

class ChildProcess {
public:
    struct Impl;

    ChildProcess() noexcept;
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the command. The streams are not owned and must outlive the
    // handle. Throws error when the pipes or the fork fail.
    static ChildProcess start(const std::string& command, std::istream& input, std::ostream& output,
                              std::ostream& errors);
    // The same, in workingDirectory when it is not empty. A directory that
    // cannot be entered keeps the command from running (see startFailed()).
    static ChildProcess start(const std::string& command, std::istream& input, std::ostream& output,
                              std::ostream& errors, const std::string& workingDirectory);

    // When set, a pending termination request makes the pump send SIGTERM to
    // the child (once per request). The child leads a process group of its
    // own, and the signal goes to that group: the shell and the program it
    // runs both get it.
    void setKillOnCancel(bool kill);

    // When set (seconds, 0 for none), a child still running that long after
    // pump() began gets SIGTERM, its process group too, and SIGKILL a few
    // seconds later if it is still there. timedOut() then tells.
    void setTimeLimit(unsigned seconds);
    bool timedOut() const;

    // True when the child never reached the command: the shell could not be
    // executed or the working directory not entered. The reason is written to
    // the error stream by pump(), and the status reads as exit code 255.
    bool startFailed() const;

    // Moves data until the child has ended and returns its raw wait status.
    int pump(bool echo);

    // Closes every descriptor still open and releases the record.
    void close() noexcept;

private:
    std::unique_ptr<Impl> impl_;
};

// Runs the command to its end with an empty standard input and returns its
// exit code. A termination request sends the child SIGTERM and ends in the
// user-cancel error of check_canceled(). Throws for a child killed by a
// signal and for a command that could not be started; with check, also for
// 127 (command not found) and any other non-zero code. Missing streams are
// replaced by one internal buffer that is dropped.
// With a time limit (seconds, 0 for none), a command that runs longer is
// stopped and "err_exec_timeout" thrown.
int exec_checked(const std::string& command, bool echo, bool check, std::ostream* output = nullptr,
                 std::ostream* errors = nullptr, unsigned timeLimit = 0);

// The lines of the command's standard output ("command arguments", or the
// command alone when arguments is empty), each stripped of surrounding white
// space; the installer's environment is passed on unchanged and the
// command's standard error is the installer's. Throws error when the command
// cannot be run or exits with a non-zero status.
std::vector<std::string> get_command_output(const std::string& command, const std::string& arguments);

// The first of those lines; throws error when there is none.
std::string get_command_first_line(const std::string& command, const std::string& arguments);

#endif

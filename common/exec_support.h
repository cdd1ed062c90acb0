#ifndef MORDIVAL_COMMON_EXEC_SUPPORT_H
#define MORDIVAL_COMMON_EXEC_SUPPORT_H

// Shared pieces of the command runners (SystemCmd, ChildProcess, the output
// readers and the detached commands). The installer forks from a process with
// other threads (the stderr loggers, the web wizard's installation thread), so
// between fork and exec a child may only make async-signal-safe calls:
// everything it needs is prepared here before the fork, and a child that
// cannot reach its program tells the parent through a close-on-exec status
// pipe instead of logging.

#include <string>
#include <sys/types.h>
#include <vector>

namespace exec_support {

// The program image of a child: "/bin/sh" (or another program given by its
// absolute path) with its arguments and the environment, ready for execve.
class ExecImage {
public:
    enum Environment { inherit_environment, c_locale };

    ExecImage(std::vector<std::string> args, Environment environment);
    ExecImage(std::string program, std::vector<std::string> args, Environment environment);
    ExecImage(const ExecImage&) = delete;
    ExecImage& operator=(const ExecImage&) = delete;

    const char* path() const { return program_.c_str(); }
    char* const* argv() const { return const_cast<char* const*>(argv_.data()); }
    char* const* envp() const { return const_cast<char* const*>(envp_.data()); }

private:
    std::string program_;
    std::vector<std::string> args_;
    std::vector<std::string> env_;
    std::vector<char*> argv_;
    std::vector<char*> envp_;
};

// What a child reports when it never reached its program.
enum Stage {
    stage_started = 0,   // no report: the program image was replaced
    stage_redirect = 1,  // the standard descriptors could not be set up
    stage_chdir = 2,     // the working directory could not be entered
    stage_exec = 3,      // execve failed
    stage_devnull = 4,   // /dev/null could not be opened
    stage_fork = 5,      // the second fork of a detached command failed
};

struct ChildReport {
    int stage = stage_started;
    int err = 0;  // errno of the failure
};

// ---- child side: async-signal-safe only ----

// Makes from[i] the descriptor to[i] for each i, whatever the numbers are
// (a source may itself be 0, 1 or 2). Returns false with errno set on failure.
bool child_redirect(const int* from, const int* to, int count);

// Gives the program the default SIGPIPE behaviour the installer turned off.
void child_restore_signals();

// Writes a report into the status pipe's write end; failures are ignored.
void child_report(int fd, int stage, int err);

// ---- parent side ----

// Reads the status pipe (whose write end the parent has closed) to its end.
ChildReport read_child_report(int fd);

// Forks; a failed fork is logged with its reason and thrown as
// "err_exec_forkfail". Returns in both the parent and the child.
pid_t fork_or_throw();

// Closes the descriptor unless it is -1, and marks it closed.
void close_fd(int& fd);

// The two ends of a close-on-exec pipe, -1 while not open; whatever is still
// open is closed when the pair goes out of scope, so that no early return
// leaks an end.
class PipeFds {
public:
    PipeFds() = default;
    ~PipeFds();
    PipeFds(const PipeFds&) = delete;
    PipeFds& operator=(const PipeFds&) = delete;

    // pipe2 with O_CLOEXEC; false with errno set when it fails.
    bool open();
    int& operator[](int end) { return fd_[end]; }

private:
    int fd_[2] = {-1, -1};
};

// waitpid without options, repeated when a signal interrupts it.
// Returns false (errno set) when the child cannot be waited for.
bool wait_child(pid_t pid, int& status);

}  // namespace exec_support

#endif

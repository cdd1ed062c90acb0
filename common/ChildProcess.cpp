#include "common/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <istream>
#include <mutex>
#include <ostream>
#include <poll.h>
#include <sstream>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/SystemCmd.h"
#include "common/error.h"
#include "common/exec_support.h"
#include "common/strutil.h"
#include "common/termination.h"
#include "messages/format.h"

using exec_support::ExecImage;
using exec_support::PipeFds;
using exec_support::close_fd;

namespace {

// After the child has been reaped, how long the pump still waits for the end
// of its output pipes. Only a process the command left running (a daemon)
// holds them longer; its output is not the command's.
const auto drainAfterExit = std::chrono::milliseconds(2000);

// How long a child stopped for its time limit has to end after SIGTERM
// before it gets SIGKILL.
const auto termGrace = std::chrono::seconds(5);

void setNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

void writeAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        length -= static_cast<std::size_t>(n);
    }
}

}  // namespace

void ignore_sigpipe() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = SIG_IGN;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGPIPE, &action, nullptr);
    });
}

struct ChildProcess::Impl {
    PipeFds in;   // [0] the child's standard input, [1] ours
    PipeFds out;  // [0] ours, [1] the child's standard output
    PipeFds err;  // [0] ours, [1] the child's standard error
    pid_t pid = -1;
    // Readable once the child has ended, so that the pump wakes for its end
    // as it does for its output; -1 where the kernel offers none.
    int pidfd = -1;
    std::istream& input;
    std::ostream& output;
    std::ostream& errors;
    bool killOnCancel = false;
    bool pumped = false;
    unsigned timeLimit = 0;  // seconds; 0 none
    bool timedOut = false;
    exec_support::ChildReport report;
    std::string workingDirectory;

    Impl(std::istream& i, std::ostream& o, std::ostream& e) : input(i), output(o), errors(e) {}
    void closeAll() {
        for (PipeFds* p : {&in, &out, &err}) {
            close_fd((*p)[0]);
            close_fd((*p)[1]);
        }
        close_fd(pidfd);
    }
};

ChildProcess::ChildProcess() noexcept = default;
ChildProcess::ChildProcess(ChildProcess&& other) noexcept = default;
ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        close();
        impl_ = std::move(other.impl_);
    }
    return *this;
}
ChildProcess::~ChildProcess() { close(); }

ChildProcess ChildProcess::start(const std::string& command, std::istream& input, std::ostream& output,
                                 std::ostream& errors) {
    return start(command, input, output, errors, std::string());
}

ChildProcess ChildProcess::start(const std::string& command, std::istream& input, std::ostream& output,
                                 std::ostream& errors, const std::string& workingDirectory) {
    std::unique_ptr<Impl> d(new Impl(input, output, errors));
    d->workingDirectory = workingDirectory;
    Log::Record(3, true) << "Impl" << ": " << command;
    ignore_sigpipe();

    PipeFds status;
    for (PipeFds* p : {&d->in, &d->out, &d->err, &status}) {
        if (!p->open()) throw error(4, 1, 0, 2) << Messages::get("err_exec_pipefail");
    }

    // Prepared before the fork: the child only makes async-signal-safe calls.
    ExecImage image({"sh", "-c", command}, ExecImage::c_locale);
    const char* directory = workingDirectory.empty() ? nullptr : d->workingDirectory.c_str();
    const int from[3] = {d->in[0], d->out[1], d->err[1]};
    const int to[3] = {0, 1, 2};
    const int statusFd = status[1];

    const pid_t pid = exec_support::fork_or_throw();
    if (pid == 0) {
        // A group of its own, so that a cancel reaches the program the shell
        // runs (dash forks even for a single command) and not the shell alone.
        ::setpgid(0, 0);
        exec_support::child_restore_signals();
        if (!exec_support::child_redirect(from, to, 3)) {
            exec_support::child_report(statusFd, exec_support::stage_redirect, errno);
            ::_exit(255);
        }
        if (directory && ::chdir(directory) != 0) {
            exec_support::child_report(statusFd, exec_support::stage_chdir, errno);
            ::_exit(255);
        }
        ::execve(image.path(), image.argv(), image.envp());
        exec_support::child_report(statusFd, exec_support::stage_exec, errno);
        ::_exit(255);
    }

    d->pid = pid;
    d->pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));  // close-on-exec by itself
    // The child's ends belong to the child alone; while we kept copies, the
    // end of its output could never show.
    close_fd(status[1]);
    close_fd(d->in[0]);
    close_fd(d->out[1]);
    close_fd(d->err[1]);
    setNonBlocking(d->in[1]);
    setNonBlocking(d->out[0]);
    setNonBlocking(d->err[0]);
    d->report = exec_support::read_child_report(status[0]);

    ChildProcess handle;
    handle.impl_ = std::move(d);
    return handle;
}

void ChildProcess::setKillOnCancel(bool kill) {
    if (!impl_) throw internalError(__FILE__, __LINE__);
    impl_->killOnCancel = kill;
}

void ChildProcess::setTimeLimit(unsigned seconds) {
    if (!impl_) throw internalError(__FILE__, __LINE__);
    impl_->timeLimit = seconds;
}

bool ChildProcess::timedOut() const { return impl_ && impl_->timedOut; }

bool ChildProcess::startFailed() const { return impl_ && impl_->report.stage != exec_support::stage_started; }

int ChildProcess::pump(bool echo) {
    if (!impl_ || impl_->pumped) throw internalError(__FILE__, __LINE__);
    Impl& d = *impl_;
    d.pumped = true;

    switch (d.report.stage) {
        case exec_support::stage_started:
            break;
        case exec_support::stage_exec:
            d.errors << "execl: " << std::strerror(d.report.err) << "\n";
            break;
        case exec_support::stage_chdir:
            d.errors << "chdir: " << d.workingDirectory << ": " << std::strerror(d.report.err) << "\n";
            break;
        default:
            d.errors << "dup2: " << std::strerror(d.report.err) << "\n";
            break;
    }

    char inputBuffer[4096];
    std::size_t inputLength = 0;
    std::size_t inputDone = 0;
    char buffer[8192];

    bool reaped = false;
    int status = 0;
    std::chrono::steady_clock::time_point drainUntil;
    const auto started = std::chrono::steady_clock::now();
    const auto deadline = started + std::chrono::seconds(d.timeLimit);
    std::chrono::steady_clock::time_point killAt;

    auto readInto = [&](int& fd, short revents, std::ostream& sink) {
        if (fd == -1 || revents == 0) return;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            sink.write(buffer, n);
            if (echo) {
                Log::Record record(0, false);
                Log::writeBuffer(record, buffer, static_cast<std::size_t>(n));
            }
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            close_fd(fd);
        }
    };

    for (;;) {
        pollfd entries[4] = {
            {d.in[1], POLLOUT, 0}, {d.out[0], POLLIN, 0}, {d.err[0], POLLIN, 0}, {d.pidfd, POLLIN, 0}};
        if (::poll(entries, 4, 10) < 0) {
            for (pollfd& e : entries) e.revents = 0;
        }

        // Feed the child's standard input.
        if (d.in[1] != -1 && entries[0].revents != 0) {
            if (entries[0].revents & POLLOUT) {
                if (inputDone == inputLength) {
                    inputDone = inputLength = 0;
                    if (d.input.good()) {
                        d.input.read(inputBuffer, sizeof inputBuffer);
                        inputLength = static_cast<std::size_t>(d.input.gcount());
                    }
                    if (inputLength == 0) close_fd(d.in[1]);  // the child sees end of input
                }
                if (d.in[1] != -1 && inputDone < inputLength) {
                    const ssize_t n = ::write(d.in[1], inputBuffer + inputDone, inputLength - inputDone);
                    if (n > 0) {
                        if (echo) writeAll(2, inputBuffer + inputDone, static_cast<std::size_t>(n));
                        inputDone += static_cast<std::size_t>(n);
                    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                        close_fd(d.in[1]);  // EPIPE: the child does not read any more
                    }
                }
            } else {
                close_fd(d.in[1]);  // error or hang-up: nobody reads
            }
        }

        readInto(d.out[0], entries[1].revents, d.output);
        readInto(d.err[0], entries[2].revents, d.errors);

        if (!reaped && d.killOnCancel && take_pending_termination()) {
            Log::Record(3, true)
                << "DEBUG: send SIGTERM to child process because Zorvandel Installer was canceled by user.";
            // The whole group: the shell and whatever it is running.
            if (::kill(-d.pid, SIGTERM) != 0) ::kill(d.pid, SIGTERM);
        }

        if (!reaped && d.timeLimit > 0) {
            const auto now = std::chrono::steady_clock::now();
            if (!d.timedOut && now >= deadline) {
                Log::Record(2, true) << "Warning: the command did not end within " << d.timeLimit
                                     << " seconds; send SIGTERM to it.";
                d.timedOut = true;
                killAt = now + termGrace;
                if (::kill(-d.pid, SIGTERM) != 0) ::kill(d.pid, SIGTERM);
            } else if (d.timedOut && now >= killAt) {
                killAt = now + termGrace;
                if (::kill(-d.pid, SIGKILL) != 0) ::kill(d.pid, SIGKILL);
            }
        }

        if (!reaped) {
            // With every pipe at its end and nothing to watch for (a cancel,
            // a time limit), nothing is left to do but wait.
            const bool idle =
                d.in[1] == -1 && d.out[0] == -1 && d.err[0] == -1 && !d.killOnCancel && d.timeLimit == 0;
            const pid_t r = ::waitpid(d.pid, &status, idle ? 0 : WNOHANG);
            if (r == d.pid) {
                reaped = true;
                close_fd(d.pidfd);  // stays readable: it would wake every poll
                drainUntil = std::chrono::steady_clock::now() + drainAfterExit;
                close_fd(d.in[1]);
            } else if (r < 0 && errno != EINTR) {
                const int err = errno;
                Log::Record(1, true) << "ERROR: waitpid() failed: " << std::strerror(err);
                throw internalError(__FILE__, __LINE__);
            }
        }

        if (reaped) {
            if (d.out[0] == -1 && d.err[0] == -1) return status;
            if (std::chrono::steady_clock::now() >= drainUntil) {
                Log::Record(3, true) << "DEBUG: the command has ended but a process it started keeps its output "
                                        "open; stop reading it.";
                close_fd(d.out[0]);
                close_fd(d.err[0]);
                return status;
            }
        }
    }
}

void ChildProcess::close() noexcept {
    if (!impl_) return;
    impl_->closeAll();
    if (impl_->pid > 0 && !impl_->pumped) {
        // Not pumped (an exception passed): reap the child if it has already
        // ended, so that it does not linger as a zombie; never block here.
        int status = 0;
        ::waitpid(impl_->pid, &status, WNOHANG);
    }
    impl_.reset();
}

int exec_checked(const std::string& command, bool echo, bool check, std::ostream* output, std::ostream* errors,
                 unsigned timeLimit) {
    std::ostringstream dropped;
    std::istringstream noInput;
    ChildProcess child =
        ChildProcess::start(command, noInput, output ? *output : dropped, errors ? *errors : dropped);
    child.setKillOnCancel(true);
    child.setTimeLimit(timeLimit);
    const int status = child.pump(echo);
    const bool startFailed = child.startFailed();
    const bool timedOut = child.timedOut();
    child.close();

    // A cancel that arrived during the run (and perhaps killed the child)
    // is reported as the cancel it is, not as the child's death.
    check_canceled();

    if (timedOut)
        throw error(4, 2, 0, 2) << msgf("err_exec_timeout", command_program_name(command), timeLimit);
    if (WIFSIGNALED(status)) {
        Log::Record(1, true) << Messages::get("err_exec_signal") << " (" << WTERMSIG(status) << ")";
        throw error(4, 2, 0, 2) << Messages::get("err_exec_signal");
    }
    if (startFailed) throw error(4, 1, 0, 3) << Messages::get("err_exec_execfail");

    const int code = WEXITSTATUS(status);
    if (code == 0 || !check) return code;
    if (code == 127)
        throw error(4, 1, 0, 3) << msgf("err_exec_cmd_not_found", command_program_name(command));
    throw error(0, 0, 0, 0) << formatMessage("Command (%s) exited with non-zero status (%s).",
                                                  {command_program_name(command), code});
}

std::vector<std::string> get_command_output(const std::string& command, const std::string& arguments) {
    const std::string full = arguments.empty() ? command : command + " " + arguments;
    Log::Record(3, true) << "Get output from command '" << full << "'";
    ignore_sigpipe();

    auto cannotRun = [&](int err) {
        Log::Record(2, true) << "popen() error: " << std::strerror(err);
        return error(4, 2, 2, 2) << "Can't execute '" << command_program_name(full) << "'";
    };

    PipeFds data;
    PipeFds status;
    if (!data.open() || !status.open()) throw cannotRun(errno);

    // Like popen: the installer's environment and standard error, output on a pipe.
    ExecImage image({"sh", "-c", full}, ExecImage::inherit_environment);
    const int from[1] = {data[1]};
    const int to[1] = {1};
    const int statusFd = status[1];

    const pid_t pid = ::fork();
    if (pid < 0) throw cannotRun(errno);
    if (pid == 0) {
        exec_support::child_restore_signals();
        if (!exec_support::child_redirect(from, to, 1)) {
            exec_support::child_report(statusFd, exec_support::stage_redirect, errno);
            ::_exit(127);
        }
        ::execve(image.path(), image.argv(), image.envp());
        exec_support::child_report(statusFd, exec_support::stage_exec, errno);
        ::_exit(127);
    }

    close_fd(data[1]);
    close_fd(status[1]);
    const exec_support::ChildReport report = exec_support::read_child_report(status[0]);

    std::vector<std::string> lines;
    int readErrno = 0;
    FILE* stream = ::fdopen(data[0], "r");
    if (stream) {
        data[0] = -1;  // owned by the stream now
        char line[4096];
        while (std::fgets(line, sizeof line, stream)) {
            trim(line);
            lines.emplace_back(line);
        }
        if (std::ferror(stream)) readErrno = errno;
        std::fclose(stream);
    } else {
        readErrno = errno;
        close_fd(data[0]);
    }

    int childStatus = 0;
    int waitErrno = 0;
    if (!exec_support::wait_child(pid, childStatus)) {
        waitErrno = errno;
        childStatus = -1;
    }

    // A stop request ends the read early: the lines are no finished output.
    check_canceled();
    if (report.stage != exec_support::stage_started) throw cannotRun(report.err);
    if (readErrno != 0 && childStatus == 0) {
        // Output we could not read is no output to trust.
        Log::Record(2, true) << "pclose() error: " << std::strerror(readErrno);
        childStatus = -1;
    }
    if (childStatus != 0) {
        const std::string name = command_program_name(full);
        if (waitErrno != 0) Log::Record(2, true) << "pclose() error: " << std::strerror(waitErrno);
        Log::Record(3, true) << "Execution of '" << name << "' via popen() failed - pclose() returned "
                             << childStatus;
        throw error(4, 2, 2, 2) << "Error in execution of '" << name << "'";
    }
    return lines;
}

std::string get_command_first_line(const std::string& command, const std::string& arguments) {
    const std::vector<std::string> lines = get_command_output(command, arguments);
    if (lines.empty())
        throw error(0, 0, 0, 0) << msgf("err_empty_output", command_program_name(command));
    return lines.front();
}

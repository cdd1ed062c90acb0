#include "common/SystemCmd.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/Messages.h"
#include "common/error.h"
#include "common/exec_support.h"
#include "common/termination.h"

using exec_support::ExecImage;

namespace {

// How long the logger keeps reading after the command has been reaped. A
// daemon started by the command may keep the error pipe open for its whole
// life; its later output is not the command's business.
const long long loggerDrainMs = 2000;

long long steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void closeQuietly(Pipe& pipe, bool writeEnd) {
    try {
        if (writeEnd)
            pipe.closeIn();
        else
            pipe.closeOut();
    } catch (...) {
        // The descriptor is released anyway; nothing the caller could do.
    }
}

}  // namespace

void SystemCmd::StderrLogger::operator()() {
    try {
        char buffer[4096];
        for (;;) {
            const long long stop = stopAt ? stopAt->load() : 0;
            if (stop != 0 && steadyMs() >= stop) break;

            pollfd entry{fd, POLLIN, 0};
            const int ready = ::poll(&entry, 1, 100);
            if (ready < 0 && errno != EINTR) break;
            if (ready <= 0) continue;

            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                Log::Record record(0, false);
                Log::writeBuffer(record, buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            break;  // end of data or a failure
        }
    } catch (const error& e) {
        try {
            Log::Record(1, true) << "ERROR: " << e.text();
        } catch (...) {
        }
    } catch (const std::exception& e) {
        try {
            Log::Record(1, true) << "ERROR: " << e.what();
        } catch (...) {
        }
    } catch (...) {
    }
}

SystemCmd::SystemCmd(const std::string& command, open_mode_t mode, bool check)
    : std::basic_ios<char>(nullptr), command_(command), check_(check) {
    const bool reading = (mode == read_output);
    Log::Record(2, true) << "mordival: read output of " << command_;

    ignore_sigpipe();

    try {
        // Everything that can fail or allocate happens before the fork.
        Pipe status;
        ExecImage image({"sh", "-c", command_}, ExecImage::c_locale);

        const int childData = reading ? output_.in() : output_.out();
        const int childError = error_.in();
        const int from[2] = {childError, childData};
        const int to[2] = {2, reading ? 1 : 0};
        const int statusFd = status.in();

        const int ownEnd = reading ? output_.out() : output_.in();
        file = ::fdopen(ownEnd, reading ? "r" : "w");
        if (!file) {
            const int err = errno;
            throw error(4, 2, 1, 1) << "SystemCmd: Can't create FILE from FD: " << std::strerror(err);
        }
        if (reading)
            output_.releaseOut();
        else
            output_.releaseIn();

        loggerStopAt_ = std::make_shared<std::atomic<long long>>(0);
        logger_.reset(new StderrLogger(error_.out(), loggerStopAt_));
        loggerThread_.reset(new std::thread(*logger_));

        const pid_t pid = ::fork();
        if (pid < 0) throw error(4, 2, 1, 1) << Messages::get("err_exec_forkfail");

        if (pid == 0) {
            // Child: async-signal-safe calls only.
            exec_support::child_restore_signals();
            if (!exec_support::child_redirect(from, to, 2)) {
                exec_support::child_report(statusFd, exec_support::stage_redirect, errno);
                ::_exit(127);
            }
            ::execve(image.path(), image.argv(), image.envp());
            exec_support::child_report(statusFd, exec_support::stage_exec, errno);
            ::_exit(127);
        }

        pid_ = pid;
        closeQuietly(status, true);
        closeQuietly(error_, true);
        closeQuietly(output_, reading);

        const exec_support::ChildReport report = exec_support::read_child_report(status.out());
        if (report.stage == exec_support::stage_exec)
            Log::Record(1, true) << Messages::get("err_exec_systemfail") << " (" << std::strerror(report.err) << ").";
        else if (report.stage != exec_support::stage_started)
            Log::Record(1, true) << "ERROR (child): " << std::strerror(report.err);
    } catch (...) {
        // Undo what was made. The logger thread ends once the error pipe's
        // write end is closed (or, when a child exists, once it has been
        // reaped and the drain time is over).
        try {
            if (file) {
                ::fclose(file);
                file = nullptr;
            }
            closeQuietly(error_, true);
            if (pid_ != 0) wait();
            if (loggerThread_) {
                loggerStopAt_->store(steadyMs() + loggerDrainMs);
                if (loggerThread_->joinable()) loggerThread_->join();
            }
        } catch (...) {
        }
        finished_ = true;
        throw;
    }
}

SystemCmd::~SystemCmd() {
    try {
        finish(false);
    } catch (...) {
        // A destructor must not throw; finish(false) only logs.
    }
}

void SystemCmd::close() { finish(true); }

int SystemCmd::wait() {
    if (pid_ != 0) {
        if (!exec_support::wait_child(pid_, status_)) {
            const int err = errno;
            Log::Record(2, true) << "Warning: cannot wait for " << command_program_name(command_) << ": "
                                 << std::strerror(err);
            status_ = SIGKILL;  // reads as "did not exit": never a success
        }
        pid_ = 0;
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 127;
}

void SystemCmd::finish(bool mayThrow) {
    if (finished_) return;
    finished_ = true;

    Log::Record(3, true) << "SystemCmd::~SystemCmd() entry";
    if (file) {
        ::fclose(file);
        file = nullptr;
    }
    // Closing our end lets a command that reads its input finish; waiting for
    // it and then for the end of its error pipe is all the settling needed.
    const int code = wait();

    if (loggerThread_) {
        loggerStopAt_->store(steadyMs() + loggerDrainMs);
        if (loggerThread_->joinable()) loggerThread_->join();
        loggerThread_.reset();
    }
    logger_.reset();
    closeQuietly(error_, false);
    closeQuietly(output_, false);
    closeQuietly(output_, true);

    // A stop request ends the owner's read early (the read returns EINTR)
    // and may have ended the command too: what was read is no finished
    // output, so the run reports the stop instead of judging it.
    if (mayThrow) check_canceled();

    if (check_ && code != 0) {
        error failure(4, 2, 2, 2);
        failure << "mordival: Error in execution of " << command_program_name(command_);
        if (mayThrow) throw failure;
        // Reached from the destructor, possibly while another exception
        // unwinds: record the failure instead of ending the program.
        Log::Record(1, true) << failure.messages.back();
        return;
    }
    Log::Record(3, true) << "SystemCmd::~SystemCmd() out";
}

std::string command_program_name(const std::string& command) {
    std::string::size_type pos = 0;
    while (pos < command.size()) {
        const std::string::size_type start = command.find_first_not_of(' ', pos);
        if (start == std::string::npos) break;
        std::string::size_type end = command.find(' ', start);
        if (end == std::string::npos) end = command.size();
        const std::string word = command.substr(start, end - start);
        if (word != "env" && word != "sh" && word.find('=') == std::string::npos) return word;
        pos = end;
    }
    return command;
}

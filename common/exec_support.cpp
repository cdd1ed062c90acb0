/*
 * Prepares a child's program image before the fork and carries start failures back to the parent.
 * ExecImage owns the strings and pointer arrays that execve takes; PipeFds owns a pipe's two
 * descriptors. A child sends a failed step through child_report(). The parent must close its own
 * write end before read_child_report(), or the read would never see the end of the pipe.
 */
#include "common/exec_support.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/error.h"

extern char** environ;

namespace exec_support {

namespace {

bool startsWith(const char* entry, const char* prefix) { return std::strncmp(entry, prefix, std::strlen(prefix)) == 0; }

}  // namespace

ExecImage::ExecImage(std::vector<std::string> args, Environment environment)
    : ExecImage("/bin/sh", std::move(args), environment) {}

ExecImage::ExecImage(std::string program, std::vector<std::string> args, Environment environment)
    : program_(std::move(program)), args_(std::move(args)) {
    for (char** e = environ; e && *e; ++e) {
        // Drops the inherited settings so that the C values added below are the only entries for
        // these names.
        if (environment == c_locale && (startsWith(*e, "LC_ALL=") || startsWith(*e, "LANG="))) continue;
        env_.emplace_back(*e);
    }
    if (environment == c_locale) {
        // Tools' messages are parsed by the installer, so they must not be translated.
        env_.emplace_back("LC_ALL=C");
        env_.emplace_back("LANG=C");
    }
    // Pointers are taken only once args_ and env_ are complete: a vector that grew afterwards
    // could move its strings and leave them dangling.
    for (std::string& a : args_) argv_.push_back(&a[0]);
    argv_.push_back(nullptr);
    for (std::string& e : env_) envp_.push_back(&e[0]);
    envp_.push_back(nullptr);
}

bool child_redirect(const int* from, const int* to, int count) {
    enum { max_count = 3 };
    if (count > max_count) {
        errno = EINVAL;
        return false;
    }
    // First lift every source above the standard descriptors, so that a later
    // dup2 cannot overwrite a source that happens to be 0, 1 or 2. The copies
    // are close-on-exec; dup2 clears that flag on the targets only.
    int lifted[max_count];
    for (int i = 0; i < count; ++i) {
        // The copy matters even when source and target are equal: dup2(0, 0) does nothing and
        // would leave close-on-exec set on 0.
        lifted[i] = ::fcntl(from[i], F_DUPFD_CLOEXEC, 3);
        if (lifted[i] < 0) return false;
    }
    for (int i = 0; i < count; ++i) {
        while (::dup2(lifted[i], to[i]) < 0) {
            if (errno != EINTR) return false;
        }
    }
    return true;
}

void child_restore_signals() {
    // An ignored signal stays ignored across execve, so the default has to be put back before it.
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
}

void child_report(int fd, int stage, int err) {
    int message[2] = {stage, err};
    ssize_t n;
    do {
        n = ::write(fd, message, sizeof message);
    } while (n < 0 && errno == EINTR);
}

ChildReport read_child_report(int fd) {
    ChildReport report;
    int message[2];
    std::size_t have = 0;
    char* bytes = reinterpret_cast<char*>(message);
    while (have < sizeof message) {
        const ssize_t n = ::read(fd, bytes + have, sizeof message - have);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        have += static_cast<std::size_t>(n);
    }
    // With nothing read, the report keeps stage_started: a successful execve closes the write end
    // without a message.
    if (have == sizeof message) {
        report.stage = message[0];
        report.err = message[1];
    }
    return report;
}

bool wait_child(pid_t pid, int& status) {
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, 0);
        if (r == pid) return true;
        if (r < 0 && errno == EINTR) continue;
        return false;
    }
}

pid_t fork_or_throw() {
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int err = errno;
        Log::Record(1, true) << Messages::get("err_exec_forkfail") << " (" << std::strerror(err) << ").";
        throw error(4, 1, 0, 2) << Messages::get("err_exec_forkfail");
    }
    return pid;
}

void close_fd(int& fd) {
    if (fd != -1) ::close(fd);
    // The -1 keeps a later call, such as the one in ~PipeFds(), from closing a number that has
    // been reused since.
    fd = -1;
}

PipeFds::~PipeFds() {
    close_fd(fd_[0]);
    close_fd(fd_[1]);
}

bool PipeFds::open() { return ::pipe2(fd_, O_CLOEXEC) == 0; }

}  // namespace exec_support

#include "common/detached.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/Messages.h"
#include "common/error.h"
#include "common/exec_support.h"
#include "common/shell_quote.h"

using exec_support::ExecImage;
using exec_support::PipeFds;
using exec_support::close_fd;

namespace {

const char* const productCgroupRoot = "/sys/fs/cgroup";

// The paths of one control-group file system, spelled out before any fork.
struct CgroupPaths {
    enum { file_count = 4 };
    std::string systemdDir;
    std::string files[file_count];
    const char* fileNames[file_count];

    explicit CgroupPaths(const std::string& root) : systemdDir(root + "/systemd") {
        // Writing our own id (0) into a tasks file moves us into that group;
        // the order leaves us in system.slice when both systemd writes work.
        files[0] = root + "/systemd/user/root/tasks";
        files[1] = root + "/systemd/system.slice/tasks";
        files[2] = root + "/cpu/tasks";
        files[3] = root + "/cpuacct/tasks";
        for (int i = 0; i < file_count; ++i) fileNames[i] = files[i].c_str();
    }
};

enum { no_systemd_hierarchy = -1 };

// Async-signal-safe: it also runs in the grandchild of a detached command,
// forked from a process with other threads. Returns the bit set of files
// that could not be written, or no_systemd_hierarchy.
int moveIntoRootGroups(const CgroupPaths& paths) {
    struct stat info;
    if (::stat(paths.systemdDir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return no_systemd_hierarchy;
    int failed = 0;
    for (int i = 0; i < CgroupPaths::file_count; ++i) {
        const int fd = ::open(paths.fileNames[i], O_WRONLY | O_TRUNC | O_CLOEXEC);
        bool ok = false;
        if (fd >= 0) {
            ssize_t n;
            do {
                n = ::write(fd, "0\n", 2);
            } while (n < 0 && errno == EINTR);
            ok = (n == 2);
            ::close(fd);  // a failed close changes nothing about the move
        }
        if (!ok) failed |= 1 << i;
    }
    return failed;
}

}  // namespace

void detach_from_cgroups() { detach_from_cgroups_under(productCgroupRoot); }

void detach_from_cgroups_under(const std::string& cgroupRoot) {
    try {
        const CgroupPaths paths(cgroupRoot);
        struct stat info;
        if (::stat(paths.systemdDir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
        Log::Record(3, true) << "DEBUG: detaching from current cgroups (systemd, cpu, cpuacct)";
        const int failed = moveIntoRootGroups(paths);
        if (failed == no_systemd_hierarchy) return;
        for (int i = 0; i < CgroupPaths::file_count; ++i) {
            if (failed & (1 << i))
                Log::Record(2, true) << "Warning: Failed to attach to cgroup " << paths.files[i]
                                     << ", installer might be unexpectedly killed later by the system";
        }
    } catch (...) {
        // Leaving the groups is a precaution; it must never stop the caller.
    }
}

namespace {

// Starts the image as an orphaned grandchild outside the control groups,
// with its output on /dev/null and, when input is given, that text on its
// standard input. Returns true when the program was started and took the
// whole input (false: it never ran, or it closed its input early). When
// `started` is given, it receives the process id of the command (0 when it
// could not be learnt).
bool startDetached(const ExecImage& image, const std::optional<std::string>& input, pid_t* started) {
    ignore_sigpipe();

    PipeFds inputPipe;
    PipeFds status;
    PipeFds grandchildPid;
    if (started) *started = 0;
    if (input && !inputPipe.open()) throw error(4, 1, 0, 2) << Messages::get("err_exec_pipefail");
    // The first child tells through this pipe which process the command is.
    if (started && !grandchildPid.open()) throw error(4, 1, 0, 2) << Messages::get("err_exec_pipefail");
    // Both children report through this pipe what kept the command from
    // starting; it reaches its end once the command runs.
    if (!status.open()) throw error(4, 1, 0, 2) << Messages::get("err_exec_pipefail");

    // Everything the children need is made here: they only make
    // async-signal-safe calls.
    const CgroupPaths cgroups(productCgroupRoot);
    const int inputFd = inputPipe[0];
    const int statusFd = status[1];
    const int pidFd = grandchildPid[1];

    const pid_t pid = exec_support::fork_or_throw();

    if (pid == 0) {
        // First child. /dev/null is opened for writing as well, so that the
        // command's output vanishes instead of failing with EBADF (a script
        // run with "set -e" would stop at its first echo).
        const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (devNull < 0) {
            exec_support::child_report(statusFd, exec_support::stage_devnull, errno);
            ::_exit(127);
        }
        int from[3] = {devNull, devNull, inputFd};
        const int to[3] = {1, 2, 0};
        if (!exec_support::child_redirect(from, to, inputFd != -1 ? 3 : 2)) {
            exec_support::child_report(statusFd, exec_support::stage_redirect, errno);
            ::_exit(127);
        }
        const pid_t grandchild = ::fork();
        if (grandchild < 0) {
            exec_support::child_report(statusFd, exec_support::stage_fork, errno);
            ::_exit(127);
        }
        if (grandchild > 0) {
            if (pidFd >= 0) {
                ssize_t n;
                do {
                    n = ::write(pidFd, &grandchild, sizeof grandchild);
                } while (n < 0 && errno == EINTR);
            }
            ::_exit(0);  // the command is now init's child
        }

        exec_support::child_restore_signals();
        moveIntoRootGroups(cgroups);  // its warnings could only go to /dev/null
        ::execve(image.path(), image.argv(), image.envp());
        exec_support::child_report(statusFd, exec_support::stage_exec, errno);
        ::_exit(127);
    }

    close_fd(status[1]);
    if (started) close_fd(grandchildPid[1]);
    bool delivered = true;
    if (input) {
        close_fd(inputPipe[0]);
        const char* data = input->data();
        std::size_t left = input->size();
        while (left > 0) {
            const ssize_t n = ::write(inputPipe[1], data, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // EPIPE: the command does not read (or never started).
                delivered = false;
                break;
            }
            data += n;
            left -= static_cast<std::size_t>(n);
        }
        close_fd(inputPipe[1]);
    }

    // The status pipe ends when the grandchild has replaced its image (or
    // when a child gave up); then the first child has ended as well.
    const exec_support::ChildReport report = exec_support::read_child_report(status[0]);
    int firstStatus = 0;
    exec_support::wait_child(pid, firstStatus);
    if (started) {
        // The first child wrote before it ended; an empty pipe means it
        // never forked the command.
        pid_t command = 0;
        ssize_t n;
        do {
            n = ::read(grandchildPid[0], &command, sizeof command);
        } while (n < 0 && errno == EINTR);
        if (n == static_cast<ssize_t>(sizeof command)) *started = command;
    }

    if (started && report.stage != exec_support::stage_started) *started = 0;
    switch (report.stage) {
        case exec_support::stage_started:
            return delivered;
        case exec_support::stage_devnull:
            Log::Record(1, true) << "ERROR (child): " << "Unable to read from '/dev/null'";
            break;
        case exec_support::stage_fork:
            Log::Record(1, true) << Messages::get("err_exec_forkfail") << " (" << std::strerror(report.err) << ").";
            break;
        case exec_support::stage_exec:
            Log::Record(1, true) << Messages::get("err_exec_systemfail") << " (" << std::strerror(report.err)
                                 << ").";
            break;
        default:
            Log::Record(1, true) << "ERROR (child): " << std::strerror(report.err);
            break;
    }
    return false;
}

}  // namespace

void run_detached_from_cgroups(const std::string& command, const std::optional<std::string>& input) {
    Log::Record(2, true) << "Execute command " << command;
    startDetached(ExecImage({"/bin/sh", "-c", command}, ExecImage::inherit_environment), input, nullptr);
}

bool run_detached_from_cgroups(const std::vector<std::string>& argv, const std::string& input, pid_t* started) {
    if (argv.empty() || argv[0].empty() || argv[0][0] != '/')
        throw error(3, 1, 0, 2) << "run_detached_from_cgroups: the program must be given by its absolute path";
    // Quoted for the reader of the log only: no shell sees these words.
    std::string shown;
    for (const std::string& word : argv) shown += " " + shell_quote(word);
    Log::Record(2, true) << "Execute program" << shown;
    return startDetached(ExecImage(argv[0], argv, ExecImage::inherit_environment), input, started);
}

#ifndef MORDIVAL_COMMON_DETACHED_H
#define MORDIVAL_COMMON_DETACHED_H

// Processes that must outlive the login or the service that started the
// installer.

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Moves the calling process out of the control groups the service manager
// put it in (systemd's user/root and system.slice, the root groups of cpu and
// cpuacct), so that stopping that service does not kill it. Does nothing when
// the system has no systemd hierarchy; a group that cannot be joined is only
// a warning. Never throws.
void detach_from_cgroups();

// The same against the control-group file system mounted at cgroupRoot
// (detach_from_cgroups() uses "/sys/fs/cgroup").
void detach_from_cgroups_under(const std::string& cgroupRoot);

// Starts "/bin/sh -c command" as an orphan outside the control groups, its
// output thrown away and, when input is given, that text on its standard
// input (otherwise it shares the installer's). Returns once the command has
// been started, without waiting for it. Throws error when the pipe or the
// fork fails.
void run_detached_from_cgroups(const std::string& command, const std::optional<std::string>& input = std::nullopt);

// The same for a program given by its absolute path (argv[0]) and its
// arguments, without a shell: no word of argv is ever read as shell syntax.
// `input` is written to its standard input. Returns true when the program
// was started and took the whole input; false (logged) when it could not be
// started or closed its input before the end. Throws error when the pipe
// or the fork fails. When `started` is given, it receives the program's
// process id (0 when it could not be started), so that the caller can watch
// or stop it.
bool run_detached_from_cgroups(const std::vector<std::string>& argv, const std::string& input,
                               pid_t* started = nullptr);

#endif

#ifndef MORDIVAL_DRIVER_LOGFILESETUP_H
#define MORDIVAL_DRIVER_LOGFILESETUP_H

// The run's log file: "/var/log/quarn/install/mordival3.log" (or one file per
// run with --separate-logs), private to root (file 0600 in a 0700 directory),
// with a symbolic link of the same name in /tmp where older tools and support
// staff look for it.
//
// /tmp is writable by everybody, so the link is handled without trusting
// what lies there: nothing is ever opened through a link found there, a
// regular file is taken over as an old log only when it is ours (owned by us,
// a single link), and our link is only made where the name is free.

#include <ctime>
#include <string>

namespace driver {

constexpr const char* logDirectory = "/var/log/quarn/install";
constexpr const char* compatibilityLinkDirectory = "/tmp";

// "mordival3.log", or with separate logs "mordival3_YYYY-MM-DD_HHMM.log" for
// the start time in local time.
std::string logFileNameFor(std::time_t start, bool separateLogs);

// A name beside logPath for an older log: the path, ".backup_YYYY-MM-DD_HHMMSS"
// of the start time, "." and eight random hexadecimal digits.
std::string logBackupName(const std::string& logPath, std::time_t start);

// Takes an old log that a regular file at linkPath holds over to logPath (or
// to a new backup name beside it when logPath exists), removes it, and makes
// linkPath a symbolic link to logPath when the name is free. Problems are
// logged at level 0 and never stop the run.
void prepareCompatibilityLink(const std::string& linkPath, const std::string& logPath, std::time_t start);

// Opens the log file once per process; later calls do nothing. Throws `error`
// when the log directory cannot be made or made private.
void setupLogFile(std::time_t start);

}  // namespace driver

#endif

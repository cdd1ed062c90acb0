#ifndef MORDIVAL_PACKAGES_RESOLVER_LOG_H
#define MORDIVAL_PACKAGES_RESOLVER_LOG_H

// Logging for the resolver's hot paths. The resolver writes a debug line for
// nearly every comparison; formatting packages and dependencies for a record
// that no sink takes would cost more than the resolution itself. RLOG(level)
// builds the record only when some sink admits the level:
//
//     RLOG(3) << "selectBestResolvers: resolve '" << *d << "'";

#include "common/Log.h"

// Whether a record of this level reaches any sink (standard error, the
// notification buffer, the log file or the console-message stream).
inline bool resolver_log_enabled(int level) {
    return level <= Log::stderrLevel || level <= Log::mailLevel || level <= Log::fileLevel ||
           (Log::consoleStream && level <= Log::consoleLevel);
}

// The level a resolver record is written at. Inside a trial resolution (the
// log nesting depth is raised for each) every record is a debug record: a
// trial repeats the whole necessary list in its own lines, which would make
// the log and the notification buffer grow with trials times list length, and
// what a trial meets is no news for the user.
inline int resolver_log_level(int level) { return Log::depth > 0 && level < 3 ? 3 : level; }

// A loop that runs at most once, so that the macro is one whole statement
// (safe as the body of an unbraced if).
#define RLOG(level)                                                                                     \
    for (int rlog_level_ = resolver_log_level(level), rlog_wanted_ = resolver_log_enabled(rlog_level_); \
         rlog_wanted_; rlog_wanted_ = 0)                                                                \
    Log::Record(rlog_level_, true)

#endif

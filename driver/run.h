#ifndef MORDIVAL_DRIVER_RUN_H
#define MORDIVAL_DRIVER_RUN_H

// The spine of zorvandel_installer: every run enters through driver::entry
// (all that main does is call it) and ends there with an exit status.

#include <ctime>

namespace driver {

// The whole program: runs driver::run and turns how it ended into the exit
// status: the status a driver::SystemExit carries, or 1 (with a report) for any
// other exception.
int entry(int argc, char** argv);

// The program body: announces the installer, checks for root, builds the
// options, opens the log, answers the print-only and query modes, guards the
// single-instance lock and hands the run to the driver of its mode. Ends by
// throwing driver::SystemExit (or by exit(0) after a web-wizard time-out).
[[noreturn]] void run(int argc, char** argv);

// The handler of SIGINT and SIGHUP: records the first signal for the
// cancellation checkpoints of the running driver and does nothing else.
void onSignal(int signalNumber);
// Makes onSignal the handler of SIGINT and SIGHUP. Interrupted system calls
// are not restarted, so that waiting code reaches its checkpoint.
void installSignalHandlers();
// The same for one signal.
void recordSignal(int signalNumber);

// The command-line words of the process, as main received them.
int savedArgumentCount();
char** savedArgumentVector();

// When this run started (taken first thing in the body).
std::time_t runStartTime();

}  // namespace driver

#endif

#ifndef MORDIVAL_DRIVER_EXITHELPERS_H
#define MORDIVAL_DRIVER_EXITHELPERS_H

// How every run ends, and the small things around its end: the notification
// mail, the pause after an interactive removal, the usage text.
//
// The exit helpers read the run's options only once the program body has
// asked for them (setRunOptionsReady): a run that ends before that (the root
// check) must not build them, since building them parses the command line.

namespace driver {

// Ends the run with status 0; never returns (throws SystemExit).
[[noreturn]] void exitWithSuccess();
// Ends the run with status 1, or 0 when the reports are XML documents (the
// document then tells the failure); never returns (throws SystemExit).
[[noreturn]] void exitWithError();

// Sends the --notify-email report of the run, when an address was given.
void notifyByEmail(bool success);
// After an interactive removal of everything: waits for Enter.
void waitForEnterOnExit();
// Writes the usage text to standard output.
void printUsage();

// Called by the program body once Options::instance() has been asked for
// (whether or not its build succeeded).
void setRunOptionsReady();
bool runOptionsReady();

}  // namespace driver

#endif

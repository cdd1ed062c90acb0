#ifndef MORDIVAL_DRIVER_DRIVERS_H
#define MORDIVAL_DRIVER_DRIVERS_H

// The drivers of the run modes, which the program body hands the run to once
// it holds the single-instance lock. Each runs its mode to the end and
// returns, or ends the run itself through the exit helpers; failures leave
// it as exceptions, which the program body reports.

namespace driver {

// Run mode 1: the unattended command line (an action option was given).
void work_unattended();
// Run mode 0: the console wizard.
void work_interactive();
// Run mode 2: the web wizard's back end.
void web_ui();
// Run mode 3: copying releases into a local mirror.
void work_mirroring();

// Run mode 4, once no other installer works: starts a detached web-mode
// instance of this program and prints the one-time secret that logs a
// browser in to it.
void startServiceMode();

}  // namespace driver

#endif

#ifndef MORDIVAL_DRIVER_PENDINGMODES_H
#define MORDIVAL_DRIVER_PENDINGMODES_H

// Run modes and unattended actions whose subsystems are not part of this
// build yet. The program body refuses them right after the lock test, before
// it takes the lock, starts anything or sends an XML-mode installation into
// the background, so that such a run ends at once with a clear error (exit
// status 1) instead of half-starting. Each row goes away when its subsystem
// arrives.

#include <cstdint>
#include <string>

class Options;

namespace driver {

// What the run asks for ("the console wizard (--console-interface)", ...) when
// this build cannot do it; empty when it can.
std::string unbuiltModeName(std::int32_t mode, std::int32_t action);

// Throws the `error` that names the mode when unbuiltModeName is not empty.
void refuseUnbuiltMode(const Options& options);

}  // namespace driver

#endif

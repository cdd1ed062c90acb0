#ifndef MORDIVAL_DRIVER_UNATTENDEDINSTALL_H
#define MORDIVAL_DRIVER_UNATTENDEDINSTALL_H

// The second half of the unattended driver: what an installation, upgrade or
// removal given on the command line (and --show-packages) does once the
// catalog is read, the releases are selected and the component tree is
// loaded and checked. It turns the selection options into component states,
// adds the packages to remove, examines, resolves, answers --show-packages,
// checks patches, kernel packages and disk space, installs, applies patches
// and writes the time statistics.
//
// It walks the shared installation road (driver/InstallSteps.h) over the
// unattended driver's run objects; what is the unattended driver's own stays
// here: the selection from the options, the examination that stops only on a
// critical issue, the old-patch refusal, the logged implicit changes, the
// free-space table on standard output and every ending.

class BuildManager;
class ComponentManager;
class Options;

namespace driver {

class RunObjects;

// Returns after a finished installation road (the body then reports success);
// ends the run itself through the exit helpers, or throws.
void changeComponents(RunObjects& run);

// Marks the components of every product's selection in the options.
void selectFromOptions(const Options& options, BuildManager& catalog, ComponentManager& components);

}  // namespace driver

#endif

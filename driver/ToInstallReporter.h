#ifndef MORDIVAL_DRIVER_TOINSTALLREPORTER_H
#define MORDIVAL_DRIVER_TOINSTALLREPORTER_H

// A plain-text summary of a planned change for the error report: the selected
// and installed releases, then every component with its selection, mode and
// versions. There is no XML form.

#include "common/checked_pointer.h"
#include "run/Reporter.h"

class BuildManager;
class ComponentManager;

class ToInstallReporter : public Reporter {
public:
    // Needs computed release states and checked component modes.
    ToInstallReporter(BuildManager* catalog, ComponentManager* components);

    std::ostream& put(std::ostream& out) const override;

private:
    checked_pointer<BuildManager> catalog_;
    checked_pointer<ComponentManager> components_;
};

#endif

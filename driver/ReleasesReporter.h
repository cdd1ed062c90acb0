#ifndef MORDIVAL_DRIVER_RELEASESREPORTER_H
#define MORDIVAL_DRIVER_RELEASESREPORTER_H

// The answer to --show-all-releases, --show-releases and --check-updates: the
// releases of the catalog's list as it stands (the driver has filtered it),
// one line per release in console form, a "releases" element inside the
// status document in XML form.

#include <cstdint>

#include "common/checked_pointer.h"
#include "run/Reporter.h"

class BuildManager;
class MicroUpdateManager;

class ReleasesReporter : public Reporter {
public:
    enum Mode : std::int32_t {
        ListReleases = 0,  // --show-all-releases, --show-releases
        CheckUpdates = 1,  // --check-updates: the XML form leaves out what is up to date
    };

    // The patch manager tells the patches available for the installed
    // release; --show-all-releases has none. None of the objects is owned.
    ReleasesReporter(BuildManager* catalog, MicroUpdateManager* patchManager, std::int32_t mode);

    // An empty list is told by a plain report: "no updates" (ok) in
    // CheckUpdates mode, "no suitable product versions" (error) otherwise.
    std::ostream& put(std::ostream& out) const override;

private:
    std::ostream& putText(std::ostream& out) const;
    std::ostream& putXml(std::ostream& out) const;

    checked_pointer<BuildManager> catalog_;
    MicroUpdateManager* patchManager_;
    std::int32_t mode_;
};

#endif

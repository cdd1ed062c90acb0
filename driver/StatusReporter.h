#ifndef MORDIVAL_DRIVER_STATUSREPORTER_H
#define MORDIVAL_DRIVER_STATUSREPORTER_H

// The answer to --query-status (and to the service mode while another
// installer works): whether an installer is busy, followed by the progress of
// the current or last installation as the shared status area holds it.
// Printing it stops the status server once the installation has finished.

#include "run/Reporter.h"

class StatusReporter : public Reporter {
public:
    using Reporter::Reporter;

    // Reads the status area (creating an empty one when there is none); its
    // lock errors pass on before anything is written.
    std::ostream& put(std::ostream& out) const override;
};

#endif

#ifndef MORDIVAL_DRIVER_SOURCEREPORTERS_H
#define MORDIVAL_DRIVER_SOURCEREPORTERS_H

// The answers to --show-additional-source-types and --show-additional-sources:
// a table in console form, a "sources" element inside the status document in
// XML form.

#include <vector>

#include "common/checked_pointer.h"
#include "driver/Options.h"
#include "run/Reporter.h"

// The kinds of additional source this system accepts with --add-source. The
// Debian road takes none.
class AddSourceTypesReporter : public Reporter {
public:
    AddSourceTypesReporter();
    std::ostream& put(std::ostream& out) const override;
};

// The additional sources configured for the run. URL credentials are masked.
class AddSourcesReporter : public Reporter {
public:
    explicit AddSourcesReporter(const std::vector<Options::AdditionalSource>* sources);
    std::ostream& put(std::ostream& out) const override;

private:
    checked_pointer<const std::vector<Options::AdditionalSource>> sources_;
};

#endif

#ifndef MORDIVAL_DRIVER_INSTALLATIONTYPESREPORTER_H
#define MORDIVAL_DRIVER_INSTALLATIONTYPESREPORTER_H

// The answer to --show-installation-types: the installation types (presets
// of components) of every product about to be installed for the first time,
// product by product, as text or as the XML status document.

#include "common/checked_pointer.h"
#include "run/Reporter.h"

class InstTypes;

class InstallationTypesReporter : public Reporter {
public:
    // The table the build loader filled (the component manager keeps it).
    explicit InstallationTypesReporter(const InstTypes* types);

    // A table without products (every selected product is installed
    // already) throws the user error, writing nothing.
    std::ostream& put(std::ostream& out) const override;

private:
    checked_pointer<const InstTypes> types_;
};

#endif

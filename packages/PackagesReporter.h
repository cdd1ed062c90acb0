#ifndef MORDIVAL_PACKAGES_PACKAGESREPORTER_H
#define MORDIVAL_PACKAGES_PACKAGESREPORTER_H

// The package plan of an installation: which operating-system packages will
// be installed ("[I]"), upgraded ("[U]") or removed ("[R]"). --show-packages
// prints it (text or the XML status document); the error report keeps its
// text form.

#include <vector>

#include "common/checked_pointer.h"
#include "run/Reporter.h"

class Package;
class Repository;

class PackagesReporter : public Reporter {
public:
    enum : int { INSTALL = 0, UPGRADE = 1, REMOVE = 2 };

    // plan: the resolved list as the installer back end gave it (dummy
    // removers included); none of the three is owned.
    PackagesReporter(const std::vector<Package*>* plan, Repository* repository, bool xmlForm);

    std::ostream& put(std::ostream& out) const override;

private:
    std::ostream& putText(std::ostream& out, const std::vector<std::pair<Package*, int>>& entries) const;
    std::ostream& putXml(std::ostream& out, const std::vector<std::pair<Package*, int>>& entries) const;

    const std::vector<Package*>* plan_;
    checked_pointer<Repository> repository_;
    bool xmlForm_;
};

#endif

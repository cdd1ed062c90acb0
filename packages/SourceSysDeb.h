#ifndef MORDIVAL_PACKAGES_SOURCESYSDEB_H
#define MORDIVAL_PACKAGES_SOURCESYSDEB_H

// The packages installed on a Debian or Ubuntu system, as dpkg-query lists
// them: name, version (epoch and revision included), architecture and
// provides. dpkg keeps no more that we use, so the full list adds nothing.

#include <string>

#include "packages/Source.h"

class SourceSysDeb : public Source {
public:
    explicit SourceSysDeb(Repository* repository);
    ~SourceSysDeb() override;

    // readSystemPackagesBrief.
    void doGetBrief() override;
    void doGetFull() override;

    // The installed version of one package without its Debian revision (an
    // epoch stays); "" when the package is not installed.
    std::string getPkgVersionFromSystemDirectly(const std::string& packageName);
};

#endif

#ifndef MORDIVAL_PACKAGES_SOURCESYSRPM_H
#define MORDIVAL_PACKAGES_SOURCESYSRPM_H

// The packages installed on an RPM-based system, as rpm lists them.
//
// The brief list (names, versions, named provides) streams from rpm straight
// into the repository on every run. The full list (requires, every installed
// file with its mode and digest, conflicts, obsoletes) is large and read only
// when the rpm back end resolves by itself; it goes through the file
// "/tmp/mordival_system_packages.cache", which stays in place afterwards.

#include <string>

#include "packages/Source.h"

class SourceSysRPM : public Source {
public:
    explicit SourceSysRPM(Repository* repository);
    ~SourceSysRPM() override;

    void doGetBrief() override;
    void doGetFull() override;

    // The installed version (rpm's VERSION, without epoch and release) of
    // one package; "" when rpm does not report exactly one.
    std::string getPkgVersionFromSystemDirectly(const std::string& packageName);

    static const char* const cacheFile;
};

#endif

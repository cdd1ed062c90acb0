#ifndef MORDIVAL_SOURCES_SOURCECONFIG_H
#define MORDIVAL_SOURCES_SOURCECONFIG_H

// The packages that the loaded build descriptions name for their components.
// They serve the component and dependency work on brief package information
// and leave the repository when the full information is read (the full
// records come from the product package sources).
//
// A lazy add-on's packages get a source of their own, SourceConfigLazyAddon,
// so that later steps can tell which add-on build a package belongs to: the
// component tree shows such a package only to the components of that build.

#include <memory>

#include "catalog/Build.h"
#include "packages/Source.h"

class Package;
class Repository;

class SourceConfig : public Source {
public:
    // Registers the source in the repository (empty).
    explicit SourceConfig(Repository* repository);
    ~SourceConfig() override;

    // Adds the package to the repository with this source as its origin.
    void addPackage(Package* p);

    // Nothing: the packages are added by the build loader.
    void doGetBrief() override;
    // Forgets this source's packages.
    void doGetFull() override;
};

class SourceConfigLazyAddon : public SourceConfig {
public:
    SourceConfigLazyAddon(Repository* repository, const std::weak_ptr<Build>& addon);
    ~SourceConfigLazyAddon() override;

    // The lazy add-on build the source was made for; expired when the build
    // is gone.
    std::weak_ptr<Build> getAddon() const { return addon_; }

private:
    std::weak_ptr<Build> addon_;
};

#endif

#ifndef MORDIVAL_DRIVER_PACKAGEMANAGERS_H
#define MORDIVAL_DRIVER_PACKAGEMANAGERS_H

// The choice of the configurator that prepares the system's package tool for
// the run, and the holder that undoes its configuration however the run ends.

#include <memory>
#include <string>

#include "engine/SystemSpecificConfigurator.h"

class ComponentManager;
class Repository;
class SourceManager;

namespace driver {

// The configurator of this system's package tool for the run (up2date, yum or
// APT), or null when the tool is left alone. A choice that differs from the
// previous call's forgets the cached configuration check.
std::unique_ptr<SystemSpecificConfigurator> checkSystemPackageManagers(Repository* repository,
                                                                        const std::string& source,
                                                                        ComponentManager* components,
                                                                        SourceManager* sources);

// The configurator's configuration check, asked once and cached until the
// choice of configurator changes.
std::string configurationCheckResult(SystemSpecificConfigurator* configurator);

// Owns the run's configurator; never empty (a dummy stands in for none).
// Dropping a configurator, by replace(), reset() or the holder's end,
// restores the package tool's configuration first (unless the administrator
// asked to keep it, --skip-cleanup), also when the run ends with an error or
// is interrupted. A failed restore is logged, never thrown.
class ConfiguratorHolder {
public:
    ConfiguratorHolder(std::unique_ptr<SystemSpecificConfigurator> configurator, bool restoreAtEnd);
    ~ConfiguratorHolder();
    ConfiguratorHolder(const ConfiguratorHolder&) = delete;
    ConfiguratorHolder& operator=(const ConfiguratorHolder&) = delete;

    // Drops the held configurator and holds the new one (a dummy for none).
    void replace(std::unique_ptr<SystemSpecificConfigurator> configurator);
    // Drops the held configurator; a dummy takes its place.
    void reset() { replace(std::unique_ptr<SystemSpecificConfigurator>()); }

    SystemSpecificConfigurator* get() const { return configurator_.get(); }
    SystemSpecificConfigurator* operator->() const { return configurator_.get(); }

private:
    void restore() noexcept;

    std::unique_ptr<SystemSpecificConfigurator> configurator_;
    bool restore_;
};

}  // namespace driver

#endif

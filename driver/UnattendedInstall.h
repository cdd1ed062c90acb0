#ifndef MORDIVAL_DRIVER_UNATTENDEDINSTALL_H
#define MORDIVAL_DRIVER_UNATTENDEDINSTALL_H

// The second half of the unattended driver: what an installation, upgrade or
// removal given on the command line (and --show-packages) does once the
// catalog is read, the releases are selected and the component tree is
// loaded and checked. It turns the selection options into component states,
// adds the packages to remove, examines, resolves, answers --show-packages,
// checks patches, kernel packages and disk space, installs, applies patches
// and writes the time statistics.
//
// It works on the unattended driver's objects, which the driver owns and
// releases in its own order; the change set, the examination and the
// installer are made here into the driver's slots.

#include <memory>
#include <string>

#include "catalog/BuildLoader.h"

class BuildManager;
class ComponentManager;
class ComponentsChangeset;
class ComponentsExamine;
class FileFetcher;
class Installer;
class MicroUpdateManager;
class Options;
class ParamManager;
class Repository;
class SourceManager;
class SystemSpecificConfigurator;

namespace driver {

struct UnattendedRun {
    const Options& options;
    std::string source;  // the update source as text
    std::string target;  // the target directory
    Repository& repository;
    FileFetcher& fetcher;
    BuildManager& catalog;
    ComponentManager& components;
    SourceManager& sources;
    ParamManager& params;
    MicroUpdateManager& patches;
    SystemSpecificConfigurator* configurator;
    BuildLoader::guards_t& guards;
    // Filled here; owned by the driver.
    std::unique_ptr<ComponentsChangeset>& changeset;
    std::unique_ptr<ComponentsExamine>& examine;
    std::unique_ptr<Installer>& installer;
};

// Returns after a finished installation road (the body then reports success);
// ends the run itself through the exit helpers, or throws.
void changeComponents(UnattendedRun& run);

// Marks the components of every product's selection in the options.
void selectFromOptions(const Options& options, BuildManager& catalog, ComponentManager& components);

}  // namespace driver

#endif

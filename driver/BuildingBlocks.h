#ifndef MORDIVAL_DRIVER_BUILDINGBLOCKS_H
#define MORDIVAL_DRIVER_BUILDINGBLOCKS_H

// Steps that every driver which installs takes in the same way: the package
// repository with its source of installed system packages, the product
// catalog read from the update source and filtered for this system, and the
// releases that the options select.

#include <memory>
#include <string>

class BuildManager;
class ComponentManager;
class FileFetcher;
class Installer;
class Repository;
class Source;
class SystemSpecificConfigurator;

namespace driver {

// Gives the repository its source of the packages installed on this system
// (dpkg on Debian and Ubuntu, none on "Apple", rpm elsewhere). With `warn`
// set and a source already made, only logs a warning and keeps that one.
void createSystemPackageSource(Repository* repository, bool warn);

// The source made by createSystemPackageSource; null before and on "Apple".
Source* systemPackageSource();

// Destroys the system package source, which leaves its repository. A driver
// calls it before it destroys the repository the source was made for, so that
// no source outlives its repository.
void releaseSystemPackageSource();

// Reads the catalog of `source` (a SourceUrl text) with its states computed
// and filtered by the options: makes the repository when the slot is empty
// (with its system source, brief lists read), and replaces the fetcher and
// the catalog. Errors of the steps leave it.
void loadBuildManager(const std::string& source, const std::string& targetDirectory,
                      std::unique_ptr<Repository>& repository, std::unique_ptr<FileFetcher>& fetcher,
                      std::unique_ptr<BuildManager>& catalog);

// Selects, for each release selection of the options in order, the latest,
// the installed or the named release of its product. An installed release
// that the catalog no longer offers is the user error "err_rel_nocurrent".
void selectCurrentRelease(BuildManager* catalog);

// Marks the components of the product's installation type for installation:
// "Full" every component of every loaded product, "Custom" its own list or,
// with none, the product's base component; any other type its listed names
// (warning about those not found). An unknown product or type throws.
void selectComponentsByInstallationType(ComponentManager* components, const std::string& typeName,
                                        const std::string& productId);

// The installer back end of the run (owned by the caller): the
// configurator's own when it makes one, else the rpm back end when the base
// component (of any product) consists of RPM packages, else null. The
// configurator may be null.
Installer* createInstaller(Repository* repository, ComponentManager* components,
                           SystemSpecificConfigurator* configurator);

}  // namespace driver

#endif

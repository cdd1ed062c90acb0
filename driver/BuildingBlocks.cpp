/*
 * Builds the shared objects of an installing run and makes the choices that depend on the system
 * and the options. loadBuildManager makes the repository on first use, then reads and filters the
 * catalog; selectCurrentRelease picks releases in that catalog; selectComponentsByInstallationType
 * marks the components to install, and createInstaller chooses the back end for them. The steps
 * share one process-wide pointer, systemSource, which is tied to the repository it was made for.
 */
#include "driver/BuildingBlocks.h"

#include "catalog/BuildManager.h"
#include "common/Log.h"
#include "common/Opsys.h"
#include "common/error.h"
#include "components/ComponentManager.h"
#include "driver/Options.h"
#include "engine/InstallRPM.h"
#include "engine/SystemSpecificConfigurator.h"
#include "messages/format.h"
#include "packages/Repository.h"
#include "packages/SourceSysDeb.h"
#include "packages/SourceSysRPM.h"
#include "sources/FileFetcher.h"
#include "sources/SourceUrl.h"

namespace driver {

namespace {

// Set once per repository and kept for the process: the wizards read the
// catalog several times over one repository.
Source* systemSource = nullptr;

}  // namespace

void createSystemPackageSource(Repository* repository, bool warn) {
    if (warn && systemSource) {
        Log::Record(0, true) << "Warning: system reader Source is already allocated";
        return;
    }
    const std::string osName = Opsys::instance().name();
    // The name is tried first, then isDebianLike() catches derived systems that report another
    // name. Whatever is left, an unknown name included, gets the rpm reader.
    if (osName == "Apple")
        systemSource = nullptr;
    else if (osName == "Debian" || osName == "Ubuntu" || Opsys::instance().isDebianLike())
        systemSource = new SourceSysDeb(repository);
    else
        systemSource = new SourceSysRPM(repository);
}

Source* systemPackageSource() { return systemSource; }

// Deleting null does nothing and the pointer is cleared afterwards, so a second call is harmless
// and systemPackageSource() gives null until the next source is made.
void releaseSystemPackageSource() {
    delete systemSource;
    systemSource = nullptr;
}

void loadBuildManager(const std::string& source, const std::string& targetDirectory,
                      std::unique_ptr<Repository>& repository, std::unique_ptr<FileFetcher>& fetcher,
                      std::unique_ptr<BuildManager>& catalog) {
    // A filled slot is kept with the packages already read, so a second call with it rereads the
    // catalog but not the installed system.
    if (!repository) {
        repository.reset(new Repository());
        createSystemPackageSource(repository.get(), false);
        repository->readBrief();
    }
    // The old catalog may point into files of the old fetcher: it goes first.
    catalog.reset();
    // The source text is split in two: the directory part becomes the base of the fetcher, and the
    // last part names the catalog that BuildManager reads through it.
    fetcher.reset(new FileFetcher(SourceUrl(sourceDirName(source)), targetDirectory));
    catalog.reset(new BuildManager(*fetcher, sourceBaseName(source)));

    const Options& options = Options::instance();
    catalog->calculateReleaseStates(*repository);
    // Warnings are collected before the removals, while releases that the next steps drop are
    // still in the catalog.
    catalog->collectWarnings(options.releaseTiers);
    catalog->removeNotActualReleases();
    catalog->removeHiddenForCleanInstall();
    catalog->cropReleasesByTiers(options.releaseTiers, options.selectedReleaseIds);
}

void selectCurrentRelease(BuildManager* catalog) {
    if (!catalog) throw internalError("main.cpp", 942);
    // Selections take effect one by one, so when a later one throws, the earlier ones stay
    // selected.
    for (const Options::ReleaseSelection& selection : Options::instance().releaseSelections) {
        switch (selection.kind) {
        case Options::ReleaseSelection::Latest:
            catalog->selectRelease(selection.productId, catalog->latestReleaseId(selection.productId));
            break;
        case Options::ReleaseSelection::Current: {
            const std::string id = catalog->installedReleaseId(selection.productId);
            if (id.empty()) throw error(2, 1, 1, 2) << msgf("err_rel_nocurrent", selection.productId);
            catalog->selectRelease(selection.productId, id);
            break;
        }
        case Options::ReleaseSelection::ById:
            catalog->selectRelease(selection.productId, selection.releaseId);
            break;
        default:
            throw internalError("main.cpp", 959);
        }
    }
}

void selectComponentsByInstallationType(ComponentManager* components, const std::string& typeName,
                                        const std::string& productId) {
    if (!components) throw internalError("main.cpp", __LINE__);
    Log::Record(2, true) << "Select components by installation type: product = " << productId
                         << ", installation type = " << typeName;
    const ProductInstTypes& types = components->findInstallTypes(productId);
    const InstType& type = types.findInstallType(typeName);
    // The product and type were looked up above, so an unknown name throws even for FULL, which
    // then ignores the product and starts from the root nodes.
    switch (type.kind) {
    case InstType::FULL:
        components->selectAllOfProduct(components->nodes, QmComponent::SELECTED, std::string(), false);
        return;
    case InstType::CUSTOM:
        // A custom type with an empty list requests just the base component and returns; one that
        // lists two names goes on to the marking below, like the other types.
        if (type.components.empty()) {
            components->changeState(*components->getBaseComponent(productId), ComponentsChangeset::REQ_INSTALL);
            return;
        }
        break;
    default:
        break;
    }
    ComponentManager::MarkSpecifiedNamesComponents mark(*components, productId, type.components,
                                                       QmComponent::SELECTED);
    components->visit(mark);
}

Installer* createInstaller(Repository* repository, ComponentManager* components,
                           SystemSpecificConfigurator* configurator) {
    if (configurator) {
        // The configurator is asked first, so its own back end wins even where the base component
        // consists of RPM packages. A null result is left for the caller to handle.
        if (Installer* own = configurator->createInstaller(*components)) return own;
    }
    if (components->getBaseComponent("")->isRpmComponent()) return new InstallRPM(repository, components, configurator);
    return nullptr;
}

}  // namespace driver

/*
 * Carries a run from the chosen releases to the installed system, one step per function, with all
 * objects kept in the slots of RunObjects. loadSelectedBuilds needs the repository, fetcher and
 * catalog and fills the component, source, settings and patch managers; the source, package
 * system, tree and settings steps work on those. resolvePackages then creates the installer that
 * refuseKernelUnlessAllowed and installWithPatches demand. The reset methods take the slots down
 * again in layers: selection, catalog with fetcher, repository.
 */
#include "driver/InstallSteps.h"

#include <sstream>
#include <utility>

#include "catalog/BuildManager.h"
#include "common/Log.h"
#include "common/Messages.h"
#include "common/error.h"
#include "common/strutil.h"
#include "components/ComponentManager.h"
#include "components/ComponentsChangeset.h"
#include "components/LazyAddonProcessor.h"
#include "components/ParamManager.h"
#include "driver/BuildingBlocks.h"
#include "driver/Options.h"
#include "driver/ReportError.h"
#include "engine/ComponentsExamine.h"
#include "engine/Installer.h"
#include "engine/TimeReport.h"
#include "packages/Repository.h"
#include "packages/Source.h"
#include "patches/MicroUpdateManager.h"
#include "sources/FileFetcher.h"
#include "sources/ProductInf3FileGuard.h"
#include "sources/SourceManager.h"
#include "sources/SourceUrl.h"

namespace driver {

namespace {

// Turns a step called too early into an internal error that carries the line of the call, where an
// empty slot would otherwise be dereferenced.
template <class T>
T& required(const std::unique_ptr<T>& slot, int line) {
    if (!slot) throw internalError("InstallSteps.cpp", line);
    return *slot;
}

}  // namespace

RunObjects::RunObjects(const std::string& source_, const std::string& target_)
    : source(source_),
      target(target_),
      configurator(std::unique_ptr<SystemSpecificConfigurator>(), !Options::instance().skipCleanup) {}

RunObjects::~RunObjects() {
    // Members would go in the reverse order of their declaration too; the
    // explicit order keeps the configurator's restore before the managers
    // whose objects it was made for, and the system source before the
    // repository it lives in.
    resetAll();
}

// Keeps an existing repository, such as one that loadBuildManager has already filled, so the
// installed packages are not read twice.
void RunObjects::ensureRepository() {
    if (repository) return;
    repository.reset(new Repository());
    createSystemPackageSource(repository.get(), false);
    repository->readBrief();
}

// Drops what belongs to one selection of releases and keeps repository, fetcher and catalog, so
// another selection can be loaded without reading the catalog again. The component tree goes last
// because the patch manager, the installer and the examination were made with pointers to it.
void RunObjects::resetSelection() {
    changeset.reset();
    configurator.reset();
    patches.reset();
    installer.reset();
    examine.reset();
    guards.clear();
    params.reset();
    sources.reset();
    components.reset();
}

void RunObjects::resetPreferences() {
    resetSelection();
    // The catalog may point into files of the fetcher: it goes first.
    catalog.reset();
    fetcher.reset();
}

void RunObjects::resetAll() {
    resetPreferences();
    dropRepository();
}

void RunObjects::dropRepository() {
    if (!repository) return;
    // The system package source was made for this repository and must
    // leave it before it goes.
    releaseSystemPackageSource();
    repository.reset();
}

// The guards do the checking, but the answer is read from the global flag. With no guards, as
// after releaseGuards(), it is whatever the flag already holds.
bool RunObjects::newBuildAvailable() {
    for (const std::shared_ptr<ProductInf3FileGuard>& guard : guards)
        if (guard) guard->checkForNewBuild();
    return ::newBuildAvailable.load();
}

void RunObjects::releaseGuards() { guards.clear(); }

// The three slots are checked before anything is reset, so a missing one throws while the former
// selection is still whole.
void loadSelectedBuilds(RunObjects& run) {
    Repository& repository = required(run.repository, __LINE__);
    FileFetcher& fetcher = required(run.fetcher, __LINE__);
    BuildManager& catalog = required(run.catalog, __LINE__);
    run.resetSelection();
    // Packages of the former selection's builds must not meet the new ones.
    repository.keepSystemPackagesOnly();
    run.components.reset(new ComponentManager());
    run.sources.reset(new SourceManager(&repository));
    run.params.reset(new ParamManager());
    // The patch manager takes a plain pointer to the component tree, so the tree must be made
    // first.
    run.patches.reset(new MicroUpdateManager(&fetcher, run.components.get()));
    BuildLoader loader(repository, *run.components, fetcher, *run.sources, *run.params, *run.patches, run.guards);
    loader.brindlepage = catalog.isProductSelected("brindlepage");
    // The loader goes through the catalog first and commits after the walk; if a build throws on
    // the way, commit() is not reached.
    catalog.accept(loader);
    loader.commit();
}

void addPackageSources(RunObjects& run) {
    SourceManager& sources = required(run.sources, __LINE__);
    sources.addSystemExtSource(run.components.get());
    const Options& options = Options::instance();
    sources.addAdditionalSources(options.additionalSources, options.targetDirectory);
}

void configurePackageSystem(RunObjects& run) {
    // The configurator is stored in the run before configure() is called, so it already has its
    // owner if configure() throws.
    run.configurator.replace(
        checkSystemPackageManagers(run.repository.get(), run.source, run.components.get(), run.sources.get()));
    run.configurator->configure();
}

// Brings the component tree in line with the packages: brief lists first, then the installed state
// of each component, then the removal of radio groups, and last the patch marks, which are set on
// the tree that remains.
void prepareComponentTree(RunObjects& run) {
    Repository& repository = required(run.repository, __LINE__);
    ComponentManager& components = required(run.components, __LINE__);
    // The lists read when the repository was made predate the sources of the selected builds, so
    // they are read again before any state is worked out.
    repository.readBrief();
    {
        ComponentManager::PreparePackagesList prepare;
        components.visit(prepare);
        run.configurator->prepareAvailablePackagesList(prepare.names);
    }
    {
        ComponentManager::CheckInstalled check(repository, run.configurator.get());
        components.visit(check);
    }
    {
        ComponentManager::ShriveledRadioGroupsRemover remover(components);
        components.visit(remover);
        remover.finish();
    }
    required(run.patches, __LINE__).markComponentsWithMicroUpdates();
}

void activateAddons(RunObjects& run) {
    LazyAddonProcessor lazy(required(run.repository, __LINE__), required(run.fetcher, __LINE__),
                            required(run.sources, __LINE__),
                            checked_pointer<SystemSpecificConfigurator>(run.configurator.get()));
    required(run.components, __LINE__).visit(lazy);
    lazy.apply();
}

std::unique_ptr<ComponentsExamine> makeExamination(RunObjects& run) {
    return std::unique_ptr<ComponentsExamine>(
        new ComponentsExamine(&required(run.components, __LINE__), run.fetcher.get()));
}

void prepareSettings(RunObjects& run) {
    ParamManager& params = required(run.params, __LINE__);
    params.prepare(required(run.components, __LINE__));
    // Values from the options go in after prepare() has matched the settings with the component
    // tree.
    params.loadFromOptions();
    setReportComponents(run.catalog.get(), run.components.get());
}

// The result is not kept in the run, so the caller must destroy it before asking for another
// installer; the reset below reaches only the one stored in the run.
std::unique_ptr<Installer> makeShortLivedInstaller(RunObjects& run) {
    // One installer at a time: each carries the process's per-release
    // progress, which admits one live object.
    run.installer.reset();
    std::unique_ptr<Installer> installer(createInstaller(&required(run.repository, __LINE__),
                                                         &required(run.components, __LINE__),
                                                         run.configurator.get()));
    if (!installer)
        throw error(3, 1, 1, 3) << "No installer back end serves the package format of this system's components.";
    return installer;
}

// Stores the installer in the run. The reference ends with the next call of this or of
// makeShortLivedInstaller, and with resetSelection().
Installer& makeInstaller(RunObjects& run) {
    std::unique_ptr<Installer> installer = makeShortLivedInstaller(run);
    run.installer = std::move(installer);
    return *run.installer;
}

// Every call makes a new installer and resolves from the start, so a list from an earlier call
// must not be used any more.
std::vector<Package*>& resolvePackages(RunObjects& run) {
    Installer& installer = makeInstaller(run);
    std::vector<Package*>& resolved = installer.resolve();
    setReportPackages(installer.packages(), run.repository.get());
    return resolved;
}

// Needs the installer that resolvePackages() leaves in the run; without one it is an internal
// error, not a silent pass.
void refuseKernelUnlessAllowed(RunObjects& run) {
    if (required(run.installer, __LINE__).hasKernelToInstall() && !Options::instance().allowKernelInstall)
        throw error(5, 1, 1, 2) << Messages::get("err_kern_inst");
}

SpaceRequirements spaceRequirements(RunObjects& run) {
    std::map<std::string, long long> needed;
    // The installer's own figure is charged to the target directory when the source is remote.
    // With a local source, or before an installer exists, the components' needs alone count.
    if (run.installer && !isLocalPath(run.source) && run.installer->diskSpaceNeeded != 0)
        needed[run.target] = static_cast<long long>(run.installer->diskSpaceNeeded);
    required(run.components, __LINE__).collectRequiredSpace(needed);
    SpaceRequirements table;
    // Entries of zero or less are dropped before the cast: 300 for "/opt" is kept, while -20 would
    // turn into 18446744073709551596 as an unsigned number.
    for (const std::pair<const std::string, long long>& entry : needed)
        if (entry.second > 0) table[entry.first] += static_cast<std::uint64_t>(entry.second);
    return table;
}

namespace {

// The package tool changed the system behind the repository's back: the
// installed-package view is read again, so that the release states and the
// patches see what is installed now.
void rereadInstalledPackages(RunObjects& run) {
    // There may be no system source, or one made for another repository; in both cases nothing is
    // reread.
    if (Source* system = systemPackageSource())
        if (system->repository == run.repository.get()) system->reloadBrief();
}

}  // namespace

// Installs the resolved packages and then the patches. The slots are checked first, so a missing
// one throws before any file is written or package changed.
InstallOutcome installWithPatches(RunObjects& run) {
    Repository& repository = required(run.repository, __LINE__);
    BuildManager& catalog = required(run.catalog, __LINE__);
    ComponentManager& components = required(run.components, __LINE__);
    MicroUpdateManager& patches = required(run.patches, __LINE__);
    Installer& installer = required(run.installer, __LINE__);

    // The products read their settings from these files while they install.
    required(run.params, __LINE__).exportToFiles();
    // The error-report sender goes to disk before the system changes, so that
    // a failure of the installation can still be reported.
    tryInstallErrorReportUtility();

    Stopwatch stopwatch;
    stopwatch.start();
    TimeReport installation;
    try {
        installer.install(Options::instance().installSystemOnly);
    } catch (...) {
        // A failed installation is reported too, marked as unsuccessful, and the exception goes on
        // to the caller, so no patch is processed after it.
        installation.report(&catalog, &components, false);
        throw;
    }
    installation.report(&catalog, &components, true);

    rereadInstalledPackages(run);
    // The order matters: release states are worked out from the packages just reread, then the
    // record of installed patches is cleaned against the catalog, and only then are patches chosen
    // and applied.
    catalog.calculateReleaseStates(repository);
    patches.cleanInstalledMUDB(&catalog);
    InstallOutcome outcome;
    TimeReport patching;
    outcome.patchesApplied = patches.processPatches(&installer, &repository);
    if (outcome.patchesApplied) patching.report(&catalog, nullptr, true);
    // The stopwatch has run since before the installation, so this time covers packages and
    // patches together, while the two TimeReport objects measure them apart.
    outcome.seconds = stopwatch.elapsed();
    // A failure of an extension does not throw here. It is copied into the outcome, which can then
    // outlive the installer, and the caller decides what to do with it.
    if (const error* failure = installer.extensionFailure()) outcome.extensionFailure.reset(new error(*failure));
    return outcome;
}

// Processes patches without installing packages, so no settings are exported and no package lists
// reread. The installer slot may be empty and is passed on as null; the patch manager must exist.
InstallOutcome applyPatchesOnly(RunObjects& run, bool recordTime) {
    Stopwatch stopwatch;
    stopwatch.start();
    TimeReport patching;
    InstallOutcome outcome;
    outcome.patchesApplied =
        required(run.patches, __LINE__).processPatches(run.installer.get(), run.repository.get());
    if (outcome.patchesApplied && recordTime) patching.report(run.catalog.get(), nullptr, true);
    outcome.seconds = stopwatch.elapsed();
    return outcome;
}

// For 75 seconds the text ends in ": installation time 75 sec."
std::string installationTimeText(const InstallOutcome& outcome) {
    std::ostringstream text;
    text << Messages::get("Mordival") << ": installation time " << outcome.seconds << " sec.";
    return text.str();
}

}  // namespace driver

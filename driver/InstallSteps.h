#ifndef MORDIVAL_DRIVER_INSTALLSTEPS_H
#define MORDIVAL_DRIVER_INSTALLSTEPS_H

// The installation road that the unattended driver, the console wizard and
// the web wizard share: the objects of one run and the steps that load,
// prepare, resolve and install with them. Each step throws `error` (or
// SelfUpgrade::NeedSelfUpgrade while builds are loaded) and never ends the
// run, prints a report or asks a question: how a step's failure or result
// ends the run is the driver's business.
//
// A wizard walks the road like this (each step may be taken again after the
// administrator changed an earlier answer; the resets say what goes):
//
//     RunObjects run(source, target);          // the configurator slot holds a dummy
//     loadBuildManager(run.source, run.target, run.repository, run.fetcher, run.catalog);
//     ... the releases are selected ...
//     loadSelectedBuilds(run);                  // new tree, sources, settings, patches
//     addPackageSources(run);                   // extensions and --add-source
//     configurePackageSystem(run);              // replaces the configurator in the slot
//     configurationCheckResult(run.configurator.get());   // the driver warns or asks
//     prepareComponentTree(run);
//     ... the components are selected ...
//     activateAddons(run);
//     run.examine = makeExamination(run);       // the driver judges the results
//     prepareSettings(run);
//     std::vector<Package*>& plan = resolvePackages(run);
//     if (plan.empty()) {
//         InstallOutcome outcome = applyPatchesOnly(run, true);
//         ...                                   // "install_ok" or "components_allready_installed"
//     } else {
//         ... old patches, held packages, implicit changes: the driver decides ...
//         refuseKernelUnlessAllowed(run);
//         SpaceRequirements space = spaceRequirements(run);   // the driver shows it
//         InstallOutcome outcome = installWithPatches(run);
//         if (outcome.extensionFailure) throw *outcome.extensionFailure;
//     }
//
// The web wizard installs in a thread of its own: the run's objects are then
// used by that thread alone until the job ends.
//
// The per-release progress that an installer makes admits one live object:
// makeInstaller() and makeShortLivedInstaller() empty the run's installer
// slot before they make a new one, so that a short-lived installer (one that
// only resolves, to look at the plan) never meets another.

#include <memory>
#include <string>
#include <vector>

#include "catalog/BuildLoader.h"
#include "common/diskspace.h"
#include "common/error.h"
#include "driver/PackageManagers.h"

class BuildManager;
class ComponentManager;
class ComponentsChangeset;
class ComponentsExamine;
class FileFetcher;
class Installer;
class MicroUpdateManager;
class Package;
class ParamManager;
class Repository;
class SourceManager;

namespace driver {

// The objects of one run. The slots start empty (the configurator slot holds
// a dummy); the steps fill them, the resets and the destructor empty them in
// an order in which nothing outlives what it points into: the change set,
// the configurator (which undoes its configuration of the package tool
// unless --skip-cleanup was given), the patch manager, the installer, the
// examination, the build-file guards, the settings, the sources, the tree,
// the catalog, the fetcher, the system package source and the repository.
class RunObjects {
public:
    // The update source as text and the target directory of the downloads.
    RunObjects(const std::string& source, const std::string& target);
    ~RunObjects();
    RunObjects(const RunObjects&) = delete;
    RunObjects& operator=(const RunObjects&) = delete;

    std::string source;
    std::string target;

    std::unique_ptr<Repository> repository;
    std::unique_ptr<FileFetcher> fetcher;
    std::unique_ptr<BuildManager> catalog;
    std::unique_ptr<ComponentManager> components;
    std::unique_ptr<SourceManager> sources;
    std::unique_ptr<ParamManager> params;
    BuildLoader::guards_t guards;
    std::unique_ptr<ComponentsExamine> examine;
    std::unique_ptr<Installer> installer;
    std::unique_ptr<MicroUpdateManager> patches;
    ConfiguratorHolder configurator;
    std::unique_ptr<ComponentsChangeset> changeset;

    // Makes the repository with the installed system's packages (brief list
    // read) when there is none.
    void ensureRepository();

    // What a new selection of releases drops: the tree, the sources, the
    // settings, the configurator (back to a dummy, after undoing its
    // configuration), the loaded build descriptions, the patch manager, the
    // examination, the installer and the change set.
    void resetSelection();
    // A change of the source, target or proxy: the catalog and the fetcher
    // as well.
    void resetPreferences();
    // Everything, the repository too.
    void resetAll();

    // Fetches every loaded build description again and tells whether the
    // update source published a new build meanwhile (newBuildAvailable). For
    // a driver that handles a failure and goes on, where the guards' own
    // check (when they are dropped by a failure) comes too late. Never throws.
    bool newBuildAvailable();
    // A run that ends well has nothing to re-check: drops the guards.
    void releaseGuards();

private:
    void dropRepository();
};

// Loads the descriptions of the selected builds into a new component tree,
// with new source, settings and patch managers (what the former selection
// had is dropped first, see resetSelection). Needs the repository, the
// fetcher and the catalog.
void loadSelectedBuilds(RunObjects& run);

// The package sources beside the builds': the panel's installed extensions
// and the administrator's additional sources (--add-source).
void addPackageSources(RunObjects& run);

// Chooses this system's configurator, puts it in the slot (the former one
// undoes its configuration) and lets it configure the package tool for the
// run.
void configurePackageSystem(RunObjects& run);

// Reads what is installed and what the package tool offers for the tree's
// packages, checks which components are installed, drops radio groups that
// lost their choices and marks the components that have patches.
void prepareComponentTree(RunObjects& run);

// Walks the tree with the add-on processor, which brings in the package
// sources of the add-ons that the selection needs.
void activateAddons(RunObjects& run);

// A new examination of the selected components (its results are collected
// and logged whether or not the driver runs the checks).
std::unique_ptr<ComponentsExamine> makeExamination(RunObjects& run);

// Gives the settings of the selected components their values from the
// options and records the selection for the error report.
void prepareSettings(RunObjects& run);

// The run's installer back end, in the run's installer slot (emptied first).
// A clear error when no back end serves this system's packages.
Installer& makeInstaller(RunObjects& run);
// An installer that the caller owns, e.g. to look at a plan before the
// selection is final. The run's installer slot is emptied first.
std::unique_ptr<Installer> makeShortLivedInstaller(RunObjects& run);

// makeInstaller, then the resolution; the packages are recorded for the
// error report. Returns the plan (empty: nothing to install or remove).
std::vector<Package*>& resolvePackages(RunObjects& run);

// Refuses a plan that installs a kernel package ("err_kern_inst") unless
// --allow-kernel-install was given. Every driver takes it before it installs
// (the web wizard's job too: nobody is asked there).
void refuseKernelUnlessAllowed(RunObjects& run);

// What the installation needs, by directory in KiB: the downloads in the
// target directory (from a source that is not local, when the back end
// knows their size) and what the builds say their directories need.
SpaceRequirements spaceRequirements(RunObjects& run);

// How an installation or a patch application went, for the driver's ending.
struct InstallOutcome {
    bool patchesApplied = false;
    // Seconds from the start of the installation to the end of the patches.
    double seconds = 0;
    // Set when extensions failed after the packages went in: the rest is
    // installed, but the run must not end as a plain success.
    std::shared_ptr<const error> extensionFailure;
};

// The installation, the same for every driver (the web wizard's job too):
// exports the typed settings to the products' files,
// writes the error-report sender to disk, installs (--install-system-only
// from the options), records the time statistics, reads the installed
// packages again, computes the release states anew and applies the
// patches. A failure of the installation is recorded as failed and thrown.
InstallOutcome installWithPatches(RunObjects& run);

// Nothing to install: applies the pending patches; with recordTime the time
// statistics get a record when patches were applied.
InstallOutcome applyPatchesOnly(RunObjects& run, bool recordTime);

// The line each driver logs at the end (at its own level): the installer's
// name, ": installation time ", the seconds and " sec.".
std::string installationTimeText(const InstallOutcome& outcome);

}  // namespace driver

#endif

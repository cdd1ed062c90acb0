#ifndef MORDIVAL_ENGINE_INSTALLER_H
#define MORDIVAL_ENGINE_INSTALLER_H

// The installer back end: turns the selected components into the packages to
// install, upgrade or remove, checks that set, and applies it.
//
//     std::unique_ptr<Installer> installer(driver::createInstaller(&repo, &components, configurator));
//     installer->resolve();
//     report(installer->packages());
//     installer->checkPackageSet(options.holdPackages);
//     if (installer->hasKernelToInstall() && !allowed) ...;
//     if (spaceCheck) compare(installer->diskSpaceNeeded);
//     installer->install(options.installSystemOnly);
//
// The base runs everything that does not depend on the package tool: the
// bootstrapper's "prep" and "post" actions around the installation and the
// "pkgs" rollback after a failed one, the extension packages, the hold and
// downgrade checks, and the group-by-group installation loop that the rpm
// back end uses. The apt, yum and up2date back ends replace that loop with
// one run of their package tool.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/checked_pointer.h"
#include "common/error.h"
#include "packages/Repository.h"

class ComponentManager;
class ProductsProgress;
class SystemSpecificConfigurator;

class Installer {
public:
    virtual ~Installer();
    Installer(const Installer&) = delete;
    Installer& operator=(const Installer&) = delete;

    // Fills the bootstrap packages and the resolved list once and returns the
    // list: everything to install or upgrade, and the dummy removers of what
    // goes.
    virtual cpkgs_t& resolve() = 0;
    // Refuses a set that removes or replaces a package whose name matches a
    // hold pattern ("err_rmhold", "err_hold_replace"), or that would
    // downgrade an installed package where the package tool does not decide
    // that itself ("err_downgrade"). A pattern that does not compile is an
    // error too.
    virtual void checkPackageSet(const std::vector<std::string>& holdPatterns);
    // The installation: download, "prep" actions, extensions to remove, the
    // packages, "post" actions, extensions to install. With systemOnly only
    // the operating-system packages are installed (see handlesSystemOnly).
    virtual void install(bool systemOnly);

    // The resolved list (valid after resolve).
    cpkgs_t& packages() { return packages_; }
    const cpkgs_t& packages() const { return packages_; }
    // The packages that go in before all others.
    const cpkgs_t& bootstrapPackages() const { return bootstrapPackages_; }
    // Whether a package of the list that is not installed yet is a kernel.
    bool hasKernelToInstall() const;

    // After install(): the error that names the extensions whose utility run
    // failed, or null when none did. Those failures do not stop the
    // installation, but the run must not end as a plain success.
    const error* extensionFailure() const { return extensionFailure_.get(); }

    // KiB the installation needs; 0 unless the back end computes it.
    std::uint32_t diskSpaceNeeded = 0;
    // Set by back ends whose whole-list installation itself decides what a
    // system-only installation installs.
    bool handlesSystemOnly = false;

    // ---- the per-group installation loop (used by the rpm back end) ----

    // Fills installGroup with the next group of installList that can be
    // installed together: a package whose requirements are all installed
    // (with its twin for another architecture), or a closure of packages that
    // need each other. `tiny` holds the resolved list and the installed
    // packages.
    void prepareInstallStep(cpkgs_t& installGroup, cpkgs_t& installList, Repository& tiny);
    // Records a handled group in the repository: its members become
    // installed, what they obsolete or replace with a newer version goes.
    void updateSystemRepository(cpkgs_t& group);

protected:
    // The three objects are not owned; the configurator may be null.
    Installer(Repository* repository, ComponentManager* componentManager, SystemSpecificConfigurator* configurator);

    // The group step: announces and checks one group (the base runs no
    // package tool).
    virtual void installPackages(cpkgs_t& group);
    // Bootstrap packages, then the "prep" actions ("err_prep_actions_failed").
    virtual void installPrep();
    // The whole-list installation; the base installs group by group.
    virtual void installPackages(cpkgs_t& list, bool skipBuildPackages);
    // The "post" actions ("err_post_actions_failed").
    virtual void installPost();
    // Fetches the packages of the list whose source is downloadable.
    virtual void downloadPackages();

    // One progress step and the text as a console line.
    static void announceStep(const std::string& id, const std::string& text);

    checked_pointer<Repository> repository;
    checked_pointer<ComponentManager> componentManager;
    checked_pointer<SystemSpecificConfigurator> configurator;
    cpkgs_t bootstrapPackages_;
    cpkgs_t packages_;
    // Set by the base's group step when it could not put the group onto the
    // system; the loop then ends the installation as a failure.
    bool groupNotInstalled_ = false;

private:
    std::unique_ptr<ProductsProgress> productsProgress;
    std::unique_ptr<error> extensionFailure_;
};

#endif

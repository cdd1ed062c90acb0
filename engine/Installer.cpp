/*
 * Carries the parts of an installation that the back ends share. A back end's resolve fills
 * packages_ and bootstrapPackages_; checkPackageSet then tests the list against holds and versions
 * without changing it, and install works through it. The virtual two-argument installPackages is
 * where a package tool comes in, for the bootstrap packages as well as the main list. A failure on
 * the main list triggers the rollback and is rethrown, while extension failures are stored for the
 * caller to ask for.
 */
#include "engine/Installer.h"

#include <string.h>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/Regexp.h"
#include "common/error.h"
#include "common/termination.h"
#include "components/ComponentManager.h"
#include "engine/Bootstrapper.h"
#include "engine/DebianAPTConfigurator.h"
#include "engine/SystemSpecificConfigurator.h"
#include "engine/YumConfigurator.h"
#include "extensions/ExtCatalogInstaller.h"
#include "messages/format.h"
#include "packages/Dependency.h"
#include "packages/Version.h"
#include "run/ProductsProgress.h"
#include "run/Progress.h"

Installer::Installer(Repository* repository_, ComponentManager* componentManager_,
                     SystemSpecificConfigurator* configurator_)
    : repository(repository_), componentManager(componentManager_), configurator(configurator_) {
    Log::Record(3, true) << "Installer::Installer: create ProductsProgress";
    productsProgress.reset(new ProductsProgress());
}

Installer::~Installer() = default;

void Installer::announceStep(const std::string& id, const std::string& text) {
    Progress::step(id, text);
    Log::Record(0, true) << text;
}

void Installer::install(bool systemOnly) {
    downloadPackages();
    Progress::stage(4, 1);
    announceStep("install_start", Messages::get("installling_pkgs"));

    // On a system-only run with a back end that does not handle it, this is false: no prep or post
    // actions, and installPackages is told to skip build packages.
    const bool fullRun = !systemOnly || handlesSystemOnly;
    if (fullRun) installPrep();
    ExtCatalogInstaller extensions(&*repository);
    extensions.removePackages(packages_);
    // The rollback covers this call alone; an error from the prep or post actions passes straight
    // out.
    try {
        installPackages(packages_, systemOnly && !handlesSystemOnly);
    } catch (error& e) {
        Log::Record(3, true) << "DEBUG: Bootstrapper::performPkgsFailureActions";
        Bootstrapper::performPkgsFailureActions(*componentManager);
        extensions.noteRemoved(e);
        // An interrupted installation says what stopped it.
        const int signalNumber = termination_requested() ? termination_signal() : 0;
        if (signalNumber != 0) {
            // sigabbrev_np gives null for a signal it does not know, and then the number stands
            // alone. Signal 15 reads "signal 15 (SIGTERM)".
            const char* abbreviation = ::sigabbrev_np(signalNumber);
            e.messages.emplace_back();
            e << "The installation was stopped by signal " << signalNumber
              << (abbreviation ? std::string(" (SIG") + abbreviation + ")" : std::string()) << ".";
        }
        throw;
    }
    if (fullRun) installPost();
    if (!systemOnly) extensions.installPackages(packages_);
    // Tested on system-only runs too, because removePackages has run in them as well.
    if (!extensions.failures().empty()) extensionFailure_.reset(new error(extensions.failureError()));
    Log::Record(1, true) << "Install command successfully completed";
}

void Installer::installPrep() {
    // These go in before the prep actions, so a failure here keeps those actions from running.
    if (!bootstrapPackages_.empty()) installPackages(bootstrapPackages_, false);
    Log::Record(3, true) << "installPrep: Perform PREP actions";
    if (!Bootstrapper::performActions(*componentManager, bootstrapper::sequencePrep))
        throw error(4, 0, 2, 2) << Messages::get("err_prep_actions_failed");
}

void Installer::installPost() {
    Log::Record(3, true) << "installPost: Perform POST actions";
    if (!Bootstrapper::performActions(*componentManager, bootstrapper::sequencePost))
        throw error(4, 0, 2, 2) << Messages::get("err_post_actions_failed");
}

void Installer::downloadPackages() { repository->downloadPackages(packages_); }

namespace {

// The package tools that settle downgrades themselves.
bool toolHandlesDowngrades(SystemSpecificConfigurator* configurator) {
    // Without a configurator no tool is known to decide, so downgrades are checked here.
    if (!configurator) return false;
    return dynamic_cast<DebianAPTConfigurator*>(configurator) || dynamic_cast<YumConfigurator*>(configurator);
}

}  // namespace

void Installer::checkPackageSet(const std::vector<std::string>& holdPatterns) {
    Log::Record(1, true) << "Check package set before installation";
    std::vector<Regexp> holds;
    holds.reserve(holdPatterns.size());
    // Compiled ahead of the loop, so a bad pattern fails before any package is looked at.
    for (const std::string& pattern : holdPatterns) holds.emplace_back(pattern);

    const bool checkDowngrades = !toolHandlesDowngrades(configurator.isNull() ? nullptr : &*configurator);
    for (Package* p : packages_) {
        if (p->type() == 's') continue;
        // The number of obsolete entries is not known beforehand; the first null ends the loop.
        for (unsigned i = 0;; ++i) {
            DependencyPtr obsolete = p->getObsolete(i);
            if (!obsolete) break;
            if (!dynamic_cast<const DependencyLogical*>(obsolete.get())) continue;
            const std::string name = obsolete->name();
            if (Regexp::matchAny(holds, name.c_str())) {
                Log::Record(1, true) << "Package " << name << " cannot be removed"
                                     << " because its name matches with one from holded packages regexpr list";
                throw error(5, 1, 1, 1) << msgf("err_rmhold", name);
            }
        }
        Package* installed = repository->findNewest(p->name());
        if (!installed) continue;
        // Version 1.2 over an installed 1.5 is refused here. This comes before the hold test, so a
        // held package reports the downgrade first.
        if (checkDowngrades && version_less(p->version(), installed->version())) {
            Log::Record(1, true) << "Package " << p->fullName() << " is within installation list\nbut newer package "
                                 << installed->fullName() << " is already installed in system.";
            throw error(5, 1, 1, 2) << msgf("err_downgrade", installed->name());
        }
        // Equal versions pass even under a hold: 1.5 over 1.5 goes through, 1.6 over 1.5 does not.
        if (Regexp::matchAny(holds, installed->name()) && !version_equal(p->version(), installed->version())) {
            Log::Record(1, true) << "Package " << p->fullName() << " can't be upgraded"
                                 << "  because installed package " << installed->fullName()
                                 << " is holded (it's name matches with hold list regexpr).";
            throw error(5, 1, 1, 1) << msgf("err_hold_replace", installed->fullName());
        }
    }
}

bool Installer::hasKernelToInstall() const {
    // The first match decides; an empty list gives false.
    for (const Package* p : packages_)
        if (p->type() != 's' && provides_kernel(*p)) return true;
    return false;
}

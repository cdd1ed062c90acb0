/*
 * Computes the package list and the disk space for it, leaving both in members inherited from the
 * base. Bootstrap packages and the selection seed the list, unselected build packages are retyped
 * in the repository, and PkgManager then searches for what the list needs. The retyping must end
 * before the repository is resolved. A failed search is logged and rethrown.
 */
#include "engine/InstallRPM.h"

#include "catalog/BuildLoader.h"
#include "common/Log.h"
#include "common/Messages.h"
#include "common/Opsys.h"
#include "common/error.h"
#include "driver/Options.h"
#include "packages/PkgManager.h"
#include "run/Progress.h"
#include "run/ReportLog.h"

InstallRPM::InstallRPM(Repository* repository, ComponentManager* componentManager,
                       SystemSpecificConfigurator* configurator)
    : Installer(repository, componentManager, configurator) {}

InstallRPM::~InstallRPM() = default;

cpkgs_t& InstallRPM::resolve() {
    SystemSpecificConfigurator* config = configurator.isNull() ? nullptr : &*configurator;
    // With major updates disabled the selection is the whole answer: no bootstrap packages, no
    // search, and diskSpaceNeeded is left untouched.
    if (Options::instance().disableMajorUpdates) {
        componentManager->getPackagesToInstall(packages_, *repository, config);
        return packages_;
    }
    repository->readFull();
    const std::string& text = Messages::get("searching_need_pkgs");
    Progress::step("searching_need_pkgs", text);
    Log::Record(0, true) << text;
    componentManager->getBootstrapperPackagesToInstall(bootstrapPackages_, *repository);
    if (!packages_.empty()) throw internalError("InstallRPM.cpp", 105);
    packages_.insert(packages_.end(), bootstrapPackages_.begin(), bootstrapPackages_.end());
    componentManager->getPackagesToInstall(packages_, *repository, config);
    if (packages_.empty()) return packages_;

    {
        // The inner block fixes the moment of the work: visit just collects pointers, and the
        // retyping runs in the destructor at the closing brace, ahead of repository->resolve().
        NotCheckedToUpdates lower(&*repository);
        componentManager->visit(lower);
    }
    repository->resolve();

    PkgManager resolver(*repository, packages_, PkgManager::Options::fromRunOptions());
    resolver.os_arch = Opsys::instance().arch();
    resolver.setPreferredPackageNames(preferredPackages);
    try {
        resolver.blackListUnresolved();
        resolver.findNecessaryPackages(false);
    } catch (error& e) {
        const bool explained = !resolver.problemReports.empty();
        const std::string report = explained ? resolver.dependencyReport() : std::string();
        // Without recorded problems the error keeps its codes and text, and the log shows "(N/A)".
        if (explained) {
            e.setCodesFront(5, 1, 1, 3);
            e.messages.front() += report;
            e.marks.insert(0);
        }
        ReportLog(-1) << "Rpm failed to resolve packages:" << std::endl
                      << "Dependency report:\n" << (explained ? report : std::string("(N/A)")) << std::endl;
        throw;
    }
    PkgManager::Statistics statistics;
    resolver.calculateStatistics(statistics);
    // Each size becomes KiB before the sum: 3145728 and 1048576 bytes give 3072 + 1024 = 4096.
    diskSpaceNeeded = static_cast<std::uint32_t>(statistics.updateSize / 1024 + statistics.buildSize / 1024);
    return packages_;
}

InstallRPM::NotCheckedToUpdates::NotCheckedToUpdates(Repository* repository_) : repository(repository_) {}

void InstallRPM::NotCheckedToUpdates::visit(QmComponent& component) {
    for (Package* p : component.packages) {
        allPackages.insert(p);
        if (component.selection == QmComponent::SELECTED) selectedPackages.insert(p);
    }
}

InstallRPM::NotCheckedToUpdates::~NotCheckedToUpdates() {
    try {
        for (Package* p : allPackages) {
            // A package shared by a selected and an unselected component is in both sets and keeps
            // its type.
            if (selectedPackages.count(p)) continue;
            Package* exact = repository->findExact(p->name(), p->version(), p->arch());
            if (exact && exact->type() == 'b') exact->setType('t');
        }
    } catch (const error& e) {
        // An exception leaving a destructor would end the program, so the error stops here;
        // packages not yet reached keep their type.
        Log::Record(0, true) << "ERROR: " << e.text();
    }
}

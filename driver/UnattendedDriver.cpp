// The unattended driver (run mode 1): the command line's actions, answered
// without a dialog. Every report goes to standard output through a Reporter,
// so that --enable-xml-output turns it into the XML status document.

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "catalog/BuildLoader.h"
#include "catalog/BuildManager.h"
#include "catalog/ReleasesCompatibilityChecker.h"
#include "common/Log.h"
#include "common/Messages.h"
#include "common/error.h"
#include "common/hostinfo.h"
#include "common/strutil.h"
#include "components/ComponentManager.h"
#include "components/ComponentsChangeset.h"
#include "components/ParamManager.h"
#include "driver/BuildingBlocks.h"
#include "driver/ComponentsReporter.h"
#include "driver/Drivers.h"
#include "driver/ExitHelpers.h"
#include "driver/InstallSteps.h"
#include "driver/InstallationTypesReporter.h"
#include "driver/OSListReporter.h"
#include "driver/Options.h"
#include "driver/PackageManagers.h"
#include "driver/ReleasesReporter.h"
#include "driver/ReportError.h"
#include "driver/UnattendedInstall.h"
#include "engine/ComponentsExamine.h"
#include "engine/Installer.h"
#include "engine/StatusServer.h"
#include "messages/format.h"
#include "packages/Repository.h"
#include "patches/MicroUpdateManager.h"
#include "patches/SelfUpgrade.h"
#include "run/Feedback.h"
#include "run/Reporter.h"
#include "run/XmlOutput.h"
#include "sources/FileFetcher.h"
#include "sources/ProductInf3FileGuard.h"
#include "sources/SourceManager.h"
#include "sources/SourceUrl.h"

namespace driver {

namespace {

// A product needs a newer installer than this one: fetch it and let it carry
// on with the very same command line in place of this process.
[[noreturn]] void upgradeAndRestart(const Options& options) {
    SelfUpgrade::download(options.source);
    std::vector<std::string> words = Options::savedCommandLine();
    std::vector<char*> arguments;
    for (std::string& word : words) arguments.push_back(&word[0]);
    arguments.push_back(nullptr);
    SelfUpgrade::restart(arguments.data());
}

// The release list is the answer of a query; an empty one is a failure of the
// query (the reporter has said why), never a success.
[[noreturn]] void reportReleases(BuildManager& catalog, MicroUpdateManager* patches, std::int32_t mode) {
    ReleasesReporter(&catalog, patches, mode).put(std::cout);
    if (catalog.releases.empty() && mode != ReleasesReporter::CheckUpdates) exitWithError();
    exitWithSuccess();
}

void answerFeedbackAction(const Options& options) {
    switch (options.action) {
    case Options::EnableFeedback: setFeedbackConsent(true); break;
    case Options::DisableFeedback: setFeedbackConsent(false); break;
    case Options::SetFeedbackProduct: writeFeedbackProduct(options.feedbackProduct); break;
    case Options::SetFeedbackGroupId: writeFeedbackGroupId(options.feedbackGroupId); break;
    default: return;
    }
    // A program that reads the XML form waits for a document in every case.
    if (xmlOutput) Reporter(0, std::string(), "").put(std::cout);
    exitWithSuccess();
}

// A host name that does not resolve to this machine breaks some of the
// product's services, but not the installation: warn, and tell the product's
// own scripts not to check again.
void checkHostName() {
    try {
        check_hostname();
    } catch (const error& e) {
        Log::Record(0, true) << msgf("ignored_hostname_chk", e.text());
        set_env("QUARN_DISABLE_HOSTNAME_CHECKING", "1");
    }
}

bool selectsInstalledRelease(const Options& options) {
    for (const Options::ReleaseSelection& selection : options.releaseSelections)
        if (selection.kind == Options::ReleaseSelection::Current) return true;
    return false;
}

}  // namespace

void work_unattended() {
    const Options& options = Options::instance();

    // Whoever watches this run (the panel, a provisioning system) asks the
    // status server, so it comes up first on every unattended run.
    startStatusServer(options.statusCookie);

    // The administrator's feedback settings are whole runs of their own.
    answerFeedbackAction(options);

    setFeedbackDefaultWhenUndecided();
    checkHostName();

    // The run's objects go, however the run ends, in the order that
    // RunObjects keeps (the configurator's restore first, the repository last).
    RunObjects run(options.source.str(), options.targetDirectory);
    const std::string& source = run.source;
    run.repository.reset(new Repository());
    createSystemPackageSource(run.repository.get(), true);
    Repository& repository = *run.repository;

    setReportSourceUrl(source);
    run.fetcher.reset(new FileFetcher(SourceUrl(sourceDirName(source)), run.target));
    try {
        run.catalog.reset(new BuildManager(*run.fetcher, sourceBaseName(source)));
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        upgradeAndRestart(options);
    }
    BuildManager& catalog = *run.catalog;

    // Every release the catalog offers, installable here or not; the
    // installed packages are not read for this answer.
    if (options.action == Options::ShowAllReleases) {
        catalog.calculateReleaseStates(repository);
        catalog.cropReleasesByTiers(std::vector<std::string>(), std::vector<std::string>());
        reportReleases(catalog, nullptr, ReleasesReporter::ListReleases);
    }

    // The OS list names the builds of the selected releases, whatever their
    // state; every other answer works on what can be installed here.
    if (options.action != Options::ShowOsList) {
        repository.readBrief();
        catalog.calculateReleaseStates(repository);
        catalog.removeNotActualReleases();
        catalog.cropReleasesByTiers(options.releaseTiers, options.selectedReleaseIds);
    } else if (selectsInstalledRelease(options)) {
        // Which release is installed is a release state: the OS list of the
        // installed release needs the states, though not the filters.
        repository.readBrief();
        catalog.calculateReleaseStates(repository);
    }

    if (options.releaseSelections.empty()) throw error(2, 1, 1, 2) << Messages::get("releases_no_selected");

    try {
        selectCurrentRelease(&catalog);
        for (const ReleasePtr& release : catalog.releases)
            if (release->selected) ReportError::set_product_version(release->product->id, release->version.format());
    } catch (const error&) {
        // What can be chosen instead is the answer --show-releases owes.
        if (options.action != Options::ShowReleases) throw;
        reportReleases(catalog, nullptr, ReleasesReporter::ListReleases);
    }

    if (options.action == Options::ShowOsList) {
        OSListReporter(&catalog).put(std::cout);
        exitWithSuccess();
    }

    {
        ReleasesCompatibilityChecker checker(catalog, repository);
        catalog.accept(checker);
        const std::string warning = checker.recommendation.str();
        if (!warning.empty()) Log::Record(0, true) << "Warning: " << warning;
        const std::string incompatible = checker.incompatible.str();
        if (!incompatible.empty()) throw error(2, 1, 1, 1) << incompatible;
    }

    try {
        loadSelectedBuilds(run);
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        upgradeAndRestart(options);
    }

    if (options.action == Options::ShowInstallationTypes) {
        InstallationTypesReporter(run.components.get()).put(std::cout);
        // A run that ends well has nothing to re-check.
        run.releaseGuards();
        exitWithSuccess();
    }

    addPackageSources(run);
    // The system's package tool learns the product's repositories for this
    // run; the configurator slot undoes that however the run ends.
    configurePackageSystem(run);
    prepareComponentTree(run);

    switch (options.action) {
    case Options::ShowComponents:
        if (options.showOptions) run.params->loadFromOptions();
        ComponentsReporter(&repository, &catalog, run.components.get(), run.params.get()).put(std::cout);
        run.releaseGuards();
        exitWithSuccess();
    case Options::ShowReleases:
        run.releaseGuards();
        reportReleases(catalog, run.patches.get(), ReleasesReporter::ListReleases);
    case Options::CheckUpdates:
        run.releaseGuards();
        reportReleases(catalog, run.patches.get(), ReleasesReporter::CheckUpdates);
    default: break;
    }

    changeComponents(run);
}

}  // namespace driver

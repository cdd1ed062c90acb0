#include "driver/UnattendedInstall.h"

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/BuildManager.h"
#include "common/Log.h"
#include "common/Messages.h"
#include "common/diskspace.h"
#include "common/error.h"
#include "components/ComponentManager.h"
#include "components/ComponentsChangeset.h"
#include "components/ParamManager.h"
#include "driver/BuildingBlocks.h"
#include "driver/ExitHelpers.h"
#include "driver/InstallSteps.h"
#include "driver/Options.h"
#include "engine/ComponentsExamine.h"
#include "engine/Installer.h"
#include "packages/PackagesReporter.h"
#include "packages/Repository.h"
#include "patches/MicroUpdateManager.h"
#include "run/Progress.h"
#include "run/Reporter.h"
#include "run/XmlOutput.h"

namespace driver {

namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    return text;
}

// The product a selection names, or every product with a selected release
// when it names none.
std::vector<std::string> productsOf(const BuildManager& catalog, const std::string& productId) {
    if (!productId.empty()) return {productId};
    std::vector<std::string> ids;
    for (const ReleasePtr& release : catalog.releases)
        if (release->selected && std::find(ids.begin(), ids.end(), release->product->id) == ids.end())
            ids.push_back(release->product->id);
    return ids;
}

void selectInstallationType(BuildManager& catalog, ComponentManager& components, const std::string& productId,
                            const std::string& typeName) {
    // Installation types describe a first installation only.
    if (!catalog.installedVersionOf(productId).empty()) throw error(2, 1, 1, 1) << Messages::get("err_no_inst_types");
    Log::Record(3, true) << "Components from preset '" << typeName << "' are selected";
    const InstType& type = components.findInstallTypes(productId).findInstallType(typeName);
    // Custom asks the administrator which components: there is nobody to ask.
    if (type.kind == InstType::CUSTOM)
        throw error(2, 1, 1, 1) << Messages::get("err_custom_installation_in_non_interactive_mode");
    selectComponentsByInstallationType(&components, typeName, productId);
}

void selectNamed(ComponentManager& components, const std::string& productId,
                 const Options::ComponentSelection& selection) {
    Log::Record(3, true) << "Components selected for installation: " << joined(selection.install);
    std::unique_ptr<ComponentManager::MarkSpecifiedNamesComponents> install(
        new ComponentManager::MarkSpecifiedNamesComponents(components, productId, selection.install,
                                                           QmComponent::SELECTED));
    components.visit(*install);
    Log::Record(3, true) << "Components selected for remove: " << joined(selection.remove);
    std::unique_ptr<ComponentManager::MarkSpecifiedNamesComponents> remove(
        new ComponentManager::MarkSpecifiedNamesComponents(components, productId, selection.remove,
                                                           QmComponent::REMOVE));
    components.visit(*remove);
    // Each warns about the names it did not find as it goes.
    remove.reset();
    install.reset();
}

// Which package plan to print for --show-packages.
[[noreturn]] void showPackages(RunObjects& run, const std::vector<Package*>& plan) {
    PackagesReporter(&plan, run.repository.get(), xmlOutput).put(std::cout);
    run.releaseGuards();
    exitWithSuccess();
}

bool anyReleaseInstalled(const BuildManager& catalog) {
    for (const ReleasePtr& release : catalog.releases)
        if (release->isCurrentlyInstalled()) return true;
    return false;
}

// The free-space check: what the downloads need in the target directory and
// what the builds say their directories need. It informs; it never stops the
// run. In XML mode standard output carries one document only, so the table
// goes to the log there.
void checkDiskSpace(RunObjects& run) {
    const SpaceRequirements table = spaceRequirements(run);
    if (table.empty()) return;
    if (!xmlOutput) {
        check_disk_space(table, std::cout);
        return;
    }
    std::ostringstream text;
    check_disk_space(table, text);
    Log::Record(0, true) << text.str();
}

}  // namespace

void selectFromOptions(const Options& options, BuildManager& catalog, ComponentManager& components) {
    for (const std::pair<const std::string, Options::ComponentSelection>& entry : options.componentSelections) {
        const std::string& productId = entry.first;
        const Options::ComponentSelection& selection = entry.second;
        Log::Record(3, true) << "Determining components selection from command line options for product '"
                             << productId << "'";
        switch (selection.mode) {
        case Options::ComponentSelection::Everything:
            Log::Record(3, true) << "All components selected to install";
            components.selectAllOfProduct(components.nodes, QmComponent::SELECTED, std::string(), false);
            break;
        case Options::ComponentSelection::RemoveEverything:
            Log::Record(3, true) << "All components selected to remove";
            components.selectAllOfProduct(components.nodes, QmComponent::REMOVE, std::string(), false);
            break;
        case Options::ComponentSelection::UpgradeInstalled: {
            Log::Record(3, true) << "The following components selected for upgrade: " << joined(selection.classes);
            ComponentManager::MarkComponentsForUpgrade upgrade(selection.classes);
            components.visit(upgrade);
            upgrade.resolve(components);
            break;
        }
        case Options::ComponentSelection::InstallationType:
            // Without --select-product-id the type is the selected product's.
            for (const std::string& id : productsOf(catalog, productId))
                selectInstallationType(catalog, components, id, selection.installationType);
            break;
        case Options::ComponentSelection::Named:
            selectNamed(components, productId, selection);
            break;
        default:
            throw error(2, 1, 1, 2) << Messages::get("err_no_command");
        }
    }
}

void changeComponents(RunObjects& run) {
    const Options& options = Options::instance();
    ComponentManager& components = *run.components;
    Repository& repository = *run.repository;

    selectFromOptions(options, *run.catalog, components);

    // Packages the administrator wants gone, each through a dummy that
    // obsoletes it, so that the resolution plans the removal.
    for (const std::string& name : options.packagesToRemove)
        components.removers.push_back(repository.addRemoverFor(name));

    run.changeset.reset(new ComponentsChangeset());
    components.getCurrentChanges(run.changeset.get());
    {
        ComponentManager::MarkNeedForChecked need(components);
        components.visit(need);
    }
    activateAddons(run);

    // Made in every case, so that the examinations are collected and logged.
    run.examine = makeExamination(run);
    if (!options.skipComponentsCheck && !run.examine->doPreExamineAndCheckForCriticalIssues())
        throw error(6, 1, 1, 3) << Messages::get("examine_unpassed") << "\n"
                                << ExamineResultFormatter().format(run.examine->preResults());

    prepareSettings(run);

    Progress::stage(2, 3);

    components.checkRadioGroups(run.changeset.get());
    std::vector<Package*>& resolved = resolvePackages(run);

    if (resolved.empty()) {
        if (options.action == Options::ShowPackages) showPackages(run, resolved);
        if (applyPatchesOnly(run, false).patchesApplied) {
            run.releaseGuards();
            return;
        }
        if (anyReleaseInstalled(*run.catalog)) {
            Log::Record(0, true) << Messages::get("components_allready_installed");
            run.releaseGuards();
            return;
        }
        Log::Record(0, true) << Messages::get("err_no_installed_product");
        // The XML form ends with code 0: the document must carry the failure.
        if (xmlOutput) Reporter(1, Messages::get("err_no_installed_product"), "").put(std::cout);
        exitWithError();
    }

    MicroUpdateManager& patches = *run.patches;
    patches.setForceReinstall(false);
    if (!patches.needsPatch(std::string()) && patches.isPatchUnsafe() && !options.reinstallPatch &&
        !options.skipPatch) {
        Reporter(1,
                 Messages::get("warning_old_patch_is_not_reinstalled") + "\n" +
                     Messages::get("warning_old_patch_is_not_reinstalled_non_interactive"),
                 "")
            .put(std::cout);
        exitWithError();
    }
    if (options.action == Options::ShowPackages) showPackages(run, resolved);
    if (options.disableMajorUpdates) {
        Log::Record(0, true) << Messages::get("major_updates_skipped");
        run.releaseGuards();
        return;
    }

    run.installer->checkPackageSet(options.holdPackages);
    const std::vector<std::string> added = components.needAlsoInstall(resolved);
    if (!added.empty()) Log::Record(0, true) << Messages::get("added_comps_by_deps") << " " << joined(added);
    const std::vector<QmComponent*> removed = components.needAlsoRemove(resolved, repository);
    if (!removed.empty()) {
        Log::Record record(0, true);
        record << Messages::get("removed_comps_by_deps") << " ";
        record << removed;
    }
    refuseKernelUnlessAllowed(run);
    if (options.checkDiskSpace) checkDiskSpace(run);

    const InstallOutcome outcome = installWithPatches(run);
    Log::Record(2, true) << installationTimeText(outcome);
    // Failed extensions leave the rest installed, but the run says so
    // instead of claiming success.
    if (outcome.extensionFailure) throw error(*outcome.extensionFailure);
    Log::Record(0, true) << Messages::get("install_ok");
    run.releaseGuards();
}

}  // namespace driver

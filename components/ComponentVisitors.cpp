// The visitors that prepare the tree and make the administrator's selection.

#include <exception>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/error.h"
#include "components/ComponentManager.h"
#include "run/Progress.h"

// ---- PreparePackagesList ----

void ComponentManager::PreparePackagesList::visit(QmComponent& component) { component.collectKeyPackageNames(names); }

// ---- CheckInstalled ----

ComponentManager::CheckInstalled::CheckInstalled(Repository& repository, SystemSpecificConfigurator* configurator)
    : repository_(repository), configurator_(configurator) {
    // Runs once per visitor, so the step is announced before its first component is checked.
    const std::string& title = Messages::get("checking_comps_status");
    Progress::step("checking_comps_status", title);
    Log::Record(0, true) << title;
}

void ComponentManager::CheckInstalled::visit(QmComponent& component) {
    component.checkInstalled(repository_, configurator_);
}

// ---- ShriveledRadioGroupsRemover ----

ComponentManager::ShriveledRadioGroupsRemover::ShriveledRadioGroupsRemover(ComponentManager& manager)
    : manager_(manager) {}

// Applies the collected edits when finish() was not called, so the manager must outlive this
// visitor. Errors are only logged, because an exception leaving a destructor would by default end
// the program; call finish() directly to receive them.
ComponentManager::ShriveledRadioGroupsRemover::~ShriveledRadioGroupsRemover() {
    if (finished_) return;
    try {
        finish();
    } catch (const error& e) {
        Log::Record(1, true) << "Error while removing shrunken radio groups: " << e.text();
    } catch (const std::exception& e) {
        Log::Record(1, true) << "Error while removing shrunken radio groups: " << e.what();
    }
}

// Drops the switches that are not allowed first, since the sizes tested are those left over. A
// group of three reduced to one waits in pending_ to be replaced by that member, one reduced to
// none is noted for removal, and one that keeps two or more stays.
void ComponentManager::ShriveledRadioGroupsRemover::enterRadioGroup(QmRadioGroup& group) {
    group.drop_not_allowed_switches();
    if (group.members.size() == 1)
        pending_ = group.sharedNode();
    else if (group.members.empty())
        toRemove_.push_back(group.sharedNode());
}

// The first component visited after a one-member group was entered is taken for that member, so
// the walk must visit members straight after entering their group. Clearing pending_ stops later
// components from being paired with it.
void ComponentManager::ShriveledRadioGroupsRemover::visit(QmComponent& component) {
    if (!pending_) return;
    renames_.emplace_back(pending_, component.sharedNode());
    pending_.reset();
}

void ComponentManager::ShriveledRadioGroupsRemover::finish() {
    // Set before the edit, so that if the edit throws, the destructor does not start it again.
    finished_ = true;
    std::vector<QmGroup*> removals;
    for (const auto& group : toRemove_) removals.push_back(static_cast<QmGroup*>(group.get()));
    std::vector<std::pair<QmGroup*, QmComponent*>> replacements;
    for (const auto& rename : renames_)
        replacements.emplace_back(static_cast<QmRadioGroup*>(rename.first.get()),
                                  static_cast<QmComponent*>(rename.second.get()));
    manager_.edit_components_tree(removals, replacements, [&](std::size_t k) {
        QmComponent* component = replacements[k].second;
        const std::string groupName = replacements[k].first->name;
        // The member takes over the group's name, so a later search for that name finds the
        // component instead.
        component->name = groupName;
        Log::Record(3, true) << "rename component " << component->name << "("
                             << static_cast<const void*>(component) << ") to " << groupName;
    });
}

// ---- MarkSpecifiedNamesComponents ----

ComponentManager::MarkSpecifiedNamesComponents::MarkSpecifiedNamesComponents(ComponentManager& manager,
                                                                             const std::string& productId,
                                                                             const std::vector<std::string>& names,
                                                                             int mode)
    : manager_(manager), productId_(productId), mode_(mode), names_(names.begin(), names.end()) {}

// What is left in names_ was never matched. The warning is written when the visitor is destroyed,
// and applyChangeset() uses this to choose the order of its reports.
ComponentManager::MarkSpecifiedNamesComponents::~MarkSpecifiedNamesComponents() {
    if (names_.empty()) return;
    Log::Record record(2, true);
    if (!productId_.empty())
        record << "Warning: following component(s) not found in product " << productId_ << ": ";
    else
        record << "Warning: following component(s) not found: ";
    for (const std::string& name : names_) record << " '" << name << "'";
}

void ComponentManager::MarkSpecifiedNamesComponents::visit(QmComponent& component) {
    auto found = names_.find(component.name);
    if (found == names_.end()) return;
    if (!productId_.empty() && component.productId() != productId_) return;
    // Used up before the availability check, so a component skipped as not available is not also
    // reported as not found.
    names_.erase(found);

    if (component.getInstallMode() == QmComponent::ERROR) {
        Log::Record(2, true) << " skip component " << component.name << ": not available";
        return;
    }
    // applyChangeset() passes 1 for REQ_LEAVE, 2 for REQ_INSTALL and 3 for REQ_REMOVE.
    switch (mode_) {
        case 1:
            component.deselect();
            break;
        case 2:
            component.markDirectlySelected();
            if (component.getInstallMode() != QmComponent::UP2DATE)
                component.selectForInstall();
            else
                component.deselect();
            break;
        case 3:
            // A component still in mode INSTALL is deselected instead, which withdraws an earlier
            // choice to install it.
            if (component.getInstallMode() != QmComponent::INSTALL)
                component.markForRemoval();
            else
                component.deselect();
            break;
        default:
            throw error(3, 1, 1, 3);
    }
}

// A group's name stands for its current member. Installing does nothing if the group already has
// an installed member, removing does nothing if it has none, and mode 1 only uses up the name.
void ComponentManager::MarkSpecifiedNamesComponents::enterRadioGroup(QmRadioGroup& group) {
    auto found = names_.find(group.name);
    if (found == names_.end()) return;
    if (!productId_.empty() && group.productId() != productId_) return;
    names_.erase(found);

    if (mode_ == 2) {
        if (group.hasInstalledMember()) return;
        QmComponent* member = group.currentMember();
        if (member->getInstallMode() != QmComponent::ERROR) member->selectForInstall();
    } else if (mode_ == 3) {
        if (!group.hasInstalledMember()) return;
        QmComponent* member = group.currentMember();
        if (member->getInstallMode() != QmComponent::ERROR) member->markForRemoval();
    }
}

// ---- SelectedCounter ----

ComponentManager::SelectedCounter::SelectedCounter(const std::string& productIdIn) : productId(productIdIn) {}

void ComponentManager::SelectedCounter::visit(QmComponent& component) {
    if (insideRadioGroup_ || component.productId() != productId) return;
    ++total;
    if (component.selection == QmComponent::SELECTED) ++selected;
}

// A group counts as one entry, and the flag keeps visit() from counting its members. Three plain
// components of the product, two of them selected, and a group of four with one installed give
// total 4 and selected 3.
void ComponentManager::SelectedCounter::enterRadioGroup(QmRadioGroup& group) {
    ++total;
    insideRadioGroup_ = true;
    if (group.hasInstalledMember()) ++selected;
}

void ComponentManager::SelectedCounter::leaveRadioGroup(QmRadioGroup&) { insideRadioGroup_ = false; }

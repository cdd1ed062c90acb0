// Dependencies between the components of one product: requirements,
// conflicts, hardwired partners and radio-group alternatives; the resolution
// that adds every change a request implies, and the visitors that pull in
// what selected or required components need.

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/Log.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "components/ComponentManager.h"
#include "components/ComponentVisitorSupport.h"

namespace {

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

const char* bit(bool value) { return value ? "1" : "0"; }

}  // namespace

// ---- relations ----

bool QmComponent::conflictsWith(const QmComponent& other, ComponentsChangeset*) const {
    if (productId() != other.productId()) return false;
    return contains(conflicts, other.name) || contains(other.conflicts, name);
}

bool QmComponent::requirementBroken(const QmComponent& other, ComponentsChangeset* changeset) const {
    if (productId() != other.productId()) return false;
    const ComponentsChangeset* answers = ComponentsChangeset::instance(changeset);
    if (contains(requires, other.name) && answers->willBeNotInstalled(&other)) return true;
    if (contains(other.hardwired_with, name) && answers->willBeInstalledOlder(&other)) return true;
    if (other.group && contains(requires, other.group->name)) {
        const QmRadioGroup& radio = *other.group;
        if (!radio.hasInstalledMember(changeset)) {
            if (other.isInstalled() && answers->getChange(&other) == ComponentsChangeset::REQ_REMOVE) return true;
            if (other.name == radio.defaultName) return true;
        }
    }
    return false;
}

bool QmComponent::hardwiredPartnerStaysOlder(const QmComponent& other, ComponentsChangeset* changeset) const {
    if (productId() != other.productId()) return false;
    return contains(other.hardwired_with, name) &&
           ComponentsChangeset::instance(changeset)->willBeInstalledOlder(&other);
}

// ---- what a component needs ----

std::vector<std::string> ComponentManager::getComponentsForCheckWith(QmComponent& target) {
    std::vector<QmComponent*> work;
    std::vector<QmComponent*> candidates;
    forEachComponent(*this, [&](QmComponent& component) {
        if (&component == &target || component.getInstallMode() == QmComponent::UP2DATE) return;
        if (target.requirementBroken(component))
            work.push_back(&component);
        else
            candidates.push_back(&component);
    });

    std::vector<std::string> names;
    for (std::size_t i = 0; i < work.size(); ++i) {
        QmComponent* needed = work[i];
        for (QmComponent*& candidate : candidates) {
            if (candidate && needed->requirementBroken(*candidate)) {
                work.push_back(candidate);
                candidate = nullptr;
            }
        }
        if (needed->selection != QmComponent::SELECTED) names.push_back(needed->name);
    }
    return names;
}

// ---- resolution ----

bool ComponentManager::resolveComponents(ComponentsChangeset* changesetIn) {
    checked_pointer<ComponentsChangeset> changeset(changesetIn);
    ComponentsChangeset* cs = &*changeset;

    // Candidates in walk order, each with its flag.
    std::vector<QmComponent*> candidates;
    std::unordered_map<const QmComponent*, std::size_t> candidateIndex;
    forEachComponent(*this, [&](QmComponent& component) {
        if (component.getInstallMode() == QmComponent::ERROR) return;
        if (cs->getChange(&component) != ComponentsChangeset::REQ_UNSPECIFIED) return;
        if (candidateIndex.count(&component)) return;  // a node that the tree holds twice
        candidateIndex.emplace(&component, candidates.size());
        candidates.push_back(&component);
    });
    auto switchOff = [&](const QmComponent* component) {
        auto found = candidateIndex.find(component);
        if (found != candidateIndex.end()) candidates[found->second] = nullptr;
    };

    std::deque<QmComponent*> queue;
    std::vector<QmComponent*> initial;
    std::unordered_set<const QmComponent*> initialSet;
    const int initialKind = cs->empty() ? ComponentsChangeset::REQ_UNSPECIFIED : cs->changes().front().second;
    for (const auto& change : cs->changes()) {
        queue.push_back(change.first);
        initial.push_back(change.first);
        initialSet.insert(change.first);
        cs->addRequested(change.first->name);
    }
    auto record = [&](QmComponent* component, int kind, bool requested) {
        cs->setChange(component, kind);
        queue.push_back(component);
        if (requested) cs->addRequested(component->name);
    };

    while (!queue.empty()) {
        QmComponent* x = queue.front();

        if (x->group && cs->willBeInstalled(x)) {
            const std::vector<QmComponent*> alternatives = x->group->members;
            for (QmComponent* y : alternatives) {
                if (y == x) continue;
                record(y, ComponentsChangeset::REQ_REMOVE, !y->willBePresent() || initialSet.count(x) != 0);
                switchOff(y);
            }
        }

        for (QmComponent*& y : candidates) {
            if (!y) continue;
            int kind = ComponentsChangeset::REQ_UNSPECIFIED;
            if (cs->willBeInstalled(x) && x->conflictsWith(*y, cs) && y->willBePresent()) {
                kind = ComponentsChangeset::REQ_REMOVE;
            } else if (cs->willBeInstalledOlder(x) && y->hardwiredPartnerStaysOlder(*x, cs) && y->willBeNewest()) {
                kind = y->getInstallMode() == QmComponent::UPGRADE ? ComponentsChangeset::REQ_LEAVE
                                                                   : ComponentsChangeset::REQ_REMOVE;
            } else if (cs->willBeInstalledNew(x) && x->hardwiredPartnerStaysOlder(*y, cs) && y->willStayOlder()) {
                kind = ComponentsChangeset::REQ_INSTALL;
            } else if (cs->willBeInstalled(x) && x->requirementBroken(*y, cs) && y->willBeAbsent()) {
                kind = ComponentsChangeset::REQ_INSTALL;
            } else if (cs->willBeNotInstalled(x) && y->requirementBroken(*x, cs) && y->willBePresent()) {
                kind = ComponentsChangeset::REQ_REMOVE;
            }
            if (kind == ComponentsChangeset::REQ_UNSPECIFIED) continue;
            QmComponent* changed = y;
            y = nullptr;
            record(changed, kind, false);
        }
        queue.pop_front();
    }

    // The first conflicting pair, in the order of changes.
    const ComponentsChangeset::changes_t changes = cs->changes();
    for (const auto& first : changes) {
        for (const auto& second : changes) {
            QmComponent* c1 = first.first;
            QmComponent* c2 = second.first;
            if (c1 == c2) continue;
            const bool in1 = cs->willBeInstalled(c1);
            const bool in2 = cs->willBeInstalled(c2);
            const bool conflict = (in1 && c1->requirementBroken(*c2, cs) && cs->willBeNotInstalled(c2)) ||
                                  (in2 && c2->requirementBroken(*c1, cs) && cs->willBeNotInstalled(c1)) ||
                                  (in1 && in2 && c1->conflictsWith(*c2, cs)) ||
                                  (in1 && in2 && c1->group && c1->group.unchecked() == c2->group.unchecked());
            if (!conflict) continue;
            cs->addConflict(c1->name);
            cs->addConflict(c2->name);
            Log::Record record(2, true);
            record << "Warning: found inter-component dependencies conflict between "
                   << "'" << c1->name << "' (will be installed: " << bit(in1)
                   << ", request = " << ComponentsChangeset::changeName(first.second) << ") and "
                   << "'" << c2->name << "' (will be installed: " << bit(in2)
                   << ", request = " << ComponentsChangeset::changeName(second.second) << ") "
                   << "while trying to resolve ";
            if (initial.empty()) {
                record << "unknown (empty) initial component change";
            } else {
                record << ComponentsChangeset::changeName(initialKind) << " of component '" << initial.front()->name
                       << "'";
                if (initial.size() > 1) record << " and " << (initial.size() - 1) << " more change(s)";
            }
            return false;
        }
    }
    return true;
}

void ComponentManager::applyChangeset(ComponentsChangeset* changeset) {
    checked_pointer<ComponentsChangeset> cs(changeset);
    if (cs->empty()) return;
    const std::string productId = cs->changes().front().first->productId();
    std::unique_ptr<MarkSpecifiedNamesComponents> remove(new MarkSpecifiedNamesComponents(
        *this, productId, cs->componentsByChange(ComponentsChangeset::REQ_REMOVE), 3));
    visit(*remove);
    std::unique_ptr<MarkSpecifiedNamesComponents> install(new MarkSpecifiedNamesComponents(
        *this, productId, cs->componentsByChange(ComponentsChangeset::REQ_INSTALL), 2));
    visit(*install);
    std::unique_ptr<MarkSpecifiedNamesComponents> keep(new MarkSpecifiedNamesComponents(
        *this, productId, cs->componentsByChange(ComponentsChangeset::REQ_LEAVE), 1));
    visit(*keep);
    // Their reports of names not found come in this order.
    keep.reset();
    install.reset();
    remove.reset();
}

void ComponentManager::resolveChangeset(ComponentsChangeset* changeset) {
    if (!resolveComponents(changeset))
        throw error(5, 1, 1, 2) << "Unable to resolve components request mode changeset due to inter-component "
                                   "dependencies. "
                                << "You possibly need to remove some of the conflicting components. "
                                << "Check '" << Log::fileName() << "' for more details.";
    applyChangeset(changeset);
}

void ComponentManager::changeState(QmComponent& component, int change) {
    ComponentsChangeset changeset;
    changeset.setChange(&component, change);
    if (!resolveComponents(&changeset))
        throw error(5, 1, 1, 2) << "Unable to change state for " << component.qualifiedName()
                                << " due to inter-component dependencies. "
                                << "Check '" << Log::fileName() << "' for more details.";
    applyChangeset(&changeset);
}

// ---- the need visitors ----

namespace {

void markNeeded(ComponentManager& manager, QmComponent& component, const char* visitorName) {
    const std::vector<std::string> needed = manager.getComponentsForCheckWith(component);
    {
        Log::Record record(3, true);
        record << visitorName << ": for " << component.name << " " << component.description << " also need: ";
        for (const std::string& name : needed) record << " '" << name << "'";
    }
    if (needed.empty()) return;
    ComponentManager::MarkSpecifiedNamesComponents mark(manager, component.productId(), needed, 2);
    manager.visit(mark);
}

}  // namespace

void ComponentManager::MarkNeedForRequired::visit(QmComponent& component) {
    if (component.required) markNeeded(manager_, component, "MarkNeedForRequired");
}

void ComponentManager::MarkNeedForChecked::visit(QmComponent& component) {
    if (component.selection == QmComponent::SELECTED) markNeeded(manager_, component, "MarkNeedForChecked");
}

// ---- upgrades ----

ComponentManager::MarkComponentsForUpgrade::MarkComponentsForUpgrade(const std::vector<std::string>& classesIn)
    : classes(classesIn) {}

ComponentManager::MarkComponentsForUpgrade::~MarkComponentsForUpgrade() = default;

void ComponentManager::MarkComponentsForUpgrade::visit(QmComponent& component) {
    if (component.legacy || component.getInstallMode() != QmComponent::UPGRADE) return;
    if (!classes.empty() && std::none_of(classes.begin(), classes.end(), [&](const std::string& c) {
            return component.classes.count(c) != 0;
        }))
        return;
    changeset.setChange(&component, ComponentsChangeset::REQ_INSTALL);
}

void ComponentManager::MarkComponentsForUpgrade::resolve(ComponentManager& manager) {
    manager.resolveChangeset(&changeset);
}

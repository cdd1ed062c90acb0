// The tree of a run: filling, the walk, the two tree edits, and the
// selection questions the drivers ask.

#include "components/ComponentManager.h"

#include <ostream>
#include <sstream>

#include "common/Messages.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "components/ComponentVisitorSupport.h"
#include "messages/format.h"

// ---- Visitor defaults ----

void ComponentManager::Visitor::visitOther(QmCompNode&) {}
void ComponentManager::Visitor::enterRadioGroup(QmRadioGroup&) {}
void ComponentManager::Visitor::enterSubGroup(QmSubGroup&) {}
void ComponentManager::Visitor::leaveSubGroup(QmSubGroup&) {}
void ComponentManager::Visitor::leaveRadioGroup(QmRadioGroup&) {}
ComponentManager::Visitor::~Visitor() = default;

// ---- filling ----

ComponentManager::ComponentManager() = default;
ComponentManager::~ComponentManager() = default;

void ComponentManager::keepAlive(QmCompNode& node) {
    if (keptAliveSet_.count(&node)) return;
    // A node without a shared owner is the caller's to keep; only shared
    // ownership is joined, never started here.
    QmCompNodePtr owner = node.weak_from_this().lock();
    if (!owner) return;
    keptAliveSet_.insert(&node);
    keptAlive_.push_back(owner);
    if (auto* sub = dynamic_cast<QmSubGroup*>(&node)) {
        for (const QmCompNodePtr& member : sub->members)
            if (member) keepAlive(*member);
    } else if (auto* radio = dynamic_cast<QmRadioGroup*>(&node)) {
        for (QmComponent* member : radio->members)
            if (member) keepAlive(*member);
    }
}

void ComponentManager::addNode(const QmCompNodePtr& node) {
    if (!node) throw internalError("ComponentManager", __LINE__);
    nodes.push_back(node);
    keepAlive(*node);
}

void ComponentManager::addRequiredSpace(const std::string& directory, long long amount) {
    requiredSpace[directory] += amount;
}

// ---- the walk ----

void ComponentManager::visit(Visitor& visitor) {
    // A copy of the owners: a visitor's step may not pull a node out from
    // under the walk.
    const nodes_t top = nodes;
    for (const QmCompNodePtr& node : top) visitNode(visitor, node);
}

void ComponentManager::visitNode(Visitor& visitor, const QmCompNodePtr& node) {
    QmCompNodePtr hold = node;
    if (!hold) throw internalError("ComponentManager", __LINE__);
    if (auto* component = dynamic_cast<QmComponent*>(hold.get())) {
        visitor.visit(*component);
    } else if (auto* radio = dynamic_cast<QmRadioGroup*>(hold.get())) {
        visitor.enterRadioGroup(*radio);
        // Read after entering: entering may drop alternatives.
        const std::vector<QmComponent*> members = radio->members;
        for (QmComponent* member : members) visitor.visit(*member);
        visitor.leaveRadioGroup(*radio);
    } else if (auto* sub = dynamic_cast<QmSubGroup*>(hold.get())) {
        visitor.enterSubGroup(*sub);
        const nodes_t children = sub->members;
        for (const QmCompNodePtr& child : children) visitNode(visitor, child);
        visitor.leaveSubGroup(*sub);
    } else {
        throw internalError("ComponentManager", __LINE__);
    }
}

// ---- tree edits ----

namespace {

void find_and_edit(ComponentManager::nodes_t& list, QmGroup* target, QmComponent* replacement) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) continue;
        auto* group = dynamic_cast<QmGroup*>(list[i].get());
        if (group && group == target) {
            const QmCompNodePtr keepGroup = list[i];  // alive until the edit is done
            if (replacement) {
                Log::Record(3, true) << "DEBUG: find_and_edit: replace " << group->name << " ("
                                     << static_cast<const void*>(group) << ") with " << replacement->name << " ("
                                     << static_cast<const void*>(replacement) << ")";
                list[i] = replacement->sharedNode();
                replacement->group = nullptr;
                for (std::size_t j = 0; j < list.size(); ++j) {
                    if (list[j] && dynamic_cast<QmGroup*>(list[j].get())) {
                        std::swap(list[j], list[i]);
                        break;
                    }
                }
            } else {
                Log::Record(3, true) << "DEBUG: find_and_edit: erase " << static_cast<const void*>(group);
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            }
            throw ComponentManager::done();
        }
        if (auto* sub = dynamic_cast<QmSubGroup*>(list[i].get())) find_and_edit(sub->members, target, replacement);
    }
}

}  // namespace

void ComponentManager::edit_components_tree_remove(QmGroup* group) {
    try {
        find_and_edit(nodes, group, nullptr);
    } catch (const done&) {
        return;
    }
    Log::Record(3, true) << "DEBUG: edit_components_tree_remove: " << static_cast<const void*>(group)
                         << " not found!";
}

void ComponentManager::edit_components_tree_replace(QmGroup* group, QmComponent* component) {
    try {
        find_and_edit(nodes, group, component);
    } catch (const done&) {
        return;
    }
    Log::Record(3, true) << "DEBUG: edit_components_tree_replace: " << static_cast<const void*>(group)
                         << " not found!";
}

// ---- selection ----

QmComponent* ComponentManager::getBaseComponent(const std::string& productId) {
    if (nodes.empty()) throw error(3, 1, 1, 3) << Messages::get("err_binf3_nocomps2");
    QmComponent* first = nullptr;
    for (const QmCompNodePtr& node : nodes) {
        auto* component = dynamic_cast<QmComponent*>(node.get());
        if (!component) continue;
        if (!productId.empty() && component->productId() != productId) continue;
        if (component->name == "base") return component;
        if (!first) first = component;
    }
    // The descriptions put every component of the product into groups (or
    // the product has none here): a fault of the update source.
    if (!first)
        throw error(1, 1, 1, 3) << "There is no component of product " << productId
                                << " outside the component groups.";
    return first;
}

void ComponentManager::selectBaseComponent() {
    QmComponent* base = getBaseComponent(std::string());
    if (base->build->uninstallSupport) return;
    base->selectForInstall();
    base->markRequired();
}

void ComponentManager::markAllAsRequired(const std::string& productId) {
    forEachComponent(*this, [&](QmComponent& component) {
        if (!productId.empty() && component.productId() != productId) return;
        component.selectForInstall();
        component.markRequired();
    });
}

void ComponentManager::selectAllOfProduct(const nodes_t& list, int selection, const std::string& productId,
                                          bool wizard) {
    for (const QmCompNodePtr& entry : list) {
        if (!entry) throw internalError("ComponentManager", __LINE__);
        if (!productId.empty() && entry->productId() != productId) continue;
        QmComponent* component = nullptr;
        if (auto* sub = dynamic_cast<QmSubGroup*>(entry.get())) {
            selectAllOfProduct(sub->members, selection, std::string(), wizard);
            continue;
        } else if (auto* radio = dynamic_cast<QmRadioGroup*>(entry.get())) {
            component = radio->currentMember();
        } else if (auto* leaf = dynamic_cast<QmComponent*>(entry.get())) {
            if (leaf->legacy) continue;
            component = leaf;
        } else {
            throw internalError("ComponentManager", __LINE__);
        }
        if (wizard && component->hidden && !(component->show_installed_hidden && component->isInstalled())) continue;
        if (component->getInstallMode() == QmComponent::ERROR) continue;
        if (selection == QmComponent::UNSELECTED && component->required) continue;
        component->selection = selection;
    }
}

void ComponentManager::getCurrentChanges(ComponentsChangeset* changeset) {
    checked_pointer<ComponentsChangeset> target(changeset);
    forEachComponent(*this, [&](QmComponent& component) {
        if (component.getInstallMode() == QmComponent::ERROR) return;
        if (component.isSelectedForInstall()) {
            target->setChange(&component, ComponentsChangeset::REQ_INSTALL);
        } else if (component.isMarkedForRemoval()) {
            target->setChange(&component, ComponentsChangeset::REQ_REMOVE);
        } else {
            return;
        }
        target->addRequested(component.name);
    });
}

void ComponentManager::checkRadioGroups(ComponentsChangeset* changeset) {
    checked_pointer<ComponentsChangeset> answers(changeset);
    for (const auto& change : answers->changes()) {
        QmComponent* component = change.first;
        if (!component->group || !answers->willBeInstalled(component)) continue;
        for (QmComponent* other : component->group->members) {
            if (other != component && other->isDirectlySelected())
                throw error(5, 1, 1, 2) << msgf("err_radiogroup_multiselect", component->name, other->name);
        }
    }
}

bool ComponentManager::isAnySelected() {
    bool any = false;
    forEachComponent(*this, [&](QmComponent& component) {
        if (component.selection == QmComponent::SELECTED || component.selection == QmComponent::REMOVE) any = true;
    });
    return any;
}

bool ComponentManager::isAllInstalled() {
    bool all = true;
    forEachComponent(*this, [&](QmComponent& component) {
        if (component.getInstallMode() != QmComponent::UP2DATE) all = false;
    });
    return all;
}

std::vector<std::string> ComponentManager::getSelection() {
    std::vector<std::string> names;
    forEachComponent(*this, [&](QmComponent& component) {
        if (component.selection == QmComponent::SELECTED) names.push_back(component.qualifiedName());
    });
    return names;
}

void ComponentManager::collectRequiredSpace(std::map<std::string, long long>& space) const {
    for (const auto& entry : requiredSpace)
        if (entry.second != 0) space.emplace(entry.first, entry.second);
}

// ---- writers ----

namespace {

std::string componentListText(const std::vector<QmComponent*>& components) {
    std::string text;
    for (const QmComponent* component : components) {
        if (!text.empty()) text += ", ";
        text += component->description + " (" + component->name + ")";
    }
    return text;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const std::vector<QmComponent*>& components) {
    return out << componentListText(components);
}

Log::Record& operator<<(Log::Record& record, const std::vector<QmComponent*>& components) {
    return record << componentListText(components);
}

// The tree of a run: filling, the walk, the two tree edits, and the
// selection questions the drivers ask.

#include "components/ComponentManager.h"

#include <map>
#include <ostream>
#include <set>
#include <unordered_map>
#include <sstream>

#include "common/Messages.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "components/ComponentVisitorSupport.h"
#include "messages/format.h"

// ---- Visitor defaults ----

void ComponentManager::Visitor::visitOther(QmCompNode&) {}
// The group hooks do nothing by default, so a visitor overrides only those it needs; visit() alone
// is pure and must be written.
void ComponentManager::Visitor::enterRadioGroup(QmRadioGroup&) {}
void ComponentManager::Visitor::enterSubGroup(QmSubGroup&) {}
void ComponentManager::Visitor::leaveSubGroup(QmSubGroup&) {}
void ComponentManager::Visitor::leaveRadioGroup(QmRadioGroup&) {}
ComponentManager::Visitor::~Visitor() = default;

// ---- filling ----

ComponentManager::ComponentManager() = default;
ComponentManager::~ComponentManager() = default;

// Joins the node's shared ownership and then recurses into its members. The node enters the set
// before its members are followed, so a node reached twice is stored once and the recursion ends.
// A node without a shared owner returns early, and its members are then not followed either.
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
        // These members are plain pointers, so each one's ownership has to be recovered from the
        // node itself in the nested call.
        for (QmComponent* member : radio->members)
            if (member) keepAlive(*member);
    }
}

// A null node throws before anything is stored, so the top-level list gets no empty entry from
// here.
void ComponentManager::addNode(const QmCompNodePtr& node) {
    if (!node) throw internalError("ComponentManager", __LINE__);
    nodes.push_back(node);
    keepAlive(*node);
}

// A directory seen for the first time starts at 0, so repeated calls add up: 100 and then 50 give
// 150.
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

// Tells the node kinds apart by cast and calls the matching hooks, with a group's members between
// its enter and leave calls. Only sub-groups recurse; radio group members are components already
// and go straight to visit(). A null node or an unknown kind throws.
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
        // Copied after entering, so changes made by enterSubGroup are still seen, while later
        // changes to the list do not disturb the loop.
        const nodes_t children = sub->members;
        for (const QmCompNodePtr& child : children) visitNode(visitor, child);
        visitor.leaveSubGroup(*sub);
    } else {
        throw internalError("ComponentManager", __LINE__);
    }
}

// ---- tree edits ----

namespace {

typedef ComponentManager::nodes_t nodes_t;

// Null for an empty entry as well as for a node that is not a group.
QmGroup* groupIn(const QmCompNodePtr& node) { return node ? dynamic_cast<QmGroup*>(node.get()) : nullptr; }

// The entries of the tree in walk order (a group before what it holds), with
// the list each stands in.
template <class F>
void forEachEntry(nodes_t& list, F f) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) continue;
        // A false result keeps the walk out of this entry, so nothing inside a removed sub-group
        // is searched.
        if (!f(list, i)) continue;
        if (auto* sub = dynamic_cast<QmSubGroup*>(list[i].get())) forEachEntry(sub->members, f);
    }
}

}  // namespace

// Removals are first only flagged and then carried out list by list, so indexes stay valid during
// the walk. Replacements follow on the shortened lists, using a table of places that is updated
// after each swap. Lists are identified by their address, which is why removed nodes must stay
// alive until the end.
void ComponentManager::edit_components_tree(const std::vector<QmGroup*>& removals,
                                            const std::vector<std::pair<QmGroup*, QmComponent*>>& replacements,
                                            const std::function<void(std::size_t)>& afterReplacement) {
    // Every edit is made where a search of the tree in walk order would find
    // its group at that moment, but the tree is walked once for the removals
    // and once for the replacements instead of once per edit. A group stands
    // once in the tree; a group removed twice goes from two places.
    std::unordered_map<const QmGroup*, std::size_t> wanted;
    // Counts the requests per group: removals {A, A, B} give A 2 and B 1, so up to two places of A
    // are flagged.
    for (QmGroup* group : removals) ++wanted[group];
    std::unordered_map<const QmGroup*, std::size_t> found;
    std::map<nodes_t*, std::vector<bool>> erased;
    forEachEntry(nodes, [&](nodes_t& list, std::size_t i) {
        QmGroup* group = groupIn(list[i]);
        const auto left = group ? wanted.find(group) : wanted.end();
        if (left == wanted.end() || left->second == 0) return true;
        --left->second;
        ++found[group];
        std::vector<bool>& flags = erased[&list];
        // No list changes its length during this walk, so a second hit in the same list leaves the
        // earlier flags as they are.
        flags.resize(list.size());
        flags[i] = true;
        return false;
    });
    // Reports the requests in their given order, not in walk order. With removals {A, A} and A
    // standing once, found holds 1: the first request logs an erase, the second "not found".
    for (QmGroup* group : removals) {
        auto count = found.find(group);
        if (count != found.end() && count->second > 0) {
            --count->second;
            Log::Record(3, true) << "DEBUG: find_and_edit: erase " << static_cast<const void*>(group);
        } else {
            Log::Record(3, true) << "DEBUG: edit_components_tree_remove: " << static_cast<const void*>(group)
                                 << " not found!";
        }
    }
    std::vector<QmCompNodePtr> removed;  // alive until the edits are done
    // Splits each touched list while keeping the order of what stays: {A, B, C} with only B
    // flagged becomes {A, C}.
    for (auto& entry : erased) {
        nodes_t& list = *entry.first;
        nodes_t kept;
        kept.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            (i < entry.second.size() && entry.second[i] ? removed : kept).push_back(list[i]);
        list.swap(kept);
    }
    if (replacements.empty()) return;

    // Where each group stands, and the places of the groups in each list.
    struct Place {
        nodes_t* list;
        std::size_t index;
    };
    std::unordered_map<const QmGroup*, Place> where;
    std::unordered_map<nodes_t*, std::set<std::size_t>> groupsOf;
    // Must run after the removals, because the places are indexes into the shortened lists. From
    // here on entries are only overwritten or swapped; adding or erasing one, also from the
    // callback, would make the stored indexes wrong.
    forEachEntry(nodes, [&](nodes_t& list, std::size_t i) {
        // For a group that stands more than once, emplace keeps the first place in walk order, the
        // one a search would find.
        if (QmGroup* group = groupIn(list[i])) {
            where.emplace(group, Place{&list, i});
            groupsOf[&list].insert(i);
        }
        return true;
    });
    for (std::size_t k = 0; k < replacements.size(); ++k) {
        QmGroup* group = replacements[k].first;
        QmComponent* replacement = replacements[k].second;
        const auto at = where.find(group);
        if (at == where.end()) {
            Log::Record(3, true) << "DEBUG: edit_components_tree_replace: " << static_cast<const void*>(group)
                                 << " not found!";
            // The callback also runs for a group that was not found, so it receives every index in
            // order.
            if (afterReplacement) afterReplacement(k);
            continue;
        }
        nodes_t& list = *at->second.list;
        const std::size_t i = at->second.index;
        where.erase(at);
        const QmCompNodePtr keepGroup = list[i];  // alive until the edit is done
        Log::Record(3, true) << "DEBUG: find_and_edit: replace " << group->name << " ("
                             << static_cast<const void*>(group) << ") with " << replacement->name << " ("
                             << static_cast<const void*>(replacement) << ")";
        list[i] = replacement->sharedNode();
        // Without a group the component no longer counts as an alternative in checkRadioGroups.
        replacement->group = nullptr;
        // The member swaps places with the first group left in the list.
        std::set<std::size_t>& groups = groupsOf[&list];
        groups.erase(i);
        if (!groups.empty()) {
            // In {G1, x, G2}, replacing G2 by m first gives {G1, x, m}; the first group left is at
            // 0, so the swap gives {m, x, G1}. Replacing G1 instead gives {G2, x, m}, so the
            // member can also move back.
            const std::size_t j = *groups.begin();
            std::swap(list[j], list[i]);
            // The moved group now stands at i. Both tables must say so, or a later replacement of
            // that group would overwrite the wrong entry.
            groups.erase(groups.begin());
            groups.insert(i);
            where[groupIn(list[i])] = Place{&list, i};
        }
        if (afterReplacement) afterReplacement(k);
    }
}

void ComponentManager::edit_components_tree_remove(QmGroup* group) { edit_components_tree({group}, {}, nullptr); }

// The component must not be null: it is dereferenced as soon as the group is found.
void ComponentManager::edit_components_tree_replace(QmGroup* group, QmComponent* component) {
    edit_components_tree({}, {{group, component}}, nullptr);
}

// ---- selection ----

QmComponent* ComponentManager::getBaseComponent(const std::string& productId) {
    if (nodes.empty()) throw error(3, 1, 1, 3) << Messages::get("err_binf3_nocomps2");
    QmComponent* first = nullptr;
    for (const QmCompNodePtr& node : nodes) {
        // The cast gives null for groups, so components inside them are never candidates.
        auto* component = dynamic_cast<QmComponent*>(node.get());
        if (!component) continue;
        if (!productId.empty() && component->productId() != productId) continue;
        // "base" wins even behind other components: {tools, base} returns base, {tools, docs}
        // returns tools.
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
    // The lookup throws rather than returning null, so an empty tree or one with only groups at
    // the top ends here with an error.
    QmComponent* base = getBaseComponent(std::string());
    if (base->build->uninstallSupport) return;
    base->selectForInstall();
    base->markRequired();
}

// An empty product id takes in the components of every product.
void ComponentManager::markAllAsRequired(const std::string& productId) {
    forEachComponent(*this, [&](QmComponent& component) {
        if (!productId.empty() && component.productId() != productId) return;
        component.selectForInstall();
        component.markRequired();
    });
}

// Writes the selection state directly, entry by entry. Entries that a rule below excludes keep the
// state they had.
void ComponentManager::selectAllOfProduct(const nodes_t& list, int selection, const std::string& productId,
                                          bool wizard) {
    for (const QmCompNodePtr& entry : list) {
        if (!entry) throw internalError("ComponentManager", __LINE__);
        if (!productId.empty() && entry->productId() != productId) continue;
        QmComponent* component = nullptr;
        if (auto* sub = dynamic_cast<QmSubGroup*>(entry.get())) {
            // The product was checked on the sub-group itself, so its members are taken with an
            // empty id and are not filtered again.
            selectAllOfProduct(sub->members, selection, std::string(), wizard);
            continue;
        } else if (auto* radio = dynamic_cast<QmRadioGroup*>(entry.get())) {
            // Only the current alternative is changed, so a selection does not spread to the whole
            // radio group.
            component = radio->currentMember();
        } else if (auto* leaf = dynamic_cast<QmComponent*>(entry.get())) {
            if (leaf->legacy) continue;
            component = leaf;
        } else {
            throw internalError("ComponentManager", __LINE__);
        }
        // In the wizard a hidden component is skipped, unless it is installed and flagged to be
        // shown in that case.
        if (wizard && component->hidden && !(component->show_installed_hidden && component->isInstalled())) continue;
        if (component->getInstallMode() == QmComponent::ERROR) continue;
        // Required components cannot be deselected this way; other selection values still reach
        // them.
        if (selection == QmComponent::UNSELECTED && component->required) continue;
        component->selection = selection;
    }
}

void ComponentManager::getCurrentChanges(ComponentsChangeset* changeset) {
    checked_pointer<ComponentsChangeset> target(changeset);
    forEachComponent(*this, [&](QmComponent& component) {
        // Components in the ERROR mode are left out even when they are selected.
        if (component.getInstallMode() == QmComponent::ERROR) return;
        if (component.isSelectedForInstall()) {
            target->setChange(&component, ComponentsChangeset::REQ_INSTALL);
        } else if (component.isMarkedForRemoval()) {
            target->setChange(&component, ComponentsChangeset::REQ_REMOVE);
        } else {
            // A component without a request returns here, so its name is not added to the
            // requested ones either.
            return;
        }
        target->addRequested(component.name);
    });
}

// Compares two sources: the changeset says what will be installed, the component's own state says
// what was directly selected. A member that only the resolution brought in therefore also clashes
// with a selected neighbour.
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
        // Only these two exact states count; a component in another selection state does not.
        if (component.selection == QmComponent::SELECTED || component.selection == QmComponent::REMOVE) any = true;
    });
    return any;
}

// A single component in another mode makes the answer false; a tree without components gives true.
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

// Existing entries win. With /a 10 in the map and /a 5, /b 0, /c 7 recorded here, the map ends
// with /a 10 and /c 7.
void ComponentManager::collectRequiredSpace(std::map<std::string, long long>& space) const {
    for (const auto& entry : requiredSpace)
        if (entry.second != 0) space.emplace(entry.first, entry.second);
}

// ---- writers ----

namespace {

std::string componentListText(const std::vector<QmComponent*>& components) {
    std::string text;
    for (const QmComponent* component : components) {
        // Each entry adds at least its brackets, so the text is empty only before the first one
        // and no separator is lost. Two entries read "Server (srv), Client (cli)"; an empty list
        // gives an empty text.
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

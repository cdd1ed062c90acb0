// Dependencies between the components of one product: requirements,
// conflicts, hardwired partners and radio-group alternatives; the resolution
// that adds every change a request implies, and the visitors that pull in
// what selected or required components need.

#include <algorithm>
#include <deque>
#include <memory>
#include <set>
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

// Relations hold within one product: every lookup is by product and name.
std::string relationKey(const std::string& productId, const std::string& name) {
    std::string key = productId;
    key += '\0';
    key += name;
    return key;
}

// Positions (in some walk order) by relation key, each list ascending.
typedef std::unordered_map<std::string, std::vector<std::size_t>> PositionLists;

void addPosition(PositionLists& lists, const std::string& productId, const std::string& name, std::size_t position) {
    std::vector<std::size_t>& list = lists[relationKey(productId, name)];
    if (list.empty() || list.back() != position) list.push_back(position);
}

void sortUnique(std::vector<std::size_t>& positions) {
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
}

// Whether a radio group has a member that will be installed, asked once per
// group until the change of one of its members is recorded.
class InstalledMembers {
public:
    explicit InstalledMembers(ComponentsChangeset* changeset) : changeset_(changeset) {}

    bool has(const QmRadioGroup& group) {
        Known& known = known_[&group];
        if (known.valid) return known.answer;
        known.answer = group.hasInstalledMember(changeset_);
        known.valid = true;
        if (!known.registered) {
            for (const QmComponent* member : group.members) groupsOf_[member].push_back(&group);
            known.registered = true;
        }
        return known.answer;
    }
    // The component's change was recorded.
    void changed(const QmComponent* component) {
        auto found = groupsOf_.find(component);
        if (found == groupsOf_.end()) return;
        for (const QmRadioGroup* group : found->second) known_[group].valid = false;
    }

private:
    struct Known {
        bool valid = false;
        bool answer = false;
        bool registered = false;
    };
    ComponentsChangeset* changeset_;
    std::unordered_map<const QmRadioGroup*, Known> known_;
    std::unordered_map<const QmComponent*, std::vector<const QmRadioGroup*>> groupsOf_;
};

// With no member of its radio group to be installed, a need of the group
// falls on this member: the group's default one, or an installed one that
// is being removed.
bool standsForGroup(const QmComponent& member, const ComponentsChangeset* answers) {
    if (member.isInstalled() && answers->getChange(&member) == ComponentsChangeset::REQ_REMOVE) return true;
    return member.name == member.group->defaultName;
}

// QmComponent::requirementBroken, asking `installed` (when given) about radio
// groups.
bool brokenRequirement(const QmComponent& needing, const QmComponent& other, ComponentsChangeset* changeset,
                       InstalledMembers* installed) {
    if (needing.productId() != other.productId()) return false;
    const ComponentsChangeset* answers = ComponentsChangeset::instance(changeset);
    if (contains(needing.requires, other.name) && answers->willBeNotInstalled(&other)) return true;
    if (contains(other.hardwired_with, needing.name) && answers->willBeInstalledOlder(&other)) return true;
    if (other.group && contains(needing.requires, other.group->name)) {
        const QmRadioGroup& radio = *other.group;
        const bool hasInstalled = installed ? installed->has(radio) : radio.hasInstalledMember(changeset);
        if (!hasInstalled && standsForGroup(other, answers)) return true;
    }
    return false;
}

}  // namespace

// ---- relations ----

bool QmComponent::conflictsWith(const QmComponent& other, ComponentsChangeset*) const {
    if (productId() != other.productId()) return false;
    return contains(conflicts, other.name) || contains(other.conflicts, name);
}

bool QmComponent::requirementBroken(const QmComponent& other, ComponentsChangeset* changeset) const {
    return brokenRequirement(*this, other, changeset, nullptr);
}

bool QmComponent::hardwiredPartnerStaysOlder(const QmComponent& other, ComponentsChangeset* changeset) const {
    if (productId() != other.productId()) return false;
    return contains(other.hardwired_with, name) &&
           ComponentsChangeset::instance(changeset)->willBeInstalledOlder(&other);
}

// ---- what a component needs ----

// The components of the tree in walk order (a node the tree holds twice comes
// twice), looked up by the relations that make one need another: by name,
// by the name of the radio group a default member stands for, by the names
// a component is hardwired with; and the components and radio groups by
// name, for selecting what is needed without a walk of the whole tree.
//
// A need visitor keeps one for its walk. What a walk does to the tree only
// ever selects components (or deselects one that is up to date), and that
// only ever meets needs: a need found met stays met, and the lists drop it.
class ComponentNeedIndex {
public:
    explicit ComponentNeedIndex(ComponentManager& manager);

    // ComponentManager::getComponentsForCheckWith.
    std::vector<std::string> needsOf(QmComponent& target);
    // As a MarkSpecifiedNamesComponents walk of the whole tree would.
    void mark(ComponentManager& manager, const std::string& productId, const std::vector<std::string>& names,
              int mode);

private:
    struct Slot {
        QmComponent* component;
        bool upToDate;
        std::size_t takenIn;  // the search that took it as needed
    };
    struct List {
        std::vector<std::size_t> slots;
        std::size_t searchedIn = 0;
    };
    struct Entry {
        QmComponent* component;
        QmRadioGroup* group;
    };
    class Recorder;

    void add(std::unordered_map<std::string, List>& lists, const std::string& key, std::size_t slot);
    List* find(std::unordered_map<std::string, List>& lists, const std::string& key);

    std::vector<Slot> slots_;
    std::vector<std::size_t> unchecked_;  // slots whose install mode is not known
    std::unordered_map<std::string, List> byName_, byGroup_, byPartner_;
    std::vector<Entry> entries_;  // walk order
    PositionLists entriesByName_, entriesByProductName_;
    std::size_t search_ = 0;
};

class ComponentNeedIndex::Recorder : public ComponentManager::Visitor {
public:
    explicit Recorder(ComponentNeedIndex& index) : index_(index) {}

    void visit(QmComponent& component) override {
        const std::size_t slot = index_.slots_.size();
        const std::string productId = component.productId();
        const bool checked = component.installMode != QmComponent::NOT_CHECKED;
        if (!checked) index_.unchecked_.push_back(slot);
        index_.slots_.push_back(Slot{&component, checked && component.getInstallMode() == QmComponent::UP2DATE, 0});
        index_.add(index_.byName_, relationKey(productId, component.name), slot);
        // Nothing is recorded in the changeset the needs are asked with, so
        // only a default member stands for its group.
        if (component.group && component.name == component.group->defaultName)
            index_.add(index_.byGroup_, relationKey(productId, component.group->name), slot);
        for (const std::string& partner : component.hardwired_with)
            index_.add(index_.byPartner_, relationKey(productId, partner), slot);
        entry(Entry{&component, nullptr}, productId, component.name);
    }
    void enterRadioGroup(QmRadioGroup& group) override { entry(Entry{nullptr, &group}, group.productId(), group.name); }

private:
    void entry(const Entry& e, const std::string& productId, const std::string& name) {
        const std::size_t position = index_.entries_.size();
        index_.entries_.push_back(e);
        addPosition(index_.entriesByName_, std::string(), name, position);
        addPosition(index_.entriesByProductName_, productId, name, position);
    }
    ComponentNeedIndex& index_;
};

ComponentNeedIndex::ComponentNeedIndex(ComponentManager& manager) {
    Recorder recorder(*this);
    manager.visit(recorder);
}

void ComponentNeedIndex::add(std::unordered_map<std::string, List>& lists, const std::string& key, std::size_t slot) {
    List& list = lists[key];
    if (list.slots.empty() || list.slots.back() != slot) list.slots.push_back(slot);
}

ComponentNeedIndex::List* ComponentNeedIndex::find(std::unordered_map<std::string, List>& lists,
                                                   const std::string& key) {
    auto found = lists.find(key);
    return found == lists.end() ? nullptr : &found->second;
}

std::vector<std::string> ComponentNeedIndex::needsOf(QmComponent& target) {
    const std::size_t search = ++search_;
    // Every other component's install mode is asked for: one not known yet
    // fails the search.
    for (std::size_t slot : unchecked_)
        if (slots_[slot].component != &target) slots_[slot].component->getInstallMode();

    InstalledMembers installed(nullptr);
    std::vector<std::size_t> work;  // slots, in the order they are found needed
    std::vector<List*> lists;
    std::vector<std::size_t> hits;
    // Takes what `needing` needs. Within one search a list is looked at once:
    // afterwards each of its slots is taken, or not needed through that
    // list's relation by anyone.
    auto takeNeeds = [&](const QmComponent& needing) {
        const std::string productId = needing.productId();
        lists.clear();
        auto lookAt = [&](List* list) {
            if (list && list->searchedIn != search) {
                list->searchedIn = search;
                lists.push_back(list);
            }
        };
        for (const std::string& name : needing.requires) {
            lookAt(find(byName_, relationKey(productId, name)));
            lookAt(find(byGroup_, relationKey(productId, name)));
        }
        lookAt(find(byPartner_, relationKey(productId, needing.name)));
        hits.clear();
        for (const List* list : lists) hits.insert(hits.end(), list->slots.begin(), list->slots.end());
        sortUnique(hits);
        for (std::size_t slot : hits) {
            Slot& candidate = slots_[slot];
            if (candidate.component == &target || candidate.upToDate || candidate.takenIn == search) continue;
            if (!brokenRequirement(needing, *candidate.component, nullptr, &installed)) continue;
            candidate.takenIn = search;
            work.push_back(slot);
        }
        // What is not needed now is not needed later in the walk either.
        for (List* list : lists) {
            list->slots.erase(std::remove_if(list->slots.begin(), list->slots.end(),
                                             [&](std::size_t slot) {
                                                 const Slot& s = slots_[slot];
                                                 return s.takenIn != search && s.component != &target;
                                             }),
                              list->slots.end());
        }
    };

    takeNeeds(target);
    for (std::size_t i = 0; i < work.size(); ++i) takeNeeds(*slots_[work[i]].component);

    std::vector<std::string> names;
    for (std::size_t slot : work) {
        const QmComponent* needed = slots_[slot].component;
        if (needed->selection != QmComponent::SELECTED) names.push_back(needed->name);
    }
    return names;
}

void ComponentNeedIndex::mark(ComponentManager& manager, const std::string& productId,
                              const std::vector<std::string>& names, int mode) {
    ComponentManager::MarkSpecifiedNamesComponents marker(manager, productId, names, mode);
    // The marker acts only on entries of the names: those, in walk order.
    PositionLists& lists = productId.empty() ? entriesByName_ : entriesByProductName_;
    std::vector<std::size_t> positions;
    for (const std::string& name : std::set<std::string>(names.begin(), names.end())) {
        auto found = lists.find(relationKey(productId, name));
        if (found != lists.end()) positions.insert(positions.end(), found->second.begin(), found->second.end());
    }
    sortUnique(positions);
    for (std::size_t position : positions) {
        const Entry& e = entries_[position];
        if (e.group)
            marker.enterRadioGroup(*e.group);
        else
            marker.visit(*e.component);
    }
}

std::vector<std::string> ComponentManager::getComponentsForCheckWith(QmComponent& target) {
    return ComponentNeedIndex(*this).needsOf(target);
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
    std::size_t live = candidates.size();
    auto switchOff = [&](const QmComponent* component) {
        auto found = candidateIndex.find(component);
        if (found == candidateIndex.end() || !candidates[found->second]) return;
        candidates[found->second] = nullptr;
        --live;
    };

    // The candidates by each relation a change can follow to them.
    PositionLists byName, byConflicting, byPartner, byRequired, byGroup;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const QmComponent& y = *candidates[i];
        const std::string productId = y.productId();
        addPosition(byName, productId, y.name, i);
        for (const std::string& name : y.conflicts) addPosition(byConflicting, productId, name, i);
        for (const std::string& name : y.hardwired_with) addPosition(byPartner, productId, name, i);
        for (const std::string& name : y.requires) addPosition(byRequired, productId, name, i);
        // A candidate has no change recorded: only a default member stands
        // for its group.
        if (y.group && y.name == y.group->defaultName) addPosition(byGroup, productId, y.group->name, i);
    }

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
    InstalledMembers installed(cs);
    auto record = [&](QmComponent* component, int kind, bool requested) {
        cs->setChange(component, kind);
        installed.changed(component);
        queue.push_back(component);
        if (requested) cs->addRequested(component->name);
    };

    std::vector<std::size_t> hits;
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

        // The candidates x relates to, in walk order; no other can change.
        hits.clear();
        if (live != 0) {
            // Asked first of every candidate: a change whose state is not
            // known fails here whatever it relates to.
            cs->willBeInstalled(x);
            const std::string productId = x->productId();
            auto lookUp = [&](PositionLists& lists, const std::string& name) {
                auto found = lists.find(relationKey(productId, name));
                if (found == lists.end()) return;
                // Candidates already changed leave the list for good.
                std::vector<std::size_t>& list = found->second;
                list.erase(std::remove_if(list.begin(), list.end(), [&](std::size_t i) { return !candidates[i]; }),
                           list.end());
                hits.insert(hits.end(), list.begin(), list.end());
            };
            for (const std::string& name : x->conflicts) lookUp(byName, name);
            for (const std::string& name : x->hardwired_with) lookUp(byName, name);
            for (const std::string& name : x->requires) {
                lookUp(byName, name);
                lookUp(byGroup, name);
            }
            lookUp(byConflicting, x->name);
            lookUp(byPartner, x->name);
            lookUp(byRequired, x->name);
            // Requiring x's radio group is broken by x's removal only when x
            // stands for the group. (Whether the group keeps an installed
            // member can change with each change below.)
            if (x->group && cs->willBeNotInstalled(x) && byRequired.count(relationKey(productId, x->group->name)) &&
                standsForGroup(*x, cs))
                lookUp(byRequired, x->group->name);
            sortUnique(hits);
        }

        for (std::size_t i : hits) {
            QmComponent* y = candidates[i];
            if (!y) continue;
            int kind = ComponentsChangeset::REQ_UNSPECIFIED;
            if (cs->willBeInstalled(x) && x->conflictsWith(*y, cs) && y->willBePresent()) {
                kind = ComponentsChangeset::REQ_REMOVE;
            } else if (cs->willBeInstalledOlder(x) && y->hardwiredPartnerStaysOlder(*x, cs) && y->willBeNewest()) {
                kind = y->getInstallMode() == QmComponent::UPGRADE ? ComponentsChangeset::REQ_LEAVE
                                                                   : ComponentsChangeset::REQ_REMOVE;
            } else if (cs->willBeInstalledNew(x) && x->hardwiredPartnerStaysOlder(*y, cs) && y->willStayOlder()) {
                kind = ComponentsChangeset::REQ_INSTALL;
            } else if (cs->willBeInstalled(x) && brokenRequirement(*x, *y, cs, &installed) && y->willBeAbsent()) {
                kind = ComponentsChangeset::REQ_INSTALL;
            } else if (cs->willBeNotInstalled(x) && brokenRequirement(*y, *x, cs, &installed) && y->willBePresent()) {
                kind = ComponentsChangeset::REQ_REMOVE;
            }
            if (kind == ComponentsChangeset::REQ_UNSPECIFIED) continue;
            switchOff(y);
            record(y, kind, false);
        }
        queue.pop_front();
    }

    // The first conflicting pair, in the order of changes. Whether two changes
    // conflict does not depend on which comes first, so the pair is the
    // earliest change in any conflict with the earliest change it conflicts
    // with; each change looks only at those it relates to.
    const ComponentsChangeset::changes_t changes = cs->changes();
    if (changes.size() < 2) return true;
    std::vector<char> in(changes.size()), out(changes.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
        in[i] = cs->willBeInstalled(changes[i].first);
        out[i] = cs->willBeNotInstalled(changes[i].first);
    }
    // The changes by relation: those that will be installed, those that will not.
    PositionLists inByName, inByConflicting, inByRequired, outByName, outByPartner, outByGroup;
    std::unordered_map<const QmRadioGroup*, std::vector<std::size_t>> inByGroup;
    for (std::size_t j = 0; j < changes.size(); ++j) {
        const QmComponent& c = *changes[j].first;
        const std::string productId = c.productId();
        if (in[j]) {
            addPosition(inByName, productId, c.name, j);
            for (const std::string& name : c.conflicts) addPosition(inByConflicting, productId, name, j);
            for (const std::string& name : c.requires) addPosition(inByRequired, productId, name, j);
            if (c.group) inByGroup[c.group.unchecked()].push_back(j);
        }
        if (out[j]) {
            addPosition(outByName, productId, c.name, j);
            for (const std::string& name : c.hardwired_with) addPosition(outByPartner, productId, name, j);
            if (c.group && standsForGroup(c, cs)) addPosition(outByGroup, productId, c.group->name, j);
        }
    }
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const auto& first = changes[i];
        QmComponent* c1 = first.first;
        const std::string productId = c1->productId();
        hits.clear();
        auto lookUp = [&](const PositionLists& lists, const std::string& name) {
            auto found = lists.find(relationKey(productId, name));
            if (found != lists.end()) hits.insert(hits.end(), found->second.begin(), found->second.end());
        };
        if (in[i]) {
            for (const std::string& name : c1->requires) {
                lookUp(outByName, name);
                lookUp(outByGroup, name);
            }
            lookUp(outByPartner, c1->name);
            for (const std::string& name : c1->conflicts) lookUp(inByName, name);
            lookUp(inByConflicting, c1->name);
            if (c1->group) {
                const std::vector<std::size_t>& same = inByGroup[c1->group.unchecked()];
                hits.insert(hits.end(), same.begin(), same.end());
            }
        }
        if (out[i]) {
            lookUp(inByRequired, c1->name);
            for (const std::string& name : c1->hardwired_with) lookUp(inByName, name);
            if (c1->group && !installed.has(*c1->group) && standsForGroup(*c1, cs))
                lookUp(inByRequired, c1->group->name);
        }
        sortUnique(hits);
        for (std::size_t j : hits) {
            const auto& second = changes[j];
            QmComponent* c2 = second.first;
            if (c1 == c2) continue;
            const bool in1 = in[i];
            const bool in2 = in[j];
            const bool conflict = (in1 && brokenRequirement(*c1, *c2, cs, &installed) && out[j]) ||
                                  (in2 && brokenRequirement(*c2, *c1, cs, &installed) && out[i]) ||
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

void markNeeded(ComponentManager& manager, std::shared_ptr<ComponentNeedIndex>& index, QmComponent& component,
                const char* visitorName) {
    if (!index) index = std::make_shared<ComponentNeedIndex>(manager);
    const std::vector<std::string> needed = index->needsOf(component);
    {
        Log::Record record(3, true);
        record << visitorName << ": for " << component.name << " " << component.description << " also need: ";
        for (const std::string& name : needed) record << " '" << name << "'";
    }
    if (needed.empty()) return;
    index->mark(manager, component.productId(), needed, 2);
}

}  // namespace

void ComponentManager::MarkNeedForRequired::visit(QmComponent& component) {
    if (component.required) markNeeded(manager_, index_, component, "MarkNeedForRequired");
}

void ComponentManager::MarkNeedForChecked::visit(QmComponent& component) {
    if (component.selection == QmComponent::SELECTED) markNeeded(manager_, index_, component, "MarkNeedForChecked");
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

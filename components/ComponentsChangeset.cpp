/*
 * Records at most one change per component and predicts from it the state each component will end
 * in. changes_ holds the pairs in recording order and index_ gives each component's position
 * there; setChange() keeps the two in step. The will-be answers start from getChange() and decide
 * by the recorded kind and the install mode, or pass the question to the component when nothing is
 * recorded. The name lists are built afresh on each call, so requested must be filled before
 * asking what dependencies added.
 */
#include "components/ComponentsChangeset.h"

#include <algorithm>
#include <iterator>

#include "components/QmComponent.h"

ComponentsChangeset* ComponentsChangeset::instance(ComponentsChangeset* given) {
    if (given) return given;
    // Shared by every caller that gives no changeset, so a change recorded in it would alter the
    // answers for all of them.
    static ComponentsChangeset processWide;
    return &processWide;
}

const char* ComponentsChangeset::changeName(int kind) {
    switch (kind) {
        case REQ_UNSPECIFIED:
            return "REQ_UNSPECIFIED";
        case REQ_LEAVE:
            return "REQ_LEAVE";
        case REQ_INSTALL:
            return "REQ_INSTALL";
        case REQ_REMOVE:
            return "REQ_REMOVE";
        default:
            return "REQ_UNKNOWN";
    }
}

void ComponentsChangeset::setChange(QmComponent* component, int kind) {
    auto found = index_.find(component);
    if (found != index_.end()) {
        // Overwritten in place, so the positions in index_ stay valid: A install, B remove, then A
        // leave gives A leave, B remove.
        changes_[found->second].second = kind;
        return;
    }
    // The size before the append is the position the new pair will get, so this must come first.
    index_.emplace(component, changes_.size());
    changes_.emplace_back(component, kind);
}

int ComponentsChangeset::getChange(const QmComponent* component) const {
    auto found = index_.find(component);
    return found == index_.end() ? REQ_UNSPECIFIED : changes_[found->second].second;
}

bool ComponentsChangeset::willBeInstalled(const QmComponent* c) const {
    switch (getChange(c)) {
        case REQ_LEAVE:
            return c->isInstalled();
        case REQ_INSTALL:
            return c->getInstallMode() != QmComponent::ERROR;
        case REQ_REMOVE:
            return false;
        default:
            return c->willBePresent();
    }
}

// For a component in mode UPGRADE, REQ_LEAVE makes this true and willBeInstalledNew() false;
// REQ_INSTALL turns both round, and REQ_REMOVE makes both false.
bool ComponentsChangeset::willBeInstalledOlder(const QmComponent* c) const {
    switch (getChange(c)) {
        case REQ_LEAVE:
            return c->getInstallMode() == QmComponent::UPGRADE;
        case REQ_INSTALL:
        case REQ_REMOVE:
            return false;
        default:
            return c->willStayOlder();
    }
}

bool ComponentsChangeset::willBeInstalledNew(const QmComponent* c) const {
    switch (getChange(c)) {
        case REQ_LEAVE:
            return c->getInstallMode() == QmComponent::UP2DATE;
        case REQ_INSTALL:
            return c->getInstallMode() != QmComponent::ERROR;
        case REQ_REMOVE:
            return false;
        default:
            return c->willBeNewest();
    }
}

// Not the plain opposite of willBeInstalled(): with REQ_INSTALL and install mode ERROR both are
// false, so neither can be replaced by negating the other.
bool ComponentsChangeset::willBeNotInstalled(const QmComponent* c) const {
    switch (getChange(c)) {
        case REQ_LEAVE:
            return !c->isInstalled();
        case REQ_INSTALL:
            return false;
        case REQ_REMOVE:
            return true;
        default:
            return c->willBeAbsent();
    }
}

bool ComponentsChangeset::isRequested(const QmComponent* c) const { return c && requested.count(c->name) != 0; }

bool ComponentsChangeset::isConflicting(const QmComponent* c) const { return c && conflicts.count(c->name) != 0; }

std::vector<std::string> ComponentsChangeset::componentsByChange(int kind) const {
    std::vector<std::string> names;
    for (const auto& change : changes_)
        if (change.second == kind) names.push_back(change.first->name);
    // byDependencies() needs this order, as std::set_difference works only on sorted ranges.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> ComponentsChangeset::byDependencies(int kind) const {
    std::vector<std::string> recorded = componentsByChange(kind);
    std::vector<std::string> result;
    // Recorded a, a, b less requested a leaves a, b.
    std::set_difference(recorded.begin(), recorded.end(), requested.begin(), requested.end(),
                        std::back_inserter(result));
    return result;
}

std::vector<std::string> ComponentsChangeset::keptByDependencies() const { return byDependencies(REQ_LEAVE); }

std::vector<std::string> ComponentsChangeset::addedByDependencies() const { return byDependencies(REQ_INSTALL); }

std::vector<std::string> ComponentsChangeset::removedByDependencies() const { return byDependencies(REQ_REMOVE); }

bool ComponentsChangeset::hasDependencyChanges() const {
    return !removedByDependencies().empty() || !addedByDependencies().empty() || !keptByDependencies().empty();
}

std::vector<QmComponent*> ComponentsChangeset::deniedImplicitRemovals() const {
    std::vector<QmComponent*> denied;
    // Matching is by name, so it also spares the radio-group alternatives whose names
    // resolveComponents() adds to requested.
    for (const auto& change : changes_)
        if (change.second == REQ_REMOVE && change.first->deny_implicit_removal && !requested.count(change.first->name))
            denied.push_back(change.first);
    return denied;
}

#ifndef MORDIVAL_COMPONENTS_COMPONENTSCHANGESET_H
#define MORDIVAL_COMPONENTS_COMPONENTSCHANGESET_H

// Requested changes of components (keep, install or upgrade, remove), the
// names that were asked for, and the names found in a conflict; and the
// answers that follow from them: which components will be installed, at
// which version, or not at all. A component without a recorded change is
// answered from its own selection state.
//
// The process-wide changeset (instance() without an argument) stays empty,
// so that operations given no changeset follow the components' own states.
//
// Changes are kept in the order in which they were first recorded; that
// order is the one every walk over the changes uses.

#include <cstddef>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class QmComponent;

class ComponentsChangeset {
public:
    enum : int {
        REQ_UNSPECIFIED = 0,  // never recorded
        REQ_LEAVE = 1,        // keep as it is
        REQ_INSTALL = 2,      // install, or upgrade an older installation
        REQ_REMOVE = 3,
    };

    typedef std::vector<std::pair<QmComponent*, int>> changes_t;

    // The given changeset, else the process-wide one.
    static ComponentsChangeset* instance(ComponentsChangeset* given = nullptr);
    // "REQ_UNSPECIFIED", "REQ_LEAVE", "REQ_INSTALL", "REQ_REMOVE", else "REQ_UNKNOWN".
    static const char* changeName(int kind);

    // ---- recording ----

    // Sets the component's change, replacing an earlier one (which keeps its
    // place in the order of changes).
    void setChange(QmComponent* component, int kind);
    void addRequested(const std::string& name) { requested.insert(name); }
    void addConflict(const std::string& name) { conflicts.insert(name); }

    // ---- answers ----

    const changes_t& changes() const { return changes_; }
    bool empty() const { return changes_.empty(); }
    // The recorded kind, REQ_UNSPECIFIED when none.
    int getChange(const QmComponent* component) const;

    // The will-be answers need a component whose install mode is known.
    bool willBeInstalled(const QmComponent* component) const;
    bool willBeInstalledOlder(const QmComponent* component) const;
    bool willBeInstalledNew(const QmComponent* component) const;
    bool willBeNotInstalled(const QmComponent* component) const;

    bool isRequested(const QmComponent* component) const;    // false for null
    bool isConflicting(const QmComponent* component) const;  // false for null

    // Names recorded with the kind, ascending (a name recorded twice comes twice).
    std::vector<std::string> componentsByChange(int kind) const;
    // componentsByChange of REQ_LEAVE, REQ_INSTALL, REQ_REMOVE less the
    // requested names (each takes away one occurrence).
    std::vector<std::string> keptByDependencies() const;
    std::vector<std::string> addedByDependencies() const;
    std::vector<std::string> removedByDependencies() const;
    bool hasDependencyChanges() const;
    // Components recorded for removal that deny an implicit removal and were
    // not asked for, in the order of changes.
    std::vector<QmComponent*> deniedImplicitRemovals() const;

    std::set<std::string> requested;  // names asked for
    std::set<std::string> conflicts;  // names of the last conflict found

private:
    std::vector<std::string> byDependencies(int kind) const;

    changes_t changes_;
    std::unordered_map<const QmComponent*, std::size_t> index_;  // position in changes_
};

#endif

#ifndef MORDIVAL_COMPONENTS_QMRADIOGROUP_H
#define MORDIVAL_COMPONENTS_QMRADIOGROUP_H

// Alternatives of one build of which at most one is installed at a time. The
// group refers to its members without owning them; each member points back
// to the group through its `group` field.

#include <string>
#include <utility>
#include <vector>

#include "components/QmGroup.h"

class ComponentsChangeset;
class QmComponent;

class QmRadioGroup : public QmGroup {
public:
    QmRadioGroup(const std::string& name, const std::string& description, const BuildPtr& build);
    // Leaves the members alone.
    ~QmRadioGroup() override;

    std::vector<QmComponent*> members;  // not owned, in the order of the group entry
    std::string defaultName;
    std::vector<std::pair<std::string, std::string>> allowedSwitches;  // (from, to)
    bool switchRules = false;

    // Sets the component's group to this one and appends it.
    void addMember(QmComponent* component);
    void addAllowedSwitch(const std::string& from, const std::string& to);

    // The first member that is not legacy and that the changeset (none: the
    // process-wide one) says will be installed; null when there is none.
    QmComponent* installedMember(ComponentsChangeset* changeset = nullptr) const;
    bool hasInstalledMember(ComponentsChangeset* changeset = nullptr) const;
    // The first non-legacy member named defaultName, else the first
    // non-legacy member; none at all throws `error` (1,1,1,3).
    QmComponent* defaultMember() const;
    // The installed member by the process-wide changeset, else the default one.
    QmComponent* currentMember() const;
    // With switch rules and an installed member F, removes every other member
    // to which no switch from F is allowed.
    void drop_not_allowed_switches();

    // '*' when a member will be installed, else ' '.
    char statusMark() const override;
    std::string displayName() const override;  // the description
    bool isEmpty() const override { return members.empty(); }
};

#endif

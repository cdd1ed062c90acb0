#ifndef MORDIVAL_COMPONENTS_QMGROUP_H
#define MORDIVAL_COMPONENTS_QMGROUP_H

// The grouping nodes of the component tree: a sub-group owns its members
// (components and nested groups); a radio group (QmRadioGroup.h) only refers
// to its members.

#include <string>
#include <vector>

#include "catalog/Build.h"
#include "components/QmCompNode.h"

class QmGroup : public QmCompNode {
public:
    QmGroup(const std::string& name, const std::string& description, const BuildPtr& build);
    ~QmGroup() override;

    std::string name;
    std::string description;
    BuildPtr build;

    std::string displayName() const override;  // the description
    std::string productId() const override;    // of the build's release
    virtual bool isEmpty() const = 0;

    const BuildPtr& getBuild() const { return build; }
};

class QmSubGroup : public QmGroup {
public:
    QmSubGroup(const std::string& name, const std::string& description, const BuildPtr& build);
    ~QmSubGroup() override;

    std::vector<QmCompNodePtr> members;  // owned, in the order of the group entry

    // ' ' without members; the members' common mark; '.' when they differ.
    char statusMark() const override;
    // "<+> " + description + " // N of M components selected".
    std::string displayName() const override;
    bool isEmpty() const override { return members.empty(); }
};

#endif

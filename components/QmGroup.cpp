/*
 * Supplies the labels, product id and selection mark of the grouping nodes. A sub-group stores no
 * mark; it asks its members on each call, so nested sub-groups answer recursively.
 */
#include "components/QmGroup.h"

#include <string>

#include "catalog/Product.h"
#include "catalog/Release.h"

QmGroup::QmGroup(const std::string& nameIn, const std::string& descriptionIn, const BuildPtr& buildIn)
    : name(nameIn), description(descriptionIn), build(buildIn) {}

QmGroup::~QmGroup() = default;

std::string QmGroup::displayName() const { return description; }

std::string QmGroup::productId() const {
    // Any missing link in the chain gives an empty id.
    if (!build || !build->release || !build->release->product) return std::string();
    return build->release->product->id;
}

QmSubGroup::QmSubGroup(const std::string& nameIn, const std::string& descriptionIn, const BuildPtr& buildIn)
    : QmGroup(nameIn, descriptionIn, buildIn) {}

QmSubGroup::~QmSubGroup() = default;

char QmSubGroup::statusMark() const {
    if (members.empty()) return ' ';
    // Comparing with the first mark is enough: '*', '*', ' ' gives '.' at the third member.
    const char first = members.front()->statusMark();
    for (const QmCompNodePtr& member : members)
        if (member->statusMark() != first) return '.';
    return first;
}

std::string QmSubGroup::displayName() const {
    std::size_t marked = 0;
    // A nested group counts as one member, and its '.' counts as marked.
    for (const QmCompNodePtr& member : members)
        if (member->statusMark() != ' ') ++marked;
    return "<+> " + description + " // " + std::to_string(marked) + " of " + std::to_string(members.size()) +
           " components selected";
}

/*
 * Answers which of several alternative components is in force, and removes those that may not
 * replace the installed one. The install state comes from two places: the member lookups ask a
 * changeset, while the switch rules read each member's install mode, so the modes must be
 * determined before the rules are applied.
 */
#include "components/QmRadioGroup.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "common/Log.h"
#include "common/error.h"
#include "components/ComponentsChangeset.h"
#include "components/QmComponent.h"

QmRadioGroup::QmRadioGroup(const std::string& nameIn, const std::string& descriptionIn, const BuildPtr& buildIn)
    : QmGroup(nameIn, descriptionIn, buildIn) {}

QmRadioGroup::~QmRadioGroup() {
    Log::Record(3, true) << "DEBUG: ~QmRadioGroup: " << name << " (" << static_cast<const void*>(this) << ")";
}

void QmRadioGroup::addMember(QmComponent* component) {
    // Sets both directions of the link together; drop_not_allowed_switches undoes both when it
    // removes a member.
    component->group = this;
    members.push_back(component);
}

void QmRadioGroup::addAllowedSwitch(const std::string& from, const std::string& to) {
    allowedSwitches.emplace_back(from, to);
}

QmComponent* QmRadioGroup::installedMember(ComponentsChangeset* changeset) const {
    const ComponentsChangeset* answers = ComponentsChangeset::instance(changeset);
    for (QmComponent* member : members)
        if (!member->legacy && answers->willBeInstalled(member)) return member;
    return nullptr;
}

bool QmRadioGroup::hasInstalledMember(ComponentsChangeset* changeset) const {
    return installedMember(changeset) != nullptr;
}

QmComponent* QmRadioGroup::defaultMember() const {
    QmComponent* firstUsable = nullptr;
    for (QmComponent* member : members) {
        // Tested before the name, so a legacy member is passed over even when it is the named
        // default: with A legacy and default, followed by B, the result is B.
        if (member->legacy) continue;
        if (member->name == defaultName) return member;
        if (!firstUsable) firstUsable = member;
    }
    // Only a build description can leave a group without a usable member:
    // a fault of the update source, not of the program.
    if (!firstUsable)
        throw error(1, 1, 1, 3) << "The radio group " << name << " of product " << productId()
                                << " has no component that is not legacy.";
    return firstUsable;
}

QmComponent* QmRadioGroup::currentMember() const {
    // The default is looked up only when nothing is installed, so a group with an installed member
    // cannot throw here.
    QmComponent* installed = installedMember();
    return installed ? installed : defaultMember();
}

void QmRadioGroup::drop_not_allowed_switches() {
    if (!switchRules) return;
    QmComponent* from = nullptr;
    for (QmComponent* member : members) {
        int mode = member->getInstallMode();
        if (mode == QmComponent::UPGRADE || mode == QmComponent::UP2DATE) {
            from = member;
            break;
        }
    }
    Log::Record(3, true) << "DEBUG: drop_not_allowed_switches: from=" << (from ? from->name : std::string());
    // With nothing installed there is no switch to judge, and all alternatives stay.
    if (!from) return;

    // The members `from` may be switched to, looked up by name: one pass
    // over the members and one over the rules.
    std::unordered_set<std::string> allowed;
    // Rules work in one direction and do not chain: with A installed and the rules (A,B) and
    // (B,C), B stays and C is removed.
    for (const auto& rule : allowedSwitches)
        if (rule.first == from->name) allowed.insert(rule.second);
    std::vector<QmComponent*> kept;
    kept.reserve(members.size());
    for (QmComponent* to : members) {
        if (to == from) {
            kept.push_back(to);
            continue;
        }
        Log::Record(3, true) << "DEBUG: drop_not_allowed_switches: to=" << to->name;
        const bool ok = allowed.count(to->name) != 0;
        Log::Record(3, true) << "DEBUG: drop_not_allowed_switches: allowed=" << (ok ? "true" : "false");
        if (ok) {
            kept.push_back(to);
            continue;
        }
        Log::Record(3, true) << "DEBUG: drop_not_allowed_switches: erase component " << static_cast<const void*>(to)
                             << " " << to->name;
        // Only the link is cleared; the component itself lives on, without a group.
        to->group = nullptr;
    }
    // The installed member is always kept, so the group never ends up empty here, and the order of
    // the rest is unchanged.
    members.swap(kept);
}

char QmRadioGroup::statusMark() const { return hasInstalledMember() ? '*' : ' '; }

std::string QmRadioGroup::displayName() const { return description; }

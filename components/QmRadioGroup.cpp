#include "components/QmRadioGroup.h"

#include <algorithm>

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
    if (!from) return;

    auto allowed = [&](const QmComponent* to) {
        return std::any_of(allowedSwitches.begin(), allowedSwitches.end(),
                           [&](const std::pair<std::string, std::string>& rule) {
                               return rule.first == from->name && rule.second == to->name;
                           });
    };
    bool erased = true;
    while (erased) {
        erased = false;
        for (auto it = members.begin(); it != members.end(); ++it) {
            QmComponent* to = *it;
            if (to == from) continue;
            Log::Record(3, true) << "DEBUG: drop_not_allowed_switches: to=" << to->name;
            const bool ok = allowed(to);
            Log::Record(3, true) << "DEBUG: drop_not_allowed_switches: allowed=" << (ok ? "true" : "false");
            if (ok) continue;
            Log::Record(3, true) << "DEBUG: drop_not_allowed_switches: erase component "
                                 << static_cast<const void*>(to) << " " << to->name;
            to->group = nullptr;
            members.erase(it);
            erased = true;
            break;
        }
    }
}

char QmRadioGroup::statusMark() const { return hasInstalledMember() ? '*' : ' '; }

std::string QmRadioGroup::displayName() const { return description; }

/*
 * Holds one setting's texts, default and accepted value, and decides what a reader gets. An
 * offered text passes through setValue(), which asks the virtual validate() and then assign().
 * Reads go through getValue(), which tries the value, then the default as ParamManager expands it.
 * Both changing paths, setDefault() and setValue(), tell ParamManager, because its kept expansions
 * may contain the old text. SubParams adds branches and makes having a value depend on the branch
 * that the value picks.
 */
#include "components/Param.h"

#include "common/Log.h"
#include "common/SecretMask.h"
#include "common/error.h"
#include "components/ParamManager.h"
#include "components/QmComponent.h"

// ---- Param ----

Param::Param(checked_pointer<QmComponent> component, const std::string& id_)
    : id(id_), hasDefault(false), lastInputValid(true), components(1, component), valueSet(false), behaviour(regular) {}

Param::~Param() = default;

bool Param::hasValue() const { return valueSet; }

void Param::assign(const std::string& text) { value = text; }

void Param::setTexts(const std::string& name_, const std::string& description_, const std::string& errorMessage_) {
    name = name_;
    description = description_;
    errorMessage = errorMessage_;
}

void Param::setDefault(const std::string& text) {
    defaultValue = text;
    hasDefault = true;
    // Comes after the new text is stored, so an expansion made from here on reads the new default.
    ParamManager::defaultChanged(*this);
}

void Param::setDetection(TiXmlElement*, bool) {}

std::string Param::getDefault() const {
    if (!hasDefault) throw error(3, 1, 1, 3) << "Param::getDefault - default value is not set for opton " << id;
    return ParamManager::expandDefault(*this);
}

std::string Param::getValue() const {
    // hasValue() is virtual: a boolean set to "true" with an unfilled setting under "true" counts
    // as having no value here, so a default of "false" is returned.
    if (hasValue()) return value;
    if (hasDefault) return getDefault();
    return std::string();
}

std::string Param::getErrorText() const {
    if (validationError.empty()) return errorMessage;
    return errorMessage + " - " + validationError;
}

const std::vector<checked_pointer<QmComponent>>& Param::getComponents() const {
    if (components.empty()) throw internalError("Param", __LINE__);
    return components;
}

bool Param::is_readonly() const {
    bool readonly = false;
    // One installed component is enough to lock a setting that several share.
    for (const checked_pointer<QmComponent>& component : components) {
        const int mode = component->getInstallMode();
        if (mode == QmComponent::UPGRADE || mode == QmComponent::UP2DATE) {
            readonly = true;
            break;
        }
    }
    Log::Record(3, true) << "Param::is_readonly: " << id << " = " << readonly;
    return readonly;
}

bool Param::is_unselected() const {
    for (const checked_pointer<QmComponent>& component : components)
        if (!component->isSelectedForInstall()) return true;
    return false;
}

bool Param::isSecret() const { return behaviour == secure || getType() == "password" || looksLikeSecretName(id); }

std::string Param::shownValue(const std::string& text) const { return isSecret() ? std::string(secretMask) : text; }

bool Param::setValue(const std::string& text) {
    // Checked before anything is stored, so a read-only setting keeps its lastInput and
    // lastInputValid as well as its value.
    if (is_readonly()) throw error(3, 1, 1, 2) << "Param::setValue: try to change read-only param";
    lastInput = text;
    if (!validate(text)) {
        // A refusal leaves value and valueSet alone: after "5" was accepted, a refused "x" still
        // reads back as "5".
        lastInputValid = false;
        return false;
    }
    assign(text);
    valueSet = true;
    lastInputValid = true;
    // Must follow assign(): expandedDefault() notes the stamp before it reads values, so raising
    // it earlier could let another thread keep the old value under the new stamp.
    ParamManager::valuesChanged();
    return true;
}

// ---- SubParams ----

SubParams::SubParams(checked_pointer<QmComponent> component, const std::string& id) : Param(component, id) {}

SubParams::~SubParams() = default;

bool SubParams::hasValue() const {
    if (!valueSet) return false;
    const auto branch = branches.find(value);
    if (branch == branches.end()) return true;
    // Nested sub-params apply the same rule, so the check descends through the chosen branches
    // only.
    for (const ParamPtr& param : branch->second)
        if (!param->hasValue()) return false;
    return true;
}

void SubParams::addToBranch(const std::string& key, const ParamPtr& param) { branches[key].push_back(param); }

std::vector<std::string> SubParams::getBranchValues() const {
    std::vector<std::string> keys;
    keys.reserve(branches.size());
    for (const auto& branch : branches) keys.push_back(branch.first);
    return keys;
}

ParamList SubParams::getBranch(const std::string& key) const {
    Log::Record(3, true) << "DEBUG: SubParams::getBranch: br=" << key << ", param ID " << id;
    // Uses find() because operator[] would create an empty branch for an unknown key, and
    // hasValue() and the walks would then see it.
    const auto branch = branches.find(key);
    if (branch == branches.end()) throw internalError("Param", __LINE__);
    return branch->second;
}

// ---- The kinds without a rule of their own ----

ParamGroup::ParamGroup(checked_pointer<QmComponent> component, const std::string& id) : SubParams(component, id) {}
std::string ParamGroup::getType() const { return "__group_no_type__doh1Oolo__"; }
bool ParamGroup::validate(const std::string&) { return true; }

ParamStatic::ParamStatic(checked_pointer<QmComponent> component, const std::string& id) : Param(component, id) {}
std::string ParamStatic::getType() const { return "static-text"; }
bool ParamStatic::validate(const std::string&) { return true; }

ParamHidden::ParamHidden(checked_pointer<QmComponent> component, const std::string& id) : Param(component, id) {}
std::string ParamHidden::getType() const { return "__type_hidden__tei9Rae9__"; }
bool ParamHidden::validate(const std::string&) { return true; }

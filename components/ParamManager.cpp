#include "components/ParamManager.h"

#include <tinyxml.h>

#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <unordered_set>
#include <vector>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/tinybind.h"
#include "components/ParamTypes.h"
#include "components/QmComponent.h"
#include "components/TextVariables.h"

namespace {

std::atomic<ParamManager*> currentManager{nullptr};

// One default being expanded on this thread.
struct Expansion {
    const Param* param;
    // A reference in it, or in a default it expanded, was left as written
    // because its setting is being expanded further out: the text depends on
    // where the expansion started, so it is not kept.
    bool blocked;
    // It met a name that no setting had (yet).
    bool unknownNames;
};

// The defaults being expanded on this thread, innermost last, and the same
// settings as a set. A reference to one of them inside that expansion would
// start it again, without end (a default naming its own setting, or two
// naming each other): such a reference stays as written.
thread_local std::vector<Expansion> expansions;
thread_local std::unordered_set<const Param*> expanding;

class DefaultExpansion {
public:
    explicit DefaultExpansion(const Param& param) : param_(param) {
        expansions.push_back(Expansion{&param, false, false});
        expanding.insert(&param);
    }
    ~DefaultExpansion() {
        const Expansion done = expansions.back();
        expansions.pop_back();
        expanding.erase(&param_);
        // What the inner default's text depends on, the outer one's does too.
        if (!expansions.empty()) {
            expansions.back().blocked |= done.blocked;
            expansions.back().unknownNames |= done.unknownNames;
        }
    }
    DefaultExpansion(const DefaultExpansion&) = delete;
    DefaultExpansion& operator=(const DefaultExpansion&) = delete;

    const Expansion& state() const { return expansions.back(); }

private:
    const Param& param_;
};

// Changes that void the kept expansions: values and defaults (and which
// manager is current), and settings that appear under a name some kept
// expansion looked up in vain.
std::atomic<std::uint64_t> valuesStamp{1};
std::atomic<std::uint64_t> namesStamp{1};
// Guards Param::expanded of every setting: the web wizard reads values from
// more than one thread.
std::mutex expandedMutex;

// Bad content of a build description: class 1 (repository), with support.
error descriptionError(const std::string& text) { return error(1, 1, 1, 3) << text; }

std::string elementName(TiXmlElement* element) { return element->ValueStr(); }

bool isSettingOrGroup(TiXmlElement* element) {
    const std::string name = elementName(element);
    return name == "setting" || name == "group";
}

// The attributes of a setting element that the typed constructors take.
struct SettingAttributes {
    checked_pointer<QmComponent> component;
    TiXmlElement* element;
    std::string id;

    std::string operator[](const char* name) const { return tinybind::attribute(tinybind::ElementRef(element), name); }
};

typedef std::function<ParamPtr(const SettingAttributes&)> SettingFactory;

// The type words of settings and the class each makes.
const std::map<std::string, SettingFactory>& settingFactories() {
    static const std::map<std::string, SettingFactory> factories = {
        {"integer",
         [](const SettingAttributes& a) {
             return std::make_shared<ParamInteger>(a.component, a.id, a["min"], a["max"]);
         }},
        {"boolean", [](const SettingAttributes& a) { return std::make_shared<ParamBool>(a.component, a.id); }},
        {"string",
         [](const SettingAttributes& a) {
             return std::make_shared<ParamString>(a.component, a.id, a["min-length"], a["max-length"], a["regex"]);
         }},
        {"password",
         [](const SettingAttributes& a) {
             return std::make_shared<ParamPassword>(a.component, a.id, a["min-length"], a["max-length"], a["regex"],
                                                    a["validate-with-login"]);
         }},
        {"float",
         [](const SettingAttributes& a) {
             return std::make_shared<ParamFloat>(a.component, a.id, a["min"], a["max"]);
         }},
        {"email", [](const SettingAttributes& a) { return std::make_shared<ParamEmail>(a.component, a.id); }},
        {"domain-name", [](const SettingAttributes& a) { return std::make_shared<ParamDomain>(a.component, a.id); }},
        {"host-name", [](const SettingAttributes& a) { return std::make_shared<ParamHostname>(a.component, a.id); }},
        {"static-text", [](const SettingAttributes& a) { return std::make_shared<ParamStatic>(a.component, a.id); }},
        {"hidden", [](const SettingAttributes& a) { return std::make_shared<ParamHidden>(a.component, a.id); }},
        {"enum",
         [](const SettingAttributes& a) {
             std::vector<ParamEnum::choice_t> choices;
             for (TiXmlElement* choice = a.element->FirstChildElement("choice"); choice;
                  choice = choice->NextSiblingElement("choice"))
                 choices.emplace_back(tinybind::attribute(tinybind::ElementRef(choice), "id"),
                                      ParamManager::get_localized_text_from_subnode(choice, "name"));
             auto param = std::make_shared<ParamEnum>(a.component, a.id);
             param->setChoices(choices);
             return param;
         }},
        {"path",
         [](const SettingAttributes& a) {
             const bool mustExist = tinybind::readBoolAttribute(tinybind::ElementRef(a.element), "exists");
             return std::make_shared<ParamPath>(a.component, a.id, mustExist);
         }},
        {"url", [](const SettingAttributes& a) { return std::make_shared<ParamUrl>(a.component, a.id); }},
    };
    return factories;
}

// Setting ids: ASCII letters, digits, '_' and '-', the whole text.
bool validSettingId(const std::string& id) {
    if (id.empty()) return false;
    for (const char c : id)
        if (!(('a' <= c && c <= 'z') || ('A' <= c && c <= 'Z') || ('0' <= c && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

const QmComponent* ownerOf(const checked_pointer<QmComponent>& component) { return &*component; }

}  // namespace

// ---- Life ----

ParamManager::ParamManager() : ParamManager(get_home_dir()) {}

ParamManager::ParamManager(const std::string& homeDir) : homeDir_(homeDir) {
    currentManager.store(this);
    valuesChanged();
}

ParamManager::~ParamManager() {
    try {
        saveToFile();
    } catch (const error& e) {
        Log::Record(0, true) << "ERROR: " << e.text();
    } catch (const std::exception& e) {
        Log::Record(0, true) << "ERROR: saving the component settings failed: " << e.what();
    } catch (...) {
        Log::Record(0, true) << "ERROR: saving the component settings failed";
    }
    removeExportedFiles();
    ParamManager* self = this;
    currentManager.compare_exchange_strong(self, nullptr);
    valuesChanged();
}

ParamManager* ParamManager::current() { return currentManager.load(); }

std::string ParamManager::settingsFilePath() const { return homeDir_ + "/" + ".mordival/options.ini"; }

void ParamManager::setParametersFile(const BuildPtr& build, const std::string& path) {
    if (!build) throw internalError("ParamManager", __LINE__);
    parametersFiles_[build] = path;
}

std::string ParamManager::parametersFileOf(const QmComponent& component) const {
    const auto found = parametersFiles_.find(component.build);
    return found == parametersFiles_.end() ? std::string() : found->second;
}

void ParamManager::prepare(ComponentManager&) {}

// ---- Settings descriptions ----

void ParamManager::loadSettings(checked_pointer<QmComponent> component, TiXmlElement* settings) {
    if (settings == nullptr) throw internalError("ParamManager", __LINE__);
    const std::size_t first = params.size();
    for (TiXmlElement* child = settings->FirstChildElement(); child; child = child->NextSiblingElement())
        create(component, child, ParamPtr(), std::string());
    for (std::size_t i = first; i < params.size(); ++i) checkDefaults(*params[i]);
}

void ParamManager::checkDefaults(const Param& param) const {
    if (param.hasDefault) expandedDefault(param);
    if (const SubParams* sub = dynamic_cast<const SubParams*>(&param))
        for (const auto& branch : sub->branches)
            for (const ParamPtr& child : branch.second) checkDefaults(*child);
}

// What the XML reader refuses in a description (a missing attribute, a
// sub-node without text) is a fault of the description, not of the program.
void ParamManager::create(checked_pointer<QmComponent> component, TiXmlElement* element, const ParamPtr& parent,
                          const std::string& key) try {
    const std::string tag = elementName(element);
    ParamPtr param;
    if (tag == "group") {
        param = std::make_shared<ParamGroup>(component, "__SUBGROUP");
        param->setTexts("__group_cant_have_name__", get_localized_text_from_subnode(element, "description"),
                        "__group_cant_have_errmsg__");
    } else if (tag == "setting") {
        param = createSetting(component, element);
    } else {
        throw descriptionError("Unsupported tag <" + tag + "> in config.");
    }

    if (!parent) {
        Log::Record(3, true) << "ParamManager::create: push back " << param->id;
        params.push_back(param);
        if (byId_.emplace(param->id, param.get()).second) {
            std::lock_guard<std::mutex> lock(unknownNamesMutex_);
            if (unknownNames_.count(param->id) != 0) {
                // Expansions that met this name unknown read differently now.
                // Those made anew note again what they miss.
                unknownNames_.clear();
                ++namesStamp;
            }
        }
    } else if (SubParams* branches = dynamic_cast<SubParams*>(parent.get())) {
        branches->addToBranch(key, param);
    } else {
        throw internalError("ParamManager", __LINE__);
    }

    if (!dynamic_cast<SubParams*>(param.get())) return;
    const std::string type = tinybind::attribute(tinybind::ElementRef(element), "type");
    if (type == "enum") {
        for (TiXmlElement* choice = element->FirstChildElement("choice"); choice;
             choice = choice->NextSiblingElement("choice")) {
            const std::string choiceId = tinybind::attribute(tinybind::ElementRef(choice), "id");
            for (TiXmlElement* child = choice->FirstChildElement(); child; child = child->NextSiblingElement())
                if (isSettingOrGroup(child)) create(component, child, param, choiceId);
        }
    } else {
        const std::string branch = type == "boolean" ? "true" : "";
        for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
            if (isSettingOrGroup(child)) create(component, child, param, branch);
    }
} catch (const tinybind::err& e) {
    throw descriptionError(e.text);
}

ParamPtr ParamManager::createSetting(checked_pointer<QmComponent> component, TiXmlElement* element) try {
    if (element == nullptr || elementName(element) != "setting") throw internalError("ParamManager", __LINE__);
    const tinybind::ElementRef ref(element);
    const std::string id = tinybind::attribute(ref, "id");
    const std::string type = tinybind::attribute(ref, "type");
    if (!validSettingId(id)) throw descriptionError("ERROR: invalid '<setting id=' in config: '" + id + "'");

    const std::string name = get_localized_text_from_subnode(element, "name");
    const std::string description = get_localized_text_from_subnode(element, "description");
    const std::string errorMessage = get_localized_text_from_subnode(element, "error-message");

    const auto factory = settingFactories().find(type);
    if (factory == settingFactories().end()) throw descriptionError("Unsupported 'setting type' in config: " + type);
    ParamPtr param = factory->second(SettingAttributes{component, element, id});
    param->setTexts(name, description, errorMessage);

    const std::string behaviour = tinybind::attribute(ref, "behaviour");
    if (behaviour == "secure") {
        param->behaviour = Param::secure;
    } else if (behaviour == "detectable") {
        param->behaviour = Param::detectable;
        tinybind::ElementRef detection = tinybind::firstChild(ref, "read-setting-value");
        param->setDetection(detection.element, tinybind::attribute(ref, "lock") == "true");
    } else if (!behaviour.empty() && behaviour != "regular") {
        throw descriptionError("Unsupported attribute 'behaviour' value " + behaviour);
    }

    if (element->Attribute("default-value") != nullptr && !param->hasDefault)
        param->setDefault(tinybind::attribute(ref, "default-value"));
    return param;
} catch (const tinybind::err& e) {
    throw descriptionError(e.text);
}

std::string ParamManager::get_localized_text_from_subnode(TiXmlElement* element, const std::string& name) {
    std::string lang = Messages::localeName();
    const std::string::size_type dot = lang.find('.');
    if (dot != std::string::npos) lang.erase(dot);
    Log::Record(3, true) << "DEBUG: ParamManager::get_localized_text_from_subnode. Find for lang=" << lang;

    std::string result;
    for (TiXmlElement* node = element->FirstChildElement(name.c_str()); node;
         node = node->NextSiblingElement(name.c_str())) {
        const tinybind::ElementRef ref(node);
        if (result.empty()) result = tinybind::textOf(ref, false);
        if (tinybind::attribute(ref, "lang") == lang) result = tinybind::textOf(ref, false);
    }
    return result;
}

// ---- Walks and counts ----

ParamManager::Visitor::~Visitor() = default;
void ParamManager::Visitor::begin() {}
void ParamManager::Visitor::visit(const ParamPtr&) {}
void ParamManager::Visitor::enterSubParams(const ParamPtr&) {}
void ParamManager::Visitor::enterBranch(const ParamPtr&, const std::string&) {}
void ParamManager::Visitor::leaveBranch(const ParamPtr&, const std::string&) {}
void ParamManager::Visitor::leaveSubParams(const ParamPtr&) {}
void ParamManager::Visitor::end() {}

void ParamManager::accept(Visitor& visitor, const ParamPtr& start, bool skip) {
    bool reporting = !start;
    visitor.begin();
    // A copy: a visitor may well ask the manager things while it walks.
    const ParamList topLevel = params;
    for (const ParamPtr& param : topLevel) {
        if (skip && (param->is_unselected() || param->is_readonly())) continue;
        if (param == start) reporting = true;
        acceptParam(visitor, param, start, reporting);
    }
    visitor.end();
}

void ParamManager::acceptParam(Visitor& visitor, const ParamPtr& param, const ParamPtr& start, bool& reporting) {
    if (reporting) visitor.visit(param);
    SubParams* sub = dynamic_cast<SubParams*>(param.get());
    if (sub == nullptr) return;
    if (reporting) visitor.enterSubParams(param);

    // Read after visit(): a visitor that just gave the setting its value
    // decides which branch is walked.
    std::vector<std::string> keys = sub->getBranchValues();
    if (sub->valueSet) {
        const bool hasBranch = sub->branches.count(sub->value) != 0;
        keys.clear();
        if (hasBranch) keys.push_back(sub->value);
    }
    for (const std::string& key : keys) {
        if (reporting) visitor.enterBranch(param, key);
        for (const ParamPtr& child : sub->getBranch(key)) {
            if (child == start) reporting = true;
            acceptParam(visitor, child, start, reporting);
        }
        if (reporting) visitor.leaveBranch(param, key);
    }
    if (reporting) visitor.leaveSubParams(param);
}

int ParamManager::countComponentsWithSettings() const {
    std::set<const QmComponent*> owners;
    for (const ParamPtr& param : params) {
        if (param->is_readonly() || param->is_unselected()) continue;
        for (const checked_pointer<QmComponent>& component : param->getComponents()) owners.insert(ownerOf(component));
    }
    return static_cast<int>(owners.size());
}

namespace {

// Whether a setting and the settings under it are all entered. A group is no
// value to enter, only a heading: it never gets a value of its own, so it
// counts as entered when every setting in it is. Everything else answers as
// hasValue does.
bool allEntered(const Param& param) {
    const SubParams* sub = dynamic_cast<const SubParams*>(&param);
    if (sub == nullptr) return param.hasValue();
    std::vector<std::string> keys;
    if (!sub->valueSet) {
        if (dynamic_cast<const ParamGroup*>(sub) == nullptr) return false;
        keys = sub->getBranchValues();
    } else if (sub->branches.count(sub->value) != 0) {
        keys.push_back(sub->value);
    }
    for (const std::string& key : keys)
        for (const ParamPtr& child : sub->branches.at(key))
            if (!allEntered(*child)) return false;
    return true;
}

}  // namespace

int ParamManager::countCompleteComponents() const {
    std::map<const QmComponent*, long long> scores;
    for (const ParamPtr& param : params) {
        if (param->is_readonly() || param->is_unselected()) continue;
        const int score = allEntered(*param) ? 1 : -100;
        for (const checked_pointer<QmComponent>& component : param->getComponents())
            scores[ownerOf(component)] += score;
    }
    int complete = 0;
    for (const auto& entry : scores)
        if (entry.second > 0) ++complete;
    return complete;
}

// ---- Variables ----

void ParamManager::valuesChanged() { ++valuesStamp; }

void ParamManager::defaultChanged(const Param& param) {
    // A kept expansion that holds this default's expansion was made
    // together with this setting's own, which was kept as well (a text that
    // depends on where its expansion started is not kept, nor is any text
    // that holds it).
    std::lock_guard<std::mutex> lock(expandedMutex);
    if (param.expanded.kept) valuesChanged();
}

void ParamManager::expandParamReferences(std::string& text) const {
    std::string expanded;
    expandInto(text, expanded, std::string::npos);
    text.swap(expanded);
}

bool ParamManager::expandInto(const std::string& text, std::string& out, std::string::size_type limit) const {
    std::string withVariables = text;
    expandVariables(withVariables);
    return appendExpanded(withVariables, out, [this](const std::string& name, std::string& value) {
        const auto found = byId_.find(name);
        if (found == byId_.end()) {
            {
                std::lock_guard<std::mutex> lock(unknownNamesMutex_);
                unknownNames_.insert(name);
            }
            if (!expansions.empty()) expansions.back().unknownNames = true;
            return false;
        }
        // The first setting of that id answers, also when it is one whose
        // default is being expanded: then the reference stays as written.
        if (expanding.count(found->second) != 0) {
            expansions.back().blocked = true;
            return false;
        }
        value = found->second->getValue();
        return true;
    }, limit);
}

std::string ParamManager::expandText(const std::string& text) {
    std::string expanded = text;
    if (ParamManager* manager = current()) manager->expandParamReferences(expanded);
    return expanded;
}

std::string ParamManager::expandDefault(const Param& param) {
    ParamManager* manager = current();
    return manager ? manager->expandedDefault(param) : param.defaultValue;
}

std::string ParamManager::expandedDefault(const Param& param) const {
    const std::string* const locale = &Messages::localeName();
    const std::uint64_t values = valuesStamp.load();
    const std::uint64_t names = namesStamp.load();
    {
        std::lock_guard<std::mutex> lock(expandedMutex);
        const Param::expanded_t& kept = param.expanded;
        if (kept.kept && kept.manager == this && kept.locale == locale && kept.values == values &&
            (!kept.unknownNames || kept.names == names)) {
            if (kept.unknownNames && !expansions.empty()) expansions.back().unknownNames = true;
            return kept.text;
        }
    }
    if (expansions.size() >= expansionDepthLimit)
        throw descriptionError("The default value of setting '" + param.id + "' refers to settings nested more than " +
                               std::to_string(expansionDepthLimit) + " deep.");
    DefaultExpansion expansion(param);
    std::string text;
    if (!expandInto(param.defaultValue, text, expandedDefaultLimit))
        throw descriptionError("The default value of setting '" + param.id + "' expands to more than " +
                               std::to_string(expandedDefaultLimit) + " bytes.");
    if (!expansion.state().blocked) {
        std::lock_guard<std::mutex> lock(expandedMutex);
        param.expanded.kept = true;
        param.expanded.text = text;
        param.expanded.manager = this;
        param.expanded.locale = locale;
        param.expanded.values = values;
        param.expanded.names = names;
        param.expanded.unknownNames = expansion.state().unknownNames;
    }
    return text;
}

#ifndef MORDIVAL_COMPONENTS_PARAM_H
#define MORDIVAL_COMPONENTS_PARAM_H

// A component setting: one value that a component asks of the administrator
// before it is installed (a path, a host name, a password, a choice ...).
//
// Params are made by the settings manager (components/ParamManager.h) from a
// build's settings description and held by shared pointer. A value is offered
// with setValue(): the type's validate() judges the text and assign() stores
// it. A refused text is an answer, not an exception: setValue() returns false
// and the caller shows getErrorText().
//
// SubParams are settings that carry further settings in branches keyed by
// their own value: a boolean keeps its sub-settings under "true", an
// enumeration one branch per choice id, a group its members under "".
//
// This header holds the common model and the three kinds without a rule of
// their own (group, static text, hidden); the typed kinds with their
// validation rules are in components/ParamTypes.h.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/checked_pointer.h"

class QmComponent;
class TiXmlElement;

class Param {
public:
    enum Behaviour : std::int32_t {
        regular = 0,     // kept in the settings file
        secure = 1,      // a secret: never kept in the settings file, masked in logs
        detectable = 2,  // read from the system; never kept in the settings file
    };

    // A setting of `component` (the creating component, its one owner) with
    // the id from its description.
    Param(checked_pointer<QmComponent> component, const std::string& id);
    virtual ~Param();

    Param(const Param&) = delete;
    Param& operator=(const Param&) = delete;

    // The type name of the class (the name the web wizard reports).
    virtual std::string getType() const = 0;
    // Whether the setting has a value (for sub-params: also every setting of
    // the value's branch).
    virtual bool hasValue() const;
    // Whether `text` is acceptable as the value. Never throws for a refusal.
    virtual bool validate(const std::string& text) = 0;
    // Stores an accepted text as the value.
    virtual void assign(const std::string& text);

    // ---- Filling, by the settings manager. ----

    void setTexts(const std::string& name, const std::string& description, const std::string& errorMessage);
    // Stores the default as written (neither validated nor normalised).
    void setDefault(const std::string& text);
    // The detection description of a detectable setting; nothing is kept.
    void setDetection(TiXmlElement* readSettingValue, bool lock);

    // ---- Reading. ----

    // The default with variables and references to other settings expanded;
    // an `error` (3, 1, 1, 3) when the setting has no default.
    std::string getDefault() const;
    // The value; else the default; else "".
    std::string getValue() const;
    // The error message, with " - " and the detail of the last refusal when
    // the validation left one.
    std::string getErrorText() const;
    // The owning components; never empty (internal error otherwise).
    const std::vector<checked_pointer<QmComponent>>& getComponents() const;
    // Some owning component is installed already: the value may not change.
    bool is_readonly() const;
    // Some owning component is not selected for installation or upgrade.
    bool is_unselected() const;
    // Whether the value must never be shown: a secure setting, a password, or
    // a setting whose id names a secret.
    bool isSecret() const;
    // The value as a log line or a message may show it.
    std::string shownValue(const std::string& text) const;

    // ---- Changing. ----

    // Offers a text: true when it was accepted and stored. Changing a
    // read-only setting is an `error` (3, 1, 1, 2).
    bool setValue(const std::string& text);

    // ---- Fields. ----

    std::string value;            // the accepted value
    std::string lastInput;        // the latest text offered, accepted or not
    std::string validationError;  // detail of the latest refusal (paths, passwords)
    std::string id;               // "__SUBGROUP" for every group
    std::string defaultValue;     // as written in the description
    bool hasDefault;
    bool lastInputValid;
    std::vector<checked_pointer<QmComponent>> components;  // not owned
    std::string name;
    std::string description;
    std::string errorMessage;
    bool valueSet;
    std::int32_t behaviour;  // a Behaviour

    // The default as last expanded, kept by the settings manager while
    // nothing it was made of changed (see ParamManager::expandDefault).
    struct expanded_t {
        bool kept = false;
        std::string text;
        const void* manager = nullptr;        // the settings manager that expanded it
        const std::string* locale = nullptr;  // the catalog locale it was made for
        std::uint64_t values = 0;             // the settings' state it was made of
        std::uint64_t names = 0;              // for a text with names no setting had
        bool unknownNames = false;
    };
    mutable expanded_t expanded;
};

typedef std::shared_ptr<Param> ParamPtr;
typedef std::vector<ParamPtr> ParamList;

// A setting with branches of sub-settings keyed by value.
class SubParams : public Param {
public:
    SubParams(checked_pointer<QmComponent> component, const std::string& id);
    ~SubParams() override;

    // Without a value: false. With a value that has no branch: true. Else
    // whether every setting of the value's branch has a value.
    bool hasValue() const override;

    // Appends to the branch of `key`, creating the branch.
    void addToBranch(const std::string& key, const ParamPtr& param);
    // The branch keys in byte order.
    std::vector<std::string> getBranchValues() const;
    // A copy of the branch (the params shared); internal error for a key
    // without a branch.
    ParamList getBranch(const std::string& key) const;

    std::map<std::string, ParamList> branches;
};

// Settings grouped under a description; no value of its own.
class ParamGroup : public SubParams {
public:
    ParamGroup(checked_pointer<QmComponent> component, const std::string& id);
    std::string getType() const override;
    bool validate(const std::string& text) override;
};

// A text shown to the administrator, not a value to enter.
class ParamStatic : public Param {
public:
    ParamStatic(checked_pointer<QmComponent> component, const std::string& id);
    std::string getType() const override;
    bool validate(const std::string& text) override;
};

// A setting that is never asked; it takes its default.
class ParamHidden : public Param {
public:
    ParamHidden(checked_pointer<QmComponent> component, const std::string& id);
    std::string getType() const override;
    bool validate(const std::string& text) override;
};

#endif

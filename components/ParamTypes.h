#ifndef MORDIVAL_COMPONENTS_PARAMTYPES_H
#define MORDIVAL_COMPONENTS_PARAMTYPES_H

// The typed component settings and their validation rules. Each class takes
// the owning component, the id and the extra texts of its description
// (bounds, patterns) exactly as written there; an empty text means no bound
// or no pattern. A bound that is no number, or a pattern that does not
// compile, makes every offered text invalid rather than failing.
//
// Every fixed pattern must match the whole offered text: a text with a line
// break never passes them.

#include <string>
#include <utility>
#include <vector>

#include "components/Param.h"

// "true", "y", "yes", "false", "n", "no" in any case; stored as "true" or
// "false". Its sub-settings lie in the branch "true".
class ParamBool : public SubParams {
public:
    ParamBool(checked_pointer<QmComponent> component, const std::string& id);
    std::string getType() const override;
    bool validate(const std::string& text) override;
    void assign(const std::string& text) override;
};

// One of the listed choice ids, byte for byte; a branch per choice id.
class ParamEnum : public SubParams {
public:
    typedef std::pair<std::string, std::string> choice_t;  // (id, name)

    ParamEnum(checked_pointer<QmComponent> component, const std::string& id);
    std::string getType() const override;
    bool validate(const std::string& text) override;
    void setChoices(const std::vector<choice_t>& list);

    std::vector<choice_t> choices;  // in description order
};

// An absolute directory path of ASCII letters, digits, '_', blanks,
// parentheses, '\', '/' and '-'; must exist when `mustExist`. Stored without
// trailing slashes.
class ParamPath : public Param {
public:
    ParamPath(checked_pointer<QmComponent> component, const std::string& id, bool mustExist);
    std::string getType() const override;
    bool validate(const std::string& text) override;
    void assign(const std::string& text) override;

    bool mustExist;
};

// scheme "://" host "/" rest.
class ParamUrl : public Param {
public:
    ParamUrl(checked_pointer<QmComponent> component, const std::string& id);
    std::string getType() const override;
    bool validate(const std::string& text) override;
};

// Two or more dot-separated labels, or four dot-separated digit runs.
class ParamHostname : public Param {
public:
    ParamHostname(checked_pointer<QmComponent> component, const std::string& id);
    std::string getType() const override;
    bool validate(const std::string& text) override;
};

// Two or more dot-separated labels.
class ParamDomain : public Param {
public:
    ParamDomain(checked_pointer<QmComponent> component, const std::string& id);
    std::string getType() const override;
    bool validate(const std::string& text) override;
};

// One "@" with text on both sides.
class ParamEmail : public Param {
public:
    ParamEmail(checked_pointer<QmComponent> component, const std::string& id);
    std::string getType() const override;
    bool validate(const std::string& text) override;
};

// A signed 32-bit decimal number (the empty text counts as 0), within
// min and max when they are given.
class ParamInteger : public Param {
public:
    ParamInteger(checked_pointer<QmComponent> component, const std::string& id, const std::string& min,
                 const std::string& max);
    std::string getType() const override;
    bool validate(const std::string& text) override;

    std::string min;
    std::string max;
};

// A decimal floating-point number, within min and max (inclusive) when given.
class ParamFloat : public Param {
public:
    ParamFloat(checked_pointer<QmComponent> component, const std::string& id, const std::string& min,
               const std::string& max);
    std::string getType() const override;
    bool validate(const std::string& text) override;

    std::string min;
    std::string max;
};

// A text within the length bounds (bytes) in which the description's pattern
// is found.
class ParamString : public Param {
public:
    ParamString(checked_pointer<QmComponent> component, const std::string& id, const std::string& minLength,
                const std::string& maxLength, const std::string& regex);
    std::string getType() const override;
    bool validate(const std::string& text) override;

    std::string minLength;
    std::string maxLength;
    std::string regex;
};

// As a string; each refusal leaves its reason in `validationError`.
class ParamPassword : public Param {
public:
    ParamPassword(checked_pointer<QmComponent> component, const std::string& id, const std::string& minLength,
                  const std::string& maxLength, const std::string& regex, const std::string& validateWithLogin);
    std::string getType() const override;
    bool validate(const std::string& text) override;

    std::string minLength;
    std::string maxLength;
    std::string regex;
    std::string validateWithLogin;  // kept; no rule consults it
};

#endif

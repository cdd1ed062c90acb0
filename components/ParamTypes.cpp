/*
 * Decides which texts each kind of setting accepts and, for booleans and paths, the form in which
 * an accepted text is stored. The validate() methods judge raw text and leave `value` alone; the
 * assign() methods here do no full check of their own and expect text that already passed. Pattern
 * checks run through found(), which refuses multi-line text before any matching. Numeric and
 * length bounds stay as text and are converted at each check, so an unreadable bound makes the
 * setting refuse values instead of letting an exception out. Paths and passwords also leave the
 * reason for a refusal in validationError.
 */
#include "components/ParamTypes.h"

#include <cstdint>
#include <filesystem>
#include <locale>
#include <sstream>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/Regexp.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/strutil.h"
#include "messages/format.h"

namespace {

// Regexp reads a C string and, being newline-sensitive, lets ^ and $ match at
// every line: a text with a NUL byte or a line break would be judged by one
// piece only. No value we check may hold either.
bool singleLine(const std::string& text) { return text.find_first_of(std::string("\n\0", 2)) == std::string::npos; }

// The pattern found in the text (the pattern's own anchors tie it to the ends).
// A pattern that does not compile throws.
bool found(const std::string& pattern, const std::string& text) {
    // Without this test "^[a-z]+$" would accept "abc" followed by a line break and "!!", because
    // the first line alone matches.
    if (!singleLine(text)) return false;
    return Regexp(pattern).match(text.c_str());
}

// The pattern, which is anchored at both ends, matches the whole text.
bool matchesWhole(const std::string& pattern, const std::string& text) { return found(pattern, text); }

// A length bound compares as an unsigned 32-bit number; to_int refuses what
// is no number.
std::uint32_t lengthBound(const std::string& bound) { return static_cast<std::uint32_t>(to_int(bound)); }
// Counts bytes, so a letter that takes two bytes in UTF-8 counts twice. It has the same unsigned
// width as lengthBound: a bound of -1 turns into 4294967295, which as a maximum sets no practical
// limit.
std::uint32_t lengthOf(const std::string& text) { return static_cast<std::uint32_t>(text.size()); }

// At least one digit is needed beside the point: "5.", ".5" and "1e3" match, while "." and "e5" do
// not.
const char* const kFloatPattern = "^[-+]?([0-9]+(\\.[0-9]*)?|[0-9]*\\.[0-9]+)([eE][-+]?[0-9]+)?$";

// A single-precision number written as the whole text; false for anything
// else, a number too large for a float included.
bool readFloat(const std::string& text, float& number) {
    // The pattern must come first: stream extraction stops at the first character it cannot use
    // and would read "12abc" as 12.
    if (!matchesWhole(kFloatPattern, text)) return false;
    std::istringstream in(text);
    // Keeps the point as decimal separator, whatever global locale the program has set.
    in.imbue(std::locale::classic());
    in >> number;
    // "1e50" fits the pattern but overflows a float, which sets the stream's fail state.
    return !in.fail();
}

// Labels of letters, digits and inner hyphens, at most 63 bytes each; two or more.
const char* const kLabelsPattern =
    "^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9]){0,1}(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9]){0,1}){1,}$";
const char* const kFourNumbersPattern = "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$";

// The checks that host names and domain names share.
bool plausibleName(const std::string& text) {
    // The label pattern limits each label but not their number, so the total length needs its own
    // bound.
    if (text.size() > 255) return false;
    // These names have well-formed labels and would pass the pattern, so they are turned away by
    // name.
    if (text == "localhost.rev" || ends_with(text, ".in-addr.arpa")) return false;
    return true;
}

}  // namespace

// ---- ParamBool ----

ParamBool::ParamBool(checked_pointer<QmComponent> component, const std::string& id) : SubParams(component, id) {}

std::string ParamBool::getType() const { return "boolean"; }

namespace {
// A boolean word in lower case: 1 true, 0 false, -1 no boolean word.
int boolWord(std::string text) {
    // Works on its own copy, so "YES" is recognised while the caller's text stays as typed. Blanks
    // are not trimmed: " yes" is no boolean word.
    to_lower(text);
    if (text == "true" || text == "y" || text == "yes") return 1;
    if (text == "false" || text == "n" || text == "no") return 0;
    return -1;
}
}  // namespace

// Tests for a known word, not for truth: "no" yields 0 and is valid.
bool ParamBool::validate(const std::string& text) { return boolWord(text) >= 0; }

// Stores one spelling per truth value, so "Y" becomes "true". A text that validate() would refuse
// throws and leaves `value` unchanged.
void ParamBool::assign(const std::string& text) {
    const int word = boolWord(text);
    if (word < 0) throw internalError("ParamBool", __LINE__);
    value = word ? "true" : "false";
}

// ---- ParamEnum ----

ParamEnum::ParamEnum(checked_pointer<QmComponent> component, const std::string& id) : SubParams(component, id) {}

std::string ParamEnum::getType() const { return "enum"; }

// The comparison is exact, case included; with no choices set, every text is refused.
bool ParamEnum::validate(const std::string& text) {
    for (const choice_t& choice : choices)
        if (choice.first == text) return true;
    return false;
}

void ParamEnum::setChoices(const std::vector<choice_t>& list) { choices = list; }

// ---- ParamPath ----

ParamPath::ParamPath(checked_pointer<QmComponent> component, const std::string& id, bool mustExist_)
    : Param(component, id), mustExist(mustExist_) {}

std::string ParamPath::getType() const { return "path"; }

// The first failing check decides the message. The absolute-path test leads, so a relative path is
// never looked up against the working directory.
bool ParamPath::validate(const std::string& text) {
    // At least one character must follow the leading slash, so "/" alone is refused while "//"
    // passes. A dot is not in the set: "/opt/app" passes, "/opt/app-1.2" does not.
    static const char* const pattern = "^/[[:alnum:]_[:blank:]()\\/-]+$";
    validationError.clear();
    try {
        if (std::filesystem::path(text).root_directory().empty()) {
            validationError = Messages::get("param_path_not_full");
            return false;
        }
    } catch (const std::exception&) {
        validationError = Messages::get("param_path_not_valid");
        return false;
    }
    // Looked up once and used twice: something that exists must be a directory, and a missing path
    // is refused only under mustExist.
    const bool exists = fileops::exists(text);
    if (exists && !fileops::is_directory(text)) {
        validationError = Messages::get("param_path_not_directory");
        return false;
    }
    if (!matchesWhole(pattern, text)) {
        Log::Record(3, true) << "DEBUG: The regular expression " << pattern << " did not match the pattern "
                             << shownValue(hex_escape(text));
        validationError = Messages::get("param_path_contains_invalid_characters");
        return false;
    }
    if (mustExist && !exists) {
        validationError = Messages::get("param_path_not_exists");
        return false;
    }
    return true;
}

// Drops trailing slashes, so "/opt/app/" and "/opt/app" are stored alike.
void ParamPath::assign(const std::string& text) {
    std::string path = text;
    rstrip_char(path, '/');
    // "//" names the root directory too; it must not become the empty text.
    value = path.empty() ? std::string("/") : path;
}

// ---- ParamUrl ----

ParamUrl::ParamUrl(checked_pointer<QmComponent> component, const std::string& id) : Param(component, id) {}

std::string ParamUrl::getType() const { return "url"; }

bool ParamUrl::validate(const std::string& text) { return matchesWhole("^\\w+://.+/.*$", text); }

// ---- ParamHostname, ParamDomain ----

ParamHostname::ParamHostname(checked_pointer<QmComponent> component, const std::string& id) : Param(component, id) {}

std::string ParamHostname::getType() const { return "host-name"; }

// A name needs at least two labels, so plain "localhost" is refused.
bool ParamHostname::validate(const std::string& text) {
    if (!plausibleName(text)) return false;
    return matchesWhole(kLabelsPattern, text) || matchesWhole(kFourNumbersPattern, text);
}

ParamDomain::ParamDomain(checked_pointer<QmComponent> component, const std::string& id) : Param(component, id) {}

std::string ParamDomain::getType() const { return "domain-name"; }

bool ParamDomain::validate(const std::string& text) {
    return plausibleName(text) && matchesWhole(kLabelsPattern, text);
}

// ---- ParamEmail ----

ParamEmail::ParamEmail(checked_pointer<QmComponent> component, const std::string& id) : Param(component, id) {}

std::string ParamEmail::getType() const { return "email"; }

bool ParamEmail::validate(const std::string& text) {
    try {
        // Exactly one @ with text on both sides: "a@b" passes, "a@b@c" does not.
        return matchesWhole("^([^\\@]+){1}\\@([^\\@]+){1}$", text);
    } catch (const error&) {
        return false;
    }
}

// ---- ParamInteger ----

ParamInteger::ParamInteger(checked_pointer<QmComponent> component, const std::string& id, const std::string& min_,
                           const std::string& max_)
    : Param(component, id), min(min_), max(max_) {}

std::string ParamInteger::getType() const { return "integer"; }

// Both bounds are inclusive and an empty one sets no limit: with min "1" and max "10", 10 is
// accepted and 11 refused.
bool ParamInteger::validate(const std::string& text) {
    try {
        const int number = to_int(text);
        if (!min.empty() && number < to_int(min)) return false;
        if (!max.empty() && number > to_int(max)) return false;
        return true;
    } catch (const error&) {
        return false;
    }
}

// ---- ParamFloat ----

ParamFloat::ParamFloat(checked_pointer<QmComponent> component, const std::string& id, const std::string& min_,
                       const std::string& max_)
    : Param(component, id), min(min_), max(max_) {}

std::string ParamFloat::getType() const { return "float"; }

bool ParamFloat::validate(const std::string& text) {
    try {
        float number = 0;
        if (!readFloat(text, number)) return false;
        float bound = 0;
        // The bound goes through the same float conversion as the value, so "0.1" meets a minimum
        // of "0.1" despite rounding. A bound that is no float refuses every value.
        if (!min.empty() && (!readFloat(min, bound) || number < bound)) return false;
        if (!max.empty() && (!readFloat(max, bound) || number > bound)) return false;
        return true;
    } catch (const error&) {
        return false;
    }
}

// ---- ParamString ----

ParamString::ParamString(checked_pointer<QmComponent> component, const std::string& id, const std::string& minLength_,
                         const std::string& maxLength_, const std::string& regex_)
    : Param(component, id), minLength(minLength_), maxLength(maxLength_), regex(regex_) {}

std::string ParamString::getType() const { return "string"; }

bool ParamString::validate(const std::string& text) {
    try {
        if (!minLength.empty() && lengthOf(text) < lengthBound(minLength)) return false;
        if (!maxLength.empty() && lengthOf(text) > lengthBound(maxLength)) return false;
        // The regex is searched for, not tied to the whole text: "[0-9]" accepts "a1" unless the
        // description adds anchors.
        return regex.empty() || found(regex, text);
    } catch (const error&) {
        return false;
    }
}

// ---- ParamPassword ----

ParamPassword::ParamPassword(checked_pointer<QmComponent> component, const std::string& id,
                             const std::string& minLength_, const std::string& maxLength_, const std::string& regex_,
                             const std::string& validateWithLogin_)
    : Param(component, id),
      minLength(minLength_),
      maxLength(maxLength_),
      regex(regex_),
      validateWithLogin(validateWithLogin_) {}

std::string ParamPassword::getType() const { return "password"; }

bool ParamPassword::validate(const std::string& text) {
    // Clears the reason left by an earlier refusal, so an accepted password carries no stale
    // message.
    validationError.clear();
    try {
        if (!minLength.empty() && lengthOf(text) < lengthBound(minLength)) {
            validationError = msgf("param_password_too_short", minLength);
            return false;
        }
        if (!maxLength.empty() && lengthOf(text) > lengthBound(maxLength)) {
            validationError = msgf("param_password_too_long", maxLength);
            return false;
        }
        if (regex.empty()) return true;
        if (!found(regex, text)) {
            validationError = Messages::get("param_password_contains_invalid_characters");
            return false;
        }
        return true;
    } catch (const error&) {
        // Reached when a length bound is no number or the regex does not compile, so a faulty
        // description gets a different message from an unsuitable password.
        validationError = Messages::get("param_password_validation_failed");
        return false;
    }
}

#ifndef MORDIVAL_COMPONENTS_TEXTVARIABLES_H
#define MORDIVAL_COMPONENTS_TEXTVARIABLES_H

// Variable references in texts of the catalog and of component settings: a
// name in square brackets. The built-in variable is LOCALE, the interface
// language (de_DE.UTF-8 gives de-DE, C gives C); the settings manager also
// resolves references to other settings with the same scan.

#include <functional>
#include <string>

// Replaces every reference to a built-in variable; other text and unknown
// names stay as they are. Rebuilds the table first when the catalog locale
// changed since it was built.
void expandVariables(std::string& text);

// Rebuilds the built-in table from the current catalog locale.
void refreshBuiltinVariables();

// Answers the value of a name; false when the name is unknown.
typedef std::function<bool(const std::string& name, std::string& value)> VariableLookup;

// The reference scan: each "[name]" that the lookup knows is replaced by its
// value; inserted text is not scanned again, and an empty value anywhere
// (also at the very start) lets the scan go on with what follows.
//
// A lookup may itself expand texts with this scan (a setting's default that
// refers to other settings). While a name is being looked up, a reference to
// the same name met in such a nested expansion stays unexpanded, so a value
// that refers to itself, directly or through others, ends instead of
// recursing forever.
void expandReferences(std::string& text, const VariableLookup& lookup);

// The same scan in one pass over `text`, appending what it becomes to `out`,
// without the guard against nested lookups of a name (a caller that nests
// guards itself). False, with `out` cut short, as soon as `out` would grow
// beyond `limit` bytes.
bool appendExpanded(const std::string& text, std::string& out, const VariableLookup& lookup,
                    std::string::size_type limit = std::string::npos);

#endif

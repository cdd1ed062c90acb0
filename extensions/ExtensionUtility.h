#ifndef MORDIVAL_EXTENSIONS_EXTENSIONUTILITY_H
#define MORDIVAL_EXTENSIONS_EXTENSIONUTILITY_H

// The panel's extension utility, as the installer runs it:
//
//     /usr/local/qsd/bin/extension --get-xml-info CODE
//     /usr/local/qsd/bin/extension --upgrade-url URL
//     /usr/local/qsd/bin/extension --uninstall CODE
//
// The argument comes from the downloaded extension catalog, so it reaches the
// utility as one literal word whatever it holds. The utility wants
// QUARN_INTERNAL_PHP_EXEC=1 in its environment; that is given to its process
// alone, since other threads may start children of their own meanwhile.

#include <string>

namespace ExtensionUtility {

// Where the panel keeps it.
extern const char* const path;

// What one run gave: the exit code (0 to 254) and the two output streams.
struct Result {
    int status = 0;
    std::string output;
    std::string errors;
};

// The command text for one form (" --get-xml-info " and the like, with its
// blanks) and its argument.
std::string command(const char* form, const std::string& argument);

// Runs the utility to its end without echo. An exit status of 255 (the
// command could not be run), death by a signal and a cancel of the
// installation throw `error`; every other status comes back.
Result run(const char* form, const std::string& argument);

}  // namespace ExtensionUtility

#endif

#ifndef MORDIVAL_EXTENSIONS_PROPERTYTEXT_H
#define MORDIVAL_EXTENSIONS_PROPERTYTEXT_H

// Property references ("[NAME]") in the shell commands of an extension
// package's description. The command is the description author's text and
// runs as written, but the property values come from the downloaded catalog
// and the server: each is put in as one quoted shell word, so that it can
// only ever be an argument.

#include <string>

class Package;

// The command with every reference to a property of the package replaced by
// the property's value, single-quoted for the shell. A reference to a
// property the package lacks stays as written. The quoted values put in may
// come to at most Package::evaluatedGrowth bytes of the command's length;
// more throws Package::evaluatedTooLong.
std::string evaluateForShell(const Package& package, const std::string& command);

#endif

#ifndef MORDIVAL_COMMON_SHELL_QUOTE_H
#define MORDIVAL_COMMON_SHELL_QUOTE_H

#include <string>

// The one way a value of ours (a package name, a path, a URL, an option
// value, ...) enters a command line that /bin/sh reads: the whole word in
// single quotes, each ' inside written as '\''. The shell then takes the
// word literally: no expansion, no splitting, no globbing. The empty word
// becomes '' so that it still counts as an argument.
std::string shell_quote(const std::string& word);

#endif

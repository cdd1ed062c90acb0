#ifndef MORDIVAL_RUN_COMMANDLINEMASK_H
#define MORDIVAL_RUN_COMMANDLINEMASK_H

// The command line of a run may carry secrets (proxy password, passwords of
// additional sources, credentials inside URLs, password-like component
// settings). Wherever it is written to the log or into an error report, these
// helpers put the mask of common/SecretMask.h in their place; setting lines
// are masked by the helpers there.
//
// What they cannot see: a secret typed as a stray word that no option stands
// in front of (only URL credentials are masked there).

#include <string>
#include <vector>

// The command-line words with their secrets masked (words[0] is the program
// path): the value of --proxy-password, the fifth field of --add-source, the
// value of every --set-option NAME=VALUE (a setting's type, and so whether it
// is a password, is not known yet), and URL credentials in every word. An abbreviated option name counts as every option
// it may stand for.
std::vector<std::string> maskedArguments(const std::vector<std::string>& words);
// The same, as the log's start banner writes the command line: every word
// followed by one blank.
std::string maskedCommandLine(int argc, const char* const* argv);
std::string maskedCommandLine(const std::vector<std::string>& words);

#endif

#ifndef MORDIVAL_DRIVER_COMMANDLINEMASK_H
#define MORDIVAL_DRIVER_COMMANDLINEMASK_H

// The settings of a run may carry secrets (proxy password, passwords of
// additional sources, credentials inside URLs, password-like component
// settings). Wherever the command line or a setting line is written to the log
// or into an error report, these helpers put the mask of driver/SecretMask.h
// in their place.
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

// Whether a setting name looks like it holds a secret ("PROXY_PASSWORD",
// "db_passwd", "api_secret", "token", ... in any case).
bool looksLikeSecretName(const std::string& name);
// The value of NAME=value as it may be shown: the mask for a secret name, the
// additional-source value with its password field masked, and URL
// credentials masked in any value.
std::string maskSettingValue(const std::string& name, const std::string& value);
// An additional-source definition with everything from its fifth field on
// masked, and URL credentials masked.
std::string maskAddSourceDefinition(const std::string& definition);
// A NAME=value line (rc file, options.ini, --set-option) as it may be quoted in
// a message: everything after the name masked when the name looks like a
// secret, URL credentials masked otherwise.
std::string maskSettingLine(const std::string& line);

#endif

#ifndef MORDIVAL_COMMON_SECRETMASK_H
#define MORDIVAL_COMMON_SECRETMASK_H

// Secrets never reach a log, an error report or a page as they are: this is
// what stands in their place, and the helpers that put it there in URLs and
// in setting lines (NAME=value). The command line is masked with these in
// run/CommandLineMask.h.
//
// What they cannot see: a setting whose name does not look like a secret
// (component settings' types are known only once the build descriptions are
// loaded).

#include <string>

constexpr const char* secretMask = "***";

// The text with the user information of every URL in it
// (scheme://user:password@host) replaced by the mask.
std::string maskUrlUserInfo(const std::string& text);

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

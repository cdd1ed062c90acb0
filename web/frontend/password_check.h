#ifndef MORDIVAL_WEB_FRONTEND_PASSWORD_CHECK_H
#define MORDIVAL_WEB_FRONTEND_PASSWORD_CHECK_H

// The login test of the web front end: the login name must be that of the
// user the front end runs as, and PAM must authenticate the pair and accept
// the account. libpam is opened the first time a password is checked.

#include <string>

namespace web {

// The login name of the process's real user; throws error without one.
std::string current_user_name();

bool is_process_user(const std::string& login);

// PAM's service: "system-auth", else "common-auth", else "other", by which
// file of /etc/pam.d exists.
std::string pam_service_name();

// True when PAM authenticates the pair and its account management accepts
// the account. `remoteHost` is the browser's address for PAM's records.
// Throws error when PAM cannot be used.
bool check_password(const std::string& login, const std::string& password, const std::string& remoteHost);

}  // namespace web

#endif

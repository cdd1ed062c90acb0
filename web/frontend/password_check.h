#ifndef MORDIVAL_WEB_FRONTEND_PASSWORD_CHECK_H
#define MORDIVAL_WEB_FRONTEND_PASSWORD_CHECK_H

// The login test of the web front end: the login name must be that of the
// user the front end runs as, and PAM must authenticate the pair and accept
// the account. libpam is opened the first time a password is checked.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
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

// Password guesses, counted per peer address. One address has one check
// under way at a time (a second waits for it, so PAM's delay after a wrong
// password slows that client, and only that one); after `allowed` wrong
// passwords within the window the address is refused until the oldest of
// them has left it. Safe to use from several threads.
class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;

    explicit LoginThrottle(std::size_t allowed = 5, std::chrono::seconds window = std::chrono::seconds(60))
        : allowed_(allowed), window_(window) {}

    // Waits for the address's turn. 0 when a guess may be checked now (the
    // caller then reports it with done()), otherwise the seconds until one
    // may, and the turn is not taken.
    int begin(const std::string& peer, Clock::time_point now = Clock::now());
    // Ends the turn begin() gave; a wrong password counts against the address.
    void done(const std::string& peer, bool accepted, Clock::time_point now = Clock::now());

private:
    std::size_t allowed_;
    std::chrono::seconds window_;
    std::mutex mutex_;
    std::condition_variable turnEnded_;
    std::set<std::string> busy_;
    std::map<std::string, std::deque<Clock::time_point>> failures_;
};

// The front end's throttle.
LoginThrottle& login_throttle();

}  // namespace web

#endif

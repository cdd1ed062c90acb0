#ifndef MORDIVAL_WEB_FRONTEND_PASSWORD_CHECK_H
#define MORDIVAL_WEB_FRONTEND_PASSWORD_CHECK_H

// The login test of the web front end: the login name must be that of the
// user the front end runs as, and PAM must authenticate the pair and accept
// the account. libpam is opened the first time a password is checked.
// Guessers are limited and their checks ranked by host and site
// (LoginThrottle, PasswordChecks).

#include "web/frontend/login_throttle.h"
#include "web/frontend/minute_warning.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace web {

// The login name of the process's real user; throws error without one.
std::string current_user_name();

bool is_process_user(const std::string& login);

// PAM's service: "system-auth", else "common-auth", else "other", by which
// file of /etc/pam.d exists.
std::string pam_service_name();

// What PAM said of a login and password.
struct PasswordVerdict {
    bool accepted = false;
    // The delay PAM's modules asked for after a wrong password. PAM does not
    // sleep it: whoever asked holds the answer back that long, so that a
    // guesser waits without a thread waiting with it.
    std::chrono::microseconds delay{0};
    // PAM could not be used; the check has no answer.
    bool failed = false;
};

// Whether PAM authenticates the pair and its account management accepts
// the account. `remoteHost` is the browser's address for PAM's records.
// Conversations run one at a time, whoever calls: PAM's modules are not
// reentrant (they use getpwnam and the like, and static state of their
// own). Throws error when PAM cannot be used, or says it could not decide
// (a module it could not load, or that could not open its files): that is
// no verdict on the password.
PasswordVerdict check_password(const std::string& login, const std::string& password, const std::string& remoteHost);

// The password checks of the front end: taken from a LoginThrottle and
// run one at a time on a thread of their own, so that a request waiting
// for its turn holds no thread. The thread starts with the first check.
class PasswordChecks {
public:
    using Check = std::function<PasswordVerdict(const std::string& login, const std::string& password,
                                                const std::string& peer)>;
    // What became of a queued check: PAM's verdict, or, when the check made
    // room for a better-ranked one before its turn, that refusal (503).
    struct Result {
        PasswordVerdict verdict;
        LoginThrottle::Refusal refusal;
    };
    // Told the result once: for a verdict on the checking thread, after the
    // throttle has counted it; for a refusal on the thread of the post that
    // took the check's place. Either must return at once.
    using OnResult = std::function<void(const Result&)>;
    // Whether anyone still waits for the check's result: asked on the
    // checking thread when its turn comes, before PAM is. Must return at once.
    using StillWanted = std::function<bool()>;

    explicit PasswordChecks(Check check, LoginThrottle throttle = LoginThrottle());
    // Ends after the check under way; the waiting ones are dropped untold.
    ~PasswordChecks();
    PasswordChecks(const PasswordChecks&) = delete;
    PasswordChecks& operator=(const PasswordChecks&) = delete;

    // Queues a check; `onResult` is called when it has run or was refused
    // while waiting, unless the post itself was refused (see LoginThrottle).
    // A check that `stillWanted` (when given) says nobody waits for is not
    // run at its turn: PAM is not asked, it counts against nobody, and
    // `onResult` is dropped untold.
    LoginThrottle::Refusal submit(const std::string& peer, const std::string& login, const std::string& password,
                                  OnResult onResult, StillWanted stillWanted = nullptr);

private:
    struct Job {
        std::string peer;
        std::string login;
        std::string password;
        OnResult onResult;
        StillWanted stillWanted;
    };

    void run();

    Check check_;
    std::mutex mutex_;
    std::condition_variable ready_;
    LoginThrottle throttle_;
    std::map<LoginThrottle::Ticket, Job> jobs_;
    LoginThrottle::Ticket nextTicket_ = 1;
    bool stop_ = false;
    // PAM could not be asked: logged once a minute, with how many were
    // not. The checking thread's own.
    http_kit::MinuteWarning unavailable_{"ERROR: the password check is unavailable: ", 0};
    std::thread thread_;
};

// The front end's password checks, through PAM.
PasswordChecks& password_checks();

}  // namespace web

#endif

#ifndef MORDIVAL_WEB_FRONTEND_PASSWORD_CHECK_H
#define MORDIVAL_WEB_FRONTEND_PASSWORD_CHECK_H

// The login test of the web front end: the login name must be that of the
// user the front end runs as, and PAM must authenticate the pair and accept
// the account. libpam is opened the first time a password is checked.
// Guessers are limited and queued fairly by address (LoginThrottle,
// PasswordChecks).

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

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
    // PAM could not be asked (logged); the check has no answer.
    bool failed = false;
};

// Whether PAM authenticates the pair and its account management accepts
// the account. `remoteHost` is the browser's address for PAM's records.
// Conversations run one at a time, whoever calls: PAM's modules are not
// reentrant (they use getpwnam and the like, and static state of their
// own). Throws error when PAM cannot be used.
PasswordVerdict check_password(const std::string& login, const std::string& password, const std::string& remoteHost);

// The addresses that count as one guesser: an IPv6 peer by its /64, which
// a single host may pick its addresses from at will; an IPv4 peer, also
// one written as an IPv4-mapped IPv6 address, by itself. Text that is no
// address stands for itself.
std::string address_group(const std::string& peer);

// Password checks waiting for their turn, and the wrong passwords counted
// against each address group (address_group). An address group gets at
// most `allowed` checks into any window: its wrong passwords within the
// window and its checks waiting or under way all count, so posting many
// at once gets no more in. Checks are taken fairly, a group at a time in
// turn, each group's own in the order they came. At most `capacity` wait.
// Plain logic, without a clock or a lock of its own: PasswordChecks owns
// one and serialises the calls.
class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;
    using Ticket = std::uint64_t;

    // Why a check was not queued: `status` 429 (the group's limit) or 503
    // (the queue is full), and the seconds after which to try again;
    // status 0 when it was queued.
    struct Refusal {
        int status = 0;
        int retryAfter = 0;
    };

    explicit LoginThrottle(std::size_t allowed = 5, std::chrono::seconds window = std::chrono::seconds(60),
                           std::size_t capacity = 128)
        : allowed_(allowed), window_(window), capacity_(capacity) {}

    // Queues the check `ticket` of a password posted from `peer`.
    Refusal admit(const std::string& peer, Ticket ticket, Clock::time_point now = Clock::now());
    // The check whose turn it is, now under way; false when none waits.
    bool next(Ticket& ticket);
    // A check that next() gave has ended; a wrong password counts against
    // the peer's group for the window.
    void done(const std::string& peer, bool accepted, Clock::time_point now = Clock::now());

    std::size_t waiting() const { return waiting_; }
    // Address groups the throttle keeps anything of.
    std::size_t groups() const { return groups_.size(); }

private:
    struct Group {
        std::deque<Ticket> waiting;
        std::size_t running = 0;
        std::deque<Clock::time_point> failures;  // within the window, oldest first
    };

    // Drops the wrong passwords that have left the window, and the groups
    // left with nothing.
    void forget_old(Clock::time_point now);

    std::size_t allowed_;
    std::chrono::seconds window_;
    std::size_t capacity_;
    std::map<std::string, Group> groups_;
    std::deque<std::string> turns_;  // groups with a check waiting, in the order of their turns
    std::deque<std::pair<Clock::time_point, std::string>> failureOrder_;  // every counted failure, oldest first
    std::size_t waiting_ = 0;
};

// The password checks of the front end: taken from a LoginThrottle and
// run one at a time on a thread of their own, so that a request waiting
// for its turn holds no thread. The thread starts with the first check.
class PasswordChecks {
public:
    using Check = std::function<PasswordVerdict(const std::string& login, const std::string& password,
                                                const std::string& peer)>;
    // Told the verdict, on the checking thread, once the throttle has
    // counted it.
    using Done = std::function<void(const PasswordVerdict&)>;

    explicit PasswordChecks(Check check, LoginThrottle throttle = LoginThrottle());
    // Ends after the check under way; the waiting ones are dropped untold.
    ~PasswordChecks();
    PasswordChecks(const PasswordChecks&) = delete;
    PasswordChecks& operator=(const PasswordChecks&) = delete;

    // Queues a check; `done` is called when it has run, unless the check
    // was refused (see LoginThrottle::Refusal).
    LoginThrottle::Refusal submit(const std::string& peer, const std::string& login, const std::string& password,
                                  Done done);

private:
    struct Job {
        std::string peer;
        std::string login;
        std::string password;
        Done done;
    };

    void run();

    Check check_;
    std::mutex mutex_;
    std::condition_variable ready_;
    LoginThrottle throttle_;
    std::map<LoginThrottle::Ticket, Job> jobs_;
    LoginThrottle::Ticket nextTicket_ = 1;
    bool stop_ = false;
    std::thread thread_;
};

// The front end's password checks, through PAM.
PasswordChecks& password_checks();

}  // namespace web

#endif

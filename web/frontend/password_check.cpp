#include "web/frontend/password_check.h"

#include "common/Log.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/shared_library.h"

#include <security/pam_appl.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace web {

namespace {

struct PamFunctions {
    int (*start)(const char* service, const char* user, const struct pam_conv* conversation, pam_handle_t** handle);
    int (*setItem)(pam_handle_t* handle, int type, const void* item);
    int (*authenticate)(pam_handle_t* handle, int flags);
    int (*accountManagement)(pam_handle_t* handle, int flags);
    int (*end)(pam_handle_t* handle, int status);
    const char* (*strerror)(pam_handle_t* handle, int status);
};

const char* const pamFile = "libpam.so.0";

const PamFunctions* pam(std::string& failure) {
    static auto* library = new shared_library::Lazy<PamFunctions>;
    return library->get(
        [](PamFunctions& functions, std::string& reason) {
            return shared_library::open_table(pamFile, functions, reason, [&](void* lib, PamFunctions& f) {
                using shared_library::resolve;
                return resolve(lib, pamFile, "pam_start", f.start, reason) &&
                       resolve(lib, pamFile, "pam_set_item", f.setItem, reason) &&
                       resolve(lib, pamFile, "pam_authenticate", f.authenticate, reason) &&
                       resolve(lib, pamFile, "pam_acct_mgmt", f.accountManagement, reason) &&
                       resolve(lib, pamFile, "pam_end", f.end, reason) &&
                       resolve(lib, pamFile, "pam_strerror", f.strerror, reason);
            });
        },
        failure);
}

// What a conversation is handed (PAM's application data): the password,
// and the delay the modules asked for after a failure.
struct Conversation {
    const char* password;
    unsigned delayMicroseconds;
};

// PAM's PAM_FAIL_DELAY function: instead of sleeping PAM's delay, records
// it for the caller, who holds the answer back that long.
void record_fail_delay(int status, unsigned microseconds, void* data) {
    if (status != PAM_SUCCESS && data) static_cast<Conversation*>(data)->delayMicroseconds = microseconds;
}

// PAM's conversation: the password for a prompt without echo, nothing for
// the others; texts PAM shows go to the log.
int pam_conversation(int count, const struct pam_message** messages, struct pam_response** responses, void* data) {
    if (count <= 0) return PAM_CONV_ERR;
    auto* answers = static_cast<pam_response*>(std::calloc(static_cast<std::size_t>(count), sizeof(pam_response)));
    if (!answers) {
        Log::Record(0, true) << "ERROR: PAM memory allocation error";
        *responses = nullptr;
        return PAM_CONV_ERR;
    }
    const char* password = data ? static_cast<Conversation*>(data)->password : nullptr;
    for (int i = 0; i < count; ++i) {
        switch (messages[i]->msg_style) {
        case PAM_PROMPT_ECHO_OFF:
            answers[i].resp = password ? strdup(password) : nullptr;
            break;
        case PAM_PROMPT_ECHO_ON:
        case PAM_BINARY_PROMPT:
            break;
        case PAM_ERROR_MSG:
            Log::Record(0, true) << "ERROR: PAM Error: " << (messages[i]->msg ? messages[i]->msg : "");
            break;
        case PAM_TEXT_INFO:
            Log::Record(0, true) << "Notice: PAM Message: " << (messages[i]->msg ? messages[i]->msg : "");
            break;
        default:
            for (int k = 0; k < i; ++k)
                if (answers[k].resp) {
                    std::memset(answers[k].resp, 0, std::strlen(answers[k].resp));
                    std::free(answers[k].resp);
                }
            std::free(answers);
            *responses = nullptr;
            return PAM_CONV_ERR;
        }
    }
    *responses = answers;
    return PAM_SUCCESS;
}

// Whether a status says PAM could not decide, rather than that it refused
// the password or the account: a service or module it could not open or
// load, a module that failed (PAM_SYSTEM_ERR: with no descriptor to spare
// for its files, PAM says so of a right password and a wrong one alike),
// information it could not get, a failed conversation.
bool undecided(int status) {
    switch (status) {
    case PAM_OPEN_ERR:
    case PAM_SYMBOL_ERR:
    case PAM_SERVICE_ERR:
    case PAM_SYSTEM_ERR:
    case PAM_BUF_ERR:
    case PAM_CONV_ERR:
    case PAM_AUTHINFO_UNAVAIL:
    case PAM_ABORT:
    case PAM_MODULE_UNKNOWN:
        return true;
    default:
        return false;
    }
}

}  // namespace

std::string current_user_name() {
    uid_t uid = getuid();
    // Reentrant: the login page is made on more than one thread.
    struct passwd record {};
    struct passwd* entry = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(uid, &record, buffer.data(), buffer.size(), &entry) != 0 || !entry || !entry->pw_name)
        throw error(4, 1, 1, 3) << "Can't get user info for pid=" << uid;
    return entry->pw_name;
}

bool is_process_user(const std::string& login) { return login == current_user_name(); }

std::string pam_service_name() {
    if (fileops::exists("/etc/pam.d/system-auth")) return "system-auth";
    if (fileops::exists("/etc/pam.d/common-auth")) return "common-auth";
    return "other";
}

PasswordVerdict check_password(const std::string& login, const std::string& password, const std::string& remoteHost) {
    // PAM's modules are not reentrant: one conversation at a time.
    static auto* oneAtATime = new std::mutex;
    std::lock_guard<std::mutex> guard(*oneAtATime);
    std::string failure;
    const PamFunctions* f = pam(failure);
    if (!f) throw error(4, 1, 1, 3) << "unable to start PAM facility: " << failure;
    std::string service = pam_service_name();
    Conversation data{password.c_str(), 0};
    struct pam_conv conversation = {pam_conversation, &data};
    pam_handle_t* handle = nullptr;
    int status = f->start(service.c_str(), login.c_str(), &conversation, &handle);
    if (status != PAM_SUCCESS)
        throw error(4, 1, 1, 3) << "unable to start PAM facility " << service << ": " << status << " - "
                                << f->strerror(handle, status);
    if (!remoteHost.empty()) f->setItem(handle, PAM_RHOST, remoteHost.c_str());
    f->setItem(handle, PAM_RUSER, login.c_str());
    // The item is a function pointer passed as PAM's untyped item.
    void (*delayFunction)(int, unsigned, void*) = record_fail_delay;
    const void* delayItem = nullptr;
    std::memcpy(&delayItem, &delayFunction, sizeof delayItem);
    f->setItem(handle, PAM_FAIL_DELAY, delayItem);
    status = f->authenticate(handle, 0);
    const char* step = "pam_authenticate";
    if (status == PAM_SUCCESS) {
        // An expired or locked account must not log in, whatever its password.
        status = f->accountManagement(handle, 0);
        step = "pam_acct_mgmt";
    }
    PasswordVerdict verdict;
    verdict.accepted = status == PAM_SUCCESS;
    std::string why;
    if (!verdict.accepted) {
        why = std::string(step) + " failed. facility=" + service + ": " + std::to_string(status) + " - " +
              f->strerror(handle, status);
        Log::Record(2, true) << "DEBUG: " << why;
        verdict.delay = std::chrono::microseconds(data.delayMicroseconds);
    }
    int endStatus = f->end(handle, status);
    if (endStatus == PAM_SYSTEM_ERR) Log::Record(0, true) << "ERROR: pam_end() return error";
    else if (endStatus != PAM_SUCCESS) throw internalError("password_check", __LINE__);
    // No verdict: the check is unavailable, and the password counts as
    // neither right nor wrong.
    if (!verdict.accepted && undecided(status)) throw error(4, 1, 1, 3) << "PAM could not check the password: " << why;
    return verdict;
}

// ---------------------------------------------------------------- PasswordChecks

PasswordChecks::PasswordChecks(Check check, LoginThrottle throttle)
    : check_(std::move(check)), throttle_(std::move(throttle)) {}

PasswordChecks::~PasswordChecks() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        stop_ = true;
    }
    ready_.notify_all();
    if (thread_.joinable()) thread_.join();
}

LoginThrottle::Refusal PasswordChecks::submit(const std::string& peer, const std::string& login,
                                              const std::string& password, OnResult onResult,
                                              StillWanted stillWanted) {
    Job displaced;
    Result refused;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        LoginThrottle::Ticket ticket = nextTicket_++;
        LoginThrottle::Admission admission = throttle_.admit(peer, ticket);
        if (admission.status != 0) return admission;
        jobs_[ticket] = Job{peer, login, password, std::move(onResult), std::move(stillWanted)};
        if (admission.displaced) {
            auto found = jobs_.find(*admission.displaced);
            displaced = std::move(found->second);
            jobs_.erase(found);
            refused.refusal = admission.displacedRefusal;
        }
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    ready_.notify_one();
    // The check that made room is told outside the lock.
    if (displaced.onResult) displaced.onResult(refused);
    return LoginThrottle::Refusal();
}

void PasswordChecks::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            LoginThrottle::Ticket ticket = 0;
            ready_.wait(lock, [&] { return stop_ || throttle_.next(ticket); });
            if (stop_) return;
            auto found = jobs_.find(ticket);
            job = std::move(found->second);
            jobs_.erase(found);
        }
        // Asked without the lock: the request's holder may take locks of its
        // own. A check nobody waits for is dropped, and with it whatever
        // `onResult` holds, outside the lock as well.
        if (job.stillWanted && !job.stillWanted()) {
            std::lock_guard<std::mutex> guard(mutex_);
            throttle_.done(job.peer, LoginThrottle::unchecked);
            continue;
        }
        Result result;
        try {
            result.verdict = check_(job.login, job.password, job.peer);
        } catch (const error& e) {
            unavailable_.note(e.text());
            result.verdict.failed = true;
        } catch (const std::exception& e) {
            unavailable_.note(e.what());
            result.verdict.failed = true;
        } catch (...) {
            unavailable_.note("unknown error");
            result.verdict.failed = true;
        }
        {
            // A check PAM could not make counts against nobody.
            std::lock_guard<std::mutex> guard(mutex_);
            throttle_.done(job.peer, result.verdict.failed     ? LoginThrottle::unchecked
                                     : result.verdict.accepted ? LoginThrottle::right
                                                               : LoginThrottle::wrong);
        }
        try {
            job.onResult(result);
        } catch (const std::exception& e) {
            Log::Record(0, true) << "ERROR: answering a password check failed: " << e.what();
        } catch (...) {
            Log::Record(0, true) << "ERROR: answering a password check failed";
        }
    }
}

PasswordChecks& password_checks() {
    static auto* checks = new PasswordChecks(check_password);
    return *checks;
}

}  // namespace web

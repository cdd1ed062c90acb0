#include "web/frontend/password_check.h"

#include "common/Log.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/shared_library.h"

#include <security/pam_appl.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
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
    if (!verdict.accepted) {
        Log::Record(2, true) << "DEBUG: " << step << " failed. facility=" << service << ": " << status << " - "
                             << f->strerror(handle, status);
        verdict.delay = std::chrono::microseconds(data.delayMicroseconds);
    }
    int endStatus = f->end(handle, status);
    if (endStatus == PAM_SYSTEM_ERR) Log::Record(0, true) << "ERROR: pam_end() return error";
    else if (endStatus != PAM_SUCCESS) throw internalError("password_check", __LINE__);
    return verdict;
}

std::string address_group(const std::string& peer) {
    in6_addr v6{};
    if (inet_pton(AF_INET6, peer.c_str(), &v6) != 1) return peer;
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        char text[INET_ADDRSTRLEN] = "";
        inet_ntop(AF_INET, &v6.s6_addr[12], text, sizeof text);
        return text;
    }
    std::memset(&v6.s6_addr[8], 0, 8);
    char text[INET6_ADDRSTRLEN] = "";
    inet_ntop(AF_INET6, &v6, text, sizeof text);
    return std::string(text) + "/64";
}

// ---------------------------------------------------------------- LoginThrottle

LoginThrottle::Refusal LoginThrottle::admit(const std::string& peer, Ticket ticket, Clock::time_point now) {
    forget_old(now);
    std::string name = address_group(peer);
    Refusal refusal;
    auto found = groups_.find(name);
    if (found != groups_.end()) {
        const Group& group = found->second;
        std::size_t counted = group.failures.size() + group.waiting.size() + group.running;
        if (counted >= allowed_) {
            // When the checks waiting and under way fail too, a check is let
            // in again once this many of the counted have left the window.
            std::size_t k = counted - allowed_;
            auto frees = k < group.failures.size() ? group.failures[k] + window_ : now + window_;
            auto left = std::chrono::duration_cast<std::chrono::seconds>(frees - now).count();
            refusal.status = 429;
            refusal.retryAfter = static_cast<int>(std::max<long long>(1, left + 1));
            return refusal;
        }
    }
    if (waiting_ >= capacity_) {
        refusal.status = 503;
        refusal.retryAfter = 5;
        return refusal;
    }
    Group& group = groups_[name];
    if (group.waiting.empty()) turns_.push_back(name);
    group.waiting.push_back(ticket);
    ++waiting_;
    return refusal;
}

bool LoginThrottle::next(Ticket& ticket) {
    if (turns_.empty()) return false;
    std::string name = std::move(turns_.front());
    turns_.pop_front();
    Group& group = groups_[name];
    ticket = group.waiting.front();
    group.waiting.pop_front();
    --waiting_;
    ++group.running;
    if (!group.waiting.empty()) turns_.push_back(std::move(name));
    return true;
}

void LoginThrottle::done(const std::string& peer, bool accepted, Clock::time_point now) {
    std::string name = address_group(peer);
    auto found = groups_.find(name);
    if (found == groups_.end()) return;
    Group& group = found->second;
    if (group.running > 0) --group.running;
    if (!accepted) {
        group.failures.push_back(now);
        failureOrder_.emplace_back(now, name);
    }
    forget_old(now);
    if (group.waiting.empty() && group.running == 0 && group.failures.empty()) groups_.erase(found);
}

void LoginThrottle::forget_old(Clock::time_point now) {
    while (!failureOrder_.empty() && failureOrder_.front().first + window_ <= now) {
        auto found = groups_.find(failureOrder_.front().second);
        failureOrder_.pop_front();
        if (found == groups_.end()) continue;
        Group& group = found->second;
        while (!group.failures.empty() && group.failures.front() + window_ <= now) group.failures.pop_front();
        if (group.waiting.empty() && group.running == 0 && group.failures.empty()) groups_.erase(found);
    }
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
                                              const std::string& password, Done done) {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        LoginThrottle::Ticket ticket = nextTicket_++;
        LoginThrottle::Refusal refusal = throttle_.admit(peer, ticket);
        if (refusal.status != 0) return refusal;
        jobs_[ticket] = Job{peer, login, password, std::move(done)};
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    ready_.notify_one();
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
        PasswordVerdict verdict;
        try {
            verdict = check_(job.login, job.password, job.peer);
        } catch (const std::exception& e) {
            Log::Record(0, true) << "ERROR: the password check failed: " << e.what();
            verdict = PasswordVerdict();
            verdict.failed = true;
        } catch (...) {
            Log::Record(0, true) << "ERROR: the password check failed";
            verdict = PasswordVerdict();
            verdict.failed = true;
        }
        {
            std::lock_guard<std::mutex> guard(mutex_);
            throttle_.done(job.peer, verdict.accepted);
        }
        try {
            job.done(verdict);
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

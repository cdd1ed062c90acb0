#include "web/frontend/password_check.h"

#include "common/Log.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/shared_library.h"

#include <security/pam_appl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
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
    const char* password = static_cast<const char*>(data);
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

bool check_password(const std::string& login, const std::string& password, const std::string& remoteHost) {
    std::string failure;
    const PamFunctions* f = pam(failure);
    if (!f) throw error(4, 1, 1, 3) << "unable to start PAM facility: " << failure;
    std::string service = pam_service_name();
    struct pam_conv conversation = {pam_conversation, const_cast<char*>(password.c_str())};
    pam_handle_t* handle = nullptr;
    int status = f->start(service.c_str(), login.c_str(), &conversation, &handle);
    if (status != PAM_SUCCESS)
        throw error(4, 1, 1, 3) << "unable to start PAM facility " << service << ": " << status << " - "
                                << f->strerror(handle, status);
    if (!remoteHost.empty()) f->setItem(handle, PAM_RHOST, remoteHost.c_str());
    f->setItem(handle, PAM_RUSER, login.c_str());
    status = f->authenticate(handle, 0);
    const char* step = "pam_authenticate";
    if (status == PAM_SUCCESS) {
        // An expired or locked account must not log in, whatever its password.
        status = f->accountManagement(handle, 0);
        step = "pam_acct_mgmt";
    }
    bool ok = status == PAM_SUCCESS;
    if (!ok)
        Log::Record(2, true) << "DEBUG: " << step << " failed. facility=" << service << ": " << status << " - "
                             << f->strerror(handle, status);
    int endStatus = f->end(handle, status);
    if (endStatus == PAM_SYSTEM_ERR) Log::Record(0, true) << "ERROR: pam_end() return error";
    else if (endStatus != PAM_SUCCESS) throw internalError("password_check", __LINE__);
    return ok;
}

int LoginThrottle::begin(const std::string& peer, Clock::time_point now) {
    std::unique_lock<std::mutex> lock(mutex_);
    turnEnded_.wait(lock, [&] { return busy_.count(peer) == 0; });
    auto& times = failures_[peer];
    while (!times.empty() && times.front() + window_ <= now) times.pop_front();
    if (times.size() >= allowed_) {
        auto left = std::chrono::duration_cast<std::chrono::seconds>(times.front() + window_ - now).count();
        return static_cast<int>(std::max<long long>(1, left + 1));
    }
    if (times.empty()) failures_.erase(peer);
    busy_.insert(peer);
    return 0;
}

void LoginThrottle::done(const std::string& peer, bool accepted, Clock::time_point now) {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        busy_.erase(peer);
        if (!accepted) failures_[peer].push_back(now);
    }
    turnEnded_.notify_all();
}

LoginThrottle& login_throttle() {
    static auto* throttle = new LoginThrottle;
    return *throttle;
}

}  // namespace web

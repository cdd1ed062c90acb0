#include "web/backend/WebInterface.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/error.h"
#include "common/exec_support.h"
#include "common/hostinfo.h"
#include "common/random_token.h"
#include "common/strutil.h"
#include "driver/Options.h"
#include "messages/format.h"
#include "run/Reporter.h"
#include "run/XmlOutput.h"
#include "web/backend/FrontEndEntry.h"

namespace {

// The front end has this long to come up (or to fail, e.g. on a taken port).
constexpr auto kStartWindow = std::chrono::seconds(2);

// Runs a program (absolute path) with its arguments, no shell, and waits.
int runProgram(const std::vector<std::string>& argv) {
    std::vector<char*> words;
    for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
    words.push_back(nullptr);
    const pid_t child = exec_support::fork_or_throw();
    if (child == 0) {
        exec_support::child_restore_signals();
        ::execv(words[0], words.data());
        _exit(127);
    }
    int status = 0;
    if (!exec_support::wait_child(child, status)) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string findProgram(const char* name) {
    for (const char* directory : {"/usr/bin/", "/usr/local/bin/", "/bin/"}) {
        const std::string path = std::string(directory) + name;
        if (::access(path.c_str(), X_OK) == 0) return path;
    }
    return std::string();
}

}  // namespace

void WebInterface::makeSecret() {
    // Letters only, so that the secret travels in a URL unchanged; bytes from
    // 234 up are drawn again, so every letter is equally likely.
    std::string secret;
    while (secret.size() < kSecretLength) {
        for (const char byte : random_bytes(kSecretLength)) {
            const unsigned value = static_cast<unsigned char>(byte);
            if (value < 234 && secret.size() < kSecretLength) secret += static_cast<char>('a' + value % 26);
        }
    }
    set_env("WEB_SECRET", secret);
}

std::string WebInterface::url() {
    const bool secure = !Options::instance().sslCertificate.empty();
    return std::string(secure ? "https://" : "http://") + fqdn_or_local_ip() + ":" + std::to_string(kPort) + "/";
}

bool WebInterface::portAnswers(int port) {
    // Non-blocking, with a short wait: a listener whose backlog is full
    // drops the handshake, and a plain connect would then retry for minutes.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    struct sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool answered = ::connect(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof address) == 0;
    if (!answered && errno == EINPROGRESS) {
        struct pollfd entry = {fd, POLLOUT, 0};
        int ready;
        do {
            ready = ::poll(&entry, 1, 2000);
        } while (ready < 0 && errno == EINTR);
        int problem = 0;
        socklen_t length = sizeof problem;
        answered = ready > 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &problem, &length) == 0 && problem == 0;
    }
    ::close(fd);
    return answered;
}

WebInterface::WebInterface() {
    startServer();
    try {
        announceUrl();
    } catch (...) {
        stop();
        throw;
    }
}

WebInterface::~WebInterface() { stop(); }

void WebInterface::stop() {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    exec_support::wait_child(pid, status);
    Log::Record(2, true) << "DEBUG: web server PID=" << pid << " was stopped.";
    pid = -1;
}

void WebInterface::startServer() {
    const std::string certificate = Options::instance().sslCertificate;
    const pid_t backEnd = ::getpid();
    pid = ::fork();
    if (pid < 0) throw error() << "can't fork";
    if (pid == 0) {
        // The front end goes with its back end, however that ends (killed
        // included): alone it would only hold the port and refuse every page.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != backEnd) _exit(0);
        ::signal(SIGINT, SIG_DFL);
        web_backend::frontEndMain(kPort, certificate);
        _exit(0);
    }
    Log::Record(2, true) << "DEBUG: web server PID: " << pid;
    // The front end took what it needs of the secret at the fork; nothing we
    // start later (package scripts, examinations, apt) may inherit it.
    unset_env("WEB_SECRET");

    // Up when it answers on its port; gone when it ended (a taken port, a
    // bad certificate). A front end that does not listen gets the window.
    const auto deadline = std::chrono::steady_clock::now() + kStartWindow;
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            pid = -1;
            throw error(4, 2, 1, 2) << "Can't start build-in web-server";
        }
        if (web_backend::kFrontEndListens && portAnswers(kPort)) return;
        if (std::chrono::steady_clock::now() >= deadline) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void WebInterface::announceUrl() {
    const Options& options = Options::instance();
    const std::string address = url();
    if (options.browserEnabled && !get_env("DISPLAY").empty()) {
        const std::string opener = findProgram("xdg-open");
        if (opener.empty()) throw error(4, 1, 1, 1) << "xdg-open was not found to open " << address;
        const int code = runProgram({opener, address});
        if (code != 0) throw error(4, 1, 1, 1) << "xdg-open " << address << " failed with exit code " << code;
    }
    if (xmlOutput) {
        Reporter(0, std::string(), "").put(std::cout);
        std::cout.flush();
    } else {
        Log::Record(0, true) << msgf("goto_webinterface_url", address);
    }
    // From here on the web driver writes nothing to standard error.
    Log::stderrLevel = -1;
}

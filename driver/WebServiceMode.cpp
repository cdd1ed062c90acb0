// Service mode (run mode 4): starts a detached web-wizard instance of this
// program and prints the one-time secret with which a browser logs in to it,
// once that instance answers. An instance that does not answer within the
// launch window is stopped again, so that it holds neither the installer's
// lock nor the port for the next try.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <iostream>
#include <poll.h>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <tinyxml.h>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/detached.h"
#include "common/error.h"
#include "common/strutil.h"
#include "common/termination.h"
#include "driver/Drivers.h"
#include "driver/ExitHelpers.h"
#include "driver/Options.h"
#include "driver/run.h"
#include "run/InstanceLock.h"
#include "run/Reporter.h"
#include "run/XmlOutput.h"
#include "web/backend/FrontEndEntry.h"
#include "web/backend/WebInterface.h"
#include "web/backend/WebUiFrame.h"
#include "web/backend/WebUiTransport.h"

namespace driver {

namespace {

// How long the new instance may take to answer: its first answer comes after
// it has read the catalog.
constexpr auto kLaunchWindow = std::chrono::seconds(120);
// How long it may take to get as far as the installer's lock.
constexpr auto kLockWindow = std::chrono::seconds(30);
// The longest a single look at the instance may take.
constexpr int kProbeSeconds = 10;
// How long a stopped instance has to end before it is killed, and its front
// end to give back the port.
constexpr auto kStopWindow = std::chrono::seconds(10);

using Clock = std::chrono::steady_clock;

std::string ownProgram() {
    char path[PATH_MAX + 1] = {0};
    const ssize_t length = ::readlink("/proc/self/exe", path, PATH_MAX);
    if (length > 0) return std::string(path, static_cast<std::size_t>(length));
    const std::vector<std::string> words = Options::savedCommandLine();
    return words.empty() ? std::string() : words.front();
}

int secondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// The back end answers on its socket (and its front end on the port), each
// look ending by the deadline.
bool instanceAnswers(Clock::time_point deadline) {
    const int seconds = std::min(kProbeSeconds, secondsUntil(deadline));
    if (seconds < 1) return false;
    try {
        const std::string answer = webui_frame::exchange(
            webui_frame::socketPath,
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<request><command value=\"ping\" /></request>",
            seconds);
        if (answer.find("<mordival") == std::string::npos) return false;
    } catch (const error&) {
        return false;
    }
    return !web_backend::kFrontEndListens || WebInterface::portAnswers(WebInterface::kPort);
}

// The instance this run started, known by a descriptor of the process
// itself: its id may be reused once it has ended, the descriptor never
// reaches another process. (Called through syscall: the C library's
// declarations of these calls are not usable from C++ on every release.)
class Instance {
public:
    explicit Instance(pid_t pid) : pid_(pid), fd_(pid > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)) : -1) {
        if (pid > 0 && fd_ < 0)
            Log::Record(1, true) << "Warning: can't watch the web interface instance " << pid << ": "
                                 << std::strerror(errno);
    }
    ~Instance() {
        if (fd_ >= 0) ::close(fd_);
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // Whether it has ended (false when it cannot be watched).
    bool ended() const { return fd_ >= 0 && waitEnd(0); }

    // Stops it, and waits until it has given back the installer's lock and
    // its front end the port, so that the next service mode finds them free.
    void stop() {
        if (fd_ < 0) return;
        if (!ended()) {
            Log::Record(1, true) << "Stopping the web interface instance " << pid_;
            signal(SIGTERM);
            if (!waitEnd(std::chrono::duration_cast<std::chrono::milliseconds>(kStopWindow).count())) {
                Log::Record(1, true) << "Warning: the web interface instance " << pid_
                                     << " did not end; it is killed";
                signal(SIGKILL);
                waitEnd(std::chrono::duration_cast<std::chrono::milliseconds>(kStopWindow).count());
            }
        }
        // Its front end ends with it (it is told when its parent goes).
        const Clock::time_point deadline = Clock::now() + kStopWindow;
        while (Clock::now() < deadline &&
               (InstanceLock::test(0) == pid_ ||
                (web_backend::kFrontEndListens && WebInterface::portAnswers(WebInterface::kPort))))
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

private:
    void signal(int number) {
        if (::syscall(SYS_pidfd_send_signal, fd_, number, nullptr, 0) != 0 && errno != ESRCH)
            Log::Record(1, true) << "Warning: can't signal the web interface instance " << pid_ << ": "
                                 << std::strerror(errno);
    }
    bool waitEnd(long milliseconds) const {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;) {
            struct pollfd entry = {fd_, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            const int ready = ::poll(&entry, 1, left > 0 ? static_cast<int>(left) : 0);
            if (ready > 0) return true;
            if (ready == 0) return false;
            if (errno != EINTR) return false;
        }
    }

    pid_t pid_;
    int fd_;
};

[[noreturn]] void launchFailed(const std::string& why, Instance* started = nullptr) {
    Log::Record(1, true) << "Error: the web interface instance did not come up: " << why;
    // What it started goes again: its lock, its port and a secret that
    // nobody was told.
    if (started) started->stop();
    Reporter(1, Messages::get("status_daemon_launch_error") + " (" + why + ")", "").put(std::cout);
    exitWithError();
}

// A stop (Ctrl-C, a hang-up, a kill) is recorded from here on instead of
// ending this process at once: an instance it has started, whose secret
// nobody has been told yet, would otherwise live on without it.
void recordStops() {
    installSignalHandlers();
    recordSignal(SIGTERM);
}

std::string stoppedBy() { return "interrupted by signal " + std::to_string(termination_signal()); }

}  // namespace

void startServiceMode() {
    recordStops();
    // The new front end could not listen: say so now, not after the wait.
    if (web_backend::kFrontEndListens && WebInterface::portAnswers(WebInterface::kPort))
        launchFailed("the port " + std::to_string(WebInterface::kPort) + " is taken");
    // Nor could its back end make its socket.
    try {
        WebUiTransport::checkPlace();
    } catch (const error& e) {
        launchFailed(e.text());
    }

    if (termination_seen()) launchFailed(stoppedBy());

    WebInterface::makeSecret();
    const std::string secret = get_env("WEB_SECRET");

    std::vector<std::string> argv = Options::savedCommandLine();
    if (argv.empty()) argv.push_back(std::string());
    argv.front() = ownProgram();
    for (const char* word : {"--web-interface", "--with-ssl", "--disable-browser"}) argv.push_back(word);
    pid_t pid = 0;
    const bool started = run_detached_from_cgroups(argv, std::string(), &pid);
    // The instance has its own copy; this process keeps no secret around.
    unset_env("WEB_SECRET");
    if (!started) launchFailed("it could not be started");
    Instance instance(pid);
    Log::Record(2, true) << "DEBUG: web interface instance PID: " << pid;

    // The instance takes the installer's lock early; a lock taken and given
    // back without an answer means it has ended.
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + kLaunchWindow;
    bool lockSeen = false;
    while (!instanceAnswers(deadline)) {
        if (termination_seen()) launchFailed(stoppedBy(), &instance);
        if (instance.ended()) launchFailed("it ended before it answered", &instance);
        const bool held = InstanceLock::test(0) != 0;
        if (held) lockSeen = true;
        if (lockSeen && !held && !instanceAnswers(deadline)) launchFailed("it ended before it answered", &instance);
        const Clock::time_point now = Clock::now();
        if (!lockSeen && now - start >= kLockWindow) launchFailed("it did not start", &instance);
        if (now >= deadline)
            launchFailed("no answer on its socket within " +
                             std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kLaunchWindow).count()) +
                             " seconds",
                         &instance);
        std::this_thread::sleep_for(std::min<Clock::duration>(std::chrono::milliseconds(200), deadline - now));
    }

    const std::string launched = Messages::get("status_daemon_launched");
    if (xmlOutput) {
        TiXmlElement data("data");
        data.SetAttribute("secret", secret);
        Reporter(0, launched, "").writeXmlStatus(std::cout, &data);
    } else {
        std::cout << launched << "\n"
                  << "Secret: " << secret << std::flush;
    }
}

}  // namespace driver

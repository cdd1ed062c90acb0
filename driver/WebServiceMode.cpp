// Service mode (run mode 4): starts a detached web-wizard instance of this
// program and prints the one-time secret with which a browser logs in to it,
// once that instance answers.

#include <chrono>
#include <climits>
#include <iostream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <tinyxml.h>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/detached.h"
#include "common/error.h"
#include "common/strutil.h"
#include "driver/Drivers.h"
#include "driver/ExitHelpers.h"
#include "driver/Options.h"
#include "run/InstanceLock.h"
#include "run/Reporter.h"
#include "run/XmlOutput.h"
#include "web/backend/FrontEndEntry.h"
#include "web/backend/WebInterface.h"
#include "web/backend/WebUiFrame.h"

namespace driver {

namespace {

// How long the new instance may take to answer: its first answer comes after
// it has read the catalog.
constexpr auto kLaunchWindow = std::chrono::seconds(120);
// How long it may take to get as far as the installer's lock.
constexpr auto kLockWindow = std::chrono::seconds(30);

std::string ownProgram() {
    char path[PATH_MAX + 1] = {0};
    const ssize_t length = ::readlink("/proc/self/exe", path, PATH_MAX);
    if (length > 0) return std::string(path, static_cast<std::size_t>(length));
    const std::vector<std::string> words = Options::savedCommandLine();
    return words.empty() ? std::string() : words.front();
}

// The back end answers on its socket (and its front end on the port).
bool instanceAnswers() {
    try {
        const std::string answer = webui_frame::exchange(
            webui_frame::socketPath,
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<request><command value=\"ping\" /></request>",
            10);
        if (answer.find("<mordival") == std::string::npos) return false;
    } catch (const error&) {
        return false;
    }
    return !web_backend::kFrontEndListens || WebInterface::portAnswers(WebInterface::kPort);
}

[[noreturn]] void launchFailed(const std::string& why) {
    Log::Record(1, true) << "Error: the web interface instance did not come up: " << why;
    Reporter(1, Messages::get("status_daemon_launch_error"), "").put(std::cout);
    exitWithError();
}

}  // namespace

void startServiceMode() {
    // The new front end could not listen: say so now, not after the wait.
    if (web_backend::kFrontEndListens && WebInterface::portAnswers(WebInterface::kPort))
        launchFailed("the port " + std::to_string(WebInterface::kPort) + " is taken");

    WebInterface::makeSecret();
    const std::string secret = get_env("WEB_SECRET");

    std::vector<std::string> argv = Options::savedCommandLine();
    if (argv.empty()) argv.push_back(std::string());
    argv.front() = ownProgram();
    for (const char* word : {"--web-interface", "--with-ssl", "--disable-browser"}) argv.push_back(word);
    const bool started = run_detached_from_cgroups(argv, std::string());
    // The instance has its own copy; this process keeps no secret around.
    unset_env("WEB_SECRET");
    if (!started) launchFailed("it could not be started");

    // The instance takes the installer's lock early; a lock taken and given
    // back without an answer means it has ended.
    const auto start = std::chrono::steady_clock::now();
    bool lockSeen = false;
    while (!instanceAnswers()) {
        const bool held = InstanceLock::test(0) != 0;
        if (held) lockSeen = true;
        if (lockSeen && !held && !instanceAnswers()) launchFailed("it ended before it answered");
        const auto waited = std::chrono::steady_clock::now() - start;
        if (!lockSeen && waited >= kLockWindow) launchFailed("it did not start");
        if (waited >= kLaunchWindow) launchFailed("no answer on its socket");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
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

/*
 * Ends a run: the exit helpers send the notification mail, write the closing log line, wait for
 * Enter where needed and then throw SystemExit with the status. The flag optionsReady guards the
 * helpers that read the options; until it is set, mail and pause are skipped.
 */
#include "driver/ExitHelpers.h"

#include <atomic>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/error.h"
#include "common/hostinfo.h"
#include "common/notify_mail.h"
#include "common/termination.h"
#include "driver/Options.h"
#include "driver/SystemExit.h"
#include "run/XmlOutput.h"

namespace driver {

namespace {

std::atomic<bool> optionsReady{false};

}  // namespace

void setRunOptionsReady() { optionsReady.store(true); }

bool runOptionsReady() { return optionsReady.load(); }

void notifyByEmail(bool success) {
    if (!runOptionsReady()) return;
    const std::string address = Options::instance().notifyEmail;
    if (address.empty()) return;

    const std::string host = fqdn_or_local_ip();
    const std::string subject =
        (success ? "The Panel was successfully updated at " : "Failed to update the Panel at ") + host;
    std::string body;
    {
        // The log text is copied under the log's own mutex, as other threads may be writing to it.
        // The block ends before the mail is sent, so logging is not held up meanwhile.
        std::lock_guard<Log::Mutex> guard(Log::mutex);
        body = Log::mailStream.str();
    }
    body += "\n\n---\n" + Messages::get("Mordival") + ".";
    send_mail(address, subject, body);
    Log::Record(1, true) << "A message was sent to " << address;
}

void waitForEnterOnExit() {
    if (!runOptionsReady()) return;
    const Options& options = Options::instance();
    if (!options.interactiveUninstall || !options.removeEverything) return;
    std::cout << Messages::get("press_enter_to_exit") << '\n';
    std::cout.flush();
    std::getchar();
}

void printUsage() {
    std::cout << Messages::get("usage10") << Messages::get("usage20") << Messages::get("usage30");
    std::cout.flush();
}

void exitWithSuccess() {
    // A step may have caught the cancel and gone on: a stopped run is never a success.
    if (termination_seen()) throw canceled_error();
    notifyByEmail(true);
    Log::Record(3, true) << "Exit with success";
    waitForEnterOnExit();
    throw SystemExit(0);
}

void exitWithError() {
    notifyByEmail(false);
    // An XML run leaves here, after the mail but before the log line and the pause.
    if (xmlOutput) throw SystemExit(0, true);
    Log::Record(3, true) << "Exit with error";
    waitForEnterOnExit();
    throw SystemExit(1, true);
}

}  // namespace driver

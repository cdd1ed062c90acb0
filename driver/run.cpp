#include "driver/run.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <typeinfo>
#include <unistd.h>
#include <vector>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/Messages.h"
#include "common/detached.h"
#include "common/error.h"
#include "common/strutil.h"
#include "common/termination.h"
#include "common/tinybind.h"
#include "driver/Drivers.h"
#include "driver/ExitHelpers.h"
#include "driver/LogFileSetup.h"
#include "driver/Options.h"
#include "driver/ProxyExport.h"
#include "driver/ReportError.h"
#include "driver/SelinuxState.h"
#include "driver/SourceReporters.h"
#include "driver/StatusReporter.h"
#include "driver/SystemExit.h"
#include "packages/PkgManager.h"
#include "patches/SelfUpgrade.h"
#include "run/CommandLineMask.h"
#include "run/Identity.h"
#include "run/InstanceLock.h"
#include "run/Progress.h"
#include "run/Reporter.h"
#include "run/XmlOutput.h"
#include "sources/http_error.h"
#include "web/backend/WebUiTransport.h"

namespace driver {

namespace {

// The command line as main received it, for the life of the process.
int argumentCount = 0;
char** argumentVector = nullptr;
std::time_t startTime = 0;

const char* const unexpectedInMain = "Internal error: unexpected exception caught";

// Slot 0 of the single-instance lock, given back when the guarded region is
// left in any way, so that the handlers after it run without the lock.
class HeldLock {
public:
    HeldLock() { lock_.acquire(0, false); }
    ~HeldLock() {
        try {
            lock_.release();
        } catch (...) {
            // The process ends soon, and its record locks with it.
        }
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    InstanceLock lock_;
};

std::vector<std::string> commandLineWords(int argc, char** argv) {
    std::vector<std::string> words;
    for (int i = 0; i < argc && argv && argv[i]; ++i) words.emplace_back(argv[i]);
    return words;
}

// The first record of every run, written before anything can fail. The
// command line shows its secrets masked: the log and the notification mail
// carry this text.
void writeStartBanner(const struct tm& local, const std::vector<std::string>& shownWords) {
    char when[64] = {0};
    asctime_r(&local, when);
    Log::Record record(1, true);
    record << "\n\n"
           << Messages::get("Mordival") << " " << installerVersion() << " (built on " << installerBuildDate()
           << " svn rev. " << installerRevision() << ") started at "
           << "(timezone " << tzname[0] << ") " << when << "Command line arguments: ";
    for (const std::string& word : shownWords) record << word << " ";
}

// How the early part of the body (options to lock test) reports an `error`.
[[noreturn]] void reportEarlyError(const error& e, bool withClass) {
    const std::string report = e.report();
    if (e.marks.count(0) == 0) Log::Record(1, true) << "Error: " << report;
    Reporter(1, report, withClass ? e.className() : "").put(std::cout);
    exitWithError();
}

[[noreturn]] void reportGuardedFailure(const std::string& text, bool log) {
    if (log) Log::Record(1, true) << text;
    Reporter(1, text, "").put(std::cout);
    exitWithError();
}

// The print-only and query modes, answered before the lock is looked at.
// Returns for the modes that go on to the lock test.
void answerQueryModes(const Options& options) {
    switch (options.mode) {
    case Options::QueryStatus: {
        const bool busy = InstanceLock::test(0) != 0;
        StatusReporter(busy ? 2 : 0, Messages::get(busy ? "status_locked_by_another" : "status_not_locked"), "")
            .put(std::cout);
        exitWithSuccess();
    }
    case Options::ShowSources:
        AddSourcesReporter(&options.additionalSources).put(std::cout);
        exitWithSuccess();
    case Options::ShowSourceTypes:
        AddSourceTypesReporter().put(std::cout);
        exitWithSuccess();
    case Options::Usage:
        printUsage();
        exitWithSuccess();
    case Options::ShowVersion:
        std::cout << Messages::get("Mordival") << " " << installerVersion() << " (built on " << installerBuildDate()
                  << ")" << std::endl;
        exitWithSuccess();
    case Options::Service:
        if (InstanceLock::test(0) != 0) {
            StatusReporter(2, Messages::get("status_busy"), "").put(std::cout);
            exitWithSuccess();
        }
        startServiceMode();
        exitWithSuccess();
    default:
        return;
    }
}

// Another installer at work ends this run, unless the test itself fails.
void refuseWhenLocked(const Options& options) {
    try {
        if (InstanceLock::test(0) == 0) return;
        if (options.action == Options::ShowReleases)
            Reporter(1, "Installer is busy.", "").put(std::cout);
        else
            Reporter(2, Messages::get("status_locked_by_another"), "").put(std::cout);
        exitWithError();
    } catch (error& e) {
        e.setCodes(4, 1, 1, 2) << Messages::get("err_chk_exclusive");
        reportEarlyError(e, false);
    }
}

// Steps from the options to the lock test. An `error` here ends the run with
// its report; other exceptions go on to main.
void startUp() {
    try {
        setRunOptionsReady();
        const Options& options = Options::instance();

        if (options.mode == Options::ShowBinaryVersion) {
            // A newer installer asks us this way; the answer must be nothing
            // but the version, and no log may appear for it.
            std::cout << installerVersion() << std::endl;
            exitWithSuccess();
        }

        setupLogFile(startTime);
        if (options.debug) {
            Log::Record(2, true) << "Debug mode is switched on: All output will be written to the log file.";
            Log::fileLevel = 3;
        }

        if (options.selfUpgrade) SelfUpgrade::run();

        answerQueryModes(options);
        refuseWhenLocked(options);
    } catch (error& e) {
        reportEarlyError(e, true);
    }
}

// An XML-mode installation answers its caller at once and goes on in the
// background, out of the caller's session and control groups.
void detachXmlInstallation(const Options& options) {
    if (options.action != Options::ChangeComponents || options.noDaemon || !xmlOutput) return;
    Reporter(0, "Installation started", "").put(std::cout);
    std::cout.flush();
    Log::Record(2, true) << "Installer was successfully started. The packages are being installed in the background mode.";
    if (::daemon(0, 0) != 0) {
        const int saved = errno;
        throw error(4, 1, 1, 2) << "Cannot continue in the background: " << std::strerror(saved);
    }
    detach_from_cgroups();
}

// An `error` that leaves the unattended driver becomes an error report for
// the maker (when allowed) and the failed state of the progress area.
void runUnattended() {
    try {
        work_unattended();
    } catch (const SystemExit& end) {
        // The run ends here too: the status area must say so, or its server
        // would keep answering "in progress" until it times out.
        if (end.failed)
            Progress::fail("The installer stopped with an error; the log file " + Log::fileName() + " tells why.");
        else
            Progress::finish();
        throw;
    } catch (error& e) {
        prefer_cancel(e);
        const std::string report = e.report();
        if (!termination_requested() && e.marks.count(1) == 0) {
            ReportLog(-1) << "ERROR: " << "\n" << report << "\n";
            sendErrorReport(e.text());
        }
        Progress::fail(report);
        throw;
    } catch (...) {
        Progress::fail("An unknown internal error has occurred.");
        throw;
    }
}

void dispatch(const Options& options) {
    switch (options.mode) {
    case Options::Unattended:
        runUnattended();
        Progress::finish();
        break;
    case Options::Console:
        work_interactive();
        Progress::finish();
        break;
    case Options::Web:
        web_ui();
        break;
    case Options::Mirroring:
        Log::Record(0, true) << Messages::get("mirroring_mode_is_deprecated");
        work_mirroring();
        break;
    default:
        throw error(3, 1, 1, 3) << Messages::get("err_undef_wmode");
    }
}

std::string exceptionTypeName(const std::exception& e) {
    const char* name = typeid(e).name();
    if (*name == '*') ++name;
    return name;
}

// The lock is held from here to the end of the driver; every failure is
// reported after it has been given back.
[[noreturn]] void runGuarded() {
    try {
        HeldLock lock;
        const Options& options = Options::instance();
        applyProxySettings(options.proxy.host, static_cast<std::int32_t>(options.proxy.port), options.proxy.user,
                           options.proxy.password);
        installSignalHandlers();
        dispatch(options);
        // A stop may have cut a step short, whether it came after the last
        // checkpoint or a step caught the checkpoint's error and went on:
        // the run is not reported as a success.
        check_canceled();
        if (termination_seen()) throw canceled_error();
        Reporter(0, std::string(), "").put(std::cout);
        exitWithSuccess();
    } catch (const SystemExit&) {
        throw;
    } catch (error& e) {
        prefer_cancel(e);
        if (!termination_requested()) logSelinuxState();
        // A file missing on our own update server is our fault, not the
        // administrator's.
        if (const http_error* failed = dynamic_cast<const http_error*>(&e)) {
            const std::string base(Options::defaultSourceUrl);
            if (failed->code == 404 && failed->url.compare(0, base.size(), base) == 0) e.support = 3;
        }
        const std::string report = e.report();
        if (e.marks.count(0) == 0) Log::Record(1, true) << "Error: " << report;
        Reporter(1, report, e.className()).put(std::cout);
        exitWithError();
    } catch (const tinybind::err& e) {
        reportGuardedFailure("An error occurred while parsing XML data: " + e.text, true);
    } catch (const PkgManager::unhappy&) {
        reportGuardedFailure("Unexpected 'unhappy' exception caught", false);
    } catch (const WebUiTransport::timeout&) {
        // The web wizard had silenced the console; this last word is for it.
        Log::stderrLevel = 0;
        Log::Record(0, true) << Messages::get("webinterface_exit_by_timeout");
        std::exit(0);
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        reportGuardedFailure("Unexpected 'NeedSelfUpgrade' exception caught", false);
    } catch (const std::exception& e) {
        logSelinuxState();
        reportGuardedFailure("Unexpected '" + exceptionTypeName(e) + "' caught: " + e.what(), true);
    } catch (...) {
        logSelinuxState();
        reportGuardedFailure("Unexpected exception caught", true);
    }
}

}  // namespace

int savedArgumentCount() { return argumentCount; }

char** savedArgumentVector() { return argumentVector; }

std::time_t runStartTime() { return startTime; }

void onSignal(int signalNumber) { request_termination(signalNumber); }

void recordSignal(int signalNumber) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking call returns with EINTR, so that the waiting
    // code reaches its cancellation checkpoint.
    action.sa_flags = 0;
    ::sigaction(signalNumber, &action, nullptr);
}

void installSignalHandlers() {
    recordSignal(SIGINT);
    recordSignal(SIGHUP);
}


void run(int argc, char** argv) {
    set_env("MORDIVAL_VERSION", installerVersion());
    // A reader that goes away must cost us an EPIPE, not the process.
    ignore_sigpipe();

    argumentCount = argc;
    argumentVector = argv;
    Options::saveCommandLine(argc, argv);
    startTime = std::time(nullptr);
    tzset();
    struct tm local;
    localtime_r(&startTime, &local);

    setReportVersionBanner(installerVersion(), installerBuildDate(), installerRevision());
    const std::vector<std::string> shownWords = maskedArguments(commandLineWords(argc, argv));
    setReportCommandLine(shownWords);
    writeStartBanner(local, shownWords);

    ::umask(022);

    if (::getuid() != 0 || ::geteuid() != 0) {
        Log::Record(0, true) << Messages::get("err_not_root");
        exitWithError();
    }

    startUp();
    detachXmlInstallation(Options::instance());
    runGuarded();
}

int entry(int argc, char** argv) {
    try {
        run(argc, argv);
    } catch (const SystemExit& end) {
        return end.code;
    } catch (...) {
        Log::Record(1, true) << unexpectedInMain;
        Reporter(1, unexpectedInMain, "").put(std::cout);
        return 1;
    }
}

}  // namespace driver

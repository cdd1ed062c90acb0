/*
 * Runs an installation and an installer download on threads of their own and turns whatever they
 * throw into state that another thread can poll. start() launches do_job(), which wraps install()
 * and reduces its result to log output and two flags. startSelfUpgradeTask() fills a shared record
 * and hands it to a detached thread, which reports back through the record's status. The
 * installation is joined by its owner's destructor, while the download is kept alive only by
 * shared ownership of its record.
 */
#include "driver/WebDriverJobs.h"

#include <exception>
#include <mutex>
#include <vector>

#include "common/Messages.h"
#include "common/error.h"
#include "common/termination.h"
#include "components/ComponentManager.h"
#include "driver/InstallSteps.h"
#include "driver/Options.h"
#include "driver/ReportError.h"
#include "driver/SelinuxState.h"
#include "engine/Installer.h"
#include "packages/PkgManager.h"
#include "patches/MicroUpdateManager.h"
#include "patches/SelfUpgrade.h"
#include "sources/SourceUrl.h"
#include "sources/http_error.h"

namespace driver {

namespace {

// The separator depends on the text so far, so {"a", "b"} gives "a, b" and an empty list gives "".
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace

InstallationThread::InstallationThread(RunObjects& run) : run_(run) {}

InstallationThread::~InstallationThread() {
    // Not joinable when start() was never called. The join comes before the members are destroyed,
    // so the job never outlives the flags it writes.
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id()) {
            // Never reached by the driver; a join here would wait forever.
            thread_.detach();
        } else {
            thread_.join();
        }
    }
    Log::Record(3, true) << "DEBUG: ~InstallationThread(), after join";
}

// Call it once per object: assigning over a thread that is still joinable ends the process.
void InstallationThread::start() { thread_ = std::thread([this] { do_job(); }); }

void InstallationThread::install() {
    const Options& options = Options::instance();
    // The installer was made by the driver before the job started, so that
    // the per-release progress it carries never changes under a reader.
    if (!run_.installer) throw internalError("WebDriverJobs.cpp", __LINE__);
    std::vector<Package*>& resolved = run_.installer->resolve();
    setReportPackages(run_.installer->packages(), run_.repository.get());
    if (resolved.empty()) {
        const InstallOutcome outcome = applyPatchesOnly(run_, true);
        if (!outcome.patchesApplied) {
            error nothing(2, 1, 1, 1);
            nothing << Messages::get("components_allready_installed");
            // Mark 1 makes do_job() skip the report log and the error report. The message still
            // reaches the normal log, and the job counts as not succeeded.
            nothing.marks.insert(1);
            throw nothing;
        }
        Log::Record(3, true) << "DEBUG: InstallationThread: do_job() exit after install patches.";
        Log::Record(2, true) << Messages::get("Mordival") << ": installation time " << outcome.seconds << " sec.";
        return;
    }
    // Only adds to the flag: a "yes" to reinstalling an old patch stays.
    run_.patches->setForceReinstall(false);
    run_.installer->checkPackageSet(options.holdPackages);
    const std::vector<std::string> added = run_.components->needAlsoInstall(resolved);
    if (!added.empty()) Log::Record(0, true) << Messages::get("added_comps_by_deps") << " " << joined(added);
    refuseKernelUnlessAllowed(run_);
    const InstallOutcome outcome = installWithPatches(run_);
    Log::Record(0, true) << Messages::get("Mordival") << ": installation time " << outcome.seconds << " sec.";
    // Extensions that failed leave the rest installed, but the job fails.
    if (outcome.extensionFailure) throw error(*outcome.extensionFailure);
}

void InstallationThread::do_job() {
    Log::Record(3, true) << "DEBUG: InstallationThread: do_job() entry.";
    try {
        install();
        succeeded = true;
    } catch (error& e) {
        prefer_cancel(e);
        // Reporting can itself throw, in which case the handler below falls back to the bare error
        // text.
        try {
            if (!termination_requested() && e.marks.count(1) == 0) {
                ReportLog(-1) << "ERROR: " << "\n" << e.report() << "\n";
                sendErrorReport(e.text());
            }
            logSelinuxState();
            if (const http_error* failed = dynamic_cast<const http_error*>(&e)) {
                const std::string base(Options::defaultSourceUrl);
                // A prefix test: a 404 for any address that begins with the default source
                // qualifies, while a 403 or another source leaves support as it was.
                if (failed->code == 404 && failed->url.compare(0, base.size(), base) == 0) e.support = 3;
            }
            if (e.marks.count(0) == 0) Log::Record(0, true) << "Error: " << e.report();
        } catch (...) {
            Log::Record(1, true) << "Error: " << e.text();
        }
    } catch (const PkgManager::unhappy&) {
        Log::Record(1, true) << "Unexpected 'unhappy' exception caught";
    } catch (const std::exception& e) {
        // Whatever leaves the job ends it as a failure, never the process.
        Log::Record(0, true) << "Error: Unexpected exception caught: " << e.what();
    } catch (...) {
        Log::Record(0, true) << "Error: Unexpected exception caught";
    }
    finished = true;
}

namespace {

std::mutex downloadMutex;
// Weak, so it does not keep a record alive; once the thread and all callers have let go, lock()
// yields null.
std::weak_ptr<SelfUpgradeJob> runningDownload;

// The reference is to the thread's own copy of the pointer, which holds the record until the task
// returns. Each failure path sets status last, after both texts.
void bg_self_upgrade_task(const std::shared_ptr<SelfUpgradeJob>& job) {
    try {
        SelfUpgrade::download(SourceUrl(job->sourceUrl), job->requirement);
        job->status = SelfUpgradeJob::Ready;
    } catch (const error& e) {
        Log::Record(2, true) << "Error: " << e.text();
        job->errorText = e.text();
        job->errorClass = e.className();
        job->status = SelfUpgradeJob::Failed;
    } catch (const std::exception& e) {
        job->errorText = std::string("Unexpected exception caught: ") + e.what();
        job->errorClass = "internal";
        job->status = SelfUpgradeJob::Failed;
    } catch (...) {
        job->errorText = "Unexpected exception caught";
        job->errorClass = "internal";
        job->status = SelfUpgradeJob::Failed;
    }
}

}  // namespace

std::shared_ptr<SelfUpgradeJob> startSelfUpgradeTask(const std::string& source) {
    // Held to the end, so two callers cannot both find no running download and start one each.
    std::lock_guard<std::mutex> lock(downloadMutex);
    // One writer of the cached installer at a time.
    if (std::shared_ptr<SelfUpgradeJob> running = runningDownload.lock())
        if (running->status == SelfUpgradeJob::Running) return running;
    std::shared_ptr<SelfUpgradeJob> job = std::make_shared<SelfUpgradeJob>();
    job->sourceUrl = source;
    job->requirement = SelfUpgrade::required();
    // The record must be complete here, since the thread may read it at once. Its status is
    // already Running, so the next call finds it busy even before the thread gets going.
    std::thread(bg_self_upgrade_task, job).detach();
    runningDownload = job;
    return job;
}

}  // namespace driver

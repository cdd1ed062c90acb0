#ifndef MORDIVAL_DRIVER_WEBDRIVERJOBS_H
#define MORDIVAL_DRIVER_WEBDRIVERJOBS_H

// The web wizard's background work: the installation, and the download of a
// newer installer. Each runs in a thread of its own while the web driver
// keeps answering the browser; the driver polls their flags.

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "common/Log.h"
#include "patches/SelfUpgrade.h"

namespace driver {

class RunObjects;

// The background installation over the run's objects. While it exists the
// web driver refuses every command that would read or change them.
class InstallationThread {
public:
    // Starts a new console buffer (the progress page's text begins here).
    explicit InstallationThread(RunObjects& run);
    // Waits for the job to end. Never call it from the job's own thread.
    ~InstallationThread();
    InstallationThread(const InstallationThread&) = delete;
    InstallationThread& operator=(const InstallationThread&) = delete;

    void start();

    Log::ConsoleMessages console;
    // Written by the job: succeeded before finished, so that a reader that
    // sees finished also sees the outcome.
    std::atomic<bool> finished{false};
    std::atomic<bool> succeeded{false};
    // The driver's own: the final state has been shown.
    bool final_status_asked = false;

private:
    void do_job();
    void install();

    RunObjects& run_;
    std::thread thread_;
};

// The download of a newer installer. The record is shared with its thread,
// which may outlive the driver's hold on it.
struct SelfUpgradeJob {
    enum : int { Running = 0, Ready = 1, Failed = 2 };
    std::atomic<int> status{Running};
    // Copies taken when the download starts, the thread's alone from then
    // on: the driver's source may change, and every request reads the
    // catalog again, which rewrites SelfUpgrade's requirement.
    std::string sourceUrl;
    SelfUpgrade::Requirement requirement;
    std::string errorText;   // set before status becomes Failed
    std::string errorClass;
};

// Starts the download of what the catalog read last requires
// (SelfUpgrade::required(), copied in the caller's thread) in a detached
// thread. Only one download runs at a time: a second call while one runs
// returns that one.
std::shared_ptr<SelfUpgradeJob> startSelfUpgradeTask(const std::string& source);

}  // namespace driver

#endif

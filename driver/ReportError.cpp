#include "driver/ReportError.h"

#include <exception>
#include <mutex>
#include <sstream>
#include <vector>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/SecretMask.h"
#include "common/detached.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/shell_quote.h"
#include "driver/Options.h"
#include "driver/ToInstallReporter.h"
#include "packages/PackagesReporter.h"
#include "run/CommandLineMask.h"
#include "run/Feedback.h"

namespace {

struct ReportState {
    std::mutex mutex;
    std::string reportVersionBanner;
    bool commandLineSet = false;
    std::vector<std::string> commandLine;
    std::string reportSourceUrl;
    // The to-install summary and the package plan of the planned change.
    std::string reportComponents;
    std::string reportPackages;
    std::string reportProductVersion;
};

ReportState& state() {
    static ReportState s;
    return s;
}

// Which product's release version the sender reports, by feedback product.
struct ProductVersionRule {
    const char* feedbackProduct;
    const char* productId;
};
const ProductVersionRule productVersionRules[] = {
    {"zqh-sn", "zqh"},
    {"zqh-mn", "zqhmn"},
    {"quarn", "quarn"},
};

const char* const reportRule = "====================================";  // 36

// Present while SELinux is on. Without it there is nothing to label, and
// chcon would only fail ("Operation not supported").
const char* const selinuxEnforceFile = "/sys/fs/selinux/enforce";
const char* const senderLabel = "system_u:object_r:bin_t:s0";

// The sender is written once per process.
std::mutex deployMutex;
bool senderDeployed = false;

}  // namespace

// The sender's executable, linked in as data (see cmake/ReportCourier.cmake).
extern "C" const char report_courier_image[];
extern "C" const char report_courier_image_end[];

void setReportVersionBanner(const std::string& version, const std::string& buildDate, const std::string& revision) {
    ReportState& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    s.reportVersionBanner = "Mordival " + version + " (built on " + buildDate + " svn rev. " + revision + ")";
}

void setReportCommandLine(const std::vector<std::string>& words) {
    ReportState& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    s.commandLine = words;
    s.commandLineSet = true;
}

void setReportSourceUrl(const std::string& url) {
    ReportState& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    s.reportSourceUrl = url;
}

void setReportComponents(BuildManager* catalog, ComponentManager* components) {
    std::ostringstream text;
    ToInstallReporter(catalog, components).put(text);
    ReportState& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    s.reportComponents = text.str();
}

void setReportPackages(const std::vector<Package*>& packages, Repository* repository) {
    std::ostringstream text;
    text << "==== Packages ======================" << "\n";
    PackagesReporter(&packages, repository, false).put(text);
    ReportState& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    s.reportPackages = text.str();
}

namespace ReportError {

void set_product_version(const std::string& productId, const std::string& version) {
    Log::Record(3, true) << "ReportError::set_product_version(" << productId << ", " << version << ")";
    const std::string feedbackProduct = readFeedbackProduct();
    for (const ProductVersionRule& rule : productVersionRules) {
        if (feedbackProduct != rule.feedbackProduct || productId != rule.productId) continue;
        ReportState& s = state();
        std::lock_guard<std::mutex> guard(s.mutex);
        s.reportProductVersion = version;
        return;
    }
}

}  // namespace ReportError

namespace {

std::string composeLocked(ReportState& s, const std::string& header, const std::string& collected) {
    std::string report;
    report += header + "\n";
    report += s.reportVersionBanner + "\n";
    report += "Command line: ";
    const std::vector<std::string> words =
        maskedArguments(s.commandLineSet ? s.commandLine : Options::savedCommandLine());
    for (const std::string& word : words) report += word + " ";
    report += "\n";
    report += "Source URL:   " + s.reportSourceUrl + "\n";
    report += s.reportComponents;
    report += s.reportPackages;
    report += reportRule;
    report += "\n";
    report += collected;
    return maskUrlUserInfo(report);
}

// Logs the exception in flight: a standard one with its message after
// `failure`, anything else as `unknown` (an `error`'s own text goes to the
// debug level, so that its reason is not lost).
void logHandOffFailure(const char* failure, const char* unknown) {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Record(2, true) << failure << e.what();
    } catch (const error& e) {
        Log::Record(2, true) << unknown;
        Log::Record(3, true) << "DEBUG: " << e.text();
    } catch (...) {
        Log::Record(2, true) << unknown;
    }
}

std::vector<std::string> argumentsLocked(const ReportState& s) {
    std::vector<std::string> arguments = {errorReportSenderPath, "install"};
    // The version comes from the catalog; as a word of its own it stays data.
    if (!s.reportProductVersion.empty()) {
        arguments.push_back("--version");
        arguments.push_back(s.reportProductVersion);
    }
    return arguments;
}

}  // namespace

std::string composeErrorReport(const std::string& header) {
    ReportState& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    return composeLocked(s, header, collectedReportText());
}

std::vector<std::string> errorReportArguments() {
    ReportState& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    return argumentsLocked(s);
}

std::string_view errorReportSenderImage() {
    return std::string_view(report_courier_image, static_cast<std::size_t>(report_courier_image_end - report_courier_image));
}

std::string installErrorReportUtility() {
    const std::string path = errorReportSenderPath;
    std::lock_guard<std::mutex> guard(deployMutex);
    if (senderDeployed) return path;
    fileops::create_directory(dirname_of(path));
    // Never a half-written program: a new file beside the old one, renamed over it.
    fileops::write_file_atomic(path, std::string(errorReportSenderImage()), 0755);
    if (fileops::exists(selinuxEnforceFile))
        exec_checked(std::string("chcon ") + senderLabel + " " + shell_quote(path), false, true);
    senderDeployed = true;
    return path;
}

void tryInstallErrorReportUtility() {
    try {
        installErrorReportUtility();
    } catch (...) {
        logHandOffFailure("Error occured while trying to install error report utility: ",
                          "Unknown error occured while trying to install error report utility.");
    }
}

void sendErrorReport(const std::string& header) {
    ReportState& s = state();
    try {
        // Reads the consent files; done before taking the lock, which only
        // guards memory.
        const bool allowed = shouldSendFeedback();
        std::string report;
        std::vector<std::string> arguments;
        {
            std::lock_guard<std::mutex> guard(s.mutex);
            // Emptied at every attempt, whatever becomes of it.
            const std::string collected = takeCollectedReportText();
            if (allowed && !collected.empty()) {
                report = composeLocked(s, header, collected);
                arguments = argumentsLocked(s);
            }
        }
        if (report.empty()) return;
        installErrorReportUtility();
        if (!run_detached_from_cgroups(arguments, report))
            Log::Record(2, true) << "Error report was not sent: " << arguments.front() << " did not take it.";
        return;
    } catch (...) {
        logHandOffFailure("Error occured while trying to analyse error report: ",
                          "Unknown error occured while trying to analyse error report.");
    }
    takeCollectedReportText();
}

/*
 * Adds a product's package sources to up2date's channel list for a run and takes them out again
 * afterwards. Configuring runs the Python script, copies the list to a backup, then rewrites the
 * list with a marked block holding the channel lines it lacks. Restoring compares the list with
 * the backup to decide whether the backup may replace it. The state between the two steps lives in
 * those files on disk, not in the object, so a new object can finish what an earlier run began. A
 * restore therefore has to come before each new configuration.
 */
#include "engine/Up2dateConfigurator.h"

#include <sys/stat.h>

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/Messages.h"
#include "common/Opsys.h"
#include "common/SecretMask.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/shell_quote.h"
#include "driver/Options.h"
#include "engine/InstallUp2date.h"
#include "engine/YumConfigurator.h"
#include "sources/FileFetcher.h"
#include "sources/SourceManager.h"
#include "sources/SourceQuarn.h"
#include "sources/gunzip.h"

const char* const Up2dateConfigurator::sourcesFile = "/etc/sysconfig/rhn/sources";
// Its existence means a configuration is still to be undone: restoreSources does nothing without
// it.
const char* const Up2dateConfigurator::sourcesBackup = "/etc/sysconfig/rhn/sources.qmback";
const char* const Up2dateConfigurator::staleBackup = "/etc/sysconfig/rhn/sources.qmback.stale";
const char* const Up2dateConfigurator::configFile = "/etc/sysconfig/rhn/up2date";

namespace {

// Also the marker by which restoreSources recognises our block. Written and compared text must be
// the same string; after a change here, a backup left by a run with the old text no longer matches
// and is set aside instead of restored.
const char* const blockHead =
    "\n"
    "## This is temporary appended by Mordival in order to \n"
    "## specify source of product's packages for up2date.\n";

const char* const scriptName = "mordival_up2date_configure.py";

std::string trimmed(const std::string& text) {
    const std::string::size_type first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) return std::string();
    const std::string::size_type last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last + 1 - first);
}

// The whole file; false when it cannot be read.
bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path.c_str(), std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    // An empty file inserts no characters and sets failbit on the string stream, not on the input,
    // so the result is an empty text and true.
    all << in.rdbuf();
    text = all.str();
    return !in.bad();
}

mode_t modeOf(const std::string& path, mode_t fallback) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return fallback;
    // Keeps the permission bits and drops the file type: 0100640 becomes 0640.
    return st.st_mode & 07777;
}

}  // namespace

Up2dateConfigurator::Up2dateConfigurator(const std::string& source_, SourceManager* sourceManager_,
                                         Repository* repository_)
    : source(source_), sourceManager(sourceManager_), repository(repository_) {
    // Must precede any configuration: doConfigureSystem replaces the backup with the current list,
    // and a list still carrying an old block would then become the original.
    restoreSources();
}

Up2dateConfigurator::~Up2dateConfigurator() = default;

bool Up2dateConfigurator::isSupportedSystem() {
    const Opsys os = Opsys::instance();
    const std::string& version = os.version();
    return os.vendor() == "RedHat" && version.size() >= 3 && version.compare(0, 2, "el") == 0 && version[2] < '5';
}

void Up2dateConfigurator::restoreSources() {
    if (!fileops::exists(sourcesBackup)) return;
    std::string current, backup;
    const bool listThere = fileops::exists(sourcesFile);
    // With no list there is nothing to lose, so the backup may go back. If the list exists but
    // either file cannot be read, this stays false and the backup is set aside.
    bool ours = !listThere;
    // The prefix test guards the marker test: a list shorter than the backup fails the first
    // comparison, so the second never starts beyond the end of the text, which would throw.
    if (listThere && readFile(sourcesFile, current) && readFile(sourcesBackup, backup)) {
        // The list is what our configuration made of the backup: the backup
        // itself, or the backup with our block behind it.
        ours = current == backup ||
               (current.compare(0, backup.size(), backup) == 0 &&
                current.compare(backup.size(), std::string(blockHead).size(), blockHead) == 0);
    }
    if (!ours) {
        // The list changed after the backup was taken: the backup is the
        // older text and must not replace it.
        Log::Record(0, true) << "Warning: " << sourcesFile << " changed after " << sourcesBackup
                             << " was taken; the list is kept and the backup is moved to " << staleBackup;
        // Once the backup has moved, later restores return early and do not repeat the warning.
        fileops::rename(sourcesBackup, staleBackup);
        return;
    }
    if (listThere) fileops::remove(sourcesFile);
    fileops::rename(sourcesBackup, sourcesFile);
}

void Up2dateConfigurator::runConfigureScript() {
    // A directory only root can enter, removed with the script whatever
    // happens: nobody can plant or change the script before python runs it.
    PrivateTempDir directory("up2date");
    const std::string path = directory.file(scriptName);
    fileops::write_file_atomic(path, configureScript(), 0600);
    std::string command = "python " + shell_quote(path);
    // The word decides both ways: with it the script adds the dummy-selinux pattern to up2date's
    // skip list, without it the script takes the pattern out.
    if (Opsys::instance().environment() != "hx") command += " skip-dummy-selinux";
    if (Options::instance().debug) command += " debug";
    exec_checked(command, true, true);
}

void Up2dateConfigurator::doConfigureSystem() {
    try {
        // Runs before the list is touched, so an exception here leaves both list and backup as
        // they were.
        runConfigureScript();
        if (fileops::exists(sourcesFile)) {
            fileops::remove(sourcesBackup);
            fileops::copy_file(sourcesFile, sourcesBackup);
        }

        std::string current;
        const bool readable = readFile(sourcesFile, current);
        // Lines are compared whole and without outer blanks, so a channel already listed is not
        // added again, while the same URL under another label is.
        std::set<std::string> present;
        if (readable) {
            std::istringstream lines(current);
            for (std::string line; std::getline(lines, line);) present.insert(trimmed(line));
        }

        // Taken from the run's source and applied to each channel: for a source "/mnt/dvd",
        // release "shop-2.1" of kind 'b' gives a line starting "dir shop-2.1-dist-rpms"; a source
        // not starting with a slash gives "yum".
        const bool local = !source.empty() && source[0] == '/';
        std::vector<std::string> added;
        for (const std::shared_ptr<Source>& s : sourceManager->sources) {
            const SourceQuarn* product = dynamic_cast<const SourceQuarn*>(s.get());
            if (!product || product->kind == 'u') continue;
            const std::string label = YumConfigurator::repositoryId(*product) + "-rpms";
            const FileFetcher& fetcher = product->fetcher;
            const std::string url =
                (fetcher.mirrors.empty() ? fetcher.mainUrl : fetcher.mirrors.front()) + fetcher.subdirOffset;
            // One channel per line, three words: anything else would add
            // channels or options of its own to up2date's list.
            if (!isPackageNameText(label) || url.empty() || url.find_first_of(" \t\r\n\f\v") != std::string::npos)
                throw error(1, 1, 1, 3) << "The package source " << label << " (" << maskUrlUserInfo(url)
                                        << ") cannot be written as an up2date channel line; it is refused.";
            const std::string line = trimmed(std::string(local ? "dir" : "yum") + " " + label + " " + url);
            if (!present.count(line)) added.push_back(line);
        }
        // The list then still equals the backup, a case restoreSources accepts as ours.
        if (added.empty()) return;

        std::string content = current;
        content += blockHead;
        for (const std::string& line : added) {
            Log::Record(1, true) << "add line '" << maskUrlUserInfo(line) << "' to up2date's sources";
            content += line + "\n";
        }
        // up2date never reads a half-written list.
        fileops::write_file_atomic(sourcesFile, content, modeOf(sourcesFile, 0644));
    } catch (error& e) {
        // Adds a further message to the caught error and rethrows the same object, so the original
        // cause stays in it.
        e.messages.emplace_back();
        e << Messages::get("err_up2date_configure_failed");
        throw;
    }
}

void Up2dateConfigurator::reconfigure() {
    // Without this the old channel lines would count as present, and the list with our block would
    // be saved as the backup.
    restoreSources();
    doConfigureSystem();
}

void Up2dateConfigurator::doRestore() { restoreSources(); }

Installer* Up2dateConfigurator::createInstaller(ComponentManager& manager) {
    return new InstallUp2date(repository, &manager, this);
}

Package* Up2dateConfigurator::doGetAvailablePackage(const std::string&) { return nullptr; }

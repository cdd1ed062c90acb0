/*
 * Lets a run install product packages through yum: it brings yum to a usable version, describes
 * the product sources in a temporary repository file, and looks up which versions yum offers.
 * Configuration checks labels and URLs, imports keys, writes the repository file and then the
 * driver script; the configuration check and the bulk lookup run that script, so they depend on it
 * being in place. Answers from yum are parsed into package objects kept in a cache by name, which
 * single lookups consult before starting yum. The repositories are written disabled, so a yum
 * command has to enable them by id to see them.
 */
#include "engine/YumConfigurator.h"

#include <sys/wait.h>

#include <exception>
#include <sstream>

#include <boost/regex.hpp>

#include "catalog/BuildLoader.h"
#include "catalog/BuildManager.h"
#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/Messages.h"
#include "common/Opsys.h"
#include "common/SecretMask.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/intern_string.h"
#include "common/shell_quote.h"
#include "common/termination.h"
#include "components/ComponentManager.h"
#include "components/ParamManager.h"
#include "driver/Options.h"
#include "engine/GpgKeyManager.h"
#include "engine/InstallRPM.h"
#include "engine/InstallYum.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "packages/Source.h"
#include "packages/SourceSysRPM.h"
#include "packages/Version.h"
#include "patches/MicroUpdateManager.h"
#include "run/Progress.h"
#include "run/ReportLog.h"
#include "sources/FileFetcher.h"
#include "sources/SourceManager.h"
#include "sources/SourceQuarn.h"
#include "sources/SourceUrl.h"

const char* const YumConfigurator::repositoryFile = "/etc/yum.repos.d/mordival-sources.repo";
const char* const YumConfigurator::scriptPath = "/opt/qsd/bin/yum_install";

namespace {

const char* const yumPath = "/usr/bin/yum";
const char* const oldestWorkingYum = "3.2.22";
// yum speaks English to us whatever the administrator's locale.
const char* const yumInfo = "env LANG=C LC_ALL=C yum info ";

const char* const repositoryHead =
    "\n"
    "## This is a temporary yum configuration file added by Quarn Installer.\n"
    "## It specifies sources of products' packages for yum.\n";

// The primary location of a product source: its first base URL and its
// path below it; a local directory becomes a file:// URL.
std::string sourceUrl(const SourceQuarn& source) {
    const FileFetcher& fetcher = source.fetcher;
    std::string url = (fetcher.mirrors.empty() ? fetcher.mainUrl : fetcher.mirrors.front()) + fetcher.subdirOffset;
    if (!url.empty() && url[0] == '/') url = "file://" + url;
    return url;
}

bool hasControlCharacter(const std::string& text) {
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would be
    // negative and count as below 0x20.
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

// Writes nothing for a clean exit; otherwise one record of how the command
// ended, with what it said.
void reportYumStatus(int status, const std::string& name, const std::string& command, const std::string& text) {
    // The value is a raw wait status, not an exit code: on Linux 512 means exit code 2 and 9 means
    // killed by signal 9. WEXITSTATUS has a meaning only once WIFEXITED holds, hence the order of
    // the tests.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    Log::Record record(2, true);
    if (WIFSIGNALED(status)) {
        record << name << ": '" << command << "' was terminated by signal " << WTERMSIG(status);
    } else if (!WIFEXITED(status)) {
        record << name << ": '" << command << "' didn't exit cleanly (status = " << status << ")\n" << text;
    } else {
        record << name << ": '" << command << "' finished with errors (rc = " << WEXITSTATUS(status) << ")\n"
               << text;
    }
}

// The status is in the raw form that the wait macros take apart.
struct ChildResult {
    int status = 0;
    std::string output;
    std::string errors;
};

// Runs the command with an empty standard input; what it writes is kept.
ChildResult runChild(const std::string& command, bool echo, bool separateErrors) {
    std::istringstream input;
    std::ostringstream output, errors;
    // Without separateErrors both streams of the child go into the same text, and errors in the
    // result stays empty.
    ChildProcess child = ChildProcess::start(command, input, output, separateErrors ? errors : output);
    ChildResult result;
    result.status = child.pump(echo);
    child.close();
    result.output = output.str();
    result.errors = errors.str();
    return result;
}

// A "Key : value" line of yum info.
bool infoLine(const std::string& line, std::string& key, std::string& value) {
    // The key is a single word of letters at the start of the line. "Version    : 2.2" gives
    // "Version" and "2.2"; a continuation line starting with blanks, a key of two words and a line
    // with no value do not match. The split is at the first colon, so a value may contain colons
    // itself.
    static const boost::regex pattern("^([[:alpha:]]+) *: (.+)$");
    boost::smatch match;
    if (!boost::regex_match(line, match, pattern)) return false;
    key = match[1];
    value = match[2];
    return true;
}

}  // namespace

// Gate for text that ends up in yum's command line, in the repository file or in up2date's list. A
// leading '-' would be read as an option, and wildcards, blanks, slashes and brackets are outside
// the accepted set: "libstdc++" passes, "--help" and "perl*" do not. The ranges are spelled out so
// that the locale has no influence.
bool isPackageNameText(const std::string& text) {
    if (text.empty() || text.size() > 255 || text[0] == '-' || text[0] == '.') return false;
    for (char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '+' || c == '-' || c == '~' || c == '^' || c == ':';
        if (!ok) return false;
    }
    return true;
}

YumConfigurator::YumConfigurator(const std::string& source_, SourceManager* sourceManager_, Repository* repository_)
    : source(source_), sourceManager(sourceManager_), repository(repository_) {}

YumConfigurator::~YumConfigurator() = default;

const char* YumConfigurator::repoKindName(int kind) {
    switch (kind) {
    case 'b': return "dist";
    case 't': return "thirdparty";
    case 'u': return "updates";
    // An unlisted kind still gives a complete id, but two such kinds of one release share it, and
    // doConfigureSystem then writes a section for the first source alone.
    default: return "unkn";
    }
}

std::string YumConfigurator::repositoryId(const SourceQuarn& source) {
    // Release "shop-2.1" of kind 'b' gives "shop-2.1-dist". The same text is the section name in
    // the repository file, the --enablerepo value and the start of the up2date label, so these
    // change together.
    return source.releaseId + "-" + repoKindName(source.kind);
}

std::string YumConfigurator::yumVersionText(const std::string& version, const std::string& release,
                                            const std::string& epoch) {
    // Version "1.2", release "3.el5" and epoch "1" give "1:1.2-3.el5"; an empty release or epoch
    // leaves out its separator too.
    std::string text = version;
    if (!release.empty()) text += "-" + release;
    if (!epoch.empty()) text = epoch + ":" + text;
    return text;
}

// ---- yum itself ----

void YumConfigurator::ensureYumReady() {
    // A minimal version set in the source manager replaces the built-in check altogether. The
    // notice below is reached only when the chosen path did not throw.
    if (!sourceManager->yumMinimalVersion.empty())
        checkMinimalYum();
    else
        checkYumVersion();
    Log::Record(2, true) << "Notice: seems yum is ready to use.";
}

void YumConfigurator::checkMinimalYum() {
    Package* installed = repository->findNewest(intern_string("yum"));
    // A missing yum and one that is too old are handled alike; a version equal to the minimum is
    // enough.
    if (installed && !version_less(installed->version(), Version(sourceManager->yumMinimalVersion))) {
        Log::Record(3, true) << "DEBUG: yum version is satisfied to minimal required.";
        return;
    }
    Log::Record(3, true) << "DEBUG: need install/upgrade yum.";
    installYumFromCatalog(sourceManager->yumSource);
}

void YumConfigurator::checkYumVersion() {
    if (!fileops::exists(yumPath)) throw error(4, 1, 1, 2) << Messages::get("err_yum_not_found");
    const Opsys os = Opsys::instance();
    // For other vendors the presence of the program is sufficient.
    if (os.vendor() != "CentOS") return;
    const Version version(os.version());
    // Only versions from 5.0 up to but not including 6.0 go on: 5.8 is checked further, 6.0 is
    // accepted as it is.
    if (version_less(version, Version("5.0")) || !version_less(version, Version("6.0"))) return;
    Package* installed = repository->findNewest(intern_string("yum"));
    // The program exists but the repository knows no package for it, so there is no version to
    // judge.
    if (!installed) return;
    if (!version_less(installed->version(), Version(oldestWorkingYum))) return;
    updateYum();
    // The version is asked for anew because the package found above describes the state before the
    // update. This comparison, not the result of updateYum, decides whether the run may continue.
    const std::string now = get_installed_version(&*repository, "yum");
    if (version_less(Version(now), Version(oldestWorkingYum))) {
        ReportLog report(2);
        report << "Yum version " + now + " not supported" << std::endl;
        throw error(4, 1, 1, 2) << Messages::get("err_yum_version_unsupported");
    }
}

void YumConfigurator::updateYum() {
    Log::Record(0, true) << Messages::get("process_update_yum");
    // A non-zero result is only reported. checkYumVersion looks at the installed version
    // afterwards and stops the run if it is still too old.
    if (exec_checked("yum -y install yum", false, false) != 0) {
        ReportLog report(2);
        report << "Warning: Attemt to update Yum utility failed.\n";
    }
}

void YumConfigurator::installYumFromCatalog(const std::string& location) {
    Log::Record(0, true) << Messages::get("process_update_yum");
    const Options& options = Options::instance();

    // A run of its own: a fresh view of the installed packages, the catalog
    // that carries yum, and a component tree of that product alone.
    Repository fresh;
    std::unique_ptr<Source> installed(new SourceSysRPM(&fresh));
    fresh.readBrief();
    FileFetcher fetcher{SourceUrl(sourceDirName(location)), options.targetDirectory};
    BuildManager catalog(fetcher, sourceBaseName(location));
    catalog.calculateReleaseStates(fresh);
    catalog.removeNotActualReleases();
    // Asked after the states are calculated and outdated releases removed, so the latest id is
    // chosen from what remains.
    catalog.selectRelease("yum", catalog.latestReleaseId("yum"));

    ComponentManager components;
    SourceManager sources(&fresh);
    ParamManager params;
    MicroUpdateManager patches(&fetcher, &components);
    {
        // Declared before the loader, so on an exception the loader is destroyed first, while the
        // guards it was given still exist. In the normal course they are cleared only after the
        // commit.
        BuildLoader::guards_t guards;
        BuildLoader loader(fresh, components, fetcher, sources, params, patches, guards);
        catalog.accept(loader);
        loader.commit();
        guards.clear();
    }

    const std::string& text = Messages::get("checking_comps_status");
    Progress::step("checking_comps_status", text);
    Log::Record(0, true) << text;
    {
        ComponentManager::CheckInstalled check(fresh, nullptr);
        components.visit(check);
    }
    components.selectAllOfProduct(components.nodes, QmComponent::SELECTED, std::string(), false);

    // The RPM back end does this installation because yum itself is what is missing or too old.
    InstallRPM installer(&fresh, &components, nullptr);
    installer.resolve();
    installer.checkPackageSet(options.holdPackages);
    installer.install(false);
    Log::Record(0, true) << "Yum was successfully installed/upgraded.";
    // The installation worked on its own Repository object, so the run's source manager has to
    // reload to see the new yum.
    sourceManager->reloadSystemRpmSource();
}

// ---- the repository file and the driver script ----

std::vector<const SourceQuarn*> YumConfigurator::productSources() const {
    // The pointers are borrowed from the source manager's list and hold only as long as its
    // entries do. The order of that list is kept, which decides which of two sources with the same
    // id gets written. Sources of kind 'u' and of other types are left out.
    std::vector<const SourceQuarn*> list;
    for (const std::shared_ptr<Source>& s : sourceManager->sources) {
        const SourceQuarn* product = dynamic_cast<const SourceQuarn*>(s.get());
        if (product && product->kind != 'u') list.push_back(product);
    }
    return list;
}

bool YumConfigurator::importProductKeys(const std::vector<const SourceQuarn*>& sources) {
    std::unique_ptr<GpgKeyManager> keys(GpgKeyManager::create());
    // Tells whether at least one source carried a key. False is no failure, since a source may
    // rely on keys that are already installed.
    bool keyFound = false;
    for (const SourceQuarn* product : sources) {
        if (!product->gpgKey.empty()) {
            // A key that cannot be imported stops the run: yum would
            // otherwise check the packages against whatever keys it has.
            keys->importKey(product->gpgKey);
            keyFound = true;
        } else if (product->gpgCheck) {
            Log::Record(3, true) << "DEBUG: gpg public key for source " << product->releaseId
                                 << " is empty but gpgcheck is enabled: assume the key is installed in master product";
        }
    }
    return keyFound;
}

void YumConfigurator::doConfigureSystem() {
    const bool skipGpgCheck = Options::instance().skipGpgCheck;
    const std::vector<const SourceQuarn*> sources = productSources();

    // Everything that goes into the file is checked first: a label or URL
    // with a line break or a bracket would add sections or settings of its
    // own to yum's configuration.
    for (const SourceQuarn* product : sources) {
        const std::string id = repositoryId(*product);
        if (!isPackageNameText(id))
            throw error(1, 1, 1, 3) << "The package source label '" << id
                                    << "' is not a valid yum repository id; it is refused.";
        if (hasControlCharacter(sourceUrl(*product)))
            throw error(1, 1, 1, 3) << "The package source URL of " << id
                                    << " contains a control character; it is refused.";
    }

    if (!skipGpgCheck) {
        bool checked = false;
        for (const SourceQuarn* product : sources) checked = checked || product->gpgCheck;
        // The import stands on the left of && so that it runs even if no source asks for a check;
        // with the operands swapped, keys would be skipped in that case.
        if (!importProductKeys(sources) && checked)
            Log::Record(0, true) << "Warning: gpg public key was not found in any of product sources; yum checks "
                                    "their packages against the keys already installed in the system";
    }

    // A repeated configuration builds the file from nothing, so ids of the previous one must not
    // suppress sections now.
    repositoryIds_.clear();
    std::string content = repositoryHead;
    for (const SourceQuarn* product : sources) {
        const std::string id = repositoryId(*product);
        // Sources of the same release and kind share an id. The first one is written and later
        // ones are dropped, so a section name appears once in the file.
        if (repositoryIds_.count(id)) continue;
        // The check follows the source's own setting: a missing key never
        // turns it off, yum then refuses what it cannot verify.
        const bool check = !skipGpgCheck && product->gpgCheck;
        content += "[" + id + "]\n";
        content += "name=" + product->releaseId + " " + repoKindName(product->kind) + "\n";
        content += "baseurl=" + sourceUrl(*product) + "\n";
        // Keeps the product repositories out of ordinary yum runs while the file exists. A command
        // that needs them names them with --enablerepo, as prepareAvailablePackagesList does.
        content += "enabled=0\n";
        content += std::string("gpgcheck=") + (check ? "1" : "0") + "\n";
        content += "\n";
        repositoryIds_.insert(id);
        // The URL may contain a user name and password, so the log gets the masked form while the
        // file gets the full one.
        Log::Record(1, true) << "add yum repository '" << id << "': " << maskUrlUserInfo(sourceUrl(*product));
    }
    // yum must never read a half-written file.
    fileops::write_file_atomic(repositoryFile, content, 0644);
    // From here on the file is on disk: a failure below must still let
    // restore remove it.
    configured = true;
    writeScript();
}

void YumConfigurator::writeScript() {
    fileops::create_directory(dirname_of(scriptPath));
    // Written beside its final name and renamed over it, readable and
    // runnable by root only.
    fileops::write_file_atomic(scriptPath, installScript(), 0700, 0, 0);

    // Gives the script the SELinux type of the rpm program. A failure, as on a system without
    // SELinux, is logged and the configuration goes on.
    const std::string command = std::string("chcon system_u:object_r:rpm_exec_t:s0 ") + shell_quote(scriptPath);
    try {
        const ChildResult result = runChild(command, true, false);
        reportYumStatus(result.status, "doConfigureSystem", command, result.output);
    } catch (const error& e) {
        Log::Record(2, true) << "doConfigureSystem" << ": " << command << "\n" << e.text();
    }
}

// No restore is needed first: the repository file belongs to us alone and is replaced as a whole,
// unlike up2date's list.
void YumConfigurator::reconfigure() { doConfigureSystem(); }

// The driver script stays on disk; the next configuration overwrites it.
void YumConfigurator::doRestore() { fileops::remove(repositoryFile); }

Installer* YumConfigurator::createInstaller(ComponentManager& manager) {
    return new InstallYum(&*repository, &manager, this);
}

std::string YumConfigurator::doCheckConfiguration() {
    const std::string command = std::string(scriptPath) + " -l " + shell_quote(Log::fileName());
    // The returned text is meant for the user, and empty means nothing to tell. A script that
    // could not be started also gives an empty text and leaves its trace only in the log.
    ChildResult result;
    try {
        result = runChild(command, false, true);
    } catch (const std::exception&) {
        Log::Record(2, true) << "doCheckConfiguration" << ": '" << command << "' failed to run.";
        return std::string();
    } catch (const error&) {
        Log::Record(2, true) << "doCheckConfiguration" << ": '" << command << "' failed to run.";
        return std::string();
    }
    reportYumStatus(result.status, "doCheckConfiguration", command, result.errors);
    const int status = result.status;
    std::string text;
    if (WIFSIGNALED(status)) {
        text = "Failed to check system configuration - Yum utility was terminated by signal " +
               std::to_string(WTERMSIG(status)) + ".\n";
    } else if (!WIFEXITED(status)) {
        text = "Failed to check system configuration - Yum utility didn't exit cleanly. Installation may fail.\n";
    } else if (WEXITSTATUS(status) == 2) {
        // Exit code 2 has a message of its own, which replaces the script's error output. Other
        // non-zero codes put a general sentence in front of that output.
        return Messages::get("err_yum_no_repos");
    } else if (WEXITSTATUS(status) != 0) {
        text = "Failed to check system configuration - Yum utility finished with errors. Installation may fail.\n";
    }
    // After exit code 0 the sentence is empty, so whatever the script wrote to its error stream is
    // returned alone.
    return text + result.errors;
}

// ---- what yum could install ----

Package* YumConfigurator::remember(const std::string& name, Package* package) {
    // A package replaced by a later lookup stays alive: callers may still
    // hold it.
    availablePackages[name] = package;
    return package;
}

namespace {

Package* makeYumPackage(const std::string& name, const std::string& version, const std::string& release,
                        const std::string& epoch) {
    // The caller takes ownership; both callers put the object straight into records, which keeps
    // it alive for the pointers handed out.
    Package* p = new RPMPackage(name, YumConfigurator::yumVersionText(version, release, epoch));
    // A fixed text, because the package is known from yum's answer alone and no file of it has
    // been fetched.
    p->setFileName("package_from_yum_info");
    p->setType('u');
    return p;
}

}  // namespace

void YumConfigurator::prepareAvailablePackagesList(const std::vector<std::string>& names) {
    Log::Record(3, true) << "DEBUG prepareAvailablePackagesList";
    const std::string logName = Log::fileName();
    {
        // The driver script runs once before the query. Whether it fails to start or ends with an
        // error, that is logged and the query below still takes place.
        std::ostringstream first;
        first << scriptPath << " -s -l " << shell_quote(logName) << " --tries="
              << Options::instance().downloadRetryCount;
        try {
            const ChildResult result = runChild(first.str(), true, true);
            reportYumStatus(result.status, "prepareAvailablePackagesList", first.str(), result.errors);
        } catch (const error&) {
            Log::Record(2, true) << "prepareAvailablePackagesList" << ": '" << first.str() << "' failed to run.";
        }
    }

    // One command covers the whole list of names, so yum starts once instead of once per package.
    std::string query = yumInfo;
    for (const SourceQuarn* product : productSources()) {
        const std::string id = repositoryId(*product);
        // Needed because the sections are written with enabled=0; without it yum would not report
        // the product packages.
        if (isPackageNameText(id)) query += "--enablerepo=" + shell_quote(id) + " ";
    }
    bool any = false;
    for (const std::string& name : names) {
        if (!isPackageNameText(name)) {
            // yum would read it as an option; it cannot name a package.
            Log::Record(2, true) << "Warning: '" << name << "' is not a package name; yum is not asked about it";
            remember(name, nullptr);
            continue;
        }
        query += shell_quote(name) + " ";
        // Recorded as unavailable before yum is asked. Names missing from the answer, or a query
        // that fails, leave this null in place, and doGetAvailablePackage does not ask again.
        remember(name, nullptr);
        any = true;
    }
    // Without a name, "yum info" would describe every package it knows.
    if (!any) return;
    query += "2>/dev/null";
    Log::Record(3, true) << "DEBUG: prepareAvailablePackagesList cmd = " << query;

    try {
        // The fields of the record being read, carried from line to line. A record runs from one
        // Name line to the next or to the end of the output.
        std::string name, version, release, epoch;
        auto flush = [&]() {
            // True at the first Name line and after an answer with no records, when there is
            // nothing to store yet.
            if (name.empty()) return;
            // yum lists installed packages before available ones and a later record replaces an
            // earlier one in the cache: with 2.2-1 installed and 2.2-3 available, the name ends up
            // at 2.2-3.
            records.emplace_back(makeYumPackage(name, version, release, epoch));
            Package* p = remember(name, records.back().get());
            Log::Record(3, true) << "prepareAvailablePackagesList package found : " << p->fullName();
        };
        for (const std::string& line : get_command_output(query, std::string())) {
            std::string key, value;
            if (!infoLine(line, key, value)) continue;
            if (key == "Name") {
                // Stores the previous record before its fields are overwritten. The clearing below
                // keeps values from leaking: if a has epoch 2, version 1.0, release 1, and b has
                // 3.0 and 4 without an epoch, the results are "2:1.0-1" and "3.0-4".
                flush();
                name = value;
                version.clear();
                release.clear();
                epoch.clear();
            } else if (key == "Version") {
                version = value;
            } else if (key == "Release") {
                release = value;
            } else if (key == "Epoch") {
                epoch = value;
            }
        }
        // The last record has no Name line after it to trigger this.
        flush();
    } catch (const error& e) {
        Log::Record(3, true) << "prepareAvailablePackagesList failed: " << e.text();
    }
    // A failed query is only logged, but a cancel while yum ran stops the
    // run here: the answers may be missing.
    check_canceled();
}

Package* YumConfigurator::doGetAvailablePackage(const std::string& name) {
    const auto known = availablePackages.find(name);
    // A stored null is an answer too: the package was asked about and not found, so yum is not
    // started again.
    if (known != availablePackages.end()) return known->second;
    if (!isPackageNameText(name)) return nullptr;

    Log::Record(3, true) << "DEBUG doGetAvailablePackage package not found in cache : " << name;
    std::vector<std::string> lines;
    try {
        // Asks without --enablerepo, so this covers the repositories enabled in the system; the
        // product repositories are covered by prepareAvailablePackagesList.
        lines = get_command_output(yumInfo + shell_quote(name) + " 2>/dev/null", "");
    } catch (const error& e) {
        Log::Record(3, true) << "Most probably new version of package '" << name
                             << "' is not available from enabled repos: " << e.text();
        // A cancel may be what made the command fail, so it is checked before the failure is taken
        // to mean that the package is unavailable.
        check_canceled();
        return nullptr;
    }
    check_canceled();
    // One name was asked for, so Name lines are not needed to separate records; a later line
    // replaces the value of an earlier one.
    std::string version, release, epoch;
    for (const std::string& line : lines) {
        std::string key, value;
        if (!infoLine(line, key, value)) continue;
        if (key == "Version")
            version = value;
        else if (key == "Release")
            release = value;
        else if (key == "Epoch")
            epoch = value;
    }
    // A version is the sign that yum knew the package; release and epoch may be empty.
    if (!version.empty()) {
        records.emplace_back(makeYumPackage(name, version, release, epoch));
        return remember(name, records.back().get());
    }
    // Unlike in the bulk lookup, this null is not cached, so the next request for the name asks
    // yum again.
    Log::Record(2, true) << "Package " << name << " was not found in enabled yum repos";
    return nullptr;
}

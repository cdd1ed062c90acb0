#include "engine/DebianAPTConfigurator.h"

#include "engine/InstallDeb.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <set>
#include <sstream>

#include <boost/regex.hpp>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/Messages.h"
#include "common/Opsys.h"
#include "common/SecretMask.h"
#include "common/SystemCmd.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/shell_quote.h"
#include "driver/Options.h"
#include "engine/GpgKeyManager.h"
#include "messages/format.h"
#include "packages/Package.h"
#include "sources/Downloader.h"
#include "sources/SourceManager.h"
#include "sources/SourceQuarn.h"
#include "sources/SourceUrl.h"

const char* const DebianAPTConfigurator::listFile = "/etc/apt/sources.list.d/50zekt_mordival.list";
const char* const DebianAPTConfigurator::listDirectory = "/etc/apt/sources.list.d";
const char* const DebianAPTConfigurator::systemList = "/etc/apt/sources.list";
const char* const DebianAPTConfigurator::systemListBackup = "/etc/apt/sources.list.qm_back";

namespace {

const char* const listHeader =
    "## This is temporary appended by Mordival for \n"
    "## specify source of product's packages for APT.\n";

// apt-get and apt-cache speak English to us whatever the administrator's
// locale; the variables go to the child only, never into our environment,
// which other threads read.
const char* const aptCachePolicy = "env LANG=C LC_ALL=C apt-cache policy ";

// A repository whose signatures are not checked: modern APT refuses
// unsigned repositories at update time unless told to trust them.
const char* const trustedOption = "[trusted=yes] ";

const char* boolText(bool value) { return value ? "true" : "false"; }

// The characters a URL's user information may carry as they are.
bool isUnreserved(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// A user name or password made safe for the user information of a URL: a ':',
// '@' or '/' in it would otherwise change where the proxy URL points.
std::string percentEncode(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        if (isUnreserved(c)) {
            out += c;
        } else {
            const unsigned char byte = static_cast<unsigned char>(c);
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        }
    }
    return out;
}

// The major number of an OS version ("7.8" -> 7, "14.04" -> 14); false when
// the text before the first '.' is not a plain decimal number.
bool majorVersion(const std::string& version, long& major) {
    const std::string text = version.substr(0, version.find('.'));
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    major = std::strtol(text.c_str(), nullptr, 10);
    return true;
}

// The repository as APT names it in its messages: the URI of the source line
// with file:// shortened to file:, without user information and without the
// trailing '/'.
std::string aptDisplayUri(const std::string& line) {
    std::istringstream words(line);
    std::string word;
    words >> word;  // "deb"
    words >> word;
    if (!word.empty() && word[0] == '[') {
        while (word.back() != ']' && (words >> word)) {
        }
        word.clear();
        words >> word;
    }
    std::string uri = word;
    if (uri.compare(0, 7, "file://") == 0) uri = "file:" + uri.substr(7);
    const std::string::size_type scheme = uri.find("://");
    if (scheme != std::string::npos) {
        const std::string::size_type hostStart = scheme + 3;
        const std::string::size_type at = uri.find('@', hostStart);
        const std::string::size_type slash = uri.find('/', hostStart);
        if (at != std::string::npos && (slash == std::string::npos || at < slash)) uri.erase(hostStart, at + 1 - hostStart);
    }
    while (uri.size() > 1 && uri.back() == '/') uri.pop_back();
    return uri;
}

// Whether an output line of apt-get says that APT refused a repository
// because of its signature.
bool isRefusal(const std::string& line) {
    static const char* const markers[] = {"GPG error", "NO_PUBKEY", "is not signed",
                                          "The following signatures couldn't be verified"};
    for (const char* marker : markers)
        if (line.find(marker) != std::string::npos) return true;
    return false;
}

std::string trimmed(const std::string& text) {
    const std::string::size_type first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::string();
    const std::string::size_type last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last + 1 - first);
}

// APT's reasons for refusing each of our lines, from the output of
// "apt-get update": the refusal lines that name the line's repository.
// Lines that APT accepted are not in the result.
std::vector<std::pair<std::string, std::vector<std::string>>> refusedLines(const std::vector<std::string>& ours,
                                                                           const std::string& output) {
    std::vector<std::pair<std::string, std::vector<std::string>>> refused;
    for (const std::string& line : ours) {
        // APT follows the URI with a blank and the suite.
        const std::string uri = aptDisplayUri(line) + " ";
        std::vector<std::string> reasons;
        std::istringstream in(output);
        for (std::string text; std::getline(in, text);) {
            if (!isRefusal(text) || text.find(uri) == std::string::npos) continue;
            text = trimmed(text);
            bool known = false;
            for (const std::string& reason : reasons) known = known || reason == text;
            if (!known) reasons.push_back(text);
        }
        if (!reasons.empty()) refused.emplace_back(line, reasons);
    }
    return refused;
}

// Reads the whole output of a command through the stream runner.
std::string commandText(const std::string& command) {
    SystemCmd cmd(command, SystemCmd::read_output, false);
    std::string text;
    char line[4096];
    while (cmd.file && std::fgets(line, sizeof line, cmd.file)) text += line;
    cmd.close();
    return text;
}

}  // namespace

DebianAPTConfigurator::DebianAPTConfigurator(const std::string& source_, ComponentManager*,
                                             SourceManager* sourceManager_, Repository* repository_)
    : source(source_),
      sourceManager(sourceManager_),
      repository(repository_),
      apt_conf_d_used(false),
      cdromSourceDetected_(false),
      allProductReposSigned_(true) {}

DebianAPTConfigurator::~DebianAPTConfigurator() = default;

void DebianAPTConfigurator::doConfigureSystem() {
    exportProxy();
    writeListFile();
    // From here on the list file is on disk: a failure below must still
    // let restore remove it.
    configured = true;
    importProductKeys();
    if (i386Needed(Opsys::instance())) registerArchitecture("i386");
    refreshPackageIndex();
    systemIndexRefreshed_ = true;
    checkSourceForCurrentRelease();
}

void DebianAPTConfigurator::reconfigure() {
    writeListFile();
    importProductKeys();
    refreshPackageIndex(systemIndexRefreshed_);
}

void DebianAPTConfigurator::doRestore() {
    Log::Record(3, true) << "~DebianAPTConfigurator: apt_conf_d_used=" << boolText(apt_conf_d_used);
    if (apt_conf_d_used && fileops::exists(listFile)) fileops::remove(listFile);
}

Installer* DebianAPTConfigurator::createInstaller(ComponentManager& manager) {
    return new InstallDeb(repository, &manager, this);
}

void DebianAPTConfigurator::exportProxy() {
    const Downloader::Proxy proxy = Downloader::proxy();
    if (proxy.host.empty()) return;
    std::string value = "http://";
    if (!proxy.user.empty()) value += percentEncode(proxy.user) + ":" + percentEncode(proxy.password) + "@";
    value += proxy.host + ":" + std::to_string(proxy.port);
    // The value may carry the proxy password: it is never logged.
    if (::setenv("http_proxy", value.c_str(), 1) != 0)
        Log::Record(0, true) << Messages::get("err_set_proxyvar");
    else
        Log::Record(3, true) << "DEBUG: http_proxy set";
}

void DebianAPTConfigurator::writeListFile() {
    if (!sourceManager) throw internalError("DebianAPTConfigurator", __LINE__);

    // A backup an earlier installer left behind is the administrator's list.
    if (fileops::exists(systemListBackup)) {
        fileops::remove(systemList);
        try {
            fileops::rename(systemListBackup, systemList);
        } catch (const std::exception& e) {
            throw error(4, 1, 1, 2) << "Can't move " << systemListBackup << " to " << systemList << ": " << e.what();
        }
    }

    // The main product sources in the manager's order: the same order as
    // its distribution records, so each record finds its signature setting.
    std::vector<const SourceDistQuarn*> mains;
    for (const std::shared_ptr<Source>& s : sourceManager->sources)
        if (const SourceDistQuarn* main = dynamic_cast<const SourceDistQuarn*>(s.get())) mains.push_back(main);
    std::vector<DistributionSourceInfo> records;
    if (!mains.empty()) records = sourceManager->distributionSourceInfo();
    if (records.size() != mains.size()) throw internalError("DebianAPTConfigurator", __LINE__);

    const bool skipGpgCheck = Options::instance().skipGpgCheck;
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const DistributionSourceInfo& record = records[i];
        if (record.aptSource.empty() && record.aptRepository.empty())
            throw error(1, 1, 1, 3) << "The build description of release " << mains[i]->releaseId
                                    << " names neither apt_source nor apt_repository: APT cannot be pointed at "
                                       "its packages.";
        std::string line = getSourceLine(record.aptRepository, record.aptSource, record.prefix);
        // One source per line: a line break in the description's text would
        // add sources of its own to APT's configuration.
        if (line.find_first_of("\r\n") != std::string::npos)
            throw error(1, 1, 1, 3) << "The APT source of release " << mains[i]->releaseId
                                    << " contains a line break; it is refused.";
        if (skipGpgCheck || !mains[i]->gpgCheck)
            line.insert(4, trustedOption);
        else if (!mains[i]->gpgKey.empty())
            // The product's key is trusted for its own lines only.
            line.insert(4, "[signed-by=" + AptGpgKeyManager::keyringPath(mains[i]->gpgKey) + "] ");
        lines.push_back(line);
    }

    if (!fileops::is_directory(listDirectory))
        throw error() << "Can't configure APT sources: " << listDirectory << " not found.";
    std::string content = listHeader;
    for (const std::string& line : lines) {
        Log::Record(1, true) << "add line '" << maskUrlUserInfo(line) << "' to source list";
        content += line + "\n";
    }
    // APT must never read a half-written list.
    fileops::write_file_atomic(listFile, content, 0644);
    apt_conf_d_used = true;
    productLines = lines;
}

std::string DebianAPTConfigurator::getSourceLine(const std::string& apt_repository, const std::string& apt_source,
                                                 const std::string& prefix) const {
    if (apt_source.empty() && apt_repository.empty())
        throw error(1, 1, 1, 3) << "The build description names neither apt_source nor apt_repository.";

    const bool local = isLocalPath(source);
    std::string line;
    if (!apt_source.empty()) {
        line = local ? "deb file://" : "deb ";
        std::string dir = sourceDirName(source);
        Log::Record(3, true) << "DEBUG: getSourceLine: src 1 = " << maskUrlUserInfo(dir);
        if (!sourceBaseName(source).empty()) {
            // The source names a file (the catalog): the repository path of
            // apt_source may repeat a directory of it, which then goes.
            const std::string::size_type slash = apt_source.find('/');
            if (slash == std::string::npos) {
                Log::Record(3, true) << "DEBUG: getSourceLine: apt_source '" << apt_source
                                     << "' has no '/': the source directory is used as it is";
            } else {
                const std::string::size_type blank = apt_source.find(' ', slash + 1);
                const std::string stop_before =
                    apt_source.substr(slash + 1, blank == std::string::npos ? std::string::npos : blank - slash - 1);
                Log::Record(3, true) << "DEBUG: getSourceLine: variable stop_before=" << stop_before;
                const std::string::size_type at = stop_before.empty() ? std::string::npos : dir.find(stop_before);
                if (at != std::string::npos) dir.erase(at);
            }
        }
        line += dir;
        if (!prefix.empty()) line += prefix + "/";
        line += apt_source;
    } else {
        Log::Record(2, true) << "Warning: deprecated attribute from config used: apt_repository";
        const std::string dist = Opsys::instance().vendor() == "Ubuntu" ? "ubuntu" : "debian";
        if (local) {
            line = "deb file://" + source.substr(0, source.rfind('/')) + "/" + dist + " " + apt_repository + "/";
        } else {
            std::string base = source;
            if (base.empty() || base.back() != '/') base += '/';
            line = "deb " + base + dist + " " + apt_repository + "/";
        }
    }
    Log::Record(2, true) << "Calculated source line is '" << maskUrlUserInfo(line) << "'";
    return line;
}

namespace {

// The keys this process has written as APT keyrings. Every repository of a
// product is signed with the same key: a key is written once per run. The web wizard configures from
// its installation thread, hence the lock.
struct ImportedKeys {
    std::mutex lock;
    std::set<std::string> keys;
};

ImportedKeys& importedKeys() {
    static ImportedKeys imported;
    return imported;
}

}  // namespace

void DebianAPTConfigurator::importProductKeys() {
    allProductReposSigned_ = true;
    if (Options::instance().skipGpgCheck) {
        allProductReposSigned_ = false;
        return;
    }
    if (!sourceManager) throw internalError("DebianAPTConfigurator", __LINE__);
    std::unique_ptr<GpgKeyManager> keys(GpgKeyManager::create());
    for (const std::shared_ptr<Source>& s : sourceManager->sources) {
        const SourceQuarn* product = dynamic_cast<const SourceQuarn*>(s.get());
        if (!product) continue;
        // The updates and third-party directories carry no signing key of
        // their own.
        if (product->kind == 'u' || product->kind == 't') continue;
        if (!product->gpgCheck) {
            Log::Record(3, true) << "DEBUG: repository for source " << product->releaseId << " is not signed";
            allProductReposSigned_ = false;
        }
        if (!product->gpgKey.empty()) {
            // A key that cannot be imported is an error of the key manager:
            // the repository would otherwise be refused later for no
            // visible reason.
            const std::string key = restoreArmourLines(product->gpgKey);
            ImportedKeys& imported = importedKeys();
            std::lock_guard<std::mutex> hold(imported.lock);
            if (imported.keys.count(key)) {
                Log::Record(3, true) << "DEBUG: gpg public key for source " << product->releaseId
                                     << " is imported already";
                continue;
            }
            keys->importKey(product->gpgKey);
            imported.keys.insert(key);
        } else if (product->gpgCheck) {
            Log::Record(3, true) << "DEBUG: gpg public key for source " << product->releaseId
                                 << " is empty but gpgcheck is enabled: assume the key is installed in master product";
        }
    }
    Log::Record(3, true) << "DEBUG: all products repos are signed: " << boolText(allProductReposSigned_);
}

bool DebianAPTConfigurator::i386Needed(const Opsys& os) {
    if (os.arch() != "x86_64") return false;
    long threshold = 0;
    if (os.vendor() == "Debian")
        threshold = 6;
    else if (os.vendor() == "Ubuntu")
        threshold = 13;
    else
        return false;
    long major = 0;
    if (!majorVersion(os.version(), major)) {
        Log::Record(2, true) << "Warning: the major version of " << os.vendor() << " '" << os.version()
                             << "' is not a decimal number; the i386 architecture is not registered";
        return false;
    }
    return major > threshold;
}

void DebianAPTConfigurator::registerArchitecture(const std::string& arch) {
    Log::Record(0, true) << msgf("dpkg_register_new_arch", arch);
    int code = 0;
    try {
        code = exec_checked("/usr/bin/dpkg --add-architecture " + shell_quote(arch), true, false);
    } catch (error& e) {
        e.setCodes(4, 2, 1, 2) << msgf("err_exec_dpkg_arch_register", arch);
        throw;
    }
    if (code != 0) throw error(4, 2, 1, 2) << msgf("err_dpkg_arch_register", arch, arch);
}

void DebianAPTConfigurator::refreshPackageIndex(bool productListOnly) {
    Log::Record(0, true) << Messages::get("process_apt_get_update");
    std::string command = "apt-get update";
    // The other sources' index files stay as the first update left them: no
    // clean-up of the lists that this update does not name.
    if (productListOnly)
        command += " -o Dir::Etc::SourceList=" + shell_quote(listFile) +
                   " -o Dir::Etc::SourceParts=- -o APT::Get::List-Cleanup=0";
    std::ostringstream output;
    int code = 0;
    try {
        code = exec_checked(command, true, false, &output, &output);
    } catch (error& e) {
        e.setCodes(4, 1, 1, 2) << Messages::get("err_aptget_update_exec");
        throw;
    }

    // A product repository that APT refuses would only show up later as
    // packages that cannot be found: say why at once.
    const auto refused = refusedLines(productLines, output.str());
    if (!refused.empty()) {
        error e(4, 1, 1, 2);
        for (std::size_t i = 0; i < refused.size(); ++i) {
            if (i > 0) e << "\n";
            e << "APT refused the product repository '" << maskUrlUserInfo(refused[i].first) << "':";
            for (const std::string& reason : refused[i].second) e << "\n  " << maskUrlUserInfo(reason);
        }
        e << "\nCheck the repository's signing key (gpg_public_key of the build description), or run the "
             "installation with --skip-gpg-check to use the repository without signature checks.";
        throw e;
    }
    if (code != 0) Log::Record(0, true) << "Warning: there are errors in 'apt-get update'";
}

void DebianAPTConfigurator::checkSourceForCurrentRelease() {
    static const boost::regex releasePattern("\\s*release.+v=(.+?),(.*)");
    const Opsys os = Opsys::instance();
    Log::Record(3, true) << "DEBUG: checkSourceForCurrentRelease: find source compatible with OS release "
                         << os.version();

    bool found = false;
    std::set<std::string> sections;
    {
        SystemCmd cmd("apt-cache policy", SystemCmd::read_output, false);
        char buffer[4096];
        while (cmd.file && std::fgets(buffer, sizeof buffer, cmd.file)) {
            const std::string line = buffer;
            if (!cdromSourceDetected_ && line.find("cdrom://") != std::string::npos) cdromSourceDetected_ = true;
            boost::smatch match;
            if (!boost::regex_match(line, match, releasePattern)) continue;
            const std::string version = match[1];
            Log::Record(3, true) << "DEBUG: checkSourceForCurrentRelease: " << version;
            if (os.matches(Opsys("", "", version, "", ""), true)) found = true;
            // Sections count from every release line, of any version.
            const std::string rest = match[2];
            const std::string::size_type c = rest.find("c=");
            if (c != std::string::npos) {
                const std::string::size_type start = c + 2;
                const std::string::size_type end = rest.find_first_of(",\n", start);
                const std::string section =
                    rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
                Log::Record(3, true) << "DEBUG: checkSourceForCurrentRelease: add found section '" << section
                                     << "'";
                sections.insert(section);
            }
        }
        cmd.close();
    }

    if (!found) {
        const std::string report = commandText("apt-cache policy");
        throw error() << "Not found source for system packages (release " << os.version()
                      << ") in APT software sources configuration:\n"
                      << report;
    }

    static const struct {
        const char* vendor;
        const char* section;
    } usualSections[] = {
        {"Ubuntu", "universe"},
        {"Ubuntu", "multiverse"},
        {"Debian", "contrib"},
        {"Debian", "non-free"},
    };
    for (const auto& usual : usualSections)
        if (os.vendor() == usual.vendor && !sections.count(usual.section))
            Log::Record(0, true) << "Warning: not connected '" << usual.section << "' repository section";
}

Package* DebianAPTConfigurator::keep(const std::string& name, const std::string& candidate) {
    std::unique_ptr<Package> p(new DebPackage(name, candidate));
    p->setFileName("package_from_apt_cache");
    p->setType('u');
    records.push_back(std::move(p));
    return records.back().get();
}

void DebianAPTConfigurator::prepareAvailablePackagesList(const std::vector<std::string>& names) {
    static const boost::regex namePattern("^(\\S+):");
    static const boost::regex candidatePattern("Candidate: (.+)");
    Log::Record(2, true) << "DebianAPTConfigurator::prepareAvailablePackagesList()";

    std::string command = aptCachePolicy;
    for (const std::string& name : names) {
        availableCache[name] = nullptr;
        command += shell_quote(name) + " ";
    }
    command += "2>/dev/null";
    Log::Record(3, true) << "DEBUG: prepareAvailablePackagesList cmd = " << command;

    try {
        std::string current;
        for (const std::string& line : get_command_output(command, std::string())) {
            boost::smatch match;
            if (boost::regex_match(line, match, namePattern)) {
                current = match[1];
                continue;
            }
            if (!boost::regex_match(line, match, candidatePattern)) continue;
            const std::string candidate = match[1];
            if (candidate == "(none)") {
                current.clear();
                continue;
            }
            if (current.empty()) continue;
            // "libc6:i386" answers for "libc6" too.
            const std::string key = current.substr(0, current.find(':'));
            Package* p = keep(key, candidate);
            availableCache[key] = p;
            Log::Record(3, true) << "prepareAvailablePackagesList package found (" << key << ") : " << *p;
            if (current != key) {
                availableCache[current] = p;
                Log::Record(3, true) << "prepareAvailablePackagesList package found (" << current << ") : " << *p;
            }
        }
    } catch (const error& e) {
        Log::Record(3, true) << "prepareAvailablePackagesList failed: " << e.text();
    }
}

Package* DebianAPTConfigurator::doGetAvailablePackage(const std::string& name) {
    static const boost::regex candidatePattern("Candidate: (.+)");
    const auto cached = availableCache.find(name);
    if (cached != availableCache.end()) {
        if (!cached->second) {
            Log::Record(3, true) << "DEBUG DebianAPTConfigurator package '" << name << "' is present in cache but NULL";
            return nullptr;
        }
        Log::Record(3, true) << "DEBUG DebianAPTConfigurator package '" << name
                             << "' is available from cache: " << *cached->second;
        return cached->second;
    }

    Log::Record(3, true) << "DEBUG doGetAvailablePackage package not found in cache : " << name;
    try {
        std::string candidate;
        for (const std::string& line :
             get_command_output(aptCachePolicy + shell_quote(name) + " 2>/dev/null", std::string())) {
            boost::smatch match;
            if (boost::regex_match(line, match, candidatePattern)) {
                candidate = match[1];
                break;
            }
        }
        if (!candidate.empty() && candidate != "(none)") {
            Package* p = keep(name, candidate);
            Log::Record(2, true) << "Package " << name << " with version '" << candidate << "' is available from apt";
            return p;
        }
    } catch (const error& e) {
        Log::Record(2, true) << "apt-cache policy " << name << ": " << e.text();
        throw error(4, 1, 1, 2) << msgf("err_deb_info_apt_cache", name);
    }
    Log::Record(2, true) << "Package " << name << " not found in apt-cache";
    return nullptr;
}

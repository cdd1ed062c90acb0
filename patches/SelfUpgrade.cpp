/*
 * Replaces the running installer with another version of itself, kept as a binary and a ".md5sum"
 * companion in a cache directory. At startup run() switches to a cached binary that is newer than
 * the running one. When a catalog element demands a newer version, check_required_QM_version()
 * stores the demand in the static fields and throws NeedSelfUpgrade; download() then fills the
 * cache from those fields, get_arguments_with_state() builds a command line that carries on the
 * session, and restart() executes the binary. The cache is shared between runs, so ownership and
 * digest are checked again before execution.
 */
#include "patches/SelfUpgrade.h"

#include <sys/stat.h>
#include <unistd.h>

#include <tinyxml.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <vector>

#include "catalog/BuildManager.h"
#include "catalog/Product.h"
#include "catalog/Release.h"
#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/Messages.h"
#include "common/Opsys.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/md5rep.h"
#include "common/shell_quote.h"
#include "common/strutil.h"
#include "driver/Options.h"
#include "messages/format.h"
#include "packages/Version.h"
#include "run/CommandLineMask.h"
#include "run/Identity.h"
#include "sources/FileFetcher.h"
#include "sources/SourceUrl.h"
#include "sources/safe_path.h"

// These four fields carry the demand from check_required_QM_version() to download() by way of
// required(). An empty requiredVersion means that no minimum version is checked; an empty
// requiredMd5 makes download() fetch the digest from the source.
std::string SelfUpgrade::requiredVersion;
std::string SelfUpgrade::binaryDirectory;
std::string SelfUpgrade::requiredBinaryName;
std::string SelfUpgrade::requiredMd5;
const char* const SelfUpgrade::cacheDirectory = "/var/cache/zorvandel_installer";
const char* const SelfUpgrade::proxyPasswordVariable = "MORDIVAL_PROXY_PASSWORD";

namespace {

// The file name under which the update server publishes the installer built
// for this system: "zorvandel_installer_<vendor>_<version>_<arch>".
std::string binaryNameForThisSystem() {
    const Opsys os = Opsys::instance();
    std::string arch = os.arch();
    if (arch == "i486" || arch == "i586" || arch == "i686") arch = "i386";
    std::string version = os.version();
    if (os.name() == "Linux") {
        std::vector<std::string> parts;
        std::string::size_type start = 0;
        for (;;) {
            const std::string::size_type dot = version.find('.', start);
            parts.push_back(version.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
            if (dot == std::string::npos) break;
            start = dot + 1;
        }
        // Cuts the version to the part used in the published name: Ubuntu 12.04.5 splits into
        // three parts and keeps "12.04", CentOS 6.6 keeps "6", and Debian 7.8 has only two parts
        // and stays whole. Other vendors keep their full version.
        std::size_t keep = parts.size();
        const std::string& vendor = os.vendor();
        if ((vendor == "Debian" || vendor == "Ubuntu") && parts.size() >= 3) keep = 2;
        if ((vendor == "RedHat" || vendor == "CentOS" || vendor == "CloudLinux") && parts.size() >= 2) keep = 1;
        version.clear();
        for (std::size_t i = 0; i < keep; ++i) {
            if (i) version += '.';
            version += parts[i];
        }
    }
    return "zorvandel_installer_" + os.vendor() + "_" + version + "_" + arch;
}

// A missing attribute and an empty one look the same to the caller.
std::string attributeOf(const TiXmlElement* element, const char* name) {
    const std::string* value = element->Attribute(std::string(name));
    return value ? *value : std::string();
}

}  // namespace

std::string SelfUpgrade::binaryName() { return binaryNameForThisSystem(); }

namespace {

std::string systemText() { return std::strerror(errno); }

// Root's, not a link, and writable by nobody else: what may be run as root.
bool ownedSafely(const std::string& path, bool directory) {
    struct stat st;
    // lstat does not follow a link, so a link in the last path component fails the type test
    // below.
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (directory ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) return false;
    // The owner must be the effective user of this process, which is root when the installer runs
    // as root. Mode 0644 passes, 0664 does not.
    return st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Gives an empty string when the file cannot be digested. Callers compare it with a digest that is
// not empty, so an unreadable file counts as a mismatch.
std::string md5Of(const std::string& path) {
    char text[md5_text_length];
    return md5_file(path.c_str(), text) ? std::string(text) : std::string();
}

// Accepts exactly 32 characters from 0-9 and a-f; uppercase digits are refused.
bool isMd5Text(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'a' || c > 'f')) return false;
    return true;
}

// A file name of ours in the cache: no directory part, no "." or "..".
bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The cached binary may be run: the files are root's alone and the binary
// has the digest of its ".md5sum" companion. Throws `error` naming why not.
void checkCachedBinary(const std::string& binary) {
    const std::string directory = SelfUpgrade::cacheDirectory;
    // The directory is checked along with the files, since anybody who may write to it could
    // replace a file whatever that file's own mode is.
    if (!ownedSafely(directory, true) || !ownedSafely(binary, false) || !ownedSafely(binary + ".md5sum", false))
        throw error(4, 1, 1, 3) << "The self-upgrade cache " << directory
                                << " or the files in it are not root's alone; the installer there is not run.";
    const std::string expected = SelfUpgrade::readMd5sumFile(binary + ".md5sum");
    if (md5Of(binary) != expected)
        throw error(4, 1, 1, 3) << "The MD5 digest of " << binary << " does not match " << binary
                                << ".md5sum; it is not run.";
}

// Takes a null-terminated argument array and gives the words for the log; the array itself is left
// as it is for execv.
std::vector<std::string> masked(char** arguments) {
    std::vector<std::string> words;
    for (char** word = arguments; *word; ++word) words.push_back(*word);
    return maskedArguments(words);
}

}  // namespace

// Returns the path with a trailing slash, so callers append a file name directly. A directory that
// already exists is returned unchecked; callers test it with ownedSafely() before they use its
// contents.
std::string SelfUpgrade::ensureCacheDir() {
    std::string path = cacheDirectory;
    if (!fileops::exists(path)) {
        // With this mask the new directory gets no group or other permissions, which ownedSafely()
        // relies on. The mask belongs to the whole process, so it is put back on failure too.
        const mode_t previous = ::umask(077);
        try {
            fileops::create_directory(path);
        } catch (...) {
            ::umask(previous);
            throw;
        }
        ::umask(previous);
    }
    append_slash(path);
    return path;
}

// Executes the file to ask for its version, so run() and download() call it only after the digest
// has matched. A failure becomes an empty string, which run() takes as "leave it" and download()
// as "too old".
std::string SelfUpgrade::binaryVersion(const std::string& path) {
    try {
        const std::string line = get_command_first_line(shell_quote(path), "--print-version-of-this-binary");
        Log::Record(3, true) << "DEBUG: SelfUpgrade: version is " << line;
        return trim_copy(line);
    } catch (...) {
        Log::Record(3, true) << "Warning: unable to get version from QM executable " << path;
        return std::string();
    }
}

// Reads just the first word, so both a bare digest and a line of digest, blanks and file name
// work. A missing or empty file raises an error, so the result is never empty.
std::string SelfUpgrade::readMd5sumFile(const std::string& path) {
    std::string word;
    std::ifstream in(path.c_str());
    if (in) in >> word;
    if (word.empty()) throw error(1, 1, 1, 3) << Messages::get("err_self_upgrade_no_md5sum");
    return word;
}

// Returns whenever the running installer should simply go on. The checks go from cheap to costly,
// and ownership and digest come before binaryVersion(), which already executes the cached file.
void SelfUpgrade::run() {
    const std::string own = driver::installerVersion();
    Log::Record(3, true) << "DEBUG: SelfUpgrade: current version QM is " << own;
    std::string directory;
    try {
        directory = ensureCacheDir();
    } catch (const error& e) {
        // The check is a shortcut; a system without the cache runs as it is.
        Log::Record(3, true) << "DEBUG: SelfUpgrade: unable to get status of cache directory. " << e.text();
        return;
    }
    struct stat st;
    if (::lstat(cacheDirectory, &st) != 0) {
        Log::Record(3, true) << "DEBUG: SelfUpgrade: unable to get status of cache directory.";
        return;
    }
    // Uses the path without the trailing slash: with one, lstat would follow a link to a directory
    // and report its target.
    if (!ownedSafely(cacheDirectory, true)) {
        Log::Record(2, true) << "DEBUG: SelfUpgrade: cache directory is unsecure, avoid to using it.";
        return;
    }
    const std::string binary = directory + binaryName();
    const std::vector<std::string> words = Options::savedCommandLine();
    // restart() puts the cached path into argument 0, so the process it starts stops here instead
    // of restarting itself again.
    if (!words.empty() && words[0] == binary) {
        Log::Record(3, true) << "DEBUG: SelfUpgrade: already runing from cache.";
        return;
    }
    Log::Record(3, true) << "DEBUG: SelfUpgrade: search cached QM binary in " << binary;
    if (!fileops::exists(binary)) {
        Log::Record(3, true) << "DEBUG: SelfUpgrade: not exists, return ";
        return;
    }
    Log::Record(3, true) << "DEBUG: SelfUpgrade: exists, checking md5sum for it";
    if (!fileops::exists(binary + ".md5sum")) {
        Log::Record(3, true) << "DEBUG: SelfUpgrade: md5sum file is not exists, return ";
        return;
    }
    if (!ownedSafely(binary, false) || !ownedSafely(binary + ".md5sum", false)) {
        Log::Record(2, true) << "SelfUpgrade: the cached files are not root's alone, do not execute them.";
        return;
    }
    const std::string expected = readMd5sumFile(binary + ".md5sum");
    if (md5Of(binary) != expected) {
        Log::Record(2, true) << "SelfUpgrade: md5 missmatch, do not execute this file.";
        return;
    }
    const std::string version = binaryVersion(binary);
    Log::Record(3, true) << "DEBUG: SelfUpgrade: version QM in cache is " << version;
    if (version.empty()) return;
    try {
        if (version_greater(Version(version), Version(own))) {
            Log::Record(3, true) << "DEBUG: SelfUpgrade: in cache is more recent, switch to it";
            // Does not return: it replaces the process, exits, or throws into the handler below.
            // The removal that follows is thus reached only for a cached version that is equal or
            // older. The ".md5sum" file stays, and the next start ends at the missing binary.
            restart(words);
        }
        Log::Record(3, true) << "DEBUG: SelfUpgrade: not execute from cache, clean it.";
        fileops::remove(binary);
    } catch (...) {
        Log::Record(3, true) << "Warning: unable to execute version from QM self-upgrade cache.";
    }
}

SelfUpgrade::Requirement SelfUpgrade::required() {
    return Requirement{requiredVersion, binaryDirectory, requiredBinaryName, requiredMd5};
}

// Works on a copy of the static demand and writes back the digest alone, on success and on
// failure, so a digest read from the source is kept for later calls.
void SelfUpgrade::download(const SourceUrl& source) {
    Requirement requirement = required();
    try {
        download(source, requirement);
    } catch (...) {
        requiredMd5 = requirement.md5;
        throw;
    }
    requiredMd5 = requirement.md5;
}

void SelfUpgrade::download(const SourceUrl& source, Requirement& requirement) {
    try {
        Log::Record(0, true) << "Getting new version of Quarn Installer...";
        // Both names come from the catalog and are joined to our directories.
        checkRelativePath(requirement.directory);
        if (!isPlainName(requirement.binaryName))
            throw error(1, 1, 1, 3) << "The installer's file name '" << requirement.binaryName
                                    << "' is not a plain file name.";
        const std::string cache = ensureCacheDir();
        if (!ownedSafely(cacheDirectory, true))
            throw error(4, 1, 1, 3) << "The self-upgrade cache " << cacheDirectory
                                    << " is not root's alone (or is a link); nothing is downloaded into it.";
        // The directory is taken relative to the one that holds the source, and the slash makes
        // the file names below resolve inside it.
        std::string location = sourceDirName(source.str()) + requirement.directory;
        append_slash(location);
        FileFetcher fetcher(location, cache);

        std::string md5 = requirement.md5;
        if (md5.empty())
            md5 = readMd5sumFile(fetcher.getFile(requirement.binaryName + ".md5sum", std::string()));
        // Nothing is run that was not checked against a digest.
        if (!isMd5Text(md5))
            throw error(1, 1, 1, 3) << "The MD5 digest '" << md5 << "' of the new installer is not an MD5 digest.";
        requirement.md5 = md5;

        const std::string binary = cache + binaryName();
        // A cached binary that already has the wanted digest is not fetched again.
        if (!(fileops::exists(binary) && md5Of(binary) == md5)) {
            const std::string fetched = fetcher.getFile(requirement.binaryName, md5);
            // A local source is used in place: the cache gets a copy and the
            // source keeps its file.
            if (fetched != binary) fileops::copy_file(fetched, binary);
            // Digests the cache's own file, so a bad copy is noticed as well as a bad download.
            if (md5Of(binary) != md5)
                throw error(1, 1, 1, 3) << "The MD5 digest of " << binary << " does not match the required one.";
        }
        // The companion is written after the binary has matched, so a new digest is not recorded
        // for a file that failed the test.
        fileops::write_file_atomic(binary + ".md5sum", md5, 0600);
        // The owner needs the execute permission before binaryVersion() can start the file below.
        if (::chmod(binary.c_str(), 0500) != 0)
            throw error(4, 2, 1, 3) << "Unable to change permissions on fresh Quarn Installer file.";

        if (!requirement.version.empty()) {
            const std::string version = binaryVersion(binary);
            // An equal version is enough. With 3.2.0 required, 3.2.0 is kept and 3.1.9 is refused,
            // as is a binary that reports no version.
            if (version.empty() || version_less(Version(version), Version(requirement.version))) {
                // Refused: it must not be taken up at the next start either.
                fileops::remove(binary);
                fileops::remove(binary + ".md5sum");
                throw error(1, 1, 1, 3) << msgf("err_selfupg_avail_ver_too_low", version);
            }
            Log::Record(3, true)
                << "DEBUG: SelfUpgrade: just downloaded version is satisfy requires from product's config";
        }
        Log::Record(0, true) << "Getting done, Quarn Installer is ready to restart.";
    } catch (error& e) {
        // The error is caught by reference and rethrown with a bare throw, so the caller gets the
        // same object with the new codes. Exceptions of other types pass unchanged.
        e.setCodes(1, 1, 1, 3) << msgf("err_unable_to_satisfy_version", requirement.version);
        throw;
    }
}

// Builds the command line for the new process: the saved words come first, so argument 0 keeps its
// place for restart(), then source, target, proxy, the selected releases and the interaction mode.
// A null catalog leaves out the selections.
std::vector<std::string> SelfUpgrade::get_arguments_with_state(const std::string& mode, const SourceUrl& source,
                                                              const std::string& target, const ProxySettings& proxy,
                                                              BuildManager* catalog) {
    Log::Record(3, true) << "DEBUG: SelfUpgrade::get_arguments_with_state entry.";
    std::vector<std::string> words = Options::savedCommandLine();
    words.push_back("--source");
    words.push_back(source.str());
    words.push_back("--target");
    words.push_back(target);
    if (!proxy.host.empty()) {
        words.push_back("--proxy-host");
        words.push_back(proxy.host);
        words.push_back("--proxy-port");
        words.push_back(std::to_string(proxy.port));
        if (!proxy.user.empty()) {
            words.push_back("--proxy-user");
            words.push_back(proxy.user);
            // A command line is visible to every user of the machine.
            set_env(proxyPasswordVariable, proxy.password);
        }
    }
    if (catalog) {
        class V : public BuildManager::Visitor {
        public:
            explicit V(std::vector<std::string>& words_) : words(words_) {}
            void visitRelease(const ReleasePtr& release) override {
                if (!release->selected) return;
                const std::string productId = release->product ? release->product->id : std::string();
                if (productId.empty()) throw internalError("SelfUpgrade", 236);
                // The product option is written only when the product changes, and leading "quarn"
                // releases get none. For releases of quarn, another product and quarn again, the
                // first gets just its release option, while the other two each get a product
                // option before it.
                if (lastProductId.empty() && productId == "quarn") {
                } else if (productId != lastProductId) {
                    lastProductId = productId;
                    words.push_back("--select-product-id");
                    words.push_back(productId);
                }
                words.push_back("--select-release-id");
                words.push_back(release->id);
            }
            void visitAddon(const AddonPtr&) override {}
            void visitBuild(const BuildPtr&) override {}
            std::vector<std::string>& words;
            std::string lastProductId;
        } visitor(words);
        catalog->accept(visitor);
    }
    words.push_back("--disable-browser");
    words.push_back("--set-user-interaction-mode");
    words.push_back(mode);
    return words;
}

// Copies the words because execv wants writable strings; the pointers stay valid since the copy is
// not changed afterwards. The list needs at least one word, as slot 0 is overwritten.
void SelfUpgrade::restart(const std::vector<std::string>& arguments) {
    std::vector<std::string> words = arguments;
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(&word[0]);
    pointers.push_back(nullptr);
    restart(pointers.data());
}

void SelfUpgrade::restart(char** arguments) {
    Log::Record(0, true) << "Doing restart of Quarn Installer...";
    const std::string binary = ensureCacheDir() + binaryName();
    // Repeats the ownership and digest checks right before execution, since time may have passed
    // since download() or run() made them. Throws before the arguments are touched.
    checkCachedBinary(binary);
    // The copy is not freed: a successful execv discards this memory and a failed one ends in
    // exit.
    arguments[0] = ::strdup(binary.c_str());
    {
        Log::Record record(3, true);
        record << "DEBUG: try to do execv with following args:";
        for (const std::string& word : masked(arguments)) record << " '" << word << "'";
    }
    ::execv(binary.c_str(), arguments);
    // Reached only when execv has failed. The reason is read first, before other calls can change
    // errno.
    const std::string reason = systemText();
    std::cerr << "Can't re-run Mordival: " << reason << std::endl;
    std::exit(1);
}

// Returns quietly when the element is null or names no version. Otherwise the static fields are
// filled before the comparison, so that they are ready for download() when NeedSelfUpgrade is
// thrown.
void SelfUpgrade::check_required_QM_version(const TiXmlElement* element) {
    Log::Record(3, true) << "DEBUG: SelfUpgrade::check_required_QM_version entry";
    if (!element) return;
    const TiXmlElement* requirement = element->FirstChildElement("required_mordival");
    // "required_installer" is looked at only when there is no "required_mordival".
    if (!requirement) requirement = element->FirstChildElement("required_installer");
    if (!requirement) return;

    requiredVersion = attributeOf(requirement, "version");
    if (requiredVersion.empty()) return;
    binaryDirectory = attributeOf(requirement, "binary_directory");
    if (binaryDirectory.empty()) binaryDirectory = "Zorvandel_Installer";
    requiredBinaryName = attributeOf(requirement, "binary_name");
    // Without a name in the catalog, the name built for this system is fetched. download() stores
    // the file under that system name in either case, which is where run() and restart() look.
    if (requiredBinaryName.empty()) requiredBinaryName = binaryNameForThisSystem();
    requiredMd5 = attributeOf(requirement, "md5");

    const Version current(driver::installerVersion());
    const Version required(requiredVersion);
    Log::Record(3, true) << "Current mordival version '" << current << "', required = '" << required << "'";
    if (version_less(current, required)) {
        // With self-upgrade disabled an older installer goes on after the log line below; it is
        // not stopped here.
        if (Options::instance().selfUpgrade) throw NeedSelfUpgrade();
        Log::Record(1, true) << "Current mordival version '" << current << "', required = '" << required
                             << "', but won't upgrade self due --disable-self-upgrade";
    }
    Log::Record(3, true) << "DEBUG: SelfUpgrade::check_required_QM_version out";
}

#ifndef MORDIVAL_PATCHES_SELFUPGRADE_H
#define MORDIVAL_PATCHES_SELFUPGRADE_H

// Replacing the running installer by a newer one.
//
// A catalog or build description may require a newer installer; its reader
// then stops with NeedSelfUpgrade, and the driver fetches the installer built
// for this system into the cache and lets it carry on in place of this
// process:
//
//     catch (const SelfUpgrade::NeedSelfUpgrade&) {
//         SelfUpgrade::download(options.source);
//         SelfUpgrade::restart(argv);          // does not return
//     }
//
// At every start run() looks into the cache and switches at once to a cached
// installer newer than this one.
//
// The cache, /var/cache/zorvandel_installer, holds the binary under the name
// of this system (binaryName()) and beside it "<name>.md5sum" with its MD5
// digest. Nothing from it is run unless the directory and both files are
// root's, writable by nobody else, no symbolic links, and the digest matches;
// a download is checked against the digest that the catalog requires (or the
// ".md5sum" file published beside the binary) before it is ever run.

#include <string>
#include <vector>

class BuildManager;
class SourceUrl;
class TiXmlElement;
struct ProxySettings;

class SelfUpgrade {
public:
    // Thrown while a product description is read when the product needs a
    // newer installer than this one.
    class NeedSelfUpgrade {};

    // The start-up check: runs a newer installer waiting in the cache with
    // this run's command line, without returning; returns when there is none
    // (an older or equal one is removed). Never fails for want of a cache.
    static void run();

    // Reads the installer requirement of a catalog, product or build
    // description element (its child "required_mordival", else
    // "required_installer") into the fields below, and throws NeedSelfUpgrade
    // when this installer is older than the required version and self-upgrade
    // is allowed; with --disable-self-upgrade it only logs. An element without
    // a requirement, or with an empty "version", changes nothing else.
    static void check_required_QM_version(const TiXmlElement* element);

    // What a product description asked for: the installer's version, the
    // directory and file name it is published under, and its MD5.
    struct Requirement {
        std::string version;
        std::string directory;
        std::string binaryName;
        std::string md5;
    };
    // A copy of the requirement read last (the fields below).
    static Requirement required();

    // Fetches the required installer from the directory `directory` of the
    // update source into the cache, checked against `md5` (or the published
    // ".md5sum" when the requirement names none; `md5` then holds that one),
    // makes it executable for root only and checks that it reports the
    // required version. Throws `error` ending in
    // "err_unable_to_satisfy_version". A download in a thread of its own is
    // given a copy taken when it starts: the catalog is read again meanwhile,
    // and each read writes the fields below.
    static void download(const SourceUrl& source, Requirement& requirement);
    // The same for the requirement read last; fills in `requiredMd5`.
    static void download(const SourceUrl& source);

    // The command line for the installer that takes over from a wizard: this
    // run's words, then --source, --target, the proxy (its password goes to
    // the new process through the environment, never on its command line),
    // the selected releases of the catalog (may be null), --disable-browser
    // and --set-user-interaction-mode with the mode ("textUI", "webUI").
    static std::vector<std::string> get_arguments_with_state(const std::string& mode, const SourceUrl& source,
                                                             const std::string& target, const ProxySettings& proxy,
                                                             BuildManager* catalog);

    // Executes the cached installer with the given null-terminated, writable
    // arguments (entry 0 is replaced by the cached binary's path) in place of
    // this process. The cached files are checked once more first (`error`
    // when they do not pass); when execv fails, the reason goes to standard
    // error and the process ends with status 1.
    [[noreturn]] static void restart(char** arguments);
    [[noreturn]] static void restart(const std::vector<std::string>& arguments);

    // "/var/cache/zorvandel_installer/", created (mode 0700) when missing.
    static std::string ensureCacheDir();
    // "zorvandel_installer_<vendor>_<version>_<arch>" for the detected system.
    static std::string binaryName();
    // What the binary prints for --print-version-of-this-binary; "" when it
    // cannot say.
    static std::string binaryVersion(const std::string& path);
    // The first word of a ".md5sum" file; `error` "err_self_upgrade_no_md5sum"
    // when there is none.
    static std::string readMd5sumFile(const std::string& path);

    // The requirement read last, empty until a description asks. Written
    // by every read of a catalog or build description, in the reader's
    // thread.
    static std::string requiredVersion;
    static std::string binaryDirectory;
    static std::string requiredBinaryName;
    static std::string requiredMd5;

    static const char* const cacheDirectory;  // without the trailing '/'
    // The environment variable that hands the proxy password to the new process.
    static const char* const proxyPasswordVariable;
};

#endif

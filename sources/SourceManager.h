#ifndef MORDIVAL_SOURCES_SOURCEMANAGER_H
#define MORDIVAL_SOURCES_SOURCEMANAGER_H

// The package sources a run adds beside the installed-system source, and a
// few settings of the loaded build descriptions that the configurators of
// the system's package tool read.
//
// The driver makes one over the run's repository and keeps it to the end of
// the run; the sources it makes register in the repository themselves, and
// the manager holds them alive, in the order they were made. The yum
// configurator makes a second, short-lived one over a repository of its own.
//
// Used from one thread at a time (the one running the driver's work).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "driver/Options.h"

#include "catalog/Build.h"

class ComponentManager;
class FileFetcher;
class Repository;
class Source;

// What the APT configurator needs of each loaded build's main source.
struct DistributionSourceInfo {
    std::string aptRepository;   // the description's apt_repository
    std::string aptSource;       // its apt_source
    std::string osReleaseName;   // its os_release_name
    std::string sourceLocation;  // where the build's packages are: base URL and package directory
    std::string prefix;          // the product file's directory, relative to the update source ("" at its top)
};

class SourceManager {
public:
    // Settings the catalog loader collects from the build descriptions.
    struct PortsConfig {
        typedef std::map<std::string, std::string> OptionMap;  // option name -> value
        typedef std::map<std::string, OptionMap> PortOptions;   // port name -> options

        // Packages to remove by force, each name once, in order of first appearance.
        std::vector<std::string> forceRemovePackages;
        // A port's options as the first build naming the port gave them.
        PortOptions portOptions;
        std::string osTemplateName;
    };

    // Where the yum configurator installs or upgrades yum from (a source
    // location), and the minimal yum version that came with it; written by
    // the catalog loader.
    std::string yumSource;
    std::string yumMinimalVersion;
    Repository* repository;  // not owned
    std::unique_ptr<PortsConfig> portsConfig;
    std::string portsArchive;         // URL of the ports archive
    std::string portsArchiveVersion;  // the version that came with it
    // The product lets the system's own package manager (yum) work beside us:
    // set by the catalog loader when a release build declares repodata.
    bool nativePackageManagers;
    // Every source made here and not dropped, in order of creation, and the
    // build loader's sources of the component packages, which must outlive
    // the loader.
    std::vector<std::shared_ptr<Source>> sources;

    explicit SourceManager(Repository* repository);
    ~SourceManager();
    SourceManager(const SourceManager&) = delete;
    SourceManager& operator=(const SourceManager&) = delete;

    // Makes the sources the administrator added (--add-source, the rc file),
    // unless yum is to manage the system's packages: then they are ignored
    // with a warning. Repository sources ("repodata", "repomd") keep their
    // downloads in a directory of their own below targetDir. Any other type
    // throws "err_malfrm_src"; the sources made before it stay.
    void addAdditionalSources(const std::vector<Options::AdditionalSource>& list, const std::string& targetDir);

    // Makes the source of the panel extensions installed on the server over
    // the repository and holds it; the drivers call it once the component
    // tree of the chosen releases is loaded.
    void addSystemExtSource(ComponentManager* components);

    // Makes the product sources of a loaded build: its main source (with the
    // build's signature settings), the updates source when the description
    // has an updates_dir and the run uses the product's updates, and the
    // third-party source when it has a thirdparty_dir.
    void addDistributionSource(const FileFetcher& fetcher, const BuildPtr& build);
    // Drops every product source made for the build (an expired reference
    // drops those whose build is gone), keeping the order of the others.
    void dropSources(const std::weak_ptr<Build>& build);
    // One record per main product source, in order. None held is the
    // internal error of SourceManager.
    std::vector<DistributionSourceInfo> distributionSourceInfo() const;

    // Forgets the installed RPM packages and reads them again (after yum was
    // installed or upgraded); nothing without an installed-RPM source.
    void reloadSystemRpmSource();

    // Keeps the archive of the highest version in plain text order (bytes
    // compared as unsigned values, not the version order); of equal versions
    // the later call wins.
    void setPortsArchive(const std::string& url, const std::string& version);

    // Records a port's options; options that differ from those recorded
    // earlier for the port are only warned about, the first ones stay.
    void mergePortOptions(const PortsConfig::PortOptions::value_type& entry);

    // The OS template of the loaded builds; a second, different name throws.
    void setOsTemplateName(const std::string& name);
};

// Appends the text unless the list already holds it.
void appendUniqueString(std::vector<std::string>& list, const std::string& text);

// The name of the local directory of an additional repository source: the
// URL (user information masked) with every character other than an ASCII
// letter, digit, '_' or '-' as '_', and a short digest of it, so that URLs
// that differ only in such characters do not share a directory.
std::string additionalSourceDirName(const std::string& url);

#endif

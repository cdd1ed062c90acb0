#ifndef MORDIVAL_ENGINE_DEBIANAPTCONFIGURATOR_H
#define MORDIVAL_ENGINE_DEBIANAPTCONFIGURATOR_H

// The configurator of Debian and Ubuntu systems. For the run it points APT at
// the product's repositories through a list file of its own in
// /etc/apt/sources.list.d, hands the proxy to APT, imports the repositories'
// signing keys, registers i386 on 64-bit systems whose 32-bit packages need
// it, refreshes APT's index and checks that APT knows a repository of the
// running OS release. It answers availability questions with
// "apt-cache policy". Restoring removes the list file.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/SystemSpecificConfigurator.h"

class ComponentManager;
class Installer;
class Opsys;
class Package;
class Repository;
class SourceManager;

class DebianAPTConfigurator : public SystemSpecificConfigurator {
public:
    // The list file of ours, the system's own list and the backup an
    // earlier installer may have left of it.
    static const char* const listFile;
    static const char* const listDirectory;
    static const char* const systemList;
    static const char* const systemListBackup;

    // `source` is the update source of the run (a URL, or an absolute local
    // path); the component manager is not kept; the source manager and the
    // repository are not owned and must outlive the configurator.
    DebianAPTConfigurator(const std::string& source, ComponentManager* components, SourceManager* sourceManager,
                          Repository* repository);
    ~DebianAPTConfigurator() override;

    // Writes the list file again, imports the keys and refreshes APT's index:
    // once the whole index was refreshed in this configuration, only the
    // product's sources are fetched again (the system's have not changed).
    void reconfigure() override;
    // One "apt-cache policy" run for all the names; a failure is only logged.
    void prepareAvailablePackagesList(const std::vector<std::string>& names) override;
    // A new apt back end (InstallDeb) over the repository, the manager and
    // this configurator.
    Installer* createInstaller(ComponentManager& manager) override;

    // The APT source line ("deb ...") of one product distribution source.
    // A description that names neither apt_source nor apt_repository is a
    // faulty one: `error` (1,1,1,3).
    std::string getSourceLine(const std::string& apt_repository, const std::string& apt_source,
                              const std::string& prefix) const;
    // Makes sure that APT has a repository of the running OS release; warns
    // about the usual sections that are not connected. No repository is an
    // `error` carrying apt-cache's report.
    void checkSourceForCurrentRelease();

    // Whether the system needs the i386 architecture registered before APT
    // reads the product repositories: 64-bit Debian after 6 and Ubuntu after
    // 13, whose 32-bit packages APT only takes as a foreign architecture.
    static bool i386Needed(const Opsys& os);

    // Every product repository checks signatures (read by the apt back end).
    bool allProductReposSigned() const { return allProductReposSigned_; }
    // Some APT source is a CD-ROM (read by the apt back end).
    bool cdromSourceDetected() const { return cdromSourceDetected_; }

protected:
    Package* doGetAvailablePackage(const std::string& name) override;
    void doConfigureSystem() override;
    void doRestore() override;

private:
    void exportProxy();
    void writeListFile();
    void importProductKeys();
    void registerArchitecture(const std::string& arch);
    // "apt-get update" of every source, or of the product's list file alone.
    void refreshPackageIndex(bool productListOnly = false);

    // A package record that this configurator keeps alive for its callers.
    Package* keep(const std::string& name, const std::string& candidate);

    std::string source;
    SourceManager* sourceManager;  // not owned
    Repository* repository;        // not owned, for the apt back end
    bool apt_conf_d_used;
    bool cdromSourceDetected_;
    bool allProductReposSigned_;
    bool systemIndexRefreshed_ = false;
    // Name asked for -> the package APT could install, or null for none.
    std::map<std::string, Package*> availableCache;
    // The lines of the product repositories in the list file, as written.
    std::vector<std::string> productLines;
    // Every record handed out; callers use them without owning them.
    std::vector<std::unique_ptr<Package>> records;
};

#endif

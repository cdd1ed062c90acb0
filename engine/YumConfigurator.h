#ifndef MORDIVAL_ENGINE_YUMCONFIGURATOR_H
#define MORDIVAL_ENGINE_YUMCONFIGURATOR_H

// The configurator of Red Hat-family systems whose package tool is yum.
// It makes sure yum is there and recent enough (bringing yum from the
// product catalog when the release asks for a minimal version), describes
// the product's package sources in a repository file of its own whose
// sections are disabled by default (only runs that name them use them),
// imports their signing keys, and writes the driver script through which
// the yum back end lets yum resolve and install. Availability questions are
// answered with "yum info". Restoring removes the repository file.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/checked_pointer.h"
#include "engine/SystemSpecificConfigurator.h"

class ComponentManager;
class Installer;
class Package;
class Repository;
class SourceManager;
class SourceQuarn;

class YumConfigurator : public SystemSpecificConfigurator {
public:
    static const char* const repositoryFile;
    static const char* const scriptPath;

    // `source` is the update source of the run; the source manager and the
    // repository are not owned and must outlive the configurator.
    YumConfigurator(const std::string& source, SourceManager* sourceManager, Repository* repository);
    ~YumConfigurator() override;

    // Throws `error` when yum cannot serve the run: missing, or too old
    // where an old yum is known not to work.
    void ensureYumReady();

    void reconfigure() override;
    // One "yum info" run for all the names; failures are only logged.
    void prepareAvailablePackagesList(const std::vector<std::string>& names) override;
    // A new yum back end (InstallYum) over the repository, the manager and
    // this configurator.
    Installer* createInstaller(ComponentManager& manager) override;

    // The ids of the sections of the repository file written last, in byte
    // order.
    const std::set<std::string>& repositoryIds() const { return repositoryIds_; }

    // The section id of a product source ("label-kind word").
    static std::string repositoryId(const SourceQuarn& source);
    // The word that names a kind of package source in section ids.
    static const char* repoKindName(int kind);
    // The version text of a package that yum describes: [epoch:]version[-release].
    static std::string yumVersionText(const std::string& version, const std::string& release,
                                      const std::string& epoch);
    // The text of the driver script the yum back end runs.
    static const std::string& installScript();

    // Installs or upgrades yum itself: the catalog product "yum" at the
    // location goes through a complete installation of its own with the rpm
    // back end.
    void installYumFromCatalog(const std::string& location);

protected:
    Package* doGetAvailablePackage(const std::string& name) override;
    void doConfigureSystem() override;
    std::string doCheckConfiguration() override;
    void doRestore() override;

private:
    void checkMinimalYum();
    void checkYumVersion();
    void updateYum();
    // The product sources in the source manager's order (updates excluded).
    std::vector<const SourceQuarn*> productSources() const;
    // Imports the sources' keys; true when some source came with a key.
    bool importProductKeys(const std::vector<const SourceQuarn*>& sources);
    void writeScript();
    // Records the package yum offers under the name (null for none).
    Package* remember(const std::string& name, Package* package);

    std::string source;
    checked_pointer<SourceManager> sourceManager;
    checked_pointer<Repository> repository;
    std::set<std::string> repositoryIds_;
    // Name asked for -> the package yum could install (owned by `records`),
    // or null when yum offers none.
    std::map<std::string, Package*> availablePackages;
    std::vector<std::unique_ptr<Package>> records;
};

// Whether the text may reach yum, rpm or up2date as a package name (or a
// repository id): letters, digits and "._+-~^:", not starting with '-' or
// '.', at most 255 characters. A name outside this grammar could be read as
// an option by the tools.
bool isPackageNameText(const std::string& text);

#endif

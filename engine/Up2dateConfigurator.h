#ifndef MORDIVAL_ENGINE_UP2DATECONFIGURATOR_H
#define MORDIVAL_ENGINE_UP2DATECONFIGURATOR_H

// The configurator of the older Red Hat Enterprise Linux releases, whose
// package tool is up2date with its network registration. It adjusts
// up2date's own configuration through a small script, appends one channel
// line per product package source to up2date's source list (keeping a
// backup of the list), and puts the backup back when the run ends, or when
// the next run starts after one that was interrupted.

#include <string>

#include "common/checked_pointer.h"
#include "engine/SystemSpecificConfigurator.h"

class ComponentManager;
class Installer;
class Package;
class Repository;
class SourceManager;

class Up2dateConfigurator : public SystemSpecificConfigurator {
public:
    static const char* const sourcesFile;
    static const char* const sourcesBackup;
    // Where a backup goes that is older than the list it would replace.
    static const char* const staleBackup;
    static const char* const configFile;

    // `source` is the update source of the run; the source manager and the
    // repository are not owned. Puts back a backup an interrupted run left.
    Up2dateConfigurator(const std::string& source, SourceManager* sourceManager, Repository* repository);
    ~Up2dateConfigurator() override;

    // The list as it was before the configuration, then the lines again.
    void reconfigure() override;
    // A new up2date back end (InstallUp2date).
    Installer* createInstaller(ComponentManager& manager) override;

    // Puts the backup of the source list back. A backup is only put over a
    // list that is still the backup with our block appended; a list changed
    // since stays, and the backup is moved aside with a warning.
    void restoreSources();
    // Writes up2date's configuration script into a private directory, runs
    // it and removes it.
    void runConfigureScript();
    // The text of that script.
    static const std::string& configureScript();

    // RedHat releases older than 5 ("el3", "el4").
    static bool isSupportedSystem();

protected:
    // up2date offers no availability lookup.
    Package* doGetAvailablePackage(const std::string& name) override;
    void doConfigureSystem() override;
    void doRestore() override;

private:
    std::string source;
    checked_pointer<SourceManager> sourceManager;
    Repository* repository;  // not owned, for the back end
};

#endif

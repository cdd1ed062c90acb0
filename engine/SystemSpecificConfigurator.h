#ifndef MORDIVAL_ENGINE_SYSTEMSPECIFICCONFIGURATOR_H
#define MORDIVAL_ENGINE_SYSTEMSPECIFICCONFIGURATOR_H

// Adapts the system's package tool to one run: points it at the product's
// repositories, answers which version of a package it could install, makes
// the installer back end that drives it, and undoes its changes at the end.
//
// The public operations fix the order (configure once, check once, query,
// restore only what was configured); each package system implements the
// protected virtual steps.

#include <string>
#include <vector>

class ComponentManager;
class Installer;
class Package;

class SystemSpecificConfigurator {
public:
    SystemSpecificConfigurator();
    virtual ~SystemSpecificConfigurator();
    SystemSpecificConfigurator(const SystemSpecificConfigurator&) = delete;
    SystemSpecificConfigurator& operator=(const SystemSpecificConfigurator&) = delete;

    // Applies the package-source configuration again after the set of
    // package sources changed.
    virtual void reconfigure() = 0;
    // Asks the package tool about all the names at once, for the later
    // getAvailablePackage calls. The default does nothing.
    virtual void prepareAvailablePackagesList(const std::vector<std::string>& names);
    // A new back end for the run (owned by the caller), or null.
    virtual Installer* createInstaller(ComponentManager& manager) = 0;

    // Runs doConfigureSystem once; a second call is an internal error.
    void configure();
    // The problem text of the configuration ("" when all is well), computed
    // once; before configure an internal error.
    std::string checkConfiguration();
    // The package the tool could install under the name (not owned), or null;
    // before configure `error` (3,1,1,3) "err_sysconf_init".
    Package* getAvailablePackage(const std::string& name);
    // Undoes the configuration when there was one.
    void restore();

    bool configured;
    bool checked;
    std::string checkText;

protected:
    virtual Package* doGetAvailablePackage(const std::string& name) = 0;
    virtual void doConfigureSystem() = 0;
    // The default finds no problem.
    virtual std::string doCheckConfiguration();
    virtual void doRestore() = 0;
};

namespace auto_configurator {

// The configurator of a system whose package tool we leave alone: changes
// nothing, makes no back end and knows no available package.
class DummyConfigurator : public SystemSpecificConfigurator {
public:
    void reconfigure() override;
    Installer* createInstaller(ComponentManager& manager) override;

protected:
    Package* doGetAvailablePackage(const std::string& name) override;
    void doConfigureSystem() override;
    void doRestore() override;
};

}  // namespace auto_configurator

#endif

/*
 * Guards the steps each package system supplies: the public calls test the flags configured and
 * checked before they pass control to the protected virtual steps. The check and the package
 * lookup throw until configure has succeeded, while restore then simply does nothing.
 */
#include "engine/SystemSpecificConfigurator.h"

#include "common/Messages.h"
#include "common/error.h"

namespace {
// The line numbers support knows the two ordering faults by.
const int configureTwiceLine = 31;
const int checkBeforeConfigureLine = 45;
}  // namespace

SystemSpecificConfigurator::SystemSpecificConfigurator() : configured(false), checked(false) {}

SystemSpecificConfigurator::~SystemSpecificConfigurator() = default;

void SystemSpecificConfigurator::prepareAvailablePackagesList(const std::vector<std::string>&) {}

void SystemSpecificConfigurator::configure() {
    if (configured) throw internalError("SystemSpecificConfigurator", configureTwiceLine);
    doConfigureSystem();
    // Set only after the step has returned: if doConfigureSystem throws, the flag stays false and
    // restore will not call doRestore.
    configured = true;
}

std::string SystemSpecificConfigurator::checkConfiguration() {
    if (!configured) throw internalError("SystemSpecificConfigurator", checkBeforeConfigureLine);
    // A separate flag marks the text as computed, because an empty text is a valid result too.
    if (!checked) {
        checkText = doCheckConfiguration();
        checked = true;
    }
    return checkText;
}

Package* SystemSpecificConfigurator::getAvailablePackage(const std::string& name) {
    if (!configured) throw error(3, 1, 1, 3) << Messages::get("err_sysconf_init");
    return doGetAvailablePackage(name);
}

void SystemSpecificConfigurator::restore() {
    if (configured) doRestore();
}

std::string SystemSpecificConfigurator::doCheckConfiguration() { return std::string(); }

namespace auto_configurator {

void DummyConfigurator::reconfigure() {}

Installer* DummyConfigurator::createInstaller(ComponentManager&) { return nullptr; }

Package* DummyConfigurator::doGetAvailablePackage(const std::string&) { return nullptr; }

// Even with an empty step, configure sets its flag, so lookups return null here instead of
// throwing.
void DummyConfigurator::doConfigureSystem() {}

void DummyConfigurator::doRestore() {}

}  // namespace auto_configurator

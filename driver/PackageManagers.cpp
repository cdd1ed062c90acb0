#include "driver/PackageManagers.h"

#include <cctype>
#include <mutex>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/Opsys.h"
#include "common/error.h"
#include "components/ComponentManager.h"
#include "components/QmComponent.h"
#include "driver/Options.h"
#include "engine/DebianAPTConfigurator.h"
#include "engine/RHNChecker.h"
#include "sources/SourceManager.h"

namespace driver {

namespace {

// The configuration check is asked once per choice of configurator.
std::mutex checkMutex;
std::string rememberedKey;
bool checkCached = false;
std::string cachedCheck;

// The yum and up2date configurators come with their back ends; until then a
// system that needs them stops here with a clear message, before anything
// of its package tool is changed.
[[noreturn]] void refuseConfigurator(const std::string& name) {
    throw error(2, 1, 1, 1) << "Not available in this build of the installer: the " << name
                            << " configurator of this system's package tool.";
}

// The major release of a Red Hat version text ("4.9", "el4.9"); -1 when none.
int majorVersion(const std::string& version) {
    std::size_t i = 0;
    while (i < version.size() && !std::isdigit(static_cast<unsigned char>(version[i]))) ++i;
    if (i == version.size()) return -1;
    int major = 0;
    while (i < version.size() && std::isdigit(static_cast<unsigned char>(version[i])) && major < 100000)
        major = major * 10 + (version[i++] - '0');
    return major;
}

// Releases below 5 are the ones up2date serves.
bool up2dateServesSystem(const Opsys& os) {
    if (os.vendor() != "RedHat") return false;
    const int major = majorVersion(os.version());
    return major >= 0 && major < 5;
}

bool yumChosen(const Opsys& os, const Options& options, const SourceManager& sources) {
    const std::string& vendor = os.vendor();
    const bool native =
        sources.nativePackageManagers && (vendor == "CentOS" || vendor == "RedHat" || vendor == "CloudLinux");
    if (vendor != "CentOS" && vendor != "RedHat") return native;
    const char v = os.version().empty() ? '\0' : os.version()[0];
    if (v > '5') return native;
    if (v < '5') return false;
    if (sources.yumSource.empty()) return native;
    switch (options.useYum) {
    case 1: return true;
    case 0: return false;
    default: return native;
    }
}

}  // namespace

std::unique_ptr<SystemSpecificConfigurator> checkSystemPackageManagers(Repository* repository,
                                                                        const std::string& source,
                                                                        ComponentManager* components,
                                                                        SourceManager* sources) {
    const Options& options = Options::instance();
    if (!components || !sources) throw internalError("PackageManagers.cpp", __LINE__);
    const bool debianBase = components->getBaseComponent(std::string())->isDebComponent();
    {
        std::string key;
        key += options.allowUp2date ? '1' : '0';
        key += sources->nativePackageManagers ? '1' : '0';
        key += options.useYum == 1 ? '1' : '0';
        key += options.useYum == 0 ? '1' : '0';
        key += sources->yumSource.empty() ? '1' : '0';
        key += debianBase ? '1' : '0';
        std::lock_guard<std::mutex> lock(checkMutex);
        if (key != rememberedKey) {
            checkCached = false;
            cachedCheck.clear();
            rememberedKey = key;
        }
    }

    const Opsys os = Opsys::instance();
    const RHNChecker rhn;
    if (rhn.configured && up2dateServesSystem(os) && options.allowUp2date) refuseConfigurator("up2date");

    if (!sources->nativePackageManagers) Log::Record(2, true) << Messages::get("system_native_pkg_managers_disabled");
    if (yumChosen(os, options, *sources)) refuseConfigurator("yum");

    if (debianBase)
        return std::unique_ptr<SystemSpecificConfigurator>(
            new DebianAPTConfigurator(source, components, sources, repository));
    return std::unique_ptr<SystemSpecificConfigurator>();
}

std::string configurationCheckResult(SystemSpecificConfigurator* configurator) {
    std::lock_guard<std::mutex> lock(checkMutex);
    if (!checkCached) {
        if (!configurator) throw internalError("PackageManagers.cpp", __LINE__);
        cachedCheck = configurator->checkConfiguration();
        checkCached = true;
    }
    return cachedCheck;
}

ConfiguratorHolder::ConfiguratorHolder(std::unique_ptr<SystemSpecificConfigurator> configurator, bool restoreAtEnd)
    : configurator_(std::move(configurator)), restore_(restoreAtEnd) {
    if (!configurator_) configurator_.reset(new auto_configurator::DummyConfigurator());
}

ConfiguratorHolder::~ConfiguratorHolder() {
    if (!restore_) return;
    try {
        configurator_->restore();
    } catch (const error& e) {
        // The run's own outcome stays what it was; the administrator learns
        // what was left behind.
        Log::Record(0, true) << "Warning: could not restore the package tool's configuration: " << e.text();
    } catch (const std::exception& e) {
        Log::Record(0, true) << "Warning: could not restore the package tool's configuration: " << e.what();
    }
}

}  // namespace driver

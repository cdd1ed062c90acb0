/*
 * Chooses the configurator for the system's package tool, caches its configuration check and
 * restores the tool's settings when the holder drops it. checkSystemPackageManagers tries up2date,
 * then yum, then APT, and returns null when none applies; ConfiguratorHolder turns that null into
 * a dummy. The two free functions share the cached check under checkMutex, so the choice has to be
 * made before configurationCheckResult is asked, or the answer may belong to the previous choice.
 */
#include "driver/PackageManagers.h"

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
#include "engine/Up2dateConfigurator.h"
#include "engine/YumConfigurator.h"
#include "sources/SourceManager.h"

namespace driver {

namespace {

// The configuration check is asked once per choice of configurator.
std::mutex checkMutex;
std::string rememberedKey;
bool checkCached = false;
std::string cachedCheck;

bool yumChosen(const Opsys& os, const Options& options, const SourceManager& sources) {
    const std::string& vendor = os.vendor();
    // Vendors other than CentOS and RedHat get this value whatever their version, so CloudLinux
    // follows the native setting alone.
    const bool native =
        sources.nativePackageManagers && (vendor == "CentOS" || vendor == "RedHat" || vendor == "CloudLinux");
    if (vendor != "CentOS" && vendor != "RedHat") return native;
    const char v = os.version().empty() ? '\0' : os.version()[0];
    if (v > '5') return native;
    if (v < '5') return false;
    if (sources.yumSource.empty()) return native;
    // Reached only for CentOS or RedHat with a version starting with '5' and a yum source given.
    // Here useYum overrides the native setting: 1 picks yum even when native package managers are
    // disabled, and any value but 0 or 1 falls back to that setting.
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
        // One digit per input of the choice. useYum takes two, so that 1, 0 and any other value
        // stay distinct: up2date allowed, native on, useYum 1, a yum source and no Debian base
        // give "111000".
        std::string key;
        key += options.allowUp2date ? '1' : '0';
        key += sources->nativePackageManagers ? '1' : '0';
        key += options.useYum == 1 ? '1' : '0';
        key += options.useYum == 0 ? '1' : '0';
        key += sources->yumSource.empty() ? '1' : '0';
        key += debianBase ? '1' : '0';
        std::lock_guard<std::mutex> lock(checkMutex);
        // The remembered key starts empty and a built key has six digits, so the first call always
        // differs.
        if (key != rememberedKey) {
            checkCached = false;
            cachedCheck.clear();
            rememberedKey = key;
        }
    }

    const Opsys os = Opsys::instance();
    const RHNChecker rhn;
    if (rhn.configured && Up2dateConfigurator::isSupportedSystem() && options.allowUp2date)
        return std::unique_ptr<SystemSpecificConfigurator>(new Up2dateConfigurator(source, sources, repository));

    if (!sources->nativePackageManagers) Log::Record(2, true) << Messages::get("system_native_pkg_managers_disabled");
    if (yumChosen(os, options, *sources)) {
        std::unique_ptr<YumConfigurator> yum(new YumConfigurator(source, sources, repository));
        // Runs while the local pointer still owns the object, so an exception here frees it.
        yum->ensureYumReady();
        return std::unique_ptr<SystemSpecificConfigurator>(yum.release());
    }

    if (debianBase)
        return std::unique_ptr<SystemSpecificConfigurator>(
            new DebianAPTConfigurator(source, components, sources, repository));
    return std::unique_ptr<SystemSpecificConfigurator>();
}

std::string configurationCheckResult(SystemSpecificConfigurator* configurator) {
    std::lock_guard<std::mutex> lock(checkMutex);
    // The configurator is needed only while nothing is cached; null is then an internal error. If
    // checkConfiguration throws, the flag stays false and the next call asks again.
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

ConfiguratorHolder::~ConfiguratorHolder() { restore(); }

void ConfiguratorHolder::replace(std::unique_ptr<SystemSpecificConfigurator> configurator) {
    // Must precede the assignment, which destroys the old configurator.
    restore();
    configurator_ = std::move(configurator);
    if (!configurator_) configurator_.reset(new auto_configurator::DummyConfigurator());
}

void ConfiguratorHolder::restore() noexcept {
    if (!restore_ || !configurator_) return;
    // Nothing may escape, because the destructor also comes through here.
    try {
        configurator_->restore();
    } catch (const error& e) {
        // The run's own outcome stays what it was; the administrator learns
        // what was left behind.
        Log::Record(0, true) << "Warning: could not restore the package tool's configuration: " << e.text();
    } catch (const std::exception& e) {
        Log::Record(0, true) << "Warning: could not restore the package tool's configuration: " << e.what();
    } catch (...) {
        Log::Record(0, true) << "Warning: could not restore the package tool's configuration.";
    }
}

}  // namespace driver

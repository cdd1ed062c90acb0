// Whether a component is installed, at the newest version, or installable:
// decided from its key package sets and, where those leave it open, from its
// own build packages.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "catalog/Release.h"
#include "common/Log.h"
#include "common/error.h"
#include "common/intern_string.h"
#include "components/QmComponent.h"
#include "engine/SystemSpecificConfigurator.h"
#include "packages/Repository.h"
#include "packages/Version.h"

namespace {

// The name without its directory part.
std::string shortName(const std::string& name) {
    // Cuts after the last slash: "databases/db/server" gives "server", and a name that ends in a
    // slash gives an empty string.
    std::string::size_type slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Whether a orders below b. Maxima go through the total order of versions,
// which agrees with the package rules wherever those answer consistently.
bool ordersBelow(const Version& a, const Version& b) { return version_order(a, b) < 0; }

// The newest build time and the highest version among the packages noted;
// the two may come from different packages.
struct NewestRecord {
    long long buildTime = 0;
    const Version* version = nullptr;  // the package's own; packages live for the run

    // Null is ignored, so a lookup can be noted before its result is tested. With A built at 200
    // in version 1.0 and B built at 100 in version 2.0, the record ends with time 200 and version
    // 2.0, whichever comes first.
    void note(const Package* p) {
        if (!p) return;
        if (static_cast<long long>(p->getBuildTime()) > buildTime) buildTime = p->getBuildTime();
        if (!version || ordersBelow(*version, p->version())) version = &p->version();
    }
    std::string versionText() const { return version ? version->toString() : std::string(); }
};

// Writes the version only; the build time has to be logged separately.
Log::Record& operator<<(Log::Record& r, const NewestRecord& n) { return r << n.versionText(); }

// Compares pointers, not characters: the name must be an interned one, as an equal text stored
// elsewhere would not match.
bool hasPackageNamed(const std::vector<Package*>& list, const char* internedName) {
    for (const Package* p : list)
        if (p->name() == internedName) return true;
    return false;
}

}  // namespace

// Folds the key package sets into three flags, lets the build packages refine them where that
// applies, then maps the flags to a mode. The component's own fields are written only after that,
// so an exception during the checks leaves its packages, mode, versions and build times as they
// were. `build` must not be null.
void QmComponent::checkInstalled(Repository& repository, SystemSpecificConfigurator* configurator) {
    Log::Record(3, true) << "Check installation state for component " << qualifiedName() << ":";
    // ERROR is final: a component in that mode, also one put there by an earlier call, is not
    // checked again.
    if (installMode == ERROR) return;

    bool installed = false;
    bool latest = false;
    bool available = false;
    // Both records span all sets tried, so a set that fails still contributes the packages it met.
    NewestRecord installedRecord;
    NewestRecord availableRecord;
    std::vector<Package*> missed;

    for (const BuildInfKeyPackages& set : keypackages) {
        // Each test can only lower these flags, so a set with no names at all counts as installed,
        // newest and available.
        bool setInstalled = true;
        bool setLatest = true;
        bool setAvailable = true;

        Log::Record(3, true) << " test negative keypackages set: " << set.nokeypackage;
        for (const std::string& name : set.nokeypackage) {
            if (!setInstalled) break;
            const std::string shortForm = shortName(name);
            Package* found = repository.findNewest(intern_string(shortForm));
            if (found) {
                Log::Record(3, true) << "  In system installed " << found->fullName();
                // One forbidden package settles the installed state, but the set stays available,
                // so the component can still end at INSTALL.
                setInstalled = false;
                setLatest = false;
            } else {
                Log::Record(3, true) << "  Package " << shortForm << " is not installed";
            }
        }

        Log::Record(3, true) << " test positive keypackages set: " << set.keypackage;
        for (const std::string& name : set.keypackage) {
            // Goes on while either flag holds: a set that is not installed may still prove
            // available. Once both are down, the remaining names are neither noted nor collected
            // as missed.
            if (!setInstalled && !setAvailable) break;
            const std::string shortForm = shortName(name);
            Package* installedPkg = repository.findNewest(intern_string(shortForm));
            if (installedPkg) {
                Log::Record(3, true) << "  In system installed " << installedPkg->fullName();
            } else {
                Log::Record(3, true) << "  Package " << shortForm << " is not installed";
                setInstalled = false;
                setLatest = false;
            }
            // There the package tool answers for the full names only.
            if (name.find('/') == std::string::npos && configurator && build->os_vendor == "FreeBSD") continue;

            Package* candidate = findLatest(name, repository, configurator, true);
            if (candidate)
                Log::Record(3, true) << "  Following package is available: " << candidate->fullName();
            else
                Log::Record(3, true) << "  New version of package " << name << " is not available.";

            // Names skipped above on FreeBSD reach neither record, and a missing one does not make
            // its set unavailable.
            installedRecord.note(installedPkg);
            availableRecord.note(candidate);

            if (installedPkg) {
                // Checking `missed` as well keeps a package named by two sets from being added
                // twice.
                if (!hasPackageNamed(packages, installedPkg->name()) && !hasPackageNamed(missed, installedPkg->name())) {
                    Log::Record(3, true) << "adding missed base package " << installedPkg->fullName()
                                         << " to component " << this->name << " " << description;
                    missed.push_back(installedPkg);
                }
                // Only a strictly higher candidate makes the set outdated: installed 2.0 against
                // candidate 2.0 or 1.9 stays newest, as does an installed package without a
                // candidate.
                if (candidate && ordersBelow(installedPkg->version(), candidate->version())) setLatest = false;
            } else if (!candidate) {
                setAvailable = false;
            }
        }

        bool setResult = setInstalled;
        Log::Record(3, true) << " test key provides set: " << set.keyprovide;
        // An unavailable set has a key package that is not installed, so setInstalled is already
        // false and skipping the capabilities cannot make the set pass as installed.
        if (!set.keyprovide.empty() && setAvailable) {
            for (const std::string& capability : set.keyprovide) {
                Package* provider = repository.findNewestProvider(capability);
                installedRecord.note(provider);
                if (!provider) {
                    Log::Record(3, true) << "  No package installed in system provides " << capability;
                    setResult = false;
                    setAvailable = false;
                    break;
                }
                // The throw comes before any field of the component is changed, including the
                // merge of `missed`.
                if (provider->type() != 's') throw internalError("QmComponent", __LINE__);
                Log::Record(3, true) << "  In system installed " << provider->fullName();
                Package* candidate = findLatest(provider->name(), repository, configurator, true);
                availableRecord.note(candidate);
                if (!candidate) {
                    Log::Record(3, true) << "  New version of package " << provider->fullName() << " that provides "
                                         << capability << " is not available";
                    // The provider is present but nothing can be offered for it: the set keeps the
                    // installed state its packages gave it and loses only its availability.
                    setResult = setInstalled;
                    setAvailable = false;
                    break;
                }
                Log::Record(3, true) << "  Following package is available: " << candidate->fullName();
                if (ordersBelow(provider->version(), candidate->version())) setLatest = false;
            }
        }

        // The first set that is both installed and newest decides, and later sets are not looked
        // at.
        if (setResult && setLatest) {
            latest = true;
            installed = true;
            available = available || setAvailable;
            break;
        }
        // Results add up over the sets: if the first is installed but outdated and the second is
        // merely available, the component is installed and available but not newest.
        installed = installed || setResult;
        available = available || setAvailable;
        latest = false;
    }

    Log::Record(3, true) << " by keypackages:"
                         << " is_comp_available=" << available << ", is_comp_installed_latest=" << latest
                         << ", is_comp_installed=" << installed << ", avbl_time=" << availableRecord.buildTime
                         << ", inst_ver=" << installedRecord << ", avail_ver=" << availableRecord;

    // The build packages get a say when there are no key packages or when these found everything
    // newest. If the key package is current but another package is installed as 1.0 and built as
    // 1.1, the component drops from UP2DATE to UPGRADE.
    if (keypackages.empty() || (available && latest)) {
        Log::Record(3, true) << " Iterate for build packages...";
        if (!packages.empty()) {
            // Starts from true and is lowered by any package that is missing or older. The check
            // for an empty list matters: without it, a component with neither key packages nor
            // build packages would come out as UP2DATE instead of ERROR.
            latest = true;
            available = true;
            for (Package* buildPkg : packages) {
                availableRecord.note(buildPkg);
                const std::string shortForm = shortName(buildPkg->name());
                Package* installedPkg = repository.findNewest(intern_string(shortForm));
                if (installedPkg) {
                    installedRecord.note(installedPkg);
                    // One installed build package is enough, so a partly installed component
                    // becomes UPGRADE, not INSTALL.
                    installed = true;
                    Log::Record(3, true) << "  Compare system " << installedPkg->fullName();
                    Log::Record(3, true) << "      with build " << buildPkg->fullName();
                    if (ordersBelow(installedPkg->version(), buildPkg->version())) latest = false;
                    Log::Record(3, true) << "   currently is_comp_installed_latest=" << latest;
                } else {
                    Log::Record(3, true) << "  Package " << shortForm << " is not installed";
                    latest = false;
                }
            }
        }
    } else {
        // Here the key packages have settled the state; the build packages only raise the
        // available build time, and the available version stays as the key packages gave it.
        for (const Package* buildPkg : packages)
            if (static_cast<long long>(buildPkg->getBuildTime()) > availableRecord.buildTime)
                availableRecord.buildTime = buildPkg->getBuildTime();
    }

    Log::Record(3, true) << " QmComponent: after build packages: inst_time=" << installedRecord.buildTime
                         << ", avbl_time=" << availableRecord.buildTime << ", inst_ver=" << installedRecord
                         << ", avail_ver=" << availableRecord;
    Log::Record(3, true) << " finally check installed: is_comp_installed_latest=" << latest
                         << ", is_comp_installed=" << installed << ", is_comp_available=" << available;

    // The order matters, as several flags may hold at once: installed and available but not newest
    // gives UPGRADE, available alone gives INSTALL.
    int mode = latest ? UP2DATE : installed ? UPGRADE : available ? INSTALL : ERROR;

    // Merged only now, because an installed package put in earlier would have been taken for a
    // build package by the loop above and for a candidate by findLatest.
    packages.insert(packages.end(), missed.begin(), missed.end());
    installMode = mode;
    if (mode != ERROR) {
        availableBuildTime = availableRecord.buildTime;
        availableVersion = availableRecord.versionText();
        // The installed record may be filled even for INSTALL, for example when one of two key
        // packages is present; it is not stored then.
        if (mode == UPGRADE || mode == UP2DATE) {
            installedBuildTime = installedRecord.buildTime;
            installedVersion = installedRecord.versionText();
        }
    }

    Log::Record(3, true) << "Component " << qualifiedName() << ": mode=" << mode;
    Log::Record(1, true) << "Component " << qualifiedName() << ": mode " << modeName()
                         << ", installed build time " << installedBuildTime << ", available build time "
                         << availableBuildTime;

    if (build->release) {
        if (mode == UPGRADE)
            build->release->setMajorUpdateAvailable();
        else if (mode == INSTALL)
            build->release->addAvailableComponent(name);
    }
}

// Picks the highest version among three sources: this component's packages, the repository and the
// configurator. The first two are searched by the short name, while the configurator gets the name
// as passed, directory part included. Returns null when none has a candidate.
Package* QmComponent::findLatest(const std::string& name, Repository& repository,
                                 SystemSpecificConfigurator* configurator, bool lazy) {
    const std::string shortForm = shortName(name);
    const char* interned = intern_string(shortForm);
    Package* candidates[3] = {nullptr, nullptr, nullptr};
    for (Package* p : packages) {
        if (p->name() == interned) {
            candidates[0] = p;
            break;
        }
    }
    candidates[1] = lazy ? findLatestLazy(repository, shortForm) : repository.findNewestByName(shortForm);
    if (configurator) candidates[2] = configurator->getAvailablePackage(name);

    // On equal versions the earlier candidate wins.
    Package* best = nullptr;
    // With versions 5.2, 5.3 and 5.3 in the three slots, the second is returned.
    for (Package* candidate : candidates) {
        if (!candidate) continue;
        if (!best || ordersBelow(best->version(), candidate->version())) best = candidate;
    }
    return best;
}

Package* QmComponent::findLatestLazy(Repository& repository, const std::string& name) {
    IncludeFromLazyAddon filter(lazyAddon);
    return repository.findNewestMatching(name, filter);
}

// Tests presence only: versions and available packages play no part, and the first failing name
// ends the check. A set with three empty lists counts as installed.
bool QmComponent::isKeyPackageSetInstalled(Repository& repository, const BuildInfKeyPackages& set) const {
    for (const std::string& name : set.nokeypackage)
        if (repository.findNewest(intern_string(shortName(name)))) return false;
    for (const std::string& name : set.keypackage)
        if (!repository.findNewest(intern_string(shortName(name)))) return false;
    for (const std::string& capability : set.keyprovide) {
        Package* provider = repository.findNewestProvider(capability);
        if (!provider) return false;
        if (provider->type() != 's') throw internalError("QmComponent", __LINE__);
    }
    return true;
}

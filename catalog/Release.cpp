/*
 * Works out how a catalog release stands against the running system and answers questions from
 * that result. calculateState has to run first: it stores the installed version, the installation
 * state and, for an actual release, the update mode. Queries that depend on the installed version
 * go through requireChecked and throw until then. The pending-update flags are set afterwards and
 * alter the mode names and the grade, not the stored mode.
 */
#include "catalog/Release.h"

#include <algorithm>

#include "common/Log.h"
#include "common/Opsys.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/intern_string.h"
#include "driver/Options.h"
#include "packages/Package.h"
#include "packages/Repository.h"

Release::Release(const ProductPtr& product_, const std::string& id_, const std::string& name_,
                 const std::string& version_, const std::string& upgradeAllowedFrom)
    : product(product_), id(id_), name(name_), version(version_), upgrade_allowed_from(upgradeAllowedFrom) {
    // Other methods dereference product without a check, so an empty pointer is refused here.
    if (!product) throw internalError("Release", __LINE__);
}

void Release::addBuild(const BuildPtr& build) { builds.push_back(build); }

BuildPtr Release::findBuildByConfig(const std::string& fileName) const {
    // Directories are ignored, so of two builds whose configs share a file name the one added
    // first wins.
    for (const BuildPtr& build : builds)
        if (basename_of(build->config) == fileName) return build;
    return BuildPtr();
}

const std::string& Release::label() const { return name.empty() ? id : name; }

// An empty first group is an internal error, while an empty later group is just passed over.
std::string Release::calculate_current_release(Repository& repository) const {
    // The product counts as installed only when a key package is installed
    // on the system; a key package that a source merely offers says nothing
    // about this server.
    if (product->keypackages.empty() || product->keypackages.front().empty())
        throw internalError("Release", __LINE__);
    for (const std::vector<std::string>& group : product->keypackages)
        for (const std::string& name : group) {
            const Package* installed = repository.findNewest(intern_string(name));
            if (installed) return installed->version().format();
        }
    return std::string();
}

void Release::calculateState(Repository& repository) {
    currentRelease_ = calculate_current_release(repository);
    // Version refuses an empty text, so the version limits are tested only when something is
    // installed.
    if (!currentRelease_.empty()) {
        const Version installed(currentRelease_);
        // Both limits let equality pass: with release 18.0 and upgrades allowed from 17.0,
        // installed 18.1 stops here and 16.5 stops at the next test, while 17.0 and 18.0 go on.
        if (version_less(version, installed)) {
            Log::Record(3, true) << "Release " << id << " too old: " << currentRelease_ << " is installed.";
            installationState_ = STATE_NOT_INSTALLABLE;
            return;
        }
        if (version_less(installed, upgrade_allowed_from)) {
            Log::Record(2, true) << "Release " << id << " not fit because too new: "
                                 << "upgrade are allowed only begins from " << upgrade_allowed_from.toString()
                                 << " version";
            installationState_ = STATE_NOT_INSTALLABLE;
            return;
        }
    }
    const Opsys os = Opsys::instance();
    // A release without builds also ends up not installable, since any_of is false for an empty
    // list.
    const bool fits = std::any_of(builds.begin(), builds.end(), [&](const BuildPtr& b) { return b->matches(os); });
    if (!fits) {
        Log::Record(2, true) << "Release " << id << " contains no any build for this OS";
        installationState_ = STATE_NOT_INSTALLABLE;
        return;
    }
    Log::Record(2, true) << "Release " << id << " is actual";
    // The state must be set before isCurrentlyInstalled is called below, which throws while it is
    // still unchecked.
    installationState_ = STATE_ACTUAL;
    if (currentRelease_.empty()) {
        Log::Record(2, true) << "Release " << id << " no previously installed";
        updateMode_ = MODE_INSTALL;
    } else if (isCurrentlyInstalled()) {
        Log::Record(2, true) << "Release " << id << " is currently installed";
        updateMode_ = MODE_UP2DATE;
    } else {
        updateMode_ = MODE_UPDATE;
    }
}

void Release::requireChecked() const {
    if (installationState_ == STATE_NOT_CHECKED)
        throw error(3, 1, 1, 3) << "release " << name << " installation state not checked yet";
}

bool Release::isActual() const {
    requireChecked();
    return installationState_ == STATE_ACTUAL;
}

bool Release::isCurrentlyInstalled() const {
    requireChecked();
    if (currentRelease_.empty()) return false;
    return version_equal(Version(currentRelease_), version);
}

int Release::updateMode() const {
    // An unchecked release already throws inside isActual, so the internal error is left for one
    // that is not installable.
    if (!isActual()) throw internalError("Release", __LINE__);
    return updateMode_;
}

// The wording differs by forAction only for MODE_UPDATE. A pending major or minor update turns
// "up2date" into "update" in both forms.
std::string Release::modeName(bool forAction) const {
    switch (updateMode_) {
    case MODE_NOT_CALCULATED:
        throw error(3, 1, 1, 3) << "release " << name << ": update mode is not calculated.";
    case MODE_INSTALL:
        return "install";
    case MODE_UPDATE:
        return forAction ? "upgrade" : "update";
    case MODE_UP2DATE:
        return (majorUpdate_ || minorUpdate_) ? "update" : "up2date";
    default:
        throw error(3, 1, 1, 3) << "release " << name << ": update mode have invalid value: " << updateMode_;
    }
}

std::string Release::updateModeName() const { return modeName(false); }

std::string Release::actionName() const { return modeName(true); }

// Major outranks minor when both flags are set.
int Release::updateGrade() const { return majorUpdate_ ? 2 : (minorUpdate_ ? 1 : 0); }

// The result says whether this release is installed, not whether the flag was set. An installed
// release with no fitting build leaves calculateState before a mode is chosen, so it can return
// true with the flag unchanged.
bool Release::setMajorUpdateAvailable() {
    const bool installed = isCurrentlyInstalled();
    if (installed && updateMode_ == MODE_UP2DATE) majorUpdate_ = true;
    return installed;
}

bool Release::setMinorUpdateAvailable() {
    const bool installed = isCurrentlyInstalled();
    if (installed && updateMode_ == MODE_UP2DATE) minorUpdate_ = true;
    return installed;
}

void Release::addAvailableComponent(const std::string& componentName) {
    // Names offered for a release that is not installed are dropped silently; duplicates are kept.
    if (isCurrentlyInstalled()) availableComponents_.push_back(componentName);
}

std::string Release::stateText() const {
    if (isCurrentlyInstalled()) return "currently installed";
    if (!tier.empty()) return tier;
    return tags.join();
}

std::string Release::getCaution() const { return isCurrentlyInstalled() ? std::string() : caution; }

bool Release::isVisible(unsigned view) const {
    if (isCurrentlyInstalled()) return true;
    // HIDE_ALL masks the test down to view bits. Policy 514 (2 + 512) gives 0 for view 1, so the
    // release shows; for view 2 it gives 2, and the conditions below decide.
    if ((hidePolicy & view & HIDE_ALL) == 0) return true;
    const Options& options = Options::instance();
    const bool unfiltered = options.releaseTiers.empty() || options.action == Options::ShowAllReleases;
    // Any one matching condition hides the release; a policy with view bits alone hides nothing.
    if (tags.empty() && (hidePolicy & HIDE_AUTOASSIGNED)) return false;
    if (unfiltered && (hidePolicy & HIDE_NONFILTERED)) return false;
    if (!unfiltered && (hidePolicy & HIDE_FILTERED)) return false;
    return true;
}

bool Release::hasSupportedBuild(const Opsys& os) const {
    const BuildPtr build = SelectBestBuild(*this, os);
    return build && !build->deprecated;
}

// The check goes one way: a declaration made only by the other product is found by calling this on
// the other release.
bool Release::isIncompatibleWith(const Release& other) const {
    const std::vector<std::string>& ids = product->incompatibleWith;
    return std::find(ids.begin(), ids.end(), other.product->id) != ids.end();
}

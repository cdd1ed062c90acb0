#ifndef MORDIVAL_CATALOG_RELEASE_H
#define MORDIVAL_CATALOG_RELEASE_H

// A release of a catalog product: what the catalog says about it, and how it
// stands against the system the installer runs on (computed by
// calculateState, once the installed packages are known).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalog/Build.h"
#include "catalog/Product.h"
#include "catalog/TagSet.h"
#include "packages/Version.h"

class Opsys;
class Repository;

class Release {
public:
    // Installation states.
    enum : int {
        STATE_NOT_CHECKED = 0,
        STATE_NOT_INSTALLABLE = 1,
        STATE_ACTUAL = 2,
    };
    // Update modes (there is no mode 3).
    enum : int {
        MODE_NOT_CALCULATED = 0,
        MODE_INSTALL = 1,   // the product is not installed
        MODE_UPDATE = 2,    // an older version of the product is installed
        MODE_UP2DATE = 4,   // this very release is installed
    };
    // Bits of the hide policy (hide_tags): the views it applies to ...
    enum : unsigned {
        HIDE_CLI = 1,
        HIDE_WEB = 2,
        HIDE_INTERACTIVE = 3,
        HIDE_QUERY = 4,
        HIDE_OTHER = 8,
        HIDE_ALL = 15,
        // ... and when the release is hidden there.
        HIDE_FILTERED = 256,
        HIDE_NONFILTERED = 512,
        HIDE_AUTOASSIGNED = 1024,
        HIDE_INANYCASE = 1792,
    };

    // Version texts that Version refuses (an empty one) throw its error.
    Release(const ProductPtr& product, const std::string& id, const std::string& name,
            const std::string& version, const std::string& upgradeAllowedFrom);

    // ---- catalog fields ----
    ProductPtr product;  // never empty
    std::string id;
    std::string name;
    Version version;
    Version upgrade_allowed_from;
    std::string details_url;
    std::string whp_api_version;
    std::string dispatcher_api_version;
    std::string caution;
    // product id -> version text, several per id in file order
    std::multimap<std::string, std::string> bestWith;
    BuildList builds;
    bool selected = false;
    TagSet tags;
    std::string tier;          // the tier through which the tier crop kept it
    unsigned hidePolicy = 0;   // HIDE_* bits

    void addBuild(const BuildPtr& build);
    // The first build whose config path ends in that file name (the part after
    // its last '/'), or empty.
    BuildPtr findBuildByConfig(const std::string& fileName) const;

    // The name, or the id when the name is empty (for log lines).
    const std::string& label() const;

    // ---- state against the running system ----

    // Current release, installation state and update mode from the installed
    // packages of the repository and the detected system (Opsys::instance).
    void calculateState(Repository& repository);
    // The installed version (Version::format) of the first key package found
    // installed, "" when none is.
    std::string calculate_current_release(Repository& repository) const;

    // Installation state 2. Throws `error` (3,1,1,3) before calculateState.
    bool isActual() const;
    // The installed version equals this release's version. Same error.
    bool isCurrentlyInstalled() const;
    // The update mode of an actual release; internal error otherwise.
    int updateMode() const;
    // "install", "update", "up2date" ("update" with a pending update).
    std::string updateModeName() const;
    // "install", "upgrade", "up2date" ("update" with a pending update).
    std::string actionName() const;
    // 2 major update available, 1 minor (a patch), 0 none.
    int updateGrade() const;
    bool setMajorUpdateAvailable();
    bool setMinorUpdateAvailable();
    void addAvailableComponent(const std::string& componentName);

    // "currently installed", else the tier, else the tags joined.
    std::string stateText() const;
    // "" for the installed release, else the caution text.
    std::string getCaution() const;
    // Whether the release is shown in the view (1 cli, 2 web, 4 query, 8 other).
    bool isVisible(unsigned view) const;

    // Whether the best build for `os` is not deprecated; false also when no
    // build serves `os` at all.
    bool hasSupportedBuild(const Opsys& os) const;
    // Whether the other release's product is one this release's product
    // declares incompatible.
    bool isIncompatibleWith(const Release& other) const;

    int installationState() const { return installationState_; }
    const std::string& currentRelease() const { return currentRelease_; }
    const std::vector<std::string>& availableComponents() const { return availableComponents_; }

private:
    void requireChecked() const;
    std::string modeName(bool forAction) const;

    int installationState_ = STATE_NOT_CHECKED;
    int updateMode_ = MODE_NOT_CALCULATED;
    std::string currentRelease_;
    bool majorUpdate_ = false;
    bool minorUpdate_ = false;
    std::vector<std::string> availableComponents_;
};

typedef std::shared_ptr<Release> ReleasePtr;

#endif

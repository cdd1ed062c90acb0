// The catalog's lists, lookups, walk and release selection. Reading the
// catalog files is in CatalogReader.cpp, the filters in ReleaseFilters.cpp.

#include "catalog/BuildManager.h"

#include <algorithm>

#include "common/Log.h"
#include "common/error.h"
#include "messages/format.h"

// Searches, walks and edits the lists of releases and add-ons that the constructor filled. The
// release states come first: calculateReleaseStates has each release work out its state against
// the repository, and the lookups of installed releases read that state. Selection is a flag on
// each release, set here and read back by isProductSelected and selectedReleaseIds. The walk hands
// over unselected releases too, so a visitor that wants only selected ones must test the flag
// itself.
BuildManager::Visitor::~Visitor() = default;
void BuildManager::Visitor::leaveRelease(const ReleasePtr&) {}
void BuildManager::Visitor::visitAddon(const AddonPtr&) {}
void BuildManager::Visitor::visitBuild(const BuildPtr&) {}

BuildManager::~BuildManager() = default;

void BuildManager::calculateReleaseStates(Repository& repository) {
    for (const ReleasePtr& release : releases) release->calculateState(repository);
}

// The add-ons come after the last release, so a visitor can gather the releases first and match
// the add-ons against them in visitAddon.
void BuildManager::accept(Visitor& visitor) {
    for (const ReleasePtr& release : releases) {
        visitor.visitRelease(release);
        for (const BuildPtr& build : release->builds) visitor.visitBuild(build);
        visitor.leaveRelease(release);
    }
    for (const AddonPtr& addon : addons) visitor.visitAddon(addon);
}

ProductPtr BuildManager::getProduct(const std::string& productId) const {
    for (const ReleasePtr& release : releases)
        if (release->product->id == productId) return release->product;
    return ProductPtr();
}

ReleasePtr BuildManager::findReleaseById(const std::string& releaseId) const {
    for (const ReleasePtr& release : releases)
        if (release->id == releaseId) return release;
    return ReleasePtr();
}

std::string BuildManager::installedReleaseId(const std::string& productId) const {
    for (const ReleasePtr& release : releases)
        if (release->product->id == productId && release->isCurrentlyInstalled()) return release->id;
    return std::string();
}

std::string BuildManager::installedReleaseVersion(const std::string& productId) const {
    const std::string releaseId = installedReleaseId(productId);
    if (releaseId.empty()) return std::string();
    // The id is searched for over all products, so this relies on release ids being unique across
    // the catalog.
    const ReleasePtr release = findReleaseById(releaseId);
    return release ? release->version.version : std::string();
}

std::string BuildManager::installedVersionOf(const std::string& productId) const {
    for (const ReleasePtr& release : releases)
        if (release->product->id == productId && release->isActual() && !release->currentRelease().empty())
            return release->currentRelease();
    return std::string();
}

std::string BuildManager::latestReleaseId(const std::string& productId) const {
    const Version zero("0");
    // Points at the local zero or into a release held by the list, so nothing is copied; the list
    // must not change during the loop.
    const Version* best = &zero;
    std::string result;
    for (const ReleasePtr& release : releases) {
        if (release->product->id != productId) continue;
        // The strict comparison keeps the earlier release on a tie: of 17.0, 18.0 and a second
        // 18.0 the first 18.0 wins. A release of version 0 is not returned.
        if (version_greater(release->version, *best)) {
            best = &release->version;
            result = release->id;
        }
    }
    return result;
}

void BuildManager::selectRelease(const std::string& productId, const std::string& releaseId) {
    bool tookPart = false;
    bool found = false;
    for (const ReleasePtr& release : releases) {
        if (!productId.empty() && release->product->id != productId) continue;
        tookPart = true;
        // Flags change during the search, so when the id turns out to be missing, the releases
        // that took part are left deselected as the error is thrown.
        release->selected = release->id == releaseId;
        if (release->selected) found = true;
    }
    if (found) return;
    const std::string productText = productId.empty() ? formatMessage("<default=%s>", {MessageArg("quarn")}) : productId;
    // No release took part: the product is unknown or, with an empty productId, the catalog has no
    // releases. Otherwise the release id is the part not found.
    if (!tookPart)
        throw error(2, 1, 1, 2) << msgf("err_no_product_id", productText) << "\n"
                                << Messages::get("err_no_prod_rel_id_advice");
    throw error(2, 1, 1, 2) << msgf("err_no_release_id", releaseId, productText) << "\n"
                            << Messages::get("err_no_prod_rel_id_advice");
}

void BuildManager::deselectProduct(const std::string& productId) {
    for (const ReleasePtr& release : releases)
        if (release->product->id == productId) release->selected = false;
}

void BuildManager::deselectAllReleases() {
    for (const ReleasePtr& release : releases) release->selected = false;
}

bool BuildManager::isProductSelected(const std::string& productId) const {
    return std::any_of(releases.begin(), releases.end(), [&](const ReleasePtr& r) {
        return r->product->id == productId && r->selected;
    });
}

std::vector<std::string> BuildManager::selectedReleaseIds() const {
    std::vector<std::string> ids;
    for (const ReleasePtr& release : releases)
        if (release->selected) ids.push_back(release->id);
    return ids;
}

void BuildManager::removeRelease(const std::weak_ptr<Release>& release) {
    // Must precede the conversion below, which would throw for an expired pointer even with
    // nothing to remove.
    if (releases.empty()) return;
    const ReleasePtr target(release);  // throws std::bad_weak_ptr when expired
    // Compares pointers, not ids: another release object with the same id is left alone.
    const auto it = std::find(releases.begin(), releases.end(), target);
    if (it != releases.end()) releases.erase(it);
}

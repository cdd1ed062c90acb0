// Narrowing the catalog's release list to what may be offered here, the
// notices for the user, and the display policy of hide_tags.

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "catalog/BuildManager.h"
#include "common/Log.h"
#include "common/Messages.h"
#include "common/Opsys.h"
#include "common/error.h"
#include "messages/format.h"

namespace {

// The releases of each product, in list order: one pass over the list instead
// of one per product.
std::unordered_map<std::string, std::vector<ReleasePtr>> releasesByProduct(
    const BuildManager::releases_t& releases) {
    std::unordered_map<std::string, std::vector<ReleasePtr>> byProduct;
    for (const ReleasePtr& release : releases) byProduct[release->product->id].push_back(release);
    return byProduct;
}

template <class Predicate>
void removeIf(BuildManager::releases_t& releases, Predicate drop) {
    releases.erase(std::remove_if(releases.begin(), releases.end(), drop), releases.end());
}

}  // namespace

// Finds the releases of products that conflict with an installed product.
class BuildManager::to_remove : public BuildManager::Visitor {
public:
    explicit to_remove(BuildManager& catalog) {
        // The installed version of every product, gathered once: the
        // release-by-release lookup would scan the whole list per product.
        // The releases of each product and of each product entry that
        // declares another product incompatible, in list order: the
        // conflicts of an installed product are looked up, not searched for
        // among all releases.
        const BuildManager::releases_t& releases = catalog.releases;
        for (std::size_t i = 0; i < releases.size(); ++i) {
            const Release& release = *releases[i];
            const std::string& pid = release.product->id;
            releasesOf_[pid].push_back(i);
            // Keyed by the product object, not its id, because entries that share an id may
            // declare different incompatibilities; releasesOf_ pools them by id.
            std::vector<std::size_t>& ofEntry = releasesOfEntry_[release.product.get()];
            // An empty list marks the first release of this entry, so its declarations are
            // recorded once however many releases it has. That is why the position is pushed only
            // afterwards.
            if (ofEntry.empty())
                for (const std::string& other : release.product->incompatibleWith)
                    declaredBy_[other].push_back(release.product.get());
            ofEntry.push_back(i);
            // The first actual release that reports an installed version settles it for the
            // product id; later ones are passed over.
            if (installedVersion_.count(pid)) continue;
            if (release.isActual() && !release.currentRelease().empty())
                installedVersion_[pid] = release.currentRelease();
        }
        releases_ = releases;
    }

    // Works once per product id, on the first release visited, and only marks releases in drop;
    // removeNotActualReleases does the erasing. Conflicts count from both sides: with A installed
    // and B declaring A incompatible, declaredBy_ leads to B's entry although A says nothing about
    // B.
    void visitRelease(const ReleasePtr& r) override {
        const std::string& pid = r->product->id;
        if (!handled_.insert(pid).second) return;
        const auto installed = installedVersion_.find(pid);
        if (installed == installedVersion_.end()) return;
        // Every release of another product that r's product declares
        // incompatible, or whose product declares r's product so. A list
        // taken once has all its releases dropped: later products skip it.
        std::vector<std::size_t> found;
        auto take = [&](const std::vector<std::size_t>& list) {
            for (std::size_t i : list)
                if (drop.insert(releases_[i].get()).second) found.push_back(i);
        };
        for (const std::string& other : r->product->incompatibleWith) {
            if (other == pid || !takenProducts_.insert(other).second) continue;
            const auto list = releasesOf_.find(other);
            if (list != releasesOf_.end()) take(list->second);
        }
        // Here only the releases of the declaring entry go, not those of another entry with the
        // same id.
        const auto declaring = declaredBy_.find(pid);
        if (declaring != declaredBy_.end())
            for (const Product* entry : declaring->second)
                if (entry->id != pid && takenEntries_.insert(entry).second) take(releasesOfEntry_.at(entry));
        // The two lookups gather positions in the order of the declarations; sorting puts the log
        // lines in list order.
        std::sort(found.begin(), found.end());
        for (std::size_t i : found)
            Log::Record(3, true) << "DEBUG: drop " << releases_[i]->id << " because version " << installed->second
                                 << " of conflicting product '" << pid << "' is already installed.";
    }

    std::unordered_set<const Release*> drop;

private:
    BuildManager::releases_t releases_;
    std::unordered_set<std::string> handled_;
    std::unordered_map<std::string, std::string> installedVersion_;
    std::unordered_map<std::string, std::vector<std::size_t>> releasesOf_;
    std::unordered_map<const Product*, std::vector<std::size_t>> releasesOfEntry_;
    std::unordered_map<std::string, std::vector<const Product*>> declaredBy_;
    std::unordered_set<std::string> takenProducts_;
    std::unordered_set<const Product*> takenEntries_;
};

void BuildManager::removeNotActualReleases() {
    Log::Record(3, true) << "DEBUG: Removing not actual releases...";
    removeIf(releases, [](const ReleasePtr& r) { return !r->isActual(); });
    // Built after the first pass, so a product entry left without actual releases no longer
    // declares any conflict.
    to_remove visitor(*this);
    accept(visitor);
    removeIf(releases, [&](const ReleasePtr& r) { return visitor.drop.count(r.get()) != 0; });
    Log::Record(3, true) << "DEBUG: Removing not actual releases: done";
}

void BuildManager::removeHiddenForCleanInstall() {
    Log::Record(3, true) << "DEBUG: Removing releases of products that are hidden for clean installation...";
    // Update modes must have been calculated before this runs. All are checked before the first
    // removal, so the list is still whole when this throws.
    for (const ReleasePtr& release : releases)
        if (release->updateMode() == Release::MODE_NOT_CALCULATED) throw internalError("BuildManager", __LINE__);
    removeIf(releases, [](const ReleasePtr& r) {
        return r->updateMode() == Release::MODE_INSTALL && r->product->hiddenToInstall;
    });
    Log::Record(3, true) << "DEBUG: Removing releases of products that are hidden for clean installation: done";
}

// Walks the list once and lets each product use each tier once, so list order decides who gets it.
// With tiers stable and beta and one product's releases tagged beta, stable, stable in that order,
// the first takes beta, the second takes stable, and the third finds nothing left and goes, unless
// it is installed or in keepIds.
void BuildManager::cropReleasesByTiers(const std::vector<std::string>& tiers, const std::vector<std::string>& keepIds) {
    Log::Record(3, true) << "DEBUG: Cropping releases by tags (" << tiers << ")";
    if (!keepIds.empty()) Log::Record(3, true) << "DEBUG: Keep releases (" << keepIds << ")";
    // No tiers means no cropping. Going on would drop everything except installed releases and
    // those in keepIds.
    if (tiers.empty()) return;

    const std::unordered_set<std::string> keep(keepIds.begin(), keepIds.end());
    std::unordered_map<std::string, std::vector<std::string>> remaining;
    releases_t kept;
    for (const ReleasePtr& release : releases) {
        auto slot = remaining.find(release->product->id);
        if (slot == remaining.end()) slot = remaining.emplace(release->product->id, tiers).first;
        std::vector<std::string>& left = slot->second;
        bool matched = false;
        for (auto it = left.begin(); it != left.end();) {
            if (!release->tags.contains(*it)) {
                ++it;
                continue;
            }
            // The tier recorded is the first match in the order of tiers, but every match is used
            // up: a release tagged stable and beta leaves neither to later releases of its
            // product.
            if (!matched) release->tier = *it;
            matched = true;
            it = left.erase(it);
        }
        // A release kept only because it is installed or listed uses up no tier, and its tier
        // field is not touched.
        if (matched || release->isCurrentlyInstalled() || keep.count(release->id)) kept.push_back(release);
    }
    releases.swap(kept);
}

void BuildManager::collectWarnings(const std::vector<std::string>& tiers) {
    warnings.clear();
    if (Opsys("Windows-server", "Microsoft", "5.2", "", "").matches(Opsys::instance(), true))
        warnings.push_back(Messages::get("os_win2003_not_supported"));

    const auto byProduct = releasesByProduct(releases);
    std::unordered_set<std::string> handled;
    for (const ReleasePtr& p : releases) {
        // Tested before the insert below, so a release without an installed version does not use
        // up its product's turn.
        if (p->currentRelease().empty()) continue;
        const Product& product = *p->product;
        if (!handled.insert(product.id).second) continue;
        const Version current(p->currentRelease());
        const Version zero("0");
        bool blocked = false;
        // Points at zero or at the version inside a release of the list, which this method does
        // not change, so the pointer stays valid until the warning is built.
        const Version* best = &zero;
        for (const ReleasePtr& q : byProduct.at(product.id)) {
            const bool inTier = std::any_of(tiers.begin(), tiers.end(),
                                            [&](const std::string& t) { return q->tags.contains(t); });
            if (!inTier || !version_greater(q->version, current)) continue;
            // The flag and the best version may come from different releases: one that is not
            // actual can still set blocked, but best takes actual ones only. With 10 installed and
            // an actual 12 that allows upgrades from 11, 10 is below 11, so blocked is set and
            // best becomes 12.
            if (version_less(current, q->upgrade_allowed_from)) blocked = true;
            if (q->isActual() && version_greater(q->version, *best)) best = &q->version;
        }
        // Without a newer actual release there is no version to name, so no warning is given.
        if (blocked && version_greater(*best, zero)) {
            warnings.push_back(msgf("upgrade_from_not_supported_versions", product.name + " " + p->currentRelease(),
                                    product.name + " " + best->version, product.upgradeArticle));
        }
    }
}

// Cuts the text at each comma or blank and ORs together the values of the words it knows; a piece
// must equal a word exactly, lower case included. For "cli,web" the first piece ends at position
// 3, the next starts at 4 and runs to the end, giving HIDE_CLI | HIDE_WEB.
unsigned BuildManager::parseHideTags(const std::string& text) {
    static const struct {
        const char* word;
        unsigned value;
    } words[] = {
        {"none", 0},
        {"cli", Release::HIDE_CLI},
        {"web", Release::HIDE_WEB},
        {"interactive", Release::HIDE_INTERACTIVE},
        {"query", Release::HIDE_QUERY},
        {"other", Release::HIDE_OTHER},
        {"all", Release::HIDE_ALL},
        {"filtered", Release::HIDE_FILTERED},
        {"nonfiltered", Release::HIDE_NONFILTERED},
        {"autoassigned", Release::HIDE_AUTOASSIGNED},
        {"inanycase", Release::HIDE_INANYCASE},
    };
    unsigned policy = 0;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type end = text.find_first_of(", ", start);
        const std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const auto known = std::find_if(std::begin(words), std::end(words),
                                        [&](const auto& w) { return piece == w.word; });
        if (known != std::end(words)) {
            policy |= known->value;
            Log::Record(3, true) << "Added control word '" << piece << "' to display tag hide policy";
        } else {
            Log::Record(2, true) << "Unrecognized control word '" << piece
                                 << "' in display tag hide policy (hide_tags attribute)";
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return policy;
}

#ifndef MORDIVAL_CATALOG_BUILDMANAGER_H
#define MORDIVAL_CATALOG_BUILDMANAGER_H

// The product catalog of the update source: every release of every product
// with its builds, and the add-ons. The constructor reads the catalog files
// completely (or throws); then the drivers compute the release states against
// the installed system, filter the list, select releases and walk it:
//
//     BuildManager catalog(fetcher, sourceBaseName(source));
//     catalog.calculateReleaseStates(repository);
//     catalog.removeNotActualReleases();
//     catalog.cropReleasesByTiers(options.releaseTiers, options.selectedReleaseIds);
//     catalog.selectRelease(productId, catalog.latestReleaseId(productId));
//
// The catalog file is the one the source location names, else
// "products.inf3": a vendor index ("vendors") naming product and add-on files,
// a single product file ("product") or a single build description ("build",
// "build_1").
//
// Lists keep reading order; filters remove entries and keep the order of the
// rest; lookups take the first match.

#include <memory>
#include <string>
#include <vector>

#include "catalog/Addon.h"
#include "catalog/Build.h"
#include "catalog/Product.h"
#include "catalog/Release.h"

class FileFetcher;
class Repository;
class TiXmlElement;

class BuildManager {
public:
    // A walk over the catalog: for each release visitRelease, visitBuild for
    // each of its builds, leaveRelease; then visitAddon for each add-on. A
    // visitor must not add or remove releases while it walks.
    class Visitor {
    public:
        virtual ~Visitor();
        virtual void visitRelease(const ReleasePtr& release) = 0;
        virtual void leaveRelease(const ReleasePtr& release);
        virtual void visitAddon(const AddonPtr& addon);
        virtual void visitBuild(const BuildPtr& build);
    };

    typedef std::vector<ReleasePtr> releases_t;
    typedef std::vector<AddonPtr> addons_t;

    releases_t releases;
    addons_t addons;
    // The product file being (or last) read; named in attribute errors.
    std::string fileNameForMessages;
    // Notices for the user made by collectWarnings.
    std::vector<std::string> warnings;

    // Reads the catalog through the fetcher; an empty name means
    // "products.inf3". Throws `error`, tinybind::err or
    // SelfUpgrade::NeedSelfUpgrade; nothing partly read is kept.
    BuildManager(FileFetcher& fetcher, const std::string& catalogFileName);
    BuildManager(const BuildManager&) = delete;
    BuildManager& operator=(const BuildManager&) = delete;
    ~BuildManager();

    // ---- states and walks ----
    void calculateReleaseStates(Repository& repository);
    void accept(Visitor& visitor);

    // ---- lookups ----
    ProductPtr getProduct(const std::string& productId) const;
    ReleasePtr findReleaseById(const std::string& releaseId) const;
    // These three read the release states.
    std::string installedReleaseId(const std::string& productId) const;
    std::string installedReleaseVersion(const std::string& productId) const;
    std::string installedVersionOf(const std::string& productId) const;
    // The id of the product's release with the highest version (above "0");
    // the earlier one on a tie; "" when none.
    std::string latestReleaseId(const std::string& productId) const;

    // ---- selection ----
    // Selects release `releaseId` among the releases of the product (of all
    // products when productId is empty) and deselects the product's others.
    // Throws a user error when the product or the release is not there.
    void selectRelease(const std::string& productId, const std::string& releaseId);
    void deselectProduct(const std::string& productId);
    void deselectAllReleases();
    bool isProductSelected(const std::string& productId) const;
    std::vector<std::string> selectedReleaseIds() const;
    // Removes the entry holding the release; a release not listed is ignored.
    // An expired pointer throws std::bad_weak_ptr unless the list is empty.
    void removeRelease(const std::weak_ptr<Release>& release);

    // ---- filters and notices (need the release states) ----
    // Drops releases not installable here and releases of products that
    // conflict with an installed product.
    void removeNotActualReleases();
    // Drops fresh installations of products hidden for clean installation.
    void removeHiddenForCleanInstall();
    // Keeps per product the first release carrying each tier, the installed
    // release and the releases named in keepIds; empty tiers keep everything.
    void cropReleasesByTiers(const std::vector<std::string>& tiers, const std::vector<std::string>& keepIds);
    // Recomputes `warnings`: unsupported systems, upgrades from versions no
    // longer supported.
    void collectWarnings(const std::vector<std::string>& tiers);

    // The hide policy bits (Release::HIDE_*) of a hide_tags text.
    static unsigned parseHideTags(const std::string& text);

private:
    struct ProductLink;
    class to_remove;

    void parseVendors(TiXmlElement* root, std::vector<ProductLink>& products, std::vector<ProductLink>& addonLinks);
    void parseIncompatibleWith(TiXmlElement* productEntry, ProductLink& link);
    void parseProduct(const ProductLink& link, const std::string& localPath);
    void parseReleases(TiXmlElement* root, const ProductPtr& product, const std::string& directory,
                       const std::string& localPath);
    void parseRelease(TiXmlElement* element, const ProductPtr& product, const std::string& directory);
    BuildPtr parseBuild(const ReleasePtr& release, TiXmlElement* element, const std::string& directory);
    void parseAddon(const ProductLink& link, const std::string& localPath);
    void parseSingleBuild(const std::string& localPath);
};

#endif

// Reading the catalog files of the update source into the BuildManager: the
// catalog file (vendor index, single product file or single build
// description), the product files and the add-on files.

#include <sstream>

#include "catalog/BuildInfFile.h"
#include "catalog/BuildManager.h"
#include "common/Log.h"
#include "common/Messages.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/strutil.h"
#include "common/tinybind.h"
#include "messages/format.h"
#include "patches/SelfUpgrade.h"
#include "sources/FileFetcher.h"
#include "sources/safe_path.h"

// One entry of the vendor index (or the made-up entry of a single product
// file).
struct BuildManager::ProductLink {
    // Id and name become the Product's own in parseProduct; for an add-on they go unused, since
    // each add-on release brings its own.
    std::string id;
    std::string name;
    // Path of the product or add-on file within the update source. Its directory part is also the
    // base for the build paths that file contains.
    std::string reference;
    bool hidden = false;
    // Set for lazy_addon entries only and passed on to each Addon read from the file.
    bool lazy = false;
    // Ids of the products named by the entry's incompatible_with elements.
    std::vector<std::string> incompatible;
};

namespace {

const char kDefaultCatalog[] = "products.inf3";

// Only builds the error; the caller throws it. The message behind key takes the path as its one
// argument.
error catalogError(const char* key, const std::string& path) { return error(1, 1, 1, 3) << msgf(key, path); }

// Runs `read` over the file at `path`. The XML layer names neither the file
// nor, for most faults, where it is; a catalog fault must tell the
// administrator both.
template <class F>
void namingFile(const std::string& path, F read) {
    // Only XML layer faults are reworded. An `error` raised by the reading code passes through as
    // it is, since its text is already made for the user.
    try {
        read();
    } catch (const tinybind::parse_err& e) {
        // This handler adds the position, so a fault "bad tag" at row 3, column 7 reads "bad tag
        // (row:3 col:7)". It stands before the general handler, which has only the text to offer.
        throw error(1, 1, 1, 3) << msgf("err_inf3_parse", path,
                                        e.text + " (row:" + std::to_string(e.row) + " col:" +
                                            std::to_string(e.column) + ")");
    } catch (const tinybind::err& e) {
        throw error(1, 1, 1, 3) << msgf("err_inf3_parse", path, e.text);
    }
}

// The attribute, or null when the element does not carry it.
const std::string* attributeIf(const TiXmlElement* element, const char* name) { return element->Attribute(std::string(name)); }

// An absent attribute and an empty one look the same here. Where the difference matters, the
// callers use attributeIf and test for null.
std::string attributeOr(const TiXmlElement* element, const char* name) {
    const std::string* value = attributeIf(element, name);
    return value ? *value : std::string();
}

// A path from catalog text, joined below the product file's directory: it
// must stay inside the update source.
std::string underDirectory(const std::string& directory, const std::string& path) {
    // The path is checked before it is joined, so the catalog text itself has to be acceptable and
    // the directory cannot mask a bad one.
    checkRelativePath(path);
    // Directory "a/b" and path "c.inf3" give "a/b/c.inf3". An empty directory adds no slash, as a
    // leading one would make the path absolute.
    return directory.empty() ? path : directory + "/" + path;
}

std::string textOf(TiXmlElement* element, bool allowEmpty) {
    return tinybind::textOf(tinybind::ElementRef(element), allowEmpty);
}

// Display names for parseSingleBuild, because a build description supplies a product id but no
// product name. An id not listed here serves as its own name.
const struct {
    const char* id;
    const char* name;
} kSingleBuildProductNames[] = {
    {"quarn", "Quarn"},
    {"brindlepage", "Brindlepage"},
    {"sso", "DUV"},
};

}  // namespace

// Reads in two stages: the catalog file yields links, then each linked file is fetched and parsed.
// A single build description needs no second stage, as parseSingleBuild adds its release directly.
BuildManager::BuildManager(FileFetcher& fetcher, const std::string& catalogFileName) {
    Log::Record(3, true) << "BuildManager::BuildManager: source_filename=" << catalogFileName;
    const std::string name = catalogFileName.empty() ? std::string(kDefaultCatalog) : catalogFileName;
    const std::string localPath = fetcher.getFile(name, std::string());
    if (localPath.empty()) throw error(1, 1, 1, 2) << Messages::get("err_read_prodsinfo") << name;

    // The links are plain copies of the text, so they outlive the XML document, which is closed
    // when the lambda ends.
    std::vector<ProductLink> productLinks;
    std::vector<ProductLink> addonLinks;
    namingFile(localPath, [&] {
        tinybind::Document document(localPath);
        TiXmlElement* root = document.rootElement();
        const std::string kind = root->ValueStr();
        if (kind == "vendors") {
            // Comes before the entries are read, so that a catalog asking for a newer program ends
            // the reading before its contents are interpreted.
            SelfUpgrade::check_required_QM_version(root);
            parseVendors(root, productLinks, addonLinks);
        } else if (kind == "product") {
            SelfUpgrade::check_required_QM_version(root);
            ProductLink link;
            link.id = attributeOr(root, "id");
            link.name = attributeOr(root, "name");
            link.hidden = to_bool(attributeOr(root, "hidden_to_install"));
            // The link points back at the catalog file itself, which the loop below fetches and
            // reads again through parseProduct like a product file from an index.
            link.reference = basename_of(localPath);
            productLinks.push_back(link);
        } else if (kind == "build" || kind == "build_1") {
            // Opens the file anew through BuildInfFile and leaves both link lists empty, so the
            // loops below do nothing.
            parseSingleBuild(localPath);
        } else {
            throw error(1, 1, 1, 3) << "Unsupported config file";
        }
    });

    // Runs outside the namingFile call above: parseProduct has its own, so a fault is reported
    // under the product file's path and not the catalog's. Index order becomes the order of the
    // releases list, on which the first-match lookups depend.
    for (const ProductLink& link : productLinks) {
        // The reference is catalog text, so it is checked before it reaches the fetcher.
        checkRelativePath(link.reference);
        parseProduct(link, fetcher.getFile(link.reference, std::string()));
    }
    for (const ProductLink& link : addonLinks) {
        checkRelativePath(link.reference);
        parseAddon(link, fetcher.getFile(link.reference, std::string()));
    }
}

void BuildManager::parseVendors(TiXmlElement* root, std::vector<ProductLink>& products,
                                std::vector<ProductLink>& addonLinks) {
    for (TiXmlElement* vendor = root->FirstChildElement("vendor"); vendor;
         vendor = vendor->NextSiblingElement("vendor")) {
        TiXmlElement* list = tinybind::firstChild(tinybind::ElementRef(vendor), "products").element;
        // Goes through all children and not one name at a time, since products and add-ons may be
        // mixed in the list.
        for (TiXmlElement* entry = list->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
            const std::string kind = entry->ValueStr();
            // Other elements are passed over without an error.
            if (kind != "product" && kind != "addon" && kind != "lazy_addon") continue;
            ProductLink link;
            link.id = attributeOr(entry, "id");
            link.name = attributeOr(entry, "name");
            link.reference = attributeOr(entry, "reference");
            const bool hidden = to_bool(attributeOr(entry, "hidden_to_install"));
            // Only a product uses the hidden flag and the incompatible_with list; on add-on
            // entries they have no effect.
            if (kind == "product") {
                link.hidden = hidden;
                parseIncompatibleWith(entry, link);
                products.push_back(link);
            } else {
                link.lazy = kind == "lazy_addon";
                addonLinks.push_back(link);
            }
        }
    }
}

void BuildManager::parseIncompatibleWith(TiXmlElement* productEntry, ProductLink& link) {
    for (TiXmlElement* other = productEntry->FirstChildElement("incompatible_with"); other;
         other = other->NextSiblingElement("incompatible_with")) {
        const std::string* id = attributeIf(other, "prod_id");
        // Only a missing attribute is refused; an empty one is stored as an empty id.
        if (!id) {
            std::ostringstream text;
            text << "There is no attribute '" << "prod_id" << "' in element " << "incompatible_with"
                 << " (row:" << other->Row() << " col:" << other->Column() << ")";
            // The constructor runs this within namingFile, which turns the exception into a user
            // error with the catalog's path, so the text here needs only row and column.
            throw tinybind::err(1, text.str());
        }
        link.incompatible.push_back(*id);
    }
}

// Takes the product's identity from the link, its packages, codes and links from the file, and
// then has parseReleases add the releases, which share this one Product object.
void BuildManager::parseProduct(const ProductLink& link, const std::string& localPath) {
    Log::Record(3, true) << "Try to read and parse " << localPath;
    namingFile(localPath, [&] {
        tinybind::Document document(localPath);
        TiXmlElement* root = document.FirstChildElement();
        if (!root) throw catalogError("err_inf3_root", localPath);
        if (root->ValueStr() != "product") throw catalogError("err_inf3_nonprod", localPath);
        // The file must carry an id, but the product is given the link's. For a single product
        // file the link was made from this same root, so a missing id is caught here too.
        if (attributeOr(root, "id").empty()) throw catalogError("err_inf3_noid", localPath);
        SelfUpgrade::check_required_QM_version(root);

        ProductPtr product = std::make_shared<Product>();
        product->id = link.id;
        product->name = link.name;
        product->hiddenToInstall = link.hidden;
        product->incompatibleWith = link.incompatible;
        // Each keypackages element becomes one inner list, while upgrade and product codes of all
        // groups are pooled. Groups with packages a, b and c, where c stands in the second, give
        // {{a, b}, {c}}.
        for (TiXmlElement* group = root->FirstChildElement("keypackages"); group;
             group = group->NextSiblingElement("keypackages")) {
            std::vector<std::string> names;
            for (TiXmlElement* e = group->FirstChildElement("keypackage"); e; e = e->NextSiblingElement("keypackage"))
                names.push_back(textOf(e, false));
            product->keypackages.push_back(names);
            for (TiXmlElement* e = group->FirstChildElement("upgrade_code"); e;
                 e = e->NextSiblingElement("upgrade_code"))
                product->upgradeCodes.push_back(textOf(e, false));
            for (TiXmlElement* e = group->FirstChildElement("product_code"); e;
                 e = e->NextSiblingElement("product_code"))
                product->productCodes.push_back(textOf(e, false));
        }
        // Only the first group has to name a package; later groups may be empty. The empty() test
        // on the outer list must come first, as front() needs an element.
        if (product->keypackages.empty() || product->keypackages.front().empty())
            throw catalogError("err_prod_keypkg", localPath);

        // Pairs an element name with the Product field that takes its src attribute, so a further
        // link of this kind needs only a row here.
        const struct {
            const char* element;
            std::string Product::*field;
        } links[] = {
            {"active_icon", &Product::activeIcon},
            {"disabled_icon", &Product::disabledIcon},
            {"product_site", &Product::productSite},
            {"kb_article_upgrade_from_not_supported_versions", &Product::upgradeArticle},
        };
        // An absent element leaves the field at its default; one without src sets it to an empty
        // string.
        for (const auto& l : links)
            if (TiXmlElement* e = root->FirstChildElement(l.element)) (*product).*l.field = attributeOr(e, "src");

        // Must be set before the releases are read: parseRelease and parseBuild quote it in their
        // messages.
        fileNameForMessages = localPath;
        // The directory comes from the reference and not from localPath, because build paths are
        // relative to the update source and not to the fetched copy. With reference "x/p.inf3",
        // config "b/q.inf3" becomes "x/b/q.inf3".
        parseReleases(root, product, dirname_of(link.reference), localPath);
    });
}

void BuildManager::parseReleases(TiXmlElement* root, const ProductPtr& product, const std::string& directory,
                                 const std::string& localPath) {
    int count = 0;
    for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        // Both element names are accepted in one pass, which keeps the releases in document order.
        if (e->ValueStr() != "release" && e->ValueStr() != "release_1") continue;
        ++count;
        parseRelease(e, product, directory);
    }
    // Counts release elements, not releases kept. A product whose releases were all dropped for
    // lack of builds is therefore no error.
    if (count == 0) throw catalogError("err_inf3_norel", localPath);
}

namespace {

// Files one entry per version element under the product id. The information is optional for a
// release, unlike for an add-on, and only the first compatibility_info element is read.
void parseBestWith(TiXmlElement* element, Release& release) {
    TiXmlElement* info = element->FirstChildElement("compatibility_info");
    if (!info) {
        Log::Record(3, true) << "parseBestWith: no compatibility info in " << release.name;
        return;
    }
    for (TiXmlElement* best = info->FirstChildElement("best_with"); best;
         best = best->NextSiblingElement("best_with")) {
        const std::string productId = attributeOr(best, "product_id");
        // An entry that names no product is refused, though leaving out compatibility_info
        // altogether is fine.
        if (productId.empty()) throw error() << "Empty prod_id in best_with";
        for (TiXmlElement* v = best->FirstChildElement("version"); v; v = v->NextSiblingElement("version")) {
            const std::string version = textOf(v, false);
            if (version.empty()) throw error() << "Empty version in prod_id=" << productId << " in best_with";
            Log::Record(3, true) << "parseBestWith: product " << release.name << " best with " << productId << " "
                                 << version;
            release.bestWith.emplace(productId, version);
        }
    }
}

}  // namespace

void BuildManager::parseRelease(TiXmlElement* element, const ProductPtr& product, const std::string& directory) {
    // Only a refusal names the position: a catalog holds thousands of releases.
    auto position = [element] {
        std::ostringstream text;
        text << " (row " << element->Row() << ", col " << element->Column() << ")";
        return text.str();
    };

    // The order of the rows is the order of values[], which is passed on to the Release
    // constructor by index. A row moved here would swap the arguments there.
    static const struct {
        const char* attribute;
        const char* key;
    } required[] = {
        {"id", "err_inf3_relid"},
        {"name", "err_inf3_relname"},
        {"version", "err_inf3_relver"},
        {"upgrade_allowed_from", "err_inf3_upgalw"},
    };
    std::string values[4];
    for (int i = 0; i < 4; ++i) {
        const std::string* value = attributeIf(element, required[i].attribute);
        // Reports the first attribute missing. Presence is all that is tested; an empty value goes
        // on to the constructor.
        if (!value) throw error(1, 1, 1, 3) << msgf(required[i].key, fileNameForMessages, position());
        values[i] = *value;
    }
    ReleasePtr release;
    try {
        release = std::make_shared<Release>(product, values[0], values[1], values[2], values[3]);
    } catch (error& e) {
        // The version's own complaint does not say where the version was.
        e.setCodes(1, 1, 1, 3) << "In release " << values[0] << " of file " << fileNameForMessages
                               << position() << ":";
        // Rethrows the same object, now with the codes and text added above. That works because it
        // was caught by reference.
        throw;
    }

    // For these optional attributes an absent one keeps the release's default, while one that is
    // present but empty overwrites it.
    if (const std::string* v = attributeIf(element, "details_url")) release->details_url = *v;
    if (const std::string* v = attributeIf(element, "tags")) release->tags.assign(*v);
    if (const std::string* v = attributeIf(element, "hide_tags")) release->hidePolicy = parseHideTags(*v);
    if (const std::string* v = attributeIf(element, "whp_api_version")) release->whp_api_version = *v;
    if (const std::string* v = attributeIf(element, "dispatcher_api_version")) release->dispatcher_api_version = *v;
    if (TiXmlElement* caution = element->FirstChildElement("caution")) release->caution = textOf(caution, true);

    for (TiXmlElement* b = element->FirstChildElement("build"); b; b = b->NextSiblingElement("build"))
        release->addBuild(parseBuild(release, b, directory));
    // A release without builds is logged and left out of the list, so one such entry does not stop
    // the reading of the catalog.
    if (release->builds.empty()) {
        Log::Record(1, true) << "In release " << release->id << " no builds";
        return;
    }
    parseBestWith(element, *release);
    // The release joins the list only when complete, so what the list holds from here has at least
    // one build.
    releases.push_back(release);
}

// Serves releases and add-ons alike; parseAddon passes a null release. The caller attaches the
// returned build to its owner.
BuildPtr BuildManager::parseBuild(const ReleasePtr& release, TiXmlElement* element, const std::string& directory) {
    auto position = [this, element] {
        std::ostringstream text;
        text << " (" << fileNameForMessages << ": row " << element->Row() << ", col " << element->Column() << ")";
        return text.str();
    };
    // Returns the value by copy and throws for a missing attribute; an empty one is let through.
    auto required = [&](const char* attribute, const char* key) {
        const std::string* value = attributeIf(element, attribute);
        if (!value) throw error(1, 1, 1, 3) << msgf(key, fileNameForMessages, position());
        return *value;
    };
    const std::string osName = required("os_name", "err_inf3_osname");
    const std::string osVendor = required("os_vendor", "err_inf3_vndr");
    const std::string osVersion = required("os_version", "err_inf3_osver");
    const std::string osArch = required("os_arch", "err_inf3_osarch");
    const std::string environment = attributeOr(element, "environment");
    const std::string config = required("config", "err_inf3_bcfg");
    // Only the exact text "true" counts; "1" or "True" leave the build not deprecated.
    const bool deprecated = attributeOr(element, "deprecated") == "true";

    // The empty argument is the system's release name, which a catalog entry does not supply;
    // parseSingleBuild fills it from the description.
    BuildPtr build = std::make_shared<Build>(release, osName, osVendor, osVersion, osArch, std::string(),
                                             environment, underDirectory(directory, config), deprecated);
    build->baseDirectory = directory;
    // The attribute gives one path, which goes through the same check and joining as the config
    // path.
    if (const std::string* patches = attributeIf(element, "patches"))
        build->patches.push_back(underDirectory(directory, *patches));
    return build;
}

void BuildManager::parseAddon(const ProductLink& link, const std::string& localPath) {
    Log::Record(3, true) << "DEBUG: BuildManager::parseAddon: " << localPath;
    namingFile(localPath, [&] {
        tinybind::Document document(localPath);
        TiXmlElement* root = document.rootElement("addon");
        const std::string directory = dirname_of(link.reference);
        // Each release element makes an Addon of its own; all of them share the link's lazy flag.
        for (TiXmlElement* e = root->FirstChildElement("release"); e; e = e->NextSiblingElement("release")) {
            AddonPtr addon = std::make_shared<Addon>(attributeOr(e, "id"), attributeOr(e, "name"),
                                                     attributeOr(e, "version"), link.lazy);
            TiXmlElement* info = e->FirstChildElement("compatibility_info");
            // An add-on is matched to releases by its compatibility data, so a missing section is
            // an error here.
            if (!info) throw error(1, 1, 1, 3) << "Absent compatibility_info in addon";
            for (TiXmlElement* c = info->FirstChildElement("compatible"); c; c = c->NextSiblingElement("compatible"))
                addon->addCompatible(attributeOr(c, "product_id"), attributeOr(c, "from_version"),
                                     attributeOr(c, "to_version"));
            // Tested after the loop, so a compatibility_info section that yields no compatible
            // entry is refused as well.
            if (!addon->hasCompatibility())
                throw error(1, 1, 1, 3) << "Absent compatibility info in addon " << addon->id;
            // The list shares the object, so the builds added below show up in it. An add-on
            // without builds stays listed, whereas such a release is dropped.
            addons.push_back(addon);
            for (TiXmlElement* b = e->FirstChildElement("build"); b; b = b->NextSiblingElement("build")) {
                BuildPtr build = parseBuild(ReleasePtr(), b, directory);
                addon->builds.push_back(build);
                Log::Record(3, true) << "Addon add " << build->description();
            }
            if (addon->builds.empty()) Log::Record(1, true) << "In Addon " << addon->id << " no builds";
        }
    });
}

// Makes a catalog of one product, one release and one build from a single description, so that
// lookups, selection and walks work as with a full catalog.
void BuildManager::parseSingleBuild(const std::string& localPath) {
    // The bare file name also serves as the build's config path, which places the description at
    // the top of the update source.
    const std::string configName = basename_of(localPath);
    const BuildInfFile description(localPath, configName);

    ProductPtr product = std::make_shared<Product>();
    product->id = description.product_id;
    // The id is the fallback name, replaced below when the table knows the product.
    product->name = description.product_id;
    for (const auto& known : kSingleBuildProductNames)
        if (description.product_id == known.id) product->name = known.name;
    product->keypackages = description.product_keypackages;
    product->upgradeCodes = description.upgrade_codes;
    product->productCodes = description.product_codes;
    // Without a key package the product's installation cannot be recognised,
    // and every release state would be guesswork.
    if (product->keypackages.empty() || product->keypackages.front().empty())
        throw catalogError("err_prod_keypkg", localPath);

    // A version the constructor refuses is reported without the row and column that parseRelease
    // adds, since the description is read through BuildInfFile and not element by element.
    ReleasePtr release = std::make_shared<Release>(product, description.release_id, description.release_name,
                                                   description.release_version, description.upgrade_allowed_from);
    BuildPtr build = std::make_shared<Build>(release, description.os_name, description.os_vendor,
                                             description.os_version, description.os_arch,
                                             description.os_release_name, description.environment, configName,
                                             description.deprecated == "true");
    release->addBuild(build);
    releases.push_back(release);
}

// The product selection page: the catalog's products with their releases and
// installation types, the product choice and the icon request.

#include "web/backend/BackendProtocol.h"

#include "catalog/BuildInfFile.h"
#include "catalog/BuildManager.h"
#include "common/Log.h"
#include "common/Opsys.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "components/TextVariables.h"
#include "run/Feedback.h"
#include "sources/FileFetcher.h"

// Builds the product selection page from the catalog and reads back the chosen products and the
// icon request. sendReleases groups the releases by product and asks addInstallationTypes to
// complete each one; that method reads the build descriptions through the given fetcher and keeps
// them in the BackendProtocol object for later page views. A release whose description cannot be
// read is left out while the others are still sent. On the way back, each "product" element
// becomes a ProductSelection, which describe can put into words.
std::string describe(const ProductSelection& selection) {
    std::string text = selection.id + "-" + selection.release_id;
    // Id "web", release "2.0" and type "Full" without customizing give "web-2.0(Full,
    // customize=0)"; without a type the text ends at "web-2.0".
    if (!selection.installation_type.empty())
        text += "(" + selection.installation_type + ", customize=" + (selection.customize ? "1" : "0") + ")";
    return text;
}

// Relies on the releases of one product standing next to each other in the catalog. The order A,
// A, B gives two products, whereas A, B, A would give three, with A twice.
void BackendProtocol::sendReleases(const BuildManager& catalog, FileFetcher& fetcher) {
    const Opsys os = Opsys::instance();
    TiXmlElement* products = new TiXmlElement("products");
    std::unique_ptr<TiXmlElement> product;
    std::unique_ptr<TiXmlElement> releases;
    std::string runProduct;
    // Closes the current product and passes its elements to the tree. Before the first product it
    // does nothing; after the loop it is called once more, as no change of product follows the
    // last one.
    const auto finishProduct = [&] {
        if (!product) return;
        product->LinkEndChild(releases.release());
        products->LinkEndChild(product.release());
    };
    for (const ReleasePtr& pointer : catalog.releases) {
        const checked_pointer<Release> release(pointer.get());
        const std::string& productId = release->product->id;
        if (!product || productId != runProduct) {
            finishProduct();
            runProduct = productId;
            product.reset(new TiXmlElement("product"));
            product->SetAttribute("name", release->product->name);
            product->SetAttribute("id", productId);
            const std::string current = catalog.installedVersionOf(productId);
            if (!current.empty()) product->SetAttribute("current_version", current);
            if (catalog.isProductSelected(productId)) product->SetAttribute("selected", "true");
            if (!release->product->productSite.empty()) {
                TiXmlElement* site = new TiXmlElement("product_site");
                site->SetAttribute("src", release->product->productSite);
                product->LinkEndChild(site);
            }
            releases.reset(new TiXmlElement("releases"));
        }
        // Comes after the product has been started, so a product without any build for this system
        // still appears, with an empty "releases".
        if (!release->hasSupportedBuild(os)) continue;

        std::unique_ptr<TiXmlElement> element(new TiXmlElement("release"));
        element->SetAttribute("id", release->id);
        element->SetAttribute("version", release->version.format());
        element->SetAttribute("name", release->name);
        if (release->isVisible(Release::HIDE_WEB)) element->SetAttribute("display_tag", release->stateText());
        if (release->selected) element->SetAttribute("selected", "true");
        element->SetAttribute("action", release->actionName());
        if (release->isCurrentlyInstalled()) {
            element->SetAttribute("num_of_not_installed_components",
                                  static_cast<int>(release->availableComponents().size()));
            // One build that can be uninstalled is enough to offer it for the release.
            bool removable = false;
            for (const BuildPtr& build : release->builds)
                if (build->uninstallSupport) removable = true;
            if (removable) element->SetAttribute("uninstall_support", "true");
        }
        if (!release->details_url.empty()) {
            // A copy, because expandVariables changes the string in place and the catalog should
            // keep the variables unexpanded.
            std::string details = release->details_url;
            expandVariables(details);
            element->SetAttribute("details_url", details);
        }
        // A failure here costs one release and not the page. The unfinished element is still held
        // by its unique_ptr, so continue frees it.
        try {
            addInstallationTypes(element.get(), *release, fetcher);
        } catch (const error& e) {
            Log::Record(0, true) << "Can't get installation types for " << release->id << "\n: " << e.text();
            continue;
        }
        releases->LinkEndChild(element.release());
    }
    finishProduct();
    if (feedbackConsentUndecided()) products->SetAttribute("customer_feedback_required", "true");
    replyRoot().element->LinkEndChild(products);
}

// Adds the types named in the description of the best build for this system, followed by the
// standard ones. Having no such build throws, which sendReleases logs before it skips the release.
void BackendProtocol::addInstallationTypes(TiXmlElement* releaseElement, const Release& release,
                                           FileFetcher& fetcher) {
    const BuildPtr build = SelectBestBuild(release, Opsys::instance());
    if (!build) throw internalError("BackendProtocol", __LINE__);

    // Every page view of the product page asks for the list again; the build
    // descriptions of one source are read once.
    if (buildFilesFetcher_ != &fetcher) {
        buildFiles_.clear();
        buildFilesFetcher_ = &fetcher;
    }
    // A reference into the map: a config asked for the first time gets an empty slot, which is
    // filled below.
    std::shared_ptr<BuildInfFile>& description = buildFiles_[build->config];
    if (!description) {
        try {
            description = std::make_shared<BuildInfFile>(fetcher.getFile(build->config, std::string()), build->config);
        } catch (...) {
            // Removes the empty slot, so a failed read leaves no trace and the next page view
            // tries again. The reference is invalid from here on, which is why nothing but the
            // rethrow may follow.
            buildFiles_.erase(build->config);
            throw;
        }
    }

    TiXmlElement* types = new TiXmlElement("installation_types");
    bool hasFull = false;
    const auto addType = [&](const std::string& name, const std::string& text) {
        TiXmlElement* type = new TiXmlElement("type");
        type->SetAttribute("name", name);
        type->SetAttribute("description", text);
        types->LinkEndChild(type);
    };
    for (const BuildInfFile::insttype_t& type : description->installation_types) {
        addType(type.name, type.description);
        if (type.name == "Full") hasFull = true;
    }
    // "Full" is offered for each release. A description with "Server" alone gives Server, Full,
    // Custom; one with "Full" and "Server" gives Full, Server, Custom. The comparison is exact, so
    // "full" would not count.
    if (!hasFull) addType("Full", "Install all components.");
    addType("Custom", "Custom components selection. Recommended only for experienced users.");
    releaseElement->LinkEndChild(types);
}

// Besides returning the choice, this stores the administrator's consent to feedback, and does so
// before the products are read. Products keep the order of the request, and repeated ones are not
// merged.
std::vector<ProductSelection> BackendProtocol::parseProductSelection(const tinybind::ElementRef& root) {
    const tinybind::ElementRef products = tinybind::firstChild(root, "products");
    // Without the attribute no consent is recorded either way, so a missing answer is not taken
    // for a refusal.
    if (products.element->Attribute("customer_feedback_enabled"))
        setFeedbackConsent(tinybind::readBoolAttribute(products, "customer_feedback_enabled"));
    std::vector<ProductSelection> list;
    for (ChildCursor product(products, "product"); product; ++product) {
        const tinybind::ElementRef ref(product.get());
        ProductSelection selection;
        selection.id = tinybind::attribute(ref, "id");
        selection.release_id = tinybind::attribute(ref, "release_id");
        selection.installation_type = tinybind::attribute(ref, "installation_type");
        // Read only if present; otherwise the selection keeps the default of its type.
        if (product->Attribute("customize")) selection.customize = tinybind::readBoolAttribute(ref, "customize");
        list.push_back(selection);
    }
    return list;
}

// Both values are attributes of the "command" element itself and not of children below it.
ProductIconRequest BackendProtocol::parseProductEnabled(const tinybind::ElementRef& root) {
    const tinybind::ElementRef command = tinybind::firstChild(root, "command");
    ProductIconRequest request;
    request.prodId = tinybind::attribute(command, "prod_id");
    request.enabled = tinybind::readBoolAttribute(command, "enabled");
    return request;
}

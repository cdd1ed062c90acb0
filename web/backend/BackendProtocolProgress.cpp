// The replies of the installation progress page: per-product progress with
// the console text, and the log.

#include "web/backend/BackendProtocol.h"

#include <algorithm>
#include <vector>

#include "catalog/BuildManager.h"
#include "common/Log.h"
#include "common/base64.h"
#include "common/error.h"
#include "run/ProductsProgress.h"

namespace {

// Builds the replies of the progress page from two sources: a snapshot of the catalog's releases
// taken by progressProducts, and the running counts of ProductsProgress. sendProgress matches the
// two by the address of the release, and falls back on the selected releases of the snapshot while
// there are no counts. An action that cannot be named is kept in the snapshot as text and thrown
// by productElement once that product is to be shown. The log and data replies stand apart and
// just wrap what they are given.
const char* stateWord(std::int32_t state) {
    switch (state) {
    case ProductsProgress::state_waiting: return "waiting";
    case ProductsProgress::state_started: return "started";
    case ProductsProgress::state_in_progress: return "in_progress";
    case 3: return "completed";
    case ProductsProgress::state_failed: return "failed";
    default: return nullptr;
    }
}

// The kept failure is thrown before the element is allocated. Products that are not shown do not
// pass through here, so their failures do not disturb the page.
TiXmlElement* productElement(const ProgressProduct& release) {
    if (!release.actionFailure.empty()) throw error(3, 1, 1, 3) << release.actionFailure;
    TiXmlElement* product = new TiXmlElement("product");
    product->SetAttribute("id", release.id);
    product->SetAttribute("name", release.name);
    product->SetAttribute("action", release.action);
    product->SetAttribute("version", release.version);
    return product;
}

}  // namespace

// Copies what the page needs from each release, selected or not. The pointer to the release is
// kept too, and sendProgress uses it to recognise the release by address.
std::vector<ProgressProduct> BackendProtocol::progressProducts(const BuildManager& catalog) {
    std::vector<ProgressProduct> products;
    for (const ReleasePtr& release : catalog.releases) {
        ProgressProduct product{release.get(), release->selected, release->product->id, release->product->name,
                                std::string(), release->version.format(), std::string()};
        try {
            product.action = release->actionName();
        } catch (const error& e) {
            // Storing the text lets the loop go on with the other releases. A single newline at
            // the end is cut off: "failed\n" becomes "failed".
            product.actionFailure = e.text();
            if (!product.actionFailure.empty() && product.actionFailure.back() == '\n')
                product.actionFailure.pop_back();
        }
        products.push_back(product);
    }
    return products;
}

void BackendProtocol::sendProgress(const std::string& console, bool finished, bool succeeded,
                                   const std::vector<ProgressProduct>& releases) {
    // Before the job's installer has counted any package there is no record
    // yet: the products are waiting, which is no error for the page.
    std::vector<ProductsProgress::Item> items;
    // Without an instance the list stays empty, which leads to the same branch as an instance that
    // has no items yet.
    if (ProductsProgress* progress = ProductsProgress::instance()) progress->get_progress(items);

    TiXmlElement* products = new TiXmlElement("products");
    replyRoot().element->LinkEndChild(products);
    if (items.empty()) {
        for (const ProgressProduct& release : releases) {
            if (!release.selected) continue;
            TiXmlElement* product = productElement(release);
            TiXmlElement* state = new TiXmlElement("progress");
            state->SetAttribute("percentage", 0);
            // With no counts, the job as a whole decides: "waiting" while it runs, then
            // "completed" or "failed" for every selected product alike.
            state->SetAttribute("status", !finished ? "waiting" : succeeded ? "completed" : "failed");
            product->LinkEndChild(state);
            products->LinkEndChild(product);
        }
    } else {
        for (const ProductsProgress::Item& item : items) {
            const auto known = std::find_if(releases.begin(), releases.end(), [&](const ProgressProduct& release) {
                return release.release == item.release.get();
            });
            // The id, name and action come from the snapshot, so an item without a match there
            // cannot be described. It is logged and left out.
            if (known == releases.end()) {
                Log::Record(3, true) << "DEBUG: progress of a release the installation did not start with";
                continue;
            }
            TiXmlElement* product = productElement(*known);
            TiXmlElement* state = new TiXmlElement("progress");
            // Once the job is over its result overrides the item's own state: an item still at
            // "in_progress" is shown as "completed" after a success and as "failed" otherwise.
            if (finished) {
                state->SetAttribute("status", succeeded ? "completed" : "failed");
            } else if (const char* word = stateWord(item.state)) {
                state->SetAttribute("status", word);
            } else {
                // stateWord gave null for a state it does not know. The product is still sent with
                // its percentage, but without a "status" attribute.
                Log::Record(0, true) << "ERROR: Internal error: product progress state=" << item.state;
            }
            state->SetAttribute("percentage", item.percent);
            product->LinkEndChild(state);
            products->LinkEndChild(product);
        }
    }

    TiXmlElement* text = new TiXmlElement("console");
    appendText(text, console);
    replyRoot().element->LinkEndChild(text);
}

void BackendProtocol::sendLog(const std::string& text) {
    TiXmlElement* log = new TiXmlElement("log");
    appendText(log, text);
    replyRoot().element->LinkEndChild(log);
}

// The bytes may hold anything, including zeros that XML text cannot carry, hence base64. The
// "encoding" attribute tells the receiver to decode it. Empty data is treated as an internal
// error, so the caller must check for it first.
void BackendProtocol::sendData(const std::string& bytes) {
    if (bytes.empty()) throw internalError("BackendProtocolProgress.cpp", __LINE__);
    TiXmlElement* data = new TiXmlElement("data");
    data->SetAttribute("encoding", "base64");
    appendText(data, base64_encode(bytes));
    replyRoot().element->LinkEndChild(data);
}

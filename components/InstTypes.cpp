/*
 * Keeps installation types in one entry per product and finds them in two steps: product id to
 * entry, then type name within that entry.
 */
#include "components/InstTypes.h"

#include "catalog/Build.h"
#include "catalog/Product.h"
#include "catalog/Release.h"
#include "common/error.h"

namespace {

// Folds only A to Z, so the result does not depend on the locale: "FULL" equals "Full", while
// other bytes must match exactly.
bool equalIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::string::size_type i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

const InstType& ProductInstTypes::findInstallType(const std::string& name) const {
    if (name.empty()) throw error(3, 1, 1, 3) << "InstTypes data: tname is empty in request";
    for (const InstType& type : types)
        if (equalIgnoringCase(type.name, name)) return type;
    throw error(3, 1, 1, 3) << "InstTypes data: can't get install type from product: " << productId << "/" << name;
}

void InstTypes::addInstType(const Build& build, const InstType& type) {
    if (!build.release || !build.release->product) throw internalError("InstTypes", __LINE__);
    const Product& product = *build.release->product;
    // An entry takes its product name from the first build registered; later builds of that
    // product only add types, repeated names included.
    for (ProductInstTypes& entry : instTypes) {
        if (entry.productId == product.id) {
            entry.types.push_back(type);
            return;
        }
    }
    ProductInstTypes entry;
    entry.productId = product.id;
    entry.productName = product.name;
    entry.types.push_back(type);
    instTypes.push_back(entry);
}

// The reference points into instTypes, so use it before the next addInstType, which may move the
// entries.
const ProductInstTypes& InstTypes::findInstallTypes(const std::string& productId) const {
    for (const ProductInstTypes& entry : instTypes)
        if (entry.productId == productId) return entry;
    throw error(3, 1, 1, 3) << "InstTypes data: can't get product by id='" << productId << "'";
}

/*
 * Prints the installation types of every product in the table, either as indented text or, when
 * xmlOutput is set, as an XML tree passed to writeXmlStatus(). Both forms walk the same products
 * in table order, and an empty table throws before anything reaches the stream. The table is only
 * pointed to, so it has to outlive the reporter.
 */
#include "driver/InstallationTypesReporter.h"

#include <ostream>
#include <string>

#include <tinyxml.h>

#include "common/error.h"
#include "components/InstTypes.h"
#include "run/XmlOutput.h"

InstallationTypesReporter::InstallationTypesReporter(const InstTypes* types)
    : Reporter(0, std::string(), ""), types_(types) {}

std::ostream& InstallationTypesReporter::put(std::ostream& out) const {
    const std::vector<ProductInstTypes>& products = types_->instTypes;
    if (products.empty())
        throw error(2, 1, 1, 1) << "Installation types may be showed only for no yet installed products.\n";

    if (!xmlOutput) {
        for (const ProductInstTypes& product : products) {
            out << "Installation types for " << product.productName << ":\n";
            for (const InstType& type : product.types) out << "    " << type.name << " - " << type.description << '\n';
        }
        out.flush();
        return out;
    }

    TiXmlElement list("products");
    for (const ProductInstTypes& product : products) {
        TiXmlElement element("product");
        element.SetAttribute("id", product.productId);
        element.SetAttribute("name", product.productName);
        TiXmlElement types("installation_types");
        for (const InstType& type : product.types) {
            TiXmlElement entry("type");
            entry.SetAttribute("name", type.name);
            entry.SetAttribute("description", type.description);
            types.InsertEndChild(entry);
        }
        // InsertEndChild() stores a copy, so each element must be complete before it goes into its
        // parent; a type added to `types` after this line would be missing from the output.
        element.InsertEndChild(types);
        list.InsertEndChild(element);
    }
    writeXmlStatus(out, &list);
    return out;
}

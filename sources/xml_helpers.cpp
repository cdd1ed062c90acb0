/*
 * Reads TinyXML elements for callers that want a value or an exception: child and text lookups are
 * forwarded to firstChild and textOf, while the attribute lookup makes its own checks and message.
 */
#include "sources/xml_helpers.h"

#include <sstream>

namespace tinybind {

ElementRef firstChildElement(const ElementRef& element, const std::string& name) { return firstChild(element, name); }

std::string attributeValue(const ElementRef& element, const std::string& name) {
    if (!element.element) throw err(0, "no element pointer");
    // Null means the attribute is absent, so one written as name="" is returned as an empty string
    // and does not throw.
    const std::string* value = element.element->Attribute(name);
    if (value) return *value;
    // TinyXML's Row() and Column() already count from 1.
    std::ostringstream text;
    text << "There is no attribute '" << name << "' in element " << element.element->ValueStr()
         << " (row:" << element.element->Row() << " col:" << element.element->Column() << ")";
    throw err(1, text.str());
}

std::string elementText(const ElementRef& element, bool allowEmpty) { return textOf(element, allowEmpty); }

std::string positionText(const TiXmlBase* node) {
    std::ostringstream text;
    // Starts with a blank so that it can be appended straight to a message; node must not be null.
    text << " (line " << node->Row() << " column " << node->Column() << ")";
    return text.str();
}

}  // namespace tinybind

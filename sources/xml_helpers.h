#ifndef MORDIVAL_SOURCES_XML_HELPERS_H
#define MORDIVAL_SOURCES_XML_HELPERS_H

// Strict readers over tinybind element references for documents whose shape
// is fixed by others (repository metadata, build descriptions, patch lists):
// what must be there is required, and the exception names the element and
// where it stands in the file.

#include <string>

#include "common/tinybind.h"

class TiXmlBase;

namespace tinybind {

// The first child element named `name`; tinybind::notfound ("There is no
// child element '...' in tag '...'") when there is none.
ElementRef firstChildElement(const ElementRef& element, const std::string& name);

// The attribute's text. An empty reference throws err(0, "no element
// pointer"); a missing attribute throws err(1) naming the attribute, the
// element and its position.
std::string attributeValue(const ElementRef& element, const std::string& name);

// The text of the element's only text child; child elements and comments are
// not text. Two text children throw err(1); none gives "" when allowEmpty is
// set and throws err(1) otherwise.
std::string elementText(const ElementRef& element, bool allowEmpty);

// " (line R column C)" for the node, counted from 1.
std::string positionText(const TiXmlBase* node);

}  // namespace tinybind

#endif

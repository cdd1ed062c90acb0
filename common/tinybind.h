#ifndef MORDIVAL_COMMON_TINYBIND_H
#define MORDIVAL_COMMON_TINYBIND_H

// Thin layer over TinyXML: loads a file, checks the root element, walks child
// elements and reads attributes and texts. Every problem comes out as one of
// the small exceptions below, whose text names the element and its position
// (rows and columns counted from 1).
//
// Every XML text from outside reaches TinyXML through this layer (a file
// through Document, a text in memory through parseText): TinyXML reads past
// the end of its buffer when a text ends inside a UTF-8 character, and parses
// nested elements by recursion, so a hostile file could crash the program.
// The layer admits only well-formed UTF-8 without NUL bytes, nested at most
// kMaxNesting elements deep.

#include <cstddef>
#include <string>
#include <utility>

#include <tinyxml.h>

namespace tinybind {

// Codes: -1 file missing or a directory; TinyXML's error id for a file that
// cannot be read or parsed or has no root element; 0 an element reference
// without an element; 1 the document does not have the expected shape.
struct err {
    int code;
    std::string text;

    err(int code_, std::string text_) : code(code_), text(std::move(text_)) {}
};

struct notfound : err {
    explicit notfound(std::string text_) : err(1, std::move(text_)) {}
};

struct parse_err : err {
    int row;     // counted from 1
    int column;  // counted from 1

    parse_err(int code_, std::string text_, int row_, int column_)
        : err(code_, std::move(text_)), row(row_), column(column_) {}
};

// The deepest nesting of elements a text may have. Real files stay within a
// dozen levels; the parser's stack lasts for some ten thousand.
constexpr int kMaxNesting = 256;

// The most attributes one element may have. Real elements have a handful;
// the parser checks each new attribute against all earlier ones of its
// element, so their number must stay small.
constexpr int kMaxAttributes = 256;

// The largest text a document may have: far above the largest catalogs and
// repository lists, and the parsed tree takes several times as much memory.
constexpr std::size_t kMaxDocumentBytes = std::size_t(256) << 20;

// Parses `text` into `document` (emptied first), as UTF-8. Throws parse_err
// when the text is longer than kMaxDocumentBytes, is not well-formed UTF-8,
// holds a NUL byte, nests elements deeper than kMaxNesting or gives an
// element more than kMaxAttributes attributes (TinyXML never sees such a
// text), or when TinyXML cannot parse it.
void parseText(TiXmlDocument& document, const std::string& text);

class Document : public TiXmlDocument {
public:
    // Loads and parses the file; throws err (-1) when it is missing or a
    // directory, parse_err when it cannot be read, is larger than
    // kMaxDocumentBytes (found before it is read) or cannot be parsed (see
    // parseText; line ends are read as TinyXML's own file loading reads them).
    explicit Document(const std::string& path);
    ~Document() override;

    // The first element of the document, never null. A non-empty expectedName
    // must equal its tag name. A document without any element throws err with
    // TinyXML's code for an empty document and "no root element".
    TiXmlElement* rootElement(const std::string& expectedName = std::string());
};

// Names an element, or carries the text of why there is none. Navigation
// through a reference without an element leaves it as it is, so a chain of
// lookups keeps the text of its first failed step.
struct ElementRef {
    TiXmlElement* element;  // not owned; null when absent
    std::string errorText;  // empty while an element is held

    ElementRef(TiXmlElement* element_ = nullptr, std::string errorText_ = std::string())
        : element(element_), errorText(std::move(errorText_)) {}

    explicit operator bool() const { return element != nullptr; }
};

// The first child element named `name`; throws notfound when there is none.
ElementRef firstChild(const ElementRef& parent, const std::string& name);

// Moves `ref` to its first child element named `name`; never throws.
ElementRef& child(ElementRef& ref, const std::string& name);

// Moves `ref` to its first child element named `name` whose attribute
// `attrName` equals `attrValue` (any such child when attrName is empty);
// never throws.
ElementRef& childByAttribute(ElementRef& ref, const std::string& name, const std::string& attrName,
                             const std::string& attrValue);

// The attribute's text, empty when the element has no such attribute.
std::string attribute(const ElementRef& ref, const std::string& name);

std::string elementName(const ElementRef& ref);

// The text of the element's only text node; with allowMissing an element
// without text gives an empty text.
std::string textOf(const ElementRef& ref, bool allowMissing);

// "true"/"yes" or "false"/"no"; anything else (also a missing attribute) throws.
bool readBoolAttribute(const ElementRef& ref, const std::string& name);

}  // namespace tinybind

#endif

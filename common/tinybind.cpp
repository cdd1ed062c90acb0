#include "common/tinybind.h"

#include <sstream>

#include "common/fileops.h"

namespace tinybind {

namespace {

const char kNoElement[] = "no element pointer";

TiXmlElement* held(const ElementRef& ref) {
    if (!ref.element) throw err(0, kNoElement);
    return ref.element;
}

// " (row:R col:C)" for messages that point at an element.
std::string position(const TiXmlElement* element) {
    std::ostringstream os;
    os << " (row:" << element->Row() << " col:" << element->Column() << ")";
    return os.str();
}

}  // namespace

Document::Document(const std::string& path) : TiXmlDocument(path) {
    if (!fileops::exists(path)) throw err(-1, "File " + path + " not exists");
    if (fileops::is_directory(path)) throw err(-1, path + " is directory, xml file expected.");
    // TinyXML keeps locations from 0 internally; ErrorRow() and ErrorCol()
    // already add the 1 that our readers count from.
    if (!LoadFile(TIXML_DEFAULT_ENCODING)) throw parse_err(ErrorId(), ErrorDesc(), ErrorRow(), ErrorCol());
}

Document::~Document() = default;

TiXmlElement* Document::rootElement(const std::string& expectedName) {
    TiXmlElement* root = FirstChildElement();
    if (!root) throw err(ErrorId(), ErrorDesc());
    if (!expectedName.empty() && expectedName != root->ValueStr()) throw err(1, "Root element name not match");
    return root;
}

ElementRef firstChild(const ElementRef& parent, const std::string& name) {
    TiXmlElement* element = held(parent);
    TiXmlElement* found = element->FirstChildElement(name);
    if (!found)
        throw notfound("There is no child element '" + name + "' in tag '" + element->ValueStr() + "'");
    return ElementRef(found);
}

ElementRef& child(ElementRef& ref, const std::string& name) { return childByAttribute(ref, name, "", ""); }

ElementRef& childByAttribute(ElementRef& ref, const std::string& name, const std::string& attrName,
                             const std::string& attrValue) {
    if (!ref.element) return ref;
    if (name.empty()) {
        ref.element = nullptr;
        ref.errorText = "not specified child element name";
        return ref;
    }
    for (TiXmlElement* candidate = ref.element->FirstChildElement(name); candidate;
         candidate = candidate->NextSiblingElement(name)) {
        const std::string* value = attrName.empty() ? nullptr : candidate->Attribute(attrName);
        if (attrName.empty() || (value && *value == attrValue)) {
            ref.element = candidate;
            return ref;
        }
    }
    std::string why = "not found child element " + name + " in element " + ref.element->ValueStr();
    if (!attrName.empty()) why += " with attribute " + attrName + "=\"" + attrValue + "\"";
    ref.element = nullptr;
    ref.errorText = why;
    return ref;
}

std::string attribute(const ElementRef& ref, const std::string& name) {
    const std::string* value = held(ref)->Attribute(name);
    return value ? *value : std::string();
}

std::string elementName(const ElementRef& ref) { return held(ref)->ValueStr(); }

std::string textOf(const ElementRef& ref, bool allowMissing) {
    TiXmlElement* element = held(ref);
    const TiXmlNode* text = nullptr;
    for (const TiXmlNode* node = element->FirstChild(); node; node = node->NextSibling()) {
        if (node->Type() != TiXmlNode::TINYXML_TEXT) continue;
        if (text)
            throw err(1, "There is not only text node in element '" + element->ValueStr() + "'" + position(element));
        text = node;
    }
    if (text) return text->ValueStr();
    if (allowMissing) return std::string();
    throw err(1, "Text node not found in element '" + element->ValueStr() + "'" + position(element));
}

bool readBoolAttribute(const ElementRef& ref, const std::string& name) {
    static const struct {
        const char* text;
        bool value;
    } kTruth[] = {{"true", true}, {"yes", true}, {"false", false}, {"no", false}};

    TiXmlElement* element = held(ref);
    const std::string* value = element->Attribute(name);
    if (!value)
        throw err(1, "There is no attribute '" + name + "' in element " + element->ValueStr() + position(element));
    for (const auto& entry : kTruth)
        if (*value == entry.text) return entry.value;
    throw err(1, "There is incorrect boolean attribute '" + name + "' in element " + element->ValueStr() +
                     position(element) + ". Must be 'true' or 'false'.");
}

}  // namespace tinybind

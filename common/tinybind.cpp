#include "common/tinybind.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

#include <sys/stat.h>

#include "common/fileops.h"
#include "common/utf8_check.h"

namespace tinybind {

namespace {

const char kNoElement[] = "no element pointer";

// NUL bytes after the end of every text the parser reads.
constexpr std::size_t kPadding = 4;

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

// How deep TinyXML would nest the elements of a text: follows the text the
// way TinyXML's parser (in UTF-8 mode) steps through it, only far enough to
// tell where elements open and close. It never reports less than TinyXML
// would build: where TinyXML gives up, so does the scan, and wherever the
// two could read a construct differently, the scan counts an element more,
// never one less.
class NestingScan {
public:
    explicit NestingScan(const char* text) : text_(text), p_(text) {}

    // The offset of the first thing over a limit: the element start that
    // opens level kMaxNesting + 1, or the attribute number kMaxAttributes + 1
    // of an element; -1 when the text stays within the limits. `why` says
    // which limit.
    long refusedAt(std::string& why) {
        document();
        why = why_;
        return refusedAt_;
    }

private:
    static bool space(char c) { return std::isspace(static_cast<unsigned char>(c)) || c == '\n' || c == '\r'; }
    static bool alpha(char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return u >= 127 || std::isalpha(u);
    }
    static bool alnum(char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return u >= 127 || std::isalnum(u);
    }
    bool at(const char* prefix) const { return std::strncmp(p_, prefix, std::strlen(prefix)) == 0; }
    bool atIgnoringCase(const char* prefix) const {
        for (std::size_t i = 0; prefix[i]; ++i)
            if (std::tolower(static_cast<unsigned char>(p_[i])) != prefix[i]) return false;
        return true;
    }
    // White space, and the byte-order marks TinyXML skips with it.
    void skipSpace() {
        for (;;) {
            const unsigned char* u = reinterpret_cast<const unsigned char*>(p_);
            if (u[0] == 0xEF && ((u[1] == 0xBB && u[2] == 0xBF) || (u[1] == 0xBF && (u[2] == 0xBE || u[2] == 0xBF)))) {
                p_ += 3;
            } else if (*p_ && space(*p_)) {
                ++p_;
            } else {
                return;
            }
        }
    }
    // Moves past the first occurrence of `end`; false (the text ends) when
    // there is none.
    bool skipPast(const char* end) {
        const char* found = std::strstr(p_, end);
        if (!found) return false;
        p_ = found + std::strlen(end);
        return true;
    }
    // One character of a text or attribute value. An entity reference is read
    // as TinyXML reads it: a numeric one runs to the next ';' and is checked
    // backwards from there, so what it swallows is TinyXML's business as well.
    // False when TinyXML gives up on it.
    bool character() {
        if (*p_ != '&' || p_[1] != '#' || !p_[2]) {
            ++p_;  // a multi-byte character's other bytes are never markup
            return true;
        }
        const bool hex = p_[2] == 'x';
        if (hex && !p_[3]) return false;
        const char* semicolon = std::strchr(p_ + (hex ? 3 : 2), ';');
        if (!semicolon) return false;
        for (const char* q = semicolon - 1; *q != (hex ? 'x' : '#'); --q)
            if (!(hex ? std::isxdigit(static_cast<unsigned char>(*q)) : std::isdigit(static_cast<unsigned char>(*q))))
                return false;
        p_ = semicolon + 1;
        return true;
    }
    // Characters up to and past `quote`; false when the text ends first or
    // an entity stops TinyXML.
    bool quoted(char quote) {
        while (*p_ && *p_ != quote)
            if (!character()) return false;
        if (!*p_) return false;
        ++p_;
        return true;
    }
    bool name() {
        if (!*p_ || !(alpha(*p_) || *p_ == '_')) return false;
        while (*p_ && (alnum(*p_) || *p_ == '_' || *p_ == '-' || *p_ == '.' || *p_ == ':')) ++p_;
        return true;
    }
    // name = value, the value quoted or (tolerated by TinyXML) bare.
    bool attribute() {
        skipSpace();
        if (!name()) return false;
        skipSpace();
        if (*p_ != '=') return false;
        ++p_;
        skipSpace();
        if (!*p_) return false;
        if (*p_ == '\'' || *p_ == '"') {
            const char quote = *p_++;
            return quoted(quote);
        }
        while (*p_ && !space(*p_) && *p_ != '/' && *p_ != '>') {
            if (*p_ == '\'' || *p_ == '"') return false;
            ++p_;
        }
        return true;
    }
    bool declaration() {
        p_ += 5;  // "<?xml"
        while (*p_) {
            if (*p_ == '>') {
                ++p_;
                return true;
            }
            skipSpace();
            if (atIgnoringCase("version") || atIgnoringCase("encoding") || atIgnoringCase("standalone")) {
                if (!attribute()) return false;
            } else {
                while (*p_ && *p_ != '>' && !space(*p_)) ++p_;
            }
        }
        return false;
    }
    // The node at '<' other than an element; false when TinyXML gives up.
    bool otherNode() {
        if (atIgnoringCase("<?xml")) return declaration();
        if (at("<!--")) {
            p_ += 4;
            return skipPast("-->");
        }
        if (at("<![CDATA[")) {
            p_ += 9;
            return skipPast("]]>");
        }
        return skipPast(">");
    }
    // An element from its '<': its attributes, then its content down to its
    // end tag. Recursion-free: `depth_` counts the open elements.
    bool element() {
        const int outer = depth_;
        for (;;) {
            // At a '<' that starts an element.
            if (++depth_ > kMaxNesting)
                return refuse("Elements are nested deeper than " + std::to_string(kMaxNesting) + " levels");
            ++p_;
            skipSpace();
            if (!name()) return false;
            bool content = false;
            int attributes = 0;
            while (!content) {
                skipSpace();
                if (!*p_) return false;
                if (*p_ == '/') {
                    if (p_[1] != '>') return false;
                    p_ += 2;
                    --depth_;
                    break;
                }
                if (*p_ == '>') {
                    ++p_;
                    content = true;
                } else if (++attributes > kMaxAttributes) {
                    return refuse("An element has more than " + std::to_string(kMaxAttributes) + " attributes");
                } else if (!attribute()) {
                    return false;
                }
            }
            // Content of the innermost open element, until a child element
            // starts or the element ends.
            for (;;) {
                if (depth_ == outer) return true;
                skipSpace();
                if (!*p_) return false;
                if (*p_ != '<') {
                    while (*p_ && *p_ != '<')
                        if (!character()) return false;
                    continue;
                }
                if (at("</")) {
                    // TinyXML stops unless the end tag is the element's own.
                    if (!skipPast(">")) return false;
                    --depth_;
                    continue;
                }
                if (alpha(p_[1]) || p_[1] == '_') break;  // a child element
                if (!otherNode()) return false;
            }
        }
    }
    void document() {
        for (;;) {
            skipSpace();
            if (*p_ != '<') return;  // TinyXML reads no further
            const bool ok = (alpha(p_[1]) || p_[1] == '_') ? element() : otherNode();
            if (!ok) return;
        }
    }

    // Stops the scan at the current place.
    bool refuse(const std::string& why) {
        refusedAt_ = static_cast<long>(p_ - text_);
        why_ = why;
        return false;
    }

    const char* text_;
    const char* p_;
    int depth_ = 0;
    long refusedAt_ = -1;
    std::string why_;
};

// Row and column (from 1) of a byte offset, columns counted in characters.
parse_err refusal(int code, const std::string& why, const std::string& text, std::size_t offset) {
    int row = 1;
    int column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++row;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column;
        }
    }
    return parse_err(code, why, row, column);
}

// TinyXML's own file loading reads CR LF and a lone CR as LF. Done in place:
// catalogs run to megabytes, and most hold no CR at all.
void normalizeLineEnds(std::string& text) {
    std::size_t out = text.find('\r');
    if (out == std::string::npos) return;
    for (std::size_t i = out; i < text.size(); ++i) {
        if (text[i] != '\r') {
            text[out++] = text[i];
            continue;
        }
        text[out++] = '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    text.resize(out);
}

parse_err tooLarge() {
    return parse_err(TiXmlBase::TIXML_ERROR, "The document is larger than " + std::to_string(kMaxDocumentBytes) +
                                                 " bytes",
                     0, 0);
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Parses `text` as parseText does. The parser reads a copy that ends in
// several NUL bytes (whatever step it takes from its last character lands on
// one of them); this text becomes that copy, so it should have room for them.
void parsePadded(TiXmlDocument& document, std::string& text) {
    document.Clear();
    document.ClearError();
    if (text.size() > kMaxDocumentBytes) throw tooLarge();

    auto checkUtf8 = [&text](const std::string& checked) {
        const std::size_t fault = utf8_fault(checked);
        if (fault != std::string::npos)
            throw refusal(TiXmlBase::TIXML_ERROR, "Not a UTF-8 text: " + utf8_fault_reason(checked, fault), text,
                          fault);
    };
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos) {
        checkUtf8(text.substr(0, nul));
        throw refusal(TiXmlBase::TIXML_ERROR_EMBEDDED_NULL, "The text holds a NUL byte", text, nul);
    }
    checkUtf8(text);

    text.append(kPadding, '\0');
    std::string why;
    const long refused = NestingScan(text.c_str()).refusedAt(why);
    if (refused >= 0) throw refusal(TiXmlBase::TIXML_ERROR, why, text, static_cast<std::size_t>(refused));

    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    // TinyXML keeps locations from 0 internally; ErrorRow() and ErrorCol()
    // already add the 1 that our readers count from.
    if (document.Error())
        throw parse_err(document.ErrorId(), document.ErrorDesc(), document.ErrorRow(), document.ErrorCol());
}

}  // namespace

void parseText(TiXmlDocument& document, const std::string& text) {
    std::string padded;
    padded.reserve(text.size() + kPadding);
    padded = text;
    parsePadded(document, padded);
}

Document::Document(const std::string& path) : TiXmlDocument(path) {
    if (!fileops::exists(path)) throw err(-1, "File " + path + " not exists");
    if (fileops::is_directory(path)) throw err(-1, path + " is directory, xml file expected.");

    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rbe"));
    if (!file) throw parse_err(TIXML_ERROR_OPENING_FILE, errorString[TIXML_ERROR_OPENING_FILE], 0, 0);
    // One buffer for the whole file and the parser's padding: no copy of a
    // large catalog on the way to the parser.
    std::string text;
    struct stat st;
    if (::fstat(::fileno(file.get()), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        if (static_cast<std::uint64_t>(st.st_size) > kMaxDocumentBytes) throw tooLarge();
        text.reserve(static_cast<std::size_t>(st.st_size) + kPadding);
    }
    // A file that grows while it is read, or is no regular file, is held to
    // the bound as it comes.
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        if (n > kMaxDocumentBytes - text.size()) throw tooLarge();
        text.append(buffer, n);
    }
    if (std::ferror(file.get())) throw parse_err(TIXML_ERROR_OPENING_FILE, std::strerror(errno), 0, 0);
    normalizeLineEnds(text);
    parsePadded(*this, text);
}

Document::~Document() = default;

TiXmlElement* Document::rootElement(const std::string& expectedName) {
    TiXmlElement* root = FirstChildElement();
    if (!root) throw err(TIXML_ERROR_DOCUMENT_EMPTY, "no root element");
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

/*
 * Builds the XML answer to one command at a time and keeps warnings aside until an answer can
 * carry them. newReply() must come first, since the senders reach the document through
 * replyRoot(), which throws while there is none; reply() then attaches the pending warnings and
 * hands the document out. The warning list belongs to the object and not to a reply, so what one
 * answer cannot carry waits for a later one. The rest reads small requests, walks child elements,
 * quotes text for JSON and masks request texts for the log.
 */
#include "web/backend/BackendProtocol.h"

#include <set>
#include <sstream>

#include "catalog/BuildInfFile.h"
#include "common/Log.h"
#include "common/error.h"
#include "common/strutil.h"

const char* const BackendProtocol::kPasswordMask = "********";

BackendProtocol::BackendProtocol() = default;

BackendProtocol::~BackendProtocol() = default;

// Replaces the previous document, so references and element pointers taken from it are invalid
// afterwards. Pending warnings are left alone and pass to the new reply. LinkEndChild hands
// ownership of the declaration and the root to the document.
void BackendProtocol::newReply() {
    std::unique_ptr<TiXmlDocument> document(new TiXmlDocument());
    document->LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));
    TiXmlElement* root = new TiXmlElement("mordival");
    root->SetAttribute("status", "ok");
    document->LinkEndChild(root);
    reply_ = std::move(document);
}

// Calling this twice is harmless: attached warnings leave the list, so a second call adds only
// those queued since.
TiXmlDocument& BackendProtocol::reply() {
    if (!reply_) throw internalError("BackendProtocol.cpp", __LINE__);
    attachWarnings();
    return *reply_;
}

tinybind::ElementRef BackendProtocol::replyRoot() {
    if (!reply_) throw internalError("BackendProtocol.cpp", __LINE__);
    TiXmlElement* root = reply_->RootElement();
    if (!root) throw internalError("BackendProtocol.cpp", __LINE__);
    return tinybind::ElementRef(root);
}

void BackendProtocol::setStatus(const std::string& status) { replyRoot().element->SetAttribute("status", status); }

std::string BackendProtocol::status() { return tinybind::attribute(replyRoot(), "status"); }

// Content already linked stays in the reply. The "error" status also makes attachWarnings() hold
// the pending warnings back for a later reply.
void BackendProtocol::sendError(const std::string& message, const std::string& errorClass) {
    Log::Record(3, true) << "BackendProtocol::sendError: " << message;
    TiXmlElement* root = replyRoot().element;
    root->SetAttribute("status", "error");
    root->SetAttribute("error_message", message);
    root->SetAttribute("error_class", errorClass);
}

void BackendProtocol::sendPrepareSelfUpgrade() { setStatus("prepare_self_upgrade"); }

void BackendProtocol::sendStartSelfUpgrade() { setStatus("start_self_upgrade"); }

void BackendProtocol::sendCurrentPage(const std::string& page) {
    TiXmlElement* element = new TiXmlElement("page");
    element->SetAttribute("id", page);
    replyRoot().element->LinkEndChild(element);
}

void BackendProtocol::sendBadPage(const std::string& currentPage) {
    setStatus("bad_page");
    sendCurrentPage(currentPage);
}

void BackendProtocol::addWarning(const std::string& text) { warnings_.push_back(text); }

// The replyRoot() call is there only for its exception: unlike addWarning(), this needs a reply to
// have been started.
void BackendProtocol::sendWarning(const std::string& text) {
    replyRoot();
    warnings_.push_back(text);
}

// Only the first child element decides, so a reply beginning with "page" refuses warnings whatever
// follows it. A reply without children gives an empty name, which is not in the set, and accepts
// them.
bool BackendProtocol::acceptsWarnings() {
    static const std::set<std::string> withoutWarnings = {"page", "data", "log"};
    const TiXmlElement* first = replyRoot().element->FirstChildElement();
    return withoutWarnings.count(first ? first->ValueStr() : std::string()) == 0;
}

void BackendProtocol::attachWarnings() {
    if (warnings_.empty()) return;
    const std::string current = status();
    // "warning" is let through as well as "ok", so that warnings queued after a first attachment
    // can still join the same reply. For any other status, such as "bad_page", the list stays as
    // it is.
    if ((current != "ok" && current != "warning") || !acceptsWarnings()) return;
    TiXmlElement* root = replyRoot().element;
    for (const std::string& text : warnings_) {
        TiXmlElement* warning = new TiXmlElement("warning");
        appendText(warning, text);
        root->LinkEndChild(warning);
    }
    warnings_.clear();
    root->SetAttribute("status", "warning");
}

std::string BackendProtocol::parseSetLocale(const tinybind::ElementRef& root) {
    tinybind::ElementRef locale = root;
    tinybind::child(locale, "locale");
    if (!locale) throw error(3, 1, 1, 3) << "Invalid 'set_locale' request: " << locale.errorText;
    return tinybind::attribute(locale, "name");
}

int BackendProtocol::parseCommandSize(const tinybind::ElementRef& root) {
    const tinybind::ElementRef command = tinybind::firstChild(root, "command");
    const std::string size = tinybind::attribute(command, "size");
    if (size.empty()) throw internalError("BackendProtocol.cpp", __LINE__);
    return to_int(size);
}

void BackendProtocol::forgetBuildFiles() {
    buildFiles_.clear();
    buildFilesFetcher_ = nullptr;
}

// A parent without an element gives a cursor that is false from the start, so loops over an
// optional container need no check of their own.
BackendProtocol::ChildCursor::ChildCursor(const tinybind::ElementRef& parent, const std::string& name)
    : name_(name), current_(nullptr) {
    if (!parent.element) return;
    current_ = name.empty() ? parent.element->FirstChildElement() : parent.element->FirstChildElement(name);
}

BackendProtocol::ChildCursor& BackendProtocol::ChildCursor::operator++() {
    if (current_)
        current_ = name_.empty() ? current_->NextSiblingElement() : current_->NextSiblingElement(name_);
    return *this;
}

void appendText(TiXmlElement* element, const std::string& text) { element->LinkEndChild(new TiXmlText(text)); }

// An empty `attr` accepts the first child of that name and ignores `value`. An element lacking the
// attribute never matches, not even an empty `value`.
TiXmlElement* findChildElement(TiXmlElement* parent, const std::string& name, const std::string& attr,
                               const std::string& value) {
    if (!parent) return nullptr;
    for (TiXmlElement* e = parent->FirstChildElement(name); e; e = e->NextSiblingElement(name)) {
        if (attr.empty()) return e;
        const char* found = e->Attribute(attr.c_str());
        if (found && value == found) return e;
    }
    return nullptr;
}

// For example, the five characters a"</b become "a\"<\/b" with the outer quotes included; escaping
// the slash keeps a closing tag from appearing literally in the output.
std::string quote_for_script(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\f': out += "\\f"; break;
        case '/': out += "\\/"; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '"': out += "\\\""; break;
        default:
            // Control characters without a case above are dropped, so a carriage return vanishes
            // while its newline is kept. The cast matters where char is signed: without it the
            // bytes of UTF-8 sequences would be negative and be dropped too.
            if (static_cast<unsigned char>(c) >= 0x20) out += c;
        }
    }
    out += "\"";
    return out;
}

namespace {

// Hides the attributes that can carry secrets in these elements and in every
// element below them.
void maskSecrets(TiXmlElement* element) {
    static const std::set<std::string> secretAttributes = {"value", "password", "session_id", "secret", "user"};
    for (; element; element = element->NextSiblingElement()) {
        for (TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
            // The command's own name is no secret.
            if (secretAttributes.count(a->NameTStr()) && !(a->NameTStr() == "value" && element->ValueStr() == "command"))
                a->SetValue("***");
        }
        // The loop covers the siblings and the recursion the levels below, so a call on the first
        // element of a level reaches the whole subtree.
        maskSecrets(element->FirstChildElement());
    }
}

}  // namespace

std::string maskRequestForLog(const std::string& text) {
    // The request is read as the back end reads it, so that every attribute
    // the back end would take is found however it is written (without a blank
    // before it, blanks around "=", without quotes, after a part the back end
    // skips). A text it cannot read is not shown: the back end refuses it,
    // and the refusal's reason is logged.
    TiXmlDocument document;
    try {
        tinybind::parseText(document, text);
    } catch (const tinybind::err&) {
        return "(not well-formed XML, " + std::to_string(text.size()) + " bytes)";
    }
    maskSecrets(document.FirstChildElement());
    std::ostringstream out;
    out << document;
    return out.str();
}

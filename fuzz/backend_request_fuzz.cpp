// The web back end's requests: what arrives on its socket from the front end
// (or from anything else that gets through), read the way the web driver reads
// it. The input is the bytes of a request as received: the frame check sees
// them whole, and they are taken as the payload too, so the readers get the
// same text whatever its first line says. The log's copy of the request is
// masked first, then the document is parsed and every command's reader runs
// over it in a fresh reply, as if it had named that command.
//
// Besides crashes, checks that a framed payload reads back whole, that the
// log's copy of a parseable request shows no value of an attribute that can
// carry a secret, and that a refused preferences request never echoes a
// typed proxy password. Run inside tests/sandbox.sh: the product selection
// records the feedback consent below /var.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/tinybind.h"
#include "components/ComponentManager.h"
#include "engine/ComponentsExamine.h"
#include "fuzz/fuzz_support.h"
#include "web/backend/BackendProtocol.h"
#include "web/backend/WebUiFrame.h"

namespace {

void checkFrame(const std::string& bytes) {
    std::string why;
    const webui_frame::State state = webui_frame::check(bytes, webui_frame::kMaxRequestBytes, &why);
    if (state == webui_frame::State::Invalid && why.empty()) std::abort();
    if (state == webui_frame::State::Complete) webui_frame::payload(bytes);

    if (bytes.size() > webui_frame::kMaxRequestBytes) return;
    const std::string frame = webui_frame::encode(bytes);
    if (webui_frame::check(frame, webui_frame::kMaxRequestBytes) != webui_frame::State::Complete) std::abort();
    if (webui_frame::payload(frame) != bytes) std::abort();
    // A frame cut short is waited for, never refused.
    if (webui_frame::check(frame.substr(0, frame.size() - 1), webui_frame::kMaxRequestBytes) !=
        webui_frame::State::Incomplete)
        std::abort();
}

// The attributes maskRequestForLog hides; "value" is a secret everywhere but
// on the command, whose value names it.
bool secretAttribute(const TiXmlElement& element, const std::string& name) {
    if (name == "value") return element.ValueStr() != "command";
    return name == "password" || name == "session_id" || name == "secret" || name == "user";
}

// Every secret attribute of the masked text's document is empty or reads "***".
void checkMasked(const TiXmlElement* element) {
    for (; element; element = element->NextSiblingElement()) {
        for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
            if (secretAttribute(*element, a->NameTStr()) && !a->ValueStr().empty() && a->ValueStr() != "***")
                std::abort();
        checkMasked(element->FirstChildElement());
    }
}

// The values of the declarations and the names of the elements, in document
// order.
void outline(const TiXmlNode* node, std::vector<std::string>& items) {
    for (; node; node = node->NextSibling()) {
        if (const TiXmlDeclaration* declaration = node->ToDeclaration()) {
            items.insert(items.end(), {"<?xml", declaration->Version(), declaration->Encoding(),
                                       declaration->Standalone()});
        } else if (const TiXmlElement* element = node->ToElement()) {
            items.push_back(element->ValueStr());
            outline(element->FirstChild(), items);
        }
    }
}

void checkLogCopy(const std::string& text) {
    TiXmlDocument original;
    try {
        tinybind::parseText(original, text);
    } catch (const tinybind::err&) {
        return;
    }
    TiXmlDocument masked;
    try {
        tinybind::parseText(masked, maskRequestForLog(text));
    } catch (const tinybind::err&) {
        return;
    }
    // The parser's print does not always read back as the same document (a
    // declaration keeps quotes of its values unescaped, and what follows one
    // there can read as elements of its own, even as ones of the same names);
    // the check holds where it does.
    std::vector<std::string> before, after;
    outline(original.FirstChild(), before);
    outline(masked.FirstChild(), after);
    if (before == after) checkMasked(masked.FirstChildElement());
}

// The refused request's echo shows the proxy's login with the mask, never
// the password the form carried.
void checkNoPasswordEchoed(const TiXmlDocument& reply) {
    const TiXmlElement* root = reply.RootElement();
    const TiXmlElement* echo = root ? root->FirstChildElement("preferences") : nullptr;
    const TiXmlElement* proxy = echo ? echo->FirstChildElement("proxy") : nullptr;
    if (!proxy) return;
    for (const TiXmlElement* auth = proxy->FirstChildElement("auth"); auth; auth = auth->NextSiblingElement("auth")) {
        const std::string* password = auth->Attribute(std::string("password"));
        if (password && !password->empty() && *password != BackendProtocol::kPasswordMask) std::abort();
    }
}

template <class Read>
void reader(BackendProtocol& protocol, Read read) {
    protocol.newReply();
    try {
        read();
    } catch (const tinybind::err&) {
    } catch (const error&) {
    }
    protocol.reply();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkFrame(text);
    checkLogCopy(text);

    TiXmlDocument request;
    try {
        tinybind::parseText(request, text);
    } catch (const tinybind::err&) {
        return 0;
    }
    TiXmlElement* rootElement = request.RootElement();
    if (!rootElement || rootElement->ValueStr() != "request") return 0;
    const tinybind::ElementRef root(rootElement);
    try {
        const tinybind::ElementRef command = tinybind::firstChild(root, "command");
        tinybind::attribute(command, "value");
        tinybind::attribute(command, "session_id");
    } catch (const tinybind::err&) {
        return 0;
    }

    BackendProtocol protocol;
    reader(protocol, [&] { protocol.parseSetLocale(root); });
    reader(protocol, [&] { protocol.parseProductSelection(root); });
    reader(protocol, [&] { protocol.parseProductEnabled(root); });
    reader(protocol, [&] {
        protocol.parseComponentSelection(root);
        bool confirm = false;
        protocol.parseReinstallOldPatchAnswer(root, confirm);
    });
    reader(protocol, [&] {
        ComponentManager components;
        ComponentsExamine examine(&components, nullptr);
        protocol.parseExamineAnswer(root, examine);
    });
    reader(protocol, [&] { protocol.parseProductSettings(root); });
    reader(protocol, [&] { protocol.parseCommandSize(root); });
    for (const bool locked : {false, true}) {
        reader(protocol, [&] {
            WebPreferences preferences;
            preferences.source = "/src";
            preferences.targetDir = "/target";
            preferences.proxy.host = "proxy";
            preferences.proxy.user = "user";
            preferences.proxy.password = "stored";
            protocol.parsePreferences(preferences, tinybind::firstChild(root, "preferences"), locked);
            checkNoPasswordEchoed(protocol.reply());
        });
    }
    return 0;
}

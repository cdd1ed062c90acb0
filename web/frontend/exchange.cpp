/*
 * Builds the XML requests of the web pages, sends them over one process-wide transport and turns
 * the answers into something a page can render. process_backend_request is the main path: it takes
 * an answer from a posted form's own handler or from backend_request, parses it into the caller's
 * document, then hands back an element inside it or redirects the browser. parse_answer and
 * read_root work as a pair, since a document that failed to parse is left empty and is then
 * refused for want of a root. The attribute and text readers at the end treat a null element as
 * empty text.
 */
#include "web/frontend/exchange.h"

#include "common/Messages.h"
#include "common/error.h"
#include "common/html_escape.h"
#include "common/tinybind.h"
#include "web/backend/WebUiFrame.h"
#include "web/backend/WebUiTransport.h"

#include <tinyxml.h>

namespace web {

const char* const requestHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n";

namespace {

// Parses an answer; false when it is not XML at all.
bool parse_answer(TiXmlDocument& document, const std::string& answer) {
    try {
        tinybind::parseText(document, answer);
        return true;
    } catch (const tinybind::err&) {
        // Whatever was parsed before the failure must go: callers that ignore the result rely on
        // read_root finding no root.
        document.Clear();
        return false;
    }
}

// The root's status, or why the answer is unusable.
bool read_root(TiXmlDocument& document, std::string& message, std::string& status, TiXmlElement*& root) {
    root = document.RootElement();
    if (!root) {
        message = Messages::get("web_err_pl_responce_no_root");
        return false;
    }
    if (root->ValueStr() != "mordival") {
        message = Messages::get("web_err_pl_responce_wrong_root");
        return false;
    }
    const char* s = root->Attribute("status");
    if (!s) {
        message = Messages::get("web_err_pl_responce_no_status");
        return false;
    }
    // Reached with any status value, "error" included; judging it is left to the callers.
    status = s;
    return true;
}

std::string backend_error_message(const TiXmlElement* root) {
    const char* text = root->Attribute("error_message");
    return text ? text : "Unknown error occured in backend.";
}

}  // namespace

std::string xml_attribute(const std::string& value) { return html_escape_attribute(value); }

// The command and the attribute values are escaped here, but attribute names and children go in as
// they are, so children must already be well-formed XML with its own values escaped.
std::string request_text(const std::string& command, const std::vector<std::pair<std::string, std::string>>& attributes,
                         const std::string& children) {
    std::string text = std::string(requestHead) + "<request>  <command value=\"" + xml_attribute(command) + "\"";
    for (const auto& a : attributes) text += " " + a.first + "=\"" + xml_attribute(a.second) + "\"";
    text += " />" + children + "</request>";
    return text;
}

// A request of exactly kMaxRequestBytes passes; one byte more throws.
void check_request_size(std::size_t bytes) {
    if (bytes > webui_frame::kMaxRequestBytes)
        throw error(2, 1, 1, 1) << "The posted form makes a request larger than the back end takes (at most "
                                << webui_frame::kMaxRequestBytes
                                << " bytes): post fewer names or shorter values.";
}

std::string backend_request(const std::string& text) {
    check_request_size(text.size());
    // One handle for the life of the process: the front end never gives its
    // transport back.
    static WebUiTransport* transport = nullptr;
    if (!transport) transport = new WebUiTransport(WebUiTransport::FrontEnd);
    return transport->request(text);
}

// The message is set only when the result is false. The status is filled whenever the root carries
// one, so a refused answer still shows it.
bool check_backend_status(const std::string& answer, std::string& message, std::string& status) {
    TiXmlDocument document;
    parse_answer(document, answer);
    TiXmlElement* root = nullptr;
    if (!read_root(document, message, status, root)) return false;
    if (status == "ok" || status == "warning" || status == "bad_values" || status == "bad_page") return true;
    message = backend_error_message(root);
    return false;
}

TiXmlElement* process_backend_request(http_kit::Request& request, TiXmlDocument& document,
                                      const std::string& requestText, std::string& status,
                                      std::vector<std::string>& warnings, const FormHandler& form) {
    std::string answer;
    // On a POST the form's answer takes the place of the page's own, and requestText is not sent.
    if (form && request.method == "POST") {
        form(request, answer);
        std::string message;
        std::string checked;
        if (!check_backend_status(answer, message, checked)) throw error(4, 2, 1, 2) << message;
        // An accepted form ends in a redirect, so that reloading the page it leads to does not
        // post again. With "warning", "bad_values" or "bad_page" the form's answer is carried on
        // to the code below.
        if (checked == "ok") {
            redirect_to_current_page(request);
            status = "redirect";
            return nullptr;
        }
        if (checked == "bad_values") warnings.push_back(Messages::get("web_bad_fields_values"));
    } else {
        answer = backend_request(requestText);
    }
    // The status check above parsed into a document of its own. This parse fills the caller's,
    // which owns the returned element and must outlive its use.
    parse_answer(document, answer);
    std::string message;
    std::string newStatus;
    TiXmlElement* root = nullptr;
    if (!read_root(document, message, newStatus, root)) throw error(4, 2, 1, 2) << message;
    status = newStatus;
    for (TiXmlElement* w = root->FirstChildElement("warning"); w; w = w->NextSiblingElement("warning"))
        warnings.push_back(tinybind::textOf(tinybind::ElementRef(w), false));
    // The first child may itself be a warning element, so a caller has to look at the element's
    // name.
    if (status == "ok" || status == "warning" || status == "bad_values") return root->FirstChildElement();
    if (status == "error") throw error(4, 2, 1, 2) << backend_error_message(root);
    // A status not listed here also returns nullptr but writes nothing, so a null result alone
    // does not mean that the browser was answered.
    if (status == "bad_page") redirect_to_current_page(request);
    return nullptr;
}

// Every doubt ends at the summary page: a transport error, malformed XML, a status other than "ok"
// (even "warning"), a missing page element or an id not in the table. The id "params", for
// example, gives "/cp.html".
std::string current_page_url() {
    static const std::pair<const char*, const char*> pages[] = {
        {"releases", "/summary.html"},      {"components", "/select_components.html"},
        {"examine", "/examine.html"},       {"params", "/cp.html"},
        {"installation", "/install_progress.html"}, {"update_components", "/update_components.html"},
    };
    std::string answer;
    try {
        answer = backend_request(request_text("get_current_page"));
    } catch (const error&) {
        return "/summary.html";
    }
    TiXmlDocument document;
    if (!parse_answer(document, answer)) return "/summary.html";
    TiXmlElement* root = document.RootElement();
    if (!root || root->ValueStr() != "mordival") return "/summary.html";
    const char* status = root->Attribute("status");
    if (!status || std::string(status) != "ok") return "/summary.html";
    TiXmlElement* page = root->FirstChildElement("page");
    if (!page) return "/summary.html";
    const char* id = page->Attribute("id");
    if (!id) return "/summary.html";
    for (const auto& p : pages)
        if (std::string(id) == p.first) return p.second;
    return "/summary.html";
}

void redirect_to_current_page(http_kit::Request& request) {
    // 303 makes the browser fetch the target with GET even after a POST. The location comes from a
    // fixed set of paths, so no text from the back end enters the header.
    request.printf("HTTP/1.1 303 See Other\r\nLocation: %s\r\n\r\n", current_page_url().c_str());
    request.flags |= http_kit::endOfOutput;
}

// A missing element, a missing attribute and an empty value all come out as the empty string.
std::string attribute_text(const TiXmlElement* element, const char* name) {
    if (!element) return std::string();
    const char* value = element->Attribute(name);
    return value ? value : std::string();
}

// The comparison is exact: "1" or "True" counts as false.
bool attribute_is_true(const TiXmlElement* element, const char* name) { return attribute_text(element, name) == "true"; }

bool is_installed_element(const TiXmlElement* element) { return attribute_is_true(element, "installed"); }

std::string element_text(const TiXmlElement* element) {
    if (!element) return std::string();
    for (const TiXmlNode* node = element->FirstChild(); node; node = node->NextSibling())
        if (node->ToText()) return node->ValueStr();
    return std::string();
}

}  // namespace web

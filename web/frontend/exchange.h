#ifndef MORDIVAL_WEB_FRONTEND_EXCHANGE_H
#define MORDIVAL_WEB_FRONTEND_EXCHANGE_H

// A page's exchange with the installer back end: one XML command text over
// the local transport, one XML answer with a status, the redirect to the page
// at which the wizard stands.

#include "web/frontend/http_kit.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

namespace web {

// The declaration every request document starts with.
extern const char* const requestHead;

// A request document with one command, e.g. request_text("get_current_page").
// `attributes` are added to the command element, escaped.
std::string request_text(const std::string& command,
                         const std::vector<std::pair<std::string, std::string>>& attributes = {},
                         const std::string& children = std::string());

// A value escaped for an XML attribute of a request.
std::string xml_attribute(const std::string& value);

// Sends one request text to the back end and returns its answer text.
// A failing transport raises error, and so does a text larger than the back
// end takes (check_request_size), before anything is sent.
std::string backend_request(const std::string& text);

// Throws error with a clear message when a request of `bytes` would be
// larger than the back end takes in one request (webui_frame::kMaxRequestBytes).
void check_request_size(std::size_t bytes);

// A form's own exchange: reads the posted form, sends its command and leaves
// the answer text in `answer`.
using FormHandler = std::function<void(http_kit::Request&, std::string& answer)>;

// Whether the answer lets the page go on ("ok", "warning", "bad_values",
// "bad_page"); otherwise `message` tells why.
bool check_backend_status(const std::string& answer, std::string& message, std::string& status);

// The standard exchange of a page (see the page handlers). Returns the first
// child element of the answer's root, or nullptr; when it answered the
// browser itself (a redirect), status is "redirect" or "bad_page".
TiXmlElement* process_backend_request(http_kit::Request& request, TiXmlDocument& document,
                                      const std::string& requestText, std::string& status,
                                      std::vector<std::string>& warnings, const FormHandler& form = FormHandler());

// The URL of the page at which the wizard stands ("/summary.html" when the
// back end does not say).
std::string current_page_url();
void redirect_to_current_page(http_kit::Request& request);

std::string attribute_text(const TiXmlElement* element, const char* name);
bool attribute_is_true(const TiXmlElement* element, const char* name);
bool is_installed_element(const TiXmlElement* element);

// The text of the element's only text node ("" without one).
std::string element_text(const TiXmlElement* element);

}  // namespace web

#endif

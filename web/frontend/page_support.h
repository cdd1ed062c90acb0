#ifndef MORDIVAL_WEB_FRONTEND_PAGE_SUPPORT_H
#define MORDIVAL_WEB_FRONTEND_PAGE_SUPPORT_H

// What the wizard's page handlers share: the escapers for the places a value
// enters, the standard exchange wrapped for a page, and the final rendering.

#include "common/html_escape.h"
#include "web/frontend/exchange.h"
#include "web/frontend/http_kit.h"
#include "web/frontend/renderer.h"

#include <tinyxml.h>

#include <string>
#include <vector>

namespace web {

// Element content, attribute value, script string literal, URL component.
inline std::string H(const std::string& text) { return html_escape_text(text); }
inline std::string A(const std::string& text) { return html_escape_attribute(text); }
inline std::string J(const std::string& text) { return script_literal_escape(text); }
inline std::string U(const std::string& text) { return url_encode(text); }

// One page's exchange: the answer, its status and warnings, or the error's
// text when the exchange raised one.
struct Exchange {
    TiXmlDocument document;
    TiXmlElement* first = nullptr;
    std::string status;
    std::vector<std::string> warnings;
    std::string errorText;
    bool failed = false;

    // Runs the standard exchange; an error is kept, not thrown.
    void run(http_kit::Request& request, const std::string& requestText, const FormHandler& form = FormHandler());
    // The exchange has answered the browser itself (a redirect).
    bool answered(const http_kit::Request& request) const;
    // The first element of that name among the answer's top-level elements.
    TiXmlElement* find(const char* name) const;
};

// A form field, cut to the buffer; "" when absent.
std::string form_field(const http_kit::Request& request, const std::string& name, std::size_t buffer);

// A form field that must fit its buffer: a longer value throws error with a
// clear message instead of being cut.
std::string form_field_whole(const http_kit::Request& request, const std::string& name, std::size_t buffer);

// Sends the page: the header block, the template, the end of the output.
void send_page(http_kit::Request& request, const std::string& templateName, PageVars& vars);

// A compact print of a request document followed by a line feed.
std::string print_request(const TiXmlDocument& document);

// A request document: declaration and "request" with its "command".
TiXmlElement* new_request(TiXmlDocument& document, const std::string& command);

// The names of a posted list (split_quoted), each once, where it first
// stands: a name the list repeats would only repeat its part of a request.
std::vector<std::string> distinct_names(const std::string& list);

// A request document written as text while a form is read, the same text
// print_request gives for the same elements. A form's lists multiply into
// elements, so what is written is held to what the back end takes
// (check_request_size) as it grows: a piece that would carry the whole
// request past that, its open elements' ends included, throws error, and
// nothing larger is ever made.
class RequestWriter {
public:
    // The declaration, "request" and its "command".
    explicit RequestWriter(const std::string& command);
    // Starts an element inside the innermost open one.
    void open(const std::string& name);
    // An attribute of the element just started, escaped as TinyXML does.
    void attribute(const std::string& name, const std::string& value);
    // Ends the innermost open element.
    void close();
    // Ends every open element and gives the request's text.
    std::string finish();

private:
    void append(const std::string& piece);

    std::string text_;
    std::vector<std::string> open_;  // the open elements, outermost first
    std::size_t ends_ = 0;           // the "</name>" of the open elements that have content
    bool inStartTag_ = false;        // the innermost start tag has no ">" yet: it may end " />"
};

}  // namespace web

#endif

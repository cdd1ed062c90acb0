/*
 * Takes a page handler from the posted form to the back end's answer and on to the rendered page.
 * A handler runs an Exchange, stops if that has already answered the browser, looks up answer
 * elements with find and ends with send_page. Request text comes either from a TinyXML tree,
 * started by new_request and printed by print_request, or from RequestWriter, which checks the
 * size before each piece is added.
 */
#include "web/frontend/page_support.h"

#include "common/error.h"
#include "common/strutil.h"
#include "common/tinybind.h"
#include "web/frontend/assets.h"
#include "web/frontend/responses.h"

#include <sstream>
#include <unordered_set>

namespace web {

// Both kinds of error leave the same state: the text kept, no elements and an empty status. So
// find gives null and a handler's status tests fail without asking failed first.
void Exchange::run(http_kit::Request& request, const std::string& requestText, const FormHandler& form) {
    try {
        first = process_backend_request(request, document, requestText, status, warnings, form);
    } catch (const error& e) {
        errorText = e.text();
        failed = true;
        first = nullptr;
        status.clear();
    } catch (const tinybind::err& e) {
        errorText = e.text;
        failed = true;
        first = nullptr;
        status.clear();
    }
}

bool Exchange::answered(const http_kit::Request& request) const {
    return status == "redirect" || status == "bad_page" || !request.output().empty();
}

TiXmlElement* Exchange::find(const char* name) const {
    for (TiXmlElement* e = first; e; e = e->NextSiblingElement())
        if (e->ValueStr() == name) return e;
    return nullptr;
}

std::string form_field(const http_kit::Request& request, const std::string& name, std::size_t buffer) {
    std::string value;
    request.form().get(name, value, buffer);
    return value;
}

// Reads without a cut so that the real length can be checked: with a buffer of 1024, 1023
// characters pass and 1024 throw. The buffer must be at least 1.
std::string form_field_whole(const http_kit::Request& request, const std::string& name, std::size_t buffer) {
    std::string value;
    request.form().get(name, value, static_cast<std::size_t>(-1));
    if (value.size() > buffer - 1)
        throw error(2, 1, 1, 1) << "The value of the field '" << name << "' is too long (" << value.size()
                                << " characters; at most " << buffer - 1 << " are taken).";
    return value;
}

void send_page(http_kit::Request& request, const std::string& templateName, PageVars& vars) {
    send_html_header(request);
    send_html_chunk(request, template_text(templateName), vars);
    request.flags |= http_kit::endOfOutput;
}

std::string print_request(const TiXmlDocument& document) {
    std::ostringstream out;
    out << document;
    return out.str() + "\n";
}

TiXmlElement* new_request(TiXmlDocument& document, const std::string& command) {
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));
    auto* root = new TiXmlElement("request");
    document.LinkEndChild(root);
    auto* c = new TiXmlElement("command");
    c->SetAttribute("value", command);
    root->LinkEndChild(c);
    return root;
}

std::vector<std::string> distinct_names(const std::string& list) {
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    // The set takes its own copy before the name is moved out: "a", "b", "a" gives "a", "b".
    for (std::string& name : split_quoted(list))
        if (seen.insert(name).second) names.push_back(std::move(name));
    return names;
}

RequestWriter::RequestWriter(const std::string& command) : text_(requestHead) {
    text_.pop_back();  // the compact print has no line break after the declaration
    open("request");
    open("command");
    attribute("value", command);
    close();
}

void RequestWriter::append(const std::string& piece) {
    // What ending the open elements takes counts, and so does the line feed
    // print_request ends with.
    check_request_size(text_.size() + piece.size() + ends_ + (inStartTag_ ? 3 : 0) + 1);
    text_ += piece;
}

void RequestWriter::open(const std::string& name) {
    if (inStartTag_) {
        // The parent has content now: it ends with "</parent>", not " />".
        inStartTag_ = false;
        // Counts "</" and ">" around the name: "request" adds 7 + 3 = 10. This comes before append
        // so that the size check includes it.
        ends_ += open_.back().size() + 3;
        append(">");
    }
    open_.push_back(name);
    inStartTag_ = true;
    append("<" + name);
}

void RequestWriter::attribute(const std::string& name, const std::string& value) {
    std::string piece = " ";
    TiXmlAttribute(name, value).Print(nullptr, 0, &piece);
    append(piece);
}

void RequestWriter::close() {
    const std::string name = open_.back();
    open_.pop_back();
    if (inStartTag_) {
        inStartTag_ = false;
        append(" />");
    } else {
        // Taken off before append, or the end tag would be counted twice, as reserved and as the
        // piece.
        ends_ -= name.size() + 3;
        append("</" + name + ">");
    }
}

std::string RequestWriter::finish() {
    while (!open_.empty()) close();
    text_ += "\n";
    return std::move(text_);
}

}  // namespace web

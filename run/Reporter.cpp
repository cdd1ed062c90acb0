/*
 * Turns a result's level, message and error class into output for the caller. The shared flag
 * xmlOutput decides in put() between writeText and writeXmlStatus, and both flush the stream. The
 * XML route builds a small TinyXML document and prints it in one go, so a reader gets a whole
 * line.
 */
#include "run/Reporter.h"

#include <iostream>
#include <ostream>

#include <tinyxml.h>

namespace {

// The status word by level; any other level prints the bare prefix.
const char* statusWord(int level) {
    switch (level) {
    case 0: return "ok";
    case 1: return "error";
    case 2: return "busy";
    default: return "";
    }
}

const char* textPrefix(int level) {
    switch (level) {
    case 1: return "ERROR: ";
    case 2: return "BUSY: ";
    default: return "";
    }
}

}  // namespace

// A null errorClass becomes an empty text, since std::string cannot be built from null.
Reporter::Reporter(int level, const std::string& message, const char* errorClass)
    : level_(level), message_(message), errorClass_(errorClass ? errorClass : "") {}

Reporter::~Reporter() = default;

std::ostream& Reporter::put(std::ostream& out) const {
    if (!xmlOutput) {
        writeText(out);
        return out;
    }
    if (level_ == 1) std::cerr << "ERROR: " << message_ << std::endl;
    writeXmlStatus(out);
    return out;
}

void Reporter::writeText(std::ostream& out) const {
    out << '\n' << textPrefix(level_) << message_ << '\n';
    out.flush();
}

void Reporter::writeXmlStatus(std::ostream& out, const TiXmlElement* payload) const {
    TiXmlDocument doc;
    doc.InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", "yes"));
    TiXmlElement root("mordival");
    // With the prefix "install_", level 1 gives "install_error"; a level outside 0 to 2 leaves
    // just "install_".
    root.SetAttribute("status", xmlStatusTaskPrefix + statusWord(level_));
    if (!message_.empty()) {
        root.SetAttribute("error_message", message_);
        // The class goes out only alongside a message.
        if (!errorClass_.empty()) root.SetAttribute("error_class", errorClass_);
    }
    if (payload) root.InsertEndChild(*payload);
    doc.InsertEndChild(root);
    // TinyXML's stream printer: no indentation, no line breaks inside.
    out << doc << '\n';
    out.flush();
}

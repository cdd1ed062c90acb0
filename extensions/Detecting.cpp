/*
 * Finds a fact about an extension by running commands and reading an attribute from the XML they
 * print. The free function detect goes through the child elements, has Detector::create build a
 * detector for each and stops at the first value found. A detector that fails logs the reason and
 * reports nothing found, so the next one gets its turn.
 */
#include "extensions/Detecting.h"

#include <tinyxml.h>

#include <exception>
#include <sstream>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/error.h"
#include "common/termination.h"
#include "common/tinybind.h"
#include "engine/Bootstrapper.h"
#include "messages/format.h"

namespace Detecting {

Detector::~Detector() = default;

DetectorPtr Detector::create(const TiXmlElement* element) {
    if (!element) throw tinybind::err(0, "no element pointer");
    if (element->ValueStr() != "read-exec-xml-output")
        throw error(3, 1, 1, 3) << formatMessage("Unknown detection type '%s' has been occured",
                                                 {element->ValueStr()});
    // Both attributes are required here, so a faulty description throws before its command is run.
    const std::string commandLine = Bootstrapper::requiredAttribute(element, "command-line");
    const std::string valueAttr = Bootstrapper::requiredAttribute(element, "value-attr");
    return std::make_shared<ExecXmlOutputDetector>(commandLine, valueAttr);
}

ExecXmlOutputDetector::ExecXmlOutputDetector(const std::string& commandLine_, const std::string& valueAttr_)
    : commandLine(commandLine_), valueAttr(valueAttr_) {}

std::string ExecXmlOutputDetector::detect(bool& found) {
    found = false;
    // Declared outside the try block so that the log line at the end can still show what the
    // command printed.
    std::ostringstream output, errors;
    std::string reason;
    try {
        exec_checked(commandLine, false, true, &output, &errors, timeLimit);
        TiXmlDocument document;
        try {
            tinybind::parseText(document, output.str());
        } catch (const tinybind::err&) {
            // A tool's output is judged by the root element read from it, if
            // any; a text the parse refuses outright leaves none.
        }
        const TiXmlElement* root = document.RootElement();
        // Caught by the handler below, so output without a root element is logged like a failed
        // command.
        if (!root) throw error(0, 0, 0, 0) << "no XML root node in output";
        const char* value = root->Attribute(valueAttr.c_str());
        // An absent or empty attribute is an ordinary "not found" and is not logged as a failure.
        if (!value || !*value) return std::string();
        found = true;
        return value;
    } catch (const error& e) {
        // A cancel stops the installation, not just this detector.
        if (termination_requested()) throw;
        reason = e.text();
        while (!reason.empty() && reason.back() == '\n') reason.pop_back();
    } catch (const tinybind::err& e) {
        reason = e.text;
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
        reason = "unexpected error";
    }
    Log::Record(3, true) << "Execution of " + commandLine + " failed: " + reason + ". Output: " + output.str();
    return std::string();
}

std::string detect(const TiXmlElement* detection, bool& found) {
    found = false;
    if (!detection) throw tinybind::err(0, "no element pointer");
    for (const TiXmlElement* child = detection->FirstChildElement(); child; child = child->NextSiblingElement()) {
        // Detectors are created one at a time: if the second of three children finds a value, the
        // third is neither checked nor run. Errors from create are not caught here and reach the
        // caller.
        const std::string value = Detector::create(child)->detect(found);
        if (found) return value;
    }
    return std::string();
}

}  // namespace Detecting

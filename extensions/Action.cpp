/*
 * Turns an XML description of installation steps into a tree of objects and runs it.
 * Action::create picks the class by element name and parses it, and a sequence calls create again
 * for its children, so nesting is handled by recursion. Running walks the tree in order: program
 * steps start a child process and return its status, and sequences decide whether a failing status
 * ends them. Parsing must come before running, because it stores the package through which
 * property references are filled in.
 */
#include "extensions/Action.h"

#include <tinyxml.h>

#include <cstdio>
#include <sstream>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/error.h"
#include "common/shell_quote.h"
#include "common/strutil.h"
#include "common/termination.h"
#include "common/tinybind.h"
#include "engine/Bootstrapper.h"
#include "extensions/PropertyText.h"
#include "packages/Package.h"
#include "run/ReportLog.h"

namespace {

// "256(0x00000100)": a status in decimal and as eight hexadecimal digits.
std::string statusText(int status) {
    // The longest result, "-2147483648(0x80000000)", takes 23 characters and the terminator, so 48
    // bytes leave room.
    char text[48];
    std::snprintf(text, sizeof text, "%d(0x%08x)", status, static_cast<unsigned>(status));
    return text;
}

// A missing attribute and an empty one look the same to the caller.
std::string attributeOr(const TiXmlElement* element, const char* name) {
    const char* value = element->Attribute(name);
    return value ? value : "";
}

}  // namespace

Action::~Action() = default;

Action* Action::create(const TiXmlElement* element, Package& package) {
    if (!element) throw tinybind::err(0, "no element pointer");
    // Holds the step while it is parsed, so that an exception from parse frees it.
    std::unique_ptr<Action> action;
    if (element->ValueStr() == "actions")
        action.reset(new ActionsSequence);
    else if (element->ValueStr() == "execute")
        action.reset(new Action_Execute);
    else
        return nullptr;
    action->parse(element, package);
    return action.release();
}

int BaseAction::parse(const TiXmlElement* element, Package& package_) {
    if (!element) throw tinybind::err(0, "no element pointer");
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    element->Accept(&printer);
    elementText = printer.Str();
    // Only exactly "false" makes a step optional.
    critical = attributeOr(element, "critical") != "false";
    package = &package_;
    // Needs `package` set above. The name is filled in now, whereas program, command line and
    // directory are filled in at run time and so see later property changes.
    displayName = evaluate(attributeOr(element, "displayname"));
    return 0;
}

std::string BaseAction::evaluate(const std::string& text) const {
    if (!package) throw internalError(__FILE__, __LINE__);
    return package->evaluateString(text);
}

int ActionsSequence::parse(const TiXmlElement* element, Package& package_) {
    BaseAction::parse(element, package_);
    sequence = Bootstrapper::requiredAttribute(element, "sequence");
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        Action* step = Action::create(child, package_);
        // An unknown child element fails the whole parse, so no sequence runs with a step silently
        // left out.
        if (!step) throw error(3, 1, 1, 3) << "Unable to parse 'action' element " << child->ValueStr() << " ";
        addAction(step);
    }
    return 0;
}

void ActionsSequence::addAction(Action* action) { actions.emplace_back(action); }

int ActionsSequence::run() {
    for (const std::unique_ptr<Action>& step : actions) {
        // A step not derived from BaseAction has no name, XML text or critical flag; it runs all
        // the same, and its failure counts as critical below.
        const BaseAction* base = dynamic_cast<const BaseAction*>(step.get());
        if (base && !base->displayName.empty()) Log::Record(0, true) << base->displayName;
        const int status = step->run();
        if (status == 0) continue;
        ReportLog(2) << "Action '" + (base ? base->elementText : std::string()) + "' failed with error " +
                            statusText(status) + "\n";
        // With steps returning 0, 256 (not critical) and 512 (critical), all three run and the
        // result is 512; a fourth would not start. If only the 256 had occurred, the sequence
        // would return 0.
        if (!base || base->critical) return status;
    }
    return 0;
}

int Action_Execute::parse(const TiXmlElement* element, Package& package_) {
    BaseAction::parse(element, package_);
    program = Bootstrapper::requiredAttribute(element, "program");
    commandLine = Bootstrapper::requiredAttribute(element, "command-line");
    workingDir = attributeOr(element, "working-dir");
    context = attributeOr(element, "context");
    arch = attributeOr(element, "arch");
    return 0;
}

int Action_Execute::run() {
    if (!package) throw internalError(__FILE__, __LINE__);
    // The command line is the author's shell text; the values put into it,
    // and the program as a whole, are literal words.
    const std::string commandLineNow = evaluateForShell(*package, commandLine);
    // Evaluated without shell quoting, because the whole word is quoted once when the command is
    // put together; the command line needs its values quoted one by one instead.
    const std::string programNow = evaluate(program);
    const std::string workingDirNow = evaluate(workingDir);
    const std::string description = "program='" + program + "', command-line='" + commandLineNow +
                                    "', working-dir='" + workingDirNow + "', context='" + context + "', arch='" +
                                    arch + "'";
    Stopwatch watch;
    watch.start();

    std::istringstream noInput;
    std::ostringstream output, errors;
    int status;
    {
        ChildProcess child = ChildProcess::start(shell_quote(programNow) + " " + commandLineNow, noInput, output,
                                                 errors, workingDirNow);
        child.setKillOnCancel(true);
        child.setTimeLimit(timeLimit);
        status = child.pump(false);
    }
    // A cancel that arrived meanwhile stopped the program; the run ends here.
    check_canceled();

    std::string text = output.str();
    if (!errors.str().empty()) text += "\nSTDERR:" + errors.str();
    {
        Log::Record record(2, true);
        record << "Package action: Execute, package: " << (package->name() ? package->name() : "")
               << ", exec time: " << watch.elapsed() << " sec. desc: " << description << ", output='" << text
               << "'";
    }
    if (status != 0)
        ReportLog(0) << programNow + " " + commandLineNow + " failed with error " + statusText(status) +
                            ". Output: " + text + "\n";
    // The status is passed on undecoded: a program that exits with 1 gives 256, shown as
    // "256(0x00000100)".
    return status;
}

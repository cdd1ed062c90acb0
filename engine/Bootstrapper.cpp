/*
 * Turns "action" elements of a build description into objects that each run one shell command.
 * parseActions builds them through the constructors, which read the attributes once, so later
 * steps work from the stored fields and not from the XML. Before a run, replace() can put quoted
 * values into the command; execute() then runs it and logs the outcome. SequenceMatch picks the
 * actions that belong to a given point of the installation.
 */
#include "engine/Bootstrapper.h"

#include <sstream>

#include <tinyxml.h>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/shell_quote.h"
#include "common/strutil.h"
#include "common/tinybind.h"
#include "sources/xml_helpers.h"

namespace Bootstrapper {

namespace {

// The attribute's text, or `fallback` when the element has no such attribute.
std::string optionalAttribute(const TiXmlElement* element, const char* name, const char* fallback) {
    const char* value = element->Attribute(name);
    return value ? std::string(value) : std::string(fallback);
}

const TiXmlElement* checkedElement(const TiXmlElement* element) {
    if (!element) throw tinybind::err(0, "no element pointer");
    return element;
}

}  // namespace

// The cast only satisfies ElementRef, which takes a non-const pointer.
std::string requiredAttribute(const TiXmlElement* element, const std::string& name) {
    return tinybind::attributeValue(tinybind::ElementRef(const_cast<TiXmlElement*>(element)), name);
}

// Fields are initialized in declaration order, so "sequence" is read first and a null element
// throws there, before "sequence-order" dereferences the pointer. Stage and operation are kept as
// written: a misspelled word raises no error here, the action just fails to match.
Action::Action(const TiXmlElement* element, const std::string& parentName_)
    : sequence(requiredAttribute(element, "sequence")),
      stage(optionalAttribute(checkedElement(element), "stage", bootstrapper::stageExecute)),
      sequenceOrder(element->Attribute("sequence-order") ? to_int(element->Attribute("sequence-order")) : 0),
      operation(optionalAttribute(element, "operation", bootstrapper::operationInstall)),
      parentName(parentName_),
      // Anything but exactly "false" keeps the action critical: a failure of
      // an action the author did not clearly release must stop the run.
      critical(optionalAttribute(element, "critical", "true") != "false") {}

Action::~Action() = default;

Action_ExecCmd::Action_ExecCmd(const TiXmlElement* element, const std::string& parentName_)
    : Action(element, parentName_),
      command(requiredAttribute(element, "exec-cmd")),
      arch(optionalAttribute(element, "arch", "")) {}

std::string Action_ExecCmd::description() const {
    std::ostringstream text;
    text << "parent_name='" << parentName << "', sequence='" << sequence << "', stage='" << stage
         << "', sequence_order='" << sequenceOrder << "', operation='" << operation << "', exec_cmd='" << command
         << "', m_arch='" << arch << "'";
    return text.str();
}

bool Action_ExecCmd::execute() {
    const std::string text = description();
    Log::Record(3, true) << " Execute bootstrapper action: " << command;
    Stopwatch watch;
    watch.start();
    std::ostringstream output;
    // The command's output is collected for the log record below; only status 0 counts as success.
    const int status = exec_checked(command, false, false, &output);
    const double seconds = watch.elapsed();
    Log::Record(2, true) << "Bootstrapper has finished action (exec time: " << seconds << " sec.): " << text
                         << ", output: " << output.str();
    return status == 0;
}

Action* Action_ExecCmd::clone() const { return new Action_ExecCmd(*this); }

void Action_ExecCmd::replace(const std::string& what, const std::string& with) {
    if (what.empty()) return;
    // With the command "setup --name @N@", replacing "@N@" by "a b" gives "setup --name 'a b'". A
    // second "@N@" would stay. The placeholder belongs outside quotes in the command, because the
    // value brings its own.
    const std::string::size_type at = command.find(what);
    if (at == std::string::npos) return;
    command.replace(at, what.size(), shell_quote(with));
}

bool SequenceMatch::matches(const Action& action) const {
    return action.sequence == sequence && action.stage == stage && action.operation == operation;
}

void parseActions(ActionList& list, const TiXmlElement* element, const std::string& parentName) {
    if (!element) return;
    for (const TiXmlElement* child = element->FirstChildElement("action"); child;
         child = child->NextSiblingElement("action")) {
        // A constructor that throws ends the loop, and the actions appended before it stay in the
        // list.
        std::shared_ptr<Action_ExecCmd> action = std::make_shared<Action_ExecCmd>(child, parentName);
        Log::Record(3, true) << " add action sequence: " << action->sequence
                             << ", sequence_order:" << action->sequenceOrder << ", operation:" << action->operation
                             << ", stage:" << action->stage << ", exec_cmd: " << action->command;
        list.push_back(action);
    }
}

}  // namespace Bootstrapper

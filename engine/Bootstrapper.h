#ifndef MORDIVAL_ENGINE_BOOTSTRAPPER_H
#define MORDIVAL_ENGINE_BOOTSTRAPPER_H

// Bootstrapper actions: shell commands that a build description attaches to
// the build as a whole and to each of its components, run at fixed points of
// an installation. The build loader reads them from a "bootstrapper" element:
//
//     <bootstrapper>
//       <action sequence="post" stage="execute" sequence-order="10" operation="install"
//               critical="false" exec-cmd="/opt/qsd/bin/setup --init" arch="x86_64"/>
//     </bootstrapper>
//
//     Bootstrapper::ActionList actions;
//     Bootstrapper::parseActions(actions, bootstrapperElement, release->id);
//
// "sequence" and "exec-cmd" are required; the others default to "execute",
// 0, "install", critical and "". The command is the description author's
// text and runs as written; a value put into it with replace() is quoted.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/BootstrapperNames.h"

class ComponentManager;
class TiXmlElement;

namespace Bootstrapper {

class Action {
public:
    // Reads the attributes every kind of action has. Throws tinybind::err for
    // a missing "sequence" and `error` ("err_non_digit") for a
    // "sequence-order" that is not a whole int.
    Action(const TiXmlElement* element, const std::string& parentName);
    virtual ~Action();
    Action& operator=(const Action&) = delete;

    // Runs the action; true on success.
    virtual bool execute() = 0;
    // A new action of the same kind with every field copied, owned by the caller.
    virtual Action* clone() const = 0;
    // Replaces the first occurrence of `what` in the command by `with`.
    virtual void replace(const std::string& what, const std::string& with) = 0;

    std::string sequence;
    std::string stage;
    std::int32_t sequenceOrder;
    std::string operation;
    std::string parentName;  // the component's name, or the id of the build's release
    bool critical;

protected:
    Action(const Action&) = default;
};

// The one kind of action: a command run through /bin/sh -c.
class Action_ExecCmd : public Action {
public:
    // Throws tinybind::err for a missing "exec-cmd".
    Action_ExecCmd(const TiXmlElement* element, const std::string& parentName);

    bool execute() override;
    Action* clone() const override;
    // `with` goes in single-quoted for the shell; nothing happens when `what`
    // is empty or absent.
    void replace(const std::string& what, const std::string& with) override;

    // parent_name='...', sequence='...', ... as the execution log shows it.
    std::string description() const;

    std::string command;
    std::string arch;  // recorded only

protected:
    Action_ExecCmd(const Action_ExecCmd&) = default;
};

typedef std::shared_ptr<Action> ActionPtr;
typedef std::vector<ActionPtr> ActionList;

// Which actions a run wants: all three texts must equal the action's fields.
struct SequenceMatch {
    std::string sequence;
    std::string stage;
    std::string operation;

    bool matches(const Action& action) const;
};

// Appends one Action_ExecCmd per "action" child of `element`, in document
// order; other children are skipped. A null element adds nothing.
void parseActions(ActionList& list, const TiXmlElement* element, const std::string& parentName);

// The attribute's text. Throws tinybind::err: code 0 "no element pointer" for
// a null element, code 1 naming the attribute, the element and its position
// when the attribute is missing.
std::string requiredAttribute(const TiXmlElement* element, const std::string& name);

// Non-owning: the actions belong to the builds' and components' lists.
typedef std::vector<Action*> ActionRefs;

// Fills `list` with the actions of the run that match: the actions of the
// selected components (operation "install"), then for each product the
// tree touches, in ascending id order, the actions of its base component's
// build with operation "install" when some component of the product will be
// present, "remove" when its components are only being removed. Sorted by
// sequence order, ties kept in collection order.
void getActionsSequence(ComponentManager& manager, const SequenceMatch& match, ActionRefs& list);

// Runs the actions in order; a failing critical action stops the run
// (false), a failing non-critical one is passed over.
bool runActions(const ActionRefs& list);

// The execute stage of the sequence, then its "commit" stage when that
// succeeded or its "rollback" stage when it did not; true when the execute
// stage succeeded.
bool performActions(ComponentManager& manager, const std::string& sequence);

// The "rollback" stage of "pkgs", after a failed package installation.
bool performPkgsFailureActions(ComponentManager& manager);

}  // namespace Bootstrapper

#endif

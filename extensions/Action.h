#ifndef MORDIVAL_EXTENSIONS_ACTION_H
#define MORDIVAL_EXTENSIONS_ACTION_H

// Action sequences of extension packages: named, ordered lists of steps that
// an extension package's description carries, each step a nested sequence or
// the run of one program.
//
//     <actions sequence="post-install" displayname="Setting up [EXT_DISPLAY_NAME]">
//       <execute program="/usr/local/qsd/bin/[EXT_CODE]-setup" command-line="--init [EXT_CODE]"
//                working-dir="/usr/local/qsd" critical="false"/>
//       <actions sequence="inner"> ... </actions>
//     </actions>
//
//     ActionsSequence* s = dynamic_cast<ActionsSequence*>(Action::create(element, package));
//     if (s->getSequence() == "post-install") status = s->run();
//
// "[NAME]" stands for the package's property NAME. The command line is the
// description author's shell text and runs as written; the property values
// put into it, and the program as a whole, reach the shell as literal words.
// A step that fails and is critical (any "critical" but exactly "false") ends
// its sequence with its status; a non-critical one is reported and passed.
// A program step is stopped when the installation is canceled and when it
// runs longer than its time limit.

#include <memory>
#include <string>
#include <vector>

class Package;
class TiXmlElement;

class Action {
public:
    virtual ~Action();
    // Reads the step from its element (not null); failures are thrown.
    virtual int parse(const TiXmlElement* element, Package& package) = 0;
    // Performs the step: 0 for success, else the failure's status.
    virtual int run() = 0;

    // "actions" gives an ActionsSequence, "execute" an Action_Execute, both
    // parsed and owned by the caller; any other name gives null. A null
    // element throws tinybind::err {0, "no element pointer"}.
    static Action* create(const TiXmlElement* element, Package& package);
};

class BaseAction : public Action {
public:
    int parse(const TiXmlElement* element, Package& package) override;
    // The text with the package's property references filled in.
    std::string evaluate(const std::string& text) const;

    std::string displayName;  // "displayname", references filled
    std::string elementText;  // the whole element as compact XML
    Package* package = nullptr;
    bool critical = true;
};

class ActionsSequence : public BaseAction {
public:
    int parse(const TiXmlElement* element, Package& package) override;
    // Runs the steps in order; the status of the first critical step that
    // fails, else 0.
    int run() override;

    const std::string& getSequence() const { return sequence; }
    // Appends a step, which the sequence then owns.
    void addAction(Action* action);

    std::vector<std::unique_ptr<Action>> actions;
    std::string sequence;
};

class Action_Execute : public BaseAction {
public:

    int parse(const TiXmlElement* element, Package& package) override;
    // The raw wait status of the program (its exit code times 256 for a
    // normal end); a cancel of the installation throws the user-cancel error.
    int run() override;

    // As written in the element, references still in place.
    std::string commandLine;
    std::string program;
    std::string workingDir;
    std::string context;
    std::string arch;
    // How long the program may run before it is stopped.
    unsigned timeLimit = 1800;  // seconds
};

#endif

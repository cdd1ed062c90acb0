#ifndef MORDIVAL_DRIVER_COMPONENTSREPORTER_H
#define MORDIVAL_DRIVER_COMPONENTSREPORTER_H

// The answer to --show-components: the components of the selected releases
// with what a run would do to each ("install", "upgrade", "up2date",
// "error"). Text: one line per component, in tree order, without groups;
// with --show-options each component's settings follow it. XML: per selected
// release its components with versions, build times and dependencies.

#include <iosfwd>
#include <string>

#include "common/checked_pointer.h"
#include "components/ParamManager.h"
#include "run/Reporter.h"

class BuildManager;
class ComponentManager;
class QmComponent;
class Repository;

class ComponentsReporter : public Reporter {
public:
    // Prints the settings of one component, indented, with the variants
    // (branches) that bring further settings.
    class OptionsPrinter : public ParamManager::Visitor {
    public:
        OptionsPrinter(const QmComponent* component, std::ostream& out);
        void visit(const ParamPtr& param) override;
        void enterBranch(const ParamPtr& param, const std::string& key) override;
        void leaveBranch(const ParamPtr& param, const std::string& key) override;

    private:
        std::string indent() const { return std::string(static_cast<std::size_t>(indentation_), ' '); }

        const QmComponent* component_;
        std::ostream& out_;
        int indentation_ = 4;
        bool active_ = false;  // the settings being walked are this component's
    };

    ComponentsReporter(Repository* repository, BuildManager* catalog, ComponentManager* components,
                       ParamManager* params);

    // Text form: the component states (the install mode must be known).
    // XML form: --show-options is refused with an internal error.
    std::ostream& put(std::ostream& out) const override;

private:
    Repository* repository_;  // kept for the report's callers; not read
    checked_pointer<BuildManager> catalog_;
    checked_pointer<ComponentManager> components_;
    checked_pointer<ParamManager> params_;
};

#endif

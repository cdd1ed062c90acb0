/*
 * Writes the component report in one of two forms, chosen in put() by the global xmlOutput. For
 * text, a visitor walks the component tree and prints a line for each component; with showOptions
 * it also sends an OptionsPrinter through the settings, which prints those owned by that
 * component. For XML, the tree is walked once per selected release and a second visitor adds the
 * components of that release to a TinyXML element. The whole document is built in memory before
 * writeXmlStatus puts it out.
 */
#include "driver/ComponentsReporter.h"

#include <iomanip>
#include <ostream>

#include <tinyxml.h>

#include "catalog/BuildManager.h"
#include "catalog/Product.h"
#include "catalog/Release.h"
#include "common/error.h"
#include "components/ComponentManager.h"
#include "components/ParamTypes.h"
#include "components/QmComponent.h"
#include "driver/Options.h"
#include "patches/MUInstalledDB.h"
#include "run/XmlOutput.h"

namespace {

// Makes a new OptionsPrinter for each component, so indentation and ownership state start afresh,
// at the price of walking all settings once per component.
class TextComponentsReporter : public ComponentManager::Visitor {
public:
    TextComponentsReporter(std::ostream& out, ParamManager& params) : out_(out), params_(params) {}

    void visit(QmComponent& component) override {
        // The name is padded to 18 characters: "abc" gets 15 blanks, while a longer name is
        // printed whole and pushes the rest of the line to the right. The width applies to one
        // output, but left alignment stays on the stream, hence the switch back to right.
        out_ << "  " << std::left << std::setw(18) << component.name << std::right << "[" << component.modeName()
             << "]" << " - " << component.description << '\n';
        if (Options::instance().showOptions) {
            ComponentsReporter::OptionsPrinter printer(&component, out_);
            params_.accept(printer);
        }
    }

private:
    std::ostream& out_;
    ParamManager& params_;
};

// Writes the three name lists of a component as one flat list, with the type attribute telling
// them apart. The table holds references, so no list is copied.
void addDependencies(TiXmlElement& parent, const QmComponent& component) {
    TiXmlElement dependencies("dependencies");
    const struct {
        const std::vector<std::string>& names;
        const char* type;
    } lists[] = {{component.hardwired_with, "hardwired"}, {component.requires, "required"},
                 {component.conflicts, "conflict"}};
    for (const auto& list : lists) {
        for (const std::string& name : list.names) {
            TiXmlElement dependency("dependency");
            dependency.SetAttribute("id", name);
            dependency.SetAttribute("type", list.type);
            dependencies.InsertEndChild(dependency);
        }
    }
    // InsertEndChild stores a copy, so an element must be complete before it goes into its parent;
    // a child added later would be lost. With no names at all an empty "dependencies" element is
    // still written.
    parent.InsertEndChild(dependencies);
}

class CompNodeInserter : public ComponentManager::Visitor {
public:
    CompNodeInserter(TiXmlElement& components, const Release& release) : components_(components), release_(release) {}

    void visit(QmComponent& component) override {
        // The visitor sees the whole tree for every release, so components of other releases, and
        // those whose build has no release, are passed over here.
        if (!component.build->release || component.build->release->id != release_.id) return;
        TiXmlElement element(component.component_1 ? "component_1" : "component");
        if (component.legacy) element.SetAttribute("legacy", "true");
        element.SetAttribute("id", component.name);
        element.SetAttribute("action", component.modeName());
        element.SetAttribute("serverbuildtime", std::to_string(component.availableBuildTime));
        element.SetAttribute("localbuildtime", std::to_string(component.installedBuildTime));
        element.SetAttribute("serverversion", component.availableVersion);
        element.SetAttribute("localversion", component.installedVersion);
        element.SetAttribute("kernelupdate", "false");
        if (component.required) element.SetAttribute("required", "true");
        TiXmlElement description("description");
        description.InsertEndChild(TiXmlText(component.description));
        element.InsertEndChild(description);
        addDependencies(element, component);
        components_.InsertEndChild(element);
        // The first component that matches ends the report with this error. It leaves put() before
        // writeXmlStatus is reached, so no partial document is written.
        if (Options::instance().showOptions)
            throw error(3, 1, 1, 3) << "ComponentsReporter: --show-options with --enable-xml-output is not implemented.";
    }

private:
    TiXmlElement& components_;
    const Release& release_;
};

}  // namespace

ComponentsReporter::OptionsPrinter::OptionsPrinter(const QmComponent* component, std::ostream& out)
    : component_(component), out_(out) {}

// Prints a setting under its first owner only, so one shared by several components appears once.
// The result of the owner check stays in active_, where enterBranch and leaveBranch read it.
void ComponentsReporter::OptionsPrinter::visit(const ParamPtr& param) {
    const auto& owners = param->getComponents();
    if (owners.empty()) throw internalError("Param.h", __LINE__);
    if (owners.front().unchecked() != component_) {
        active_ = false;
        return;
    }
    active_ = true;
    // Subgroup markers and hidden settings print nothing here, but active_ is already set, so
    // enterBranch can still write the heading of a subgroup.
    if (param->id == "__SUBGROUP" || dynamic_cast<const ParamHidden*>(param.get())) return;

    out_ << indent() << "Option: " << param->id << " - " << param->description << '\n';
    if (const auto* choices = dynamic_cast<const ParamEnum*>(param.get()))
        for (const ParamEnum::choice_t& choice : choices->choices)
            out_ << indent() << "  " << choice.first << " - " << choice.second << '\n';

    std::string label, text;
    // The qualified call runs the check of the base class even where a derived type overrides it.
    // A set value wins over the default; with neither, the entry ends after its description and
    // choices.
    if (param->Param::hasValue()) {
        label = "Current: ";
        text = param->value;
    } else if (param->hasDefault) {
        label = "Default: ";
        text = param->getDefault();
    } else {
        return;
    }
    // Yes/no settings hold "true" or "false" and are shown as "yes" or "no"; other text is an
    // internal error. A password is shown as asterisks.
    if (dynamic_cast<const ParamBool*>(param.get())) {
        if (text == "true") text = "yes";
        else if (text == "false") text = "no";
        else throw internalError("ComponentsReporter.cpp", __LINE__);
    } else if (dynamic_cast<const ParamPassword*>(param.get())) {
        text = std::string(text.size(), '*');
    }
    out_ << indent() << "  " << label << text << '\n';
}

// Starts a deeper level: options printed at 4 blanks have their sub-options at 6 and the value
// lines of those at 8. A yes/no setting names its variant "yes" whatever the key.
void ComponentsReporter::OptionsPrinter::enterBranch(const ParamPtr& param, const std::string& key) {
    if (!active_) return;
    if (param->id == "__SUBGROUP")
        out_ << indent() << "=== " << param->description << " ===\n";
    else
        out_ << indent() << "For variant '" << (dynamic_cast<const ParamBool*>(param.get()) ? "yes" : key)
             << "' following sub-options available:\n";
    indentation_ += 2;
}

void ComponentsReporter::OptionsPrinter::leaveBranch(const ParamPtr&, const std::string&) {
    if (active_) indentation_ -= 2;
}

ComponentsReporter::ComponentsReporter(Repository* repository, BuildManager* catalog, ComponentManager* components,
                                       ParamManager* params)
    : Reporter(0, std::string(), ""),
      repository_(repository),
      catalog_(catalog),
      components_(components),
      params_(params) {}

std::ostream& ComponentsReporter::put(std::ostream& out) const {
    if (!xmlOutput) {
        TextComponentsReporter reporter(out, *params_);
        components_->visit(reporter);
        out.flush();
        return out;
    }

    TiXmlElement releases("releases");
    for (const ReleasePtr& release : catalog_->releases) {
        if (!release->selected) continue;
        TiXmlElement element("release");
        element.SetAttribute("id", release->id);
        // The formatted version serves both as the attribute and as the key for the patch lookup,
        // so the two agree. Without an installed patch the installed_patch attribute is left out.
        const std::string version = release->version.format();
        element.SetAttribute("version", version);
        if (const InstalledPatch* last = MUInstalledDB::instance().lastPatch(release->product->id, version))
            element.SetAttribute("installed_patch", last->version.toString());
        TiXmlElement description("description");
        description.InsertEndChild(TiXmlText(release->name));
        element.InsertEndChild(description);
        TiXmlElement components("components");
        CompNodeInserter inserter(components, *release);
        components_->visit(inserter);
        element.InsertEndChild(components);
        releases.InsertEndChild(element);
    }
    writeXmlStatus(out, &releases);
    return out;
}

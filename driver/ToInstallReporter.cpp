#include "driver/ToInstallReporter.h"

#include <iomanip>
#include <ostream>
#include <string>

#include "catalog/BuildManager.h"
#include "components/ComponentManager.h"

namespace {

class BuildReporter : public BuildManager::Visitor {
public:
    explicit BuildReporter(std::ostream& out) : out_(out) {}
    void visitRelease(const ReleasePtr& release) override {
        const char* prefix = nullptr;
        if (release->selected)
            prefix = "Selected  ";
        else if (release->isCurrentlyInstalled())
            prefix = "Installed ";
        else
            return;
        const char* suffix = release->isActual() ? "" : " (release not installable!)";
        out_ << prefix << std::setw(15) << release->product->id << ' ' << std::setw(15) << release->id << ' ' << "["
             << release->updateModeName() << "]" << suffix << '\n';
    }

private:
    std::ostream& out_;
};

class ComponentsReporter : public ComponentManager::Visitor {
public:
    explicit ComponentsReporter(std::ostream& out) : out_(out) {}
    void visit(QmComponent& component) override {
        std::string mode = component.modeName();
        char letter = 'L';
        if (component.selection == QmComponent::REMOVE) {
            letter = 'R';
            mode = mode == "install" ? std::string() : std::string("remove");
        } else if (component.selection == QmComponent::SELECTED) {
            letter = 'I';
        } else if (mode == "install" || mode == "upgrade") {
            mode.clear();
        }
        const std::string versions = "'" + component.installedVersion + " => " + component.availableVersion + "'";
        out_ << letter << " [" << component.statusMark() << "] " << std::setw(25) << component.name << "["
             << std::setw(7) << mode << "] " << std::setw(70) << versions << " - " << component.description << '\n';
    }

private:
    std::ostream& out_;
};

}  // namespace

ToInstallReporter::ToInstallReporter(BuildManager* catalog, ComponentManager* components)
    : Reporter(0, std::string(), ""), catalog_(catalog), components_(components) {}

std::ostream& ToInstallReporter::put(std::ostream& out) const {
    BuildManager& catalog = *catalog_;
    ComponentManager& components = *components_;
    const std::ios_base::fmtflags saved = out.flags();
    out << std::left;
    out << "==== Releases ======================" << '\n';
    BuildReporter releases(out);
    catalog.accept(releases);
    out << "==== Components ====================" << '\n';
    out << std::setw(6) << "chked" << std::setw(25) << "component" << std::setw(10) << "mode" << std::setw(70)
        << "'from => to' versions (use only as a hint)"
        << "   description" << '\n';
    ComponentsReporter lines(out);
    components.visit(lines);
    out.flags(saved);
    return out;
}

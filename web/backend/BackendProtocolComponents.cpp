// The component pages: the component tree of the chosen products, and the
// administrator's choices.

#include "web/backend/BackendProtocol.h"

#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "catalog/Build.h"
#include "catalog/Release.h"
#include "common/Log.h"
#include "common/error.h"
#include "components/ComponentManager.h"
#include "components/QmComponent.h"
#include "components/QmGroup.h"
#include "components/QmRadioGroup.h"

// Turns a walk over the component tree into nested elements of the reply. The enter calls add a
// group's element and push a step on path_, the leave calls pop it, and visit() puts a component
// where the current path leads. It therefore relies on enter and leave calls coming in matching
// pairs around a group's members. The element pointers it keeps belong to the reply document, so a
// sender must not be used after that reply is replaced.
class BackendProtocol::ComponentSender : public ComponentManager::Visitor {
public:
    ComponentSender(const tinybind::ElementRef& reply, const std::vector<std::string>& hidden)
        : reply_(reply), hiddenProducts_(hidden.begin(), hidden.end()) {}

    void visit(QmComponent& component) override {
        if (hiddenProducts_.count(component.productId())) return;
        // A hidden component is still listed when it is installed and show_installed_hidden is
        // set; either condition alone is not enough.
        if (component.hidden && !(component.show_installed_hidden && component.isInstalled())) return;
        TiXmlElement* element = new TiXmlElement("component");
        element->SetAttribute("id", component.name);
        element->SetAttribute("action", component.modeName());
        element->SetAttribute("serverbuildtime", std::to_string(component.availableBuildTime));
        element->SetAttribute("localbuildtime", std::to_string(component.installedBuildTime));
        element->SetAttribute("serverversion", component.availableVersion);
        element->SetAttribute("localversion", component.installedVersion);
        element->SetAttribute("kernelupdate", "false");
        // Both marks come from the one selection value, so at most one of them is "true"; with any
        // other selection both are "false".
        element->SetAttribute("markedForInstall", component.selection == QmComponent::SELECTED ? "true" : "false");
        element->SetAttribute("markedForRemove", component.selection == QmComponent::REMOVE ? "true" : "false");
        element->SetAttribute("installed", component.isInstalled() ? "true" : "false");
        element->SetAttribute("uninstall_support", component.uninstall_support ? "true" : "false");
        if (component.required) element->SetAttribute("required", "true");
        element->SetAttribute("description", component.description);
        // The place is looked up only after the checks above, because container() creates a
        // missing product element: a component that is skipped adds none.
        container(component.build)->LinkEndChild(element);
    }

    void enterRadioGroup(QmRadioGroup& group) override {
        TiXmlElement* element = new TiXmlElement("alternative_components");
        element->SetAttribute("name", group.name);
        element->SetAttribute("description", group.description);
        element->SetAttribute("selected", group.hasInstalledMember() ? "true" : "false");
        // container() runs before linkGroup() extends path_, so it yields the enclosing container
        // and not the new group itself.
        linkGroup(container(group.getBuild()), element, group.name);
    }

    void enterSubGroup(QmSubGroup& group) override {
        TiXmlElement* element = new TiXmlElement("group");
        element->SetAttribute("name", group.name);
        element->SetAttribute("description", group.description);
        linkGroup(container(group.getBuild()), element, group.name);
    }

    void leaveSubGroup(QmSubGroup&) override {
        // Only the path is shortened. The group's element stays in the reply and in groups_.
        if (!path_.empty()) path_.pop_back();
    }

    void leaveRadioGroup(QmRadioGroup&) override {
        if (!path_.empty()) path_.pop_back();
    }

private:
    // Finds the element new content goes into, creating the product's element on first use. It
    // then follows path_ down from "components": with the steps ("group", "A") and
    // ("alternative_components", "B") it looks up A under "components", then B under A, and
    // returns B. With an empty path it returns "components" itself.
    TiXmlElement* container(const BuildPtr& build) {
        const Release& release = *build->release;
        const std::string& productId = release.product->id;
        TiXmlElement* products = tinybind::firstChild(reply_, "products").element;
        TiXmlElement* product = findChildElement(products, "product", "id", productId);
        if (!product) {
            product = new TiXmlElement("product");
            product->SetAttribute("id", productId);
            product->SetAttribute("name", release.product->name);
            product->SetAttribute("action", release.actionName());
            // Taken from the build that first brings the product up; later builds of the same
            // product find the element and leave its attributes unchanged.
            product->SetAttribute("uninstall_support", build->uninstallSupport ? "true" : "false");
            product->LinkEndChild(new TiXmlElement("components"));
            products->LinkEndChild(product);
        }
        TiXmlElement* place = product->FirstChildElement("components");
        if (!place) throw internalError("BackendProtocol", __LINE__);
        for (const std::pair<std::string, std::string>& step : path_) {
            auto found = groups_.find(GroupKey(place, step.first, step.second));
            // Keys start from this product's own "components" element, so a step is found only if
            // the group was entered under the same product. A component whose product differs from
            // that of its open group ends here.
            if (found == groups_.end()) throw internalError("BackendProtocol", __LINE__);
            place = found->second;
        }
        return place;
    }

    // Adds a group's element to its container and enters it. A container
    // may hold many groups; each is found again by its kind and name (the
    // first of them) without a walk over the others.
    void linkGroup(TiXmlElement* place, TiXmlElement* element, const std::string& name) {
        place->LinkEndChild(element);
        // emplace keeps an existing entry. If a second group of the same kind and name is entered
        // in the same place, its element is linked too, but the path resolves to the first one,
        // which receives the members of both.
        groups_.emplace(GroupKey(place, element->ValueStr(), name), element);
        path_.emplace_back(element->ValueStr(), name);
    }

    // A container, a group's kind and its name.
    using GroupKey = std::tuple<const TiXmlElement*, std::string, std::string>;

    tinybind::ElementRef reply_;
    // The open groups as kind and name, outermost first.
    std::vector<std::pair<std::string, std::string>> path_;
    std::map<GroupKey, TiXmlElement*> groups_;
    std::set<std::string> hiddenProducts_;
};

void BackendProtocol::sendComponents(ComponentManager* components, const std::vector<std::string>& hiddenProducts) {
    {
        Log::Record record(3, true);
        // The ids logged under this label are those of the products left out of the list.
        record << "DEBUG: BackendProtocol::sendComponents: show_prod_ids: ";
        for (const std::string& id : hiddenProducts) record << " '" << id << "'";
    }
    if (!components) throw internalError("BackendProtocol", __LINE__);
    ComponentSender sender(replyRoot(), hiddenProducts);
    // Must be linked before the walk, since container() looks "products" up and adds to it without
    // checking that it exists. If nothing is visited, the reply still carries an empty "products"
    // element.
    replyRoot().element->LinkEndChild(new TiXmlElement("products"));
    components->visit(sender);
}

// Gives one entry per "product" element in document order, without merging repeated ids or
// checking them against the catalog. A product "p" with x set to "install", y to "remove" and z to
// "keep" gives install {x} and remove {y}, and z is only logged.
std::vector<ProductComponentSelection> BackendProtocol::parseComponentSelection(const tinybind::ElementRef& root) {
    const tinybind::ElementRef products = tinybind::firstChild(root, "products");
    std::vector<ProductComponentSelection> list;
    for (ChildCursor product(products, "product"); product; ++product) {
        const tinybind::ElementRef productRef(product.get());
        ProductComponentSelection selection;
        selection.productId = tinybind::attribute(productRef, "id");
        const tinybind::ElementRef components = tinybind::firstChild(productRef, "components");
        for (ChildCursor component(components, "component"); component; ++component) {
            const tinybind::ElementRef ref(component.get());
            const std::string id = tinybind::attribute(ref, "id");
            const std::string state = tinybind::attribute(ref, "state");
            if (state == "install") {
                selection.install.push_back(id);
            } else if (state == "remove") {
                selection.remove.push_back(id);
            } else {
                Log::Record(3, true) << "DEBUG: BackendProtocol::parseComponentSelection : ignored state (" << state
                                     << ") of component " << id;
            }
        }
        // Added even when both lists are empty, so a caller can see that the product was named
        // without any change.
        list.push_back(selection);
    }
    return list;
}

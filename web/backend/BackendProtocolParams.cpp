// The component settings page: the settings of the components being
// installed, and the values the administrator sends back.

#include "web/backend/BackendProtocol.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "catalog/Build.h"
#include "catalog/Release.h"
#include "common/Log.h"
#include "common/error.h"
#include "components/ParamManager.h"
#include "components/ParamTypes.h"
#include "components/QmComponent.h"

// Turns the settings of the components into a tree of XML elements and reads the values sent back.
// sendComponentParams lets the ParamManager drive a ParamSender: visit writes a setting, while the
// enter and leave calls push and pop the steps that lead to nested settings. findPlace follows
// those steps from the owning product or component down to the element that takes the next child,
// using indexes that link keeps up to date. This works only if a setting is visited before its
// sub-settings are entered, and if each leave call takes off what its enter call put on.
// parseProductSettings goes the other way and gives a map by product id and setting id.
class BackendProtocol::ParamSender : public ParamManager::Visitor {
public:
    // One step down the tree. With an attribute, the step leads to the child with that name and
    // id; with an empty attribute, it leads to the latest child of that name.
    struct TagStackEntry {
        std::string name;
        std::string attribute;
        std::string value;
    };

    // The "products" element belongs to the reply from here on, and products_ merely points to it.
    // With no settings to visit, the page gets it empty.
    explicit ParamSender(const tinybind::ElementRef& root) : root_(root) {
        products_ = new TiXmlElement("products");
        root_.element->LinkEndChild(products_);
    }

    // A group has no value of its own; its element is made in enterSubParams. The id must be on
    // the setting before link is called at the end, since link reads it for the index.
    void visit(const ParamPtr& param) override {
        if (std::dynamic_pointer_cast<ParamGroup>(param)) return;
        TiXmlElement* setting = new TiXmlElement("setting");
        setting->SetAttribute("id", param->id);
        setting->SetAttribute("type", param->getType());
        const bool secret = param->isSecret();
        const std::string current = param->getValue();
        // A stored secret is shown as the mask; the mask sent back keeps it.
        setting->SetAttribute("value", secret && !current.empty() ? kPasswordMask : current);
        addText(setting, "name", param->name);
        addText(setting, "description", param->description);
        addText(setting, "error-message", param->getErrorText());
        // One rejected value marks the whole reply as "bad_values". The second SetAttribute
        // replaces the value written above with what was typed, so that it can be corrected; for a
        // secret the field is left empty instead of echoing the input.
        if (!param->lastInputValid) {
            root_.element->SetAttribute("status", "bad_values");
            addText(setting, "error", param->getErrorText());
            setting->SetAttribute("value", secret ? std::string() : param->lastInput);
        }
        // The choices are attached through link, since enterBranch later needs to find a choice
        // again by its id.
        if (const ParamEnum* choices = dynamic_cast<const ParamEnum*>(param.get())) {
            if (!choices->choices.empty()) {
                setting->SetAttribute("default", current);
                for (const ParamEnum::choice_t& choice : choices->choices) {
                    TiXmlElement* element = new TiXmlElement("choice");
                    element->SetAttribute("id", choice.first);
                    addText(element, "name", choice.second);
                    link(setting, element);
                }
            }
        }
        link(findPlace(*param), setting);
    }

    // The steps pushed here depend on the kind: a group pushes one, an enum one, and any other
    // parameter two. An enum gets no "settings" here because each of its choices has its own, made
    // in enterBranch. leaveSubParams must pop the same numbers.
    void enterSubParams(const ParamPtr& param) override {
        if (std::dynamic_pointer_cast<ParamGroup>(param)) {
            TiXmlElement* group = new TiXmlElement("group");
            addText(group, "description", param->description);
            // The place is looked up before the push, while the stack still describes the parent.
            // A group has no id, so its step finds the group linked last, which is this one.
            link(findPlace(*param), group);
            tagStack.push_back({"group", "", ""});
        } else if (std::dynamic_pointer_cast<ParamEnum>(param)) {
            tagStack.push_back({"setting", "id", param->id});
        } else {
            // Here the push comes first: findPlace must end at the setting itself, so that the new
            // "settings" goes inside it. If visit had not linked the setting before, findPlace
            // would throw.
            tagStack.push_back({"setting", "id", param->id});
            link(findPlace(*param), new TiXmlElement("settings"));
            tagStack.push_back({"settings", "", ""});
        }
    }

    // For an enum "db" and the key "pg" the steps become setting[db], choice[pg], settings, and
    // the following settings land in that innermost element. The choice must be among those visit
    // wrote, or findPlace throws.
    void enterBranch(const ParamPtr& param, const std::string& key) override {
        if (!std::dynamic_pointer_cast<ParamEnum>(param)) return;
        tagStack.push_back({"choice", "id", key});
        link(findPlace(*param), new TiXmlElement("settings"));
        tagStack.push_back({"settings", "", ""});
    }

    // Takes off the "choice" and "settings" steps of enterBranch; the "setting" step of the enum
    // stays for its next branch.
    void leaveBranch(const ParamPtr& param, const std::string&) override {
        if (!std::dynamic_pointer_cast<ParamEnum>(param)) return;
        pop(2);
    }

    // Mirrors the pushes of enterSubParams: one step for a group or an enum, two for the rest.
    void leaveSubParams(const ParamPtr& param) override {
        if (std::dynamic_pointer_cast<ParamGroup>(param) || std::dynamic_pointer_cast<ParamEnum>(param))
            pop(1);
        else
            pop(2);
    }

    void end() override {}

    std::vector<TagStackEntry> tagStack;

private:
    static void addText(TiXmlElement* parent, const char* name, const std::string& text) {
        TiXmlElement* element = new TiXmlElement(name);
        appendText(element, text);
        parent->LinkEndChild(element);
    }

    void pop(std::size_t count) {
        while (count-- > 0 && !tagStack.empty()) tagStack.pop_back();
    }

    TiXmlElement* childOrNew(TiXmlElement* parent, const char* name) {
        TiXmlElement* found = parent->FirstChildElement(name);
        if (!found) {
            found = new TiXmlElement(name);
            link(parent, found);
        }
        return found;
    }

    // Adds a child and notes it, so that findPlace finds it again without a
    // walk over its siblings: a component or setting may have tens of
    // thousands of them.
    void link(TiXmlElement* parent, TiXmlElement* child) {
        parent->LinkEndChild(child);
        // emplace keeps the entry already there, so a repeated id still leads to the first child,
        // while the assignment below overwrites and so leads to the last one. An element without
        // an id is entered by its name alone.
        if (const char* id = child->Attribute("id")) firstById_.emplace(IdKey(parent, child->ValueStr(), id), child);
        last_[NameKey(parent, child->ValueStr())] = child;
    }

    // A setting owned by one component goes to product/components/component/settings; one shared
    // by several goes to product/settings, under the product of the first owner. The steps of
    // tagStack are then followed from there. Elements missing on the way to that "settings" are
    // created, but a missing step of tagStack is an error.
    TiXmlElement* findPlace(const Param& param) {
        // The list of owners must not be empty, as its first entry is used at once.
        const std::vector<checked_pointer<QmComponent>>& owners = param.getComponents();
        const QmComponent& first = *owners.front();
        const ProductPtr& product = first.build->release->product;
        TiXmlElement* place = findChildElement(products_, "product", "id", product->id);
        if (!place) {
            place = new TiXmlElement("product");
            place->SetAttribute("id", product->id);
            place->SetAttribute("name", product->name);
            // Linked directly and not through link, because products are looked up with
            // findChildElement and not in the indexes.
            products_->LinkEndChild(place);
        }
        if (owners.size() == 1) {
            TiXmlElement* components = childOrNew(place, "components");
            auto known = firstById_.find(IdKey(components, "component", first.name));
            TiXmlElement* component = known == firstById_.end() ? nullptr : known->second;
            if (!component) {
                component = new TiXmlElement("component");
                component->SetAttribute("id", first.name);
                component->SetAttribute("description", first.description);
                link(components, component);
            }
            place = component;
        }
        place = childOrNew(place, "settings");
        // Each entry names the first child of its name and id, or, without
        // an id, the last child of its name.
        for (const TagStackEntry& entry : tagStack) {
            TiXmlElement* next = nullptr;
            if (!entry.attribute.empty()) {
                auto found = firstById_.find(IdKey(place, entry.name, entry.value));
                if (found != firstById_.end()) next = found->second;
            } else {
                auto found = last_.find(NameKey(place, entry.name));
                if (found != last_.end()) next = found->second;
            }
            // The stack and the tree have come apart, for instance because a branch was entered
            // for a key without a "choice" element. The message names the step that failed.
            if (!next) {
                error failure = internalError("BackendProtocol", __LINE__);
                failure << "in iterate tag stack: can't find node <" << entry.name;
                if (!entry.attribute.empty()) failure << "[" << entry.attribute << "]='" << entry.value << "'";
                failure << ">";
                throw failure;
            }
            place = next;
        }
        return place;
    }

    // A parent, a child's name and its "id".
    using IdKey = std::tuple<const TiXmlElement*, std::string, std::string>;
    using NameKey = std::pair<const TiXmlElement*, std::string>;

    tinybind::ElementRef root_;
    TiXmlElement* products_;
    // Both maps use the address of the parent as part of the key, so an entered element must stay
    // in the tree as long as the sender is in use.
    std::map<IdKey, TiXmlElement*> firstById_;  // the first child of a name and id
    std::map<NameKey, TiXmlElement*> last_;     // the last child of a name
};

void BackendProtocol::sendComponentParams(ParamManager* params) {
    Log::Record(3, true) << "DEBUG: BackendProtocol::sendComponentParams entry";
    if (!params) throw internalError("BackendProtocol", __LINE__);
    ParamSender sender(replyRoot());
    params->accept(sender, ParamPtr(), true);
}

// Reads the direct "setting" children of each product's "settings". An id given twice for a
// product keeps the last value, and a product without any setting gets no entry at all. A missing
// "products" or "settings" element throws.
std::map<std::string, std::map<std::string, std::string>> BackendProtocol::parseProductSettings(
    const tinybind::ElementRef& root) {
    tinybind::ElementRef products = root;
    tinybind::child(products, "products");
    if (!products) throw internalError("BackendProtocol", __LINE__) << products.errorText;
    std::map<std::string, std::map<std::string, std::string>> values;
    for (ChildCursor product(products, "product"); product; ++product) {
        tinybind::ElementRef settings(product.get());
        // Has to be read before the next call, which moves the reference from the product to its
        // "settings" child.
        const std::string productId = tinybind::attribute(settings, "id");
        tinybind::child(settings, "settings");
        if (!settings) throw internalError("BackendProtocol", __LINE__) << settings.errorText;
        for (ChildCursor setting(settings, "setting"); setting; ++setting) {
            const tinybind::ElementRef ref(setting.get());
            values[productId][tinybind::attribute(ref, "id")] = tinybind::attribute(ref, "value");
        }
    }
    return values;
}

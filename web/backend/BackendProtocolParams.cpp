// The component settings page: the settings of the components being
// installed, and the values the administrator sends back.

#include "web/backend/BackendProtocol.h"

#include <memory>

#include "catalog/Build.h"
#include "catalog/Release.h"
#include "common/Log.h"
#include "common/error.h"
#include "components/ParamManager.h"
#include "components/ParamTypes.h"
#include "components/QmComponent.h"

class BackendProtocol::ParamSender : public ParamManager::Visitor {
public:
    struct TagStackEntry {
        std::string name;
        std::string attribute;
        std::string value;
    };

    explicit ParamSender(const tinybind::ElementRef& root) : root_(root) {
        products_ = new TiXmlElement("products");
        root_.element->LinkEndChild(products_);
    }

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
        if (!param->lastInputValid) {
            root_.element->SetAttribute("status", "bad_values");
            addText(setting, "error", param->getErrorText());
            setting->SetAttribute("value", secret ? std::string() : param->lastInput);
        }
        if (const ParamEnum* choices = dynamic_cast<const ParamEnum*>(param.get())) {
            if (!choices->choices.empty()) {
                setting->SetAttribute("default", current);
                for (const ParamEnum::choice_t& choice : choices->choices) {
                    TiXmlElement* element = new TiXmlElement("choice");
                    element->SetAttribute("id", choice.first);
                    addText(element, "name", choice.second);
                    setting->LinkEndChild(element);
                }
            }
        }
        findPlace(*param)->LinkEndChild(setting);
    }

    void enterSubParams(const ParamPtr& param) override {
        if (std::dynamic_pointer_cast<ParamGroup>(param)) {
            TiXmlElement* group = new TiXmlElement("group");
            addText(group, "description", param->description);
            findPlace(*param)->LinkEndChild(group);
            tagStack.push_back({"group", "", ""});
        } else if (std::dynamic_pointer_cast<ParamEnum>(param)) {
            tagStack.push_back({"setting", "id", param->id});
        } else {
            tagStack.push_back({"setting", "id", param->id});
            findPlace(*param)->LinkEndChild(new TiXmlElement("settings"));
            tagStack.push_back({"settings", "", ""});
        }
    }

    void enterBranch(const ParamPtr& param, const std::string& key) override {
        if (!std::dynamic_pointer_cast<ParamEnum>(param)) return;
        tagStack.push_back({"choice", "id", key});
        findPlace(*param)->LinkEndChild(new TiXmlElement("settings"));
        tagStack.push_back({"settings", "", ""});
    }

    void leaveBranch(const ParamPtr& param, const std::string&) override {
        if (!std::dynamic_pointer_cast<ParamEnum>(param)) return;
        pop(2);
    }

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

    static TiXmlElement* childOrNew(TiXmlElement* parent, const char* name) {
        TiXmlElement* found = parent->FirstChildElement(name);
        if (!found) {
            found = new TiXmlElement(name);
            parent->LinkEndChild(found);
        }
        return found;
    }

    TiXmlElement* findPlace(const Param& param) {
        const std::vector<checked_pointer<QmComponent>>& owners = param.getComponents();
        const QmComponent& first = *owners.front();
        const ProductPtr& product = first.build->release->product;
        TiXmlElement* place = findChildElement(products_, "product", "id", product->id);
        if (!place) {
            place = new TiXmlElement("product");
            place->SetAttribute("id", product->id);
            place->SetAttribute("name", product->name);
            products_->LinkEndChild(place);
        }
        if (owners.size() == 1) {
            TiXmlElement* components = childOrNew(place, "components");
            TiXmlElement* component = findChildElement(components, "component", "id", first.name);
            if (!component) {
                component = new TiXmlElement("component");
                component->SetAttribute("id", first.name);
                component->SetAttribute("description", first.description);
                components->LinkEndChild(component);
            }
            place = component;
        }
        place = childOrNew(place, "settings");
        for (const TagStackEntry& entry : tagStack) {
            TiXmlElement* next = nullptr;
            if (!entry.attribute.empty()) {
                next = findChildElement(place, entry.name, entry.attribute, entry.value);
            } else {
                for (TiXmlElement* e = place->FirstChildElement(entry.name); e; e = e->NextSiblingElement(entry.name))
                    next = e;
            }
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

    tinybind::ElementRef root_;
    TiXmlElement* products_;
};

void BackendProtocol::sendComponentParams(ParamManager* params) {
    Log::Record(3, true) << "DEBUG: BackendProtocol::sendComponentParams entry";
    if (!params) throw internalError("BackendProtocol", __LINE__);
    ParamSender sender(replyRoot());
    params->accept(sender, ParamPtr(), true);
}

std::map<std::string, std::map<std::string, std::string>> BackendProtocol::parseProductSettings(
    const tinybind::ElementRef& root) {
    tinybind::ElementRef products = root;
    tinybind::child(products, "products");
    if (!products) throw internalError("BackendProtocol", __LINE__) << products.errorText;
    std::map<std::string, std::map<std::string, std::string>> values;
    for (ChildCursor product(products, "product"); product; ++product) {
        tinybind::ElementRef settings(product.get());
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

// What needs the administrator's attention before an installation: failed
// examinations, components pulled in or pushed out, better-suited versions
// and old patches.

#include "web/backend/BackendProtocol.h"

#include <set>
#include <string>

#include "common/Log.h"
#include "common/error.h"
#include "common/strutil.h"
#include "components/ComponentManager.h"
#include "components/ComponentsChangeset.h"
#include "components/QmComponent.h"
#include "engine/ComponentsExamine.h"

namespace {

// Builds the replies that ask for the administrator's attention before an installation and reads
// the answers to two of them. Each send method creates its elements with new and links them below
// replyRoot().element; linking passes ownership to the parent node. The dependency reply is made
// in two passes over one shared ComponentEntries object: first the changes of the changeset, then
// the conflicts found by a visitor over the component manager. An examination answer that does not
// ignore the warnings leads straight back into sending them again.
void addTextChild(TiXmlElement* parent, const char* name, const std::string& text) {
    TiXmlElement* element = new TiXmlElement(name);
    appendText(element, text);
    parent->LinkEndChild(element);
}

// The components an element names, each once (the first entry of a name
// counts): the names given are kept, so that a build of many components is
// not walked again for each of them.
class ComponentEntries {
public:
    explicit ComponentEntries(TiXmlElement* parent) : parent_(parent) {}

    // The order of the calls decides the type: a component entered as "install" is passed over
    // when it is added later as "conflict". A null component is skipped before its name is read.
    void add(const char* type, const QmComponent* component) {
        if (!component || !named_.insert(component->name).second) return;
        TiXmlElement* entry = new TiXmlElement("component");
        entry->SetAttribute("id", component->name);
        entry->SetAttribute("description", component->description);
        entry->SetAttribute("type", type);
        parent_->LinkEndChild(entry);
    }

private:
    TiXmlElement* parent_;
    std::set<std::string> named_;
};

// Writes into the same ComponentEntries that already holds the changes, so a conflict adds an
// entry just for a component not listed yet. Both references must outlive the walk over the
// components.
class ConflictingComponentsCollector : public ComponentManager::Visitor {
public:
    ConflictingComponentsCollector(ComponentEntries& entries, const ComponentsChangeset& changeset)
        : entries_(entries), changeset_(changeset) {}
    void visit(QmComponent& component) override {
        if (changeset_.isConflicting(&component)) entries_.add("conflict", &component);
    }

private:
    ComponentEntries& entries_;
    const ComponentsChangeset& changeset_;
};

}  // namespace

// Without any results the reply still has "examine" with an empty "warnings" element. The status
// set here is "ok"; parseExamineAnswer sets another one after its call.
void BackendProtocol::sendExamineWarnings(const ComponentsExamine& examine) {
    setStatus("ok");
    TiXmlElement* element = new TiXmlElement("examine");
    TiXmlElement* warnings = new TiXmlElement("warnings");
    for (const ExamineResult& result : examine.preResults()) {
        TiXmlElement* warning = new TiXmlElement("warning");
        warning->SetAttribute("name", result.name);
        addTextChild(warning, "output", result.output);
        addTextChild(warning, "error", result.error);
        warnings->LinkEndChild(warning);
    }
    element->LinkEndChild(warnings);
    replyRoot().element->LinkEndChild(element);
}

// Returns true when the administrator chose to ignore the warnings. Otherwise the reply is filled
// with the same warnings again and the result is false. An answer without "examine" throws.
bool BackendProtocol::parseExamineAnswer(const tinybind::ElementRef& root, const ComponentsExamine& examine) {
    tinybind::ElementRef answer = root;
    tinybind::child(answer, "examine");
    if (!answer) throw internalError("BackendProtocol", __LINE__) << answer.errorText;
    const bool ignore = tinybind::readBoolAttribute(answer, "ignore");
    if (!ignore) {
        sendExamineWarnings(examine);
        // Has to follow sendExamineWarnings, which sets the status to "ok" itself.
        setStatus("warning");
    }
    return ignore;
}

// Lists what comes along with the administrator's own choice. If A was requested and pulls in B,
// the changeset holds both, but just B is sent, as "install"; should B conflict as well, its entry
// stays "install".
void BackendProtocol::sendComponentsDependenciesInfo(ComponentManager* components,
                                                     const ComponentsChangeset& changeset) {
    setStatus("warning");
    TiXmlElement* info = new TiXmlElement("dependencies_info");
    // Linked before it is filled, so the reply already owns the element when the check of the
    // component manager below throws.
    replyRoot().element->LinkEndChild(info);
    ComponentEntries entries(info);
    for (const ComponentsChangeset::changes_t::value_type& change : changeset.changes()) {
        // The administrator knows of the changes asked for; the rest are the news of this page.
        if (changeset.isRequested(change.first)) continue;
        if (change.second == ComponentsChangeset::REQ_INSTALL) entries.add("install", change.first);
        if (change.second == ComponentsChangeset::REQ_REMOVE) entries.add("remove", change.first);
    }
    if (!components) throw internalError("BackendProtocol", __LINE__);
    // The conflicts come last so that a pending install or removal takes precedence as the type of
    // an entry.
    ConflictingComponentsCollector collector(entries, changeset);
    components->visit(collector);
}

// Each record becomes a "product" with one "bestwith" child for each advice, whose "instead_of"
// carries the insteadOf value. An empty list still gives the status "warning" and an empty
// "bestwith_info".
void BackendProtocol::sendBestWithInfo(const std::vector<BestWithRecord>& records) {
    setStatus("warning");
    TiXmlElement* info = new TiXmlElement("bestwith_info");
    for (const BestWithRecord& record : records) {
        TiXmlElement* product = new TiXmlElement("product");
        product->SetAttribute("id", record.productId);
        product->SetAttribute("description", record.description);
        product->SetAttribute("version", record.version);
        for (const BestWithAdvice& advice : record.advices) {
            TiXmlElement* best = new TiXmlElement("bestwith");
            best->SetAttribute("id", advice.productId);
            best->SetAttribute("description", advice.description);
            best->SetAttribute("version", advice.version);
            best->SetAttribute("instead_of", advice.insteadOf);
            product->LinkEndChild(best);
        }
        info->LinkEndChild(product);
    }
    replyRoot().element->LinkEndChild(info);
}

// Leaves the status alone, unlike the two methods above; the page has to look at "needs_confirm".
void BackendProtocol::sendConfirmReinstallOldPatch(bool needsConfirm) {
    Log::Record(3, true) << "DEBUG : BackendProtocol::sendConfirmReinstallOldPatch : "
                         << (needsConfirm ? "true" : "false");
    TiXmlElement* element = new TiXmlElement("reinstall_old_patch");
    element->SetAttribute("needs_confirm", needsConfirm ? "true" : "false");
    replyRoot().element->LinkEndChild(element);
}

// The result tells whether an answer was there, and confirm tells what it was. On false, confirm
// keeps the caller's value, so the caller must look at the result first.
bool BackendProtocol::parseReinstallOldPatchAnswer(const tinybind::ElementRef& root, bool& confirm) {
    tinybind::ElementRef answer = root;
    tinybind::child(answer, "reinstall_old_patch");
    if (!answer) return false;
    confirm = to_bool(tinybind::attribute(answer, "confirm"));
    return true;
}

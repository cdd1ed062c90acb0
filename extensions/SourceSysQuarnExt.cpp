#include "extensions/SourceSysQuarnExt.h"

#include <tinyxml.h>

#include <memory>
#include <sstream>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/Messages.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "extensions/Action.h"
#include "extensions/Detecting.h"
#include "extensions/ExtensionUtility.h"
#include "extensions/PropertyText.h"
#include "packages/Dependency.h"
#include "packages/Package.h"
#include "packages/Repository.h"

namespace {

std::string printedText(const DependencyPtr& dependency) {
    std::ostringstream out;
    dependency->print(out);
    return out.str();
}

// Copies one dependency list of `from` into `to` entry by entry, each parsed
// anew from its printed text so that the copy's entries name the copy as
// their master.
template <class Get, class Add>
void copyEntries(const Package& from, Package& to, Get get, Add add) {
    for (unsigned i = 0;; ++i) {
        DependencyPtr entry = (from.*get)(i);
        if (!entry) break;
        (to.*add)(printedText(entry));
    }
}

// The installed copy of catalog package P in version V. The catalog entry
// itself stays as it is: the resolver needs both to weigh an upgrade.
ExtCatalogPackage* installedCopy(const ExtCatalogPackage& p, const std::string& version) {
    // Owned here until complete: a catalog package without its element
    // throws halfway.
    std::unique_ptr<ExtCatalogPackage> copy(new ExtCatalogPackage(p.name(), version));
    copy->addProvide(copy->selfProvide());
    copy->setArch(p.arch());
    copy->setType('s');
    // The copy lives as long as every package (to the end of the process),
    // and so does its element.
    TiXmlNode* element = p.xmlElement()->Clone();
    copy->setXmlElement(element ? element->ToElement() : nullptr);
    for (ActionsSequence* sequence : p.actions()) copy->addActions(sequence);
    for (const auto& property : p.properties()) copy->setProperty(property.first, property.second);

    copyEntries(p, *copy, &Package::getRequire, &Package::addRequire);
    copyEntries(p, *copy, &Package::getConflict, &Package::addConflict);
    copyEntries(p, *copy, &Package::getObsolete, &Package::addObsolete);

    // P's own provide already has its counterpart in the copy's, with the
    // installed version; an entry that merely reads the same is P's own
    // declaration and is kept.
    const DependencyPtr ownProvide = p.selfProvide();
    for (unsigned i = 0;; ++i) {
        DependencyPtr provide = p.getProvide(i);
        if (!provide) break;
        if (provide == ownProvide) continue;
        copy->addProvide(printedText(provide));
    }
    return copy.release();
}

}  // namespace

const char* const SourceSysQuarnExt::extensionUtility = ExtensionUtility::path;

SourceSysQuarnExt::SourceSysQuarnExt(Repository* repository_, ComponentManager* componentManager_)
    : Source(repository_), componentManager(componentManager_) {}

SourceSysQuarnExt::~SourceSysQuarnExt() = default;

void SourceSysQuarnExt::downloadPackage(Package*) {}

bool SourceSysQuarnExt::downloadable() const { return false; }

void SourceSysQuarnExt::doGetFull() {}

void SourceSysQuarnExt::doGetBrief() {
    Log::Record(2, true) << "Checking for installed in extension catalog packages";
    if (!componentManager) throw error(3, 1, 1, 3) << Messages::get("err_no_cm");

    // Collected first and added after the scan: the list is not changed while
    // it is walked, and an error halfway adds nothing at all.
    std::vector<Package*> installed;
    for (Package* p : repository->pkgList) {
        Log::Record(3, true) << std::string("debug: SourceSysQuarnExt::doGetBrief: ") + (p->name() ? p->name() : "");
        if (ExtCatalogPackage* ext = dynamic_cast<ExtCatalogPackage*>(p)) detectInstalled(ext, installed);
    }
    Log::Record(3, true) << "debug: SourceSysQuarnExt::doGetBrief: add to repository system packages";
    for (Package* copy : installed) repository->addPackage(copy, this);
}

void SourceSysQuarnExt::detectInstalled(ExtCatalogPackage* catalogPackage, std::vector<Package*>& list) {
    const std::string version = detectExtension(catalogPackage);
    if (version.empty()) return;
    list.push_back(installedCopy(*catalogPackage, version));
}

std::string SourceSysQuarnExt::detectExtension(const ExtCatalogPackage* catalogPackage) {
    if (!catalogPackage) return std::string();

    const ExtensionUtility::Result answer = ExtensionUtility::run(" --get-xml-info ", catalogPackage->getCode());

    const std::string name = catalogPackage->name() ? catalogPackage->name() : "";
    if (answer.status != 0) {
        // One piece, so that an empty error text leaves the line ending at
        // "version: " instead of getting the log's mark for an empty piece.
        Log::Record(1, true) << "WARNING failed to detect extension package '" + name + "' version: " + answer.errors;
        return std::string();
    }

    TiXmlDocument document;
    try {
        tinybind::parseText(document, answer.output);
    } catch (const tinybind::err& e) {
        // An answer that is no XML carries no version: not installed.
        Log::Record(3, true) << "DEBUG the answer about " + name + " is no XML: " + e.text;
        return std::string();
    }
    Log::Record(3, true) << "DEBUG detect extension package " + name + " version: " + answer.output;
    const TiXmlElement* root = document.RootElement();
    if (!root) return std::string();
    const char* version = root->Attribute("fullVersion");
    return version ? std::string(version) : std::string();
}

void SourceSysQuarnExt::process(Package& p) {
    const std::string name = p.name() ? p.name() : "";
    const TiXmlElement* element = p.xmlElement();
    const TiXmlElement* detection = element->FirstChildElement("detection");
    if (!detection) {
        Log::Record(3, true) << "debug: SourceSysQuarnExt::process: skip " + name + " - no 'detection' node";
        return;
    }
    for (; detection; detection = detection->NextSiblingElement("detection")) {
        // A copy to fill in: the package's own element stays as written.
        std::unique_ptr<TiXmlElement> copy(static_cast<TiXmlElement*>(detection->Clone()));
        const char* property = copy->Attribute("property");
        const std::string prop = property ? property : "";
        std::string value;
        if (!prop.empty()) {
            for (TiXmlElement* detector = copy->FirstChildElement(); detector;
                 detector = detector->NextSiblingElement()) {
                for (TiXmlAttribute* a = detector->FirstAttribute(); a; a = a->Next()) {
                    const bool command = std::string(a->Name()) == "command-line";
                    a->SetValue(command ? evaluateForShell(p, a->ValueStr()) : p.evaluateString(a->ValueStr()));
                }
            }
            bool found = false;
            value = Detecting::detect(copy.get(), found);
            if (found) {
                Log::Record(3, true) << "set property for " + name + ": prop=" + prop + ", value=" + value;
                p.setProperty(prop, value);
            }
        }
        Log::Record(3, true) << "debug: SourceSysQuarnExt::process: detect information about " + name +
                                    ": property=" + prop + ", value=" + value + ".";
    }
}

void SourceSysQuarnExt::parseActions(Package& p) {
    const TiXmlElement* element = p.xmlElement();
    for (const TiXmlElement* actions = element->FirstChildElement("actions"); actions;
         actions = actions->NextSiblingElement("actions")) {
        std::unique_ptr<Action> action(Action::create(actions, p));
        ActionsSequence* sequence = dynamic_cast<ActionsSequence*>(action.get());
        if (!sequence) throw error(3, 1, 1, 3) << "Unable to parse 'actions' element";
        // The package holds its sequences to the end of the process.
        action.release();
        p.addActions(sequence);
    }
}

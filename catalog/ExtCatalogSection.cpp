#include "catalog/ExtCatalogSection.h"

#include <memory>
#include <vector>

#include <tinyxml.h>

#include "catalog/BuildInfFile.h"
#include "common/Log.h"
#include "common/error.h"
#include "driver/Options.h"
#include "extensions/ExtCatalogFeed.h"
#include "messages/format.h"
#include "packages/Package.h"

namespace {

bool hasOwnDescription(const BuildInfFile::component_t& c) {
    return !c.description.empty() && c.description != c.name + " (description empty)";
}

bool listsKeyPackage(const BuildInfFile::component_t& c, const std::string& packageName) {
    for (const BuildInfKeyPackages& set : c.keypackages)
        for (const std::string& name : set.keypackage)
            if (name == packageName) return true;
    return false;
}

}  // namespace

void readExtCatalogSection(BuildInfFile& file, TiXmlElement* section) {
    TiXmlElement* templateElement = section->FirstChildElement("package");
    if (!templateElement) Log::Record(3, true) << "No package section in ext_catalog section";

    std::string url = Options::instance().extCatalogUrl;
    if (url.empty()) {
        const std::string* attribute = section->Attribute(std::string("url"));
        if (!attribute) throw error(1, 1, 1, 3) << msgf("err_missing_attr", "url");
        url = *attribute;
    }

    try {
        const ExtCatalogFeed::items_t items =
            ExtCatalogFeed::load(ExtCatalog::makeFeedDownloader(url), "unix", file.release_version);

        std::vector<BuildInfFile::component_t*> candidates;
        for (const BuildInfFile::component_ptr& c : file.components)
            if (!hasOwnDescription(*c)) candidates.push_back(c.get());

        for (const auto& item : items) {
            std::unique_ptr<TiXmlElement> element(
                templateElement ? static_cast<TiXmlElement*>(templateElement->Clone()) : new TiXmlElement("package"));
            const std::string packageName = "ext-" + item.first;
            element->SetAttribute("name", packageName);
            element->SetAttribute("file", "");
            element->SetAttribute("version", item.second.version);
            element->SetAttribute("release", item.second.release);
            element->SetAttribute("arch", "noarch");

            std::unique_ptr<Package> p(Package::createFromXml(element.get(), 'e'));
            ExtCatalogPackage* extension = dynamic_cast<ExtCatalogPackage*>(p.get());
            if (!extension) throw internalError("BuildInfFile", __LINE__);
            extension->setCode(item.first);
            extension->setDisplayName(item.second.name);
            extension->setDownloadUrl(item.second.download_url);
            file.ext_catalog_packages.push_back(p.get());
            p.release();

            if (item.second.name.empty()) continue;
            for (auto it = candidates.begin(); it != candidates.end(); ++it) {
                if (!listsKeyPackage(**it, packageName)) continue;
                (*it)->description = item.second.name;
                candidates.erase(it);
                break;
            }
        }
    } catch (const error& e) {
        Log::Record(2, true) << msgf("err_ext_catalog_collect_packages", e.text());
    }
}

#include "catalog/ExtCatalogSection.h"

#include <cstddef>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include <tinyxml.h>

#include "catalog/BuildInfFile.h"
#include "common/Log.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "driver/Options.h"
#include "extensions/ExtCatalogFeed.h"
#include "messages/format.h"
#include "packages/Package.h"

namespace {

bool hasOwnDescription(const BuildInfFile::component_t& c) {
    return !c.description.empty() && c.description != c.name + " (description empty)";
}

// The components without a description of their own, found by the key
// packages they list: an extension names the first one not named yet.
class UnnamedComponents {
public:
    explicit UnnamedComponents(BuildInfFile& file) {
        for (const BuildInfFile::component_ptr& c : file.components) {
            if (hasOwnDescription(*c)) continue;
            const std::size_t position = components_.size();
            components_.push_back(c.get());
            for (const BuildInfKeyPackages& set : c->keypackages)
                for (const std::string& name : set.keypackage) {
                    std::vector<std::size_t>& listing = byKeyPackage_[name].positions;
                    if (listing.empty() || listing.back() != position) listing.push_back(position);
                }
        }
    }
    // The first component listing the package that is not named yet, which
    // counts as named from now on; null when there is none.
    BuildInfFile::component_t* take(const std::string& packageName) {
        auto found = byKeyPackage_.find(packageName);
        if (found == byKeyPackage_.end()) return nullptr;
        Listing& listing = found->second;
        while (listing.next < listing.positions.size()) {
            BuildInfFile::component_t*& c = components_[listing.positions[listing.next++]];
            if (!c) continue;
            BuildInfFile::component_t* taken = c;
            c = nullptr;
            return taken;
        }
        return nullptr;
    }

private:
    struct Listing {
        std::vector<std::size_t> positions;  // ascending
        std::size_t next = 0;                // those before are named
    };
    std::vector<BuildInfFile::component_t*> components_;  // null once named
    std::unordered_map<std::string, Listing> byKeyPackage_;
};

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

        // Every extension keeps a copy of the catalog's package template of
        // its own: a feed of many items and a large template would make
        // copies far beyond what either brought. What the copies come to is
        // held to what one document may be.
        if (templateElement && !items.empty()) {
            std::ostringstream printed;
            printed << *templateElement;
            const std::size_t templateBytes = printed.str().size();
            if (templateBytes > tinybind::kMaxDocumentBytes / items.size())
                throw error(1, 1, 1, 3) << "The extension feed's " << items.size()
                                        << " extensions would each copy the catalog's package template of "
                                        << templateBytes << " bytes, more than " << tinybind::kMaxDocumentBytes
                                        << " bytes in all.";
        }

        UnnamedComponents unnamed(file);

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
            if (BuildInfFile::component_t* c = unnamed.take(packageName)) c->description = item.second.name;
        }
    } catch (const error& e) {
        Log::Record(2, true) << msgf("err_ext_catalog_collect_packages", e.text());
    }
}

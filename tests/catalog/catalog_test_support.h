#ifndef MORDIVAL_TESTS_CATALOG_CATALOG_TEST_SUPPORT_H
#define MORDIVAL_TESTS_CATALOG_CATALOG_TEST_SUPPORT_H

// Catalogs for the tests: the demo update source, fixture files under
// tests/fixtures/catalog/, and catalogs written on the fly into a private
// directory. Every catalog is read the way the drivers read one: a
// FileFetcher over the source location and a BuildManager over the catalog
// file name the location ends in.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/BuildManager.h"
#include "common/Opsys.h"
#include "common/error.h"
#include "common/intern_string.h"
#include "common/tinybind.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "sources/FileFetcher.h"
#include "sources/SourceUrl.h"
#include "tests/common/capture_support.h"

namespace catalog_test {

inline std::string demoDir() { return std::string(MORDIVAL_SOURCE_DIR) + "/demo/"; }
inline std::string fixtureDir() { return std::string(MORDIVAL_SOURCE_DIR) + "/tests/fixtures/catalog/"; }

// A private directory, removed with its contents at the end of the test.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/mordival-catalog-test.XXXXXX";
        if (::mkdtemp(pattern)) path_ = pattern;
    }
    ~TempDir() {
        if (!path_.empty()) {
            const std::string command = "rm -rf '" + path_ + "'";
            if (std::system(command.c_str()) != 0) ADD_FAILURE() << command;
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Ends in '/'.
    std::string path() const { return path_ + "/"; }

    // Writes the file (creating its directories) below the directory.
    void write(const std::string& name, const std::string& content) const {
        std::string::size_type slash = 0;
        while ((slash = name.find('/', slash)) != std::string::npos) {
            ::mkdir((path() + name.substr(0, slash)).c_str(), 0755);
            ++slash;
        }
        std::ofstream out(path() + name, std::ios::binary | std::ios::trunc);
        out << content;
    }

private:
    std::string path_;
};

// Reads the catalog at a source location: a directory (ending in '/') or a
// catalog file, local or a URL. Downloads land in `target`.
inline std::unique_ptr<BuildManager> loadCatalog(const std::string& location, const std::string& target) {
    const SourceUrl source(location);
    FileFetcher fetcher(sourceDirName(source.str()), target);
    fetcher.quiet = true;
    return std::unique_ptr<BuildManager>(new BuildManager(fetcher, sourceBaseName(source.str())));
}

using test_support::errorText;

// The OS attributes of a build element for the running system, so that
// catalogs written by the tests fit whatever machine runs them.
inline std::string hereAttributes() {
    const Opsys os = Opsys::instance();
    return "os_name=\"" + os.name() + "\" os_vendor=\"" + os.vendor() + "\" os_version=\"" + os.version() +
           "\" os_arch=\"" + os.arch() + "\"";
}

// `text` with every "@HERE@" replaced by hereAttributes().
inline std::string here(std::string text) {
    const std::string marker = "@HERE@";
    for (std::string::size_type at; (at = text.find(marker)) != std::string::npos;)
        text.replace(at, marker.size(), hereAttributes());
    return text;
}

// A vendor index naming the product files "<id>.inf3" (ids in order) plus
// whatever entries `extra` holds.
inline std::string vendorIndex(const std::vector<std::string>& productIds, const std::string& extra = std::string()) {
    std::string text = "<vendors><vendor><products>";
    for (const std::string& id : productIds)
        text += "<product id=\"" + id + "\" name=\"Product " + id + "\" reference=\"" + id + ".inf3\"/>";
    return text + extra + "</products></vendor></vendors>";
}

// A product file with key package "<id>-core" and the given release elements.
inline std::string productFile(const std::string& id, const std::string& releases,
                               const std::string& extra = std::string()) {
    return "<product id=\"" + id + "\"><keypackages><keypackage>" + id + "-core</keypackage></keypackages>" +
           extra + here(releases) + "</product>";
}

// A release element with one build for the running system.
inline std::string releaseHere(const std::string& id, const std::string& version,
                               const std::string& attributes = std::string(),
                               const std::string& children = std::string()) {
    return "<release id=\"" + id + "\" name=\"Release " + id + "\" version=\"" + version +
           "\" upgrade_allowed_from=\"0.1\" " + attributes + "><build @HERE@ config=\"" + id + ".inf3\"/>" +
           children + "</release>";
}

// A repository whose installed packages ('s') are the given name/version
// pairs; `offered` adds packages that a source merely offers.
struct Installed {
    Repository repository;
    void install(const std::string& name, const std::string& version, char kind = 's') {
        Package* p = new Package(name, version);  // packages live until the process ends
        p->setType(kind);
        repository.addPackage(p, nullptr);
    }
};

// Everything the reader put into the model, one line per record.
inline std::string dump(const BuildManager& catalog) {
    std::ostringstream out;
    auto list = [&out](const std::vector<std::string>& v) {
        out << "[";
        for (const std::string& s : v) out << s << ";";
        out << "]";
    };
    for (const ReleasePtr& r : catalog.releases) {
        const Product& p = *r->product;
        out << "product " << p.id << "|" << p.name << "|" << p.hiddenToInstall << "|";
        for (const auto& group : p.keypackages) list(group);
        list(p.upgradeCodes);
        list(p.productCodes);
        out << p.activeIcon << "|" << p.disabledIcon << "|" << p.productSite << "|" << p.upgradeArticle << "|";
        list(p.incompatibleWith);
        out << "\n release " << r->id << "|" << r->name << "|" << r->version.toString() << "|"
            << r->upgrade_allowed_from.toString() << "|" << r->details_url << "|" << r->whp_api_version << "|"
            << r->dispatcher_api_version << "|" << r->caution << "|" << r->tags.join() << "|" << r->hidePolicy
            << "|";
        for (const auto& b : r->bestWith) out << b.first << "=" << b.second << ";";
        out << "\n";
        for (const BuildPtr& b : r->builds) {
            out << "  " << b->description() << "|" << b->os_release_name << "|" << b->baseDirectory << "|"
                << b->deprecated << "|" << (b->release.lock() == r) << "|";
            list(b->patches);
            out << "\n";
        }
    }
    for (const AddonPtr& a : catalog.addons) {
        out << "addon " << a->id << "|" << a->name << "|" << a->version << "|" << a->lazy << "|";
        for (const Addon::Compatible& c : a->compatibility)
            out << c.productId << ":" << c.from.toString() << "-" << c.to.toString() << ";";
        out << "\n";
        for (const BuildPtr& b : a->builds)
            out << "  " << b->description() << "|" << b->baseDirectory << "|" << (b->release.lock() == nullptr) << "\n";
    }
    return out.str();
}

}  // namespace catalog_test

#endif

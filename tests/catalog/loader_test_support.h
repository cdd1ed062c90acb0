#ifndef MORDIVAL_TESTS_CATALOG_LOADER_TEST_SUPPORT_H
#define MORDIVAL_TESTS_CATALOG_LOADER_TEST_SUPPORT_H

// A run of the build loader over a small update source written into a
// private directory: the product "quarn" with its releases, optional add-ons,
// and one build description per build, all for the running system. The
// loader is driven as the drivers drive it: catalog read, release states,
// selection, walk, commit.

#include <memory>
#include <string>
#include <vector>

#include "catalog/BuildLoader.h"
#include "catalog/BuildManager.h"
#include "catalog/Release.h"
#include "components/ComponentManager.h"
#include "components/ParamManager.h"
#include "packages/Repository.h"
#include "patches/MicroUpdateManager.h"
#include "sources/FileFetcher.h"
#include "sources/ProductInf3FileGuard.h"
#include "sources/SourceManager.h"
#include "tests/catalog/catalog_test_support.h"

namespace loader_test {

using catalog_test::TempDir;

// The root of a build description for the running system.
inline std::string buildRoot(const std::string& attributes = std::string()) {
    return catalog_test::here("<build @HERE@ environment=\"\" build_dir=\"d\" " + attributes + ">");
}

// A component whose only content is a key package named after it.
inline std::string component(const std::string& name, const std::string& attributes = std::string(),
                             const std::string& children = std::string()) {
    return "<component name=\"" + name + "\" description=\"" + name + " component\" " + attributes +
           "><keypackages><keypackage name=\"" + name + "-pkg\"/></keypackages>" + children + "</component>";
}

// A package element of a file of ours.
inline std::string package(const std::string& name, const std::string& children = std::string()) {
    return "<package name=\"" + name + "\" version=\"1.0\" release=\"1\" arch=\"all\" file=\"" + name +
           ".deb\" md5=\"\" buildtime=\"1\" size=\"1\">" + children + "</package>";
}

class UpdateSource {
public:
    // A release of "quarn" with a build whose description is `body` (inside
    // the root element written by buildRoot(rootAttributes)).
    // `buildAttributes` are the catalog's OS attributes of the build.
    void release(const std::string& id, const std::string& version, const std::string& body,
                 const std::string& rootAttributes = std::string(),
                 const std::string& buildAttributes = "@HERE@") {
        releases_ += "<release id=\"" + id + "\" name=\"Quarn " + version + "\" version=\"" + version +
                     "\" upgrade_allowed_from=\"0.1\"><build " + buildAttributes + " config=\"" + id +
                     "/build.inf3\"/></release>";
        dir.write(id + "/build.inf3", buildRoot(rootAttributes) + body + "</build>");
    }
    // An add-on for the quarn releases from 1.0 up to 9.9.
    void addon(const std::string& id, bool lazy, const std::string& body) {
        addons_ += std::string("<") + (lazy ? "lazy_addon" : "addon") + " id=\"" + id + "\" name=\"" + id +
                   "\" reference=\"" + id + ".inf3\"/>";
        dir.write(id + ".inf3", catalog_test::here(
                                    "<addon><release id=\"" + id + "_R\" name=\"" + id + " 1\" version=\"1.0\">"
                                    "<compatibility_info><compatible product_id=\"quarn\" from_version=\"1.0\" "
                                    "to_version=\"9.9\"/></compatibility_info><build @HERE@ config=\"" +
                                    id + "/build.inf3\"/></release></addon>"));
        dir.write(id + "/build.inf3", buildRoot() + body + "</build>");
    }

    // Reads the catalog and selects the releases.
    void read(const std::vector<std::string>& selected) {
        dir.write("products.inf3", "<vendors><vendor name=\"V\"><products><product id=\"quarn\" name=\"Quarn\" "
                                   "reference=\"quarn.inf3\"/>" +
                                       addons_ + "</products></vendor></vendors>");
        dir.write("quarn.inf3", catalog_test::here("<product id=\"quarn\"><keypackages><keypackage>quarn-core"
                                                   "</keypackage></keypackages>" +
                                                   releases_ + "</product>"));
        fetcher.reset(new FileFetcher(dir.path(), target.path()));
        fetcher->quiet = true;
        catalog.reset(new BuildManager(*fetcher, "products.inf3"));
        catalog->calculateReleaseStates(repository);
        for (const std::string& id : selected) catalog->findReleaseById(id)->selected = true;
    }

    // The walk and the commit; the loader's error passes. `brindlepage` is
    // what the driver tells the loader of the brindlepage product.
    void load(bool commit = true, bool brindlepage = false) {
        components.reset(new ComponentManager());
        sources.reset(new SourceManager(&repository));
        params.reset(new ParamManager(home.path()));
        patches.reset(new MicroUpdateManager(fetcher.get(), components.get()));
        BuildLoader loader(repository, *components, *fetcher, *sources, *params, *patches, guards);
        loader.brindlepage = brindlepage;
        catalog->accept(loader);
        if (commit) loader.commit();
    }

    TempDir dir, target, home;
    Repository repository;
    std::unique_ptr<FileFetcher> fetcher;
    std::unique_ptr<BuildManager> catalog;
    std::unique_ptr<ComponentManager> components;
    std::unique_ptr<SourceManager> sources;
    std::unique_ptr<ParamManager> params;
    BuildLoader::guards_t guards;
    std::unique_ptr<MicroUpdateManager> patches;

private:
    std::string releases_;
    std::string addons_;
};

// The tree as one line: components by name, sub-groups as name{...}, radio
// groups as name(...), with "!" behind a radio group's default and "~" behind
// a lazy add-on's component.
inline std::string treeShape(const ComponentManager::nodes_t& nodes) {
    std::string text;
    for (const QmCompNodePtr& node : nodes) {
        if (!text.empty()) text += " ";
        if (auto* c = dynamic_cast<QmComponent*>(node.get())) {
            text += c->name + (c->lazyAddon.expired() ? "" : "~");
        } else if (auto* sub = dynamic_cast<QmSubGroup*>(node.get())) {
            text += sub->name + "{" + treeShape(sub->members) + "}";
        } else if (auto* radio = dynamic_cast<QmRadioGroup*>(node.get())) {
            text += radio->name + "(";
            for (std::size_t i = 0; i < radio->members.size(); ++i)
                text += (i ? " " : "") + radio->members[i]->name +
                        (radio->members[i]->name == radio->defaultName ? "!" : "");
            text += ")";
        }
    }
    return text;
}

}  // namespace loader_test

#endif

#ifndef MORDIVAL_CATALOG_BUILDLOADER_H
#define MORDIVAL_CATALOG_BUILDLOADER_H

// Turns the selected releases, and the add-ons that apply to them, into the
// component tree. A driver makes one after the catalog is read, the release
// states computed and the releases selected, walks the catalog with it, calls
// commit() and destroys it:
//
//     BuildLoader loader(repository, components, fetcher, sources, params, patches, guards);
//     loader.brindlepage = catalog.isProductSelected("brindlepage");
//     catalog.accept(loader);
//     loader.commit();
//
// For each selected release the loader fetches and reads the description of
// the build that fits this system (one catalog file guard per description),
// copies what the rest of the run needs onto the Build, registers the
// product's installation types for a fresh installation, creates one
// QmComponent per component entry, registers the build's packages with a
// package source and its distribution sources with the source manager, hands
// the components' settings to the settings manager and loads the build's patch
// lists. Each add-on is attached to the first selected release it applies to
// and loaded the same way; a lazy add-on's packages go to a source of its
// own. commit() builds the component groups and hands the top-level nodes to
// the component manager.
//
// Every `error` of a release's visit (or of an add-on attached to a release)
// leaves as ErrLoadRelease, naming the release, so that the web wizard can
// drop the release and go on.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalog/BuildInfFile.h"
#include "catalog/BuildManager.h"
#include "common/error.h"

class ComponentManager;
class FileFetcher;
class MicroUpdateManager;
class ParamManager;
class ProductInf3FileGuard;
class QmCompNode;
class QmComponent;
class Repository;
class SourceConfig;
class SourceManager;

// The package names the loaded builds prefer when the resolver chooses among
// providers; filled by the build loader, handed to the resolver by its caller.
extern std::set<std::string> preferredPackages;

class BuildLoader : public BuildManager::Visitor {
public:
    // An `error` of a release's loading, with the release it happened to.
    class ErrLoadRelease : public error {
    public:
        ErrLoadRelease(const error& cause, const std::weak_ptr<Release>& release);
        std::weak_ptr<Release> release;
    };

    // What a build was loaded as.
    enum LoadMode : int { RELEASE = 0, ADDON = 1, LAZY_ADDON = 2 };

    struct component_entry {
        std::shared_ptr<QmComponent> component;  // the component's one ownership, shared by its holders
        bool grouped = false;
    };
    typedef std::vector<component_entry> component_list;

    typedef std::vector<std::shared_ptr<ProductInf3FileGuard>> guards_t;

    // None of the objects is owned; the guard list is the driver's and
    // outlives the loader.
    BuildLoader(Repository& repository, ComponentManager& components, FileFetcher& fetcher, SourceManager& sources,
                ParamManager& params, MicroUpdateManager& patches, guards_t& guards);
    ~BuildLoader() override;
    BuildLoader(const BuildLoader&) = delete;
    BuildLoader& operator=(const BuildLoader&) = delete;

    void visitRelease(const ReleasePtr& release) override;
    void visitAddon(const AddonPtr& addon) override;
    void visitBuild(const BuildPtr& build) override;

    // Builds the groups, fills the component tree, registers the removers and
    // hands the feedback flag on. Called once, after the walk.
    void commit();

    // A group node of the build's product from a group entry; marks the
    // components it takes as grouped.
    static std::shared_ptr<QmCompNode> buildGroups(const BuildInfFile::group_t& group, component_list& components,
                                                   const BuildPtr& build);
    // The product's installation types from the build: the declared ones,
    // "Full" unless declared, and "Custom".
    void addInstallationTypes(const BuildPtr& build);
    // The template names of a component: the entry's own, else one made of
    // the prefix (or "quarn8") and the component's name.
    static std::vector<std::string> ezTemplateName(const std::string& componentName,
                                                   const std::vector<std::string>& eztemplates,
                                                   const std::string& prefix);
    // The directory of a config name, with a closing "/" ("/" without one).
    static std::string scriptDirectory(const std::string& configName);

    bool brindlepage = false;  // a release of the product "brindlepage" is selected
    const component_list& componentList() const { return components_; }
    const std::vector<BuildPtr>& loadedBuilds() const { return loadedBuilds_; }

private:
    // Where each component name stands in the component list (names are
    // unique there: a later entry of a name replaces the earlier one).
    typedef std::unordered_map<std::string, std::size_t> name_index;
    static name_index indexByName(const component_list& components);
    static std::shared_ptr<QmCompNode> buildGroups(const BuildInfFile::group_t& group, component_list& components,
                                                   const name_index& index, const std::string& productId,
                                                   const BuildPtr& build);

    BuildInfFilePtr fetchDescription(const BuildPtr& build);
    void loadBuild(const BuildPtr& build, int mode, SourceConfig& source);
    void loadComponents(const BuildPtr& build, int mode, SourceConfig& source);
    void loadBootstrapper(const BuildPtr& build, SourceConfig& source);
    void applyBuildOptions(const BuildPtr& build, int mode);

    Repository& repository_;
    ComponentManager& componentManager_;
    FileFetcher& fetcher_;
    SourceManager& sourceManager_;
    ParamManager& paramManager_;
    MicroUpdateManager& patchManager_;
    guards_t& guards_;
    // The package sources of the component lists. The source manager keeps
    // them (and with them their packages in the repository) after the loader
    // is gone.
    std::shared_ptr<SourceConfig> configSource_;
    std::map<std::weak_ptr<Build>, std::shared_ptr<SourceConfig>, std::owner_less<std::weak_ptr<Build>>> lazySources_;
    bool committed_ = false;
    bool feedbackAllowed_ = false;
    component_list components_;
    std::unordered_map<std::string, std::size_t> componentByName_;  // the entry holding each name
    std::vector<std::shared_ptr<QmCompNode>> groups_;
    std::set<std::string> removerNames_;
    std::vector<ReleasePtr> visitedReleases_;
    std::vector<BuildPtr> loadedBuilds_;
    // Components whose settings were filed: the settings refer to them for
    // the rest of the run, whether or not they reach the tree.
    std::vector<std::shared_ptr<QmComponent>> withSettings_;
};

#endif

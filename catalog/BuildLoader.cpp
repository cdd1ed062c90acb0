/*
 * Turns the build descriptions of selected releases and their add-ons into the component tree,
 * package sources and settings used by the rest of the installer. Releases must be visited before
 * add-ons, because an add-on attaches to a release already seen. A visit picks a build, fetches
 * its description into `build->inf`, and `loadBuild` spreads that over the sources, managers and
 * the build itself. Components wait in `components_`, where an add-on can still replace one, until
 * `commit()` groups them and hands them to the component manager. Destroying the loader without
 * `commit()` leaves that tree unfilled.
 */
#include "catalog/BuildLoader.h"

#include <mutex>
#include <sstream>

#include "catalog/Addon.h"
#include "catalog/Build.h"
#include "catalog/Product.h"
#include "catalog/Release.h"
#include "common/Log.h"
#include "common/Messages.h"
#include "common/Opsys.h"
#include "components/ComponentManager.h"
#include "components/InstTypes.h"
#include "components/ParamManager.h"
#include "components/QmComponent.h"
#include "components/QmGroup.h"
#include "components/QmRadioGroup.h"
#include "driver/Options.h"
#include "engine/Bootstrapper.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "packages/Version.h"
#include "patches/MicroUpdateManager.h"
#include "run/Feedback.h"
#include "sources/FileFetcher.h"
#include "sources/ProductInf3FileGuard.h"
#include "sources/SourceConfig.h"
#include "sources/SourceManager.h"

// Grows with each build that `applyBuildOptions` handles; names from several releases and add-ons
// merge here, and nothing in the loader takes one out again, even when a later step fails.
std::set<std::string> preferredPackages;

namespace {

// The update source's base, as the fetcher joins paths to it.
std::string firstSourceUrl(const FileFetcher& fetcher) {
    return fetcher.mirrors.empty() ? fetcher.mainUrl : fetcher.mirrors.front();
}

// A build can be without a release, or its release without a product, so the whole chain is
// checked before it is followed; a gap counts as an internal error, not as bad input.
std::string productIdOf(const BuildPtr& build) {
    if (!build || !build->release || !build->release->product) throw internalError("BuildLoader", __LINE__);
    return build->release->product->id;
}

// Components whose settings were filed but that never reached the tree (an
// add-on replaced them, or the loading failed): the settings manager refers
// to them until it goes, which is after the loader, so they stay for the
// process.
std::mutex retainedMutex;
// Built on first use, so it does not depend on the initialisation order of other globals. The list
// comes back by reference: hold `retainedMutex` for as long as it is being used, not just for the
// call.
std::vector<std::shared_ptr<QmComponent>>& retainedComponents() {
    static std::vector<std::shared_ptr<QmComponent>> list;
    return list;
}

}  // namespace

// Copies the cause's `error` part and adds the release it happened in. The release is held weakly,
// so a stored exception does not keep it alive; a handler has to lock the pointer and cope with
// getting nothing.
BuildLoader::ErrLoadRelease::ErrLoadRelease(const error& cause, const std::weak_ptr<Release>& release_)
    : error(cause), release(release_) {}

// The managers are kept as references and must outlive the loader. The common source is registered
// at once, before a release is seen, and stays in the source manager if loading fails later.
// Releases and add-ons that are not lazy put their packages there.
BuildLoader::BuildLoader(Repository& repository, ComponentManager& components, FileFetcher& fetcher,
                         SourceManager& sources, ParamManager& params, MicroUpdateManager& patches, guards_t& guards)
    : repository_(repository),
      componentManager_(components),
      fetcher_(fetcher),
      sourceManager_(sources),
      paramManager_(params),
      patchManager_(patches),
      guards_(guards) {
    Log::Record(3, true) << "DEBUG: BuildLoader::BuildLoader() entry";
    configSource_ = std::make_shared<SourceConfig>(&repository_);
    sourceManager_.sources.push_back(configSource_);
}

// Decides which components with filed settings must survive the loader. A component in the tree
// has another owner besides `withSettings_` and is left alone; one that was replaced by an add-on
// has a count of 1 once `components_` and `groups_` are cleared, and moves to the retained list.
// Clearing later would leave the count at 2 and miss it.
BuildLoader::~BuildLoader() {
    if (!committed_) Log::Record(2, true) << "Warning: BuildLoader finish with unsuccess.";
    // Our own holds first, so that only the components nobody else keeps
    // are left with one owner.
    components_.clear();
    groups_.clear();
    // The lock and the list's growth can both throw, and an exception leaving a destructor would
    // end the process, hence the catch-all around them.
    try {
        std::lock_guard<std::mutex> lock(retainedMutex);
        for (std::shared_ptr<QmComponent>& component : withSettings_)
            if (component.use_count() == 1) retainedComponents().push_back(std::move(component));
    } catch (...) {
        // Out of memory while keeping a few pointers: nothing better to do
        // than to go on.
    }
}

// Builds are not loaded on their own: `visitRelease` and `visitAddon` each choose one and load it
// themselves.
void BuildLoader::visitBuild(const BuildPtr&) {}

// Keeps the trailing slash, so a script name can be appended directly: "a/b/x.inf3" gives "a/b/",
// and a bare "x.inf3" gives "/".
std::string BuildLoader::scriptDirectory(const std::string& configName) {
    const std::string::size_type slash = configName.rfind('/');
    if (slash == std::string::npos) return "/";
    return configName.substr(0, slash) + "/";
}

// Must run before `loadBuild`, which reads the description through `build->inf`. The guard goes
// into the caller's list before parsing starts, so it outlives this call and is still listed if
// the description is refused.
BuildInfFilePtr BuildLoader::fetchDescription(const BuildPtr& build) {
    std::shared_ptr<ProductInf3FileGuard> guard = std::make_shared<ProductInf3FileGuard>(fetcher_, build->config);
    guards_.push_back(guard);
    BuildInfFilePtr description = std::make_shared<BuildInfFile>(guard->localPath, build->config);
    build->inf = description;
    return description;
}

void BuildLoader::visitRelease(const ReleasePtr& release) {
    if (!release->selected) return;
    try {
        Log::Record(3, true) << "DEBUG: BuildLoader: visit release " << release->id;
        // Recorded before a build is chosen, so a release whose loading then fails is still in the
        // list that `visitAddon` searches and that `commit()` counts.
        visitedReleases_.push_back(release);

        const Opsys& os = Opsys::instance();
        BuildPtr build = SelectBestBuild(release, os);
        if (!build) {
            Log::Record(1, true) << "unable to find suitable to installation build from release " << release->id;
            throw error(2, 1, 1, 2) << Messages::get("err_rel_notsupp");
        }
        // Being selected as the best build is not taken as proof of a match. The two failures
        // differ in the last error number: 2 when the release offers no build, 1 when the chosen
        // one does not fit this system.
        if (!build->matches(os)) {
            std::ostringstream current;
            os.describe(current);
            Log::Record(1, true) << "This build is not compatible with current OS: Current OS is " << current.str()
                                 << "\n but this build for " << build->description();
            throw error(2, 1, 1, 1) << Messages::get("err_build_incomp");
        }
        Log::Record(3, true) << "BuildLoader: load " << build->description();

        const BuildInfFilePtr description = fetchDescription(build);
        build->os_release_name = description->os_release_name;
        build->parametersFile = description->parameters_file;
        paramManager_.setParametersFile(build, description->parameters_file);
        // Overwritten by each selected release, so with several of them the last one visited
        // decides what `commit()` passes on. Add-ons do not change it.
        feedbackAllowed_ = description->send_feedback;

        // Installation types are offered for a fresh installation alone; in other update modes the
        // build's declared types are not registered.
        if (release->updateMode() == Release::MODE_INSTALL) addInstallationTypes(build);
        loadBuild(build, RELEASE, *configSource_);
        patchManager_.loadPatches(build);
    } catch (const ErrLoadRelease&) {
        throw;
    } catch (const error& e) {
        throw ErrLoadRelease(e, release);
    } catch (...) {
        Log::Record(3, true) << "DEBUG: BuildLoader: release visit failed (throwing an exception).";
        throw;
    }
}

void BuildLoader::visitAddon(const AddonPtr& addon) {
    try {
        Log::Record(3, true) << "DEBUG: BuildLoader: visit addon " << addon->id;
        ReleasePtr target;
        // The first applicable release in visiting order wins, even if the add-on would suit a
        // later one too. Without a match the add-on is left out silently, which is not an error.
        for (const ReleasePtr& release : visitedReleases_) {
            if (addon->applicableTo(*release)) {
                target = release;
                break;
            }
        }
        if (!target) return;

        BuildPtr build = addon->builds.getBestBuild(Opsys::instance());
        if (!build) {
            Log::Record(2, true) << "Addon " << addon->id << " have no build for current OS";
            return;
        }
        Log::Record(2, true) << "Attach addon " << addon->id << " to release "
                             << (target->name.empty() ? target->id : target->name);
        // Attached before the description is loaded, so that the components created from it are
        // given a build that already has its new parent.
        build->changeParent(target);

        try {
            fetchDescription(build);
            if (addon->lazy) {
                // A lazy add-on gets a source of its own, keyed by build, instead of sharing
                // `configSource_`. The lookup creates an empty slot the first time; visiting the
                // same build again finds the source and does not register it twice.
                std::shared_ptr<SourceConfig>& source = lazySources_[build];
                if (!source) {
                    source = std::make_shared<SourceConfigLazyAddon>(&repository_, build);
                    sourceManager_.sources.push_back(source);
                }
                loadBuild(build, LAZY_ADDON, *source);
            } else {
                loadBuild(build, ADDON, *configSource_);
            }
        } catch (const ErrLoadRelease&) {
            throw;
        } catch (const error& e) {
            throw ErrLoadRelease(e, target);
        }
    } catch (...) {
        Log::Record(3, true) << "DEBUG: BuildLoader: addon visit failed (throwing an exception).";
        throw;
    }
}

// Needs `build->inf` to be set. The description does not own its packages, so each list has to
// reach `source`: components and bootstrapper pass theirs on in their own steps, and the last loop
// here hands over updates, third-party and extension catalog packages.
void BuildLoader::loadBuild(const BuildPtr& build, int mode, SourceConfig& source) {
    const BuildInfFile& description = *build->inf;
    loadComponents(build, mode, source);
    loadBootstrapper(build, source);
    build->gpgcheck = description.gpgcheck;
    build->gpgPublicKey = description.gpg_public_key;
    // A lazy add-on is left out, since `visitAddon` has already registered a separate source for
    // it.
    if (mode != LAZY_ADDON) sourceManager_.addDistributionSource(fetcher_, build);
    applyBuildOptions(build, mode);
    build->uninstallSupport = description.uninstall_support;
    const std::string directory = scriptDirectory(description.config_name);
    // Iterates over copies, so setting the script directory does not alter the entries in the
    // description.
    for (BuildInfExamine entry : description.examine) {
        entry.script_dir = directory;
        build->examine.push_back(entry);
    }
    for (const std::vector<Package*>* list :
         {&description.update_packages, &description.thirdparty_packages, &description.ext_catalog_packages})
        for (Package* p : *list) source.addPackage(p);
}

// Names listed in the description win as they are. Otherwise one is generated: without a prefix,
// "base" gives "quarn8" and "mail" gives "quarn8-mail"; with prefix "p", "mail" gives "p-mail".
std::vector<std::string> BuildLoader::ezTemplateName(const std::string& componentName,
                                                     const std::vector<std::string>& eztemplates,
                                                     const std::string& prefix) {
    if (!eztemplates.empty()) return eztemplates;
    const std::string base = prefix.empty() ? std::string("quarn8") : prefix;
    const std::string generated = componentName == "base" ? base : base + "-" + componentName;
    Log::Record(3, true) << "EZ template name for component " << componentName << " was generated: " << generated;
    return std::vector<std::string>{generated};
}

void BuildLoader::loadComponents(const BuildPtr& build, int mode, SourceConfig& source) {
    const BuildInfFile& description = *build->inf;
    Log::Record(3, true) << "Load components from build " << description.config_name;
    Log::Record(3, true) << "Debug: from inf " << description.components.size() << " components";
    for (const BuildInfFile::component_ptr& entry : description.components) Log::Record(3, true) << entry->name;

    const std::string directory = scriptDirectory(description.config_name);
    const bool showHidden = Options::instance().showHiddenComponents;
    // A skipped entry's packages reach no source, so nothing else would
    // delete them: the loader drops them with the entry.
    for (const BuildInfFile::component_ptr& entry : description.components) {
        // An include entry stops the loading of the whole build, not just of this entry.
        // Components handled before it have already been placed and their packages handed to the
        // source.
        if (entry->name == BuildInfFile::includeEntryName) {
            // Fetched so that a mirror of this source holds it, though the
            // loader cannot use it yet.
            fetcher_.getFile(entry->description, "");
            throw error(0, 0, 0, 0) << "  included components inside .build.inf3 temporary not supported";
        }
        if (brindlepage && description.product_id == "quarn" && entry->name == "brindlepage") {
            Log::Record(3, true) << "Skip component " << entry->name << " by some hack";
            BuildInfFile::dropPackages(*entry);
            continue;
        }
        // The mode decides between two entries of one name. In a release the component already
        // placed stays and the new entry is dropped here; an add-on's entry goes on and replaces
        // the placed one further down. The iterator is reused there, so the map must not change in
        // between.
        const auto known = componentByName_.find(entry->name);
        if (known != componentByName_.end() && mode == RELEASE) {
            Log::Record(2, true) << "Skip component " << entry->name << " - it is already come from <include> product";
            BuildInfFile::dropPackages(*entry);
            continue;
        }

        // Created before it is known to be wanted, because the environment check is asked of the
        // component itself. Up to that check nothing else holds it, so skipping it just needs its
        // packages dropped.
        std::shared_ptr<QmComponent> component = std::make_shared<QmComponent>(
            build, entry->name, entry->description, entry->environment, entry->keypackages);
        if (mode == LAZY_ADDON) component->lazyAddon = build;
        if (!component->matchesEnvironment()) {
            Log::Record(2, true) << "Skip component " << entry->name << " because incompatible environment";
            BuildInfFile::dropPackages(*entry);
            continue;
        }
        component->requires = entry->requires;
        component->hardwired_with = entry->hardwired_with;
        component->conflicts = entry->conflicts;
        component->legacy = entry->legacy;
        component->component_1 = entry->component_1;
        component->uninstall_support = entry->uninstall_support;
        component->hidden = entry->hidden && !showHidden;
        component->show_installed_hidden = entry->show_installed_hidden;
        // Without a suffix the component gets no template names at all, not even those its entry
        // lists.
        if (!description.ez_template_suffix.empty())
            component->eztemplates = ezTemplateName(entry->name, entry->eztemplates, description.ez_template_prefix);
        component->comp_ports_options = entry->comp_ports_options;
        component->packages.insert(component->packages.end(), entry->packages.begin(), entry->packages.end());
        component->expackages = entry->expackages;
        component->rmpackages = entry->rmpackages;
        for (BuildInfExamine examine : entry->examine) {
            examine.script_dir = directory;
            component->examine.push_back(examine);
        }
        component->classes.insert(entry->classes.begin(), entry->classes.end());
        // The same pointers now stand in the component and in the source. From here on the entry
        // must not go through `dropPackages`, which would delete packages still in use.
        for (Package* p : entry->packages) source.addPackage(p);
        for (Package* p : entry->bootstrapper_packages) {
            component->bootstrapper_packages.push_back(p);
            source.addPackage(p);
        }
        if (entry->bootstrapper)
            Bootstrapper::parseActions(component->bootstrapper_actions, entry->bootstrapper.get(), component->name);
        if (entry->settings) {
            // Stored before the settings are loaded: the parameter manager receives a bare
            // pointer, and if `loadSettings` throws halfway the component still has an owner that
            // the destructor can examine.
            withSettings_.push_back(component);
            paramManager_.loadSettings(component.get(), entry->settings.get());
        }

        if (known == componentByName_.end()) {
            // The index is taken before the append, so it is the new element's position: with 4
            // components placed, the fifth is stored under 4.
            componentByName_[entry->name] = components_.size();
            component_entry placed;
            placed.component = component;
            components_.push_back(placed);
        } else {
            Log::Record(2, true) << "Overwrite component " << entry->name << " with component from <include>";
            // Replaced in place, which keeps the position and so the indexes of the other names
            // valid. The old component goes away here unless `withSettings_` or someone else still
            // holds it.
            components_[known->second].component = component;
        }
        component->deny_implicit_removal = entry->deny_implicit_removal;
    }

    Log::Record(3, true) << "Debug: after create QmComponent objects: " << components_.size() << " components";
    for (const component_entry& placed : components_) Log::Record(3, true) << placed.component->name;
    // Reached when no entry threw, so `commit()` builds groups just for builds whose components
    // were all processed.
    loadedBuilds_.push_back(build);
}

void BuildLoader::loadBootstrapper(const BuildPtr& build, SourceConfig& source) {
    const BuildInfFile& description = *build->inf;
    Bootstrapper::ActionList actions;
    // The action list is filled from the detached element, if there is one, and then replaces the
    // build's list, whereas packages are appended to those the build has. A build without a
    // release passes an empty string as the owner's id.
    if (description.bootstrapper)
        Bootstrapper::parseActions(actions, description.bootstrapper.get(), build->release ? build->release->id : "");
    build->bootstrapperPackages.insert(build->bootstrapperPackages.end(), description.bootstrapper_packages.begin(),
                                       description.bootstrapper_packages.end());
    build->bootstrapperActions = actions;
    for (Package* p : description.bootstrapper_packages) source.addPackage(p);
}

void BuildLoader::applyBuildOptions(const BuildPtr& build, int mode) {
    const BuildInfFile& description = *build->inf;
    preferredPackages.insert(description.preferred_packages.begin(), description.preferred_packages.end());
    removerNames_.insert(description.removable_packages.begin(), description.removable_packages.end());
    // A set beside the list: a long list stays linear to fill.
    std::vector<std::string>& forced = sourceManager_.portsConfig->forceRemovePackages;
    // Keeps the existing order and appends names not yet seen: {a, b} with {b, c, c} from the
    // description gives {a, b, c}. Seeding the set from the list also filters repeats between
    // builds.
    std::set<std::string> known(forced.begin(), forced.end());
    for (const std::string& name : description.force_remove_packages)
        if (known.insert(name).second) forced.push_back(name);

    // Unlike `scriptDirectory`, this has no trailing slash, because the archive path adds its own:
    // "a/b/x.inf3" with updates directory "upd" gives the source's base followed by
    // "a/b/upd/ports.tgz". The base is the first mirror, or the main URL when there are none.
    const std::string::size_type slash = description.config_name.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string() : description.config_name.substr(0, slash);
    sourceManager_.setPortsArchive(firstSourceUrl(fetcher_) + directory + "/" + description.updates_dir + "/ports.tgz",
                                   std::string());
    for (const auto& entry : description.package_options) sourceManager_.mergePortOptions(entry);

    // Once a release has turned this on, a later one without repodata does not turn it off, and
    // add-ons have no say.
    if (mode == RELEASE && !sourceManager_.nativePackageManagers)
        sourceManager_.nativePackageManagers = description.repodata;

    if (!description.ez_template_suffix.empty())
        sourceManager_.setOsTemplateName(description.ez_template_suffix);
    else
        Log::Record(2, true) << "Warning: ez_template_suffix is NOT defined in  " << description.config_name;

    // The highest required version wins, and its source is stored together with it so the two stay
    // paired. With 3.2.1 recorded, a build asking for 3.2.9 replaces both; one asking for 3.2.1
    // again changes nothing. "0.0.0" stands for nothing recorded yet.
    if (!description.yum_source.empty()) {
        const std::string current =
            sourceManager_.yumMinimalVersion.empty() ? std::string("0.0.0") : sourceManager_.yumMinimalVersion;
        if (version_greater(Version(description.yum_minimal_version), Version(current))) {
            sourceManager_.yumMinimalVersion = description.yum_minimal_version;
            sourceManager_.yumSource = description.yum_source;
        }
    }
    for (const auto& entry : description.diskspace) componentManager_.addRequiredSpace(entry.first, entry.second);
}

void BuildLoader::addInstallationTypes(const BuildPtr& build) {
    bool declaredFull = false;
    for (const BuildInfFile::insttype_t& declared : build->inf->installation_types) {
        InstType type;
        type.name = declared.name;
        type.description = declared.description;
        type.kind = InstType::DECLARED;
        type.components = declared.components;
        componentManager_.addInstType(*build, type);
        if (declared.name == "Full") declaredFull = true;
    }
    // The built-in "Full" is a fallback: a declared type with exactly that name, case included,
    // suppresses it. The order is declared types, then this one, then "Custom" last.
    if (!declaredFull) {
        InstType full;
        full.name = "Full";
        full.description = "Install all components.";
        full.kind = InstType::FULL;
        componentManager_.addInstType(*build, full);
    }
    InstType custom;
    custom.name = "Custom";
    custom.description = "Custom components selection. Recommended only for experienced users.";
    custom.kind = InstType::CUSTOM;
    componentManager_.addInstType(*build, custom);
}

// On a repeated name the first position is kept, since `emplace` does not overwrite. The indexes
// hold as long as the list is neither reordered nor shortened.
BuildLoader::name_index BuildLoader::indexByName(const component_list& components) {
    name_index index;
    for (std::size_t i = 0; i < components.size(); ++i) index.emplace(components[i].component->name, i);
    return index;
}

// Entry point for a single group: works out the index and product once, and the recursion through
// nested groups reuses them.
std::shared_ptr<QmCompNode> BuildLoader::buildGroups(const BuildInfFile::group_t& group, component_list& components,
                                                     const BuildPtr& build) {
    return buildGroups(group, components, indexByName(components), productIdOf(build), build);
}

std::shared_ptr<QmCompNode> BuildLoader::buildGroups(const BuildInfFile::group_t& group, component_list& components,
                                                     const name_index& index, const std::string& productId,
                                                     const BuildPtr& build) {
    // Components of other products with the same name are not members.
    auto find = [&](const std::string& name) -> component_entry* {
        const auto found = index.find(name);
        if (found == index.end()) return nullptr;
        component_entry& entry = components[found->second];
        return entry.component->productId() == productId ? &entry : nullptr;
    };

    if (group.radio) {
        std::shared_ptr<QmRadioGroup> radio = std::make_shared<QmRadioGroup>(group.name, group.description, build);
        radio->defaultName = group.default_;
        if (group.has_switch_rules) {
            radio->switchRules = true;
            for (const auto& rule : group.switch_rules) radio->addAllowedSwitch(rule.first, rule.second);
        }
        for (const std::string& name : group.components) {
            component_entry* entry = find(name);
            if (!entry) {
                Log::Record(3, true) << "components group warning: unable to find specified component " << name
                                     << " for group " << group.name << ", ignore";
                continue;
            }
            radio->addMember(entry->component.get());
            entry->grouped = true;
        }
        return radio;
    }

    std::shared_ptr<QmSubGroup> sub = std::make_shared<QmSubGroup>(group.name, group.description, build);
    for (const std::string& name : group.components) {
        component_entry* entry = find(name);
        if (!entry) {
            Log::Record(3, true) << "Components grouping warning: unable to find component with name " << name
                                 << " for group '" << group.name << "'";
            continue;
        }
        // The component's own ownership, shared: it is released once.
        sub->members.push_back(entry->component);
        // Tells `commit()` not to add the component at the top level as well.
        entry->grouped = true;
    }
    for (const BuildInfFile::group_t& nested : group.subgroups)
        sub->members.push_back(buildGroups(nested, components, index, productId, build));
    return sub;
}

// Meant to run once, after the visits. Groups have to be built first, because that sets the
// `grouped` marks which the next loop reads; components left unmarked go to the manager directly,
// followed by the groups.
void BuildLoader::commit() {
    Log::Record(3, true) << "DEBUG: BuildLoader::commit() entry";
    const name_index index = indexByName(components_);
    for (const BuildPtr& build : loadedBuilds_)
        for (const BuildInfFile::group_t& group : build->inf->component_groups)
            groups_.push_back(buildGroups(group, components_, index, productIdOf(build), build));
    for (const component_entry& entry : components_)
        if (!entry.grouped) componentManager_.addNode(entry.component);
    for (const std::shared_ptr<QmCompNode>& node : groups_) {
        // A group whose named components were all missing or belonged to another product can end
        // up empty, and is left out of the tree.
        const QmGroup* group = dynamic_cast<const QmGroup*>(node.get());
        if (group && !group->isEmpty()) componentManager_.addNode(node);
    }
    for (const std::string& name : removerNames_) repository_.addRemoverFor(name);
    if (visitedReleases_.empty()) Log::Record(0, true) << "Warning: no any release selected!";
    Log::Record(2, true) << "BuildLoader: " << visitedReleases_.size() << " releases processed";
    setFeedbackAllowedByBuild(feedbackAllowed_);
    // Set last, so an exception in an earlier step leaves it false and the destructor logs the
    // unsuccessful finish.
    committed_ = true;
}

// The operating-system packages that carry out a selection: the
// bootstrapper packages, the packages to install (with removers for what is
// to be removed), and, after the resolver ran, which components its answer
// pulls in or takes away.

#include <cstring>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "catalog/Release.h"
#include "common/Log.h"
#include "common/error.h"
#include "common/intern_string.h"
#include "components/ComponentManager.h"
#include "components/ComponentVisitorSupport.h"
#include "messages/format.h"
#include "packages/Dependency.h"
#include "packages/Repository.h"
#include "packages/Version.h"
#include "run/ProductsProgress.h"

namespace {

// Keeps what follows the last slash: "dir/pkg" gives "pkg", and a name without a slash stays
// whole.
std::string shortName(const std::string& name) {
    std::string::size_type slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The installed package of that name is at the given version or newer.
bool sameOrNewerInstalled(const Package* installed, const Package* candidate) {
    // With nothing installed the result is false, so callers may use `installed` in their skip
    // messages without a null check of their own.
    return installed && (version_greater(installed->version(), candidate->version()) ||
                         version_equal(installed->version(), candidate->version()));
}

}  // namespace

std::string packageListText(const std::vector<Package*>& packages) {
    if (packages.empty()) return "(empty)";
    std::string text;
    for (const Package* p : packages) text += p->fullName() + " ";
    return text;
}

// ---- the list being filled ----

ComponentManager::PackageListState::PackageListState(packages_t& listIn, Repository& repositoryIn,
                                                     SystemSpecificConfigurator* configuratorIn)
    : list(listIn), repository(repositoryIn), configurator(configuratorIn) {
    // Names already in the caller's list count as scheduled, so a package of the same name is not
    // added a second time.
    for (const Package* p : list) names_.insert(p->name());
}

bool ComponentManager::PackageListState::hasName(const Package* p) const { return names_.count(p->name()) != 0; }

// Keeps the list and names_ in step. Removers are pushed to the list directly during the walk, so
// they play no part in the duplicate check.
void ComponentManager::PackageListState::append(Package* p) {
    list.push_back(p);
    names_.insert(p->name());
}

// ---- scheduling ----

namespace {

// The per-release progress counts every package a component brings.
void registerProgress(const QmComponent& component, const Package* p) {
    // Without a progress object, or for a build without a release, nothing is counted and
    // scheduling goes on as usual.
    ProductsProgress* pp = ProductsProgress::instance();
    if (pp && component.build->release) pp->add_product_package(component.build->release.lock(), p->name());
}

}  // namespace

// Turns exact package references into list entries. A reference must be found in the repository by
// name, version and architecture, or scheduling ends with an error. It is then skipped if its name
// is already listed, or if the same or a newer version is installed and the component has no port
// option for it.
void ComponentManager::scheduleComponentPackages(QmComponent& component, const packages_t& packages,
                                                 PackageListState& state) {
    Repository& repository = state.repository;
    for (Package* reference : packages) {
        Package* exact = repository.findExact(reference->name(), reference->version(), reference->arch());
        if (!exact) {
            Log::Record(1, true) << "Package " << reference->fullName()
                                 << " from inf3 file not found in build headers (hdr.gz) file.";
            throw error(1, 1, 1, 3) << msgf("err_misheaders", ".inf3", ".hdr.gz");
        }
        // The check is by name alone, so the first version scheduled wins: with pkg 1.0 in the
        // list, a later reference to pkg 2.0 is passed over.
        if (state.hasName(exact)) continue;
        Package* installed = repository.findNewest(exact->name());
        // With 1.2 installed, candidates 1.1 and 1.2 are skipped and 1.3 goes on. A package whose
        // name and version are a key in comp_ports_options goes on whatever is installed.
        if (!component.comp_ports_options.count(exact->nameVersion()) && sameOrNewerInstalled(installed, exact)) {
            Log::Record(1, true) << "  skip package '" << exact->fullName() << "'"
                                 << " from component " << component.name
                                 << " - there is same or newer version of this package is installed (in system "
                                 << installed->fullName() << ")";
            continue;
        }
        // This only warns; the package is scheduled either way. A change from i486 to i686 is
        // reported, one from i686 to x86_64 is not, because both architectures must begin with 'i'
        // and differ.
        if (installed && dynamic_cast<RPMPackage*>(exact)) {
            const char* newArch = exact->arch();
            const char* oldArch = installed->arch();
            if (newArch[0] == 'i' && oldArch[0] == 'i' && std::strcmp(newArch, oldArch) != 0)
                Log::Record(1, true) << "Warning: The package architecture will be changed during upgrade: "
                                        "Trying to upgrade "
                                     << installed->fullName() << " to " << exact->fullName();
        }
        state.append(exact);
        registerProgress(component, exact);
        Log::Record(3, true) << "  Scheduling the following package for installation: " << exact->nameVersion();
    }
}

// Schedules packages known by name only, so findLatest picks the version. Unlike in
// scheduleComponentPackages, a package that cannot be found is logged and passed over instead of
// ending the work with an error, and comp_ports_options is not consulted.
void ComponentManager::addKeyPackages(PackageListState& state, QmComponent& component,
                                      const std::vector<std::string>& names) {
    Repository& repository = state.repository;
    for (const std::string& keyName : names) {
        const std::string name = shortName(keyName);
        if (state.hasName(intern_string(name))) continue;
        Package* found = component.findLatest(name, repository, state.configurator, false);
        if (!found) {
            Log::Record(1, true) << "Warning: key package " << keyName << " is not available";
            continue;
        }
        // The repository's own entry for this name, version and architecture is preferred; the
        // package findLatest returned serves when there is none.
        Package* exact = repository.findExact(found->name(), found->version(), found->arch());
        if (!exact) exact = found;
        Package* installed = repository.findNewest(exact->name());
        if (sameOrNewerInstalled(installed, exact)) {
            Log::Record(2, true) << "  skip  keypackage '" << exact->fullName() << "'"
                                 << " from component " << component.name
                                 << " - same or newer version of this package is already installed"
                                 << " (in system " << installed->fullName() << ")";
            continue;
        }
        state.append(exact);
        registerProgress(component, exact);
        Log::Record(3, true) << "  add package from keypackage to install list: " << exact->nameVersion();
    }
}

// Adds the bootstrapper packages of each component selected for installation, and those its build
// declares for the product as a whole. The state gets no configurator because only addKeyPackages
// reads it, and that is not called on this path.
void ComponentManager::getBootstrapperPackagesToInstall(packages_t& list, Repository& repository) {
    Log::Record(2, true) << "\nGetting bootstrapper packages to installation list:";
    PackageListState state(list, repository, nullptr);
    std::set<std::string> products;
    forEachComponent(*this, [&](QmComponent& component) {
        if (!component.isSelectedForInstall()) return;
        Log::Record(3, true) << "Get bootstrapper packages to installation from selected component "
                             << component.name;
        scheduleComponentPackages(component, component.bootstrapper_packages, state);
        const std::string productId = component.productId();
        // insert reports false for a product already seen, so the product-wide packages are
        // handled once, at its first selected component and after that component's own packages.
        if (!products.insert(productId).second) return;
        Log::Record(3, true) << "Get bootstrapper packages to installation from selected product with id "
                             << productId;
        // These are scheduled in the name of the product's base component, so its port options and
        // its release's progress apply, not those of the component being visited.
        scheduleComponentPackages(*getBaseComponent(productId), component.build->bootstrapperPackages, state);
    });
    Log::Record(2, true) << "Following bootstrapper packages will be installed: " << packageListText(list);
    Log::Record(2, true) << " ---------------- ";
}

// Builds the work list in one walk. A component to install adds its packages, removers for its
// rmpackages and one set of key packages; a component to remove adds removers for its packages.
// The state writes into the same list that the removers are pushed to, so entries keep the order
// of the walk, and the stored removers follow at the end.
void ComponentManager::getPackagesToInstall(packages_t& list, Repository& repository,
                                            SystemSpecificConfigurator* configurator) {
    Log::Record(2, true) << "Getting packages to installation list:";
    PackageListState state(list, repository, configurator);

    forEachComponent(*this, [&](QmComponent& component) {
        if (component.isSelectedForInstall()) {
            Log::Record(3, true) << "Get packages for installation from selected component " << component.name;
            scheduleComponentPackages(component, component.packages, state);

            if (!component.rmpackages.empty()) {
                Log::Record(3, true) << "Get packages for removal from selected component " << component.name
                                     << " (via <rmpackages>)";
                for (const std::string& name : component.rmpackages) {
                    // A name the repository does not find has nothing to remove, so no remover is
                    // made for it.
                    if (!repository.findNewest(intern_string(name))) continue;
                    list.push_back(repository.addRemoverFor(name));
                    Log::Record(3, true) << "  Scheduling the following package for remove: " << name;
                }
            }

            // Picks a single key package set. The first one that has a keyprovide and is already
            // installed wins; failing that, the first set of all is used. With set A lacking a
            // keyprovide and set B installed, B is chosen although A comes first.
            const BuildInfKeyPackages* providedSet = nullptr;
            for (const BuildInfKeyPackages& set : component.keypackages) {
                if (!set.keyprovide.empty() && component.isKeyPackageSetInstalled(repository, set)) {
                    providedSet = &set;
                    break;
                }
            }
            if (providedSet) {
                addKeyPackages(state, component, providedSet->keypackage);
                // The installed packages that provide the set's capabilities go through
                // addKeyPackages by name as well, so each is upgraded when a newer version is
                // found and skipped otherwise.
                std::vector<std::string> providers;
                for (const std::string& capability : providedSet->keyprovide) {
                    Package* provider = repository.findNewestProvider(capability);
                    // The set was chosen because it counts as installed, so each capability is
                    // expected to have a provider. Carrying on without one would silently leave
                    // that package out of the upgrade.
                    if (!provider)
                        throw error(1, 1, 1, 3)
                            << "Failed to add package to install list by key provide: no packages that provide '"
                            << capability << "' are installed.";
                    if (provider->type() != 's') throw internalError("ComponentManager", __LINE__);
                    providers.push_back(provider->name());
                }
                addKeyPackages(state, component, providers);
            } else if (!component.keypackages.empty()) {
                addKeyPackages(state, component, component.keypackages.front().keypackage);
            }
        } else if (component.isMarkedForRemoval()) {
            Log::Record(3, true) << "Get packages for removal from selected component " << component.name;
            // When the current member of the radio group is being installed, its packages push
            // this component's out through dependencies, so no explicit removers are added. The
            // return ends only this component's callback, not the walk.
            if (component.group) {
                QmComponent* member = component.group->currentMember();
                if (member->isSelectedForInstall()) {
                    Log::Record(3, true) << "  Skip packages of component " << component.name
                                         << " as it is part of radio group "
                                         << "and packages should be removed via package dependencies "
                                         << "(of packages from component " << member->name << ")";
                    return;
                }
            }
            for (const Package* p : component.packages) {
                list.push_back(repository.addRemoverFor(p->name()));
                Log::Record(3, true) << "  Scheduling the following package for remove: " << p->name();
            }
        }
    });

    // A remover's first obsoletes entry names the package it takes away. The remover is listed
    // only if it has such an entry and the repository still finds that package.
    for (Package* remover : removers) {
        DependencyPtr obsoleted = remover->getObsolete(0);
        if (obsoleted && repository.findNewest(intern_string(obsoleted->name()))) list.push_back(remover);
    }

    Log::Record(2, true) << "Following packages will be installed: " << packageListText(list);
    Log::Record(2, true) << " ----------------";
}

// ---- what the resolver's answer means for components ----

std::vector<std::string> ComponentManager::needAlsoInstall(const packages_t& resolved) {
    // A package brought by both a selected and an unselected component lands in both tables.
    // selectedNames is consulted first when the answer is read, so such a package is not reported.
    std::unordered_set<std::string> selectedNames;
    std::unordered_map<std::string, std::string> owner;  // package name -> unselected component
    forEachComponent(*this, [&](QmComponent& component) {
        std::vector<std::string> names;
        for (const Package* p : component.packages) names.push_back(p->name());
        for (const BuildInfKeyPackages& set : component.keypackages)
            names.insert(names.end(), set.keypackage.begin(), set.keypackage.end());
        // When several unselected components bring the same package, owner keeps the last one
        // visited, and only that component is reported for it.
        for (const std::string& name : names) {
            if (component.selection == QmComponent::SELECTED)
                selectedNames.insert(name);
            else
                owner[name] = component.name;
        }
    });

    std::vector<std::string> reported;
    std::set<std::string> components;
    for (const Package* p : resolved) {
        // Only the resolver's entries of type 'b' matter here; needAlsoRemove reads those of type
        // 'd'.
        if (p->type() != 'b') continue;
        const std::string name = p->name();
        if (selectedNames.count(name)) continue;
        auto found = owner.find(name);
        if (found == owner.end()) continue;
        reported.push_back(name);
        components.insert(found->second);
    }

    {
        Log::Record record(2, true);
        record << "The following packages from not selected components will be installed because they are "
                  "required by other components' packages you selected for installation: ";
        for (const std::string& name : reported) record << " '" << name << "'";
    }
    // The set sorts the names and drops repeats: two packages owned by one component give its name
    // once, while the log line above lists both packages.
    return std::vector<std::string>(components.begin(), components.end());
}

// Works back from the packages the resolver's answer removes to the installed components that own
// them. Only key packages are matched, so losing another package does not report a component.
// Components already marked REMOVE stay out, because their removal was asked for.
std::vector<QmComponent*> ComponentManager::needAlsoRemove(const packages_t& resolved, Repository& repository,
                                                           bool* denied) {
    std::unordered_map<std::string, QmComponent*> owner;  // key package name -> installed component
    forEachComponent(*this, [&](QmComponent& component) {
        if (!component.isInstalled() || component.selection == QmComponent::REMOVE) return;
        for (const BuildInfKeyPackages& set : component.keypackages)
            for (const std::string& name : set.keypackage) owner[name] = &component;
    });

    std::vector<QmComponent*> all;
    std::vector<QmComponent*> denying;
    std::unordered_set<const QmComponent*> seen;
    for (const Package* p : resolved) {
        if (p->type() != 'd') continue;
        for (const Package* obsoleted : repository.getObsoletedBy(p)) {
            auto found = owner.find(obsoleted->name());
            // The insert runs only once an owner is found, and its false result means the
            // component was reported before: one that loses three key packages is listed once, at
            // the first of them.
            if (found == owner.end() || !seen.insert(found->second).second) continue;
            all.push_back(found->second);
            if (found->second->deny_implicit_removal) denying.push_back(found->second);
        }
    }

    // A caller that passes `denied` gets only the components that refuse removal, if there are
    // such. When A and B would go and B refuses, the result is B with *denied set to true; with a
    // null `denied` it is A and B. If none refuses, *denied becomes false and all are returned.
    const bool onlyDenied = denied && !denying.empty();
    if (denied) *denied = onlyDenied;
    // This only refers to one of the two local vectors; returning by value copies the chosen one
    // before both are destroyed.
    const std::vector<QmComponent*>& result = onlyDenied ? denying : all;
    Log::Record(2, true) << "The following components should be removed due to packages dependencies: " << result;
    return result;
}

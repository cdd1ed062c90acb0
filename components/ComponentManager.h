#ifndef MORDIVAL_COMPONENTS_COMPONENTMANAGER_H
#define MORDIVAL_COMPONENTS_COMPONENTMANAGER_H

// The component tree of the releases chosen for the run: components,
// sub-groups and radio groups in the order the build loader appended them.
// The manager walks the tree with visitors, edits it (a radio group that lost
// its alternatives goes, or gives way to its last member), resolves requested
// changes between components, and yields the packages a selection installs.
//
// Visitors are made for one walk and destroyed right after it; several do
// their final step in their destructor. A walk catches nothing.

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/Log.h"
#include "components/ComponentsChangeset.h"
#include "components/InstTypes.h"
#include "components/QmCompNode.h"
#include "components/QmComponent.h"
#include "components/QmGroup.h"
#include "components/QmRadioGroup.h"

class ComponentNeedIndex;
class Package;
class Repository;
class SystemSpecificConfigurator;

class ComponentManager : public InstTypes {
public:
    typedef std::vector<QmCompNodePtr> nodes_t;
    typedef std::vector<Package*> packages_t;

    class Visitor {
    public:
        virtual void visit(QmComponent& component) = 0;
        // No walk calls it.
        virtual void visitOther(QmCompNode& node);
        virtual void enterRadioGroup(QmRadioGroup& group);
        virtual void enterSubGroup(QmSubGroup& group);
        virtual void leaveSubGroup(QmSubGroup& group);
        virtual void leaveRadioGroup(QmRadioGroup& group);
        virtual ~Visitor();
    };

    // Ends the search of a tree edit once the edit is made.
    class done {};

    class PreparePackagesList;
    class CheckInstalled;
    class ShriveledRadioGroupsRemover;
    class MarkSpecifiedNamesComponents;
    class SelectedCounter;
    class MarkNeedForRequired;
    class MarkNeedForChecked;
    class MarkComponentsForUpgrade;

    // What one package-list walk carries: the list appended to, with the
    // names already in it so that "already listed" is a hash lookup.
    class PackageListState {
    public:
        PackageListState(packages_t& list, Repository& repository, SystemSpecificConfigurator* configurator);
        bool hasName(const Package* p) const;
        bool hasName(const char* internedName) const { return names_.count(internedName) != 0; }
        void append(Package* p);  // also registers the name

        packages_t& list;
        Repository& repository;
        SystemSpecificConfigurator* configurator;

    private:
        std::unordered_set<const char*> names_;  // interned
    };

    ComponentManager();
    ~ComponentManager();
    ComponentManager(const ComponentManager&) = delete;
    ComponentManager& operator=(const ComponentManager&) = delete;

    nodes_t nodes;                                   // top-level nodes, walk order
    packages_t removers;                             // remover packages named by the administrator
    std::map<std::string, long long> requiredSpace;  // directory -> KiB

    // ---- filling (the build loader) ----

    // Appends a node; it shares the ownership the node was created with.
    void addNode(const QmCompNodePtr& node);
    // Adds the amount to the directory's entry.
    void addRequiredSpace(const std::string& directory, long long amount);

    // ---- the walk ----

    void visit(Visitor& visitor);
    void visitNode(Visitor& visitor, const QmCompNodePtr& node);

    // ---- tree edits ----

    void edit_components_tree_remove(QmGroup* group);
    // The component takes the group's place (see the edit's rule), and
    // leaves its radio group.
    void edit_components_tree_replace(QmGroup* group, QmComponent* component);
    // The removals, then the replacements, in their order, as the two edits
    // above one after another would make them, in one walk of the tree;
    // afterReplacement (when given) is called with the index of each
    // replacement once it is made.
    void edit_components_tree(const std::vector<QmGroup*>& removals,
                              const std::vector<std::pair<QmGroup*, QmComponent*>>& replacements,
                              const std::function<void(std::size_t)>& afterReplacement);

    // ---- selection ----

    // The top-level component named "base" of the product (any product for an
    // empty id), else its first top-level component. An empty tree throws
    // `error` (3,1,1,3) "err_binf3_nocomps2"; a product without top-level
    // components `error` (1,1,1,3).
    QmComponent* getBaseComponent(const std::string& productId);
    // Selects the base component (of any product) as required, unless its
    // build supports uninstalling.
    void selectBaseComponent();
    void markAllAsRequired(const std::string& productId);
    void selectAllOfProduct(const nodes_t& list, int selection, const std::string& productId, bool wizard);
    // Records the selection as requested changes.
    void getCurrentChanges(ComponentsChangeset* changeset);
    // "err_radiogroup_multiselect" (5,1,1,2) when a member that will be
    // installed shares its group with another, directly selected member.
    void checkRadioGroups(ComponentsChangeset* changeset);
    bool isAnySelected();
    bool isAllInstalled();
    std::vector<std::string> getSelection();
    // Copies the non-zero amounts whose directory the map does not hold yet.
    void collectRequiredSpace(std::map<std::string, long long>& space) const;

    // ---- dependencies between components ----

    // What the component needs, transitively, and is not selected yet.
    std::vector<std::string> getComponentsForCheckWith(QmComponent& component);
    // Adds every change the recorded ones imply; false when the result has a
    // conflict (its names are then in the changeset's conflicts).
    bool resolveComponents(ComponentsChangeset* changeset);
    // Turns a resolved changeset into selection states.
    void applyChangeset(ComponentsChangeset* changeset);
    // Resolves and applies; a conflict throws `error` (5,1,1,2).
    void resolveChangeset(ComponentsChangeset* changeset);
    void changeState(QmComponent& component, int change);

    // ---- packages of the selection ----

    void getBootstrapperPackagesToInstall(packages_t& list, Repository& repository);
    void getPackagesToInstall(packages_t& list, Repository& repository, SystemSpecificConfigurator* configurator);
    // Names of unselected components whose build packages the resolution
    // installs, ascending.
    std::vector<std::string> needAlsoInstall(const packages_t& resolved);
    // Installed components whose key packages the resolution removes. With a
    // flag: only those that deny an implicit removal when there are any (the
    // flag then comes back true).
    std::vector<QmComponent*> needAlsoRemove(const packages_t& resolved, Repository& repository,
                                             bool* denied = nullptr);
    void scheduleComponentPackages(QmComponent& component, const packages_t& packages, PackageListState& state);
    void addKeyPackages(PackageListState& state, QmComponent& component, const std::vector<std::string>& names);

private:
    // Every node that ever entered the tree, with the members of its groups:
    // radio groups only point at their members, and tree edits drop nodes
    // that other objects (settings, the driver's lists) still refer to, so
    // the manager keeps them all alive for the run.
    void keepAlive(QmCompNode& node);
    std::vector<QmCompNodePtr> keptAlive_;
    std::unordered_set<const QmCompNode*> keptAliveSet_;
};

// The component lists as the interfaces write them: description (name), ...
std::ostream& operator<<(std::ostream& out, const std::vector<QmComponent*>& components);
Log::Record& operator<<(Log::Record& record, const std::vector<QmComponent*>& components);

// A package list for the log: each full name followed by a blank; "(empty)".
std::string packageListText(const std::vector<Package*>& packages);

// ---- the visitors ----

// Collects the key package names of every component, so that the package
// tool can be asked about all of them at once before the installation check.
class ComponentManager::PreparePackagesList : public ComponentManager::Visitor {
public:
    void visit(QmComponent& component) override;
    std::vector<std::string> names;
};

// Determines every component's install mode.
class ComponentManager::CheckInstalled : public ComponentManager::Visitor {
public:
    // Starts the progress step "checking_comps_status". The configurator may be null.
    CheckInstalled(Repository& repository, SystemSpecificConfigurator* configurator);
    void visit(QmComponent& component) override;

private:
    Repository& repository_;
    SystemSpecificConfigurator* configurator_;
};

// Drops the alternatives of radio groups that may not be switched to; a group
// left with one member gives way to it (the member takes the group's name),
// an empty group goes. The edits are made by finish(), which the destructor
// calls when the driver did not.
class ComponentManager::ShriveledRadioGroupsRemover : public ComponentManager::Visitor {
public:
    explicit ShriveledRadioGroupsRemover(ComponentManager& manager);
    ~ShriveledRadioGroupsRemover() override;
    void visit(QmComponent& component) override;
    void enterRadioGroup(QmRadioGroup& group) override;
    void finish();

private:
    ComponentManager& manager_;
    std::shared_ptr<QmCompNode> pending_;  // a radio group of one member
    std::vector<std::shared_ptr<QmCompNode>> toRemove_;
    std::vector<std::pair<std::shared_ptr<QmCompNode>, std::shared_ptr<QmCompNode>>> renames_;
    bool finished_ = false;
};

// Keeps (1), installs or upgrades (2) or removes (3) the named components and
// radio groups of a product (any product for an empty id). The destructor
// reports the names that were not found.
class ComponentManager::MarkSpecifiedNamesComponents : public ComponentManager::Visitor {
public:
    MarkSpecifiedNamesComponents(ComponentManager& manager, const std::string& productId,
                                 const std::vector<std::string>& names, int mode);
    ~MarkSpecifiedNamesComponents() override;
    void visit(QmComponent& component) override;
    void enterRadioGroup(QmRadioGroup& group) override;

private:
    ComponentManager& manager_;
    std::string productId_;
    int mode_;
    std::set<std::string> names_;  // not found yet
};

// Counts the product's components outside radio groups and every radio group.
class ComponentManager::SelectedCounter : public ComponentManager::Visitor {
public:
    explicit SelectedCounter(const std::string& productId);
    void visit(QmComponent& component) override;
    void enterRadioGroup(QmRadioGroup& group) override;
    void leaveRadioGroup(QmRadioGroup& group) override;

    std::string productId;
    int total = 0;
    int selected = 0;

private:
    bool insideRadioGroup_ = false;
};

// Selects what the required components need.
class ComponentManager::MarkNeedForRequired : public ComponentManager::Visitor {
public:
    explicit MarkNeedForRequired(ComponentManager& manager) : manager_(manager) {}
    void visit(QmComponent& component) override;

private:
    ComponentManager& manager_;
    std::shared_ptr<ComponentNeedIndex> index_;  // made at the first need, for this walk
};

// Selects what the selected components need.
class ComponentManager::MarkNeedForChecked : public ComponentManager::Visitor {
public:
    explicit MarkNeedForChecked(ComponentManager& manager) : manager_(manager) {}
    void visit(QmComponent& component) override;

private:
    ComponentManager& manager_;
    std::shared_ptr<ComponentNeedIndex> index_;  // made at the first need, for this walk
};

// Records every upgradable component (of the given classes; all for an empty
// filter) for installation; resolve() then applies the upgrades with all they
// imply.
class ComponentManager::MarkComponentsForUpgrade : public ComponentManager::Visitor {
public:
    explicit MarkComponentsForUpgrade(const std::vector<std::string>& classes);
    ~MarkComponentsForUpgrade() override;
    void visit(QmComponent& component) override;
    virtual void resolve(ComponentManager& manager);

    std::vector<std::string> classes;
    ComponentsChangeset changeset;
};

#endif

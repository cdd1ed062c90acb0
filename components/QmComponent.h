#ifndef MORDIVAL_COMPONENTS_QMCOMPONENT_H
#define MORDIVAL_COMPONENTS_QMCOMPONENT_H

// An installable component of a chosen build: what its build description
// says about it (Component), and what this run finds out and decides about it
// (QmComponent): whether and at which version it is installed, whether the
// administrator selected it, and how it relates to the other components.
//
// Operations that change a component test first and assign last, so a call
// that throws leaves the component as it was.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "catalog/Build.h"
#include "common/checked_pointer.h"
#include "components/ComponentRecords.h"
#include "components/QmCompNode.h"
#include "packages/Package.h"

class ComponentsChangeset;
class QmRadioGroup;
class Repository;
class SystemSpecificConfigurator;

namespace Bootstrapper {
class Action;
struct SequenceMatch;
}

// The fields that come from the component's entry in the build description.
class Component {
public:
    bool component_1 = false;  // written as a "component_1" element
    bool legacy = false;
    std::vector<Package*> packages;               // not owned; installed key packages may be appended
    std::vector<Package*> bootstrapper_packages;  // not owned
    std::vector<std::shared_ptr<Bootstrapper::Action>> bootstrapper_actions;
    std::vector<std::string> hardwired_with;
    std::vector<std::string> requires;
    std::vector<std::string> conflicts;
    std::vector<std::string> expackages;
    std::vector<std::string> rmpackages;
    std::vector<BuildInfExamine> examine;
    std::string name;  // never empty
    std::string description;
    std::string environment;  // empty: any environment
    std::vector<BuildInfKeyPackages> keypackages;
    std::vector<std::string> eztemplates;
    std::set<std::string> classes;
    bool uninstall_support = true;
    bool hidden = false;
    bool show_installed_hidden = false;

    // Whether the first package is an RPM (a Debian) package. A component
    // without packages throws `error` (1,1,1,3) "err_empty_comp".
    bool isRpmComponent() const;
    bool isDebComponent() const;
};

class QmComponent : public Component, public QmCompNode {
public:
    // Install modes.
    enum : int {
        NOT_CHECKED = 0,
        INSTALL = 1,  // not installed, can be installed
        UPGRADE = 2,  // installed, not at the newest version
        UP2DATE = 3,  // installed at the newest version
        ERROR = 4,    // not installed and not available
    };
    // Selection states.
    enum : int {
        UNSELECTED = 1,  // no change requested
        SELECTED = 2,    // install or upgrade
        REMOVE = 3,      // marked for removal
    };

    // An empty build is the internal error of QmComponent. The other fields
    // of Component keep their defaults for the build loader to fill.
    QmComponent(const BuildPtr& build, const std::string& name, const std::string& description,
                 const std::string& environment, const std::vector<BuildInfKeyPackages>& keypackages);
    ~QmComponent() override;

    std::map<std::string, std::map<std::string, std::string>> comp_ports_options;
    std::weak_ptr<Build> lazyAddon;  // the lazy add-on build the component came from
    int installMode = NOT_CHECKED;
    int selection = UNSELECTED;
    bool directlySelected = false;
    bool required = false;
    bool microUpdateAvailable = false;
    long long installedBuildTime = 0;
    long long availableBuildTime = 0;
    std::string installedVersion;
    std::string availableVersion;
    BuildPtr build;  // never empty
    checked_pointer<QmRadioGroup> group;
    bool deny_implicit_removal = false;

    // ---- the node ----

    // 'X' marked for removal; else '=' up to date, '!' unavailable, '*'
    // selected, ' ' otherwise (these need the install mode).
    char statusMark() const override;
    std::string displayName() const override;  // the description
    std::string productId() const override;    // of the build's release
    // product id + "/" + name; the name alone for an empty product id.
    std::string qualifiedName() const;

    // ---- state (each throws the internal error while NOT_CHECKED) ----

    // installMode, with UP2DATE answered as UPGRADE when a patch exists.
    int getInstallMode() const;
    bool isInstalled() const;
    bool isSelectedForInstall() const;
    bool willBePresent() const;
    bool willBeAbsent() const;
    bool willStayOlder() const;
    bool willBeNewest() const;
    bool isMarkedForRemoval() const;
    // "install", "upgrade", "up2date", "error"; another mode throws
    // `error` (3,1,1,3) "err_unkn_comp_status".
    std::string modeName() const;
    bool isDirectlySelected() const { return directlySelected; }

    // ---- selection changes ----

    // "err_comp_notavail" (1,1,1,2) for an unavailable component; returns the mode.
    int selectForInstall();
    // "err_comp_notavail"; "err_comprem_required" (2,1,1,1) for a required
    // installed component.
    void markForRemoval();
    // "err_comp_required" (2,1,1,1) for a required, selected component that
    // is not installed.
    void deselect();
    void markRequired();
    void markDirectlySelected();
    void setMicroUpdateAvailable();

    // ---- other queries ----

    // Whether the component suits the environment of the detected system.
    bool matchesEnvironment() const;
    // Appends each key package set's "nokeypackage" names, then its
    // "keypackage" names.
    void collectKeyPackageNames(std::vector<std::string>& names) const;

    // ---- installation state ----

    // Computes and stores the install mode, versions and build times from the
    // installed and available packages. The configurator may be null.
    void checkInstalled(Repository& repository, SystemSpecificConfigurator* configurator);
    // The newest available package for the name (which may carry a directory
    // part), or null. The configurator may be null.
    Package* findLatest(const std::string& name, Repository& repository, SystemSpecificConfigurator* configurator,
                        bool lazy);
    // The newest package of the name among those the component may see: its
    // own lazy add-on's and every ordinary source's.
    Package* findLatestLazy(Repository& repository, const std::string& name);
    // Whether the set matches the installed system.
    bool isKeyPackageSetInstalled(Repository& repository, const BuildInfKeyPackages& set) const;

    // ---- bootstrapper actions ----

    // Appends the component's own actions that match, when it is selected;
    // the operation of the match becomes "install" (the caller's copy keeps
    // it for the rest of its walk).
    void getBootstrapperActions(Bootstrapper::SequenceMatch& match, std::vector<Bootstrapper::Action*>& list);

    // ---- relations to another component (none: the process-wide changeset) ----

    // Either names the other in its conflicts (same product only).
    bool conflictsWith(const QmComponent& other, ComponentsChangeset* changeset = nullptr) const;
    // This component needs `other` and the changeset leaves the need unmet.
    bool requirementBroken(const QmComponent& other, ComponentsChangeset* changeset = nullptr) const;
    // `other` is hardwired with this one and will stay at its older version.
    bool hardwiredPartnerStaysOlder(const QmComponent& other, ComponentsChangeset* changeset = nullptr) const;
};

typedef std::shared_ptr<QmComponent> QmComponentPtr;

// The package filter of a component's lookups: packages of lazy add-on
// sources pass only for the component of that very add-on build.
class IncludeFromLazyAddon : public Package::Predicate {
public:
    // Takes a strong reference to the build while the filter lives.
    explicit IncludeFromLazyAddon(const std::weak_ptr<Build>& lazyAddon);
    bool accept(const Package* p) const override;

private:
    BuildPtr build_;
};

#endif

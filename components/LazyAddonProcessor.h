#ifndef MORDIVAL_COMPONENTS_LAZYADDONPROCESSOR_H
#define MORDIVAL_COMPONENTS_LAZYADDONPROCESSOR_H

// Switches the package sources of lazy add-ons on and off by the selection:
// after a walk over the tree, a lazy add-on build that some selected
// component came from gets its distribution source, one that no selected
// component needs loses it, and the system's package tool is reconfigured
// when anything changed.
//
//     LazyAddonProcessor processor(repository, fetcher, sourceManager, configurator);
//     manager.visit(processor);
//     processor.apply();   // failures of the source changes surface here
//
// The destructor applies when the driver did not, and then only logs a
// failure: an exception never leaves a destructor.
//
// The source changes go through LazyAddonProcessor::Sources; over the run's
// SourceManager a build has a distribution source when the manager holds a
// SourceDistQuarn made for it.

#include <map>
#include <memory>
#include <vector>

#include "catalog/Build.h"
#include "common/checked_pointer.h"
#include "components/ComponentManager.h"

class FileFetcher;
class Repository;
class SourceManager;
class SystemSpecificConfigurator;

class LazyAddonProcessor : public ComponentManager::Visitor {
public:
    // What switching needs of the run's package sources.
    class Sources {
    public:
        virtual ~Sources();
        // The builds that have a distribution source now.
        virtual std::vector<BuildPtr> buildsWithDistributionSource() = 0;
        virtual void addDistributionSource(const BuildPtr& build) = 0;
        virtual void dropSources(const BuildPtr& build) = 0;
    };

    // Switches the distribution sources of the run's source manager, made
    // with the fetcher. The configurator may be empty; nothing given is owned.
    LazyAddonProcessor(Repository& repository, FileFetcher& fetcher, SourceManager& sourceManager,
                       checked_pointer<SystemSpecificConfigurator> configurator);
    // The same over any sources.
    LazyAddonProcessor(Repository& repository, Sources& sources,
                       checked_pointer<SystemSpecificConfigurator> configurator);
    ~LazyAddonProcessor() override;

    void visit(QmComponent& component) override;
    // Activates and drops the sources; once.
    void apply();

private:
    Repository& repository_;
    std::unique_ptr<Sources> ownSources_;  // over the source manager, when given one
    Sources& sources_;
    checked_pointer<SystemSpecificConfigurator> configurator_;
    // Lazy add-on build -> needed by a selected component.
    std::map<std::weak_ptr<Build>, bool, std::owner_less<std::weak_ptr<Build>>> builds_;
    bool applied_ = false;
};

#endif

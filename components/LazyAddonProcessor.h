#ifndef MORDIVAL_COMPONENTS_LAZYADDONPROCESSOR_H
#define MORDIVAL_COMPONENTS_LAZYADDONPROCESSOR_H

// Switches the package sources of lazy add-ons on and off by the selection:
// after a walk over the tree, a lazy add-on build that some selected
// component came from gets its distribution source, one that no selected
// component needs loses it, and the system's package tool is reconfigured
// when anything changed.
//
//     LazyAddonProcessor processor(repository, fetcher, sources, configurator);
//     manager.visit(processor);
//     processor.apply();   // errors of the source changes surface here
//
// The destructor applies when the driver did not, and then only logs a
// failure: an exception never leaves a destructor.

#include <map>
#include <memory>

#include "catalog/Build.h"
#include "common/checked_pointer.h"
#include "components/ComponentManager.h"

class FileFetcher;
class Repository;
class SourceManager;
class SystemSpecificConfigurator;

class LazyAddonProcessor : public ComponentManager::Visitor {
public:
    // The configurator may be empty; nothing given is owned.
    LazyAddonProcessor(Repository& repository, FileFetcher& fetcher, SourceManager& sources,
                       checked_pointer<SystemSpecificConfigurator> configurator);
    ~LazyAddonProcessor() override;

    void visit(QmComponent& component) override;
    // Activates and drops the sources; once.
    void apply();

private:
    Repository& repository_;
    FileFetcher& fetcher_;
    SourceManager& sources_;
    checked_pointer<SystemSpecificConfigurator> configurator_;
    // Lazy add-on build -> needed by a selected component.
    std::map<std::weak_ptr<Build>, bool, std::owner_less<std::weak_ptr<Build>>> builds_;
    bool applied_ = false;
};

#endif

/*
 * Collects during a tree walk which lazy add-on builds are wanted, then compares that with the
 * builds that have a distribution source and changes only the differences. visit fills builds_ and
 * apply reads it, so the walk has to come first; a build that no visited component came from is
 * left alone. Both constructors lead to the same Sources interface, one of them through an adapter
 * over the source manager.
 */
#include "components/LazyAddonProcessor.h"

#include <exception>
#include <set>

#include "common/Log.h"
#include "common/error.h"
#include "engine/SystemSpecificConfigurator.h"
#include "sources/FileFetcher.h"
#include "sources/SourceManager.h"
#include "sources/SourceQuarn.h"

LazyAddonProcessor::Sources::~Sources() = default;

namespace {

class SourceManagerSources : public LazyAddonProcessor::Sources {
public:
    SourceManagerSources(FileFetcher& fetcher, SourceManager& manager) : fetcher_(fetcher), manager_(manager) {}

    std::vector<BuildPtr> buildsWithDistributionSource() override {
        std::vector<BuildPtr> builds;
        for (const std::shared_ptr<Source>& source : manager_.sources) {
            const auto* distribution = dynamic_cast<const SourceDistQuarn*>(source.get());
            if (!distribution) continue;
            // A source whose build has expired is left out. A build with two distribution sources
            // would be listed twice, which apply evens out by collecting into a set.
            if (BuildPtr build = distribution->build.lock()) builds.push_back(build);
        }
        return builds;
    }
    void addDistributionSource(const BuildPtr& build) override { manager_.addDistributionSource(fetcher_, build); }
    void dropSources(const BuildPtr& build) override { manager_.dropSources(build); }

private:
    FileFetcher& fetcher_;
    SourceManager& manager_;
};

void logStart() {
    Log::Record(3, true) << "DEBUG: Determining components that need to be obtained from additional repositories...";
}

}  // namespace

// ownSources_ is declared ahead of sources_ and so is initialised first; with the members swapped,
// sources_ would be bound through a pointer not yet constructed.
LazyAddonProcessor::LazyAddonProcessor(Repository& repository, FileFetcher& fetcher, SourceManager& sourceManager,
                                       checked_pointer<SystemSpecificConfigurator> configurator)
    : repository_(repository),
      ownSources_(new SourceManagerSources(fetcher, sourceManager)),
      sources_(*ownSources_),
      configurator_(configurator) {
    logStart();
}

// ownSources_ stays empty here. The given sources must outlive the processor, because its
// destructor may still call apply on them.
LazyAddonProcessor::LazyAddonProcessor(Repository& repository, Sources& sources,
                                       checked_pointer<SystemSpecificConfigurator> configurator)
    : repository_(repository), sources_(sources), configurator_(configurator) {
    logStart();
}

LazyAddonProcessor::~LazyAddonProcessor() {
    if (applied_) return;
    try {
        apply();
    } catch (const error& e) {
        Log::Record(1, true) << "Error while switching the repositories of lazy add-ons: " << e.text();
    } catch (const std::exception& e) {
        Log::Record(1, true) << "Error while switching the repositories of lazy add-ons: " << e.what();
    }
}

void LazyAddonProcessor::visit(QmComponent& component) {
    if (!component.lazyAddon.lock()) return;
    // emplace keeps an existing entry, so the flag only moves from false to true, whatever the
    // order of the visits. A build without a selected component stays in the map as false, which
    // is what lets apply drop its sources.
    bool& needed = builds_.emplace(component.lazyAddon, false).first->second;
    if (component.selection == QmComponent::SELECTED) needed = true;
}

void LazyAddonProcessor::apply() {
    // Set before any work, so that when a source change throws to the driver, the destructor does
    // not start the switch again.
    applied_ = true;
    std::set<const Build*> active;
    for (const BuildPtr& build : sources_.buildsWithDistributionSource()) active.insert(build.get());

    bool changed = false;
    for (const auto& entry : builds_) {
        const BuildPtr build = entry.first.lock();
        if (!build) continue;
        const bool hasSource = active.count(build.get()) != 0;
        const bool needed = entry.second;
        if (hasSource && !needed) {
            Log::Record(3, true) << "DEBUG: deactivating repositories from " << build->description() << ".";
            sources_.dropSources(build);
            changed = true;
        } else if (!hasSource && needed) {
            Log::Record(3, true) << "DEBUG: activating repositories from " << build->description() << ".";
            sources_.addDistributionSource(build);
            changed = true;
        }
    }
    // One reconfiguration after the loop covers all the switches, and there is none when every
    // build was already as wanted.
    if (changed && configurator_) {
        Log::Record(2, true) << "Info: dynamic components selection was changed, reconfiguring sources.";
        configurator_->reconfigure();
    }
}

// Lazy add-ons: which packages a component sees, and the switching of the
// add-ons' repositories by the selection.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <fstream>

#include "catalog/BuildInfFile.h"
#include "components/LazyAddonProcessor.h"
#include "sources/FileFetcher.h"
#include "sources/SourceConfig.h"
#include "sources/SourceManager.h"
#include "sources/SourceQuarn.h"
#include "tests/components/tree_test_support.h"

using namespace tree_test;

namespace {

// Tests lazy add-ons from the filter up to the real sources. findLatestLazy limits a component to
// ordinary packages and those of its own add-on. LazyAddonProcessor is then run in two steps: the
// manager's walk shows it the components and their selection, and apply() adds the missing
// sources, drops the unneeded ones and has the configurator, if there is one, reconfigure once. If
// apply() is not called, the destructor does the switching. Most of this is checked against a fake
// that records events, the last test against SourceManager.
const int SEL = QmComponent::SELECTED, REM = QmComponent::REMOVE, UNS = QmComponent::UNSELECTED;

class TreeLazyAddonTest : public TreeTest {};

TEST_F(TreeLazyAddonTest, ComponentsSeeTheirOwnAddonOnly) {
    BuildPtr addonA = makeBuild("addon-a"), addonB = makeBuild("addon-b");
    // Owned by nothing else (no release), so that it can go away.
    BuildPtr gone = std::make_shared<Build>(nullptr, "Linux", "Debian", "12", "x86_64", "", "", "gone.inf3", false);
    SourceConfig config(&repository);
    SourceConfigLazyAddon lazyA(&repository, addonA), lazyB(&repository, addonB), lazyGone(&repository, gone);
    // Every source offers x in a different version, so the version found tells which source it
    // came from.
    auto add = [&](SourceConfig& source, const std::string& version) {
        Package* p = new RPMPackage("x", version);
        source.addPackage(p);
        return p;
    };
    Package* ordinary = add(config, "1.0-1");
    Package* ofA = add(lazyA, "3.0-1");
    add(lazyB, "4.0-1");
    add(lazyGone, "5.0-1");

    auto fromA = component("a");
    fromA->lazyAddon = addonA;
    auto plain = component("p");
    auto fromGone = component("g");
    fromGone->lazyAddon = gone;
    // This has to follow the creation of lazyGone and the assignment to fromGone, so that both are
    // left referring to a build that has expired.
    gone.reset();  // the add-on's build no longer exists

    // 4.0-1 is newer than 3.0-1 but belongs to the other add-on, so the filter has to work before
    // the versions are compared.
    EXPECT_EQ(fromA->findLatestLazy(repository, "x"), ofA);
    EXPECT_EQ(plain->findLatestLazy(repository, "x"), ordinary);
    // Two expired references must not be taken for a match: 5.0-1 stays hidden and the ordinary
    // 1.0-1 is found.
    EXPECT_EQ(fromGone->findLatestLazy(repository, "x"), ordinary);
    // The non-lazy lookup sees everything.
    EXPECT_EQ(plain->findLatest("x", repository, nullptr, false)->version().toString(), "5.0-1");
    // A package without a source passes every filter.
    Package* loose = new RPMPackage("y", "1.0-1");
    repository.addPackage(loose, nullptr);
    EXPECT_EQ(fromA->findLatestLazy(repository, "y"), loose);
}

// The run's package sources as the processor sees them.
class FakeSources : public LazyAddonProcessor::Sources {
public:
    // The processor learns from this list what is already active, so it has to reflect earlier
    // additions and drops.
    std::vector<BuildPtr> buildsWithDistributionSource() override { return active; }
    void addDistributionSource(const BuildPtr& build) override {
        // Thrown before anything is recorded, so a failed addition leaves both lists as they were.
        if (failing) throw error(4, 1, 1, 2) << "no such directory";
        active.push_back(build);
        events.push_back("add " + build->release->product->id);
    }
    void dropSources(const BuildPtr& build) override {
        active.erase(std::remove(active.begin(), active.end(), build), active.end());
        // Recorded even if the build was not active, so a needless drop would show up in the
        // events.
        events.push_back("drop " + build->release->product->id);
    }
    std::vector<BuildPtr> active;
    std::vector<std::string> events;
    bool failing = false;
};

class TreeLazyProcessorTest : public TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        addonA = makeBuild("addon-a");
        addonB = makeBuild("addon-b");
        a = component("a", QmComponent::INSTALL);
        a->lazyAddon = addonA;
        b = component("b", QmComponent::INSTALL);
        b->lazyAddon = addonB;
        // plain has no add-on and checks that ordinary components cause no source to be added.
        for (const auto& c : {a, b, component("plain", QmComponent::INSTALL)}) manager.addNode(c);
    }
    // One run of the processor; the events of the run.
    std::vector<std::string> run(SystemSpecificConfigurator* tool) {
        // Only the events are cleared. The active sources carry over, so a second run with the
        // same selection has nothing to do.
        sources.events.clear();
        // tool is the parameter here and hides the fixture's member, so a null passed by a test
        // does reach the processor.
        LazyAddonProcessor processor(repository, sources, tool);
        manager.visit(processor);
        processor.apply();
        return sources.events;
    }
    // The fixture has to hold the add-on builds, because a component's lazyAddon does not keep its
    // build alive.
    BuildPtr addonA, addonB;
    std::shared_ptr<QmComponent> a, b;
    ComponentManager manager;
    FakeSources sources;
    FakeConfigurator tool;
};

TEST_F(TreeLazyProcessorTest, SourcesFollowTheSelection) {
    EXPECT_TRUE(run(&tool).empty());
    EXPECT_EQ(tool.reconfigured, 0);
    EXPECT_FALSE(logged("Info: dynamic components selection was changed"));

    a->selection = SEL;
    b->selection = REM;  // removal does not need the add-on
    EXPECT_EQ(run(&tool), std::vector<std::string>{"add addon-a"});
    EXPECT_EQ(tool.reconfigured, 1);
    EXPECT_TRUE(logged("DEBUG: activating repositories from " + addonA->description() + "."));
    EXPECT_TRUE(logged("Info: dynamic components selection was changed, reconfiguring sources."));

    EXPECT_TRUE(run(&tool).empty());  // still needed, already there
    EXPECT_EQ(tool.reconfigured, 1);

    a->selection = UNS;
    b->selection = SEL;
    std::vector<std::string> events = run(&tool);
    // Sorted because the order of adding and dropping within one run is left open.
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"add addon-b", "drop addon-a"}));
    EXPECT_EQ(tool.reconfigured, 2);  // once per run
    EXPECT_TRUE(logged("DEBUG: deactivating repositories from " + addonA->description() + "."));
}

TEST_F(TreeLazyProcessorTest, WithoutConfiguratorSourcesChangeAlone) {
    a->selection = SEL;
    // The configurator is optional: the source is added all the same, and only the reconfiguring
    // and its message are left out.
    EXPECT_EQ(run(nullptr), std::vector<std::string>{"add addon-a"});
    EXPECT_FALSE(logged("Info: dynamic components selection was changed"));
}

TEST_F(TreeLazyProcessorTest, FailuresReachTheDriver) {
    a->selection = SEL;
    sources.failing = true;
    {
        LazyAddonProcessor processor(repository, sources, &tool);
        manager.visit(processor);
        EXPECT_EQ(thrown([&] { processor.apply(); }).text, "no such directory");
    }
    // Left to the destructor, the failure is logged, never thrown.
    {
        LazyAddonProcessor processor(repository, sources, &tool);
        manager.visit(processor);
    }
    // This stands outside the block because the message is written when the processor is destroyed
    // at its end.
    EXPECT_TRUE(logged("Error while switching the repositories of lazy add-ons: no such directory"));
}

// The same over the run's real source manager: the add-on's distribution
// source comes and goes with the selection.
TEST_F(TreeLazyAddonTest, OverTheSourceManager) {
    const Opsys os = Opsys::instance();
    {
        // The inner block closes the stream, so the description is completely written before
        // BuildInfFile reads it. The system's own values are used so that the build fits whatever
        // machine runs the test.
        std::ofstream description(dir + "/addon.inf3");
        description << "<build os_name='" << os.name() << "' os_vendor='" << os.vendor() << "' os_version='"
                    << os.version() << "' os_arch='" << os.arch() << "' environment='' build_dir='pool'>"
                    << "<component name='extra' description='Extra'><keypackages>"
                    << "<keypackage name='extra'/></keypackages></component></build>";
    }
    BuildPtr addon = makeBuild("addon");
    addon->config = "addon.inf3";
    addon->inf = std::make_shared<BuildInfFile>(dir + "/addon.inf3", "addon.inf3");
    auto extra = component("extra", QmComponent::INSTALL);
    extra->lazyAddon = addon;
    ComponentManager manager;
    manager.addNode(extra);

    FileFetcher fetcher(dir, dir + "/cache");
    SourceManager sources(&repository);
    FakeConfigurator tool;
    auto run = [&] {
        LazyAddonProcessor processor(repository, fetcher, sources, &tool);
        manager.visit(processor);
        processor.apply();
    };
    // Picks the distribution sources out of all sources and returns the builds they refer to. The
    // link to the build is weak, so a build that is gone would appear as null.
    auto distributionBuilds = [&] {
        std::vector<Build*> builds;
        for (const auto& source : sources.sources)
            if (auto* d = dynamic_cast<SourceDistQuarn*>(source.get())) builds.push_back(d->build.lock().get());
        return builds;
    };

    extra->selection = SEL;
    run();
    EXPECT_EQ(distributionBuilds(), std::vector<Build*>{addon.get()});
    EXPECT_EQ(tool.reconfigured, 1);
    run();
    // Repeating the run with the same selection must not add the source a second time.
    EXPECT_EQ(sources.sources.size(), 1u);
    extra->selection = UNS;
    run();
    EXPECT_TRUE(sources.sources.empty());
    EXPECT_EQ(tool.reconfigured, 2);
}

}  // namespace

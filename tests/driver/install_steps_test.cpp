// The shared installation road's objects and steps on small universes: one
// installer at a time (the per-release progress admits one live object), the
// error when no back end serves the system, the configurator slot that
// undoes a configuration when it drops it, the resets, and the new-build
// check a driver asks while its run goes on.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/shell_quote.h"
#include "components/ComponentManager.h"
#include "components/ParamManager.h"
#include "driver/InstallSteps.h"
#include "driver/Options.h"
#include "engine/Installer.h"
#include "packages/Repository.h"
#include "run/ProductsProgress.h"
#include "sources/FileFetcher.h"
#include "sources/ProductInf3FileGuard.h"
#include "tests/components/tree_test_support.h"

namespace {

using tree_test::thrown;

// A back end that plans the packages the test gives and installs through
// the base's loop, with nothing to put onto the system.
class PlanInstaller : public Installer {
public:
    PlanInstaller(Repository* repository, ComponentManager* components, SystemSpecificConfigurator* configurator)
        : Installer(repository, components, configurator) {}
    cpkgs_t& resolve() override { return packages_; }

protected:
    void installPackages(cpkgs_t&, bool) override {}
    void downloadPackages() override {}
};

// A configurator that makes the test's back end (or none) and counts how
// often it undid its configuration.
class CountingConfigurator : public tree_test::FakeConfigurator {
public:
    CountingConfigurator(Repository* repository_, int* restores_, bool makesInstaller_ = true)
        : repository(repository_), restores(restores_), makesInstaller(makesInstaller_) {}
    Installer* createInstaller(ComponentManager& components) override {
        return makesInstaller ? new PlanInstaller(repository, &components, this) : nullptr;
    }

protected:
    void doRestore() override { ++*restores; }

private:
    Repository* repository;
    int* restores;
    bool makesInstaller;
};

class InstallStepsTest : public tree_test::TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        Options::instance().skipCleanup = false;
    }

    // A run over a repository and a tree of its own, whose base component
    // holds Debian packages (so that no back end of the base serves it).
    std::unique_ptr<driver::RunObjects> newRun(bool makesInstaller = true) {
        std::unique_ptr<driver::RunObjects> run(new driver::RunObjects("/srv/quarn-demo/", dir + "/target"));
        run->repository.reset(new Repository());
        run->components.reset(new ComponentManager());
        tree_test::addComponent<DebPackage>(build, *run->components, *run->repository, "base", {"quarn-core=1.0-1"},
                                            QmComponent::SELECTED, QmComponent::INSTALL, "all");
        run->configurator.replace(std::unique_ptr<SystemSpecificConfigurator>(
            new CountingConfigurator(run->repository.get(), &restores, makesInstaller)));
        return run;
    }

    int restores = 0;
};

TEST_F(InstallStepsTest, ASecondInstallerRunsAfterTheFirstIsDropped) {
    std::unique_ptr<driver::RunObjects> run = newRun();
    driver::makeInstaller(*run);
    ASSERT_TRUE(run->installer);
    EXPECT_NE(nullptr, ProductsProgress::instance());

    // The short-lived installer of a plan preview: the run's own one is gone
    // first, so the progress has one owner and the installer can run.
    std::unique_ptr<Installer> preview = driver::makeShortLivedInstaller(*run);
    EXPECT_FALSE(run->installer);
    ProductsProgress* progress = nullptr;
    EXPECT_EQ("", thrown([&] { progress = ProductsProgress::instance(); }).text);
    EXPECT_NE(nullptr, progress);
    EXPECT_TRUE(preview->resolve().empty());
    EXPECT_EQ("", thrown([&] { preview->install(false); }).text);
    preview.reset();
    EXPECT_EQ(nullptr, ProductsProgress::instance());

    // And the run's installer again, resolved and run.
    EXPECT_TRUE(driver::resolvePackages(*run).empty());
    EXPECT_EQ("", thrown([&] { run->installer->install(false); }).text);

    // The rule that the slot keeps: a second live progress is an error.
    {
        ProductsProgress intruder;
        EXPECT_TRUE(tree_test::isInternal(thrown([] { ProductsProgress::instance(); })));
    }
}

TEST_F(InstallStepsTest, NoBackEndIsAClearError) {
    std::unique_ptr<driver::RunObjects> run = newRun(false);
    const tree_test::Thrown t = thrown([&] { driver::resolvePackages(*run); });
    EXPECT_EQ(3, t.codes[0]);
    EXPECT_EQ("No installer back end serves the package format of this system's components.", t.text);
    EXPECT_FALSE(run->installer);
}

TEST_F(InstallStepsTest, TheConfiguratorSlotUndoesWhatItDrops) {
    std::unique_ptr<driver::RunObjects> run = newRun();
    int replacedRestores = 0;
    // Replacing: the former configurator undoes its configuration first.
    run->configurator.replace(std::unique_ptr<SystemSpecificConfigurator>(
        new CountingConfigurator(run->repository.get(), &replacedRestores)));
    EXPECT_EQ(1, restores);
    // A reset leaves a dummy in the slot, never an empty one.
    run->configurator.reset();
    EXPECT_EQ(1, replacedRestores);
    ASSERT_NE(nullptr, run->configurator.get());
    EXPECT_EQ(nullptr, run->configurator->createInstaller(*run->components));

    // With --skip-cleanup the package tool keeps what was configured.
    Options::instance().skipCleanup = true;
    std::unique_ptr<driver::RunObjects> kept = newRun();
    kept->configurator.reset();
    kept.reset();
    EXPECT_EQ(1, restores);
}

TEST_F(InstallStepsTest, ResetsDropWhatTheirLevelOwns) {
    std::unique_ptr<driver::RunObjects> run = newRun();
    run->fetcher.reset(new FileFetcher(dir, dir + "/target"));
    run->params.reset(new ParamManager());
    driver::makeInstaller(*run);

    run->resetSelection();
    EXPECT_FALSE(run->components);
    EXPECT_FALSE(run->params);
    EXPECT_FALSE(run->installer);
    EXPECT_EQ(1, restores) << "the configurator undid its configuration";
    EXPECT_NE(nullptr, run->configurator.get());
    EXPECT_TRUE(run->fetcher);
    EXPECT_TRUE(run->repository);

    run->resetPreferences();
    EXPECT_FALSE(run->fetcher);
    EXPECT_TRUE(run->repository);

    run->resetAll();
    EXPECT_FALSE(run->repository);
    EXPECT_EQ(1, restores) << "a dummy has nothing to undo";
}

// The console offers to install again when the update source published a
// new build during a failed run; the check must work while the run goes on.
TEST_F(InstallStepsTest, NewBuildCheckedWhileTheRunGoesOn) {
    const std::string source = dir + "/source";
    ASSERT_EQ(0, std::system(("mkdir -p " + shell_quote(source)).c_str()));
    std::ofstream(source + "/build.inf3") << "<build version=\"1\"/>\n";
    std::unique_ptr<driver::RunObjects> run = newRun();
    run->guards.push_back(
        std::make_shared<ProductInf3FileGuard>(FileFetcher(source + "/", dir + "/target"), "build.inf3"));

    EXPECT_FALSE(run->newBuildAvailable()) << "the same file";
    std::ofstream(source + "/build.inf3") << "<build version=\"2\"/>\n";
    EXPECT_TRUE(run->newBuildAvailable());
    EXPECT_TRUE(logged("A new product build is available")) << logText();
    run->releaseGuards();
    EXPECT_TRUE(run->guards.empty());
}

}  // namespace

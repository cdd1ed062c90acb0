// The rpm back end's own rules: which packages of not selected components
// step back for the resolver, the paths of its resolution (nothing selected,
// a second call, --disable-major-updates, a resolved plan with its download
// size, a failed resolution with and without explained problems).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driver/Options.h"
#include "driver/ReportError.h"
#include "engine/InstallRPM.h"
#include "packages/Repository.h"
#include "tests/components/tree_test_support.h"

namespace {

using tree_test::thrown;
using tree_test::Thrown;

class InstallRpmTest : public tree_test::TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        Options::instance().disableMajorUpdates = false;
    }
    void TearDown() override {
        Options::instance().disableMajorUpdates = false;
        TreeTest::TearDown();
    }

    // A component of the test's build holding the packages, selected or not.
    QmComponent& withPackages(const std::string& name, bool selected, const std::vector<Package*>& packages) {
        std::shared_ptr<QmComponent> c = component(name, QmComponent::INSTALL);
        c->selection = selected ? QmComponent::SELECTED : QmComponent::UNSELECTED;
        c->packages = packages;
        manager.addNode(c);
        return *c;
    }

    static std::string names(const cpkgs_t& list) {
        std::string text;
        for (const Package* p : list) text += (text.empty() ? "" : " ") + std::string(p->name());
        return text;
    }

    ComponentManager manager;
};

// Build packages of components that are not selected become extra-repository
// packages ('t'); a package that a selected component holds too, one that is
// not a build package and one without an exact counterpart keep their kind.
TEST_F(InstallRpmTest, NotSelectedBuildPackagesStepBack) {
    Package* onlyUnselected = buildPkg("quarn-extra", "1.0-1");
    Package* shared = buildPkg("quarn-lib", "1.0-1");
    Package* selectedOnly = buildPkg("quarn-core", "1.0-1");
    Package* update = pkg("quarn-update", "1.0-1", 'u');
    // Listed by the component, unknown to the repository under that version.
    Package* stranger = new RPMPackage("quarn-stranger", "2.0-1");
    stranger->setArchExact("x86_64");
    stranger->setType('b');
    Package* knownStranger = buildPkg("quarn-stranger", "1.0-1");

    withPackages("core", true, {selectedOnly, shared});
    withPackages("extra", false, {onlyUnselected, shared, update, stranger});
    {
        InstallRPM::NotCheckedToUpdates lower(&repository);
        manager.visit(lower);
        EXPECT_EQ('b', onlyUnselected->type()) << "the work is done when the visitor goes";
    }
    const struct {
        Package* package;
        char kind;
    } cases[] = {
        {onlyUnselected, 't'}, {shared, 'b'}, {selectedOnly, 'b'}, {update, 'u'}, {knownStranger, 'b'},
    };
    for (const auto& c : cases) EXPECT_EQ(c.kind, c.package->type()) << c.package->name();
}

TEST_F(InstallRpmTest, ResolutionPaths) {
    // Nothing selected: an empty plan, no resolver, no kind changed.
    {
        Package* unselected = buildPkg("quarn-extra", "1.0-1");
        ComponentManager none;
        std::shared_ptr<QmComponent> c = component("extra", QmComponent::INSTALL);
        c->packages = {unselected};
        none.addNode(c);
        InstallRPM installer(&repository, &none, nullptr);
        EXPECT_TRUE(installer.resolve().empty());
        EXPECT_EQ('b', unselected->type());
        EXPECT_FALSE(logged("Rpm failed"));
    }

    Package* core = buildPkg("quarn-core", "1.0-1");
    core->addRequire("libquarn");
    core->setFileSize(1023);
    Package* lib = buildPkg("quarn-lib", "1.0-1");
    lib->addProvide("libquarn");
    lib->setFileSize(1023);
    withPackages("core", true, {core});
    withPackages("lib", false, {lib});

    // With --disable-major-updates the plan is the selection as it is.
    Options::instance().disableMajorUpdates = true;
    {
        InstallRPM installer(&repository, &manager, nullptr);
        EXPECT_EQ("quarn-core", names(installer.resolve()));
        EXPECT_TRUE(installer.bootstrapPackages().empty());
        EXPECT_EQ(0u, installer.diskSpaceNeeded);
    }
    Options::instance().disableMajorUpdates = false;

    // The resolver completes the plan from the stepped-back package; sizes
    // are whole KiB per kind, so two packages of 1023 bytes need none.
    InstallRPM installer(&repository, &manager, nullptr);
    const std::string plan = names(installer.resolve());
    EXPECT_NE(std::string::npos, plan.find("quarn-core")) << plan;
    EXPECT_NE(std::string::npos, plan.find("quarn-lib")) << plan;
    EXPECT_EQ(0u, installer.diskSpaceNeeded);
    // A second resolution is a programming error.
    const Thrown again = thrown([&] { installer.resolve(); });
    EXPECT_TRUE(tree_test::isInternal(again)) << again.text;
    EXPECT_NE(std::string::npos, again.text.find("InstallRPM.cpp, line 105")) << again.text;
}

// A requirement nothing provides: the resolver's failure reaches the driver
// as a dependency error with its report, and the error report says so.
TEST_F(InstallRpmTest, AFailedResolutionCarriesItsReport) {
    Package* core = buildPkg("quarn-core", "1.0-1");
    core->addRequire("libmissing");
    withPackages("core", true, {core});
    InstallRPM installer(&repository, &manager, nullptr);
    try {
        installer.resolve();
        ADD_FAILURE() << "an unresolvable requirement was resolved";
    } catch (const error& e) {
        EXPECT_EQ(5, e.cls) << e.text();
        EXPECT_NE(std::string::npos, e.text().find("libmissing")) << e.text();
        EXPECT_EQ(1u, e.marks.count(0)) << "the report is already in the message; it is not logged twice";
    }
    const std::string report = composeErrorReport("header");
    EXPECT_NE(std::string::npos, report.find("Rpm failed to resolve packages:")) << report;
    EXPECT_NE(std::string::npos, report.find("libmissing")) << report;
}

}  // namespace

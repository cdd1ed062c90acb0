// Which patches of the table a run accepts, against the installed-patch
// database and the two reinstall flags, and the answers built on that.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "components/ComponentManager.h"
#include "components/QmComponent.h"
#include "packages/Repository.h"
#include "patches/MUInstalledDB.h"
#include "patches/MicroUpdateManager.h"
#include "tests/patches/patches_test_support.h"

namespace {

using patches_test::PatchSourceTest;

// Checks which patches of a loaded table are offered to a visitor, depending on the recorded patch
// and the reinstall flags. The fixture serves a list with patches 1 to 3 and puts one base
// component in the tree. A test sets the recorded patch, loads the table and calls accepted(),
// which turns each visit into a "version:kind:component" string. The database is one object for
// the whole process, so its products are swapped out before each test and back afterwards.
class Collect : public MicroUpdateManager::Visitor {
public:
    void visit(const MUPatchWeakPtr& patch, QmComponent* component, MicroUpdateManager::AcceptKind kind) override {
        // Everything is turned into text during the visit, so the collected results hold no
        // pointers into the patch table.
        seen.push_back(patch.lock()->patchVersion.toString() + ":" + std::to_string(kind) + ":" + component->name);
    }
    std::vector<std::string> seen;
};

class PatchAcceptTest : public PatchSourceTest {
protected:
    void SetUp() override {
        PatchSourceTest::SetUp();
        MUInstalledDB& db = MUInstalledDB::instance();
        // The process's database, set aside so that each test decides what is installed.
        saved_.swap(db.products);
        base_ = std::make_shared<QmComponent>(build, "base", "Base of quarn", "", std::vector<BuildInfKeyPackages>());
        // Accepting needs a component to attach the patches to; AnEmptyTreeIsAnError shows what
        // happens without one.
        components_.addNode(base_);
        put("list.xml",
            "<patches><product id=\"quarn\" version=\"12.0.18\">"
            "<patch version=\"1\"/><patch version=\"2\"/><patch version=\"3\"/>"
            "</product></patches>");
        build->patches = {"list.xml"};
    }
    void TearDown() override {
        // The swap hands the earlier records back, and what the test added goes away with the
        // fixture.
        MUInstalledDB::instance().products.swap(saved_);
        PatchSourceTest::TearDown();
    }

    // The patch is appended directly, so earlier patch records stay, whereas setInstalled() keeps
    // only the newest.
    void installed(const std::string& version) {
        InstalledProduct& product = MUInstalledDB::instance().prod("quarn", "12.0.18", PatchTime::negativeInfinity());
        product.patches.push_back(InstalledPatch{Version(version), "", PatchTime::now()});
    }

    // An empty productId means no filter.
    std::vector<std::string> accepted(MicroUpdateManager& manager, const std::string& productId = "") {
        Collect collect;
        manager.accept(collect, productId);
        return collect.seen;
    }

    ComponentManager components_;
    std::shared_ptr<QmComponent> base_;

private:
    std::vector<InstalledProduct> saved_;
};

TEST_F(PatchAcceptTest, AcceptsByDatabaseAndFlags) {
    installed("2");
    MicroUpdateManager manager(fetcher.get(), &components_);
    manager.loadPatches(build);

    // Without a flag only patches above the recorded one pass: 2 is recorded, so 1 and 2 are
    // skipped and 3 is offered with kind 0.
    EXPECT_EQ(std::vector<std::string>{"3:0:base"}, accepted(manager));
    EXPECT_TRUE(logged("DEBUG: patch quarn-12.0.18~patch2 is already installed, skip it."));

    manager.setForceReinstall(false);
    // setForceReinstall(false) also lets in the recorded patch itself, as kind 1, while 1 stays
    // out as older. The extra parentheses keep the commas of the braced list from splitting the
    // macro's arguments.
    EXPECT_EQ((std::vector<std::string>{"2:1:base", "3:0:base"}), accepted(manager));
    EXPECT_TRUE(logged("DEBUG: patch quarn-12.0.18~patch1 is older than already installed, skip it"));
    EXPECT_TRUE(manager.isPatchUnsafe());
    // Asking isPatchUnsafe() must not leave the wider flag switched on, or the next accept() would
    // offer older patches too.
    EXPECT_FALSE(manager.reinstallOld);

    // With true the older patches are let in as well: patch 1 now appears with kind 2.
    manager.setForceReinstall(true);
    EXPECT_EQ((std::vector<std::string>{"1:2:base", "2:1:base", "3:0:base"}), accepted(manager));
    EXPECT_TRUE(logged("DEBUG: set force reinstall patches flag (force_old)"));
}

TEST_F(PatchAcceptTest, NothingNewerThanTheInstalledPatch) {
    installed("3");
    // This replaces the fixture's list and has to happen before loadPatches(). Every patch in it
    // is older than the recorded 3.
    put("list.xml",
        "<patches><product id=\"quarn\" version=\"12.0.18\"><patch version=\"1\"/><patch version=\"2\"/>"
        "</product></patches>");
    MicroUpdateManager manager(fetcher.get(), &components_);
    manager.loadPatches(build);
    EXPECT_TRUE(accepted(manager).empty());
    EXPECT_FALSE(manager.needsPatch(""));
    // Without the force flag old patches are never a danger.
    EXPECT_FALSE(manager.isPatchUnsafe());
    manager.setForceReinstall(false);
    // Under the flag the older patches 1 and 2 count as a danger, yet none is needed: this mode
    // admits only the recorded version or newer, and 3 is not in the list.
    EXPECT_TRUE(manager.isPatchUnsafe());
    EXPECT_FALSE(manager.needsPatch("quarn"));
}

TEST_F(PatchAcceptTest, FiltersByProductAndSkipsOtherReleaseVersions) {
    put("list.xml",
        "<patches><product id=\"quarn\" version=\"12.0.18\"><patch version=\"1\"/></product>"
        "<product id=\"quarn\" version=\"12.0.018\"><patch version=\"5\"/></product></patches>");
    MicroUpdateManager manager(fetcher.get(), &components_);
    manager.loadPatches(build);
    // 12.0.018 equals the release's version, so both entries are offered.
    EXPECT_EQ((std::vector<std::string>{"1:0:base", "5:0:base"}), accepted(manager, "quarn"));
    EXPECT_TRUE(accepted(manager, "other").empty());
    EXPECT_TRUE(manager.needsPatch(""));

    // A table entry of a version that the loaded release does not have.
    MUPatchPtr stray = std::make_shared<MUPatch>("quarn", "11.5.30", "4", "", false, false, "");
    // The entry goes directly into the manager's table, next to the two loaded ones. accept() has
    // to leave it out, so the count stays at 2.
    manager.findOrAddProduct("quarn", "11.5.30").patches.insert(stray);
    EXPECT_EQ(2u, accepted(manager).size());
    EXPECT_TRUE(logged("Skip patches for product quarn-11.5.30because loaded components for release version 12.0.18"));
}

TEST_F(PatchAcceptTest, MarksTheBaseComponentOncePerAcceptedPatch) {
    installed("1");
    Repository repository;
    build->release->calculateState(repository);  // marking records a minor update on the release
    MicroUpdateManager manager(fetcher.get(), &components_);
    manager.loadPatches(build);
    try {
        // Patch 1 is recorded, so 2 and 3 are the ones that lead to the mark. The error is caught
        // only to put its own text into the test report.
        manager.markComponentsWithMicroUpdates();
    } catch (const error& e) {
        FAIL() << e.text();
    }
    EXPECT_TRUE(base_->microUpdateAvailable);
    EXPECT_TRUE(logged("DEBUG: MicroUpdateManager::markComponentsWithMicroUpdates: mark base Base of quarn"));
}

TEST_F(PatchAcceptTest, AnEmptyTreeIsAnError) {
    ComponentManager empty;
    MicroUpdateManager manager(fetcher.get(), &empty);
    manager.loadPatches(build);
    EXPECT_THROW(manager.needsPatch(""), error);
    manager.setForceReinstall(false);
    // The reinstall flag has to be false after the exception as well, so whatever isPatchUnsafe()
    // does to it must be undone on the throwing path too.
    EXPECT_THROW(manager.isPatchUnsafe(), error);
    EXPECT_FALSE(manager.reinstallOld);
}

TEST(MUPatchRecord, DisplayTextOrderAndItems) {
    MUPatch patch("quarn", "12.0.18", "35", "", false, false, "");
    EXPECT_EQ("quarn-12.0.18~patch35", patch.displayText());
    error e(1, 1, 1, 3);
    e << "bad " << patch;
    // text() ends the streamed message with a newline.
    EXPECT_EQ("bad quarn-12.0.18~patch35\n", e.text());
    // A patch without a version cannot be built; the constructor throws.
    EXPECT_THROW(MUPatch("quarn", "12.0.18", "", "", false, false, ""), error);

    EXPECT_TRUE(patch.items.empty());
    auto first = std::make_shared<MUEntityCmd>("a");
    auto second = std::make_shared<MUEntityCmd>("b");
    EXPECT_EQ(MUEntity::New, first->state);
    // Items keep the order in which they are added, which is the order the checks below rely on.
    patch.addEntity(first);
    patch.addEntity(second);
    ASSERT_EQ(2u, patch.items.size());
    EXPECT_EQ(first, patch.items[0]);
    EXPECT_EQ(second, patch.items[1]);

    MicroUpdateManager::PatchLess less;
    auto p9 = std::make_shared<MUPatch>("q", "1", "9", "", false, false, "");
    auto p10 = std::make_shared<MUPatch>("q", "1", "10", "", false, false, "");
    // Versions compare by number: as plain text "10" would sort before "9".
    EXPECT_TRUE(less(p9, p10));
    EXPECT_FALSE(less(p10, p9));
    // Timestamp and flags take no part in the order. Two patches of the same version are
    // equivalent, so a std::set ordered this way would keep just one of them.
    EXPECT_FALSE(less(p9, std::make_shared<MUPatch>("q", "1", "9", "x", true, true, "")));
}

}  // namespace

// Component tree nodes: marks, state queries, selection changes, groups.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "common/Messages.h"
#include "common/Opsys.h"
#include "messages/format.h"
#include "tests/components/tree_test_support.h"

using namespace tree_test;

namespace {

// Checks tree nodes one at a time: the mark a node shows, the answers it gives about its state,
// and what selecting, removing or deselecting does to it. Several tests walk a table, build fresh
// nodes for each row, set their fields by hand and compare the answers. Refusals go through
// thrown(), which turns an error into text and codes. The two environment tests at the end work as
// a pair: the parent starts this same program once per environment, and the child checks the rows
// that belong to it.
const int NC = QmComponent::NOT_CHECKED, INS = QmComponent::INSTALL, UPG = QmComponent::UPGRADE,
          U2D = QmComponent::UP2DATE, ERR = QmComponent::ERROR;
const int UNS = QmComponent::UNSELECTED, SEL = QmComponent::SELECTED, REM = QmComponent::REMOVE;

class TreeNodesTest : public TreeTest {};

TEST_F(TreeNodesTest, StatusMarks) {
    struct Case {
        int mode, selection;
        bool patch;
        char mark;
    } cases[] = {
        {NC, REM, false, 'X'},  // removal needs no mode
        {UPG, REM, false, 'X'}, {U2D, UNS, false, '='}, {U2D, SEL, false, '='}, {ERR, UNS, false, '!'},
        {INS, SEL, false, '*'}, {UPG, SEL, false, '*'}, {INS, UNS, false, ' '}, {UPG, UNS, false, ' '},
        // A patch makes an up-to-date component an upgrade.
        {U2D, SEL, true, '*'},  {U2D, UNS, true, ' '},
    };
    for (const Case& c : cases) {
        auto comp = component("a", c.mode);
        comp->selection = c.selection;
        comp->microUpdateAvailable = c.patch;
        EXPECT_EQ(comp->statusMark(), c.mark) << "mode " << c.mode << " selection " << c.selection;
    }
    // An unchecked component marked for removal still got its 'X' above. With the selection it is
    // made with, the mark depends on the mode, and an unchecked mode is an internal error.
    auto unchecked = component("a");
    EXPECT_TRUE(isInternal(thrown([&] { unchecked->statusMark(); })));
}

TEST_F(TreeNodesTest, StateQueries) {
    struct Case {
        int mode, selection;
        // Rows fill these fields by position. Present and absent are opposites in all rows but the
        // last: a selected component in ERROR counts as neither. A removal mark counts only on
        // something installed, so INSTALL with REMOVE gives false and UPGRADE with REMOVE gives
        // true.
        bool installed, selectedForInstall, present, absent, older, newest, markedForRemoval;
    } cases[] = {
        {INS, UNS, false, false, false, true, false, false, false},
        {INS, SEL, false, true, true, false, false, true, false},
        {INS, REM, false, false, false, true, false, false, false},
        {UPG, UNS, true, false, true, false, true, false, false},
        {UPG, SEL, true, true, true, false, false, true, false},
        {UPG, REM, true, false, false, true, false, false, true},
        {U2D, UNS, true, false, true, false, false, true, false},
        {U2D, SEL, true, false, true, false, false, true, false},
        {U2D, REM, true, false, false, true, false, false, true},
        {ERR, UNS, false, false, false, true, false, false, false},
        {ERR, SEL, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        auto comp = component("a", c.mode);
        comp->selection = c.selection;
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " selection " << c.selection);
        EXPECT_EQ(comp->isInstalled(), c.installed);
        EXPECT_EQ(comp->isSelectedForInstall(), c.selectedForInstall);
        EXPECT_EQ(comp->willBePresent(), c.present);
        EXPECT_EQ(comp->willBeAbsent(), c.absent);
        EXPECT_EQ(comp->willStayOlder(), c.older);
        EXPECT_EQ(comp->willBeNewest(), c.newest);
        EXPECT_EQ(comp->isMarkedForRemoval(), c.markedForRemoval);
    }
    auto unchecked = component("a");
    for (auto query : {&QmComponent::isInstalled, &QmComponent::willBePresent, &QmComponent::willBeNewest})
        EXPECT_TRUE(isInternal(thrown([&] { (unchecked.get()->*query)(); })));
}

TEST_F(TreeNodesTest, ModeNames) {
    // Indexed by the mode itself, so the loop needs INSTALL to ERROR to be the consecutive values
    // 1 to 4; slot 0 only shifts the names into place and is not read.
    const char* names[] = {"", "install", "upgrade", "up2date", "error"};
    for (int mode = INS; mode <= ERR; ++mode) EXPECT_EQ(component("a", mode)->modeName(), names[mode]);
    auto patched = component("a", U2D);
    patched->microUpdateAvailable = true;
    EXPECT_EQ(patched->modeName(), "upgrade");
    // The installMode field was set to UP2DATE, but the getter takes the patch into account.
    EXPECT_EQ(patched->getInstallMode(), UPG);

    Thrown unknown = thrown([&] { component("a", 7)->modeName(); });
    EXPECT_EQ(unknown.text, Messages::get("err_unkn_comp_status"));
    EXPECT_EQ(unknown.codes[0], 3);
    EXPECT_TRUE(isInternal(thrown([&] { component("a")->modeName(); })));
}

TEST_F(TreeNodesTest, SelectionChanges) {
    enum Op { Select, Remove, Deselect };
    struct Case {
        const char* what;
        Op op;
        int mode, selection;
        bool required;
        const char* errorKey;  // null: succeeds
        // Error class expected in codes[0]: 1 when the component is not available, 2 when it is
        // required. Rows that succeed do not compare it.
        int cls;
        // Compared after refusals too, since a refused call must leave the selection as it was.
        // Removing a required UPGRADE component that is SELECTED fails and leaves SELECTED, while
        // one already at REMOVE passes.
        int after;
    } cases[] = {
        {"select an installable one", Select, INS, UNS, false, nullptr, 0, SEL},
        {"select an upgrade", Select, UPG, UNS, false, nullptr, 0, SEL},
        {"select an unavailable one", Select, ERR, UNS, false, "err_comp_notavail", 1, UNS},
        {"remove an installed one", Remove, U2D, UNS, false, nullptr, 0, REM},
        {"remove an unavailable one", Remove, ERR, UNS, false, "err_comp_notavail", 1, UNS},
        {"remove a required installed one", Remove, UPG, SEL, true, "err_comprem_required", 2, SEL},
        {"remove a required one already marked", Remove, UPG, REM, true, nullptr, 0, REM},
        {"remove a required one not installed", Remove, INS, SEL, true, nullptr, 0, REM},
        {"deselect a required, selected one to install", Deselect, INS, SEL, true, "err_comp_required", 2, SEL},
        {"deselect a required, selected, installed one", Deselect, UPG, SEL, true, nullptr, 0, UNS},
        {"deselect a required one not selected", Deselect, INS, REM, true, nullptr, 0, UNS},
        {"deselect a plain one", Deselect, INS, SEL, false, nullptr, 0, UNS},
    };
    for (const Case& c : cases) {
        auto comp = component("a", c.mode);
        comp->selection = c.selection;
        comp->required = c.required;
        Thrown t = thrown([&] {
            if (c.op == Select)
                EXPECT_EQ(comp->selectForInstall(), c.mode);
            else if (c.op == Remove)
                comp->markForRemoval();
            else
                comp->deselect();
        });
        EXPECT_EQ(t.text, c.errorKey ? msgf(c.errorKey, "quarn/a") : std::string()) << c.what;
        if (c.errorKey) {
            EXPECT_EQ(t.codes[0], c.cls) << c.what;
        }
        EXPECT_EQ(comp->selection, c.after) << c.what;
    }
}

TEST_F(TreeNodesTest, NamesMarksAndPatches) {
    auto comp = component("web", INS);
    EXPECT_EQ(comp->qualifiedName(), "quarn/web");
    EXPECT_EQ(comp->displayName(), "web description");
    EXPECT_EQ(comp->productId(), "quarn");
    EXPECT_EQ(component("web", INS, makeBuild(""))->qualifiedName(), "web");

    comp->markRequired();
    EXPECT_EQ(comp->selection, SEL);
    EXPECT_TRUE(comp->required);
    comp->markDirectlySelected();
    EXPECT_TRUE(comp->isDirectlySelected());
    EXPECT_TRUE(logged("DEBUG: Component web marked as directly selected for installation/upgrade"));

    // A patch for a component of the installed release makes a minor update.
    auto patched = component("web", U2D, productBuild("inst", "1.0"));
    // productBuild registers inst-release 1.0 as installed and makeBuild's release is 1.0 as well,
    // so there is nothing to update yet.
    EXPECT_EQ(patched->build->release->updateGrade(), 0);
    // The call reaches past the component: besides setting the flag it raises the grade of the
    // release behind the build.
    patched->setMicroUpdateAvailable();
    EXPECT_TRUE(patched->microUpdateAvailable);
    EXPECT_EQ(patched->build->release->updateGrade(), 1);
    EXPECT_TRUE(logged("DEBUG: QmComponent::setMicroUpdateAvailable: web have microupdate"));

    EXPECT_TRUE(isInternal(thrown([&] { QmComponent(nullptr, "x", "x", "", {}); })));
}

TEST_F(TreeNodesTest, PackageFamilyAndKeyNames) {
    auto comp = component("base", INS);
    EXPECT_EQ(thrown([&] { comp->isRpmComponent(); }).text, msgf("err_empty_comp", "base"));
    comp->packages.push_back(new DebPackage("bash", "5.2-1"));
    EXPECT_FALSE(comp->isRpmComponent());
    EXPECT_TRUE(comp->isDebComponent());
    // The list is now RPM first and Debian second, and the Debian package further back does not
    // keep the answer from being RPM.
    comp->packages.insert(comp->packages.begin(), new RPMPackage("bash", "5.2-1"));
    EXPECT_TRUE(comp->isRpmComponent());

    comp->keypackages = {keySet({"k1", "dir/k2"}, {"n1"}), keySet({"k3"}, {}, {"cap"})};
    std::vector<std::string> names = {"before"};
    comp->collectKeyPackageNames(names);
    // Names are appended after what the vector already holds. Within a set the nokeypackage names
    // come before the keypackage ones, a directory prefix stays, and provides such as cap are left
    // out.
    EXPECT_EQ(names, (std::vector<std::string>{"before", "n1", "k1", "dir/k2", "k3"}));
}

TEST_F(TreeNodesTest, SubGroupMarksAndText) {
    struct Case {
        std::vector<int> modes;  // all unselected except those < 0: selected install
        // The mark does not simply follow the counts in the text. Up-to-date members count as
        // selected, so one to install plus one up to date reads 2 of 2 but gets '.', while two
        // up-to-date members get '='.
        char mark;
        const char* text;
    } cases[] = {
        {{}, ' ', "<+> g group // 0 of 0 components selected"},
        {{U2D, U2D}, '=', "<+> g group // 2 of 2 components selected"},
        {{-INS, U2D}, '.', "<+> g group // 2 of 2 components selected"},
        {{INS, -UPG, INS}, '.', "<+> g group // 1 of 3 components selected"},
        {{INS, INS}, ' ', "<+> g group // 0 of 2 components selected"},
    };
    for (const Case& c : cases) {
        auto group = subGroup("g", {});
        for (int mode : c.modes) {
            auto comp = component("m", mode < 0 ? -mode : mode);
            if (mode < 0) comp->selection = SEL;
            group->members.push_back(comp);
        }
        EXPECT_EQ(group->statusMark(), c.mark) << c.text;
        EXPECT_EQ(group->displayName(), c.text);
        EXPECT_EQ(group->isEmpty(), c.modes.empty());
    }
    auto nested = subGroup("outer", {subGroup("inner", {component("x", U2D)})});
    EXPECT_EQ(nested->statusMark(), '=');
    EXPECT_EQ(nested->productId(), "quarn");
    EXPECT_EQ(nested->getBuild(), build);
}

// A node refuses to be shared when it has no shared owner, instead of
// starting a second, independent one.
TEST_F(TreeNodesTest, NodesShareTheirOneOwner) {
    auto comp = component("a", INS);
    QmCompNodePtr again = comp->sharedNode();
    EXPECT_EQ(again.get(), comp.get());
    // comp and again share one count. A second, independent owner would leave this at 1 and delete
    // the node twice.
    EXPECT_EQ(comp.use_count(), 2);

    QmComponent onStack(build, "s", "s", "", {});
    EXPECT_TRUE(isInternal(thrown([&] { onStack.sharedNode(); })));
}

// The environment test reads the detected system, which is detected once per
// process: each environment is checked in a fresh copy of this program.
TEST(TreeEnvironmentChild, DISABLED_Matches) {
    // The DISABLED_ prefix keeps this test out of ordinary runs; the parent below switches it on
    // and sets the variable. It is a plain TEST because TreeTest's SetUp makes a build, which
    // calls Opsys::instance() before the body could set the override.
    const char* env = std::getenv("MORDIVAL_TEST_ENVIRONMENT");
    ASSERT_NE(env, nullptr);
    Opsys::override_environment = env;
    ASSERT_EQ(Opsys::instance().environment(), env);
    // (component environment, detected environment, matches)
    struct Case {
        const char* component;
        const char* detected;
        bool matches;
    } cases[] = {
        {"", "", true},          {"", "hx", true},           {"", "tamor", true},
        {"dedicated", "", true}, {"dedicated", "hx", false}, {"hx", "hx", true},
        {"hx", "", false},       {"tamor", "tamor", true},   {"tamor", "hx", false},
        {"other", "", false},    {"other", "vz", false},     {"hx", "vz", false},
    };
    auto build = makeBuild("quarn");
    for (const Case& c : cases) {
        // Each process checks its own share of the table. Started with hx, it finds that a
        // component for hx matches and that those for dedicated and tamor do not.
        if (std::string(c.detected) != env) continue;
        QmComponent comp(build, "c", "c", c.component, {});
        EXPECT_EQ(comp.matchesEnvironment(), c.matches) << c.component << " on " << c.detected;
    }
}

TEST(TreeEnvironmentTest, ComponentEnvironmentAgainstDetectedOne) {
    std::string self(4096, '\0');
    // readlink adds no terminating null and returns the number of bytes written, or -1 on failure.
    // The check has to precede the resize, where -1 would turn into a huge size.
    const ssize_t n = readlink("/proc/self/exe", &self[0], self.size());
    ASSERT_GT(n, 0);
    self.resize(static_cast<std::size_t>(n));
    for (const char* env : {"", "hx", "tamor", "vz"}) {
        // The assignment in front of the program sets the variable for that process only. The
        // filter has to stay in step with the child's suite and test name. Output is discarded, so
        // the exit status is the only result that comes back.
        const std::string command = std::string("MORDIVAL_TEST_ENVIRONMENT='") + env + "' '" + self +
                                    "' --gtest_also_run_disabled_tests"
                                    " --gtest_filter=TreeEnvironmentChild.DISABLED_Matches >/dev/null 2>&1";
        // system() returns a wait status, not an exit code, and the exit code may be read only
        // once WIFEXITED holds.
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "environment '" << env << "'";
    }
}

}  // namespace

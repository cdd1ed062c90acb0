// Requested component changes and what they mean for each component.

#include <string>
#include <vector>

#include "components/ComponentsChangeset.h"
#include "tests/components/tree_test_support.h"

using namespace tree_test;

namespace {

// Short names keep the case table below readable: the first group is component modes, the second
// the changes that can be recorded for a component.
const int INS = QmComponent::INSTALL, UPG = QmComponent::UPGRADE, U2D = QmComponent::UP2DATE,
          ERR = QmComponent::ERROR;
const int LEAVE = ComponentsChangeset::REQ_LEAVE, INSTALL = ComponentsChangeset::REQ_INSTALL,
          REMOVE = ComponentsChangeset::REQ_REMOVE;

class TreeChangesetTest : public TreeTest {};

// Mode and change decide the answers together. LEAVE keeps what is there, so UPG stays installed
// as older while INS stays absent; INSTALL on UPG gives newer instead. ERR with INSTALL expects
// false from all four, so "not installed" is not simply the negation of "installed".
TEST_F(TreeChangesetTest, WillBeAnswers) {
    struct Case {
        int mode, change;
        bool installed, older, newer, notInstalled;
    } cases[] = {
        {UPG, LEAVE, true, true, false, false},   {U2D, LEAVE, true, false, true, false},
        {INS, LEAVE, false, false, false, true},  {INS, INSTALL, true, false, true, false},
        {UPG, INSTALL, true, false, true, false}, {ERR, INSTALL, false, false, false, false},
        {U2D, REMOVE, false, false, false, true}, {INS, REMOVE, false, false, false, true},
    };
    for (const Case& c : cases) {
        auto comp = component("a", c.mode);
        ComponentsChangeset changes;
        changes.setChange(comp.get(), c.change);
        // The expectations don't stop the loop, so a failure has to name the row it came from.
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " change " << c.change);
        EXPECT_EQ(changes.willBeInstalled(comp.get()), c.installed);
        EXPECT_EQ(changes.willBeInstalledOlder(comp.get()), c.older);
        EXPECT_EQ(changes.willBeInstalledNew(comp.get()), c.newer);
        EXPECT_EQ(changes.willBeNotInstalled(comp.get()), c.notInstalled);
    }
    // Without a record: the component's own state.
    auto own = component("b", UPG);
    ComponentsChangeset none;
    EXPECT_TRUE(none.willBeInstalled(own.get()));
    EXPECT_TRUE(none.willBeInstalledOlder(own.get()));
    // The changeset is still empty, so only the selection moves the answer: from older, to new, to
    // not installed.
    own->selection = QmComponent::SELECTED;
    EXPECT_TRUE(none.willBeInstalledNew(own.get()));
    own->selection = QmComponent::REMOVE;
    EXPECT_TRUE(none.willBeNotInstalled(own.get()));
}

// Changes are recorded per component and requests per name, separately. The dependency lists hold
// the changes nobody requested: with a and d requested, b is left as added and c as kept, while
// d's removal drops out.
TEST_F(TreeChangesetTest, RecordingAndDependencyLists) {
    auto a = component("a", INS), b = component("b", INS), c = component("c", U2D), d = component("d", U2D);
    ComponentsChangeset changes;
    changes.setChange(a.get(), REMOVE);
    changes.setChange(a.get(), INSTALL);  // replaces, keeps its place
    changes.setChange(b.get(), INSTALL);
    changes.setChange(c.get(), LEAVE);
    changes.setChange(d.get(), REMOVE);
    changes.addRequested("a");
    changes.addRequested("d");
    EXPECT_EQ(changes.getChange(a.get()), INSTALL);
    EXPECT_EQ(changes.changes().front().first, a.get());
    EXPECT_EQ(changes.componentsByChange(INSTALL), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(changes.addedByDependencies(), std::vector<std::string>{"b"});
    EXPECT_EQ(changes.keptByDependencies(), std::vector<std::string>{"c"});
    EXPECT_TRUE(changes.removedByDependencies().empty());
    EXPECT_TRUE(changes.hasDependencyChanges());
    EXPECT_TRUE(changes.isRequested(a.get()));
    EXPECT_FALSE(changes.isRequested(b.get()));
    // A null component is answered with false, so callers may ask without checking first.
    EXPECT_FALSE(changes.isRequested(nullptr));
    EXPECT_FALSE(changes.isConflicting(nullptr));
    // Conflicts are recorded by name too, yet queried by component.
    changes.addConflict("b");
    EXPECT_TRUE(changes.isConflicting(b.get()));
}

// Two products' components of one name: each requested name takes away one.
TEST_F(TreeChangesetTest, SameNameInTwoProducts) {
    auto mine = component("web", U2D), theirs = component("web", U2D, productBuild("other"));
    ComponentsChangeset changes;
    changes.setChange(mine.get(), REMOVE);
    changes.setChange(theirs.get(), REMOVE);
    EXPECT_EQ(changes.componentsByChange(REMOVE), (std::vector<std::string>{"web", "web"}));
    changes.addRequested("web");
    // Two removals less one request leave one "web"; dropping every match of the name would leave
    // an empty list.
    EXPECT_EQ(changes.removedByDependencies(), std::vector<std::string>{"web"});
}

// The single change is also the single request, so nothing remains that dependencies brought in.
TEST_F(TreeChangesetTest, OnlyConfirmedRequestsAreNoDependencyChanges) {
    auto a = component("a", INS);
    ComponentsChangeset changes;
    changes.setChange(a.get(), INSTALL);
    changes.addRequested("a");
    EXPECT_FALSE(changes.hasDependencyChanges());
}

// A removal is reported only if the component denies it and nobody requested it: b was requested
// and c has no flag, which leaves a.
TEST_F(TreeChangesetTest, DeniedImplicitRemovals) {
    auto a = component("a", U2D), b = component("b", U2D), c = component("c", U2D);
    a->deny_implicit_removal = true;
    b->deny_implicit_removal = true;
    ComponentsChangeset changes;
    changes.setChange(b.get(), REMOVE);
    changes.setChange(a.get(), REMOVE);
    changes.setChange(c.get(), REMOVE);
    changes.addRequested("b");
    EXPECT_EQ(changes.deniedImplicitRemovals(), std::vector<QmComponent*>{a.get()});
}

// Without an argument, or with null, instance() gives the same shared object; a changeset passed
// in comes back itself. The emptiness check relies on no earlier test in this process recording
// into the shared one.
TEST_F(TreeChangesetTest, ProcessWideChangesetStaysEmpty) {
    ComponentsChangeset* shared = ComponentsChangeset::instance();
    EXPECT_EQ(ComponentsChangeset::instance(nullptr), shared);
    EXPECT_TRUE(shared->empty());
    ComponentsChangeset own;
    EXPECT_EQ(ComponentsChangeset::instance(&own), &own);
    // A number outside the known changes still yields a printable name.
    EXPECT_STREQ(ComponentsChangeset::changeName(7), "REQ_UNKNOWN");
    EXPECT_STREQ(ComponentsChangeset::changeName(REMOVE), "REQ_REMOVE");
}

}  // namespace

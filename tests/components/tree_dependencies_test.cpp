// Dependencies between components: relations, resolution of requested
// changes, and the visitors that pull in what selections need.

#include <set>
#include <string>
#include <vector>

#include "common/Log.h"
#include "messages/format.h"
#include "tests/components/tree_test_support.h"

using namespace tree_test;

namespace {

const int INS = QmComponent::INSTALL, UPG = QmComponent::UPGRADE, U2D = QmComponent::UP2DATE,
          ERR = QmComponent::ERROR;
const int UNS = QmComponent::UNSELECTED, SEL = QmComponent::SELECTED, REM = QmComponent::REMOVE;
const int LEAVE = ComponentsChangeset::REQ_LEAVE, INSTALL = ComponentsChangeset::REQ_INSTALL,
          REMOVE = ComponentsChangeset::REQ_REMOVE, NONE = ComponentsChangeset::REQ_UNSPECIFIED;

class TreeDependenciesTest : public TreeTest {
protected:
    std::shared_ptr<QmComponent> add(const std::string& name, int mode, std::vector<std::string> requires = {},
                                     const BuildPtr& b = nullptr) {
        auto c = component(name, mode, b);
        c->requires = std::move(requires);
        manager.addNode(c);
        return c;
    }
    ComponentManager manager;
};

TEST_F(TreeDependenciesTest, RelationsStayWithinAProduct) {
    auto a = add("a", INS, {"b"});
    auto b = add("b", INS);
    auto foreignB = add("b", INS, {}, productBuild("other"));
    a->conflicts = {"c"};
    auto c = add("c", INS);
    EXPECT_TRUE(a->requirementBroken(*b));
    EXPECT_FALSE(a->requirementBroken(*foreignB));
    EXPECT_TRUE(a->conflictsWith(*c));
    EXPECT_TRUE(c->conflictsWith(*a));
    foreignB->conflicts = {"a"};
    EXPECT_FALSE(a->conflictsWith(*foreignB));
    // Met once b will be installed.
    b->selection = SEL;
    EXPECT_FALSE(a->requirementBroken(*b));
    ComponentsChangeset changes;
    changes.setChange(b.get(), REMOVE);
    EXPECT_TRUE(a->requirementBroken(*b, &changes));
}

TEST_F(TreeDependenciesTest, InstallPullsInRequirementsTransitively) {
    auto x = add("x", INS, {"y"});
    auto y = add("y", INS, {"z"});
    auto z = add("z", INS);
    auto present = add("present", U2D);
    x->requires.push_back("present");
    ComponentsChangeset changes;
    changes.setChange(x.get(), INSTALL);
    ASSERT_TRUE(manager.resolveComponents(&changes));
    EXPECT_EQ(changes.getChange(y.get()), INSTALL);
    EXPECT_EQ(changes.getChange(z.get()), INSTALL);
    EXPECT_EQ(changes.getChange(present.get()), NONE);
    EXPECT_EQ(changes.addedByDependencies(), (std::vector<std::string>{"y", "z"}));

    manager.applyChangeset(&changes);
    for (auto* c : {x.get(), y.get(), z.get()}) EXPECT_EQ(c->selection, SEL) << c->name;
    EXPECT_TRUE(x->directlySelected);
}

TEST_F(TreeDependenciesTest, RemovalTakesAlongWhatNeedsIt) {
    auto y = add("y", U2D);
    auto x = add("x", UPG, {"y"});
    auto unrelated = add("u", U2D);
    ComponentsChangeset changes;
    changes.setChange(y.get(), REMOVE);
    ASSERT_TRUE(manager.resolveComponents(&changes));
    EXPECT_EQ(changes.getChange(x.get()), REMOVE);
    EXPECT_EQ(changes.getChange(unrelated.get()), NONE);
    EXPECT_EQ(changes.removedByDependencies(), std::vector<std::string>{"x"});
}

TEST_F(TreeDependenciesTest, RadioAlternativesMakeWay) {
    auto a = component("a", U2D), b = component("b", INS), c = component("c", INS);
    manager.addNode(radio("g", {a.get(), b.get(), c.get()}));
    ComponentsChangeset changes;
    changes.setChange(b.get(), INSTALL);
    ASSERT_TRUE(manager.resolveComponents(&changes));
    EXPECT_EQ(changes.getChange(a.get()), REMOVE);
    EXPECT_EQ(changes.getChange(c.get()), REMOVE);
    // b was asked for: making way for it counts as asked for too.
    EXPECT_TRUE(changes.removedByDependencies().empty());
    EXPECT_FALSE(changes.hasDependencyChanges());
}

// Removing "old" removes "alt", which needs it; with both gone the radio group
// has no member left to install, so what requires the group goes too, in
// the same pass and in tree order: before "late", which comes after it.
TEST_F(TreeDependenciesTest, ARemovalThatEmptiesARadioGroupTakesAlongWhatRequiresIt) {
    auto alt = component("alt", UPG), old = component("old", U2D);
    alt->requires = {"old"};
    manager.addNode(radio("g", {alt.get(), old.get()}));
    add("e", U2D, {"g"});
    add("late", U2D, {"old"});
    ComponentsChangeset changes;
    changes.setChange(old.get(), REMOVE);
    ASSERT_TRUE(manager.resolveComponents(&changes));
    std::vector<std::string> order;
    for (const auto& change : changes.changes())
        order.push_back(change.first->name + "=" + std::to_string(change.second));
    EXPECT_EQ(order, (std::vector<std::string>{"old=3", "alt=3", "e=3", "late=3"}));
}

TEST_F(TreeDependenciesTest, HardwiredPartners) {
    // Upgrading a pulls b, which is held back with it, along.
    auto a = add("a", UPG);
    auto b = add("b", UPG);
    b->hardwired_with = {"a"};
    ComponentsChangeset upgrade;
    upgrade.setChange(a.get(), INSTALL);
    ASSERT_TRUE(manager.resolveComponents(&upgrade));
    EXPECT_EQ(upgrade.getChange(b.get()), INSTALL);

    // Keeping a at its older version keeps its partners as they are: an
    // upgradable one stays, a newest one has to go.
    ComponentManager other;
    auto p = component("p", UPG), older = component("older", UPG), newest = component("newest", U2D);
    p->hardwired_with = {"older", "newest"};
    older->selection = SEL;
    for (auto& n : {p, older, newest}) other.addNode(n);
    ComponentsChangeset keep;
    keep.setChange(p.get(), LEAVE);
    ASSERT_TRUE(other.resolveComponents(&keep));
    EXPECT_EQ(keep.getChange(older.get()), LEAVE);
    EXPECT_EQ(keep.getChange(newest.get()), REMOVE);
}

TEST_F(TreeDependenciesTest, ConflictsWithPresentComponentsAreRemoved) {
    auto a = add("a", INS);
    a->conflicts = {"old"};
    auto old = add("old", U2D);
    ComponentsChangeset changes;
    changes.setChange(a.get(), INSTALL);
    ASSERT_TRUE(manager.resolveComponents(&changes));
    EXPECT_EQ(changes.getChange(old.get()), REMOVE);
}

TEST_F(TreeDependenciesTest, ConflictBetweenRequests) {
    auto a = add("a", INS);
    auto b = add("b", INS);
    a->conflicts = {"b"};
    ComponentsChangeset changes;
    changes.setChange(a.get(), INSTALL);
    changes.setChange(b.get(), INSTALL);
    EXPECT_FALSE(manager.resolveComponents(&changes));
    EXPECT_EQ(changes.conflicts, (std::set<std::string>{"a", "b"}));
    EXPECT_TRUE(changes.isConflicting(a.get()));
    EXPECT_TRUE(logged("Warning: found inter-component dependencies conflict between 'a' (will be installed: 1, "
                       "request = REQ_INSTALL) and 'b' (will be installed: 1, request = REQ_INSTALL) while trying "
                       "to resolve REQ_INSTALL of component 'a' and 1 more change(s)"));

    Thrown t = thrown([&] { manager.resolveChangeset(&changes); });
    EXPECT_EQ(t.text, "Unable to resolve components request mode changeset due to inter-component dependencies. "
                      "You possibly need to remove some of the conflicting components. Check '" +
                          Log::fileName() + "' for more details.");
    EXPECT_EQ(t.codes[0], 5);
    EXPECT_EQ(a->selection, UNS);  // nothing applied

    // One request whose requirement conflicts with it.
    auto c = add("c", INS, {"d"});
    auto d = add("d", INS);
    d->conflicts = {"c"};
    Thrown state = thrown([&] { manager.changeState(*c, INSTALL); });
    EXPECT_EQ(state.text, "Unable to change state for quarn/c due to inter-component dependencies. Check '" +
                              Log::fileName() + "' for more details.");
}

TEST_F(TreeDependenciesTest, EmptyChangesetResolves) {
    auto a = add("a", INS);
    ComponentsChangeset changes;
    EXPECT_TRUE(manager.resolveComponents(&changes));
    manager.resolveChangeset(&changes);
    EXPECT_EQ(a->selection, UNS);
    EXPECT_NE(thrown([&] { manager.resolveComponents(nullptr); }).text.find("Try of use NULL pointer"),
              std::string::npos);
}

// Requiring a radio group by its name while no member will be installed:
// the default member is the one to install.
TEST_F(TreeDependenciesTest, RequiringARadioGroup) {
    auto x = add("x", INS, {"engines"});
    auto m1 = component("m1", INS), m2 = component("m2", INS);
    manager.addNode(radio("engines", {m1.get(), m2.get()}, "m2"));
    ComponentsChangeset changes;
    changes.setChange(x.get(), INSTALL);
    ASSERT_TRUE(manager.resolveComponents(&changes));
    EXPECT_EQ(changes.getChange(m2.get()), INSTALL);
    EXPECT_EQ(changes.getChange(m1.get()), REMOVE);  // the other alternative makes way
    manager.applyChangeset(&changes);
    EXPECT_EQ(m2->selection, SEL);
    EXPECT_EQ(m1->selection, UNS);
}

TEST_F(TreeDependenciesTest, ChangeStateOfOneComponent) {
    auto x = add("x", INS, {"y"});
    auto y = add("y", INS);
    manager.changeState(*x, INSTALL);
    EXPECT_EQ(x->selection, SEL);
    EXPECT_EQ(y->selection, SEL);
}

TEST_F(TreeDependenciesTest, ComponentsForCheckWith) {
    auto x = add("x", INS, {"y", "done"});
    auto y = add("y", INS, {"z"});
    auto z = add("z", INS);
    auto done = add("done", INS);
    done->selection = SEL;  // needed but selected already
    add("current", U2D, {"z"});
    EXPECT_EQ(manager.getComponentsForCheckWith(*x), (std::vector<std::string>{"y", "z"}));
}

// What a component needs comes in the order of the tree, whatever relation
// brings it in (a partner held back with it, a radio group's default member, a
// requirement), then what those need in turn.
TEST_F(TreeDependenciesTest, ComponentsForCheckWithFollowTheTreeOrder) {
    auto partner = add("partner", UPG);
    partner->hardwired_with = {"x"};
    auto m1 = component("m1", INS), m2 = component("m2", INS);
    manager.addNode(radio("g", {m1.get(), m2.get()}, "m2"));
    auto y = add("y", INS, {"z"});
    add("z", INS);
    auto x = add("x", INS, {"y", "g"});
    EXPECT_EQ(manager.getComponentsForCheckWith(*x), (std::vector<std::string>{"partner", "m2", "y", "z"}));
}

TEST_F(TreeDependenciesTest, NeedVisitors) {
    auto base = add("base", INS, {"lib"});
    auto lib = add("lib", INS, {"core"});
    auto core = add("core", INS);
    auto idle = add("idle", INS, {"extra"});
    auto extra = add("extra", INS);
    base->markRequired();
    {
        ComponentManager::MarkNeedForRequired need(manager);
        manager.visit(need);
    }
    EXPECT_EQ(lib->selection, SEL);
    EXPECT_EQ(core->selection, SEL);
    EXPECT_EQ(extra->selection, UNS);
    EXPECT_TRUE(logged("MarkNeedForRequired: for base base description also need:  'lib' 'core'"));

    idle->selection = SEL;
    {
        ComponentManager::MarkNeedForChecked need(manager);
        manager.visit(need);
    }
    EXPECT_EQ(extra->selection, SEL);
}

// 20000 selected components, each needing one of 20000 others. Each selected
// component searched the whole tree for what it needs and walked the tree
// again to select it: minutes. Every need is selected, with its log line.
TEST_F(TreeDependenciesTest, ManySelectedComponentsGetWhatTheyNeed) {
    const int count = 20000;
    std::vector<std::shared_ptr<QmComponent>> needed;
    for (int i = 0; i < count; ++i) add("c" + std::to_string(i), INS, {"d" + std::to_string(i)})->selection = SEL;
    for (int i = 0; i < count; ++i) needed.push_back(add("d" + std::to_string(i), INS));
    {
        ComponentManager::MarkNeedForChecked need(manager);
        manager.visit(need);
    }
    for (int i = 0; i < count; ++i) ASSERT_EQ(needed[i]->selection, SEL) << i;
    EXPECT_TRUE(logged("MarkNeedForChecked: for c19999 c19999 description also need:  'd19999'\n"));
}

// A chain of 20000 requirements. Each change was compared with every
// component, and every pair of changes checked for a conflict: minutes. The
// whole chain comes along; a conflict at its far end is still found and
// reported against the request.
TEST_F(TreeDependenciesTest, ALongChainOfRequirements) {
    const int count = 20000;
    std::vector<std::shared_ptr<QmComponent>> chain;
    for (int i = 0; i < count; ++i) {
        chain.push_back(add("c" + std::to_string(i), INS));
        if (i + 1 < count) chain.back()->requires = {"c" + std::to_string(i + 1)};
    }
    manager.changeState(*chain.front(), INSTALL);
    for (int i = 0; i < count; ++i) ASSERT_EQ(chain[i]->selection, SEL) << i;

    ComponentManager conflicting;
    std::vector<std::shared_ptr<QmComponent>> second;
    for (int i = 0; i < count; ++i) {
        second.push_back(component("c" + std::to_string(i), INS));
        if (i + 1 < count) second.back()->requires = {"c" + std::to_string(i + 1)};
        conflicting.addNode(second.back());
    }
    second.back()->conflicts = {"c0"};
    ComponentsChangeset changes;
    changes.setChange(second.front().get(), INSTALL);
    EXPECT_FALSE(conflicting.resolveComponents(&changes));
    EXPECT_EQ(changes.conflicts, (std::set<std::string>{"c0", "c19999"}));
    EXPECT_TRUE(logged("Warning: found inter-component dependencies conflict between 'c0' (will be installed: 1, "
                       "request = REQ_INSTALL) and 'c19999' (will be installed: 1, request = REQ_INSTALL) while "
                       "trying to resolve REQ_INSTALL of component 'c0'\n"));
}

TEST_F(TreeDependenciesTest, MarkComponentsForUpgrade) {
    auto web = add("web", UPG);
    web->classes = {"web", "frontend"};
    auto db = add("db", UPG);
    db->classes = {"db"};
    auto legacy = add("legacy", UPG);
    legacy->legacy = true;
    add("current", U2D);
    add("fresh", INS);

    struct Case {
        std::vector<std::string> filter;
        std::vector<std::string> recorded;
    } cases[] = {
        {{"web"}, {"web"}},
        {{"db", "nothing"}, {"db"}},
        {{}, {"db", "web"}},
    };
    for (const Case& c : cases) {
        ComponentManager::MarkComponentsForUpgrade upgrade(c.filter);
        manager.visit(upgrade);
        EXPECT_EQ(upgrade.changeset.componentsByChange(INSTALL), c.recorded);
    }

    ComponentManager::MarkComponentsForUpgrade upgrade({"web"});
    manager.visit(upgrade);
    upgrade.resolve(manager);
    EXPECT_EQ(web->selection, SEL);
    EXPECT_EQ(db->selection, UNS);
}

}  // namespace

// The component manager: the walk, the tree edits and the selection questions.

#include <sstream>
#include <string>
#include <vector>

#include "common/Messages.h"
#include "messages/format.h"
#include "tests/components/tree_test_support.h"

using namespace tree_test;

namespace {

// Tests ComponentManager over a tree of components, radio groups and sub-groups. A test fills the
// fixture's manager, sets install modes and selections directly on the components, and then walks
// the tree, edits it or asks about it. The components are the shared state: the selecting methods
// write their selection, while getCurrentChanges and the yes-or-no questions read it together with
// the mode. Walks go through a Visitor, whose enter and leave calls enclose the members of a
// group. Many methods take a product id, where an empty one stands for all products.
const int INS = QmComponent::INSTALL, UPG = QmComponent::UPGRADE, U2D = QmComponent::UP2DATE,
          ERR = QmComponent::ERROR;
const int UNS = QmComponent::UNSELECTED, SEL = QmComponent::SELECTED, REM = QmComponent::REMOVE;

// Writes every call of the walk as one word.
class Recorder : public ComponentManager::Visitor {
public:
    void visit(QmComponent& c) override { events.push_back(c.name); }
    // The opening and closing words differ, so a flat list of events still shows which members lie
    // inside which group.
    void enterRadioGroup(QmRadioGroup& g) override { events.push_back("<r:" + g.name); }
    void leaveRadioGroup(QmRadioGroup& g) override { events.push_back(g.name + ":r>"); }
    void enterSubGroup(QmSubGroup& g) override { events.push_back("<s:" + g.name); }
    void leaveSubGroup(QmSubGroup& g) override { events.push_back(g.name + ":s>"); }
    std::vector<std::string> events;
};

class TreeManagerTest : public TreeTest {
protected:
    // The top-level names of the tree, groups as "[name]".
    static std::vector<std::string> top(const ComponentManager::nodes_t& nodes) {
        std::vector<std::string> names;
        for (const QmCompNodePtr& n : nodes) {
            // A node that is not a component is taken to be a group, which the unchecked cast
            // below relies on; the list must hold no null.
            if (auto* c = dynamic_cast<QmComponent*>(n.get()))
                names.push_back(c->name);
            else
                names.push_back("[" + static_cast<QmGroup*>(n.get())->name + "]");
        }
        return names;
    }
    std::vector<std::string> walk() {
        Recorder r;
        manager.visit(r);
        return r.events;
    }
    // The component is handed back so that a test can change its mode and selection after it has
    // joined the tree.
    std::shared_ptr<QmComponent> add(const std::string& name, int mode = INS) {
        auto c = component(name, mode);
        manager.addNode(c);
        return c;
    }
    ComponentManager manager;
};

TEST_F(TreeManagerTest, WalkOrder) {
    auto a = add("a");
    auto r1 = component("r1", INS), r2 = component("r2", INS);
    auto inner = component("inner", INS);
    // Radio groups take plain pointers and sub-groups shared ones, since only a sub-group owns its
    // members.
    manager.addNode(radio("engines", {r1.get(), r2.get()}));
    manager.addNode(subGroup("tools", {component("t1", INS), subGroup("nested", {inner})}));
    add("z");
    EXPECT_EQ(walk(), (std::vector<std::string>{"a", "<r:engines", "r1", "r2", "engines:r>", "<s:tools", "t1",
                                                "<s:nested", "inner", "nested:s>", "tools:s>", "z"}));
}

TEST_F(TreeManagerTest, WalkFailures) {
    // Put into the list directly, so that it is the walk itself that meets the null node.
    manager.nodes.push_back(nullptr);
    EXPECT_TRUE(isInternal(thrown([&] { walk(); })));

    // A visitor's error ends the walk and reaches the caller.
    ComponentManager other;
    other.addNode(component("bad", ERR));
    other.addNode(component("never", INS));
    std::vector<std::string> seen;
    struct Selecting : ComponentManager::Visitor {
        std::vector<std::string>* seen;
        void visit(QmComponent& c) override {
            // Recorded before the call that throws, so bad appears in the list and the absence of
            // never proves that the walk stopped.
            seen->push_back(c.name);
            c.selectForInstall();
        }
    } selecting;
    selecting.seen = &seen;
    EXPECT_EQ(thrown([&] { other.visit(selecting); }).text, msgf("err_comp_notavail", "quarn/bad"));
    EXPECT_EQ(seen, std::vector<std::string>{"bad"});
}

TEST_F(TreeManagerTest, RemoveGroupAnywhere) {
    auto empty = radio("gone", {});
    add("a");
    manager.addNode(subGroup("s", {component("b", INS), empty}));
    // The group lies inside s, so the search has to go down into sub-groups and not just through
    // the top level.
    manager.edit_components_tree_remove(empty.get());
    EXPECT_EQ(walk(), (std::vector<std::string>{"a", "<s:s", "b", "s:s>"}));
    // The message contains the address of the group, so only the text before it can be compared.
    EXPECT_TRUE(logged("DEBUG: find_and_edit: erase 0x"));

    // The test still holds the group, so the pointer is valid. Removing a group that is no longer
    // in the tree is logged and does not throw.
    manager.edit_components_tree_remove(empty.get());
    EXPECT_TRUE(logged("DEBUG: edit_components_tree_remove: 0x"));
    EXPECT_TRUE(logged(" not found!"));
}

// The replacing member swaps places with the first group entry of the list
// (found after the replacement), so the first group's member moves to where
// the next group stood.
TEST_F(TreeManagerTest, ReplaceSwapsWithFirstGroupOfTheList) {
    auto m = component("m", INS);
    auto first = radio("first", {m.get()});
    add("a");
    manager.addNode(first);
    add("b");
    manager.addNode(radio("second", {}));
    add("c");
    // The list starts as a, [first], b, [second], c. Putting m in place of first gives a, m, b,
    // [second], c; the first group is now [second], and swapping it with m gives a, [second], b,
    // m, c.
    manager.edit_components_tree_replace(first.get(), m.get());
    EXPECT_EQ(top(manager.nodes), (std::vector<std::string>{"a", "[second]", "b", "m", "c"}));
    // The member must forget its group, which is no longer in the tree.
    EXPECT_EQ(m->group.unchecked(), nullptr);
    EXPECT_TRUE(logged("DEBUG: find_and_edit: replace first ("));

    // The only group of a list: the member takes its place.
    auto n = component("n", INS);
    auto only = radio("only", {n.get()});
    auto sub = subGroup("s", {component("x", INS), only, component("y", INS)});
    manager.addNode(sub);
    manager.edit_components_tree_replace(only.get(), n.get());
    // After the replacement this list has no group left, so nothing is swapped. The group still at
    // the top level plays no part, because the swap stays within one list.
    EXPECT_EQ(top(sub->members), (std::vector<std::string>{"x", "n", "y"}));
}

// Radio groups only point at their members; the manager keeps every node it
// was given alive for the run, so members stay valid when their group goes.
TEST_F(TreeManagerTest, RadioMembersOutliveTheirGroup) {
    std::weak_ptr<QmComponent> watch;
    {
        auto lonely = component("lonely", INS);
        // A weak pointer observes the component without keeping it alive, so after the block only
        // the manager can be holding it.
        watch = lonely;
        auto g = radio("g", {lonely.get()});
        manager.addNode(g);
    }
    // The cast is valid because the group is the only node that was added.
    manager.edit_components_tree_remove(static_cast<QmGroup*>(manager.nodes.front().get()));
    EXPECT_TRUE(manager.nodes.empty());
    EXPECT_FALSE(watch.expired());
}

TEST_F(TreeManagerTest, BaseComponent) {
    Thrown empty = thrown([&] { manager.getBaseComponent(""); });
    EXPECT_EQ(empty.text, Messages::get("err_binf3_nocomps2"));
    EXPECT_EQ(empty.codes[0], 3);

    // Has the right name but sits in a group, so it must never be returned.
    auto inGroup = component("base", INS);
    manager.addNode(subGroup("s", {inGroup}));
    auto first = add("first");
    auto base = add("base");
    auto otherBase = component("base", INS, productBuild("other"));
    manager.addNode(otherBase);
    // first was added earlier, but the name base takes precedence. With an empty product id the
    // base of quarn is found before the one of other, which stands later in the tree.
    EXPECT_EQ(manager.getBaseComponent(""), base.get());
    EXPECT_EQ(manager.getBaseComponent("quarn"), base.get());
    EXPECT_EQ(manager.getBaseComponent("other"), otherBase.get());
    base->name = "web";
    // With no top-level component named base left in quarn, the product's first top-level
    // component is used.
    EXPECT_EQ(manager.getBaseComponent("quarn"), first.get());
    // A product whose components are all grouped: the update source's fault.
    Thrown grouped = thrown([&] { manager.getBaseComponent("third"); });
    EXPECT_EQ(grouped.text, "There is no component of product third outside the component groups.");
    EXPECT_EQ(grouped.codes[0], 1);
}

TEST_F(TreeManagerTest, SelectBaseComponent) {
    EXPECT_EQ(thrown([&] { manager.selectBaseComponent(); }).text, Messages::get("err_binf3_nocomps2"));
    auto base = add("base");
    // If the build supports uninstalling, the base component stays optional; without that support
    // it is selected and marked as required.
    build->uninstallSupport = true;
    manager.selectBaseComponent();
    EXPECT_EQ(base->selection, UNS);
    EXPECT_FALSE(base->required);
    build->uninstallSupport = false;
    manager.selectBaseComponent();
    EXPECT_EQ(base->selection, SEL);
    EXPECT_TRUE(base->required);
    // An unavailable base is an error even though it is already selected.
    base->installMode = ERR;
    EXPECT_EQ(thrown([&] { manager.selectBaseComponent(); }).text, msgf("err_comp_notavail", "quarn/base"));
}

TEST_F(TreeManagerTest, SelectAllOfProduct) {
    auto plain = add("plain");
    auto required = add("required", UPG);
    required->required = true;
    required->selection = SEL;
    auto broken = add("broken", ERR);
    auto legacy = add("legacy");
    legacy->legacy = true;
    auto hidden = add("hidden", UPG);
    hidden->hidden = true;
    auto shownWhenInstalled = add("shown", UPG);
    shownWhenInstalled->hidden = true;
    shownWhenInstalled->show_installed_hidden = true;
    auto r1 = component("r1", INS), r2 = component("r2", INS);
    manager.addNode(radio("engines", {r1.get(), r2.get()}, "r2"));
    auto nested = component("nested", INS);
    manager.addNode(subGroup("s", {nested}));
    auto foreign = component("foreign", INS, productBuild("other"));
    manager.addNode(foreign);

    // A wizard run limited to quarn. Components in ERROR, legacy ones and hidden ones are passed
    // over, except for a hidden one that is to be shown when installed. In a radio group only the
    // default member is taken.
    manager.selectAllOfProduct(manager.nodes, SEL, "quarn", true);
    EXPECT_EQ(plain->selection, SEL);
    EXPECT_EQ(broken->selection, UNS);
    EXPECT_EQ(legacy->selection, UNS);
    EXPECT_EQ(hidden->selection, UNS);
    EXPECT_EQ(shownWhenInstalled->selection, SEL);
    EXPECT_EQ(r1->selection, UNS);
    EXPECT_EQ(r2->selection, SEL);  // the default member
    EXPECT_EQ(nested->selection, SEL);
    EXPECT_EQ(foreign->selection, UNS);

    manager.selectAllOfProduct(manager.nodes, UNS, "", false);
    // Clearing the selection spares required components, while plain, selected in the same way, is
    // cleared.
    EXPECT_EQ(required->selection, SEL);
    EXPECT_EQ(plain->selection, UNS);
    EXPECT_EQ(hidden->selection, UNS);

    manager.selectAllOfProduct(manager.nodes, REM, "", false);
    EXPECT_EQ(hidden->selection, REM);  // hidden counts only for the wizard
    EXPECT_EQ(foreign->selection, REM);

    // The method works on the list it is given, not on the manager's own nodes, so a separate list
    // is enough to test the null entry.
    ComponentManager::nodes_t withHole{nullptr};
    EXPECT_TRUE(isInternal(thrown([&] { manager.selectAllOfProduct(withHole, SEL, "", false); })));
}

TEST_F(TreeManagerTest, MarkAllAsRequired) {
    auto a = add("a");
    auto foreign = component("f", ERR, productBuild("other"));
    manager.addNode(foreign);
    // Limited to quarn, so the unavailable component of the other product is not touched and
    // causes no error.
    manager.markAllAsRequired("quarn");
    EXPECT_TRUE(a->required);
    EXPECT_EQ(a->selection, SEL);
    // Now all products are meant, so f is reached, and its ERROR mode makes the call throw.
    EXPECT_EQ(thrown([&] { manager.markAllAsRequired(""); }).text, msgf("err_comp_notavail", "other/f"));
}

TEST_F(TreeManagerTest, CurrentChanges) {
    auto install = add("install");
    install->selection = SEL;
    auto upgrade = add("upgrade", UPG);
    upgrade->selection = SEL;
    auto current = add("current", U2D);
    current->selection = SEL;  // nothing to do
    auto remove = add("remove", U2D);
    remove->selection = REM;
    auto notInstalled = add("notinstalled");
    notInstalled->selection = REM;
    add("broken", ERR)->selection = SEL;
    add("idle", UPG);

    ComponentsChangeset changes;
    manager.getCurrentChanges(&changes);
    // Selection and mode have to fit together. Of seven components three count: the two selected
    // ones that can be installed or upgraded, and the installed one marked for removal. Removing
    // what is not installed, or selecting what is current or unavailable, changes nothing.
    ASSERT_EQ(changes.changes().size(), 3u);
    EXPECT_EQ(changes.getChange(install.get()), ComponentsChangeset::REQ_INSTALL);
    EXPECT_EQ(changes.getChange(upgrade.get()), ComponentsChangeset::REQ_INSTALL);
    EXPECT_EQ(changes.getChange(remove.get()), ComponentsChangeset::REQ_REMOVE);
    // Holds the bare names without the product prefix.
    EXPECT_EQ(changes.requested, (std::set<std::string>{"install", "remove", "upgrade"}));

    Thrown none = thrown([&] { manager.getCurrentChanges(nullptr); });
    EXPECT_NE(none.text.find("Try of use NULL pointer"), std::string::npos);
}

TEST_F(TreeManagerTest, RadioGroupCheck) {
    auto a = component("a", INS), b = component("b", INS), c = component("c", INS);
    manager.addNode(radio("g", {a.get(), b.get(), c.get()}));
    ComponentsChangeset changes;
    changes.setChange(a.get(), ComponentsChangeset::REQ_INSTALL);
    manager.checkRadioGroups(&changes);  // nobody else chosen
    // b has no entry in the changeset. Being selected directly is enough for a conflict with a,
    // which is to be installed.
    b->directlySelected = true;
    Thrown t = thrown([&] { manager.checkRadioGroups(&changes); });
    EXPECT_EQ(t.text, msgf("err_radiogroup_multiselect", "a", "b"));
    EXPECT_EQ(t.codes[0], 5);
    EXPECT_EQ(t.codes[3], 2);
    // A member that will not be installed is no problem.
    changes.setChange(a.get(), ComponentsChangeset::REQ_REMOVE);
    // b is still directly selected, but with a leaving there is only one member of the group to be
    // installed.
    manager.checkRadioGroups(&changes);
}

TEST_F(TreeManagerTest, SelectionQuestions) {
    EXPECT_FALSE(manager.isAnySelected());
    // An empty tree counts as fully installed, since no component contradicts it.
    EXPECT_TRUE(manager.isAllInstalled());
    EXPECT_TRUE(manager.getSelection().empty());

    auto a = add("a", U2D);
    // With an empty product id the selection lists the plain name, bare, instead of a prefixed one
    // such as quarn/a.
    auto bare = component("bare", INS, productBuild(""));
    manager.addNode(bare);
    EXPECT_FALSE(manager.isAllInstalled());
    bare->installMode = U2D;
    EXPECT_TRUE(manager.isAllInstalled());
    a->selection = REM;
    // A component marked for removal counts as selected here.
    EXPECT_TRUE(manager.isAnySelected());
    bare->selection = SEL;
    a->selection = SEL;
    EXPECT_EQ(manager.getSelection(), (std::vector<std::string>{"quarn/a", "bare"}));
}

TEST_F(TreeManagerTest, ComponentListWriters) {
    std::vector<QmComponent*> none;
    std::ostringstream empty;
    empty << none;
    EXPECT_EQ(empty.str(), "");
    auto a = component("a", INS), b = component("b", INS);
    a->description = "A";
    b->description = "B";
    std::ostringstream two;
    two << std::vector<QmComponent*>{a.get(), b.get()};
    // Written as the description followed by the name in brackets, with the comma only between
    // entries.
    EXPECT_EQ(two.str(), "A (a), B (b)");
}

TEST_F(TreeManagerTest, RequiredSpace) {
    manager.addRequiredSpace("/usr", 1024);
    // 1024 + 3000000000 = 3000001024, which is above the largest signed 32-bit value, 2147483647.
    manager.addRequiredSpace("/usr", 3000000000LL);  // 64-bit sums
    manager.addRequiredSpace("/tmp", 0);
    manager.addRequiredSpace("/var", 10);
    std::map<std::string, long long> space{{"/var", 1}};
    manager.collectRequiredSpace(space);
    // /tmp is missing because its sum is zero. An entry the caller's map already has is kept, so
    // /var stays at 1 and becomes neither 10 nor 11.
    EXPECT_EQ(space, (std::map<std::string, long long>{{"/usr", 3000001024LL}, {"/var", 1}}));
}

}  // namespace

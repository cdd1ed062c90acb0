// The visitors that prepare the tree and make the administrator's selection.

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "messages/format.h"
#include "tests/components/tree_test_support.h"

using namespace tree_test;

namespace {

const int INS = QmComponent::INSTALL, UPG = QmComponent::UPGRADE, U2D = QmComponent::UP2DATE,
          ERR = QmComponent::ERROR;
const int UNS = QmComponent::UNSELECTED, SEL = QmComponent::SELECTED, REM = QmComponent::REMOVE;

class TreeVisitorsTest : public TreeTest {
protected:
    std::shared_ptr<QmComponent> add(const std::string& name, int mode = INS, const BuildPtr& b = nullptr) {
        auto c = component(name, mode, b);
        manager.addNode(c);
        return c;
    }
    void mark(const std::string& productId, const std::vector<std::string>& names, int mode) {
        ComponentManager::MarkSpecifiedNamesComponents visitor(manager, productId, names, mode);
        manager.visit(visitor);
    }
    ComponentManager manager;
};

TEST_F(TreeVisitorsTest, PrepareAndCheck) {
    auto a = add("a", QmComponent::NOT_CHECKED);
    a->keypackages = {keySet({"k"}, {"n"})};
    auto r = component("r", QmComponent::NOT_CHECKED);
    r->packages.push_back(buildPkg("rp", "1.0-1"));
    manager.addNode(radio("g", {r.get()}));

    ComponentManager::PreparePackagesList prepare;
    manager.visit(prepare);
    EXPECT_EQ(prepare.names, (std::vector<std::string>{"n", "k"}));

    installed("k", "1.0-1");
    // The check starts a progress step in the shared status area: a child in
    // an IPC namespace of its own keeps the host's area out of the test.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int status = 2;
        if (unshare(CLONE_NEWIPC) == 0) {
            ComponentManager::CheckInstalled check(repository, nullptr);
            manager.visit(check);
            status = a->installMode == U2D && r->installMode == INS ? 0 : 1;
        }
        Log::stream->flush();
        _exit(status);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(logged("Detecting installed product components."));
}

TEST_F(TreeVisitorsTest, ShrunkenRadioGroups) {
    auto first = add("first");
    // Installed a may switch to b only: c goes, the group stays with two.
    auto a = component("a", U2D), b = component("b", INS), c = component("c", INS);
    auto two = radio("two", {a.get(), b.get(), c.get()});
    two->switchRules = true;
    two->addAllowedSwitch("a", "b");
    manager.addNode(two);
    // Installed x may not switch: the group gives way to x, under its name.
    auto x = component("x", UPG), y = component("y", INS);
    auto one = radio("engine", {x.get(), y.get()});
    one->switchRules = true;
    manager.addNode(one);
    // Nothing left at all.
    auto none = radio("none", {});
    manager.addNode(none);
    auto last = add("last");
    {
        ComponentManager::ShriveledRadioGroupsRemover remover(manager);
        manager.visit(remover);
    }
    ASSERT_EQ(manager.nodes.size(), 4u);
    EXPECT_EQ(manager.nodes[0].get(), first.get());
    // x took the place of the first group of the list, which moved to x's.
    EXPECT_EQ(manager.nodes[1].get(), x.get());
    EXPECT_EQ(manager.nodes[2].get(), two.get());
    EXPECT_EQ(manager.nodes[3].get(), last.get());
    EXPECT_EQ(two->members, (std::vector<QmComponent*>{a.get(), b.get()}));
    EXPECT_EQ(x->name, "engine");
    EXPECT_EQ(x->group.unchecked(), nullptr);
    EXPECT_TRUE(logged("rename component engine(0x"));

    // Naming the former group now names its component.
    mark("quarn", {"engine"}, 3);
    EXPECT_EQ(x->selection, REM);
}

// A description with 100000 radio groups of one member side by side, and a
// sub-group holding 100000 empty radio groups between its components.
// Searching the tree for each group in turn took minutes; the edits are made
// in one pass, with the same outcome: each member takes its group's place and
// swaps with the first group of the list, so here the last member comes
// first until the sub-group takes its place.
TEST_F(TreeVisitorsTest, ManyShrunkenRadioGroups) {
    const int count = 100000;
    std::vector<std::shared_ptr<QmComponent>> members, inner;
    auto sub = subGroup("s", {});
    for (int i = 0; i < count; ++i) {
        members.push_back(component("c" + std::to_string(i), INS));
        manager.addNode(radio("g" + std::to_string(i), {members.back().get()}));
        sub->members.push_back(radio("e" + std::to_string(i), {}));
        inner.push_back(component("i" + std::to_string(i), INS));
        sub->members.push_back(inner.back());
    }
    manager.addNode(sub);
    {
        ComponentManager::ShriveledRadioGroupsRemover remover(manager);
        manager.visit(remover);
    }
    ASSERT_EQ(manager.nodes.size(), count + 1u);
    EXPECT_EQ(manager.nodes[0].get(), sub.get());
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(manager.nodes[i + 1].get(), members[i].get()) << i;
        EXPECT_EQ(members[i]->name, "g" + std::to_string(i));
    }
    ASSERT_EQ(sub->members.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) ASSERT_EQ(sub->members[i].get(), inner[i].get()) << i;
}

TEST_F(TreeVisitorsTest, MarkSpecifiedNames) {
    struct Case {
        const char* what;
        int mode;            // of the visitor
        int installMode;     // of the component
        int selection;       // before
        bool required;
        int after;
        const char* errorKey;
    } cases[] = {
        {"install an installable one", 2, INS, UNS, false, SEL, nullptr},
        {"install an up-to-date one: only directly selected", 2, U2D, UNS, false, UNS, nullptr},
        {"install an unavailable one: skipped", 2, ERR, UNS, false, UNS, nullptr},
        {"remove an installed one", 3, UPG, UNS, false, REM, nullptr},
        {"remove one that is not installed", 3, INS, SEL, false, UNS, nullptr},
        {"remove a required installed one", 3, U2D, SEL, true, SEL, "err_comprem_required"},
        {"keep", 1, UPG, SEL, false, UNS, nullptr},
        {"keep a required one to be installed", 1, INS, SEL, true, SEL, "err_comp_required"},
    };
    for (const Case& c : cases) {
        ComponentManager fresh;
        auto comp = component("a", c.installMode);
        comp->selection = c.selection;
        comp->required = c.required;
        fresh.addNode(comp);
        Thrown t = thrown([&] {
            ComponentManager::MarkSpecifiedNamesComponents visitor(fresh, "quarn", {"a", "a"}, c.mode);
            fresh.visit(visitor);
        });
        EXPECT_EQ(t.text, c.errorKey ? msgf(c.errorKey, "quarn/a") : std::string()) << c.what;
        EXPECT_EQ(comp->selection, c.after) << c.what;
        if (c.mode == 2 && c.installMode != ERR) {
            EXPECT_TRUE(comp->directlySelected) << c.what;
        }
    }
    EXPECT_TRUE(logged(" skip component a: not available"));
    EXPECT_FALSE(logged("not found"));

    auto bad = component("b", INS);
    ComponentManager other;
    other.addNode(bad);
    Thrown unknown = thrown([&] {
        ComponentManager::MarkSpecifiedNamesComponents visitor(other, "", {"b"}, 4);
        other.visit(visitor);
    });
    EXPECT_EQ(unknown.codes[0], 3);
}

TEST_F(TreeVisitorsTest, NamesOfOtherProductsAreNotFound) {
    auto mine = add("web");
    auto theirs = add("web", INS, productBuild("other"));
    auto only = add("only", INS, productBuild("other"));
    mark("other", {"web", "only", "ghost", "another"}, 2);
    EXPECT_EQ(mine->selection, UNS);
    EXPECT_EQ(theirs->selection, SEL);
    EXPECT_EQ(only->selection, SEL);
    EXPECT_TRUE(logged("Warning: following component(s) not found in product other:  'another' 'ghost'"));
    mark("", {"nothing"}, 2);
    EXPECT_TRUE(logged("Warning: following component(s) not found:  'nothing'"));
}

// A failed walk still reports the names it did not get to.
TEST_F(TreeVisitorsTest, FailedWalkReportsTheRest) {
    auto broken = add("broken", INS);
    broken->required = true;  // selected to be installed: may not be kept out
    broken->selection = SEL;
    add("later");
    EXPECT_FALSE(thrown([&] { mark("", {"broken", "later"}, 1); }).text.empty());
    EXPECT_TRUE(logged("not found:  'later'"));
}

TEST_F(TreeVisitorsTest, RadioGroupsByName) {
    auto a = component("a", INS), b = component("b", INS);
    auto g = radio("engines", {a.get(), b.get()}, "b");
    manager.addNode(g);
    mark("quarn", {"engines"}, 2);
    EXPECT_EQ(b->selection, SEL);  // the default member
    EXPECT_EQ(a->selection, UNS);
    mark("quarn", {"engines"}, 2);  // a member will be installed: nothing more
    EXPECT_EQ(a->selection, UNS);

    auto c = component("c", U2D), d = component("d", INS);
    manager.addNode(radio("dbs", {c.get(), d.get()}, "d"));
    mark("", {"dbs"}, 3);
    EXPECT_EQ(c->selection, REM);  // the installed member
    mark("", {"dbs"}, 3);          // none installed any more
    EXPECT_EQ(d->selection, UNS);
}

TEST_F(TreeVisitorsTest, SelectedCounter) {
    add("a")->selection = SEL;
    add("b");
    auto foreign = add("f", INS, productBuild("other"));
    foreign->selection = SEL;
    auto r = component("r", U2D), s = component("s", INS);
    auto g = std::make_shared<QmRadioGroup>("g", "g", productBuild("other"));
    g->addMember(r.get());
    g->addMember(s.get());
    manager.addNode(g);
    ComponentManager::SelectedCounter counter("quarn");
    manager.visit(counter);
    EXPECT_EQ(counter.total, 3);  // a, b and the radio group of another product
    EXPECT_EQ(counter.selected, 2);
}

}  // namespace

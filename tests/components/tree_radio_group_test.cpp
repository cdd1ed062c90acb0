// Radio groups: installed, default and current members, and the alternatives
// an installed member may not be switched to.

#include <string>
#include <utility>
#include <vector>

#include "components/ComponentsChangeset.h"
#include "tests/components/tree_test_support.h"

using namespace tree_test;

namespace {

const int INS = QmComponent::INSTALL, UPG = QmComponent::UPGRADE, U2D = QmComponent::UP2DATE;

class TreeRadioGroupTest : public TreeTest {
protected:
    // Members named a, b, c ... with the given modes.
    std::shared_ptr<QmRadioGroup> group(const std::vector<int>& modes) {
        auto g = radio("g", {});
        for (std::size_t i = 0; i < modes.size(); ++i) {
            members.push_back(component(std::string(1, static_cast<char>('a' + i)), modes[i]));
            g->addMember(members.back().get());
        }
        return g;
    }
    static std::vector<std::string> names(const QmRadioGroup& g) {
        std::vector<std::string> out;
        for (const QmComponent* m : g.members) out.push_back(m->name);
        return out;
    }
    std::vector<std::shared_ptr<QmComponent>> members;
};

TEST_F(TreeRadioGroupTest, DropNotAllowedSwitches) {
    typedef std::vector<std::pair<std::string, std::string>> Rules;
    struct Case {
        const char* what;
        std::vector<int> modes;
        bool switchRules;
        Rules allowed;
        std::vector<std::string> left;
    } cases[] = {
        {"only a switch from the installed a to b", {U2D, INS, INS}, true, {{"a", "b"}}, {"a", "b"}},
        {"nothing installed", {INS, INS, INS}, true, {{"a", "b"}}, {"a", "b", "c"}},
        {"rules without a switch", {UPG, INS, INS}, true, {}, {"a"}},
        {"no switch rules", {U2D, INS, INS}, false, {}, {"a", "b", "c"}},
        {"a second installed member", {U2D, U2D}, true, {}, {"a"}},
        {"a switch the other way round", {U2D, INS}, true, {{"b", "a"}}, {"a"}},
        {"the installed member later in the list", {INS, INS, U2D}, true, {{"c", "a"}}, {"a", "c"}},
        {"names compared with case", {U2D, INS}, true, {{"A", "b"}}, {"a"}},
    };
    for (const Case& c : cases) {
        members.clear();
        auto g = group(c.modes);
        g->switchRules = c.switchRules;
        for (const auto& rule : c.allowed) g->addAllowedSwitch(rule.first, rule.second);
        g->drop_not_allowed_switches();
        EXPECT_EQ(names(*g), c.left) << c.what;
        for (const auto& m : members) {
            const bool kept = std::find(c.left.begin(), c.left.end(), m->name) != c.left.end();
            EXPECT_EQ(m->group.unchecked(), kept ? g.get() : nullptr) << c.what << ": " << m->name;
        }
    }
    EXPECT_TRUE(logged("DEBUG: drop_not_allowed_switches: from=a"));
    EXPECT_TRUE(logged("DEBUG: drop_not_allowed_switches: allowed=false"));

    // A member whose state is unknown is a fault of the caller's order.
    members.clear();
    auto unknown = group({U2D, QmComponent::NOT_CHECKED});
    unknown->switchRules = true;
    members[0]->installMode = QmComponent::NOT_CHECKED;
    EXPECT_TRUE(isInternal(thrown([&] { unknown->drop_not_allowed_switches(); })));
}

// A large group from a build description: the installed member, 10000
// members it may be switched to (a rule each) and 10000 it may not, the
// refused ones interleaved. Rechecking every member against every rule after
// each drop took a minute for 3000 of each, and grows with the cube; one pass
// takes milliseconds.
TEST_F(TreeRadioGroupTest, SwitchRulesOfALargeGroupInOnePass) {
    const int each = 10000;
    auto g = radio("g", {});
    g->switchRules = true;
    std::vector<std::string> left{"from"};
    members.push_back(component("from", U2D));
    g->addMember(members.back().get());
    for (int i = 0; i < each; ++i) {
        for (const char* kind : {"ok", "no"}) {
            members.push_back(component(kind + std::to_string(i), INS));
            g->addMember(members.back().get());
        }
        g->addAllowedSwitch("from", "ok" + std::to_string(i));
        left.push_back("ok" + std::to_string(i));
    }
    g->drop_not_allowed_switches();
    EXPECT_EQ(names(*g), left);
    for (const auto& m : members)
        EXPECT_EQ(m->group.unchecked(), m->name.compare(0, 2, "no") == 0 ? nullptr : g.get()) << m->name;
}

TEST_F(TreeRadioGroupTest, DefaultMember) {
    auto g = group({INS, INS, INS});
    g->defaultName = "b";
    EXPECT_EQ(g->defaultMember(), members[1].get());
    members[1]->legacy = true;  // a legacy default is passed over
    EXPECT_EQ(g->defaultMember(), members[0].get());
    g->defaultName = "nobody";
    members[0]->legacy = true;
    EXPECT_EQ(g->defaultMember(), members[2].get());
    // A description that leaves no usable member is the update source's fault.
    members[2]->legacy = true;
    Thrown allLegacy = thrown([&] { g->defaultMember(); });
    EXPECT_EQ(allLegacy.text, "The radio group g of product quarn has no component that is not legacy.");
    EXPECT_EQ(allLegacy.codes[0], 1);
    EXPECT_EQ(thrown([&] { radio("empty", {})->currentMember(); }).codes[0], 1);
}

TEST_F(TreeRadioGroupTest, InstalledAndCurrentMember) {
    auto g = group({INS, U2D, U2D});
    g->defaultName = "a";
    EXPECT_EQ(g->installedMember(), members[1].get());
    EXPECT_EQ(g->currentMember(), members[1].get());
    EXPECT_EQ(g->statusMark(), '*');

    members[1]->legacy = true;  // never the answer, even when installed
    EXPECT_EQ(g->installedMember(), members[2].get());

    members[2]->selection = QmComponent::REMOVE;
    EXPECT_EQ(g->installedMember(), nullptr);
    EXPECT_FALSE(g->hasInstalledMember());
    EXPECT_EQ(g->currentMember(), members[0].get());
    EXPECT_EQ(g->statusMark(), ' ');

    // Asked through a changeset of its own.
    ComponentsChangeset changes;
    changes.setChange(members[0].get(), ComponentsChangeset::REQ_INSTALL);
    EXPECT_EQ(g->installedMember(&changes), members[0].get());
    EXPECT_EQ(g->installedMember(), nullptr);
}

TEST_F(TreeRadioGroupTest, GroupLeavesItsMembersAlone) {
    auto a = component("a", INS);
    {
        auto g = radio("engines", {a.get()}, "a");
        EXPECT_EQ(a->group.unchecked(), g.get());
        EXPECT_EQ(g->displayName(), "engines group");
        EXPECT_EQ(g->productId(), "quarn");
        EXPECT_FALSE(g->isEmpty());
    }
    EXPECT_EQ(a->name, "a");
    EXPECT_TRUE(logged("DEBUG: ~QmRadioGroup: engines ("));
}

}  // namespace

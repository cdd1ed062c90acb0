// Marking the components of an installation type: the declared types by
// their lists, "Full" everything of every product, "Custom" the base
// component when it names nothing.

#include <gtest/gtest.h>

#include "components/InstTypes.h"
#include "driver/BuildingBlocks.h"
#include "tests/components/tree_test_support.h"

namespace {

// One tree holds two products: three components of the fixture's own build, read as quarn, and one
// of tilsem. All three installation types belong to the first build, so the tests can see whether
// a type of one product reaches the other.
class InstallationTypeSelection : public tree_test::TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        other = productBuild("tilsem");
        for (const char* name : {"base", "web", "mail"}) {
            auto c = component(name, QmComponent::INSTALL);
            components.addNode(c);
            quarn.push_back(c.get());
        }
        auto t = component("tools", QmComponent::INSTALL, other);
        components.addNode(t);
        tilsem = t.get();
        // No component here is called "missing", so this list also covers a name without a match.
        addType("Typical", InstType::DECLARED, {"web", "mail", "missing"});
        addType("Full", InstType::FULL, {});
        addType("Custom", InstType::CUSTOM, {});
    }
    void addType(const std::string& name, int kind, std::vector<std::string> names) {
        InstType type;
        type.name = name;
        type.kind = kind;
        type.components = std::move(names);
        components.addInstType(*build, type);
    }
    // Each quarn name is followed by a space and the tilsem entry by none, so web and mail alone
    // read "web mail " and the expected strings must keep that last space.
    std::string selected() {
        std::string text;
        for (QmComponent* c : quarn) text += c->selection == QmComponent::SELECTED ? c->name + " " : "";
        return text + (tilsem->selection == QmComponent::SELECTED ? "tilsem/tools" : "");
    }

    BuildPtr other;
    ComponentManager components;
    std::vector<QmComponent*> quarn;
    QmComponent* tilsem = nullptr;
};

TEST_F(InstallationTypeSelection, ByKind) {
    struct Case {
        const char* type;
        const char* selected;
    };
    const Case cases[] = {
        {"typical", "web mail "},  // names compare without case; a missing one is only warned about
        {"Full", "base web mail tilsem/tools"},
        {"Custom", "base "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The cases share one tree. Without this reset the selection made for "Full" would still
        // stand when "Custom" expects the base component alone.
        for (QmComponent* q : quarn) q->selection = QmComponent::UNSELECTED;
        tilsem->selection = QmComponent::UNSELECTED;
        driver::selectComponentsByInstallationType(&components, c.type, "quarn");
        EXPECT_EQ(c.selected, selected());
        EXPECT_TRUE(logged(std::string("Select components by installation type: product = quarn, installation type = ") +
                           c.type));
    }
}

TEST_F(InstallationTypeSelection, UnknownTypeOrProductThrows) {
    EXPECT_THROW(driver::selectComponentsByInstallationType(&components, "Huge", "quarn"), error);
    // "Full" is a known type, so only the product name can cause this error.
    EXPECT_THROW(driver::selectComponentsByInstallationType(&components, "Full", "nothing"), error);
}

}  // namespace

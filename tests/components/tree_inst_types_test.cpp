// Installation types per product.

#include "components/InstTypes.h"
#include "tests/components/tree_test_support.h"

using namespace tree_test;

namespace {

// Checks that installation types are grouped by the product of the build they are added with, and
// that lookup takes two steps: the product by id, then a type by name within it. Failed lookups
// throw with the exact text and code compared here.
InstType type(const std::string& name, int kind, std::vector<std::string> components = {}) {
    InstType t;
    t.name = name;
    t.description = name + " type";
    t.kind = kind;
    t.components = std::move(components);
    return t;
}

TEST(TreeInstTypesTest, RegisterAndFind) {
    InstTypes table;
    // quarn and quarnAgain are separate builds of one product, so three additions must give two
    // entries, not three.
    auto quarn = makeBuild("quarn"), other = makeBuild("other"), quarnAgain = makeBuild("quarn");
    table.addInstType(*quarn, type("Basic", InstType::DECLARED, {"base"}));
    table.addInstType(*other, type("Full", InstType::FULL));
    table.addInstType(*quarnAgain, type("Custom", InstType::CUSTOM));
    ASSERT_EQ(table.instTypes.size(), 2u);
    EXPECT_EQ(table.instTypes[0].productId, "quarn");
    EXPECT_EQ(table.instTypes[0].productName, "quarn product");
    EXPECT_EQ(table.instTypes[1].productId, "other");

    const ProductInstTypes& types = table.findInstallTypes("quarn");
    ASSERT_EQ(types.types.size(), 2u);
    // Case is ignored in type names: CUSTOM finds Custom, basic finds Basic.
    EXPECT_EQ(types.findInstallType("CUSTOM").kind, InstType::CUSTOM);
    EXPECT_EQ(types.findInstallType("basic").components, std::vector<std::string>{"base"});

    EXPECT_EQ(thrown([&] { types.findInstallType(""); }).text, "InstTypes data: tname is empty in request");
    // Full is registered, but under the product other.
    EXPECT_EQ(thrown([&] { types.findInstallType("Full"); }).text,
              "InstTypes data: can't get install type from product: quarn/Full");
    Thrown unknown = thrown([&] { table.findInstallTypes("nope"); });
    EXPECT_EQ(unknown.text, "InstTypes data: can't get product by id='nope'");
    EXPECT_EQ(unknown.codes[0], 3);
}

}  // namespace

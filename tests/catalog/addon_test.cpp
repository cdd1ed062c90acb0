// Which releases an add-on attaches to.

#include <gtest/gtest.h>

#include <array>
#include <sstream>

#include "catalog/Addon.h"
#include "catalog/Release.h"
#include "tests/catalog/catalog_test_support.h"

using namespace catalog_test;

namespace {

// Each call makes a new product with a single key package, so "p" and "10.0" give release R10.0 of
// a product whose key package is p-core. The release has no builds, which applicableTo does not
// need in these tests.
ReleasePtr release(const std::string& productId, const std::string& version, const std::string& name = "R") {
    ProductPtr p = std::make_shared<Product>();
    p->id = productId;
    p->keypackages = {{productId + "-core"}};
    return std::make_shared<Release>(p, "R" + version, name, version, "0.1");
}

// The ranges of one add-on are alternatives: 10.2 fails 9.0-9.5 but passes 10.0-11.0 and is
// admitted, while 9.7 falls into neither. In the last case the versions agree up to 12.0.18, and
// the part after the dash, 2 against 1, puts the release above the bound.
TEST(AddonApplicability, Ranges) {
    const struct {
        const char* what;
        std::vector<std::array<const char*, 3>> ranges;
        const char* product;
        const char* version;
        bool applies;
    } cases[] = {
        {"lower bound inclusive", {{"p", "10.0", "10.5"}}, "p", "10.0", true},
        {"upper bound inclusive", {{"p", "10.0", "10.5"}}, "p", "10.5", true},
        {"below", {{"p", "10.0", "10.5"}}, "p", "9.9", false},
        {"above", {{"p", "10.0", "10.5"}}, "p", "10.6", false},
        {"other product", {{"p", "10.0", "10.5"}}, "q", "10.2", false},
        {"second range admits", {{"p", "9.0", "9.5"}, {"p", "10.0", "11.0"}}, "p", "10.2", true},
        {"between the ranges", {{"p", "9.0", "9.5"}, {"p", "10.0", "11.0"}}, "p", "9.7", false},
        {"reversed range admits nothing", {{"p", "11.0", "10.0"}}, "p", "10.5", false},
        {"release parts count", {{"p", "12.0.0", "12.0.18-1"}}, "p", "12.0.18-2", false},
    };
    for (const auto& c : cases) {
        Addon addon("X1", "Extras", "1.0", false);
        // The three strings are product id, lower bound and upper bound, in that order.
        for (const auto& r : c.ranges) addon.addCompatible(r[0], r[1], r[2]);
        EXPECT_TRUE(addon.hasCompatibility());
        EXPECT_EQ(c.applies, addon.applicableTo(*release(c.product, c.version))) << c.what;
    }
}

TEST(AddonApplicability, UnreadableRangeKeepsEarlierOnes) {
    Addon addon("X1", "Extras", "1.0", true);
    addon.addCompatible("p", "1.0", "2.0");
    // The empty lower bound shows as two blanks between "from" and "to". The whole text is
    // compared, so a change of the line number in it fails here.
    EXPECT_EQ("Wrong addon's compat info: p  from  to 3.0\nVersion is not specified. Error in Version, line 91.\n",
              errorText([&] { addon.addCompatible("p", "", "3.0"); }));
    // The range 1.0-2.0 is still the only entry: the failed call must not leave a half-read one
    // behind.
    EXPECT_EQ(1u, addon.compatibility.size());
}

// Without ranges applicableTo has to throw, as a plain false would look like a release that does
// not fit. Only the start of the position is matched, which leaves the line number free to change.
TEST(AddonApplicability, WithoutRangesIsAnInternalError) {
    Addon addon("X1", "Extras", "1.0", false);
    EXPECT_FALSE(addon.hasCompatibility());
    EXPECT_NE(std::string::npos,
              errorText([&] { addon.applicableTo(*release("p", "1.0")); }).find("Addon, line "));
}

TEST(AddonApplicability, WrittenAsItsId) {
    std::ostringstream out;
    out << Addon("X1", "Extras", "1.0", false);
    EXPECT_EQ("X1", out.str());
}

}  // namespace

// The pairwise check of the selected releases: incompatible products and
// better partner versions.

#include <gtest/gtest.h>

#include "catalog/ReleasesCompatibilityChecker.h"
#include "tests/catalog/catalog_test_support.h"

using namespace catalog_test;

namespace {

// Products a and b (and c, which has nothing to say), each with releases
// written by the test, read as a catalog with nothing installed unless said.
struct Check {
    // `source` holds the catalog files the constructor writes and `target` takes the downloads.
    // Both are declared before the catalog, so the directories are removed after it is destroyed.
    TempDir source, target;
    std::unique_ptr<BuildManager> catalog;
    // Packages have to be installed here before states() or the first run(), because the release
    // states are calculated from this repository at that moment.
    Installed system;

    // Writes the vendor index and the three product files but reads nothing yet, which leaves the
    // test time to fill `system`. An empty incompatibility string means that the product declares
    // none.
    Check(const std::string& aIncompatible, const std::string& bIncompatible, const std::string& aReleases,
          const std::string& bReleases) {
        auto entry = [](const char* id, const std::string& incompatible) {
            std::string e = std::string("<product id=\"") + id + "\" name=\"Product " + id + "\" reference=\"" + id +
                            ".inf3\">";
            // The declaration sits in the index entry of one product, so "b" given for a says
            // nothing on b's side; a test that wants both directions passes both strings.
            if (!incompatible.empty()) e += "<incompatible_with prod_id=\"" + incompatible + "\"/>";
            return e + "</product>";
        };
        source.write("products.inf3", "<vendors><vendor><products>" + entry("a", aIncompatible) +
                                          entry("b", bIncompatible) + entry("c", "") +
                                          "</products></vendor></vendors>");
        source.write("a.inf3", productFile("a", aReleases));
        source.write("b.inf3", productFile("b", bReleases));
        source.write("c.inf3", productFile("c", releaseHere("C1", "1.0")));
    }

    void states() {
        catalog = loadCatalog(source.path(), target.path());
        catalog->calculateReleaseStates(system.repository);
    }

    // Selects the ids and runs a fresh checker.
    std::unique_ptr<ReleasesCompatibilityChecker> run(const std::vector<std::string>& ids) {
        // A null catalog means states() has not run yet. A test may also call states() itself
        // first, and the catalog it loaded is then kept.
        if (!catalog) states();
        // The result is dereferenced directly, so each id has to be in the catalog. Flags are set
        // and not cleared here: a second run() on the same Check would add to the first selection.
        for (const std::string& id : ids) catalog->findReleaseById(id)->selected = true;
        std::unique_ptr<ReleasesCompatibilityChecker> checker(
            new ReleasesCompatibilityChecker(*catalog, system.repository));
        catalog->accept(*checker);
        return checker;
    }
};

std::string bestWith(const std::vector<std::string>& versions) {
    std::string text = "<compatibility_info><best_with product_id=\"b\">";
    for (const std::string& v : versions) text += "<version>" + v + "</version>";
    return text + "</best_with></compatibility_info>";
}

TEST(Compatibility, IncompatibleProducts) {
    {
        Check check("b", "", releaseHere("A1", "1.0"), releaseHere("B1", "1.0"));
        const auto checker = check.run({"A1", "B1", "C1"});
        EXPECT_TRUE(checker->isError());
        EXPECT_EQ("The products 'Product a' and 'Product b' cannot be installed on the same server.",
                  checker->incompatible.str());
    }
    {
        Check check("b", "a", releaseHere("A1", "1.0"), releaseHere("B1", "1.0"));
        // Each declaring side gives a message of its own with its own product first; a newline
        // stands between the messages but not after the last.
        EXPECT_EQ("The products 'Product a' and 'Product b' cannot be installed on the same server.\n"
                  "The products 'Product b' and 'Product a' cannot be installed on the same server.",
                  check.run({"A1", "B1"})->incompatible.str());
    }
    {
        // Only selected partners count.
        Check check("b", "a", releaseHere("A1", "1.0"), releaseHere("B1", "1.0"));
        EXPECT_FALSE(check.run({"A1", "C1"})->isError());
    }
    {
        // The installed release of b is no partner, even when selected, and
        // is not examined itself.
        Check check("b", "a", releaseHere("A1", "1.0"), releaseHere("B1", "1.0"));
        // Version 1.0 of b's key package matches release B1 and makes it the installed one. This
        // has to come before run(), which calculates the states.
        check.system.install("b-core", "1.0");
        EXPECT_FALSE(check.run({"A1", "B1"})->isError());
    }
    {
        // A selected release that is not actual is not examined; the partner
        // still sees it (b says nothing about a here).
        Check check("b", "", "<release id=\"A0\" name=\"A0\" version=\"1\" upgrade_allowed_from=\"0\">"
                             "<build os_name=\"Plan9\" os_vendor=\"Bell\" os_version=\"4\" os_arch=\"mips\" "
                             "config=\"a0.inf3\"/></release>",
                    releaseHere("B1", "1.0"));
        EXPECT_FALSE(check.run({"A0", "B1"})->isError());
    }
}

TEST(Compatibility, BetterPartnerVersions) {
    // B22 has version 2.2 and B25 has 2.5. With 2.0 and 2.5 recommended, 2.2 lies above the one
    // and below the other, so 2.5 is reported. With B25 selected, a recommended version is met
    // exactly and nothing is reported.
    const struct {
        const char* what;
        std::string aReleases;
        const char* selectedB;
        const char* recommendation;
    } cases[] = {
        {"the best of several", releaseHere("A1", "1.0", "", bestWith({"2.0", "2.5"})), "B22",
         "\nRelease A1 works better with Product b 2.5, but Release B22 was selected"},
        {"exact match ends it", releaseHere("A1", "1.0", "", bestWith({"2.0", "2.5"})), "B25", ""},
        {"the first record counts when lower", releaseHere("A1", "1.0", "", bestWith({"2.5", "2.0"})), "B22",
         "\nRelease A1 works better with Product b 2.5, but Release B22 was selected"},
        // Another release of a names b: linked, but the selected one says nothing.
        {"only another release names b",
         releaseHere("A1", "1.0") + releaseHere("A2", "2.0", "", bestWith({"2.5"})), "B22", ""},
    };
    for (const auto& c : cases) {
        Check check("", "", c.aReleases, releaseHere("B22", "2.2") + releaseHere("B25", "2.5"));
        const auto checker = check.run({"A1", c.selectedB});
        EXPECT_EQ(c.recommendation, checker->recommendation.str()) << c.what;
        EXPECT_FALSE(checker->isError()) << c.what;
        // This holds in all rows, even those without a recommendation: it depends on product a
        // naming b, not on the versions selected. The reverse check below is false because no
        // release of b names a.
        EXPECT_TRUE(checker->isBestWith(*check.catalog->findReleaseById("A1"),
                                        *check.catalog->findReleaseById("B22")))
            << c.what;
        EXPECT_FALSE(checker->isBestWith(*check.catalog->findReleaseById("B22"),
                                         *check.catalog->findReleaseById("A1")))
            << c.what;
        // An expected text goes with exactly one structured record carrying the same versions;
        // without a text the record list has to be empty too.
        if (*c.recommendation) {
            ASSERT_EQ(1u, checker->recommendations.size());
            const auto& entry = checker->recommendations[0];
            EXPECT_EQ("a", entry.productId);
            EXPECT_EQ("Product a", entry.productName);
            EXPECT_EQ("1.0", entry.version);
            ASSERT_EQ(1u, entry.recommendations.size());
            EXPECT_EQ("b", entry.recommendations[0].productId);
            EXPECT_EQ("2.5", entry.recommendations[0].bestVersion);
            EXPECT_EQ("2.2", entry.recommendations[0].selectedVersion);
        } else {
            EXPECT_TRUE(checker->recommendations.empty()) << c.what;
        }
    }
}

TEST(Compatibility, OneProductIsNoPair) {
    Check check("", "", releaseHere("A1", "1.0") + releaseHere("A2", "2.0"), releaseHere("B1", "1.0"));
    const auto checker = check.run({"A1", "A2"});
    EXPECT_FALSE(checker->isError());
    // Asking about two releases of one product raises an error instead of giving an answer. The
    // compared text stops before the line number, so moving code in the checker does not break the
    // test.
    EXPECT_NE(std::string::npos, errorText([&] {
                                     checker->isBestWith(*check.catalog->findReleaseById("A1"),
                                                         *check.catalog->findReleaseById("A2"));
                                 }).find("ReleasesCompatibilityChecker, line "));
}

}  // namespace

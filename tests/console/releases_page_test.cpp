// The release page over catalogs written for the test: numbering, marking a
// product, choosing its release, and the checks on the way out.

#include <memory>
#include <string>

#include "catalog/BuildManager.h"
#include "console/ReleasesPage.h"
#include "run/Feedback.h"
#include "tests/catalog/catalog_test_support.h"
#include "tests/console/console_test_support.h"

using namespace catalog_test;

namespace {

class ReleasesPageTest : public ConsoleTest {
protected:
    // Product "a": A0 (a build for another system only, listed first), A1
    // and A2; product "b": B1.
    void SetUp() override {
        ConsoleTest::SetUp();
        source.write("products.inf3", vendorIndex({"a", "b"}));
        source.write("a.inf3",
                     productFile("a",
                                 "<release id=\"A0\" name=\"Release A0\" version=\"0.9\" upgrade_allowed_from=\"0.1\">"
                                 "<build os_name=\"Linux\" os_vendor=\"NoSuchVendor\" os_version=\"1\" "
                                 "os_arch=\"x86_64\" config=\"A0.inf3\"/></release>" +
                                     releaseHere("A1", "1.0") + releaseHere("A2", "2.0")));
        source.write("b.inf3", productFile("b", releaseHere("B1", "1.0")));
        catalog = loadCatalog(source.path(), target.path());
        catalog->calculateReleaseStates(installed.repository);
    }

    TempDir source;
    TempDir target;
    Installed installed;
    std::unique_ptr<BuildManager> catalog;
};

TEST_F(ReleasesPageTest, MarkingAProductChoosesItsFirstReleaseForThisSystem) {
    TextDlgReleases page(catalog.get(), &installed.repository);
    // Nothing installed: both products unmarked, nothing selected.
    page.draw();
    EXPECT_NE(printed().find("\n1. [ ] Product a\n\n2. [ ] Product b\n"), std::string::npos) << printed();
    page.toggle(1);
    EXPECT_EQ(catalog->selectedReleaseIds(), std::vector<std::string>{"A1"});
    forget();
    page.draw();
    EXPECT_NE(printed().find("\n1. [*] Product a\n  2. (*) Release A1"), std::string::npos) << printed();
    EXPECT_NE(printed().find("  3. ( ) Release A2"), std::string::npos);
    EXPECT_NE(printed().find("\n4. [ ] Product b\n"), std::string::npos);
    // A release by its number; the product's other release goes.
    page.toggle(3);
    EXPECT_EQ(catalog->selectedReleaseIds(), std::vector<std::string>{"A2"});
    // Unmarking deselects the product; b moves up to number 2.
    page.toggle(1);
    EXPECT_TRUE(catalog->selectedReleaseIds().empty());
    page.toggle(2);
    EXPECT_EQ(catalog->selectedReleaseIds(), std::vector<std::string>{"B1"});
}

TEST_F(ReleasesPageTest, NumbersThatNameNoLine) {
    TextDlgReleases page(catalog.get(), &installed.repository);
    for (int number : {0, -1, 3}) {
        SCOPED_TRACE(number);
        forget();
        type("\n");
        page.toggle(number);
        EXPECT_NE(printed().find(text("wizard_no_item_num")), std::string::npos);
    }
}

TEST_F(ReleasesPageTest, GoingOnNeedsAChoiceAndAsksForFeedbackOnce) {
    TextDlgReleases page(catalog.get(), &installed.repository);
    // N with nothing chosen: the message, the page again; then choose and go.
    type("N\n\n2\nN\nYES\n");
    ASSERT_TRUE(feedbackConsentUndecided());
    EXPECT_EQ(page.run(), Dialog::NEXT);
    EXPECT_NE(printed().find(text("releases_no_selected")), std::string::npos);
    EXPECT_EQ(catalog->selectedReleaseIds(), std::vector<std::string>{"B1"});
    // "YES" is not one of the words for yes: a refusal, and decided now.
    EXPECT_FALSE(feedbackConsentUndecided());
    forget();
    type("N\n");
    EXPECT_EQ(page.run(), Dialog::NEXT);
    EXPECT_EQ(printed().find(text("ask_customer_feedback")), std::string::npos);
}

}  // namespace

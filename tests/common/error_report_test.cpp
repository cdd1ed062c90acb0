/*
 * Checks the full text that an error hands to the user: its messages, newest first, then advice
 * picked from its four codes. A child process builds the errors under the en_US catalog and
 * returns plain strings, which the parent compares with expectations assembled from the sentences
 * below. One test walks a table of code combinations, the other takes the errors raised for
 * internal faults and null pointers.
 */
#include "common/Messages.h"
#include "common/checked_pointer.h"
#include "common/error.h"

#include "tests/common/catalog_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string stable = "Not all packages were installed.";
const std::string unsure = "Warning! Not all packages were installed.\nPlease check if your system services are operable.";
const std::string broken = "Attention! Your software might be inoperable.";
const std::string again = "Please try installing packages again later.";
const std::string suppNone = "Please resolve this issue and try installing the packages again.";
const std::string suppMaybe =
    "Please resolve this issue and try installing the packages again.\nIf you cannot resolve the issue on your own, "
    "contact product technical support for assistance.";
const std::string suppNeed = "Please, contact product technical support.";

struct ReportCase {
    const char* title;
    int cls, repeat, sysState, support;
    // Advice parts are joined by newlines. Codes 4, 2, 2, 2 give the state sentence, the retry
    // sentence and the support sentence, while codes 3, 1, 0, 3 have no state sentence and so
    // start with an empty line.
    std::string expected;  // after the messages "newer\nolder\n"
};

}  // namespace

// The advice follows the English catalog; the child chooses it so that the
// environment of the test run does not matter.
TEST(ErrorReportTest, AdviceFollowsTheCodes) {
    const ReportCase cases[] = {
        {"no codes", 0, 0, 0, 0, ""},
        {"user error keeps only its messages", 2, 2, 3, 3, ""},
        {"internal error", 3, 1, 1, 3, stable + "\n" + suppNeed},
        {"system error with every advice", 4, 2, 2, 2, unsure + "\n" + again + "\n" + suppMaybe},
        {"broken system, no support advice", 6, 1, 3, 0, broken},
        {"support only: an empty line first", 3, 1, 0, 3, "\n" + suppNeed},
        {"retry only", 1, 2, 0, 0, "\n" + again},
        {"support none", 5, 0, 1, 1, stable + "\n" + suppNone},
        {"codes out of range add nothing", 7, 3, 4, -1, ""},
        {"class 0 still gets advice", 0, 2, 0, 0, "\n" + again},
    };
    const std::vector<std::string> reports = catalog_test::runInChild([&cases] {
        catalog_test::ChildLog log;
        Messages::setLocale("en_US");
        std::vector<std::string> out;
        for (const ReportCase& c : cases) {
            error e(c.cls, c.repeat, c.sysState, c.support);
            e << "older";
            // Four zero codes leave those from the constructor in force, so this adds only a
            // second message, which comes out ahead of "older".
            e.setCodes(0, 0, 0, 0) << "newer";
            const std::string before = e.text();
            out.push_back(e.report());
            // Reporting changes nothing in the error.
            out.push_back(e.text() == before && e.messages.size() == 2 ? "unchanged" : "changed");
        }
        // Nothing was missing from the catalog.
        out.push_back(log.mail());
        return out;
    });
    // Ten cases give two strings each, plus one for the log: 21. The loop below relies on this,
    // reading case i at 2i and 2i + 1.
    ASSERT_EQ(reports.size(), 2 * (sizeof cases / sizeof cases[0]) + 1);
    for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        SCOPED_TRACE(cases[i].title);
        EXPECT_EQ(reports[2 * i], "newer\nolder\n" + cases[i].expected);
        EXPECT_EQ(reports[2 * i + 1], "unchanged");
    }
    EXPECT_EQ(reports.back(), "");
}

TEST(ErrorReportTest, ReportsOfInternalAndNullPointerErrors) {
    const std::vector<std::string> reports = catalog_test::runInChild([] {
        Messages::setLocale("en_US");
        std::vector<std::string> out;
        out.push_back(internalError("engine/Installer.cpp", 12).report());
        try {
            // Reading through an empty pointer must throw. If it did not, only one report would
            // come back and the size check would fail.
            checked_pointer<int> empty;
            (void)*empty;
        } catch (const error& e) {
            out.push_back(e.report());
        }
        return out;
    });
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], "An internal error occured in Mordival, rev." + std::to_string(MORDIVAL_REVISION) +
                              " engine/Installer.cpp, line 12.\n" + stable + "\n" + suppNeed);
    // This error carries no system state, hence the empty line before the support advice. The
    // header path and line number are literal, so they must follow the text that the dereference
    // reports.
    EXPECT_EQ(reports[1], "Try of use NULL pointer: ../common/checked_pointer.h:47\n\n" + suppNeed);
}

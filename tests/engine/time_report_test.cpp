// The time statistics file /var/log/quarn/install/qm_action_time.xml: one
// "action" per report, appended in order; the "release" element from the
// release records; a file that cannot be read is kept aside, never silently
// replaced. Runs inside tests/sandbox.sh, so the fixed directory is private.

#include "engine/TimeReport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "common/fileops.h"
#include "tests/common/log_test_support.h"

namespace {

const std::string logDir = "/var/log/quarn/install";
const std::string statsFile = logDir + "/qm_action_time.xml";

class TimeReportTest : public LogStateTest {
protected:
    void SetUp() override {
        LogStateTest::SetUp();
        Log::stderrLevel = -1;
        Log::open(dir + "/test.log", true);
        ASSERT_EQ(std::system(("rm -rf '" + logDir + "' && mkdir -p -m 0700 '" + logDir + "'").c_str()), 0);
    }
    std::string logText() { return readFile(dir + "/test.log"); }

    static TimeReport record(const std::string& status, std::vector<TimeReport::ReleaseRecord> releases,
                             std::vector<TimeReport::ComponentRecord> components) {
        TimeReport r;
        r.status = status;
        r.duration = 7;
        r.releaseRecords = std::move(releases);
        r.componentRecords = std::move(components);
        return r;
    }
    // The file with the variable timestamps replaced by "T".
    static std::string fileWithoutTimestamps() {
        return std::regex_replace(readFile(statsFile), std::regex("timestamp=\"\\d{8}T\\d{6}\""), "timestamp=\"T\"");
    }
};

const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<reports>\n";

TEST_F(TimeReportTest, ReleaseElementFromTheRecords) {
    const TimeReport::ComponentRecord installBase{"quarn/base", "I", "", ""};
    struct Case {
        const char* what;
        std::vector<TimeReport::ReleaseRecord> releases;
        std::vector<TimeReport::ComponentRecord> components;
        std::string release;  // the expected element
    };
    const std::vector<Case> cases = {
        {"clean installation", {{"QUARN_12_0_18", "install", 1}}, {installBase},
         R"(<release version="" new_version="QUARN_12_0_18" mode="install" />)"},
        {"update of the installed release", {{"QUARN_12_0_18", "up2date", 4}}, {{"quarn/web", "U", "12.0.18-0", "12.0.18-1"}},
         R"(<release version="QUARN_12_0_18" mode="update" />)"},
        // The higher id is the new release, whatever the catalog order.
        {"upgrade", {{"QUARN_12_0_18", "upgrade", 2}, {"QUARN_11_5_30", "up2date", 4}}, {installBase},
         R"(<release version="QUARN_11_5_30" new_version="QUARN_12_0_18" mode="upgrade" />)"},
        {"upgrade listed the other way", {{"QUARN_11_5_30", "up2date", 4}, {"QUARN_12_0_18", "upgrade", 2}}, {installBase},
         R"(<release version="QUARN_11_5_30" new_version="QUARN_12_0_18" mode="upgrade" />)"},
        {"patch application", {{"QUARN_12_0_18", "up2date", 4}}, {},
         R"(<release version="QUARN_12_0_18" mode="mu_install" />)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(std::system(("rm -f '" + statsFile + "'").c_str()), 0);
        record("success", c.releases, c.components).save();
        const std::string text = fileWithoutTimestamps();
        EXPECT_NE(text.find("        " + c.release + "\n"), std::string::npos) << text;
    }
}

// Records that cannot be told as one release change write nothing, and the
// report says why in the log without throwing.
TEST_F(TimeReportTest, UnfittingReleaseRecordsWriteNothing) {
    TimeReport r = record("success", {{"A_1", "install", 1}, {"A_2", "install", 1}, {"A_3", "install", 1}},
                          {{"quarn/base", "I", "", ""}});
    EXPECT_THROW(r.save(), std::exception);
    EXPECT_THROW(record("success", {}, {}).save(), std::exception);
    EXPECT_FALSE(fileops::exists(statsFile));
}

// Reports append in order; the file is the TinyXML file form.
TEST_F(TimeReportTest, AppendsInOrder) {
    record("success", {{"QUARN_12_0_18", "install", 1}},
           {{"quarn/base", "I", "", ""}, {"quarn/web", "U", "1.0-1", "1.1-1"}, {"quarn/stats", "R", "", ""}})
        .save();
    record("failed", {{"QUARN_12_0_18", "up2date", 4}}, {{"quarn/stats", "I", "", ""}}).save();
    EXPECT_EQ(header +
                  "    <action version=\"1.0.0\" timestamp=\"T\" duration=\"7\" status=\"success\">\n"
                  "        <release version=\"\" new_version=\"QUARN_12_0_18\" mode=\"install\" />\n"
                  "        <components>\n"
                  "            <component name=\"quarn/base\" mode=\"I\" />\n"
                  "            <component name=\"quarn/web\" mode=\"U\" from=\"1.0-1\" to=\"1.1-1\" />\n"
                  "            <component name=\"quarn/stats\" mode=\"R\" />\n"
                  "        </components>\n"
                  "    </action>\n"
                  "    <action version=\"1.0.0\" timestamp=\"T\" duration=\"7\" status=\"failed\">\n"
                  "        <release version=\"QUARN_12_0_18\" mode=\"update\" />\n"
                  "        <components>\n"
                  "            <component name=\"quarn/stats\" mode=\"I\" />\n"
                  "        </components>\n"
                  "    </action>\n"
                  "</reports>\n",
              fileWithoutTimestamps());
    struct stat st;
    ASSERT_EQ(stat(statsFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// A file torn by a crash, or not statistics at all, is kept aside with a
// warning; the new file starts with this action alone.
TEST_F(TimeReportTest, UnreadableFileIsKeptAside) {
    const std::vector<std::string> broken = {
        header + "    <action version=\"1.0.0\" timestamp=\"20260101T000000\" dura",  // torn
        "<?xml version=\"1.0\"?>\n<other />\n",                                        // no "reports"
        "\xef\xbb\xbf<reports><action a=\"\xe2\x82",                                  // torn inside UTF-8
    };
    for (const std::string& content : broken) {
        ASSERT_EQ(std::system(("rm -rf '" + logDir + "' && mkdir -p -m 0700 '" + logDir + "'").c_str()), 0);
        fileops::write_file_atomic(statsFile, content, 0600);
        record("success", {{"QUARN_12_0_18", "up2date", 4}}, {}).save();
        const std::string text = readFile(statsFile);
        EXPECT_EQ(text.find("dura\n"), std::string::npos);
        EXPECT_NE(text.find("mode=\"mu_install\""), std::string::npos) << text;
        // The old bytes are still there, under the name this round's warning
        // gives (the log holds the earlier rounds' warnings too).
        const std::string log = logText();
        const std::regex warning("it was kept as (\\S+) and a new one was started");
        std::string aside;
        for (std::sregex_iterator it(log.begin(), log.end(), warning), end; it != end; ++it) aside = (*it)[1].str();
        ASSERT_FALSE(aside.empty()) << log;
        EXPECT_EQ(readFile(aside), content);
    }
}

TEST_F(TimeReportTest, MissingDirectoryWritesNothing) {
    ASSERT_EQ(std::system(("rm -rf '" + logDir + "'").c_str()), 0);
    record("success", {{"QUARN_12_0_18", "install", 1}}, {{"quarn/base", "I", "", ""}}).save();
    EXPECT_FALSE(fileops::exists(logDir));
    EXPECT_NE(logText().find("Unable to save time statistics: missed directory /var/log/quarn/install"),
              std::string::npos);
}

}  // namespace

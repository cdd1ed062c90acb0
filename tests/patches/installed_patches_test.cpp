// Reading the installed-patch database, and the times it keeps.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "common/error.h"
#include "common/tinybind.h"
#include "patches/MUInstalledDB.h"

namespace {

class InstalledPatches : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/mordival-mudb-test.XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        dir_ = pattern;
    }
    void TearDown() override {
        const std::string command = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(0, std::system(command.c_str()));
    }
    std::string file(const std::string& content) {
        const std::string path = dir_ + "/microupdates.xml";
        std::ofstream(path) << content;
        return path;
    }

private:
    std::string dir_;
};

TEST_F(InstalledPatches, ReadsRecordsAndMergesDuplicates) {
    MUInstalledDB db{MUInstalledDB::Empty()};
    db.readXml(file("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                    "<patches>\n"
                    "    <product id=\"quarn\" version=\"12.0.18\" installed-at=\"20150623T141503\">\n"
                    "        <patch version=\"34\" timestamp=\"t34\" installed-at=\"20150701T101010\" />\n"
                    "        <patch version=\"35\" installed-at=\"20150702T101010.250000\" />\n"
                    "    </product>\n"
                    "    <product id=\"quarn\" version=\"11.5.30\" installed-at=\"20140101T000000\" />\n"
                    "    <product id=\"quarn\" version=\"12.0.18\" installed-at=\"20990101T000000\">\n"
                    "        <patch version=\"36\" timestamp=\"t36\" installed-at=\"20150801T080000\" />\n"
                    "    </product>\n"
                    "    <other/>\n"
                    "</patches>\n"));
    ASSERT_EQ(2u, db.products.size());
    EXPECT_FALSE(db.changed);
    // The second element of the same version adds its patches; its time is not used.
    EXPECT_EQ("20150623T141503", db.installedAt("quarn", "12.0.18").isoString());
    EXPECT_EQ("2015-Jun-23 14:15:03", db.installedAt("quarn", "12.0.18").simpleString());
    ASSERT_EQ(3u, db.find("quarn", "12.0.18")->patches.size());
    const InstalledPatch* last = db.lastPatch("quarn", "12.0.18");
    ASSERT_NE(nullptr, last);
    EXPECT_EQ("36", last->version.toString());
    EXPECT_EQ("t36", last->timestamp);
    EXPECT_EQ("20150702T101010.250000", db.find("quarn", "12.0.18")->patches[1].installedAt.isoString());
    EXPECT_EQ("", db.find("quarn", "12.0.18")->patches[1].timestamp);

    EXPECT_EQ(nullptr, db.lastPatch("quarn", "11.5.30"));
    EXPECT_EQ(nullptr, db.lastPatch("quarn", "10.0"));
    EXPECT_EQ(PatchTime::NotADateTime, db.installedAt("quarn", "10.0").kind());
    EXPECT_FALSE(db.installedAt("quarn", "10.0").isOrdinary());
}

TEST_F(InstalledPatches, Faults) {
    const struct {
        const char* what;
        const char* content;
    } xmlFaults[] = {
        {"not XML", "<patches><product></patches>"},
        {"wrong root", "<updates/>"},
    };
    for (const auto& c : xmlFaults) {
        MUInstalledDB db{MUInstalledDB::Empty()};
        EXPECT_THROW(db.readXml(file(c.content)), tinybind::err) << c.what;
    }
    {
        MUInstalledDB db{MUInstalledDB::Empty()};
        EXPECT_THROW(db.readXml(file("<patches><product id=\"q\" version=\"1\" installed-at=\"yesterday\"/>"
                                     "</patches>")),
                     std::exception);
    }
    {
        MUInstalledDB db{MUInstalledDB::Empty()};
        try {
            db.readXml(file("<patches><product id=\"q\" version=\"1\" installed-at=\"20150101T000000\">"
                            "<patch installed-at=\"20150101T000000\"/></product></patches>"));
            FAIL();
        } catch (const error& e) {
            EXPECT_EQ("Can't store installed patches DB to XML file.\n"
                      "Version is not specified. Error in Version, line 91.\n",
                      e.text());
        }
    }
}

TEST_F(InstalledPatches, NewRecordsAndTimes) {
    MUInstalledDB db{MUInstalledDB::Empty()};
    const PatchTime before = PatchTime::now();
    InstalledProduct& record = db.prod("quarn", "12.0.18", PatchTime::negativeInfinity());
    EXPECT_TRUE(record.installedAt.isOrdinary());
    EXPECT_FALSE(record.installedAt < before);
    EXPECT_EQ(&record, &db.prod("quarn", "12.0.18", PatchTime::fromParts(2000, 1, 1, 0, 0, 0)));
    EXPECT_FALSE(db.changed);

    const PatchTime t = PatchTime::fromParts(2014, 3, 5, 17, 2, 11);
    EXPECT_EQ("2014-Mar-05 17:02:11", t.simpleString());
    EXPECT_EQ("20140305T170211", t.isoString());
    EXPECT_EQ(t, PatchTime::fromIsoString("20140305T170211"));
    EXPECT_TRUE(PatchTime::negativeInfinity() < t);
    EXPECT_TRUE(t < PatchTime::fromParts(2014, 3, 5, 17, 2, 12));
    EXPECT_EQ("not-a-date-time", PatchTime().simpleString());
}

}  // namespace

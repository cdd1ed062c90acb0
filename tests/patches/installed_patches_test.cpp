// Reading the installed-patch database, and the times it keeps.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "common/error.h"
#include "common/tinybind.h"
#include "patches/MUInstalledDB.h"

namespace {

// Reads patch databases from XML written to a scratch directory, and saves others to the fixed
// path that microUpdatesXmlPath() returns, then checks records, times and the `changed` flag.
// Records live in `products` until flush() writes them to that XML and to a plain list under
// /var/zorvandel; readXml() brings them back. The save paths are shared by all the tests here, so
// SetUp removes them each time. Each database starts from Empty(), so nothing passes between tests
// in memory.
class InstalledPatches : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/mordival-mudb-test.XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        dir_ = pattern;
        // Each test case runs in a sandbox of its own; what a host keeps
        // there from earlier runs is not ours.
        const std::string home = microUpdatesXmlPath().substr(0, microUpdatesXmlPath().rfind('/'));
        // With both output places cleared, a test can take a missing file as proof that flush()
        // wrote nothing.
        ASSERT_EQ(0, std::system(("rm -rf '" + home + "' /var/zorvandel").c_str()));
    }
    void TearDown() override {
        const std::string command = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(0, std::system(command.c_str()));
    }
    // A missing file and an empty one both give "", so a test that must tell them apart has to
    // check with access() as well.
    static std::string readFile(const std::string& path) {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Each call overwrites the same file. The stream is a temporary that closes at the end of its
    // statement, so the content is on disk before the path is returned.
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
    // Three product elements become two records, since the first and third share id and version.
    // The unknown element <other/> is passed over without an error.
    ASSERT_EQ(2u, db.products.size());
    // Loading does not count as a modification, even when records were merged on the way.
    EXPECT_FALSE(db.changed);
    // The second element of the same version adds its patches; its time is not used.
    EXPECT_EQ("20150623T141503", db.installedAt("quarn", "12.0.18").isoString());
    EXPECT_EQ("2015-Jun-23 14:15:03", db.installedAt("quarn", "12.0.18").simpleString());
    // The merged list keeps document order: 34 and 35 from the first element, then 36 from the
    // third. That is why index 1 below is patch 35.
    ASSERT_EQ(3u, db.find("quarn", "12.0.18")->patches.size());
    const InstalledPatch* last = db.lastPatch("quarn", "12.0.18");
    ASSERT_NE(nullptr, last);
    EXPECT_EQ("36", last->version.toString());
    EXPECT_EQ("t36", last->timestamp);
    // Fractional seconds survive the way from text to time and back. The same patch has no
    // timestamp attribute, which reads as an empty string and not as a fault.
    EXPECT_EQ("20150702T101010.250000", db.find("quarn", "12.0.18")->patches[1].installedAt.isoString());
    EXPECT_EQ("", db.find("quarn", "12.0.18")->patches[1].timestamp);

    // Null has two meanings here: 11.5.30 is recorded but has no patches, while 10.0 is not
    // recorded at all. Callers that need the difference have to use find().
    EXPECT_EQ(nullptr, db.lastPatch("quarn", "11.5.30"));
    EXPECT_EQ(nullptr, db.lastPatch("quarn", "10.0"));
    // An unknown version gives a time that is not a date instead of an exception, so callers test
    // it with isOrdinary() or kind().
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
        // The first content is not well formed, because product is closed by the patches end tag.
        // The second is well formed and fails only on its root name. Both surface as the binding
        // library's own error type.
        EXPECT_THROW(db.readXml(file(c.content)), tinybind::err) << c.what;
    }
    {
        MUInstalledDB db{MUInstalledDB::Empty()};
        // Only the base class is pinned for an unreadable time, so the test does not depend on
        // which exception the time parser throws.
        EXPECT_THROW(db.readXml(file("<patches><product id=\"q\" version=\"1\" installed-at=\"yesterday\"/>"
                                     "</patches>")),
                     std::exception);
    }
    {
        MUInstalledDB db{MUInstalledDB::Empty()};
        // EXPECT_THROW cannot look at the message, hence the explicit try. FAIL() records the
        // failure and returns, so it never reaches the handler below.
        try {
            db.readXml(file("<patches><product id=\"q\" version=\"1\" installed-at=\"20150101T000000\">"
                            "<patch installed-at=\"20150101T000000\"/></product></patches>"));
            FAIL();
        } catch (const error& e) {
            // The whole text is compared, including the line number inside it, so a change to that
            // number fails this test too.
            EXPECT_EQ("Can't store installed patches DB to XML file.\n"
                      "Version is not specified. Error in Version, line 91.\n",
                      e.text());
        }
    }
}

TEST_F(InstalledPatches, NewRecordsAndTimes) {
    MUInstalledDB db{MUInstalledDB::Empty()};
    const PatchTime before = PatchTime::now();
    // Negative infinity as the time of a new record stands for "now": the stored time is ordinary
    // and not earlier than the one taken just before.
    InstalledProduct& record = db.prod("quarn", "12.0.18", PatchTime::negativeInfinity());
    EXPECT_TRUE(record.installedAt.isOrdinary());
    EXPECT_FALSE(record.installedAt < before);
    // The second call finds the existing record and returns that same object, so comparing
    // addresses shows that neither a copy nor a duplicate was made.
    EXPECT_EQ(&record, &db.prod("quarn", "12.0.18", PatchTime::fromParts(2000, 1, 1, 0, 0, 0)));
    // prod() adds a record without marking the database as changed, unlike setInstalled() and
    // ensureProduct() in the tests below.
    EXPECT_FALSE(db.changed);

    // One instant in both text forms. The ISO form has no fraction when the seconds are whole, and
    // reading it back gives an equal time.
    const PatchTime t = PatchTime::fromParts(2014, 3, 5, 17, 2, 11);
    EXPECT_EQ("2014-Mar-05 17:02:11", t.simpleString());
    EXPECT_EQ("20140305T170211", t.isoString());
    EXPECT_EQ(t, PatchTime::fromIsoString("20140305T170211"));
    // Negative infinity sorts before an ordinary time, and ordinary times differ down to the
    // second.
    EXPECT_TRUE(PatchTime::negativeInfinity() < t);
    EXPECT_TRUE(t < PatchTime::fromParts(2014, 3, 5, 17, 2, 12));
    EXPECT_EQ("not-a-date-time", PatchTime().simpleString());
}

// The timestamp is derived from the version, so "35" gets "ts35" and a test can see whose
// timestamp was kept.
MUPatch patch(const std::string& productVersion, const std::string& version) {
    return MUPatch("quarn", productVersion, version, "ts" + version, false, false, "");
}

TEST_F(InstalledPatches, RecordsAndSaves) {
    MUInstalledDB db{MUInstalledDB::Empty()};
    // These two go straight into the list, so `changed` can only come from setInstalled() below.
    // One shares its id with the patched product and one does not, which shows that flush() drops
    // old versions per product.
    db.products.push_back(InstalledProduct{"quarn", "11.5.30", PatchTime::fromParts(2014, 1, 1, 0, 0, 0), {}});
    db.products.push_back(InstalledProduct{"tilsem", "2.0", PatchTime::fromParts(2014, 2, 1, 0, 0, 0), {}});
    // No record of 12.0.18 exists yet; setInstalled() creates the product record along with the
    // patch.
    db.setInstalled(patch("12.0.18", "34"));
    db.setInstalled(patch("12.0.18", "35"));
    EXPECT_TRUE(db.changed);
    // Only the newest patch record of a product version stays.
    ASSERT_EQ(1u, db.find("quarn", "12.0.18")->patches.size());
    EXPECT_EQ("35", db.lastPatch("quarn", "12.0.18")->version.toString());
    EXPECT_EQ("ts35", db.lastPatch("quarn", "12.0.18")->timestamp);

    db.flush();
    EXPECT_FALSE(db.changed);
    // Both times come from the clock, so the expected XML is built from the values in memory and
    // not from fixed text.
    const std::string installedAt = db.find("quarn", "12.0.18")->installedAt.isoString();
    const std::string patchedAt = db.lastPatch("quarn", "12.0.18")->installedAt.isoString();
    // The older version of quarn is not written; tilsem keeps its record.
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
              "<patches>\n"
              "    <product id=\"tilsem\" version=\"2.0\" installed-at=\"20140201T000000\" />\n"
              "    <product id=\"quarn\" version=\"12.0.18\" installed-at=\"" + installedAt + "\">\n"
              "        <patch version=\"35\" timestamp=\"ts35\" installed-at=\"" + patchedAt + "\" />\n"
              "    </product>\n"
              "</patches>\n",
              readFile(microUpdatesXmlPath()));
    // Entries of the plain list join product, version and patch with dashes; a single entry ends
    // without a newline.
    EXPECT_EQ("quarn-12.0.18-35", readFile("/var/zorvandel/installed-patches"));

    // Read back, it is the same database.
    MUInstalledDB again{MUInstalledDB::Empty()};
    again.readXml(microUpdatesXmlPath());
    EXPECT_EQ("35", again.lastPatch("quarn", "12.0.18")->version.toString());
    EXPECT_EQ(installedAt, again.installedAt("quarn", "12.0.18").isoString());
}

TEST_F(InstalledPatches, TheInstalledReleaseIsKept) {
    // A release older than one recorded before is the installed one now
    // (the newer was removed): its record must not be dropped for the other.
    MUInstalledDB db{MUInstalledDB::Empty()};
    db.products.push_back(InstalledProduct{"quarn", "12.0.18", PatchTime::fromParts(2015, 1, 1, 0, 0, 0), {}});
    // ensureProduct() makes the lower version the current one. The record that survives flush() is
    // therefore not simply the one with the highest version number.
    db.ensureProduct("quarn", "11.5.30");
    db.setInstalled(patch("11.5.30", "7"));
    db.flush();
    EXPECT_EQ("quarn-11.5.30-7", readFile("/var/zorvandel/installed-patches"));
    MUInstalledDB again{MUInstalledDB::Empty()};
    again.readXml(microUpdatesXmlPath());
    EXPECT_EQ(nullptr, again.find("quarn", "12.0.18"));
    ASSERT_NE(nullptr, again.lastPatch("quarn", "11.5.30"));
}

TEST_F(InstalledPatches, AFailedSaveKeepsTheChanges) {
    MUInstalledDB db{MUInstalledDB::Empty()};
    // Nothing to write: neither file appears.
    db.changed = true;
    // An empty database counts as saved: the flag is cleared although no file is written.
    db.flush();
    EXPECT_FALSE(db.changed);
    EXPECT_NE(0, ::access(microUpdatesXmlPath().c_str(), F_OK));
    EXPECT_NE(0, ::access("/var/zorvandel/installed-patches", F_OK));

    db.ensureProduct("quarn", "12.0.18");
    EXPECT_TRUE(db.changed);
    const std::string directory = microUpdatesXmlPath().substr(0, microUpdatesXmlPath().rfind('/'));
    // A plain file in place of the directory makes the save fail even for root, whom permission
    // bits would not stop.
    ASSERT_EQ(0, std::system(("rm -rf '" + directory + "' && touch '" + directory + "'").c_str()));
    try {
        db.flush();
        FAIL() << "saved";
    } catch (const error& e) {
        EXPECT_NE(std::string::npos, e.text().find("exists, but it is not directory"));
    }
    // The flag has to survive the failure, since it is what still tells that the records are
    // unsaved. The second flush() below then writes them without any new change.
    EXPECT_TRUE(db.changed);
    ASSERT_EQ(0, std::system(("rm -f '" + directory + "'").c_str()));
    db.flush();
    EXPECT_FALSE(db.changed);
    EXPECT_EQ(0, ::access(microUpdatesXmlPath().c_str(), F_OK));
    // A product record without patches adds nothing to the plain list.
    EXPECT_EQ("", readFile("/var/zorvandel/installed-patches"));
}

TEST_F(InstalledPatches, PatchQuestions) {
    MUInstalledDB db{MUInstalledDB::Empty()};
    // With patch 5 recorded, asking for 3 gives "not this one, but a newer one", 5 matches both
    // questions and 6 neither. Patch 5 of 11.5.30 matches neither, because the product version has
    // to agree as well.
    db.setInstalled(patch("12.0.18", "5"));
    const struct {
        const char* productVersion;
        const char* version;
        bool has;
        bool hasOrNewer;
    } cases[] = {
        {"12.0.18", "3", false, true},
        {"12.0.18", "5", true, true},
        {"12.0.18", "6", false, false},
        {"11.5.30", "5", false, false},
    };
    for (const auto& c : cases) {
        auto p = std::make_shared<MUPatch>(patch(c.productVersion, c.version));
        EXPECT_EQ(c.has, db.hasPatch(p)) << c.productVersion << "~" << c.version;
        EXPECT_EQ(c.hasOrNewer, db.hasPatchOrNewer(p)) << c.productVersion << "~" << c.version;
    }
}

}  // namespace

// Reading patch lists into the patch table: which patches are filed, under
// which entries and in which order, what their items hold, and what a broken
// list leaves behind.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/error.h"
#include "common/tinybind.h"
#include "patches/MUEntityFile.h"
#include "patches/MicroUpdateManager.h"
#include "tests/patches/patches_test_support.h"

namespace {

using patches_test::PatchSourceTest;

// Keeps the order in which the entry's own container iterates, so comparing the result with a
// literal vector checks both the filed versions and their sorting.
std::vector<std::string> versionsOf(const MicroUpdateManager::ProductPatches& entry) {
    std::vector<std::string> result;
    for (const MUPatchPtr& p : entry.patches) result.push_back(p->patchVersion.toString());
    return result;
}

// The tests share one pattern: put() writes a list below the local source, a fresh manager reads
// it through the fixture's fetcher, and the checks then look at manager.products and at the log
// file. The fixture's build is quarn 12.0.18, which decides which product elements match.
class PatchListTest : public PatchSourceTest {
protected:
    // Reads the list at `path` through a build whose only list it is.
    void load(MicroUpdateManager& manager, const std::string& path) {
        // Assigning replaces the earlier lists instead of adding to them, so a second load() on
        // the same build reads just the path given to it.
        build->patches = {path};
        manager.loadPatches(build);
    }
};

TEST_F(PatchListTest, FilesThePatchesOfTheLoadedReleaseOnly) {
    // Patches 3, 1 and 2 stand out of order on purpose: the expected 1, 2, 3 can then come only
    // from sorting by version. Of the four product elements, the one for release 11.5.30 and the
    // one for product "other" do not fit the build.
    put("patches/12.0/list.xml",
        "<patches>\n"
        "  <product id=\"quarn\" version=\"12.0.18\">\n"
        "    <patch version=\"3\" timestamp=\"t3\" security=\"yes\" forced=\"1\" type=\"hotfix\"/>\n"
        "    <patch version=\"1\"/>\n"
        "    <patch version=\"2\"/>\n"
        "  </product>\n"
        "  <product id=\"quarn\" version=\"11.5.30\"><patch version=\"9\"/></product>\n"
        "  <product id=\"other\" version=\"12.0.18\"><patch version=\"8\"/></product>\n"
        "  <product id=\"quarn\" version=\"12.0.018\"><patch version=\"4\"/></product>\n"
        "</patches>\n");
    MicroUpdateManager manager(fetcher.get(), nullptr);
    load(manager, "patches/12.0/list.xml");

    // Two entries are filed, one per distinct version text. The assertion ends the test here if
    // the count is wrong, before front() and back() are used.
    ASSERT_EQ(2u, manager.products.size());
    const MicroUpdateManager::ProductPatches& first = manager.products.front();
    EXPECT_EQ("quarn", first.productId);
    EXPECT_EQ("12.0.18", first.productVersion);
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), versionsOf(first));
    // Equal as a version, different as text: an entry of its own.
    EXPECT_EQ("12.0.018", manager.products.back().productVersion);
    EXPECT_EQ((std::vector<std::string>{"4"}), versionsOf(manager.products.back()));

    // The last element in sorted order is patch 3, the one written with every attribute. Its
    // security="yes" and forced="1" must both read as true, which is looser than the permission
    // switches tested further down.
    const MUPatchPtr three = *first.patches.rbegin();
    EXPECT_EQ("t3", three->timestamp);
    EXPECT_TRUE(three->security);
    EXPECT_TRUE(three->forced);
    EXPECT_EQ("hotfix", three->type);
    EXPECT_EQ("quarn-12.0.18~patch3", three->displayText());

    // Skipping a product is not an error for the list, but it must leave a record naming the list,
    // the product and the version.
    EXPECT_TRUE(logged("Skipping the patch from patches/12.0/list.xml for quarn version 11.5.30 because it is "
                       "incompatible with build for"));
    EXPECT_TRUE(logged("Skipping the patch from patches/12.0/list.xml for other version 12.0.18 because"));
}

TEST_F(PatchListTest, KeepsTheFirstPatchOfAVersionAndReadingTwiceFilesNothingNew) {
    // The two patches with version 5 differ in their number of items, one against two, so the size
    // of the surviving patch already tells which of them was kept.
    put("list.xml",
        "<patches><product id=\"quarn\" version=\"12.0.18\">\n"
        "  <patch version=\"5\"><package><shell cmd=\"first\"/></package></patch>\n"
        "  <patch version=\"5\"><package><shell cmd=\"second\"/><shell cmd=\"third\"/></package></patch>\n"
        "</product></patches>\n");
    MicroUpdateManager manager(fetcher.get(), nullptr);
    load(manager, "list.xml");
    // The second reading finds the entry and its patch 5 already filed. Both counts below must
    // stay at 1, so repeating a list neither adds nor replaces anything.
    load(manager, "list.xml");
    ASSERT_EQ(1u, manager.products.size());
    ASSERT_EQ(1u, manager.products.front().patches.size());
    const MUPatchPtr patch = *manager.products.front().patches.begin();
    ASSERT_EQ(1u, patch->items.size());
    EXPECT_EQ("first", std::dynamic_pointer_cast<MUEntityCmd>(patch->items[0])->cmd);
}

TEST_F(PatchListTest, ReadsItemsInOrderWithTheirSourcePaths) {
    // Patch 1 has no child nodes at all and is a valid patch without items. Patch 2 yields three
    // items: the file, the shell command and the shell element without a command. The XML comment
    // between them is passed over and the second package is ignored.
    const std::string list =
        "<patches><product id=\"quarn\" version=\"12.0.18\">\n"
        "  <patch version=\"1\"/>\n"
        "  <patch version=\"2\">\n"
        "    <package>\n"
        "      <file name=\"lib/x.so\" target=\"/opt/qsd/lib/x.so\" md5=\"0123456789abcdef0123456789abcdef\"\n"
        "            create_new=\"true\"/>\n"
        "      <!-- a remark between items -->\n"
        "      <shell cmd=\"echo done\"/>\n"
        "      <shell/>\n"
        "    </package>\n"
        "    <package><shell cmd=\"never read\"/></package>\n"
        "  </patch>\n"
        "</product></patches>\n";
    // The list names the file lib/x.so in both cases. The directory of the list goes in front of
    // it, so patches/11.5/list.xml gives patches/11.5/lib/x.so.
    struct Case {
        const char* listPath;
        const char* sourcePath;
    } cases[] = {
        {"patches/11.5/list.xml", "patches/11.5/lib/x.so"},
        // A list at the top of the source: its files are relative to the source.
        {"list.xml", "lib/x.so"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listPath);
        put(c.listPath, list);
        MicroUpdateManager manager(fetcher.get(), nullptr);
        load(manager, c.listPath);
        ASSERT_EQ(1u, manager.products.size());
        const MicroUpdateManager::patches_t& patches = manager.products.front().patches;
        // Iteration is by version, so begin() is the patch without items and rbegin() is the one
        // with the package.
        ASSERT_EQ(2u, patches.size());
        EXPECT_TRUE((*patches.begin())->items.empty());
        const MUPatchPtr patch = *patches.rbegin();
        ASSERT_EQ(3u, patch->items.size());
        auto file = std::dynamic_pointer_cast<MUEntityFile>(patch->items[0]);
        ASSERT_TRUE(file);
        EXPECT_EQ(c.sourcePath, file->name);
        EXPECT_EQ("/opt/qsd/lib/x.so", file->target);
        EXPECT_EQ("0123456789abcdef0123456789abcdef", file->md5);
        EXPECT_TRUE(file->createNew);
        // A file item that has just been read starts in state New, and with no permissions element
        // it asks for no mode bits to be set or cleared.
        EXPECT_EQ(MUEntity::New, file->state);
        EXPECT_EQ(0u, file->setMask);
        EXPECT_EQ(0u, file->clearMask);
        auto shell = std::dynamic_pointer_cast<MUEntityCmd>(patch->items[1]);
        ASSERT_TRUE(shell);
        EXPECT_EQ("echo done", shell->cmd);
        // A shell element without cmd is still filed as an item, with an empty command, so the
        // positions of the items match the elements in the package.
        EXPECT_EQ("", std::dynamic_pointer_cast<MUEntityCmd>(patch->items[2])->cmd);
    }
}

TEST_F(PatchListTest, ReadsPermissionSwitches) {
    // A switch has three outcomes: exactly "true" puts its bit into setMask, exactly "false" puts
    // it into clearMask, and a missing switch or another spelling such as "no", "TRUE" or "1"
    // touches neither mask.
    struct Case {
        const char* permissions;
        const char* owner;
        const char* group;
        // For the root and staff row: user read and write give 0600 and its suid 04000, group read
        // and exec give 050 and its suid 02000, others read gives 04. Together that is 06654.
        unsigned setMask;
        // In the same row the false switches are user exec 0100, group write 020 and others write
        // and exec 03, together 0123. The suid and name attributes on the others element have no
        // effect on either mask or on the names.
        unsigned clearMask;
    } cases[] = {
        {"<permissions sticky=\"true\"/>", "", "", 01000, 0},
        {"<permissions sticky=\"false\"/>", "", "", 0, 01000},
        {"<permissions><user read=\"false\"/></permissions>", "", "", 0, 0400},
        {"<permissions><user read=\"no\" write=\"TRUE\" exec=\"1\" suid=\"\"/></permissions>", "", "", 0, 0},
        {"<permissions><user name=\"root\" read=\"true\" write=\"true\" exec=\"false\" suid=\"true\"/>"
         "<group name=\"staff\" read=\"true\" write=\"false\" exec=\"true\" suid=\"true\"/>"
         "<others read=\"true\" write=\"false\" exec=\"false\" suid=\"true\" name=\"x\"/></permissions>",
         "root", "staff", 04000 | 0600 | 02000 | 050 | 04, 0100 | 020 | 03},
        // Only the first element of each kind counts.
        {"<permissions><user read=\"true\"/><user write=\"true\"/></permissions>", "", "", 0400, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.permissions);
        // The permissions element sits inside the file element, and list.xml is overwritten for
        // each case.
        put("list.xml", std::string("<patches><product id=\"quarn\" version=\"12.0.18\"><patch version=\"1\">"
                                    "<package><file name=\"f\" target=\"/opt/qsd/f\" md5=\"m\">") +
                            c.permissions + "</file></package></patch></product></patches>");
        // A new manager per case is needed because the first patch of a version wins: a reused one
        // would keep patch 1 of the first case and ignore the later ones.
        MicroUpdateManager manager(fetcher.get(), nullptr);
        load(manager, "list.xml");
        ASSERT_EQ(1u, manager.products.size());
        const MUPatchPtr patch = *manager.products.front().patches.begin();
        ASSERT_EQ(1u, patch->items.size());
        auto file = std::dynamic_pointer_cast<MUEntityFile>(patch->items[0]);
        EXPECT_EQ(c.owner, file->owner);
        EXPECT_EQ(c.group, file->group);
        EXPECT_EQ(c.setMask, file->setMask);
        EXPECT_EQ(c.clearMask, file->clearMask);
    }
}

// Each list holds a good patch 1, a broken patch 2 and a good patch 3: the
// failure is logged, patch 1 stays filed, patches 2 and 3 are not.
TEST_F(PatchListTest, ABrokenPatchEndsItsListAndKeepsWhatWasFiled) {
    struct Case {
        const char* name;
        // A patch with no child nodes is accepted, as patch 1 shows, but one that holds just an
        // XML comment and no package is a failure.
        const char* patch2;
        // Each text must occur somewhere in the log. Some carry positions or a source line number,
        // so they have to change together with the layout of the list below or with the number in
        // the message.
        std::vector<const char*> logLines;
    } cases[] = {
        {"unsupported item",
         "<patch version=\"2\"><package><file name=\"a\" target=\"/opt/qsd/a\" md5=\"m\"/>\n<script/><shell/></package>"
         "</patch>",
         {"Failed to parse the patch file at  (line 4 column 1)\nUnsupported item type: script  (line 4 column 1)\n"}},
        {"md5 missing",
         "<patch version=\"2\"><package>\n<file name=\"a\" target=\"/opt/qsd/a\"/></package></patch>",
         {"Failed to parse the patch file at  (line 4 column 1)\n"
          "parse error: attribute 'md5' is empty at  (line 4 column 1)\n"}},
        {"md5 empty", "<patch version=\"2\"><package><file name=\"a\" target=\"/opt/qsd/a\" md5=\"\"/></package></patch>",
         {"parse error: attribute 'md5' is empty at "}},
        {"no package", "<patch version=\"2\"><!-- only a remark --></patch>",
         {"An internal error occured in Mordival, rev.", "MicroUpdateManager, line 194."}},
        {"empty patch version", "<patch version=\"\"/>", {"Unable to process patch config: list.xml: "}},
        {"patch version missing", "<patch/>", {"Unable to process patch config: list.xml: "}},
        {"name leaves the source",
         "<patch version=\"2\"><package><file name=\"../../etc/shadow\" target=\"/opt/qsd/a\" md5=\"m\"/></package>"
         "</patch>",
         {"Failed to parse the patch file at ", "../../etc/shadow"}},
        {"absolute name", "<patch version=\"2\"><package><file name=\"/etc/shadow\" target=\"/opt/qsd/a\" md5=\"m\"/>"
                          "</package></patch>",
         {"Failed to parse the patch file at ", "/etc/shadow"}},
        {"relative target", "<patch version=\"2\"><package><file name=\"a\" target=\"etc/a\" md5=\"m\"/></package>"
                            "</patch>",
         {"The patch target 'etc/a' is not a file inside the product's directories /opt/qsd and /usr/local/qsd. at "}},
        {"target outside the product", "<patch version=\"2\"><package><file name=\"a\" target=\"/etc/a\" md5=\"m\"/>"
                                       "</package></patch>",
         {"The patch target '/etc/a' is not a file inside the product's directories"}},
        {"target with ..", "<patch version=\"2\"><package><file name=\"a\" target=\"/opt/qsd/../etc/a\" md5=\"m\"/>"
                           "</package></patch>",
         {"The patch target '/opt/qsd/../etc/a' is not a file inside the product's directories"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put("list.xml", std::string("<patches><product id=\"quarn\" version=\"12.0.18\">\n<patch version=\"1\"/>\n") +
                            c.patch2 + "\n<patch version=\"3\"/>\n</product></patches>\n");
        MicroUpdateManager manager(fetcher.get(), nullptr);
        load(manager, "list.xml");
        ASSERT_EQ(1u, manager.products.size());
        // Patch 3 is valid and would be filed if reading went on, so its absence shows that the
        // rest of the list was dropped.
        EXPECT_EQ(std::vector<std::string>{"1"}, versionsOf(manager.products.front()));
        const std::string log = logText();
        // The list's own failure record is expected in every case, whatever more specific text the
        // case asks for in addition.
        EXPECT_NE(std::string::npos, log.find("Unable to process patch config: list.xml: ")) << log;
        for (const char* line : c.logLines) EXPECT_NE(std::string::npos, log.find(line)) << line << "\n" << log;
    }
}

TEST_F(PatchListTest, AProductVersionMissingForTheRightProductEndsTheList) {
    // The middle element names the build's product but has no version. Unlike a product that does
    // not fit, which is skipped, this ends the list: patch 1 stays and patch 3 is not reached
    // although its element is complete.
    put("list.xml",
        "<patches>\n"
        "<product id=\"quarn\" version=\"12.0.18\"><patch version=\"1\"/></product>\n"
        "<product id=\"quarn\"><patch version=\"2\"/></product>\n"
        "<product id=\"quarn\" version=\"12.0.18\"><patch version=\"3\"/></product>\n"
        "</patches>\n");
    MicroUpdateManager manager(fetcher.get(), nullptr);
    load(manager, "list.xml");
    ASSERT_EQ(1u, manager.products.size());
    EXPECT_EQ(std::vector<std::string>{"1"}, versionsOf(manager.products.front()));
    EXPECT_TRUE(logged("Unable to process patch config: list.xml: "));
}

TEST_F(PatchListTest, AListThatCannotBeFetchedIsLoggedAndTheNextOneRead) {
    put("good.xml", "<patches><product id=\"quarn\" version=\"12.0.18\"><patch version=\"7\"/></product></patches>");
    // Both failing lists come before the good one, so patch 7 can be filed only if the loader goes
    // on after each failure. The first does not exist and the second leads out of the source.
    build->patches = {"missing.xml", "../outside.xml", "good.xml"};
    MicroUpdateManager manager(fetcher.get(), nullptr);
    manager.loadPatches(build);
    ASSERT_EQ(1u, manager.products.size());
    EXPECT_EQ(std::vector<std::string>{"7"}, versionsOf(manager.products.front()));
    EXPECT_TRUE(logged("Unable to process patch config: missing.xml: "));
    EXPECT_TRUE(logged("Unable to process patch config: ../outside.xml: "));
}

TEST_F(PatchListTest, TheXmlLayerFailuresReachTheLoader) {
    struct Case {
        const char* name;
        const char* content;
        // The wrong root element is expected to carry code 1.
        int code;  // -2: TinyXML's own id
    } cases[] = {
        {"not well-formed", "<patches><product>", -2},
        {"wrong root", "<patch-list/>", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put("list.xml", c.content);
        MicroUpdateManager manager(fetcher.get(), nullptr);
        build->patches = {"list.xml"};
        // Here the failure leaves loadPatches() as a tinybind::err instead of being logged and
        // passed over, so a caller has to expect it. The same failure arriving as an error, or no
        // exception at all, fails the test.
        try {
            manager.loadPatches(build);
            ADD_FAILURE() << "no exception";
        } catch (const tinybind::err& e) {
            // For text that is not well-formed the exception type alone is checked, because the
            // number belongs to the XML library.
            if (c.code != -2) {
                EXPECT_EQ(c.code, e.code) << e.text;
            }
        } catch (const error& e) {
            ADD_FAILURE() << "error: " << e.text();
        }
        EXPECT_TRUE(manager.products.empty());
    }
}

TEST_F(PatchListTest, FindPatchAndProductPatchesAnswerByExactTexts) {
    // Versions 2, 10 and 9 tell numeric from textual order: compared as text, 9 would come last
    // and be taken for the newest.
    put("list.xml",
        "<patches><product id=\"quarn\" version=\"12.0.18\"><patch version=\"2\"/><patch version=\"10\"/>"
        "<patch version=\"9\"/></product></patches>");
    MicroUpdateManager manager(fetcher.get(), nullptr);
    load(manager, "list.xml");
    MUPatchPtr newest = manager.findPatch("quarn", "12.0.18");
    ASSERT_TRUE(newest);
    EXPECT_EQ("10", newest->patchVersion.toString());
    // The version 12.0.018 equals 12.0.18 when compared as a version, but the lookup goes by text
    // and finds nothing.
    EXPECT_FALSE(manager.findPatch("quarn", "12.0.018"));
    EXPECT_FALSE(manager.findPatch("other", "12.0.18"));
    EXPECT_EQ(3u, manager.getProductPatches("quarn", "12.0.18").size());
    // An unknown product version gives an empty set, not an exception.
    EXPECT_TRUE(manager.getProductPatches("quarn", "12.0.19").empty());
}

TEST_F(PatchListTest, ABuildWithoutListsReadsNothing) {
    MicroUpdateManager manager(fetcher.get(), nullptr);
    manager.loadPatches(build);
    EXPECT_TRUE(manager.products.empty());
    // The log must not mention parseUrl, which shows that no list was even tried, not merely that
    // none was filed.
    EXPECT_FALSE(logged("MicroUpdateManager::parseUrl"));
}

}  // namespace

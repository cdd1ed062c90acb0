// Applying patches end to end: a loopback HTTP update source serves the patch
// lists and files, the files land in the product's tree (each test case runs
// in a sandbox of its own), commands run through the shell, the installed-patch
// database and its plain list are written, and a stand-in of the panel's
// service script records the restart.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "catalog/Build.h"
#include "catalog/Release.h"
#include "common/error.h"
#include "common/md5rep.h"
#include "components/ComponentManager.h"
#include "components/QmComponent.h"
#include "driver/Options.h"
#include "engine/Bootstrapper.h"
#include "patches/MUInstalledDB.h"
#include "patches/MicroUpdateManager.h"
#include "run/ProductsProgress.h"
#include "tests/catalog/catalog_test_support.h"
#include "tests/patches/patches_test_support.h"
#include "tests/sources/download_test_support.h"

namespace {

using patches_test::PatchSourceTest;

// Each test writes a patch list, then process() builds a new manager, loads the list through the
// fetcher and applies it; the checks read the tree, the database, the log and the service's
// record. The checksums in the list are computed from the served files, so they match what is
// downloaded. The server has to run before the fetcher is made, and the release has to count as
// installed before patches are processed. Options and database records are process-wide, so
// TearDown restores them.
std::string md5Of(const std::string& path) {
    char text[md5_text_length];
    return md5_file(path.c_str(), text) ? text : "";
}

// lstat reports a link as a link. A missing path gives 0, which cannot equal an expected value
// that includes S_IFREG.
mode_t modeOf(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

class PatchRunTest : public PatchSourceTest {
protected:
    void SetUp() override {
        PatchSourceTest::SetUp();
        // A copy of the options, because tests change the shared object and TearDown assigns this
        // one back.
        options_ = Options::instance();
        // The old content and mode 0640 are the baseline that the undo test compares with.
        // Removing the service's files in /tmp clears both the restart log and the exit status
        // that an earlier test may have left.
        ASSERT_EQ(0, std::system("rm -rf /opt/qsd /tmp/qsd-service.* && mkdir -p /opt/qsd/etc && "
                                 "printf 'old\\n' > /opt/qsd/etc/app.conf && chmod 0640 /opt/qsd/etc/app.conf && "
                                 "rm -rf /root/.mordival /var/zorvandel && mkdir -p /etc/init.d"));
        const std::string service = std::string(MORDIVAL_SOURCE_DIR) + "/tests/fixtures/patches/qsd-service";
        ASSERT_EQ(0, std::system(("cp '" + service + "' /etc/init.d/qsd").c_str()));

        MUInstalledDB& db = MUInstalledDB::instance();
        saved_.swap(db.products);
        // A flag left over from an earlier test would make this database look unsaved from the
        // start.
        db.changed = false;

        put("patches/12.0.18/app.conf", "new\n");
        put("patches/12.0.18/extra.conf", "extra\n");
        ASSERT_TRUE(server_.start(source, dir + "/http.log"));
        // The address is known only once the server has started, so the fetcher is replaced here.
        // From now on every list and file is read over HTTP.
        fetcher.reset(new FileFetcher(server_.url(), dir + "/cache"));
        build->patches = {"patches/12.0.18/list.xml"};

        base_ = std::make_shared<QmComponent>(build, "base", "Base of quarn", "", std::vector<BuildInfKeyPackages>());
        base_->installMode = QmComponent::UP2DATE;
        // Equal installed and available versions mean the component itself has nothing to update,
        // which leaves the patches as the only work.
        base_->installedVersion = base_->availableVersion = "12.0.18";
        components_.addNode(base_);
        catalog_test::Installed system;
        system.install("quarn-release", "12.0.18");
        // The release's state is worked out from a repository where quarn-release 12.0.18 is
        // installed; the assertion after it stops the test if that did not take effect.
        build->release->calculateState(system.repository);
        ASSERT_TRUE(build->release->isCurrentlyInstalled());
    }
    void TearDown() override {
        server_.stop();
        MUInstalledDB::instance().products.swap(saved_);
        // Cleared along with the swap, so that no later code takes the test's changes for unsaved
        // records.
        MUInstalledDB::instance().changed = false;
        Options::instance() = options_;
        PatchSourceTest::TearDown();
    }

    // A patch list for 12.0.18 with the given patch elements.
    void list(const std::string& patches) {
        // The list is always written to the same path, so a second call changes what the next
        // process() loads.
        put("patches/12.0.18/list.xml", "<patches><product id=\"quarn\" version=\"12.0.18\">" + patches +
                                            "</product></patches>");
    }
    // The opening tag is left unfinished on purpose: `extra` has to bring the closing ">". It may
    // put attributes before it, as in create_new="true">, or child elements after it.
    std::string fileItem(const std::string& name, const std::string& target, const std::string& extra = "") {
        return "<file name=\"" + name + "\" target=\"" + target + "\" md5=\"" +
               md5Of(source + "/patches/12.0.18/" + name) + "\" " + extra + "</file>";
    }
    // The action reads its settings from an XML element, so one is built here by hand and the
    // action is added to the build as if it came from its description.
    void postPatchAction(const std::string& command) {
        TiXmlElement element("action");
        element.SetAttribute("sequence", "post-patch");
        element.SetAttribute("exec-cmd", command);
        build->bootstrapperActions.push_back(std::make_shared<Bootstrapper::Action_ExecCmd>(&element, "R"));
    }
    // Reads the lists and applies what is needed.
    bool process() {
        // A new manager for each run means that a second run can know about the first only through
        // the database. The result is true when something was applied and false when there was
        // nothing to do.
        manager_.reset(new MicroUpdateManager(fetcher.get(), &components_));
        manager_->loadPatches(build);
        return manager_->processPatches(nullptr, nullptr);
    }
    std::string recorded() {
        const InstalledPatch* last = MUInstalledDB::instance().lastPatch("quarn", "12.0.18");
        return last ? last->version.toString() : "none";
    }

    download_test::HttpServer server_;
    ComponentManager components_;
    std::shared_ptr<QmComponent> base_;
    std::unique_ptr<MicroUpdateManager> manager_;

private:
    Options options_;
    std::vector<InstalledProduct> saved_;
};

TEST_F(PatchRunTest, AppliesRecordsAndRestarts) {
    list("<patch version=\"1\"/>"
         "<patch version=\"2\" timestamp=\"1772300000\"><package>" +
         fileItem("app.conf", "/opt/qsd/etc/app.conf",
                  "><permissions><user name=\"root\" exec=\"true\"/><group name=\"daemon\" read=\"false\"/>"
                  "<others read=\"true\"/></permissions>") +
         fileItem("extra.conf", "/opt/qsd/etc/extra.conf", "create_new=\"true\">") +
         "<shell cmd=\"echo ran &gt;&gt; /opt/qsd/ran; echo noise &gt;&amp;2\"/>"
         "</package></patch>");
    // The variable is unquoted, so printf would write one line for each word in it. The "2" and
    // newline expected below thus show that it held a single version.
    postPatchAction("printf '%s\\n' $MICROUPDATE_VERSION > /opt/qsd/post-patch");

    EXPECT_TRUE(process());
    EXPECT_EQ("new\n", readFile("/opt/qsd/etc/app.conf"));
    // The list adjusts the mode that the file had. From 0640, exec for the user gives 0740, no
    // read for the group gives 0700, and read for others gives 0704.
    EXPECT_EQ(static_cast<mode_t>(S_IFREG | 0704), modeOf("/opt/qsd/etc/app.conf"));
    struct stat st;
    ASSERT_EQ(0, ::stat("/opt/qsd/etc/app.conf", &st));
    EXPECT_EQ(0u, st.st_uid);
    EXPECT_EQ(1u, st.st_gid);  // daemon
    EXPECT_EQ("extra\n", readFile("/opt/qsd/etc/extra.conf"));
    // No permissions are given for the new file, so it gets 0644.
    EXPECT_EQ(static_cast<mode_t>(S_IFREG | 0644), modeOf("/opt/qsd/etc/extra.conf"));
    // The command also wrote to standard error; that does not make the item fail.
    EXPECT_EQ("ran\n", readFile("/opt/qsd/ran"));
    EXPECT_EQ("2\n", readFile("/opt/qsd/post-patch"));
    // Nothing kept aside is left in the tree.
    EXPECT_EQ("app.conf\nextra.conf\n", commandOutput("ls -A /opt/qsd/etc"));

    EXPECT_EQ("2", recorded());
    EXPECT_EQ("quarn-12.0.18-2", readFile("/var/zorvandel/installed-patches"));
    const std::string saved = readFile("/root/.mordival/microupdates.xml");
    EXPECT_NE(std::string::npos, saved.find("<patch version=\"2\" timestamp=\"1772300000\" installed-at=\""));
    // The saved database is readable by its owner only.
    EXPECT_EQ(static_cast<mode_t>(S_IFREG | 0600), modeOf("/root/.mordival/microupdates.xml"));
    // Two patches in the list still lead to a single restart line.
    EXPECT_EQ("restart\n", readFile("/tmp/qsd-service.log"));
    // The three items are the two files and the shell command.
    EXPECT_TRUE(logged("Patch quarn-12.0.18~patch2 installation summary: 3 items applied, 0 items skipped, 0 items "
                       "failed."));
    EXPECT_TRUE(logged("Patches were installed successfully."));

    // The next run finds it applied and does nothing.
    EXPECT_FALSE(process());
    EXPECT_TRUE(logged("Patch for quarn 12.0.18 will not be installed since it is already applied."));
    EXPECT_EQ("restart\n", readFile("/tmp/qsd-service.log"));
}

TEST_F(PatchRunTest, AFailingItemUndoesThePatch) {
    // The failing command comes last, so both files are already in place when it fails and there
    // is something to undo.
    const std::string items = fileItem("app.conf", "/opt/qsd/etc/app.conf", ">") +
                              fileItem("extra.conf", "/opt/qsd/etc/extra.conf", "create_new=\"true\">");
    list("<patch version=\"1\"><package>" + items + "<shell cmd=\"echo half &gt; /opt/qsd/ran; exit 3\"/>" +
         "</package></patch>");
    try {
        process();
        ADD_FAILURE() << "applied";
    } catch (const error& e) {
        // The message shows the command as the shell saw it: the escaped &gt; of the list is a
        // plain ">" again.
        EXPECT_NE(std::string::npos,
                  e.text().find("Patch quarn-12.0.18~patch1 was not installed: item 3 failed (the command 'echo half "
                                "> /opt/qsd/ran; exit 3' exited with status 3); its changes were undone."))
            << e.text();
    }
    EXPECT_EQ("old\n", readFile("/opt/qsd/etc/app.conf"));
    EXPECT_EQ(static_cast<mode_t>(S_IFREG | 0640), modeOf("/opt/qsd/etc/app.conf"));
    // extra.conf did not exist before the patch, so undoing means removing it. The -A option would
    // also show hidden copies left behind.
    EXPECT_EQ("app.conf\n", commandOutput("ls -A /opt/qsd/etc"));
    EXPECT_EQ("none", recorded());
    // No log file means the service was not restarted for a patch that failed.
    EXPECT_NE(0, ::access("/tmp/qsd-service.log", F_OK));

    // Not recorded, so the next run tries it again.
    list("<patch version=\"1\"><package>" + items + "<shell cmd=\"true\"/></package></patch>");
    EXPECT_TRUE(process());
    EXPECT_EQ("new\n", readFile("/opt/qsd/etc/app.conf"));
    EXPECT_EQ("1", recorded());
}

TEST_F(PatchRunTest, TheOptionsSteerIt) {
    // The command appends, so the file ends up with one "x" for each time the patch was applied.
    list("<patch version=\"1\"><package><shell cmd=\"echo x &gt;&gt; /opt/qsd/runs\"/></package></patch>");
    Options::instance().skipPatch = true;
    EXPECT_FALSE(process());
    EXPECT_TRUE(logged("Patches will not be installed since --skip-patch option was specified."));
    EXPECT_NE(0, ::access("/opt/qsd/runs", F_OK));

    Options::instance().skipPatch = false;
    EXPECT_TRUE(process());
    EXPECT_FALSE(process());
    // --reinstall-patch applies the installed patch once more.
    Options::instance().reinstallPatch = true;
    EXPECT_TRUE(process());
    // Two lines for three unskipped runs: the first applied the patch, the second found it
    // recorded, and the third applied it again because of the option.
    EXPECT_EQ("x\nx\n", readFile("/opt/qsd/runs"));
}

TEST_F(PatchRunTest, HostileListsAreRefusedWhole) {
    const struct {
        const char* what;
        std::string patches;
        const char* text;
    } cases[] = {
        {"outside the tree", "<patch version=\"1\"><package>" + fileItem("app.conf", "/etc/passwd", ">") +
                                 "</package></patch>",
         "The patch target '/etc/passwd' is not a file inside the product's directories"},
        {"climbing out", "<patch version=\"1\"><package>" + fileItem("app.conf", "/opt/qsd/../../etc/passwd", ">") +
                             "</package></patch>",
         "is not a file inside the product's directories"},
        {"a file from outside the source", "<patch version=\"1\"><package>" +
                                               fileItem("../../../etc/passwd", "/opt/qsd/etc/app.conf", ">") +
                                               "</package></patch>",
         "Failed to parse the patch file at"},
        {"a version that is not one", "<patch version=\"1;reboot\"/>", "the patch version '1;reboot' is not a version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        list(c.patches);
        // A refused list is logged and leaves the product table empty, so process() has nothing to
        // do and returns false instead of throwing. The second case starts with /opt/qsd/ and
        // leaves it through "..", so comparing the prefix alone would not be enough.
        EXPECT_FALSE(process());
        EXPECT_TRUE(manager_->products.empty());
        EXPECT_TRUE(logged(c.text)) << logText();
    }
    EXPECT_EQ("old\n", readFile("/opt/qsd/etc/app.conf"));
}

TEST_F(PatchRunTest, ThePatchesShowInTheReleaseProgress) {
    const struct {
        const char* what;
        const char* command;
        int state;
        int percent;
    } cases[] = {
        {"applied", "true", ProductsProgress::state_in_progress, 100},
        {"failed", "exit 1", ProductsProgress::state_failed, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case records patch 1. Without this the second case would find it already
        // applied and never run its command.
        MUInstalledDB::instance().products.clear();
        list(std::string("<patch version=\"1\"><package><shell cmd=\"") + c.command + "\"/></package></patch>");
        // The progress object is not handed to the manager, so it has to exist before process()
        // for the updates to reach it.
        ProductsProgress progress;
        try {
            // The failing case throws, as it should; only the reported progress matters here, so
            // the error is dropped.
            process();
        } catch (const error&) {
        }
        std::vector<ProductsProgress::Item> items;
        progress.get_progress(items);
        ASSERT_EQ(1u, items.size());
        EXPECT_EQ(build->release.lock(), items[0].release);
        // An applied patch reaches 100 percent but leaves the release in progress, not finished,
        // while a failed one is reported as failed at 0.
        EXPECT_EQ(c.state, items[0].state);
        EXPECT_EQ(c.percent, items[0].percent);
    }
}

TEST_F(PatchRunTest, AFailedRestartIsAWarning) {
    list("<patch version=\"1\"/>");
    // The service script takes its exit status from this file; the 1 shows up in the warning
    // below.
    download_test::writeFile("/tmp/qsd-service.status", "1\n");
    // The restart comes after the patch is in place, so its failure neither undoes the patch nor
    // changes the result, and the patch is still recorded.
    EXPECT_TRUE(process());
    EXPECT_EQ("restart\n", readFile("/tmp/qsd-service.log"));
    EXPECT_TRUE(logged("Warning: the panel service restart (/etc/init.d/qsd restart) exited with status 1."));
    EXPECT_EQ("1", recorded());
}

}  // namespace

// Patch items against real files and a real shell.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "common/error.h"
#include "common/strutil.h"
#include "patches/MUEntityFile.h"
#include "patches/MUPatch.h"
#include "tests/patches/patches_test_support.h"

namespace {

using patches_test::PatchSourceTest;

// Takes single patch items through prepare, apply and then commit or undo, checking state and
// files along the way. A command item gets its state from how the shell ended. A file item is
// checked in prepare, which throws when it refuses a target or checksum, and changes the tree only
// in apply. The old file stays aside until commit removes it or undo puts it back. Applied targets
// are added to the shared list patchedFiles, which the file fixture clears before each test.
TEST_F(PatchSourceTest, CommandItemsCountByTheirExitStatus) {
    // A shell returns 127 for a command it cannot find. A shell that kills itself through $$ has
    // no exit status at all, so that case has a text of its own. An empty command succeeds.
    struct Case {
        const char* command;
        MUEntity::State state;
        const char* failure;
    } cases[] = {
        {"exit 1", MUEntity::Failed, "the command 'exit 1' exited with status 1"},
        {"echo fine", MUEntity::Applied, ""},
        // Programs warn on standard error and still succeed.
        {"echo warning >&2; exit 0", MUEntity::Applied, ""},
        {"no-such-command-anywhere", MUEntity::Failed, "the command 'no-such-command-anywhere' exited with status 127"},
        {"kill -9 $$", MUEntity::Failed, "the command 'kill -9 $$' was killed by signal 9"},
        {"", MUEntity::Applied, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        MUEntityCmd item(c.command);
        // Preparing a command does not try it: even the unknown program reaches Prepared. Its
        // fault shows only after apply, in `state` and `failure` and not as an exception.
        item.prepare();
        EXPECT_EQ(MUEntity::Prepared, item.state);
        item.apply();
        EXPECT_EQ(c.state, item.state);
        EXPECT_EQ(c.failure, item.failure);
    }
    EXPECT_TRUE(logged("Executing     echo fine"));
    EXPECT_TRUE(logged("warning"));
}

class FileItemTest : public PatchSourceTest {
protected:
    void SetUp() override {
        PatchSourceTest::SetUp();
        put("patches/new.conf", "new content\n");
        // Taken from the served file itself, so an item built with md5_ passes the checksum test.
        md5_ = md5_of_file(source + "/patches/new.conf");
        // The product's tree: each test case runs in a sandbox of its own.
        system_ = "/opt/qsd/etc";
        ASSERT_EQ(0, std::system("rm -rf /opt/qsd && mkdir -p /opt/qsd/etc"));
        // The list is global, and the tests compare it as a whole, so entries from an earlier test
        // would break them.
        patchedFiles.clear();
    }
    void writeTarget(const std::string& name, mode_t mode) {
        const std::string path = system_ + "/" + name;
        std::ofstream(path) << "old content\n";
        // The mode is set explicitly because the one given at creation depends on the umask. The
        // temporary stream is already closed here.
        ASSERT_EQ(0, ::chmod(path.c_str(), mode));
    }
    mode_t modeOf(const std::string& path) {
        struct stat st;
        // lstat is needed so that a link can be told from the file it points to.
        EXPECT_EQ(0, ::lstat(path.c_str(), &st));
        return st.st_mode;
    }

    std::string md5_;
    std::string system_;
};

TEST_F(FileItemTest, ReplacesTheTargetWithItsPermissions) {
    writeTarget("app.conf", 0640);
    MUEntityFile item(*fetcher, "patches/new.conf", system_ + "/app.conf", md5_, false);
    // The last two arguments are mode bits to add and bits to remove. From 0640, adding 04001
    // gives 04641 and removing 040 gives 04601.
    item.setPermissions("root", "", 04001, 040);
    item.prepare();
    EXPECT_EQ(MUEntity::Prepared, item.state);
    EXPECT_EQ("old content\n", readFile(system_ + "/app.conf"));  // nothing changes before apply
    item.apply();
    EXPECT_EQ(MUEntity::Applied, item.state);
    EXPECT_EQ("new content\n", readFile(system_ + "/app.conf"));
    // Linux can clear the set-user-ID bit when the owner changes, so this mode also shows that the
    // bit is still there after the owner was set.
    EXPECT_EQ(static_cast<mode_t>(S_IFREG | 04601), modeOf(system_ + "/app.conf"));
    EXPECT_EQ(std::vector<std::string>{system_ + "/app.conf"}, patchedFiles);
    // The old file is kept aside until the patch ends.
    EXPECT_EQ(0, std::system(("ls -A " + system_ + " | grep -q '^[.]backup'").c_str()));
    item.commit();
    EXPECT_EQ("app.conf\n", commandOutput("ls -A " + system_));
}

TEST_F(FileItemTest, ALinkIsReplacedAsTheFileItPointsTo) {
    writeTarget("real.conf", 0600);
    ASSERT_EQ(0, ::symlink("real.conf", (system_ + "/link.conf").c_str()));
    MUEntityFile item(*fetcher, "patches/new.conf", system_ + "/link.conf", md5_, false);
    // From the file's own 0600, adding 0040 gives 0640, and 0002 was not set anyway. Starting from
    // the link's 0777 would have given 0775.
    item.setPermissions("", "", 0040, 0002);
    item.prepare();
    item.apply();
    item.commit();
    // The link stays a link; the file gets the new content and keeps its own
    // mode, not the link's 0777.
    EXPECT_TRUE(S_ISLNK(modeOf(system_ + "/link.conf")));
    EXPECT_EQ("new content\n", readFile(system_ + "/real.conf"));
    EXPECT_EQ(static_cast<mode_t>(S_IFREG | 0640), modeOf(system_ + "/real.conf"));
    // The recorded path is that of the real file, not of the link named in the item.
    EXPECT_EQ(std::vector<std::string>{system_ + "/real.conf"}, patchedFiles);
}

TEST_F(FileItemTest, HostileTargetsAreRefused) {
    writeTarget("app.conf", 0644);
    // Two links lead out of the tree: one is a directory in the middle of a path, the other is the
    // target itself. Each has its own message in the table below.
    ASSERT_EQ(0, std::system("mkdir -p /etc/mordival-test && echo secret > /etc/mordival-test/shadow && "
                             "ln -s /etc/mordival-test /opt/qsd/etc/escape && "
                             "ln -s /etc/mordival-test/shadow /opt/qsd/etc/shadow-link && "
                             "mkdir /opt/qsd/etc/dir.conf"));
    // The path alone settles the first group. "/opt/qsdx/app.conf" shares its first letters with
    // the tree but not its directory, and "/opt/qsd/./etc/app.conf" is refused although it would
    // resolve to a file inside.
    const struct {
        std::string target;
        const char* text;
    } cases[] = {
        {"/etc/mordival-test/shadow", "is not a file inside the product's directories"},
        {"/opt/qsd/../etc/mordival-test/shadow", "is not a file inside the product's directories"},
        {"/opt/qsd/./etc/app.conf", "is not a file inside the product's directories"},
        {"opt/qsd/etc/app.conf", "is not a file inside the product's directories"},
        {"/opt/qsd", "is not a file inside the product's directories"},
        {"/opt/qsdx/app.conf", "is not a file inside the product's directories"},
        {"/opt/qsd/etc/app\n.conf", "is not a file inside the product's directories"},
        {"", "is not a file inside the product's directories"},
        {"/opt/qsd/etc/escape/shadow", "lies below the symbolic link '/opt/qsd/etc/escape'"},
        {"/opt/qsd/etc/shadow-link", "is a link to '/etc/mordival-test/shadow', outside the product's directories"},
        {"/opt/qsd/etc/dir.conf", "is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // Creating new files is allowed here, so a refusal cannot come from the target merely
        // being absent.
        MUEntityFile item(*fetcher, "patches/new.conf", c.target, md5_, true);
        try {
            item.prepare();
            ADD_FAILURE() << "prepared";
        } catch (const error& e) {
            EXPECT_NE(std::string::npos, e.text().find(c.text)) << e.text();
        }
        EXPECT_NE(MUEntity::Prepared, item.state);
    }
    // The file outside the tree still has its content after all the attempts.
    EXPECT_EQ("secret\n", readFile("/etc/mordival-test/shadow"));
    // The other tree of the product is as good as the first.
    ASSERT_EQ(0, std::system("mkdir -p /usr/local/qsd/bin"));
    MUEntityFile other(*fetcher, "patches/new.conf", "/usr/local/qsd/bin/tool", md5_, true);
    other.prepare();
    EXPECT_EQ(MUEntity::Prepared, other.state);
}

TEST_F(FileItemTest, UndoPutsTheOldFilesBack) {
    writeTarget("app.conf", 0640);
    MUEntityFile replaced(*fetcher, "patches/new.conf", system_ + "/app.conf", md5_, false);
    MUEntityFile created(*fetcher, "patches/new.conf", system_ + "/created.conf", md5_, true);
    for (MUEntityFile* item : {&replaced, &created}) {
        item->prepare();
        item->apply();
    }
    EXPECT_EQ("new content\n", readFile(system_ + "/created.conf"));
    // Undone in the reverse of the order in which they were applied.
    created.undo();
    replaced.undo();
    EXPECT_EQ("old content\n", readFile(system_ + "/app.conf"));
    EXPECT_EQ(static_cast<mode_t>(S_IFREG | 0640), modeOf(system_ + "/app.conf"));
    // An item that created its file undoes that by removing it, while one that replaced a file
    // restores content and mode.
    EXPECT_NE(0, ::access((system_ + "/created.conf").c_str(), F_OK));
    // Nothing is left behind: no copy kept aside, no temporary file.
    EXPECT_EQ("app.conf\n", commandOutput("ls -A " + system_));
}

TEST_F(FileItemTest, SkipsWhatIsNotThere) {
    // The link exists but its target does not, so it counts as a missing file.
    ASSERT_EQ(0, ::symlink((system_ + "/nowhere").c_str(), (system_ + "/dangling").c_str()));
    struct Case {
        const char* target;
        bool createNew;
        MUEntity::State state;
    } cases[] = {
        {"/missing.conf", false, MUEntity::Skipped},
        {"/dangling", false, MUEntity::Skipped},
        {"/no-dir/new.conf", true, MUEntity::Skipped},
        {"/created.conf", true, MUEntity::Applied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // Allowing new files covers the file only: /no-dir/new.conf is skipped because its
        // directory is missing. A skip is a state and not an error, so neither call throws.
        MUEntityFile item(*fetcher, "patches/new.conf", system_ + c.target, md5_, c.createNew);
        item.prepare();
        item.apply();
        EXPECT_EQ(c.state, item.state);
    }
    EXPECT_EQ(static_cast<mode_t>(S_IFREG | 0644), modeOf(system_ + "/created.conf"));
    // Only the last case was applied; skipped items leave no entry.
    EXPECT_EQ(std::vector<std::string>{system_ + "/created.conf"}, patchedFiles);
}

TEST_F(FileItemTest, PrepareRefusesWhatCannotBeDone) {
    writeTarget("app.conf", 0644);
    struct Case {
        const char* owner;
        const char* group;
        const char* md5;
        const char* text;
    } cases[] = {
        {"no-such-user-here", "", nullptr, "User named 'no-such-user-here' does not exist on this system."},
        {"", "no-such-group-here", nullptr, "Group named 'no-such-group-here' does not exist on this system."},
        {"", "", "00000000000000000000000000000000", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "md5");
        // A null md5 in the table means the right checksum, so that only the user or group is at
        // fault in those cases.
        MUEntityFile item(*fetcher, "patches/new.conf", system_ + "/app.conf", c.md5 ? c.md5 : md5_, false);
        item.setPermissions(c.owner, c.group, 0, 0);
        try {
            item.prepare();
            ADD_FAILURE() << "prepared";
        } catch (const error& e) {
            // For the wrong checksum it is enough that prepare throws; its message is not pinned.
            if (c.text) {
                EXPECT_EQ(std::string(c.text) + "\n", e.text());
                EXPECT_EQ(4, e.cls);
            }
        }
        EXPECT_NE(MUEntity::Prepared, item.state);
    }
    // All refusals came before apply, so the target is untouched.
    EXPECT_EQ("old content\n", readFile(system_ + "/app.conf"));
    MUEntityFile overlap(*fetcher, "patches/new.conf", system_ + "/app.conf", md5_, false);
    // The same bit is both added and removed, which has no sensible result, so prepare throws
    // instead of choosing one.
    overlap.setPermissions("", "", 0400, 0400);
    EXPECT_THROW(overlap.prepare(), error);
}

}  // namespace

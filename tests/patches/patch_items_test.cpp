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

TEST_F(PatchSourceTest, CommandItemsCountByTheirStandardError) {
    struct Case {
        const char* command;
        MUEntity::State state;
    } cases[] = {
        {"exit 1", MUEntity::Applied},
        {"echo fine", MUEntity::Applied},
        {"echo warning >&2; exit 0", MUEntity::Failed},
        {"no-such-command-anywhere", MUEntity::Failed},
        {"", MUEntity::Applied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        MUEntityCmd item(c.command);
        item.prepare();
        EXPECT_EQ(MUEntity::Prepared, item.state);
        item.apply();
        EXPECT_EQ(c.state, item.state);
    }
    EXPECT_TRUE(logged("Executing     echo fine"));
}

class FileItemTest : public PatchSourceTest {
protected:
    void SetUp() override {
        PatchSourceTest::SetUp();
        put("patches/new.conf", "new content\n");
        md5_ = md5_of_file(source + "/patches/new.conf");
        system_ = dir + "/system";
        ASSERT_EQ(0, ::mkdir(system_.c_str(), 0755));
        patchedFiles.clear();
    }
    void writeTarget(const std::string& name, mode_t mode) {
        const std::string path = system_ + "/" + name;
        std::ofstream(path) << "old content\n";
        ASSERT_EQ(0, ::chmod(path.c_str(), mode));
    }
    mode_t modeOf(const std::string& path) {
        struct stat st;
        EXPECT_EQ(0, ::lstat(path.c_str(), &st));
        return st.st_mode;
    }

    std::string md5_;
    std::string system_;
};

TEST_F(FileItemTest, ReplacesTheTargetWithItsPermissions) {
    writeTarget("app.conf", 0640);
    MUEntityFile item(*fetcher, "patches/new.conf", system_ + "/app.conf", md5_, false);
    item.setPermissions("root", "", 04001, 040);
    item.prepare();
    EXPECT_EQ(MUEntity::Prepared, item.state);
    EXPECT_EQ("old content\n", readFile(system_ + "/app.conf"));  // nothing changes before apply
    item.apply();
    EXPECT_EQ(MUEntity::Applied, item.state);
    EXPECT_EQ("new content\n", readFile(system_ + "/app.conf"));
    EXPECT_EQ(static_cast<mode_t>(S_IFREG | 04601), modeOf(system_ + "/app.conf"));
    EXPECT_EQ(std::vector<std::string>{system_ + "/app.conf"}, patchedFiles);
}

TEST_F(FileItemTest, ALinkIsReplacedByAFile) {
    writeTarget("real.conf", 0600);
    ASSERT_EQ(0, ::symlink((system_ + "/real.conf").c_str(), (system_ + "/link.conf").c_str()));
    MUEntityFile item(*fetcher, "patches/new.conf", system_ + "/link.conf", md5_, false);
    item.setPermissions("", "", 0, 0002);
    item.prepare();
    item.apply();
    EXPECT_EQ(static_cast<mode_t>(S_IFREG | 0775), modeOf(system_ + "/link.conf"));
    EXPECT_EQ("old content\n", readFile(system_ + "/real.conf"));
}

TEST_F(FileItemTest, SkipsWhatIsNotThere) {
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
        MUEntityFile item(*fetcher, "patches/new.conf", system_ + c.target, md5_, c.createNew);
        item.prepare();
        item.apply();
        EXPECT_EQ(c.state, item.state);
    }
    EXPECT_EQ(static_cast<mode_t>(S_IFREG | 0644), modeOf(system_ + "/created.conf"));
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
        MUEntityFile item(*fetcher, "patches/new.conf", system_ + "/app.conf", c.md5 ? c.md5 : md5_, false);
        item.setPermissions(c.owner, c.group, 0, 0);
        try {
            item.prepare();
            ADD_FAILURE() << "prepared";
        } catch (const error& e) {
            if (c.text) {
                EXPECT_EQ(std::string(c.text) + "\n", e.text());
                EXPECT_EQ(4, e.cls);
            }
        }
        EXPECT_NE(MUEntity::Prepared, item.state);
    }
    EXPECT_EQ("old content\n", readFile(system_ + "/app.conf"));
    MUEntityFile overlap(*fetcher, "patches/new.conf", system_ + "/app.conf", md5_, false);
    overlap.setPermissions("", "", 0400, 0400);
    EXPECT_THROW(overlap.prepare(), error);
}

}  // namespace

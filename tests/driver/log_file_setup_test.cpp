// The log file's name and its /tmp compatibility link, against real files in
// a private directory that stands in for /tmp and the log directory.

#include "driver/LogFileSetup.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "tests/common/log_test_support.h"

namespace {

// 2021-03-04 09:15:07 UTC.
const std::time_t kStart = 1614849307;

// Holds the process in UTC while it lives, because the expected file names contain local times.
// The destructor puts the former zone back, so later tests see no change.
class UtcZone {
public:
    UtcZone() {
        const char* tz = std::getenv("TZ");
        // An unset TZ and an empty one mean different things to the C library, so the flag is kept
        // apart from the saved text.
        had_ = tz != nullptr;
        // The text is copied, since the pointer from getenv may no longer be valid after the
        // setenv below.
        if (had_) saved_ = tz;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    ~UtcZone() {
        if (had_)
            ::setenv("TZ", saved_.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    bool had_ = false;
    std::string saved_;
};

// Replaces whatever the file held. The stream closes on return, so the content is written before
// the next step looks at the file.
void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// readlink adds no terminating zero, so the string is built from the returned length. A path that
// is missing or is no link gives an empty string.
std::string linkTarget(const std::string& path) {
    char buffer[4096];
    const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
    return n < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(n));
}

// lstat looks at the name itself. stat would follow the link and report its target, or fail on a
// dangling one.
bool isSymlink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A symbolic link to a regular file counts as false here, so a check on a path also proves that no
// link stands there.
bool isRegular(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Collects the names before returning, so callers can delete the files while they go through the
// list. A directory that cannot be opened gives an empty list.
std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* entry = ::readdir(d)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(d);
    }
    return names;
}

}  // namespace

// The per-run name stops at the minute: 09:15:07 gives 0915, and 40 seconds later it is 09:15:47,
// which gives 0915 again.
TEST(LogFileName, FixedOrPerRunByLocalStartTime) {
    UtcZone utc;
    EXPECT_EQ(driver::logFileNameFor(kStart, false), "mordival3.log");
    EXPECT_EQ(driver::logFileNameFor(kStart, true), "mordival3_2021-03-04_0915.log");
    // Two runs in the same minute share the per-run file.
    EXPECT_EQ(driver::logFileNameFor(kStart + 40, true), driver::logFileNameFor(kStart, true));
}

// Both calls get the same path and time, so only the eight hex digits at the end can make the
// names differ.
TEST(LogFileName, BackupNamesAreUniqueBesideTheLog) {
    UtcZone utc;
    const std::string first = driver::logBackupName("/var/log/x/mordival3.log", kStart);
    const std::string second = driver::logBackupName("/var/log/x/mordival3.log", kStart);
    const std::regex shape(R"(/var/log/x/mordival3\.log\.backup_2021-03-04_091507\.[0-9a-f]{8})");
    EXPECT_TRUE(std::regex_match(first, shape)) << first;
    EXPECT_TRUE(std::regex_match(second, shape)) << second;
    EXPECT_NE(first, second);
}

// The paths and helpers below are public because the arrange and check functions of the table are
// lambdas outside the class.
class CompatibilityLinkTest : public LogStateTest {
protected:
    void SetUp() override {
        LogStateTest::SetUp();
        tmp = dir + "/tmp";
        logDir = dir + "/log";
        ASSERT_EQ(::mkdir(tmp.c_str(), 01777), 0);
        // mkdir applies the umask to its mode, so chmod sets the exact bits afterwards.
        ASSERT_EQ(::chmod(tmp.c_str(), 01777), 0);
        ASSERT_EQ(::mkdir(logDir.c_str(), 0700), 0);
        link = tmp + "/mordival3.log";
        log = logDir + "/mordival3.log";
    }

public:
    using LogStateTest::dir;
    using LogStateTest::readFile;

    std::string logText() { return Log::pendingStream.str(); }

    std::string tmp, logDir, link, log;
};

// One row of the table: arrange prepares the files before prepareCompatibilityLink runs, and check
// looks at the result.
struct LinkCase {
    const char* name;
    std::function<void(CompatibilityLinkTest&)> arrange;
    std::function<void(CompatibilityLinkTest&)> check;
};

TEST_F(CompatibilityLinkTest, Cases) {
    const std::vector<LinkCase> cases = {
        {"a free name gets the link",
         [](CompatibilityLinkTest&) {},
         [](CompatibilityLinkTest& t) {
             EXPECT_TRUE(isSymlink(t.link));
             EXPECT_EQ(linkTarget(t.link), t.log);
             EXPECT_EQ(t.logText(), "");
         }},
        {"an old log of ours becomes the log",
         [](CompatibilityLinkTest& t) { writeFile(t.link, "old run\n"); },
         [](CompatibilityLinkTest& t) {
             EXPECT_EQ(CompatibilityLinkTest::readFile(t.log), "old run\n");
             struct stat st;
             ASSERT_EQ(::lstat(t.log.c_str(), &st), 0);
             // writeFile asks for no special mode, so with a usual umask the old file was readable
             // by others. The log must end up private to its owner.
             EXPECT_EQ(st.st_mode & 07777, 0600u);
             EXPECT_EQ(linkTarget(t.link), t.log);
         }},
        {"an old log of ours beside an existing log becomes a backup",
         [](CompatibilityLinkTest& t) {
             writeFile(t.log, "current\n");
             writeFile(t.link, "older\n");
         },
         [](CompatibilityLinkTest& t) {
             EXPECT_EQ(CompatibilityLinkTest::readFile(t.log), "current\n");
             std::vector<std::string> backups;
             for (const std::string& name : namesIn(t.logDir))
                 if (name != "mordival3.log") backups.push_back(name);
             // An ASSERT, because the lines below read the first element.
             ASSERT_EQ(backups.size(), 1u);
             // The time zone is not fixed in this test, so the pattern checks only the shape of
             // the date and time.
             EXPECT_TRUE(std::regex_match(backups[0], std::regex(R"(mordival3\.log\.backup_\d{4}-\d\d-\d\d_\d{6}\.[0-9a-f]{8})")))
                 << backups[0];
             EXPECT_EQ(CompatibilityLinkTest::readFile(t.logDir + "/" + backups[0]), "older\n");
             EXPECT_EQ(linkTarget(t.link), t.log);
         }},
        {"a dangling link stays and the failure is logged",
         [](CompatibilityLinkTest& t) { ASSERT_EQ(::symlink((t.dir + "/nowhere").c_str(), t.link.c_str()), 0); },
         [](CompatibilityLinkTest& t) {
             EXPECT_EQ(linkTarget(t.link), t.dir + "/nowhere");
             // Opening the log through the link would have created this file.
             EXPECT_FALSE(isRegular(t.dir + "/nowhere"));
             EXPECT_NE(t.logText().find("Unable to create compatibility symlink in /tmp for : " + t.log),
                       std::string::npos)
                 << t.logText();
         }},
        {"a link to another file is neither followed nor replaced",
         [](CompatibilityLinkTest& t) {
             writeFile(t.dir + "/precious", "keep me\n");
             ASSERT_EQ(::symlink((t.dir + "/precious").c_str(), t.link.c_str()), 0);
         },
         [](CompatibilityLinkTest& t) {
             EXPECT_EQ(linkTarget(t.link), t.dir + "/precious");
             EXPECT_EQ(CompatibilityLinkTest::readFile(t.dir + "/precious"), "keep me\n");
             // Here the link has a target, and neither a new log nor a message is expected, unlike
             // the dangling link above.
             EXPECT_FALSE(isRegular(t.log));
             EXPECT_EQ(t.logText(), "");
         }},
        {"somebody else's file is not taken over",
         [](CompatibilityLinkTest& t) {
             writeFile(t.link, "planted\n");
             // Changing the owner needs root, which is why the whole test is skipped for other
             // users.
             ASSERT_EQ(::chown(t.link.c_str(), 65534, 65534), 0);
         },
         [](CompatibilityLinkTest& t) {
             EXPECT_TRUE(isRegular(t.link));
             EXPECT_FALSE(isRegular(t.log));
             EXPECT_NE(t.logText().find("Unable to backup " + t.link + ". Skip it"), std::string::npos)
                 << t.logText();
         }},
        {"a file with a second name is not taken over",
         [](CompatibilityLinkTest& t) {
             writeFile(t.dir + "/secret", "root only\n");
             // A hard link gives the same file two names. Moving it or changing its mode would
             // touch the other name's file as well, so both names must still be there afterwards.
             ASSERT_EQ(::link((t.dir + "/secret").c_str(), t.link.c_str()), 0);
         },
         [](CompatibilityLinkTest& t) {
             EXPECT_TRUE(isRegular(t.link));
             EXPECT_TRUE(isRegular(t.dir + "/secret"));
             EXPECT_FALSE(isRegular(t.log));
             EXPECT_NE(t.logText().find("Unable to backup "), std::string::npos) << t.logText();
         }},
    };

    // The check stands before the loop, so without root none of the rows run, even those that need
    // no change of owner.
    if (::geteuid() != 0) GTEST_SKIP() << "handing a file to another owner needs root";
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows use the same directories. What an earlier row left, such as its link or backup,
        // would change the start of the next one.
        for (const std::string& name : namesIn(tmp)) ::unlink((tmp + "/" + name).c_str());
        for (const std::string& name : namesIn(logDir)) ::unlink((logDir + "/" + name).c_str());
        for (const char* name : {"nowhere", "precious", "secret"}) ::unlink((dir + "/" + std::string(name)).c_str());
        // Emptied for each row, so that a check for no message sees only what this row logged.
        Log::pendingStream.str(std::string());
        c.arrange(*this);
        driver::prepareCompatibilityLink(link, log, kStart);
        c.check(*this);
    }
}

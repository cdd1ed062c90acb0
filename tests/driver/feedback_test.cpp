// The consent markers and identity files under /var/zorvandel. The paths are
// fixed, so these cases run only inside tests/sandbox.sh (feedback_test.sh),
// where the root file system is a throwaway copy.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "run/Feedback.h"

namespace {

// Checks the feedback consent markers and the product and group id files by calling the functions
// of run/Feedback.h and then looking at the real files. Because the paths are fixed, the fixture
// skips its tests unless the host name is the sandbox's, and it wipes the directory before and
// after each test that runs. Two tables drive the loops: markerStates gives the starting states
// for consent, and writers pairs each identity function with its file. The loops clear the
// directory again between rows where a row must not see the files of the last one.
bool inSandbox() {
    // The zeroed buffer and the size less one keep a terminating zero even if a long host name is
    // cut off.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return false;
    return std::string(name) == "mordival-sandbox";
}

// lstat does not follow links, so a dangling symbolic link also counts as existing.
bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Permission bits, or -1 when missing.
int modeOf(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return -1;
    // The mask keeps the set-id and sticky bits too, so a comparison with 0755 or 0600 fails if
    // one of them is set.
    return static_cast<int>(st.st_mode & 07777);
}

// A missing file reads as an empty string, so a test for an empty file also needs exists() or
// modeOf().
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An empty text still creates the file, which is how markers are made. A file that is already
// there keeps its mode.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class FeedbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip returns from SetUp and the test body does not run, but googletest still calls
        // TearDown.
        if (!inSandbox()) GTEST_SKIP() << "writes /var/zorvandel: runs inside tests/sandbox.sh only";
        // A fixed mask makes the expected modes independent of the caller's: with 022, mkdir's
        // 0755 stays 0755.
        oldMask_ = ::umask(022);
        clear();
    }
    void TearDown() override {
        // TearDown also runs after a skip; without this check it would delete the directory on a
        // real host.
        if (!inSandbox()) return;
        clear();
        ::umask(oldMask_);
        // The build switch belongs to the process, not to the files, so wiping the directory does
        // not reset it.
        setFeedbackAllowedByBuild(false);
    }
    // rm -f also succeeds when nothing is there, and it removes the plain file that the failure
    // tests put in the directory's place. A failed ASSERT leaves only this function, not the test
    // that called it.
    static void clear() { ASSERT_EQ(std::system("rm -rf /var/zorvandel"), 0); }
    static void makeDir() { ASSERT_EQ(::mkdir(feedbackDirectory, 0755), 0); }
    // Creates the directory even when both flags are false, which is how the tests get an empty
    // one. For no directory at all, callers must not call this.
    static void markers(bool enabled, bool disabled) {
        if (!exists(feedbackDirectory)) makeDir();
        if (enabled) writeFile(feedbackEnabledFile, "");
        if (disabled) writeFile(feedbackDisabledFile, "");
    }

private:
    mode_t oldMask_ = 022;
};

// A starting state for the consent tests; the name goes into the trace of a failure.
struct Markers {
    const char* name;
    bool enabled;
    bool disabled;
};
// The order matters: the expected states in ConsentStateFromMarkers and the indexes in
// ShouldSendFollowsBuildConsentAndDefault refer to it by position.
const Markers markerStates[] = {
    {"no directory", false, false},
    {"enabled", true, false},
    {"disabled", false, true},
    {"both", true, true},
};

TEST_F(FeedbackTest, ConsentStateFromMarkers) {
    // Same order as markerStates. With both markers present, disabled wins.
    const int expected[] = {FeedbackUndecided, FeedbackEnabled, FeedbackDisabled, FeedbackDisabled};
    for (std::size_t i = 0; i < std::size(markerStates); ++i) {
        SCOPED_TRACE(markerStates[i].name);
        clear();
        // Entry 0 stands for no directory, and markers(false, false) would create one.
        if (i > 0) markers(markerStates[i].enabled, markerStates[i].disabled);
        EXPECT_EQ(feedbackConsentState(), expected[i]);
        EXPECT_EQ(feedbackConsentUndecided(), expected[i] == FeedbackUndecided);
    }
    // Only existence counts, not what a marker holds.
    clear();
    markers(false, false);
    writeFile(feedbackEnabledFile, "no\n");
    EXPECT_EQ(feedbackConsentState(), FeedbackEnabled);
    // An empty directory is undecided.
    clear();
    markers(false, false);
    EXPECT_EQ(feedbackConsentState(), FeedbackUndecided);
}

TEST_F(FeedbackTest, EnableAndDisableLeaveExactlyOneMarker) {
    for (const Markers& start : markerStates) {
        // Four starting states with two answers each give eight runs, including those where the
        // chosen marker is already there.
        for (bool yes : {true, false}) {
            SCOPED_TRACE(std::string(start.name) + (yes ? " -> enable" : " -> disable"));
            clear();
            if (start.enabled || start.disabled) markers(start.enabled, start.disabled);
            setFeedbackConsent(yes);
            EXPECT_EQ(modeOf(feedbackDirectory), 0755);
            const char* present = yes ? feedbackEnabledFile : feedbackDisabledFile;
            const char* absent = yes ? feedbackDisabledFile : feedbackEnabledFile;
            // The mode is checked before the content, since a missing marker would also read as
            // empty but gives -1 here.
            EXPECT_EQ(modeOf(present), 0600);
            EXPECT_EQ(readFile(present), "");
            EXPECT_FALSE(exists(absent));
            EXPECT_EQ(feedbackConsentState(), yes ? FeedbackEnabled : FeedbackDisabled);
        }
    }
}

// A marker left from an older run with other contents and mode is replaced.
TEST_F(FeedbackTest, ExistingMarkerIsReplacedWithTheMarkerMode) {
    markers(false, false);
    writeFile(feedbackEnabledFile, "stale");
    // Set explicitly because the fixture's umask would have kept the group and others from getting
    // write permission.
    ASSERT_EQ(::chmod(feedbackEnabledFile, 0666), 0);
    setFeedbackConsent(true);
    EXPECT_EQ(readFile(feedbackEnabledFile), "");
    EXPECT_EQ(modeOf(feedbackEnabledFile), 0600);
}

TEST_F(FeedbackTest, ConsentFailureIsAnError) {
    // A plain file where the directory belongs.
    writeFile(feedbackDirectory, "");
    // The plain file stays in place for both answers. It stops root as well, since a path cannot
    // lead through something that is not a directory, whereas permission bits would not stop root.
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "enable" : "disable");
        try {
            setFeedbackConsent(yes);
            ADD_FAILURE() << "no error";
        } catch (const error& e) {
            EXPECT_EQ(e.cls, 4);
            // The text is matched only up to the common start of the file names, so one check
            // serves both answers.
            EXPECT_NE(e.text().find("/var/zorvandel/feedback-"), std::string::npos) << e.text();
        }
    }
}

// Pairs a function that writes an identity file with the path it must write to, so both go through
// the same checks.
struct Writer {
    const char* name;
    void (*write)(const std::string&);
    const char* path;
};
const Writer writers[] = {
    {"product", writeFeedbackProduct, feedbackProductFile},
    {"group id", writeFeedbackGroupId, feedbackGroupIdFile},
};

TEST_F(FeedbackTest, IdentityFilesHoldTheTextExactly) {
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        clear();
        w.write("zqh-sn");
        EXPECT_EQ(modeOf(feedbackDirectory), 0755);
        EXPECT_EQ(readFile(w.path), "zqh-sn");
        // Readable by all, unlike the consent markers with their 0600.
        EXPECT_EQ(modeOf(w.path), 0644);
        // A shorter value replaces the longer one completely.
        w.write("g1");
        EXPECT_EQ(readFile(w.path), "g1");
        w.write("");
        // Needed because readFile gives an empty string for a missing file as well.
        EXPECT_TRUE(exists(w.path));
        EXPECT_EQ(readFile(w.path), "");
        w.write(" spaced value\n");
        EXPECT_EQ(readFile(w.path), " spaced value\n");
    }
    // Each writer touches its own file only.
    clear();
    writeFeedbackProduct("p");
    EXPECT_FALSE(exists(feedbackGroupIdFile));
    writeFeedbackGroupId("g");
    // Read after the group id was written, so it also shows that the second write left the first
    // file alone.
    EXPECT_EQ(readFile(feedbackProductFile), "p");
}

TEST_F(FeedbackTest, IdentityWriteFailureIsAnError) {
    writeFile(feedbackDirectory, "");
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        try {
            w.write("zqh");
            ADD_FAILURE() << "no error";
        } catch (const error& e) {
            EXPECT_EQ(e.cls, 4);
            // The message must name the writer's own path, which tells the two writers apart.
            EXPECT_NE(e.text().find(std::string("Failed to open the file ") + w.path + " for writing"),
                      std::string::npos)
                << e.text();
        }
    }
}

TEST_F(FeedbackTest, ReadProductTrimsAndDefaults) {
    EXPECT_EQ(readFeedbackProduct(), "quarn");  // no directory at all
    // Blanks and line ends are cut at both ends only: "  zqh-sn  \r\n" gives "zqh-sn", while "two
    // words" keeps its inner blank. If nothing is left, the default "quarn" is returned.
    const struct {
        const char* content;
        const char* expected;
    } cases[] = {
        {"", "quarn"},
        {" \n\t", "quarn"},
        {"zqh-sn", "zqh-sn"},
        {"zqh-mn\n", "zqh-mn"},
        {"  zqh-sn  \r\n", "zqh-sn"},
        {"two words", "two words"},
    };
    // writeFile does not create directories, so this one must exist before the loop.
    makeDir();
    for (const auto& c : cases) {
        writeFile(feedbackProductFile, c.content);
        EXPECT_EQ(readFeedbackProduct(), c.expected) << '"' << c.content << '"';
    }
    // Written and read back.
    writeFeedbackProduct("zqh-mn");
    EXPECT_EQ(readFeedbackProduct(), "zqh-mn");
}

// The only case that sets the process-wide "undecided counts as yes" switch:
// it checks the table before and after.
TEST_F(FeedbackTest, ShouldSendFollowsBuildConsentAndDefault) {
    // Expected answers for one build setting and one marker state, before and after the default is
    // switched.
    struct Row {
        bool build;
        int markers;  // index into markerStates
        bool beforeDefault;
        bool afterDefault;
    };
    // Only the row with the build allowing and no marker changes, from false to true. A build that
    // forbids feedback wins over every marker state, and a disabled marker wins over the default.
    const Row rows[] = {
        {false, 0, false, false}, {false, 1, false, false}, {false, 2, false, false}, {false, 3, false, false},
        {true, 0, false, true},   {true, 1, true, true},    {true, 2, false, false},  {true, 3, false, false},
    };
    for (int phase = 0; phase < 2; ++phase) {
        // The switch is set between the two passes and is not turned back here, so the pass
        // without it has to come first.
        if (phase == 1) setFeedbackDefaultWhenUndecided();
        for (const Row& r : rows) {
            const Markers& m = markerStates[r.markers];
            SCOPED_TRACE(std::string(m.name) + (r.build ? ", build allows" : ", build forbids") +
                         (phase ? ", undecided counts as yes" : ""));
            clear();
            // Index 0 must stay without a directory, so markers() is not called for it.
            if (r.markers > 0) markers(m.enabled, m.disabled);
            setFeedbackAllowedByBuild(r.build);
            EXPECT_EQ(shouldSendFeedback(), phase ? r.afterDefault : r.beforeDefault);
        }
    }
}

}  // namespace

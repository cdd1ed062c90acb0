// The shared status area and stage/step progress, read back by a second
// process at the record's published offsets. The Progress and StatusArea
// suites run inside tests/sandbox.sh (status_area_test.sh).

#include "run/Progress.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/Messages.h"
#include "common/error.h"
#include "engine_test_support.h"

using namespace engine_test;

// copyBounded against a field whose old contents show what it must keep.
TEST(CopyBounded, CutsTerminatesAndKeepsTheRest) {
    struct Case {
        std::string text;
        unsigned size;
        std::string expected;  // the field's 8 bytes afterwards
    };
    const Case cases[] = {
        {"abc", 8, std::string("abc\0xxxx", 8)},
        {"abcdefg", 8, std::string("abcdefg\0", 8)},
        {"abcdefghij", 8, std::string("abcdefg\0", 8)},
        {std::string("ab\0cd", 5), 8, std::string("ab\0\0\0\0xx", 8)},  // as strncpy: zeros up to the cut
        {"", 8, std::string("\0xxxxxxx", 8)},
        {"abc", 1, std::string("\0xxxxxxx", 8)},
        {"abcdefghij", 4, std::string("abc\0xxxx", 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + std::to_string(c.size));
        char field[8];
        std::memset(field, 'x', sizeof field);
        copyBounded(field, c.text, c.size);
        EXPECT_EQ(std::string(field, sizeof field), c.expected);
    }
}

namespace {

// Each named field of the area must read as given (a field the reader did
// not report reads as empty).
void expectFields(const AreaFields& f, const std::vector<std::pair<std::string, std::string>>& expected) {
    for (const auto& field : expected) {
        const auto it = f.find(field.first);
        EXPECT_EQ(it == f.end() ? std::string() : it->second, field.second) << "field " << field.first;
    }
}


class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        ENGINE_SANDBOX_ONLY();
        removeSegment();
    }
    void TearDown() override {
        if (inSandbox()) removeSegment();
    }
};

}  // namespace

TEST_F(ProgressTest, SecondProcessReadsStageAndStepAtTheRecordOffsets) {
    Progress::stage(3, 20);
    Progress::step("pkg-a", "Downloading a");
    Progress::step("pkg-b", "Downloading b");
    Progress::setCookie("c00kie");

    AreaFields f = readAreaFromOutside();
    expectFields(f, {{"stage", "3"},
                     {"stage_n", "4"},
                     {"stage_id", "download"},
                     {"stage_title", Messages::get("progress_stage_download")},
                     {"step", "2"},
                     {"step_n", "20"},
                     {"step_id", "pkg-b"},
                     {"step_title", "Downloading b"},
                     {"finished", "0"},
                     {"failed", "0"},
                     {"error", ""},
                     {"cookie", "c00kie"}});

    SegmentInfo seg = segmentInfo();
    ASSERT_TRUE(seg.present);
    EXPECT_EQ(seg.size, 20564u);
    EXPECT_EQ(seg.perms, 0600u);
    EXPECT_EQ(seg.uid, 0u);
}

TEST_F(ProgressTest, StageTableAndStepReset) {
    struct Case {
        unsigned stage;
        const char* id;
        const char* titleKey;
    };
    const Case cases[] = {{0, "init", "progress_stage_init"},
                          {1, "prep", "progress_stage_prep"},
                          {2, "resolv", "progress_stage_resolv"},
                          {3, "download", "progress_stage_download"},
                          {4, "inst", "install_start"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Progress::step("old", "old step");
        Progress::fail("old failure");
        Progress::stage(c.stage, 7);
        AreaFields f = readAreaFromOutside();
        expectFields(f, {{"stage", std::to_string(c.stage)},
                         {"stage_n", "4"},
                         {"stage_id", c.id},
                         {"stage_title", Messages::get(c.titleKey)},
                         {"step", "0"},
                         {"step_n", "7"},
                         {"step_id", ""},
                         {"step_title", ""},
                         {"finished", "0"},
                         {"failed", "0"}});
    }
}

TEST_F(ProgressTest, UnknownStageKeepsThePreviousIdAndTitle) {
    Progress::stage(2, 3);
    Progress::step("x", "y");
    Progress::stage(9, 5);
    AreaFields f = readAreaFromOutside();
    expectFields(f, {{"stage", "9"},
                     {"stage_n", "4"},
                     {"stage_id", "resolv"},
                     {"stage_title", Messages::get("progress_stage_resolv")},
                     {"step", "0"},
                     {"step_n", "5"},
                     {"step_id", ""}});
}

TEST_F(ProgressTest, StepsBeyondTheAnnouncedCountRaiseIt) {
    Progress::stage(0, 0);
    AreaFields f = readAreaFromOutside();
    EXPECT_EQ(f["stage"] + "/" + f["stage_n"] + " " + f["step"] + "/" + f["step_n"], "0/4 0/0");
    for (int i = 0; i < 3; ++i) Progress::step("s" + std::to_string(i), "step");
    f = readAreaFromOutside();
    expectFields(f, {{"step", "3"},
                     {"step_n", "3"},
                     {"step_id", "s2"}});
}

// Texts longer than their field keep size - 1 bytes; the cookie is bounded
// by 4096 although its field has 4098 bytes.
TEST_F(ProgressTest, LongTextsAreCutToTheirFields) {
    Progress::stage(4, 1);
    Progress::step(std::string(100, 'i'), std::string(5000, 't'));
    Progress::fail(std::string(9000, 'e'));
    Progress::setCookie(std::string(5000, 'c'));
    AreaFields f = readAreaFromOutside();
    expectFields(f, {{"step_id", std::string(79, 'i')},
                     {"step_title", std::string(4095, 't')},
                     {"error", std::string(8095, 'e')},
                     {"cookie", std::string(4095, 'c')},
                     {"cookie_tail", std::string(3, '\0')}});
}

TEST_F(ProgressTest, FinishAfterFailClearsFailedButKeepsTheText) {
    Progress::stage(4, 1);
    Progress::step("inst", "Installing");
    Progress::fail("apt-get said no");
    AreaFields f = readAreaFromOutside();
    expectFields(f, {{"finished", "1"},
                     {"failed", "1"},
                     {"error", "apt-get said no"}});
    EXPECT_EQ(f["step_id"], "inst") << "the last step stays readable after the end";

    Progress::finish();
    f = readAreaFromOutside();
    expectFields(f, {{"finished", "1"},
                     {"failed", "0"},
                     {"error", "apt-get said no"}});
}

// A segment under the key that root did not make for us (wrong size, open
// to others, made by another user) is replaced by a private one; what was in
// it is never shown.
TEST_F(ProgressTest, UntrustedSegmentIsReplaced) {
    struct Case {
        const char* what;
        uid_t owner;  // the creating process's user
        int size;
        int mode;
    };
    const Case cases[] = {
        {"other size", 0, 4096, 0600},
        {"readable by others", 0, 20564, 0666},
        {"made by another user", 1000, 20564, 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeSegment();
        std::string planted = fromChildProcess([&c](int out) {
            if (c.owner != 0 && (setgid(c.owner) != 0 || setuid(c.owner) != 0)) return;
            int id = shmget(kStatusAreaKey, c.size, IPC_CREAT | IPC_EXCL | c.mode);
            if (id < 0) return;
            void* a = shmat(id, nullptr, 0);
            if (a == reinterpret_cast<void*>(-1)) return;
            std::memcpy(static_cast<char*>(a) + 8, "planted", 8);
            writeAll(out, std::to_string(id));
        });
        ASSERT_FALSE(planted.empty());
        ASSERT_TRUE(segmentInfo().present);

        Progress::stage(1, 10);

        SegmentInfo seg = segmentInfo();
        ASSERT_TRUE(seg.present);
        EXPECT_NE(std::to_string(seg.shmid), planted);
        EXPECT_EQ(seg.size, 20564u);
        EXPECT_EQ(seg.perms, 0600u);
        EXPECT_EQ(seg.uid, 0u);
        EXPECT_EQ(seg.cuid, 0u);
        EXPECT_EQ(readAreaFromOutside()["stage_id"], "prep");
    }
}

// Without shared memory the run goes on against a private copy: the
// progress is kept in the process and nothing is published.
TEST_F(ProgressTest, WithoutSharedMemoryAPrivateCopyIsUsed) {
    const char* shmmax = "/proc/sys/kernel/shmmax";
    std::string saved;
    {
        std::ifstream in(shmmax);
        std::getline(in, saved);
    }
    ASSERT_FALSE(saved.empty());
    {
        std::ofstream out(shmmax);
        out << "1000\n";
    }
    Progress::stage(2, 3);
    Progress::step("resolve", "Resolving");
    Progress::setCookie("kept");
    bool published = segmentInfo().present;
    {
        StatusArea area;
        area.attach();
        EXPECT_FALSE(area.attached());
        EXPECT_EQ(area.record().stage, 2u);
        EXPECT_EQ(area.record().step, 1u);
        EXPECT_STREQ(area.record().step_id, "resolve");
        EXPECT_STREQ(area.record().cookie, "kept");
        area.detach();
    }
    {
        std::ofstream out(shmmax);
        out << saved << "\n";
    }
    EXPECT_FALSE(published);

    // Once shared memory is back the next access uses a segment again.
    Progress::stage(3, 1);
    EXPECT_EQ(readAreaFromOutside()["stage"], "3");
}

TEST_F(ProgressTest, RemoveDeletesTheSegmentAndTheNextWriterStartsFresh) {
    Progress::stage(4, 1);
    Progress::fail("x");
    ASSERT_TRUE(segmentInfo().present);
    {
        StatusArea area;
        area.attach();
        EXPECT_TRUE(area.attached());
        area.remove();
        area.detach();
    }
    EXPECT_FALSE(segmentInfo().present);
    EXPECT_EQ(readAreaFromOutside().count("absent"), 1u);

    Progress::step("first", "First");
    AreaFields f = readAreaFromOutside();
    expectFields(f, {{"stage", "0"},
                     {"stage_n", "0"},
                     {"stage_id", ""},
                     {"step", "1"},
                     {"failed", "0"},
                     {"error", ""}});
}

// Threads of one process are kept apart as other processes are: a reader
// never sees the id of one step with the title of another.
TEST_F(ProgressTest, ThreadsNeverSeeAHalfWrittenStep) {
    Progress::stage(3, 0);
    // Long titles widen the window between the id and the title.
    auto titleOf = [](const std::string& id) { return std::string(4000, id.back()) + id; };
    std::atomic<bool> done{false};
    std::thread writer([&done, &titleOf] {
        for (int i = 0; i < 3000; ++i) {
            std::string id = std::to_string(i);
            Progress::step(id, titleOf(id));
        }
        done = true;
    });
    int torn = 0, reads = 0;
    while (!done) {
        StatusArea area;
        area.attach();
        std::string id = area.record().step_id, title = area.record().step_title;
        area.detach();
        ++reads;
        if (!id.empty() && title != titleOf(id)) ++torn;
    }
    writer.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
}

// A handle that leaves its scope attached (an exception between attach and
// detach) gives the lock back: another process is not blocked forever.
TEST_F(ProgressTest, HandleLeftAttachedReleasesOnDestruction) {
    try {
        StatusArea area;
        area.attach();
        throw error(3, 1, 1, 3);
    } catch (const error&) {
    }
    EXPECT_EQ(probeSlots(), "free free free");
}

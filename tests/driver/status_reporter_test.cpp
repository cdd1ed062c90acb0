// --query-status: the lock state as a report plus the progress kept in the
// shared status area, as text and inside the XML status document. The area
// (a fixed System V key) and the lock file are machine-wide, so these cases
// run only inside tests/sandbox.sh (status_reporter_test.sh).

#include <fcntl.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/Messages.h"
#include "driver/StatusReporter.h"
#include "run/InstanceLock.h"
#include "run/Progress.h"
#include "run/StatusRecord.h"

namespace {

const std::string declaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>)";
const std::string notRunning = "Quarn Installer is not running.";
const std::string locked = "Update operation was locked by another update process.";

bool inSandbox() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return false;
    return std::string(name) == "mordival-sandbox";
}

void removeArea() {
    int id = shmget(kStatusAreaKey, 0, 0);
    if (id >= 0) shmctl(id, IPC_RMID, nullptr);
}

// What the installer would have published.
struct AreaState {
    std::uint32_t stage, stage_n;
    const char* stageId;
    const char* stageTitle;
    std::uint32_t step, step_n;
    const char* stepId;
    const char* stepTitle;
    bool finished, failed;
    const char* error;
};

void publish(const AreaState& s) {
    StatusArea area;
    area.attach();
    StatusRecord& r = area.record();
    r.stage = s.stage;
    r.stage_n = s.stage_n;
    copyBounded(r.stage_id, s.stageId, sizeof r.stage_id);
    copyBounded(r.stage_title, s.stageTitle, sizeof r.stage_title);
    r.step = s.step;
    r.step_n = s.step_n;
    copyBounded(r.step_id, s.stepId, sizeof r.step_id);
    copyBounded(r.step_title, s.stepTitle, sizeof r.step_title);
    r.finished = s.finished;
    r.failed = s.failed;
    copyBounded(r.error, s.error, sizeof r.error);
    area.detach();
}

// A stand-in status server: a process that holds lock slot 1 until a signal
// ends it, which is all stopStatusServer looks for.
class FakeServer {
public:
    FakeServer() {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            int fd = open(InstanceLock::path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            struct flock fl = {};
            fl.l_type = F_WRLCK;
            fl.l_whence = SEEK_SET;
            fl.l_start = 1;
            fl.l_len = 1;
            if (fd < 0 || fcntl(fd, F_SETLK, &fl) != 0) _exit(2);
            if (write(ready[1], "x", 1) != 1) _exit(3);
            for (;;) pause();
        }
        close(ready[1]);
        char c;
        ready_ = read(ready[0], &c, 1) == 1;
        close(ready[0]);
    }
    ~FakeServer() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool ready() const { return ready_; }
    // The signal that ended the process within the time, or 0 while it lives.
    int endedBy(std::chrono::milliseconds within) {
        for (int i = 0; i <= within.count() / 10 && pid_ > 0; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }

    // Whether a signal that ends it has reached the process: it is gone or
    // dying, or SIGTERM or SIGKILL waits for it. A kill() has done its part
    // when it returns, so this needs no waiting.
    bool signalled() {
        int status = 0;
        if (pid_ <= 0 || waitpid(pid_, &status, WNOHANG) == pid_) return true;
        std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
        const unsigned long long fatal = (1ULL << (SIGTERM - 1)) | (1ULL << (SIGKILL - 1));
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("State:", 0) == 0 && line.find_first_of("ZX", 6) != std::string::npos) return true;
            if ((line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0) &&
                (std::stoull(line.substr(7), nullptr, 16) & fatal) != 0)
                return true;
        }
        return false;
    }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

// Whether another process can take lock slot 2 (the area's) right now.
bool areaLockFree() {
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(InstanceLock::path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        struct flock fl = {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = 2;
        fl.l_len = 1;
        _exit(fd >= 0 && fcntl(fd, F_SETLK, &fl) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class StatusReporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!inSandbox()) GTEST_SKIP() << "uses the status area's fixed key: runs inside tests/sandbox.sh only";
        Messages::setLocale("en_US");
        savedXml_ = xmlOutput;
        savedPrefix_ = xmlStatusTaskPrefix;
        savedCerr_ = std::cerr.rdbuf(err_.rdbuf());
        removeArea();
    }
    void TearDown() override {
        if (!inSandbox()) return;
        std::cerr.rdbuf(savedCerr_);
        xmlOutput = savedXml_;
        xmlStatusTaskPrefix = savedPrefix_;
        removeArea();
    }
    std::string errText() const { return err_.str(); }

private:
    bool savedXml_ = false;
    std::string savedPrefix_;
    std::ostringstream err_;
    std::streambuf* savedCerr_ = nullptr;
};

const AreaState downloading = {3, 4, "download", "Downloading packages", 7, 20, "pkg-7", "Download: foo-1.0 & bar",
                               false, false, ""};
const AreaState failedInstall = {4, 4, "inst", "Installing packages", 1, 1, "install", "Installing",
                                 true, true, "Command failed: <rpm>"};
const AreaState finishedStage0 = {0, 4, "init", "Initializing", 0, 0, "", "", true, false, "stale error text"};

struct Case {
    const char* name;
    const AreaState* area;  // null: no area at all
    int level;
    std::string message;
    bool xml;
    std::string expected;
    bool serverStopped;
};

TEST_F(StatusReporterTest, ReportsLockStateAndProgress) {
    const std::string progress0 = R"(<progress><stage stage="0" stage_n="0" id="" title="" />)"
                                  R"(<step step="0" step_n="0" id="" title="" /></progress>)";
    const Case cases[] = {
        {"no area, text", nullptr, 0, notRunning, false, "\n" + notRunning + "\n\n", false},
        {"no area, xml", nullptr, 0, notRunning, true,
         declaration + R"(<mordival status="query_ok" error_message=")" + notRunning + R"(">)" + progress0 +
             "</mordival>\n",
         false},
        {"busy downloading, text", &downloading, 2, locked, false,
         "\nBUSY: " + locked +
             "\n\n"
             "Overall progress: 3/4: - Downloading packages\n"
             "Current step: 7/20: - Download: foo-1.0 & bar\n",
         false},
        {"busy downloading, xml", &downloading, 2, locked, true,
         declaration + R"(<mordival status="query_busy" error_message=")" + locked +
             R"("><progress><stage stage="3" stage_n="4" id="download" title="Downloading packages" />)"
             R"(<step step="7" step_n="20" id="pkg-7" title="Download: foo-1.0 &amp; bar" /></progress></mordival>)"
             "\n",
         false},
        {"failed, text", &failedInstall, 0, notRunning, false,
         "\n" + notRunning +
             "\n\n"
             "Mordival failed: Command failed: <rpm>\n\n"
             "Overall progress: 4/4: - Installing packages\n"
             "Current step: 1/1: - Installing\n",
         true},
        {"failed, xml", &failedInstall, 0, notRunning, true,
         declaration + R"(<mordival status="query_ok" error_message=")" + notRunning +
             R"("><progress finished="true" failed="true"><error>Command failed: &lt;rpm&gt;</error>)"
             R"(<stage stage="4" stage_n="4" id="inst" title="Installing packages" />)"
             R"(<step step="1" step_n="1" id="install" title="Installing" /></progress></mordival>)"
             "\n",
         true},
        {"finished at stage 0, text", &finishedStage0, 0, notRunning, false,
         "\n" + notRunning + "\n\nMordival finished. \n\n", true},
        {"error level writes nothing to stderr", nullptr, 1, "broken", true,
         declaration + R"(<mordival status="query_error" error_message="broken">)" + progress0 + "</mordival>\n",
         false},
    };
    xmlStatusTaskPrefix = "query_";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        removeArea();
        if (c.area) publish(*c.area);
        FakeServer server;
        ASSERT_TRUE(server.ready());
        xmlOutput = c.xml;

        std::ostringstream out;
        StatusReporter(c.level, c.message, "").put(out);
        EXPECT_EQ(out.str(), c.expected);
        EXPECT_EQ(errText(), "");
        // The signal is sent before put() returns.
        if (c.serverStopped)
            EXPECT_EQ(server.endedBy(std::chrono::seconds(60)), SIGTERM);
        else
            EXPECT_FALSE(server.signalled()) << "the server was stopped";
        EXPECT_TRUE(areaLockFree()) << "the area was not given back";
    }
}

// Asking creates an empty area when there is none, as every reader does.
TEST_F(StatusReporterTest, QueryWithoutAreaLeavesAnEmptyOne) {
    std::ostringstream out;
    StatusReporter(0, notRunning, "").put(out);
    int id = shmget(kStatusAreaKey, 0, 0);
    ASSERT_GE(id, 0);
    struct shmid_ds ds;
    ASSERT_EQ(shmctl(id, IPC_STAT, &ds), 0);
    EXPECT_EQ(ds.shm_segsz, sizeof(StatusRecord));
}

}  // namespace

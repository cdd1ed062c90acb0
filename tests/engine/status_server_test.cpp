// The status server on loopback: real TCP clients against the forked daemon.
// Runs inside tests/sandbox.sh (status_server_test.sh).

#include "engine/StatusServer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/Messages.h"
#include "engine_test_support.h"
#include "run/InstanceLock.h"
#include "run/Progress.h"

using namespace engine_test;
using namespace std::chrono_literals;

namespace {

const std::string parseError = "<error text=\"error parse request\" />";
const std::string missingCookie = "<error text=\"not specified secure cookie in request\" />";
const std::string wrongCookie = "<error text=\"secure cookie don't match\" />";
const std::string emptyProgress =
    "<progress><stage stage=\"0\" stage_n=\"0\" id=\"\" title=\"\" />"
    "<step step=\"0\" step_n=\"0\" id=\"\" title=\"\" /></progress>";

int connectTo(const char* address, const char* from = nullptr) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct timeval tv = {5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    if (from) {
        struct sockaddr_in local = {};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from, &local.sin_addr);
        if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            close(fd);
            return -1;
        }
    }
    struct sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(kStatusServerPort);
    inet_pton(AF_INET, address, &addr.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::string readAll(int fd) {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, n);
    if (n < 0) out += "<read failed: " + std::string(strerror(errno)) + ">";
    return out;
}

// One request, ended by the end of our data, and the whole answer.
std::string ask(const std::string& request, const char* address = "127.0.0.1", const char* from = nullptr) {
    int fd = connectTo(address, from);
    if (fd < 0) return "<connect failed: " + std::string(strerror(errno)) + ">";
    size_t done = 0;
    while (done < request.size()) {
        ssize_t n = send(fd, request.data() + done, request.size() - done, MSG_NOSIGNAL);
        if (n <= 0) break;
        done += n;
    }
    shutdown(fd, SHUT_WR);
    std::string answer = readAll(fd);
    close(fd);
    return answer;
}

bool serverListening() {
    int fd = connectTo("127.0.0.1");
    if (fd < 0) return false;
    close(fd);
    return true;
}

// The local address of the listening socket on the server's port, as the
// kernel lists it ("0100007F" loopback, "00000000" any), or "".
std::string listeningAddress() {
    std::ifstream in("/proc/net/tcp");
    std::string line, result;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string slot, local, remote, state;
        f >> slot >> local >> remote >> state;
        if (state == "0A" && local.size() > 5 && local.substr(local.size() - 5) == ":277C")
            result += local.substr(0, local.size() - 5);
    }
    return result;
}

// Whether a process other than this one has the socket `fd` open: a fork
// of ours keeps a copy of it until it ends.
bool socketHeldElsewhere(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    const std::string name = "socket:[" + std::to_string(st.st_ino) + "]";
    const std::string self = std::to_string(getpid());
    bool held = false;
    DIR* proc = opendir("/proc");
    while (struct dirent* p = proc ? readdir(proc) : nullptr) {
        if (!std::isdigit(static_cast<unsigned char>(p->d_name[0])) || self == p->d_name) continue;
        const std::string fds = std::string("/proc/") + p->d_name + "/fd";
        DIR* d = opendir(fds.c_str());
        while (struct dirent* e = d ? readdir(d) : nullptr) {
            char target[256] = {};
            const ssize_t n = readlink((fds + "/" + e->d_name).c_str(), target, sizeof target - 1);
            if (n > 0 && name == std::string(target, n)) held = true;
        }
        if (d) closedir(d);
    }
    if (proc) closedir(proc);
    return held;
}

class StatusServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ENGINE_SANDBOX_ONLY();
        stopServer();
        removeSegment();
    }
    void TearDown() override {
        if (!inSandbox()) return;
        stopServer();
        removeSegment();
    }

    static bool serverGone() { return InstanceLock::test(1) == 0; }

    static void stopServer() {
        stopStatusServer();
        ASSERT_TRUE(eventually(serverGone)) << "the server did not stop";
        // Its port is free again once the process has gone.
        ASSERT_TRUE(eventually([] { return listeningAddress().empty(); }));
    }

    static void start(const std::string& cookie, StatusServerLimits limits = StatusServerLimits()) {
        startStatusServer(cookie, limits);
        ASSERT_TRUE(eventually(serverListening)) << "the server never listened";
    }
};

}  // namespace

TEST_F(StatusServerTest, AnswersWithTheProgressOfTheArea) {
    start("");
    EXPECT_EQ(ask("<status/>"), emptyProgress) << "before any stage";

    Progress::stage(3, 5);
    Progress::step("pkg", "Fetching \"pkg\" & <more>");
    EXPECT_EQ(ask("<status/>"),
              "<progress><stage stage=\"3\" stage_n=\"4\" id=\"download\" title=\"" +
                  Messages::get("progress_stage_download") +
                  "\" /><step step=\"1\" step_n=\"5\" id=\"pkg\" "
                  "title='Fetching &quot;pkg&quot; &amp; &lt;more&gt;' /></progress>")
        << "TinyXML quotes a value that holds a double quote with single quotes";
    EXPECT_FALSE(serverGone()) << "an unfinished installation keeps the server";
}

TEST_F(StatusServerTest, RequestsAreCheckedAgainstTheCookie) {
    struct Case {
        const char* cookie;
        std::string request;
        const std::string* answer;  // nullptr: the progress element
    };
    const Case cases[] = {
        {"", "<status/>", nullptr},
        {"", "<status cookie=\"anything\"/>", nullptr},
        {"", "", &parseError},
        {"", "not xml at all", &parseError},
        {"", "<status", &parseError},
        {"s3cret", "<status/>", &missingCookie},
        {"s3cret", "<?xml version=\"1.0\"?>", &missingCookie},
        {"s3cret", "<status cookie=\"other\"/>", &wrongCookie},
        {"s3cret", "<status cookie=\"S3CRET\"/>", &wrongCookie},
        {"s3cret", "<status cookie=\"s3cre\"/>", &wrongCookie},
        {"s3cret", "<status cookie=\"s3cret\"/>", nullptr},
        {"s3cret", "<anything><x/></anything>", &missingCookie},
        {"s3cret", "<anything cookie=\"s3cret\"><x/></anything>", nullptr},
        {"s3cret", "<status cookie=\"s3cret\"", &parseError},
    };
    std::string runningWith = "-";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("cookie '") + c.cookie + "', request '" + c.request + "'");
        if (runningWith != c.cookie) {
            stopServer();
            start(c.cookie);
            runningWith = c.cookie;
        }
        EXPECT_EQ(ask(c.request), c.answer ? *c.answer : emptyProgress);
    }
}

// Without a cookie nobody outside may ask; with one the server is reachable
// from every address, and an outside peer still needs the cookie when a later
// run cleared it.
TEST_F(StatusServerTest, ListensOnLoopbackUnlessACookieIsSet) {
    ASSERT_EQ(system("ip addr add 10.77.0.1/32 dev lo 2>/dev/null || ip addr show dev lo | grep -q 10.77.0.1"), 0);

    start("");
    EXPECT_EQ(listeningAddress(), "0100007F");
    EXPECT_EQ(ask("<status/>", "10.77.0.1", "10.77.0.1").rfind("<connect failed", 0), 0u);
    stopServer();

    start("k");
    EXPECT_EQ(listeningAddress(), "00000000");
    EXPECT_EQ(ask("<status cookie=\"k\"/>", "10.77.0.1", "10.77.0.1"), emptyProgress);

    Progress::setCookie("");
    EXPECT_EQ(ask("<status/>", "10.77.0.1", "10.77.0.1"), missingCookie);
    EXPECT_EQ(ask("<status cookie=\"k\"/>", "10.77.0.1", "10.77.0.1"), wrongCookie);
    EXPECT_EQ(ask("<status/>"), emptyProgress) << "a local client needs no cookie when none is set";
}

TEST_F(StatusServerTest, SilentClientDelaysNobodyAndIsDroppedAfterItsTime) {
    // The bounds leave a busy machine room: a server that waited for the
    // silent client would answer only after its whole time.
    StatusServerLimits limits;
    limits.requestTimeout = 3s;
    start("", limits);

    const auto connected = std::chrono::steady_clock::now();
    int silent = connectTo("127.0.0.1");
    ASSERT_GE(silent, 0);
    EXPECT_EQ(ask("<status/>"), emptyProgress);
    EXPECT_LT(std::chrono::steady_clock::now() - connected, 2s);

    // The silent one is closed without an answer once its time is up.
    EXPECT_EQ(readAll(silent), "");
    auto waited = std::chrono::steady_clock::now() - connected;
    EXPECT_GE(waited, 2900ms);
    EXPECT_LT(waited, 30s);
    close(silent);
    EXPECT_EQ(ask("<status/>"), emptyProgress);
}

// Oversized requests, clients that vanish before their answer: each costs
// only its own connection.
TEST_F(StatusServerTest, BadClientsDoNotStopTheServer) {
    start("");

    std::string huge = "<status>" + std::string(kStatusRequestLimit, 'x') + "</status>";
    std::string answer = ask(huge);
    EXPECT_TRUE(answer == parseError || answer.rfind("<read failed", 0) == 0) << answer;
    EXPECT_EQ(ask("<status/>"), emptyProgress);

    for (int i = 0; i < 3; ++i) {
        int fd = connectTo("127.0.0.1");
        ASSERT_GE(fd, 0);
        send(fd, "<status/>", 9, MSG_NOSIGNAL);
        shutdown(fd, SHUT_WR);
        struct linger reset = {1, 0};  // close with a reset, before the answer is read
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        close(fd);
    }
    int fd = connectTo("127.0.0.1");
    ASSERT_GE(fd, 0);
    close(fd);  // connected and gone without a word

    EXPECT_EQ(ask("<status/>"), emptyProgress);
    EXPECT_FALSE(serverGone());
}

// The answer that reports the end of the installation is the server's last:
// it exits and takes the status area with it.
TEST_F(StatusServerTest, FinishedInstallationEndsTheServer) {
    struct Case {
        const char* what;
        bool failed;
        std::string expected;
    };
    const std::string stage = "<stage stage=\"4\" stage_n=\"4\" id=\"inst\" title=\"" +
                              Messages::get("install_start") +
                              "\" /><step step=\"1\" step_n=\"1\" id=\"all\" title=\"Installing\" />";
    const Case cases[] = {
        {"failed", true,
         "<progress finished=\"true\" failed=\"true\"><error>dpkg &lt;died&gt; &amp; more</error>" + stage +
             "</progress>"},
        {"succeeded", false, "<progress finished=\"true\">" + stage + "</progress>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start("");
        Progress::stage(4, 1);
        Progress::step("all", "Installing");
        if (c.failed)
            Progress::fail("dpkg <died> & more");
        else
            Progress::finish();
        EXPECT_EQ(ask("<status/>"), c.expected);
        EXPECT_TRUE(eventually(serverGone));
        EXPECT_FALSE(segmentInfo().present) << "the area outlived the server";
        EXPECT_EQ(ask("<status/>").rfind("<connect failed", 0), 0u);
    }
}

TEST_F(StatusServerTest, EndsAtItsLifetime) {
    StatusServerLimits limits;
    limits.lifetime = 1s;
    auto started = std::chrono::steady_clock::now();
    start("", limits);
    ASSERT_TRUE(eventually(serverGone, 30s));
    auto lived = std::chrono::steady_clock::now() - started;
    EXPECT_GE(lived, 900ms);
    EXPECT_FALSE(segmentInfo().present);
}

TEST_F(StatusServerTest, StopEndsTheServerAndRemovesTheArea) {
    start("");
    Progress::stage(2, 3);
    ASSERT_TRUE(segmentInfo().present);
    stopStatusServer();
    EXPECT_TRUE(eventually(serverGone));
    EXPECT_FALSE(segmentInfo().present);

    stopStatusServer();  // none running: nothing happens
    EXPECT_TRUE(serverGone());
}

// A stop that comes right after the start, as early as a caller can send it,
// still ends the server the orderly way: the area goes with it. Each row
// starts and stops a server many times in a row, so that a window of a few
// microseconds between the server becoming findable and its stop handling
// being in place is hit on every run, not by luck.
TEST_F(StatusServerTest, AStopRightAfterTheStartRemovesTheArea) {
    struct Case {
        const char* when;
        bool waitForTheLock;  // spin until lock slot 1 names the server
        int rounds;
    };
    const Case cases[] = {
        {"as soon as the lock names the server", true, 1000},
        {"as soon as the start has returned", false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        int left = 0, outlived = 0, round = 0;
        for (; round < c.rounds && left == 0 && outlived == 0; ++round) {
            startStatusServer("");
            ASSERT_TRUE(segmentInfo().present) << "the start made no area";
            if (c.waitForTheLock) {
                // No sleep between the looks: the stop must come at once.
                const auto end = std::chrono::steady_clock::now() + 30s;
                while (serverGone()) ASSERT_LT(std::chrono::steady_clock::now(), end) << "the server never took its slot";
            }
            stopStatusServer();
            // Done when the server has gone and taken the area with it. A
            // server that had not taken its slot when the stop came would
            // miss the stop and live on: that is a failure too.
            const auto ended = [] { return serverGone() && !segmentInfo().present; };
            const auto end = std::chrono::steady_clock::now() + 20s;
            while (!ended() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
            if (!serverGone()) {
                ++outlived;
                stopServer();  // it was never told: tell it now, to leave a clean slate
            } else if (segmentInfo().present) {
                ++left;
                removeSegment();
            }
        }
        EXPECT_EQ(outlived, 0) << "the server outlived a stop sent right after the start (round " << round << " of "
                               << c.rounds << ")";
        EXPECT_EQ(left, 0) << "the area outlived the server (round " << round << " of " << c.rounds << ")";
    }
}

// A second start keeps the running server (and its pid) and leaves no child
// of ours behind; the cookie it brings is stored all the same.
TEST_F(StatusServerTest, SecondStartKeepsTheRunningServer) {
    start("");
    pid_t server = InstanceLock::test(1);
    ASSERT_NE(server, 0);
    EXPECT_NE(server, getpid());
    startStatusServer("later");
    EXPECT_EQ(InstanceLock::test(1), server);
    EXPECT_EQ(ask("<status/>"), missingCookie);

    int status;
    errno = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD) << "the start left a child to reap";
}

// A server that cannot bind its port ends at once and gives back its slot.
TEST_F(StatusServerTest, PortInUseEndsTheServer) {
    int blocker = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;  // earlier servers' connections may linger in TIME_WAIT
    setsockopt(blocker, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    struct sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(kStatusServerPort);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(blocker, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(blocker, 1), 0);

    startStatusServer("");
    // The server process shares our listening socket (it is a fork of us)
    // until it ends on the failed bind; then closing ours leaves none, and
    // nobody holds slot 1.
    EXPECT_TRUE(eventually([&] { return !socketHeldElsewhere(blocker); }, 60s)) << "the server kept running";
    close(blocker);
    EXPECT_TRUE(listeningAddress().empty());
    EXPECT_TRUE(serverGone());
    EXPECT_EQ(ask("<status/>").rfind("<connect failed", 0), 0u);
}

// The socket between the web front end and the back end: the frame, one
// exchange at a time, the time-outs on both sides, and who may use the socket
// and its directory.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "common/error.h"
#include "web/backend/WebUiFrame.h"
#include "web/backend/WebUiTransport.h"

namespace {

// The back end's own place: each case runs in a sandbox with an empty /run.
const std::string kPath = webui_frame::socketPath;

TEST(WebUiFrame, CompletenessOfReceivedBuffers) {
    struct Case {
        std::string buffer;
        webui_frame::State state;
    } cases[] = {
        {"", webui_frame::State::Incomplete},
        {"12", webui_frame::State::Incomplete},  // the count may go on
        {"0\n", webui_frame::State::Complete},
        {"3\nabc", webui_frame::State::Complete},
        {"3Xabc", webui_frame::State::Complete},  // any one character ends the count
        {" 3\nabc", webui_frame::State::Complete},
        {"3\nab", webui_frame::State::Incomplete},
        {"3\nabcd", webui_frame::State::Invalid},
        {"x\n", webui_frame::State::Invalid},
        {"99999999999999999999\n", webui_frame::State::Invalid},
        {std::to_string(webui_frame::kMaxRequestBytes + 1) + "\n", webui_frame::State::Invalid},
        {"4\n\xc3\xa4\xc3\xa4", webui_frame::State::Complete},  // bytes, not characters
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int>(webui_frame::check(c.buffer, webui_frame::kMaxRequestBytes)),
                  static_cast<int>(c.state))
            << "buffer: " << c.buffer;
    EXPECT_EQ(webui_frame::payload("3\nabc"), "abc");
    EXPECT_EQ(webui_frame::payload("0\n"), "");
    EXPECT_EQ(webui_frame::encode("\xc3\xa4"), "2\n\xc3\xa4");
}

// The blanks before the count are bytes of the frame: with the payload they
// stay within the cap. The count's digits are bounded too, leading zeros
// included.
TEST(WebUiFrame, LeadingBlanksAndCountDigitsAreBounded) {
    const std::size_t cap = 16;
    const struct {
        std::string buffer;
        webui_frame::State state;
        const char* why;
    } cases[] = {
        {std::string(16, ' '), webui_frame::State::Incomplete, ""},
        {std::string(17, ' '), webui_frame::State::Invalid, "more than 16 blank bytes precede the byte count"},
        {std::string(12, '\n') + "4\nabcd", webui_frame::State::Complete, ""},
        {std::string(13, '\n') + "4\nabcd", webui_frame::State::Invalid,
         "the leading blanks and the announced length exceed 16 bytes"},
        {"16\n" + std::string(16, 'a'), webui_frame::State::Complete, ""},
        {std::string(20, '0') + "3\nabc", webui_frame::State::Invalid, "the byte count is longer than 20 digits"},
        {std::string(19, '0') + "3\nabc", webui_frame::State::Complete, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buffer);
        std::string why;
        EXPECT_EQ(static_cast<int>(webui_frame::check(c.buffer, cap, &why)), static_cast<int>(c.state));
        EXPECT_EQ(why, c.why);
    }
}

// A frame read as it trickles in, one byte a read: every byte is looked at
// once. Blanks up to the 4 MiB cap were skipped again after every read, which
// this many reads would have taken hours to get through.
TEST(WebUiFrame, ReaderLooksAtEachByteOnce) {
    const std::string frame = std::string(webui_frame::kMaxRequestBytes - 5, ' ') + "5\nhello";
    webui_frame::Reader reader(webui_frame::kMaxRequestBytes);
    webui_frame::State state = webui_frame::State::Incomplete;
    std::size_t fed = 0;
    for (; fed < frame.size() && state == webui_frame::State::Incomplete; ++fed)
        state = reader.add(&frame[fed], 1);
    EXPECT_EQ(fed, frame.size());
    ASSERT_EQ(static_cast<int>(state), static_cast<int>(webui_frame::State::Complete));
    EXPECT_EQ(reader.payload(), "hello");

    // Its blanks and payload fill the cap exactly: one blank more is over it,
    // found as the count's digit arrives.
    const std::string over = " " + frame;
    reader.clear();
    std::string why;
    for (fed = 0; fed < over.size(); ++fed)
        if (reader.add(&over[fed], 1, &why) == webui_frame::State::Invalid) break;
    EXPECT_EQ(fed, webui_frame::kMaxRequestBytes - 4);
    EXPECT_EQ(why, "the leading blanks and the announced length exceed " +
                       std::to_string(webui_frame::kMaxRequestBytes) + " bytes");
}

// A connection to the socket at `path`; -1 when it cannot be made.
int connectTo(const std::string& path, bool nonBlocking = false) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
    struct sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Connects and writes raw bytes, then reads until the back end closes.
std::string rawExchange(const std::string& bytes) {
    const int fd = connectTo(kPath);
    if (fd < 0) return "connect failed";
    if (!bytes.empty()) ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    std::string answer;
    char piece[256];
    ssize_t n;
    while ((n = ::read(fd, piece, sizeof piece)) > 0) answer.append(piece, static_cast<std::size_t>(n));
    ::close(fd);
    return answer;
}

// Reads until the peer closes or `seconds` pass; "(timed out)" then.
std::string readUntilClosed(int fd, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::string text;
    char piece[256];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        struct pollfd entry = {fd, POLLIN, 0};
        if (left <= 0 || ::poll(&entry, 1, static_cast<int>(left)) <= 0) return "(timed out)";
        const ssize_t n = ::read(fd, piece, sizeof piece);
        if (n <= 0) return text;
        text.append(piece, static_cast<std::size_t>(n));
    }
}

// A piece of the test run in a child process, so that a hang is a failure
// and not the end of the test program: its exit status (-1 when it had to
// be killed at the limit) and the processor time it used.
class Child {
public:
    explicit Child(const std::function<int()>& body) {
        pid_ = ::fork();
        if (pid_ == 0) {
            int code = 3;
            try {
                code = body();
            } catch (...) {
            }
            _exit(code);
        }
    }
    ~Child() {
        if (pid_ > 0 && !done_) finish(0);
    }
    void finish(int limitSeconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
        int status = 0;
        struct rusage usage;
        std::memset(&usage, 0, sizeof usage);
        // Polled, not slept through: the answer comes as soon as it ends.
        while (::wait4(pid_, &status, WNOHANG, &usage) != pid_) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(pid_, SIGKILL);
                ::wait4(pid_, &status, 0, &usage);
                status = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        done_ = true;
        exitStatus = status == -1 || !WIFEXITED(status) ? -1 : WEXITSTATUS(status);
        cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    int exitStatus = -1;
    double cpuSeconds = 0;

private:
    pid_t pid_ = -1;
    bool done_ = false;
};

// One back-end turn in a thread: wait, answer with the request reversed.
class BackEnd {
public:
    explicit BackEnd(int idleSeconds = 30) : transport_(WebUiTransport::BackEnd, idleSeconds, kPath) {}
    void serve(int requests) {
        thread_ = std::thread([this, requests] {
            for (int i = 0; i < requests; ++i) {
                transport_.waitRequest();
                const std::string request = transport_.getRequest();
                transport_.sendAnswerText("<echo>" + request + "</echo>");
            }
        });
    }
    ~BackEnd() {
        if (thread_.joinable()) thread_.join();
    }
    WebUiTransport transport_;

private:
    std::thread thread_;
};

TEST(WebUiTransport, ServesOneExchangePerConnection) {
    BackEnd backEnd;
    struct stat status;
    ASSERT_EQ(::lstat(kPath.c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    backEnd.serve(4);
    EXPECT_EQ(webui_frame::exchange(kPath, "first"), "<echo>first</echo>");
    // A frame over the cap ends its connection without an answer; the back
    // end goes on with the next one.
    EXPECT_EQ(rawExchange("999999999\nxx"), "");
    // A peer that leaves before its frame is complete is given up too.
    EXPECT_EQ(rawExchange("10\nabc"), "");
    EXPECT_EQ(webui_frame::exchange(kPath, std::string(100000, 'a')), "<echo>" + std::string(100000, 'a') + "</echo>");
    EXPECT_EQ(rawExchange("0\n"), "13\n<echo></echo>");
    EXPECT_EQ(webui_frame::exchange(kPath, "\xc3\xa4"), "<echo>\xc3\xa4</echo>");
}

TEST(WebUiTransport, RefusesPeersOfAnotherUser) {
    BackEnd backEnd;
    backEnd.serve(1);
    const pid_t child = ::fork();
    if (child == 0) {
        // Let the other user as far as the socket: the peer check is what
        // is shown here.
        if (::chmod(webui_frame::socketDirectory, 0711) != 0 || ::chmod(kPath.c_str(), 0666) != 0 ||
            ::setuid(65534) != 0)
            _exit(2);
        _exit(rawExchange("4\nping").empty() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user got an answer";
    EXPECT_EQ(webui_frame::exchange(kPath, "ours"), "<echo>ours</echo>");
}

TEST(WebUiTransport, IdleTimeEndsTheWait) {
    WebUiTransport transport(WebUiTransport::BackEnd, 1, kPath);
    EXPECT_THROW(transport.waitRequest(), WebUiTransport::timeout);
    // A connection that stays silent counts as idle too.
    const int fd = connectTo(kPath);
    ASSERT_GE(fd, 0);
    EXPECT_THROW(transport.waitRequest(), WebUiTransport::timeout);
    ::close(fd);
}

TEST(WebUiTransport, TakesTheNameOnlyFromAStaleSocketOfOurs) {
    {
        BackEnd stale;  // its file is removed when it goes
    }
    // A stale socket of ours, left behind by a killed back end.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    struct sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, kPath.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    {
        BackEnd backEnd;
        backEnd.serve(1);
        EXPECT_EQ(webui_frame::exchange(kPath, "x"), "<echo>x</echo>");
    }
    EXPECT_NE(::access(kPath.c_str(), F_OK), 0) << "the socket file stays after the back end";

    // A symbolic link and another user's file stay where they are.
    ASSERT_EQ(::symlink("/etc/passwd", kPath.c_str()), 0);
    EXPECT_THROW(WebUiTransport(WebUiTransport::BackEnd, 30, kPath), error);
    ::unlink(kPath.c_str());
    const int file = ::open(kPath.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::fchown(file, 65534, 65534), 0);
    ::close(file);
    EXPECT_THROW(WebUiTransport(WebUiTransport::BackEnd, 30, kPath), error);
    struct stat status;
    ASSERT_EQ(::lstat(kPath.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 65534u);
    ::unlink(kPath.c_str());
}

TEST(WebUiFrame, FrontEndFailsClearlyWithoutABackEnd) {
    ::unlink(kPath.c_str());
    try {
        webui_frame::exchange(kPath, "ping", 2);
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_NE(e.text().find("Can't connect to backend: "), std::string::npos) << e.text();
        EXPECT_EQ(e.cls, 4);
    }
    // A back end that never answers: the front end gives up after its time.
    WebUiTransport silent(WebUiTransport::BackEnd, 30, kPath);
    try {
        webui_frame::exchange(kPath, "ping", 1);
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_NE(e.text().find("did not answer within 1 seconds"), std::string::npos) << e.text();
    }
}

TEST(WebUiTransport, AStalledClientCostsNothingAndIsDroppedAtItsDeadline) {
    // One second for a request, four of idle time.
    WebUiTransport transport(WebUiTransport::BackEnd, 4, kPath, 1);
    // A client that sends half a frame and stalls, and one that waits behind
    // it in the backlog with a whole request.
    const int stalled = connectTo(kPath);
    ASSERT_GE(stalled, 0);
    ASSERT_EQ(::send(stalled, "10\nabc", 6, MSG_NOSIGNAL), 6);
    const int waiting = connectTo(kPath);
    ASSERT_GE(waiting, 0);
    ASSERT_EQ(::send(waiting, "4\nping", 6, MSG_NOSIGNAL), 6);

    Child backEnd([&transport] {
        transport.waitRequest();
        if (transport.getRequest() != "ping") return 4;
        transport.sendAnswerText("<echo>ping</echo>");
        // Only stalled clients from here on: the idle time still runs out.
        try {
            transport.waitRequest();
        } catch (const WebUiTransport::timeout&) {
            return 0;
        }
        return 5;
    });
    EXPECT_EQ(readUntilClosed(waiting, 20), "17\n<echo>ping</echo>") << "the second client was not served";
    EXPECT_EQ(readUntilClosed(stalled, 5), "") << "the stalled client was not dropped";
    ::close(waiting);
    ::close(stalled);
    const int silent = connectTo(kPath);
    const int behind = connectTo(kPath);
    backEnd.finish(20);
    EXPECT_EQ(backEnd.exitStatus, 0) << "the idle time did not end the wait";
    // Seven seconds of waiting: a back end that sleeps uses next to nothing;
    // one that spins uses them all, or its share of a busy machine.
    EXPECT_LT(backEnd.cpuSeconds, 0.5);
    ::close(silent);
    ::close(behind);
}

TEST(WebUiFrame, TheExchangeEndsInTimeWhenTheBackEndAcceptsNothing) {
    // A back end busy with a long command: it accepts nothing, and once its
    // backlog is full a new connection cannot even be made.
    WebUiTransport busy(WebUiTransport::BackEnd, 30, kPath);
    std::vector<int> queued;
    for (int i = 0; i < 16; ++i) {
        const int fd = connectTo(kPath, true);
        if (fd < 0) break;
        queued.push_back(fd);
    }
    ASSERT_LT(queued.size(), 16u) << "the backlog never filled";

    const auto start = std::chrono::steady_clock::now();
    Child frontEnd([] {
        try {
            webui_frame::exchange(kPath, "ping", 1);
        } catch (const error& e) {
            return e.text().find("accepted no connection within 1 seconds") != std::string::npos ? 0 : 4;
        }
        return 5;
    });
    frontEnd.finish(30);
    EXPECT_EQ(frontEnd.exitStatus, 0) << "the exchange did not end with its time-out";
    EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count(), 15);
    for (const int fd : queued) ::close(fd);
}

TEST(WebUiTransport, TheSocketLivesInADirectoryOnlyWeMayWrite) {
    const std::string directory = "/run/webui-place";
    const std::string path = directory + "/socket";
    struct Case {
        const char* what;
        std::function<void()> prepare;
        const char* refusal;  // nullptr: the back end starts
        unsigned modeAfter;
    } cases[] = {
        {"missing", [] {}, nullptr, 0700},
        {"root's own, readable by all", [&] { ::mkdir(directory.c_str(), 0755); }, nullptr, 0755},
        {"a symbolic link", [&] { ASSERT_EQ(::symlink("/tmp", directory.c_str()), 0); }, "is not a directory", 0},
        {"writable by others", [&] {
             ::mkdir(directory.c_str(), 0700);
             ::chmod(directory.c_str(), 01777);
         },
         "may be written by other users (mode 1777)", 01777},
        {"another user's", [&] {
             ::mkdir(directory.c_str(), 0700);
             ASSERT_EQ(::chown(directory.c_str(), 65534, 65534), 0);
         },
         "belongs to another user (uid 65534)", 0700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        if (c.refusal) {
            try {
                WebUiTransport::checkPlace(path);
                ADD_FAILURE() << "checkPlace took it";
            } catch (const error& e) {
                EXPECT_NE(e.text().find(c.refusal), std::string::npos) << e.text();
            }
            EXPECT_THROW(WebUiTransport(WebUiTransport::BackEnd, 30, path), error);
            EXPECT_NE(::access("/tmp/socket", F_OK), 0) << "a socket was made through the link";
        } else {
            WebUiTransport::checkPlace(path);
            WebUiTransport backEnd(WebUiTransport::BackEnd, 30, path);
            struct stat status;
            EXPECT_EQ(::lstat(path.c_str(), &status), 0);
        }
        struct stat status;
        if (c.modeAfter) {
            ASSERT_EQ(::lstat(directory.c_str(), &status), 0);
            EXPECT_EQ(status.st_mode & 07777, c.modeAfter) << "the directory's mode was changed";
        }
        ::unlink(directory.c_str());
        ::rmdir(directory.c_str());
    }
}

}  // namespace

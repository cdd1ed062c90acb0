// The socket between the web front end and the back end: the frame, one
// exchange at a time, the time-out, and who may use the socket.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "common/error.h"
#include "web/backend/WebUiFrame.h"
#include "web/backend/WebUiTransport.h"

namespace {

const std::string kPath = "/tmp/webui_test_socket";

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

// Connects and writes raw bytes, then reads until the back end closes.
std::string rawExchange(const std::string& bytes) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    struct sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, kPath.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return "connect failed";
    }
    if (!bytes.empty()) ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    std::string answer;
    char piece[256];
    ssize_t n;
    while ((n = ::read(fd, piece, sizeof piece)) > 0) answer.append(piece, static_cast<std::size_t>(n));
    ::close(fd);
    return answer;
}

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
        if (::chmod(kPath.c_str(), 0666) != 0 || ::setuid(65534) != 0) _exit(2);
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
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    struct sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, kPath.c_str());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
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

}  // namespace

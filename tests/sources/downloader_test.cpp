#include "sources/Downloader.h"

#include "tests/sources/download_test_support.h"

#include "common/Messages.h"
#include "common/error.h"
#include "common/strutil.h"
#include "common/termination.h"
#include "messages/format.h"
#include "sources/http_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <set>
#include <memory>
#include <string>

using namespace download_test;

namespace {

// What a download ended with.
struct Outcome {
    bool ok = false;
    bool http = false;  // an http_error
    int code = -1;      // its status
    std::string url;    // its URL
    int cls = 0, repeat = 0, sysState = 0, support = 0;
    std::string text;
};

Outcome run(const std::function<void()>& action) {
    Outcome o;
    try {
        action();
        o.ok = true;
    } catch (const http_error& e) {
        o.http = true;
        o.code = e.code;
        o.url = e.url;
        o.cls = e.cls, o.repeat = e.repeat, o.sysState = e.sysState, o.support = e.support;
        o.text = e.text();
    } catch (const error& e) {
        o.cls = e.cls, o.repeat = e.repeat, o.sysState = e.sysState, o.support = e.support;
        o.text = e.text();
    }
    return o;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

const char* const retryTail = ", retry...";

}  // namespace

class DownloaderTest : public DownloadTest {
protected:
    static void SetUpTestSuite() {
        root_ = makeTempDir("download-root");
        writeFile(root_ + "/small.txt", "a small file\n");
        writeFile(root_ + "/short.txt", "the short body\n");
        writeFile(root_ + "/secret.txt", "for authorised eyes\n");
        ASSERT_TRUE(http_.start(root_, root_ + "/requests.log"));
    }
    static void TearDownTestSuite() {
        http_.stop();
        removeTree(root_);
    }

    // A downloader of the test server's path that does not pause between tries.
    std::unique_ptr<CurlDownloader> downloader(const std::string& remote, const std::string& base = std::string()) {
        std::unique_ptr<CurlDownloader> d(new CurlDownloader(dir + "/out/file", remote));
        d->addMirror(base.empty() ? http_.url() : base);
        d->retryPause = 0;
        return d;
    }
    std::string output() const { return readFile(dir + "/out/file"); }

    static std::string root_;
    static HttpServer http_;
};

std::string DownloaderTest::root_;
HttpServer DownloaderTest::http_;

TEST_F(DownloaderTest, FetchesTheFileBelowTheFirstBaseIntoNewDirectories) {
    setRetryCount(3);
    std::unique_ptr<Downloader> d(Downloader::create(dir + "/a/b/c/small.copy", "small.txt"));
    d->addMirror(http_.url().substr(0, http_.url().size() - 1));  // the '/' is added
    d->addMirror("http://127.0.0.1:1/never-tried");
    EXPECT_EQ(d->mirrors[0], http_.url());
    EXPECT_EQ(d->mirrors[1], "http://127.0.0.1:1/never-tried/");
    ASSERT_TRUE(run([&] { d->download(); }).ok);
    EXPECT_EQ(readFile(dir + "/a/b/c/small.copy"), "a small file\n");
    EXPECT_EQ(static_cast<CurlDownloader*>(d.get())->state, CurlDownloader::Done);
    EXPECT_EQ(http_.count("/small.txt"), 1);
    EXPECT_NE(logged().find("CurlDownloader: save url '" + http_.url() + "small.txt' to file '" + dir +
                            "/a/b/c/small.copy'"),
              std::string::npos);

    // A downloader transfers once.
    d->download();
    EXPECT_EQ(http_.count("/small.txt"), 1);
}

TEST_F(DownloaderTest, AnswersThatARepetitionCannotChangeEndAtOnce) {
    setRetryCount(3);
    for (int code : {401, 402, 403, 404, 418}) {
        const std::string path = "status/" + std::to_string(code);
        auto d = downloader(path);
        const Outcome o = run([&] { d->download(); });
        ASSERT_TRUE(o.http) << code << ": " << o.text;
        EXPECT_EQ(o.code, code);
        EXPECT_EQ(o.url, http_.url() + path);
        EXPECT_EQ((std::vector<int>{o.cls, o.repeat, o.sysState, o.support}), (std::vector<int>{1, 2, 1, 2}));
        EXPECT_EQ(o.text.find(msgf("err_pkg_dwnld", http_.url() + path, "")), 0u) << o.text;
        EXPECT_EQ(http_.count("/" + path), 1) << code;
        EXPECT_EQ(d->state, CurlDownloader::Failed);
        // An error answer writes no body into the file.
        EXPECT_EQ(output(), "");
    }
    EXPECT_EQ(countOf(logged(), retryTail), 0) << logged();
}

TEST_F(DownloaderTest, OtherFailuresAreTriedRetryCountPlusOneTimes) {
    struct Case {
        int retries;
        std::string path;
        int requests;
        bool ok;
        int code;
    } cases[] = {
        {2, "status/500", 3, false, 500},
        {0, "status/503", 1, false, 503},
        {-1, "status/502", 1, false, 502},
        {3, "fail/2/small.txt", 3, true, 0},
    };
    for (const Case& c : cases) {
        Log::pendingStream.str(std::string());
        setRetryCount(c.retries);
        auto d = downloader(c.path);
        const Outcome o = run([&] { d->download(); });
        EXPECT_EQ(http_.count("/" + c.path), c.requests) << c.path;
        EXPECT_EQ(countOf(logged(), retryTail), c.requests - 1) << c.path;
        EXPECT_EQ(countOf(logged(), "Error: "), c.requests - 1) << c.path;
        EXPECT_EQ(o.ok, c.ok) << c.path << ": " << o.text;
        if (c.ok) {
            EXPECT_EQ(output(), "a small file\n");
            EXPECT_EQ(d->state, CurlDownloader::Done);
        } else {
            EXPECT_TRUE(o.http) << c.path;
            EXPECT_EQ(o.code, c.code) << c.path;
        }
    }
}

TEST_F(DownloaderTest, ARetryStartsTheFileOver) {
    // The first try leaves a long partial body; the second answer is shorter.
    setRetryCount(1);
    auto d = downloader("truncated/short.txt");
    ASSERT_TRUE(run([&] { d->download(); }).ok);
    EXPECT_EQ(http_.count("/truncated/short.txt"), 2);
    EXPECT_EQ(output(), "the short body\n");
}

TEST_F(DownloaderTest, FollowsOneRedirectButNotTwo) {
    setRetryCount(0);
    auto one = downloader("redirect/1/small.txt");
    ASSERT_TRUE(run([&] { one->download(); }).ok);
    EXPECT_EQ(output(), "a small file\n");

    setRetryCount(1);
    auto two = downloader("redirect/2/short.txt");
    const Outcome o = run([&] { two->download(); });
    EXPECT_TRUE(o.http) << o.text;
    EXPECT_EQ(http_.count("/redirect/2/short.txt"), 2);  // retried like any failure
}

TEST_F(DownloaderTest, CredentialsReachTheServer) {
    setRetryCount(3);
    auto good = downloader("auth/secret.txt");
    good->setAuth("mordival", "s3cret");
    ASSERT_TRUE(run([&] { good->download(); }).ok);
    EXPECT_EQ(output(), "for authorised eyes\n");

    auto bad = downloader("auth/secret.txt");
    bad->setAuth("mordival", "wrong");
    const Outcome o = run([&] { bad->download(); });
    EXPECT_TRUE(o.http);
    EXPECT_EQ(o.code, 401);
    EXPECT_EQ(http_.count("/auth/secret.txt"), 4);  // with CURLAUTH_ANY libcurl asks once without credentials
    EXPECT_EQ(logged().find("wrong"), std::string::npos);
}

TEST_F(DownloaderTest, UserInformationOfTheUrlIsNeverShown) {
    setRetryCount(1);
    const std::string base = "http://agent:pa55word@127.0.0.1:" + std::to_string(http_.port()) + "/";
    auto d = downloader("status/500", base);
    const Outcome o = run([&] { d->download(); });
    ASSERT_TRUE(o.http);
    EXPECT_EQ(o.url, "http://***@127.0.0.1:" + std::to_string(http_.port()) + "/status/500");
    EXPECT_EQ(o.text.find("pa55word"), std::string::npos) << o.text;
    EXPECT_NE(logged().find("save url 'http://***@127.0.0.1:"), std::string::npos) << logged();
    EXPECT_EQ(logged().find("pa55word"), std::string::npos) << logged();
}

TEST_F(DownloaderTest, AServerThatHangsRunsIntoTheLowSpeedLimit) {
    setRetryCount(0);
    SilentServer silent;
    struct Case {
        std::string base, path;
    } cases[] = {
        {silent.url(), "never-answered"},  // connected, no answer at all
        {http_.url(), "stall"},            // a body that stops coming
    };
    for (const Case& c : cases) {
        auto d = downloader(c.path, c.base);
        // libcurl averages the speed over a few seconds: a limit above the
        // stalled body's trickle lets the test end soon.
        d->limits.lowSpeedLimit = 1000;
        d->limits.lowSpeedTime = 1;
        const auto start = std::chrono::steady_clock::now();
        const Outcome o = run([&] { d->download(); });
        EXPECT_LT(secondsSince(start), 8.0) << c.path;
        EXPECT_TRUE(o.http) << c.path << ": " << o.text;
        EXPECT_EQ(o.code, c.path == "stall" ? 200 : 0) << c.path;
        EXPECT_NE(o.text.find("too slow"), std::string::npos) << o.text;
    }
}

TEST_F(DownloaderTest, TheSelfSignedServerIsRefused) {
    // TLS verification stays on: a certificate nobody vouches for ends the try.
    const std::string cert = dir + "/cert.pem", key = dir + "/key.pem";
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                                "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
                                key + "' -out '" + cert + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    HttpServer https;
    ASSERT_TRUE(https.start(root_, dir + "/https.log", cert, key));
    setRetryCount(0);
    auto d = downloader("small.txt", https.url("https"));
    const Outcome o = run([&] { d->download(); });
    EXPECT_TRUE(o.http) << o.text;
    EXPECT_EQ(o.code, 0);
    EXPECT_NE(o.text.find("certificate"), std::string::npos) << o.text;
    EXPECT_EQ(output(), "");
    EXPECT_EQ(https.count("/small.txt"), 0);
}

TEST_F(DownloaderTest, AFullDiskEndsTheTransferWithoutRetry) {
    setRetryCount(3);
    std::unique_ptr<CurlDownloader> d(new CurlDownloader("/dev/full", "bytes/200000"));
    d->addMirror(http_.url());
    d->retryPause = 0;
    const Outcome o = run([&] { d->download(); });
    EXPECT_FALSE(o.ok);
    EXPECT_FALSE(o.http);
    EXPECT_EQ(o.text, Messages::get("err_no_space2") + "\n");
    EXPECT_EQ((std::vector<int>{o.cls, o.repeat, o.sysState, o.support}), (std::vector<int>{4, 1, 1, 2}));
    EXPECT_EQ(http_.count("/bytes/200000"), 1);
}

// A file over the bound fails once and for all, whether its size is
// announced or only shows as its bytes arrive.
TEST_F(DownloaderTest, AFileOverTheSizeBoundIsRefusedWithoutRetry) {
    setRetryCount(3);
    const struct {
        const char* path;
        bool ok;
    } cases[] = {
        {"bytes/1000", true},
        {"unsized/1000", true},
        {"bytes/1001", false},
        {"unsized/1001", false},
        {"unsized/3000000", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto d = downloader(c.path);
        d->limits.maxBytes = 1000;
        const Outcome o = run([&] { d->download(); });
        EXPECT_EQ(http_.count(std::string("/") + c.path), 1);
        if (c.ok) {
            EXPECT_TRUE(o.ok) << o.text;
            EXPECT_EQ(output().size(), 1000u);
            continue;
        }
        EXPECT_FALSE(o.ok);
        EXPECT_FALSE(o.http);
        EXPECT_EQ(o.text, msgf("err_pkg_dwnld", http_.url() + c.path, "the file is larger than 1000 bytes") + "\n");
        EXPECT_EQ((std::vector<int>{o.cls, o.repeat, o.sysState, o.support}), (std::vector<int>{1, 1, 1, 2}));
        EXPECT_LE(output().size(), 1000u);
    }
    EXPECT_EQ(countOf(logged(), retryTail), 0) << logged();
}

TEST_F(DownloaderTest, SetUpFailuresComeBeforeAnyTransfer) {
    // No base URL.
    std::unique_ptr<CurlDownloader> none(new CurlDownloader(dir + "/x", "small.txt"));
    Outcome o = run([&] { none->download(); });
    EXPECT_EQ(o.text, Messages::get("err_srcs_empty") + "\n");
    EXPECT_EQ((std::vector<int>{o.cls, o.repeat, o.sysState, o.support}), (std::vector<int>{3, 1, 1, 3}));

    // The directory of the local file cannot be made: a file stands in the way.
    writeFile(dir + "/plain", "not a directory");
    o = run([&] { CurlDownloader d(dir + "/plain/sub/file", "small.txt"); });
    EXPECT_NE(o.text.find(msgf("err_download_mkdir", dir + "/plain/sub") + "\n"), std::string::npos) << o.text;
    EXPECT_NE(o.text.find(msgf("err_mkdir", dir + "/plain/sub", "")), std::string::npos) << o.text;
    EXPECT_EQ((std::vector<int>{o.cls, o.repeat, o.sysState, o.support}), (std::vector<int>{4, 1, 1, 2}));

    // The local file cannot be opened.
    ASSERT_EQ(::mkdir((dir + "/adir").c_str(), 0755), 0);
    std::unique_ptr<CurlDownloader> d(new CurlDownloader(dir + "/adir", "small.txt"));
    d->addMirror(http_.url());
    o = run([&] { d->download(); });
    EXPECT_EQ(o.text, msgf("err_filewrite1", dir + "/adir", std::strerror(EISDIR)) + "\n");
}

namespace {

// A progress callback that records the descriptors a command started in the
// middle of a transfer would inherit, followed by a "--" line and the TCP
// socket table. libcurl calls it before it connects, too: the listing is made
// at the third call, a second or two into the transfer.
std::string fdListing;
int progressCalls = 0;
int listInheritedDescriptors(std::int32_t, std::int32_t) {
    if (++progressCalls == 3) {
        const std::string file = fdListing = "/tmp/mordival-download-fds." + std::to_string(::getpid());
        const std::string command = "{ ls -l /proc/self/fd/; echo --; cat /proc/net/tcp /proc/net/tcp6; } > '" +
                                    file + "' 2>&1";
        if (std::system(command.c_str()) != 0) ADD_FAILURE() << command;
    }
    return 0;
}

// From such a listing: the socket inodes the command inherited, the inodes of
// all TCP sockets, and those of the established connections to the port.
struct SocketListing {
    std::set<std::string> inherited, tcp, connectedTo;
};
SocketListing readSocketListing(const std::string& listing, int port) {
    SocketListing result;
    char portText[8];
    std::snprintf(portText, sizeof portText, ":%04X", port);
    std::istringstream in(listing);
    bool table = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "--") {
            table = true;
        } else if (!table) {
            const std::string::size_type at = line.find("socket:[");
            if (at != std::string::npos) result.inherited.insert(line.substr(at + 8, line.find(']', at) - at - 8));
        } else {
            std::istringstream fields(line);
            std::vector<std::string> f;
            for (std::string field; fields >> field;) f.push_back(field);
            if (f.size() < 10 || f[0] == "sl") continue;
            result.tcp.insert(f[9]);
            if (f[3] == "01" && ends_with(f[2], portText)) result.connectedTo.insert(f[9]);
        }
    }
    return result;
}

}  // namespace

namespace {

int cancelFromInside(std::int32_t, std::int32_t) {
    request_termination(0);
    return 0;
}

}  // namespace

TEST_F(DownloaderTest, ACommandStartedDuringATransferInheritsNoDescriptorOfIt) {
    setRetryCount(0);
    fdListing.clear();
    progressCalls = 0;
    SilentServer silent;
    auto d = downloader("never-answered", silent.url());
    d->limits.lowSpeedTime = 3;
    d->progressCallback = &listInheritedDescriptors;
    run([&] { d->download(); });
    ASSERT_FALSE(fdListing.empty());
    const std::string listing = readFile(fdListing);
    std::remove(fdListing.c_str());
    EXPECT_EQ(listing.find(dir + "/out/file"), std::string::npos) << listing;
    // No connection leaks into the child. (libcurl's internal wake-up socket
    // pair is a local one, and libcurl does not let us mark it.)
    const SocketListing sockets = readSocketListing(listing, silent.port());
    ASSERT_EQ(sockets.connectedTo.size(), 1u) << listing;
    for (const std::string& inode : sockets.inherited) EXPECT_EQ(sockets.tcp.count(inode), 0u) << listing;
}

TEST_F(DownloaderTest, ACancelStopsAStalledTransferWithoutRetry) {
    setRetryCount(3);
    reset_termination();
    auto d = downloader("stall");
    d->retryPause = 15;
    d->progressCallback = &cancelFromInside;
    const auto start = std::chrono::steady_clock::now();
    const Outcome o = run([&] { d->download(); });
    const bool terminating = termination_requested();
    reset_termination();
    EXPECT_LT(secondsSince(start), 5.0);
    EXPECT_TRUE(terminating);
    EXPECT_FALSE(o.http);
    EXPECT_EQ(o.text, Messages::get("user_canceled") + "\n");
    EXPECT_EQ((std::vector<int>{o.cls, o.repeat, o.sysState, o.support}), (std::vector<int>{2, 2, 2, 1}));
    EXPECT_EQ(countOf(logged(), retryTail), 0);
}

TEST_F(DownloaderTest, ProgressMarksFollowTheTensDigit) {
    struct Case {
        std::vector<std::pair<int, int>> calls;  // (total, received)
        std::string shown;
    } cases[] = {
        {{{1000, 50}, {1000, 120}, {1000, 190}, {1000, 270}, {1000, 1000}},
         "12%..27%..100% " + Messages::get("download_done") + "\n"},
        {{{0, 500}, {1000, 0}, {1000, 95}}, ""},
        // Counts beyond 2 GiB arrive as unsigned 32-bit values.
        {{{static_cast<int>(3000000000u), static_cast<int>(1500000000u)}}, "50%.."},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Downloader> d(Downloader::create(dir + "/p", "x"));
        Log::pendingStream.str(std::string());
        Log::atLineStart = true;
        Downloader::lastPercent = 77;
        d->setProgressCallback();
        EXPECT_EQ(Downloader::lastPercent, 0);
        ASSERT_EQ(d->progressCallback, &Downloader::onProgress);
        for (const auto& call : c.calls) EXPECT_EQ(d->progressCallback(call.first, call.second), 0);
        // Strip the time stamps the log puts at line starts.
        std::string text = logged();
        const std::string::size_type stamp = text.find("] ");
        if (!text.empty() && text[0] == '[' && stamp != std::string::npos) text.erase(0, stamp + 2);
        EXPECT_EQ(text, c.shown);
    }
}

TEST_F(DownloaderTest, LargeTransfersReportTheirProgressInProportion) {
    // libcurl's 64-bit counts are scaled into the 32-bit callback together.
    static std::vector<std::pair<std::int32_t, std::int32_t>> seen;
    seen.clear();
    std::unique_ptr<CurlDownloader> d(new CurlDownloader(dir + "/p", "x"));
    d->progressCallback = [](std::int32_t total, std::int32_t received) {
        seen.emplace_back(total, received);
        return 0;
    };
    const curl_off_t eightGiB = curl_off_t(8) << 30;
    EXPECT_EQ(CurlDownloader::progress(d.get(), eightGiB, eightGiB / 4, 0, 0), 0);
    EXPECT_EQ(CurlDownloader::progress(d.get(), 1000, 10, 0, 0), 0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_GT(seen[0].first, 0);
    EXPECT_EQ(seen[0].second * 4, seen[0].first);
    EXPECT_EQ(seen[1], std::make_pair(1000, 10));
}

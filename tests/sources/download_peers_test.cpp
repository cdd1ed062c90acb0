// Transfers through the other peers a run meets: FTP servers and HTTP proxies.

#include "sources/Downloader.h"

#include "tests/sources/download_test_support.h"

#include "common/error.h"
#include "sources/http_error.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace download_test;

namespace {

struct Outcome {
    bool ok = false;
    bool http = false;
    int code = -1;
    std::string text;
};

Outcome download(Downloader& d) {
    Outcome o;
    try {
        d.download();
        o.ok = true;
    } catch (const http_error& e) {
        o.http = true;
        o.code = e.code;
        o.text = e.text();
    } catch (const error& e) {
        o.text = e.text();
    }
    return o;
}

}  // namespace

class DownloadPeersTest : public DownloadTest {
protected:
    static void SetUpTestSuite() {
        root_ = makeTempDir("download-peers");
        writeFile(root_ + "/package.rpm", "package bytes\n");
        ASSERT_TRUE(http_.start(root_, root_ + "/requests.log"));
        ASSERT_TRUE(ftp_.start(root_));
        ASSERT_TRUE(openProxy_.start(root_));
        ASSERT_TRUE(authProxy_.start(root_, "agent", "pr0xy-pass"));
    }
    static void TearDownTestSuite() {
        authProxy_.stop();
        openProxy_.stop();
        ftp_.stop();
        http_.stop();
        removeTree(root_);
    }

    std::unique_ptr<Downloader> downloader(const std::string& base, const std::string& remote) {
        std::unique_ptr<Downloader> d(Downloader::create(dir + "/file", remote));
        d->addMirror(base);
        static_cast<CurlDownloader*>(d.get())->retryPause = 0;
        return d;
    }
    std::string output() const { return readFile(dir + "/file"); }

    // The Via header of the server's last request of the path ("" when none came).
    static std::string viaOfLast(const std::string& path) {
        std::string via;
        for (const std::string& line : http_.requests())
            if (line.compare(0, 5 + path.size(), "GET " + path + " ") == 0) via = line.substr(line.find("via=") + 4);
        return via.substr(0, via.find(" auth="));
    }

    static std::string root_;
    static HttpServer http_;
    static FtpServer ftp_;
    static TinyProxy openProxy_;
    static TinyProxy authProxy_;
};

std::string DownloadPeersTest::root_;
HttpServer DownloadPeersTest::http_;
FtpServer DownloadPeersTest::ftp_;
TinyProxy DownloadPeersTest::openProxy_;
TinyProxy DownloadPeersTest::authProxy_;

TEST_F(DownloadPeersTest, FtpWithAndWithoutLogin) {
    setRetryCount(0);
    struct Case {
        std::string base, user, password;
    } cases[] = {
        {ftp_.url(), "", ""},
        {ftp_.url(), "mordival", "s3cret"},
        {ftp_.url("mordival:s3cret"), "", ""},
    };
    for (const Case& c : cases) {
        auto d = downloader(c.base, "package.rpm");
        if (!c.user.empty()) d->setAuth(c.user, c.password);
        const Outcome o = download(*d);
        EXPECT_TRUE(o.ok) << c.base << " " << c.user << ": " << o.text;
        EXPECT_EQ(output(), "package bytes\n");
    }
}

TEST_F(DownloadPeersTest, FtpFailuresAreRetriedAndKeepTheirSecrets) {
    setRetryCount(1);
    struct Case {
        std::string base, remote;
    } cases[] = {
        {ftp_.url(), "missing.rpm"},                      // 550
        {ftp_.url("mordival:wr0ng-pass"), "package.rpm"},  // 530
    };
    for (const Case& c : cases) {
        Log::pendingStream.str(std::string());
        auto d = downloader(c.base, c.remote);
        const Outcome o = download(*d);
        ASSERT_TRUE(o.http) << c.remote << ": " << o.text;
        EXPECT_EQ(o.code, 0);  // FTP has no HTTP status
        EXPECT_EQ(countOf(logged(), ", retry..."), 1) << logged();
        EXPECT_EQ(o.text.find("wr0ng-pass"), std::string::npos) << o.text;
        EXPECT_EQ(logged().find("wr0ng-pass"), std::string::npos) << logged();
    }
}

TEST_F(DownloadPeersTest, TransfersGoThroughTheConfiguredProxy) {
    setRetryCount(0);
    Downloader::setProxy("127.0.0.1", openProxy_.port());
    auto d = downloader(http_.url(), "package.rpm");
    ASSERT_TRUE(download(*d).ok);
    EXPECT_EQ(output(), "package bytes\n");
    EXPECT_NE(viaOfLast("/package.rpm").find("tinyproxy"), std::string::npos) << viaOfLast("/package.rpm");

    // Proxy credentials without a proxy host: no proxy at all.
    Downloader::setProxy("", 3128);
    Downloader::setProxyAuth("agent", "pr0xy-pass");
    auto direct = downloader(http_.url(), "package.rpm");
    ASSERT_TRUE(download(*direct).ok);
    EXPECT_EQ(viaOfLast("/package.rpm"), "");
}

TEST_F(DownloadPeersTest, AProxyThatWantsCredentials) {
    Downloader::setProxy("127.0.0.1", authProxy_.port());
    setRetryCount(1);
    const int before = http_.count("/package.rpm");

    // None given: 407, which another try might get past (the settings can change).
    auto none = downloader(http_.url(), "package.rpm");
    Outcome o = download(*none);
    EXPECT_TRUE(o.http);
    EXPECT_EQ(o.code, 407);
    EXPECT_EQ(countOf(logged(), ", retry..."), 1);

    // Wrong ones: this proxy answers 401, which ends the download at once.
    Log::pendingStream.str(std::string());
    Downloader::setProxyAuth("agent", "not-the-pass");
    auto wrong = downloader(http_.url(), "package.rpm");
    o = download(*wrong);
    EXPECT_TRUE(o.http);
    EXPECT_EQ(o.code, 401);
    EXPECT_EQ(countOf(logged(), ", retry..."), 0);
    EXPECT_EQ(http_.count("/package.rpm"), before);

    // The right ones.
    Downloader::setProxyAuth("agent", "pr0xy-pass");
    auto right = downloader(http_.url(), "package.rpm");
    o = download(*right);
    ASSERT_TRUE(o.ok) << o.text;
    EXPECT_EQ(output(), "package bytes\n");
    EXPECT_NE(viaOfLast("/package.rpm").find("tinyproxy"), std::string::npos);
    EXPECT_EQ(logged().find("pr0xy-pass"), std::string::npos) << logged();
    EXPECT_EQ(logged().find("not-the-pass"), std::string::npos) << logged();

    // Switched off again: two empty texts.
    Downloader::setProxyAuth("", "");
    EXPECT_EQ(Downloader::proxy().user, "");
    EXPECT_EQ(Downloader::proxy().host, "127.0.0.1");
    EXPECT_EQ(Downloader::proxy().port, authProxy_.port());
}

// The extension catalog feed: its JSON read into items, and its transfer from
// a loopback server.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/error.h"
#include "extensions/ExtCatalogFeed.h"
#include "tests/extensions/extension_log_support.h"
#include "tests/sources/download_test_support.h"

namespace {

// Covers the extension feed from two sides. The first tests hand a fixed body to the loader
// through an in-memory downloader and check the items or the error that come out. The later ones
// start a Python server on the loopback address, fetch through curl and compare the server's
// request log with what was expected. Both kinds of failure carry the same error class, so the
// tests tell a failed transfer from an unreadable body by the beginning of the message.
std::string feedFixture(const std::string& name) {
    return download_test::readFile(download_test::fixture("extensions/" + name));
}

// Hands out a body at hand and remembers what it was asked.
class StaticDownloader : public ExtCatalog::IFeedDownloader {
public:
    explicit StaticDownloader(std::string body) : body_(std::move(body)) {}
    std::string download(const std::string& platform, const std::string& version) override {
        // Platform and version are joined by a blank, so one comparison checks both values, their
        // order and the number of downloads.
        asked.push_back(platform + " " + version);
        return body_;
    }
    std::vector<std::string> asked;

private:
    std::string body_;
};

// Base of the parsing tests and, through ExtFeedServerTest, of the transfer tests.
class ExtFeedTest : public ExtensionLogTest {
protected:
    ExtCatalogFeed::items_t load(const std::string& body) {
        // The test keeps its own shared pointer, so it can still read what was asked after the
        // load.
        auto downloader = std::make_shared<StaticDownloader>(body);
        ExtCatalogFeed::items_t items = ExtCatalogFeed::load(downloader, "unix", "12.5.30");
        // The feed must be asked for exactly once, with both values passed on unchanged.
        EXPECT_EQ(std::vector<std::string>{"unix 12.5.30"}, downloader->asked);
        return items;
    }
    // Returns the message of the error, or "no error" when the body loads. The latter fails the
    // callers' check of the message's beginning, so an accepted body does not slip through.
    std::string parseFailure(const std::string& body) {
        try {
            load(body);
        } catch (const error& e) {
            EXPECT_EQ(4, e.cls);
            EXPECT_EQ(1, e.repeat);
            EXPECT_EQ(1, e.sysState);
            EXPECT_EQ(2, e.support);
            return e.text();
        }
        return "no error";
    }
};

TEST_F(ExtFeedTest, ReadsAnArrayOfItemsByCode) {
    const ExtCatalogFeed::items_t items = load(feedFixture("feed_array.json"));
    ASSERT_EQ(2u, items.size());
    // The later item of a code replaces the earlier one.
    const ExtCatalogFeed::Item& backup = items.at("backup");
    EXPECT_EQ("Backup Manager Pro", backup.name);
    EXPECT_EQ("3", backup.version);
    EXPECT_EQ("1", backup.release);
    EXPECT_EQ("https://ext.example/backup-3-1.zip", backup.download_url);
    // Numbers keep their digits as written.
    EXPECT_EQ("1.10", items.at("firewall").version);
    EXPECT_EQ("3", items.at("firewall").release);
    EXPECT_EQ(1, logCount("Downloading extension catalog feed..."));
    // Replacing an item of the same code is normal and is not reported as a bad item.
    EXPECT_EQ(0, logCount("Failed to parse extension catalog feed item"));
}

TEST_F(ExtFeedTest, ReadsTheMembersOfAnObjectAndTakesEveryValueAsText) {
    const ExtCatalogFeed::items_t items = load(feedFixture("feed_object.json"));
    ASSERT_EQ(3u, items.size());
    // The empty text sorts before any other code, so its item is expected at the front.
    EXPECT_EQ("", items.begin()->first);  // an empty code is a code
    EXPECT_EQ("No code", items.at("").name);
    EXPECT_EQ("Zeta", items.at("zeta").name);
    const ExtCatalogFeed::Item& alpha = items.at("alpha");
    EXPECT_EQ("", alpha.name);  // a nested object gives the empty text
    // The words true and null are expected as text, not as 1 or as an empty value.
    EXPECT_EQ("true", alpha.version);
    EXPECT_EQ("null", alpha.release);
    // An empty address does not drop the item; a missing key does, as the next test shows.
    EXPECT_EQ("", alpha.download_url);
}

TEST_F(ExtFeedTest, SkipsItemsThatAreNotWhole) {
    const ExtCatalogFeed::items_t items = load(feedFixture("feed_bad_items.json"));
    // A bad item costs only itself: the good one is still returned and no error is thrown.
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ("u2", items.at("two").download_url);
    EXPECT_EQ(3, logCount("Failed to parse extension catalog feed item: "));
    // The reader names the missing key, which is the first one read.
    EXPECT_EQ(3, logCount("(download_url)"));
}

TEST_F(ExtFeedTest, EmptyContainersGiveNoItems) {
    for (const char* body : {"{}", " [ ] \n"}) {
        SCOPED_TRACE(body);
        EXPECT_TRUE(load(body).empty());
    }
    // An empty feed is a valid answer, so nothing is logged as a failure.
    EXPECT_EQ(0, logCount("Failed to parse"));
}

TEST_F(ExtFeedTest, RefusesBodiesThatAreNoFeed) {
    // Besides texts that are no JSON, this holds JSON with the wrong top level (a string, a
    // number), a body cut off midway, text after the end and a trailing comma. Unlike a bad item,
    // each of these refuses the whole feed.
    const char* bodies[] = {
        "", "  \n\t", "<html><body>404 Not Found</body></html>", "[{\"code\": \"x\"", "\"just text\"", "42",
        "{\"a\": 1} trailing", "[1,]",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        const std::string text = parseFailure(body);
        EXPECT_EQ(0u, text.find("Failed to parse extension catalog feed: ")) << text;
    }
}

TEST(ExtFeedObjects, RefuseEmptyParts) {
    // An empty address and a null downloader are refused when the object is made, before a
    // download is asked for.
    EXPECT_THROW(ExtCatalog::makeFeedDownloader(""), error);
    EXPECT_THROW(ExtCatalogFeed(ExtCatalog::FeedDownloaderPtr()), error);
    // The arguments are checked before a transfer begins. The messages looked for below are those
    // of the argument checks, not of a failed connection.
    ExtCatalog::CurlFeedDownloader downloader("http://127.0.0.1:1/feed");
    try {
        downloader.download("", "1");
        ADD_FAILURE() << "empty platform accepted";
    } catch (const error& e) {
        // The number is part of the matched text and tells the platform check from the version
        // check, so it has to agree with the place of the check in the downloader's source.
        EXPECT_NE(std::string::npos, e.text().find("ExtCatalogCurlFeedDownloader, line 19.")) << e.text();
    }
    try {
        downloader.download("unix", "");
        ADD_FAILURE() << "empty version accepted";
    } catch (const error& e) {
        EXPECT_NE(std::string::npos, e.text().find("ExtCatalogCurlFeedDownloader, line 20.")) << e.text();
    }
}

TEST(ExtFeedObjects, EscapesTheQueryValues) {
    const ExtCatalog::CurlFeedDownloader plain("https://feed.example/catalog");
    EXPECT_EQ("https://feed.example/catalog?platform=unix&version=12.5.30&qm-compatible",
              plain.requestUrl("unix", "12.5.30"));
    // A base that holds a query gets ours joined to it.
    const ExtCatalog::CurlFeedDownloader query("https://feed.example/catalog?x=1");
    EXPECT_EQ("https://feed.example/catalog?x=1&platform=unix&version=12.5.30&qm-compatible",
              query.requestUrl("unix", "12.5.30"));
    // A bare & would start another parameter and a bare # would cut off the rest as a fragment.
    // The blank becomes %20, not a plus sign.
    EXPECT_EQ("https://feed.example/catalog?platform=a%26b%3Dc&version=1%201%23x%2Fy&qm-compatible",
              plain.requestUrl("a&b=c", "1 1#x/y"));
}

// The transfer against a loopback server.
class ExtFeedServerTest : public ExtFeedTest {
protected:
    // The base class runs first because the served directory is created below its dir. The server
    // is not started here: tests may add files first, and one needs a certificate.
    void SetUp() override {
        ExtFeedTest::SetUp();
        root_ = dir + "/www";
        ASSERT_EQ(0, ::mkdir(root_.c_str(), 0755));
        download_test::writeFile(root_ + "/feed", feedFixture("feed_array.json"));
    }
    // The server is stopped before the base class cleans up, since it serves from dir and writes
    // its request log there.
    void TearDown() override {
        server_.stop();
        ExtFeedTest::TearDown();
    }
    // Certificate and key belong together; only the certificate is tested for being empty. Returns
    // false when the server did not report a port.
    bool start(const std::string& cert = "", const std::string& key = "") {
        std::vector<std::string> args{download_test::fixture("ext_feed_server.py"), root_, dir + "/requests"};
        if (!cert.empty()) args.insert(args.end(), {"--cert", cert, "--key", key});
        port_ = download_test::startPythonServer(server_, args);
        return port_ != 0;
    }
    // Usable only after start(), since the port is 0 before that. The address ends in a slash, so
    // paths are added without one.
    std::string base(const std::string& scheme = "http") const {
        return scheme + "://127.0.0.1:" + std::to_string(port_) + "/";
    }
    std::string requests() { return readFile(dir + "/requests"); }
    std::string downloadError(const std::string& url) {
        return downloadError(ExtCatalog::makeFeedDownloader(url));
    }
    // Takes a finished downloader so that a test can change its limits first. The error class is 4
    // for transfer and parse failures alike, so callers must look at the text.
    std::string downloadError(const ExtCatalog::FeedDownloaderPtr& downloader) {
        try {
            ExtCatalogFeed::load(downloader, "unix", "12.5.30");
        } catch (const error& e) {
            EXPECT_EQ(4, e.cls);
            return e.text();
        }
        return "no error";
    }

    std::string root_;
    download_test::Child server_;
    int port_ = 0;
};

TEST_F(ExtFeedServerTest, FetchesTheFeedWithItsQuery) {
    ASSERT_TRUE(start());
    const ExtCatalogFeed::items_t items =
        ExtCatalogFeed::load(ExtCatalog::makeFeedDownloader(base() + "feed"), "unix", "12.5.30");
    EXPECT_EQ(2u, items.size());
    // Redirects are followed.
    EXPECT_EQ(2u, ExtCatalogFeed::load(ExtCatalog::makeFeedDownloader(base() + "redirect/feed"), "unix", "12.5.30")
                      .size());
    // The first line is the direct fetch. The redirected one makes two requests, and its second
    // still carries the query.
    EXPECT_EQ("/feed?platform=unix&version=12.5.30&qm-compatible\n"
              "/redirect/feed?platform=unix&version=12.5.30&qm-compatible\n"
              "/feed?platform=unix&version=12.5.30&qm-compatible\n",
              requests());
    EXPECT_NE(std::string::npos,
              logText().find("Debug: download extension catalog feed: " + base() +
                             "feed?platform=unix&version=12.5.30&qm-compatible"));
}

TEST_F(ExtFeedServerTest, AnErrorPageIsAParseFailureNotADownloadFailure) {
    ASSERT_TRUE(start());
    // The HTTP status does not fail the transfer: the error page is taken as the body and then
    // refused by the JSON reader.
    const std::string text = downloadError(base() + "missing");
    EXPECT_EQ(0u, text.find("Failed to parse extension catalog feed: ")) << text;
}

TEST_F(ExtFeedServerTest, TransferFailuresNameTheRequest) {
    // A port that nobody listens on: bind one and close it again.
    ASSERT_TRUE(start());
    const std::string url = base() + "feed";
    server_.stop();
    const std::string text = downloadError(url);
    EXPECT_EQ(0u, text.find("Failed to download extension catalog feed by URL " + url +
                            "?platform=unix&version=12.5.30&qm-compatible:\n"))
        << text;
}

// A body without end must not fill the memory: the transfer stops past 8 MiB.
TEST_F(ExtFeedServerTest, ABodyLargerThanTheCapIsRefused) {
    // The two brackets count too: this body has 8388610 bytes, two above the limit, while the next
    // has exactly 8388608 and must pass. Blanks inside an array are valid JSON, so the second one
    // reads as an empty feed.
    download_test::writeFile(root_ + "/huge", "[" + std::string(8 * 1024 * 1024, ' ') + "]");
    download_test::writeFile(root_ + "/fits", "[" + std::string(8 * 1024 * 1024 - 2, ' ') + "]");
    ASSERT_TRUE(start());
    const std::string text = downloadError(base() + "huge");
    EXPECT_EQ(0u, text.find("Failed to download extension catalog feed by URL " + base() +
                            "huge?platform=unix&version=12.5.30&qm-compatible:\n"
                            "the answer is larger than 8388608 bytes"))
        << text;
    EXPECT_TRUE(ExtCatalogFeed::load(ExtCatalog::makeFeedDownloader(base() + "fits"), "unix", "12.5.30").empty());
}

TEST_F(ExtFeedServerTest, AnUntrustedCertificateIsRefused) {
    const std::string cert = dir + "/cert.pem", key = dir + "/key.pem";
    // The certificate is signed by its own key, so no known authority vouches for it. -nodes
    // leaves the key without a passphrase, so the server can load it unattended.
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout '" +
                                key + "' -out '" + cert + "' >/dev/null 2>&1";
    ASSERT_EQ(0, std::system(command.c_str()));
    ASSERT_TRUE(start(cert, key));
    const std::string text = downloadError(base("https") + "feed");
    EXPECT_EQ(0u, text.find("Failed to download extension catalog feed by URL ")) << text;
    // The connection ends during the TLS handshake, before the request and its query are sent.
    EXPECT_TRUE(requests().empty());
}

TEST_F(ExtFeedServerTest, ABaseWithAQueryKeepsIt) {
    ASSERT_TRUE(start());
    // The existing query is kept as it is and not escaped again; the feed's own parameters follow
    // after an &.
    EXPECT_EQ(2u, ExtCatalogFeed::load(ExtCatalog::makeFeedDownloader(base() + "feed?channel=a&b"), "unix", "1.0")
                      .size());
    EXPECT_EQ("/feed?channel=a&b&platform=unix&version=1.0&qm-compatible\n", requests());
}

TEST_F(ExtFeedServerTest, ARedirectLoopEnds) {
    ASSERT_TRUE(start());
    // Running out of redirects counts as a failed transfer, so the last redirect answer is not
    // handed to the JSON reader.
    const std::string text = downloadError(base() + "loop");
    EXPECT_EQ(0u, text.find("Failed to download extension catalog feed by URL ")) << text;
    // The first request and five redirects.
    std::istringstream lines(requests());
    int count = 0;
    for (std::string line; std::getline(lines, line);) ++count;
    EXPECT_EQ(6, count);
}

TEST_F(ExtFeedServerTest, AFeedThatNeverEndsIsCutOff) {
    // One that stays below the speed limit, and one fast enough that only
    // the limit on the whole transfer ends it.
    ASSERT_TRUE(start());
    struct Case {
        const char* path;
        long lowSpeedTime;
        long timeLimit;
    } cases[] = {{"trickle/10", 2, 60}, {"trickle/2000", 60, 3}};
    // In each case the other limit is 60 seconds. If the intended limit did not work, the transfer
    // would run past the 30 seconds allowed below.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The concrete type is used here because the two limits are set on it before the load.
        auto downloader = std::make_shared<ExtCatalog::CurlFeedDownloader>(base() + c.path);
        downloader->limits.lowSpeedTime = c.lowSpeedTime;
        downloader->timeLimit = c.timeLimit;
        const auto started = std::chrono::steady_clock::now();
        const std::string text = downloadError(downloader);
        EXPECT_EQ(0u, text.find("Failed to download extension catalog feed by URL ")) << text;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    }
}

TEST_F(ExtFeedServerTest, TheInstallersProxyCarriesTheRequest) {
    ASSERT_TRUE(start());
    download_test::TinyProxy proxy;
    ASSERT_TRUE(proxy.start(dir));
    Downloader::setProxy("127.0.0.1", proxy.port());
    const ExtCatalogFeed::items_t items =
        ExtCatalogFeed::load(ExtCatalog::makeFeedDownloader(base() + "feed"), "unix", "12.5.30");
    // The proxy is set for the whole process and not for one downloader, so it is put back before
    // the checks and the tests that follow.
    Downloader::setProxy("", 3128);
    EXPECT_EQ(2u, items.size());
    const std::string seen = requests();
    // The server's log line continues with via= here, which the direct requests in the other tests
    // do not have. This shows that the proxy passed the request on.
    EXPECT_EQ(0u, seen.find("/feed?platform=unix&version=12.5.30&qm-compatible via=")) << seen;
    // The proxy went through: a proxy that is gone fails the transfer.
    proxy.stop();
    Downloader::setProxy("127.0.0.1", proxy.port());
    // The feed server is still running, so a direct request would succeed. The failure shows that
    // the transfer does not go around a proxy that is gone.
    const std::string text = downloadError(base() + "feed");
    Downloader::setProxy("", 3128);
    EXPECT_EQ(0u, text.find("Failed to download extension catalog feed by URL ")) << text;
}

}  // namespace

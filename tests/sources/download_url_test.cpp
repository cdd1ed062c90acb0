#include "sources/DownloadUrl.h"

#include "tests/sources/download_test_support.h"

#include "common/Messages.h"
#include "common/error.h"
#include "messages/format.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using namespace download_test;

namespace {

struct Failure {
    std::vector<int> codes;
    std::string text;
};

Failure failure(const std::function<void()>& action) {
    Failure f;
    try {
        action();
    } catch (const error& e) {
        f.codes = {e.cls, e.repeat, e.sysState, e.support};
        f.text = e.text();
    }
    return f;
}

std::string bytesOf(const DownloadUrl& d) { return std::string(d.begin(), d.end()); }

}  // namespace

class DownloadUrlTest : public DownloadTest {
protected:
    static void SetUpTestSuite() {
        root_ = makeTempDir("download-url");
        writeFile(root_ + "/local.txt", "a file of this machine\n");
        ASSERT_TRUE(http_.start(root_, root_ + "/requests.log"));
    }
    static void TearDownTestSuite() {
        http_.stop();
        removeTree(root_);
    }

    static std::string root_;
    static HttpServer http_;
};

std::string DownloadUrlTest::root_;
HttpServer DownloadUrlTest::http_;

TEST_F(DownloadUrlTest, TheBodyComesBackAsItWasSent) {
    const DownloadUrl icon(http_.url() + "bytes/10240");
    ASSERT_EQ(icon.size(), 10240u);
    for (std::size_t i = 0; i < icon.size(); ++i) ASSERT_EQ(static_cast<unsigned char>(icon.data()[i]), i % 256);

    // Error pages and redirects are bodies like any other; nothing is followed.
    EXPECT_EQ(bytesOf(DownloadUrl(http_.url() + "status/404")), "<html><body>status 404</body></html>\n");
    EXPECT_EQ(bytesOf(DownloadUrl(http_.url() + "moved")), "moved elsewhere\n");
    EXPECT_EQ(http_.count("/elsewhere"), 0);
    EXPECT_EQ(http_.count("/status/404"), 1);
}

TEST_F(DownloadUrlTest, ABodyOverTheCapIsRefused) {
    // The cap itself still fits.
    EXPECT_EQ(DownloadUrl(http_.url() + "bytes/1048576").size(), 1048576u);
    const Failure f = failure([&] { DownloadUrl big(http_.url() + "bytes/2097152"); });
    EXPECT_EQ(f.text, Messages::get("err_no_space2") + "\n");
    EXPECT_EQ(f.codes, (std::vector<int>{4, 1, 1, 2}));
}

TEST_F(DownloadUrlTest, FailuresNameTheUrlAndAreNotRepeated) {
    const std::string closed = "http://127.0.0.1:" + std::to_string(freePort()) + "/icon.png";
    struct Case {
        std::string url, shown;
    } cases[] = {
        {closed, closed},
        {"http://agent:pa55@127.0.0.1:" + closed.substr(17), "http://***@127.0.0.1:" + closed.substr(17)},
        // A catalog's URL must not read files of this machine.
        {"file://" + root_ + "/local.txt", "file://" + root_ + "/local.txt"},
    };
    for (const Case& c : cases) {
        const Failure f = failure([&] { DownloadUrl d(c.url); });
        EXPECT_EQ(f.codes, (std::vector<int>{4, 1, 1, 2})) << c.url;
        EXPECT_EQ(f.text.find(msgf("err_pkg_dwnld", c.shown, "")), 0u) << f.text;
        EXPECT_EQ(f.text.find("pa55"), std::string::npos) << f.text;
    }

    const Failure empty = failure([] { DownloadUrl d(""); });
    EXPECT_EQ(empty.codes, (std::vector<int>{3, 1, 1, 3}));
    EXPECT_EQ(empty.text, internalError("DownloadUrl", 14).text());
}

TEST_F(DownloadUrlTest, AServerThatHangsIsGivenUp) {
    SilentServer silent;
    TransferLimits limits;
    limits.lowSpeedTime = 1;
    const auto start = std::chrono::steady_clock::now();
    const Failure f = failure([&] { DownloadUrl d(silent.url() + "icon.png", limits); });
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 8.0);
    EXPECT_NE(f.text.find("too slow"), std::string::npos) << f.text;
}

#include "sources/FileFetcher.h"

#include "tests/sources/download_test_support.h"

#include "common/Messages.h"
#include "common/error.h"
#include "common/strutil.h"
#include "messages/format.h"
#include "sources/http_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace download_test;

namespace {

struct Failure {
    bool thrown = false;
    bool http = false;
    int code = 0;
    std::vector<int> codes;
    std::string text;
};

Failure failure(const std::function<void()>& action) {
    Failure f;
    try {
        action();
    } catch (const http_error& e) {
        f.thrown = f.http = true;
        f.code = e.code;
        f.codes = {e.cls, e.repeat, e.sysState, e.support};
        f.text = e.text();
    } catch (const error& e) {
        f.thrown = true;
        f.codes = {e.cls, e.repeat, e.sysState, e.support};
        f.text = e.text();
    }
    return f;
}

const std::string packageBody = "the package as the server has it\n";

}  // namespace

class FileFetcherTest : public DownloadTest {
protected:
    static void SetUpTestSuite() {
        root_ = makeTempDir("fetch-root");
        ASSERT_EQ(std::system(("mkdir -p '" + root_ + "/builds/1.0/pkgs'").c_str()), 0);
        writeFile(root_ + "/products.inf3", "<catalog/>\n");
        writeFile(root_ + "/builds/1.0/pkgs/a.rpm", packageBody);
        writeFile(root_ + "/odd:name*.txt", "odd\n");
        writeFile(root_ + "/a..b", "dots inside a name\n");
        writeFile(root_ + "/secret.txt", "for authorised eyes\n");
        ASSERT_TRUE(http_.start(root_, root_ + "/requests.log"));
        packageMd5_ = md5_of_file(root_ + "/builds/1.0/pkgs/a.rpm");
    }
    static void TearDownTestSuite() {
        http_.stop();
        removeTree(root_);
    }
    void SetUp() override {
        DownloadTest::SetUp();
        setRetryCount(0);
        target = dir + "/target";
    }

    FileFetcher networkFetcher() const {
        FileFetcher fetcher(http_.url() + "products.inf3", target);
        fetcher.setSubdirOffset("builds/1.0");
        return fetcher;
    }
    // The fetch lines of the log, time stamps removed.
    static std::string console() {
        std::string text;
        std::istringstream in(logged());
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line[0] == '[' && line.find("] ") != std::string::npos)
                line.erase(0, line.find("] ") + 2);
            if (line.find(Messages::get("download_file")) != std::string::npos ||
                line.find(Messages::get("download_completed")) != std::string::npos)
                text += line + "\n";
        }
        return text;
    }

    std::string target;
    static std::string root_;
    static std::string packageMd5_;
    static HttpServer http_;
};

std::string FileFetcherTest::root_;
std::string FileFetcherTest::packageMd5_;
HttpServer FileFetcherTest::http_;

TEST_F(FileFetcherTest, KeepsWhatItWasGiven) {
    FileFetcher fetcher("http://mirror.example/quarn/products.inf3", "/var/cache/t");
    EXPECT_EQ(fetcher.mainUrl, "http://mirror.example/quarn/products.inf3");
    EXPECT_EQ(fetcher.targetDir, "/var/cache/t/");
    EXPECT_EQ(fetcher.mirrors, std::vector<std::string>{"http://mirror.example/quarn/"});
    EXPECT_FALSE(fetcher.quiet);
    fetcher.setSubdirOffset("");
    EXPECT_EQ(fetcher.subdirOffset, "");
    fetcher.setSubdirOffset("a/b");
    fetcher.setSubdirOffset("c/");
    EXPECT_EQ(fetcher.subdirOffset, "a/b/c/");

    // A copy goes its own way.
    FileFetcher copy = fetcher;
    copy.setSubdirOffset("d");
    EXPECT_EQ(fetcher.subdirOffset, "a/b/c/");
    EXPECT_EQ(copy.subdirOffset, "a/b/c/d/");
}

TEST_F(FileFetcherTest, ANetworkFileArrivesVerifiedAndIsNotFetchedTwice) {
    Log::fileLevel = 0;  // the console's text only
    FileFetcher fetcher = networkFetcher();
    const std::string expected = target + "/builds/1.0/pkgs/a.rpm";
    EXPECT_EQ(fetcher.getFile("pkgs/a.rpm", packageMd5_), expected);
    EXPECT_EQ(readFile(expected), packageBody);
    EXPECT_FALSE(pathExists(expected + ".tmp"));
    EXPECT_EQ(http_.count("/builds/1.0/pkgs/a.rpm"), 1);
    EXPECT_EQ(console(), Messages::get("download_file") + "builds/1.0/pkgs/a.rpm: 100% " +
                             Messages::get("download_done") + "\n");

    // Present with the expected digest: one line, no request; quiet or not.
    Log::pendingStream.str(std::string());
    EXPECT_EQ(fetcher.getFile("pkgs/a.rpm", packageMd5_), expected);
    EXPECT_EQ(console(), Messages::get("download_file") + "builds/1.0/pkgs/a.rpm: " +
                             Messages::get("download_completed") + "\n");
    Log::pendingStream.str(std::string());
    fetcher.quiet = true;
    EXPECT_EQ(fetcher.getFile("pkgs/a.rpm", packageMd5_), expected);
    EXPECT_EQ(console(), Messages::get("download_completed") + "\n");
    EXPECT_EQ(http_.count("/builds/1.0/pkgs/a.rpm"), 1);

    // Without a digest nothing can tell the copy is current: it is fetched again.
    writeFile(expected, "an older copy\n");
    EXPECT_EQ(fetcher.getFile("pkgs/a.rpm", ""), expected);
    EXPECT_EQ(readFile(expected), packageBody);
    EXPECT_EQ(http_.count("/builds/1.0/pkgs/a.rpm"), 2);
}

TEST_F(FileFetcherTest, AWrongDigestKeepsTheOldCopyAndLeavesNoPartialFile) {
    FileFetcher fetcher = networkFetcher();
    const std::string copy = target + "/builds/1.0/pkgs/a.rpm";
    ASSERT_EQ(std::system(("mkdir -p '" + target + "/builds/1.0/pkgs'").c_str()), 0);
    writeFile(copy, "the old copy\n");
    std::string upper = packageMd5_;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& md5 : {std::string("0123456789abcdef0123456789abcdef"), upper}) {
        const int before = http_.count("/builds/1.0/pkgs/a.rpm");
        const Failure f = failure([&] { fetcher.getFile("pkgs/a.rpm", md5); });
        EXPECT_EQ(f.text, msgf("err_mk5check", copy + ".tmp") + "\n") << md5;
        EXPECT_EQ(f.codes, (std::vector<int>{4, 1, 1, 2}));
        EXPECT_EQ(http_.count("/builds/1.0/pkgs/a.rpm"), before + 1) << md5;
        EXPECT_EQ(readFile(copy), "the old copy\n");
        EXPECT_FALSE(pathExists(copy + ".tmp"));
    }
    EXPECT_NE(logged().find("MD5 mismatch: " + packageMd5_), std::string::npos);
}

TEST_F(FileFetcherTest, AFailedTransferPassesThroughAndKeepsTheOldCopy) {
    FileFetcher fetcher = networkFetcher();
    const std::string copy = target + "/builds/1.0/pkgs/gone.rpm";
    ASSERT_EQ(std::system(("mkdir -p '" + target + "/builds/1.0/pkgs'").c_str()), 0);
    writeFile(copy, "the old copy\n");
    const Failure f = failure([&] { fetcher.getFile("pkgs/gone.rpm", ""); });
    EXPECT_TRUE(f.http) << f.text;
    EXPECT_EQ(f.code, 404);
    EXPECT_EQ(readFile(copy), "the old copy\n");
}

TEST_F(FileFetcherTest, OddCharactersAreRequestedAsTheyAreAndSavedTamed) {
    FileFetcher fetcher(http_.url() + "products.inf3", target);
    EXPECT_EQ(fetcher.getFile("odd:name*.txt", ""), target + "/odd_name_.txt");
    EXPECT_EQ(readFile(target + "/odd_name_.txt"), "odd\n");
    EXPECT_EQ(http_.count("/odd:name*.txt"), 1);
}

TEST_F(FileFetcherTest, CredentialsOfTheFetcherReachTheServer) {
    FileFetcher fetcher(http_.url() + "products.inf3", target);
    fetcher.user = "mordival";
    fetcher.password = "s3cret";
    EXPECT_EQ(readFile(fetcher.getFile("auth/secret.txt", "")), "for authorised eyes\n");
    EXPECT_NE(logged().find("FileFetcher: set auth for downloader: user=mordival"), std::string::npos);
    EXPECT_EQ(logged().find("s3cret"), std::string::npos);
}

TEST_F(FileFetcherTest, TheSourceUrlIsLoggedWithoutItsSecret) {
    FileFetcher fetcher("http://agent:pa55@mirror.example/q/products.inf3", target);
    EXPECT_EQ(fetcher.mirrors.front(), "http://agent:pa55@mirror.example/q/");
    EXPECT_NE(logged().find("FileFetcher new object: target_dir=" + target +
                            "/, main_source_url=http://***@mirror.example/q/"),
              std::string::npos)
        << logged();
    EXPECT_EQ(logged().find("pa55"), std::string::npos);
}

TEST_F(FileFetcherTest, ALocalSourceIsUsedInPlace) {
    for (const std::string& main : {root_ + "/products.inf3", root_ + "/"}) {
        FileFetcher fetcher(main, target);
        EXPECT_EQ(fetcher.getFile("builds/1.0/pkgs/a.rpm", packageMd5_), root_ + "/builds/1.0/pkgs/a.rpm");
        EXPECT_EQ(fetcher.getFile("odd:name*.txt", ""), root_ + "/odd:name*.txt");
        Failure f = failure([&] { fetcher.getFile("missing.rpm", ""); });
        EXPECT_EQ(f.text, msgf("err_misfile", root_ + "/missing.rpm") + "\n");
        EXPECT_EQ(f.codes, (std::vector<int>{4, 2, 1, 1}));
        // A directory is not a file either.
        f = failure([&] { fetcher.getFile("builds", ""); });
        EXPECT_EQ(f.text, msgf("err_misfile", root_ + "/builds") + "\n");
        // A wrong digest fails, and the source's file is left alone.
        f = failure([&] { fetcher.getFile("builds/1.0/pkgs/a.rpm", "0123456789abcdef0123456789abcdef"); });
        EXPECT_EQ(f.text, msgf("err_mk5check", root_ + "/builds/1.0/pkgs/a.rpm") + "\n");
        EXPECT_EQ(readFile(root_ + "/builds/1.0/pkgs/a.rpm"), packageBody);
    }
    EXPECT_FALSE(pathExists(target));
    EXPECT_EQ(console(), "");
}

TEST_F(FileFetcherTest, PathsThatLeaveTheirDirectoryAreRefused) {
    FileFetcher network(http_.url() + "products.inf3", target);
    FileFetcher local(root_ + "/builds/1.0/", target);
    struct Case {
        std::string offset, path;
    } cases[] = {
        {"", "../products.inf3"}, {"", "pkgs/../../../products.inf3"}, {"", "/etc/passwd"},
        {"", ".."},               {"../..", "products.inf3"},          {"pkgs/..", "../x"},
    };
    const std::size_t requestsBefore = http_.requests().size();
    for (const Case& c : cases) {
        for (FileFetcher fetcher : {network, local}) {
            fetcher.setSubdirOffset(c.offset);
            const Failure f = failure([&] { fetcher.getFile(c.path, ""); });
            EXPECT_EQ(f.codes, (std::vector<int>{1, 1, 1, 2})) << c.offset << c.path;
            EXPECT_NE(f.text.find(hex_escape(fetcher.subdirOffset + c.path)), std::string::npos) << f.text;
            EXPECT_NE(f.text.find("leaves the directory"), std::string::npos) << f.text;
        }
    }
    EXPECT_EQ(http_.requests().size(), requestsBefore);
    EXPECT_FALSE(pathExists(dir + "/products.inf3"));

    // Dots inside a name are no way out.
    EXPECT_EQ(FileFetcher(root_ + "/", target).getFile("a..b", ""), root_ + "/a..b");
    EXPECT_EQ(readFile(FileFetcher(http_.url(), target).getFile("a..b", "")), "dots inside a name\n");
}

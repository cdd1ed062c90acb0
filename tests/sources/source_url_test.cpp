// Normalisation of source locations, and splitting them into directory and name.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

#include "common/Log.h"
#include "common/shell_quote.h"
#include "sources/SourceUrl.h"

class SourceUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/mordival-sourceurl-test.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        ASSERT_EQ(::mkdir((dir + "/repo").c_str(), 0755), 0);
        std::ofstream(dir + "/repo/products.inf3") << "x";
        char cwd[PATH_MAX];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        savedCwd_ = cwd;
        ASSERT_EQ(::chdir(dir.c_str()), 0);
    }
    void TearDown() override {
        EXPECT_EQ(::chdir(savedCwd_.c_str()), 0);
        EXPECT_EQ(std::system(("rm -rf " + shell_quote(dir)).c_str()), 0);
    }

    std::string dir;

private:
    std::string savedCwd_;
};

TEST_F(SourceUrlTest, Normalisation) {
    struct Case {
        std::string given;
        std::string normalised;
    };
    const Case cases[] = {
        {"", ""},
        {"http://", ""},
        {"ftp://mirror.example", "ftp://mirror.example/"},
        {"http://mirror.example/", "http://mirror.example/"},
        {"http://mirror.example/quarn", "http://mirror.example/quarn/"},
        {"http://mirror.example/quarn/products.inf3", "http://mirror.example/quarn/products.inf3"},
        {"http://catalog.inf3", "http://catalog.inf3/"},  // a host, not a catalog file
        {"https://mirror.example/q", "https://mirror.example/q/"},
        {"https://mirror.example/q/versions.inf3", "https://mirror.example/q/versions.inf3"},
        {"mirror.example/quarn", "http://mirror.example/quarn/"},
        // Local: absolute, "file://", relative names that exist, Windows paths.
        {dir + "/repo", dir + "/repo/"},
        {dir + "/repo/", dir + "/repo/"},
        {dir + "/repo/products.inf3", dir + "/repo/products.inf3"},
        {dir + "/missing", dir + "/missing"},
        {"file://" + dir + "/repo", dir + "/repo/"},
        {"file://" + dir + "/missing", dir + "/missing"},
        {"repo", dir + "/repo/"},
        {"repo/../repo", dir + "/repo/../repo/"},
        {"repo/products.inf3", dir + "/repo/products.inf3"},
        {"C:\\updates", "C:\\updates"},
    };
    for (const Case& c : cases) EXPECT_EQ(SourceUrl(c.given).str(), c.normalised) << c.given;
    EXPECT_FALSE(isLocalPath(SourceUrl("C:\\updates")));
    EXPECT_TRUE(isLocalPath(SourceUrl("repo")));
    EXPECT_FALSE(isLocalPath(SourceUrl("")));
    EXPECT_FALSE(isLocalPath(SourceUrl("ftp://m.example/")));
}

TEST_F(SourceUrlTest, DirectoryAndBaseName) {
    struct Case {
        const char* location;
        const char* dirName;
        const char* baseName;
    };
    const Case cases[] = {
        {"http://m.example/q/products.inf3", "http://m.example/q/", "products.inf3"},
        {"http://m.example/q/", "http://m.example/q/", ""},
        {"/srv/repo/", "/srv/repo/", ""},
        {"/srv/repo/versions.inf3", "/srv/repo/", "versions.inf3"},
        {"products.inf3", "/", "products.inf3"},
        {"/", "/", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sourceDirName(c.location), c.dirName) << c.location;
        EXPECT_EQ(sourceBaseName(c.location), c.baseName) << c.location;
        EXPECT_EQ(sourceDirName(SourceUrl(c.location)), sourceDirName(std::string(SourceUrl(c.location))));
    }
}

TEST_F(SourceUrlTest, LogsWithoutCredentials) {
    std::ostringstream text;
    std::ostream* saved = Log::stream;
    const int savedLevel = Log::fileLevel;
    Log::stream = &text;
    Log::fileLevel = 3;
    const SourceUrl empty("");
    const SourceUrl url("http://joe:pw@mirror.example/q");
    Log::stream = saved;
    Log::fileLevel = savedLevel;

    EXPECT_EQ(url.str(), "http://joe:pw@mirror.example/q/");
    const std::string log = text.str();
    EXPECT_NE(log.find("SourceUrl: original source url is \n"), std::string::npos) << log;
    EXPECT_NE(log.find("SourceUrl: original source url is http://***@mirror.example/q\n"), std::string::npos) << log;
    EXPECT_NE(log.find("SourceUrl: fixed url is http://***@mirror.example/q/\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("pw@"), std::string::npos);
    // The empty location logs its two lines and no debug line.
    EXPECT_LT(log.find("SourceUrl: fixed url is \n"), log.find("DEBUG: SourceUrl"));
}

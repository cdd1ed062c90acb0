// The proxy options reach the downloads and the child processes' environment,
// and a later call undoes what an earlier one did. The marks of earlier calls
// live for the whole process, so the road is walked as one sequence.

#include "driver/ProxyExport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "sources/Downloader.h"

namespace {

// The environment variable's value, or "<unset>".
std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "<unset>";
}

class ProxyEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kNames) ::unsetenv(name);
    }
    void TearDown() override {
        for (const char* name : kNames) ::unsetenv(name);
        Downloader::setProxy(std::string(), 3128);
        Downloader::setProxyAuth(std::string(), std::string());
    }
    static constexpr const char* kNames[] = {"HTTP_PROXY", "FTP_PROXY", "HTTP_PROXY_AUTH"};
};

}  // namespace

TEST_F(ProxyEnvironment, AppliesExportsAndUndoesInOrder) {
    // Nothing configured and nothing applied before: nothing happens, and the
    // downloads stay without a proxy although the stored port is 3128.
    driver::applyProxySettings("", 3128, "", "");
    EXPECT_EQ(Downloader::proxy().host, "");
    EXPECT_EQ(Downloader::proxy().port, 3128);
    EXPECT_EQ(env("HTTP_PROXY"), "<unset>");

    driver::applyProxySettings("proxy.example", 8080, "", "");
    EXPECT_EQ(Downloader::proxy().host, "proxy.example");
    EXPECT_EQ(Downloader::proxy().port, 8080);
    EXPECT_EQ(Downloader::proxy().user, "");
    EXPECT_EQ(env("HTTP_PROXY"), "proxy.example:8080");
    EXPECT_EQ(env("FTP_PROXY"), "proxy.example:8080");
    EXPECT_EQ(env("HTTP_PROXY_AUTH"), "<unset>");

    // Our own earlier export is ours to replace.
    driver::applyProxySettings("other.example", 3129, "agent", "s3cret:x");
    EXPECT_EQ(env("HTTP_PROXY"), "other.example:3129");
    EXPECT_EQ(env("HTTP_PROXY_AUTH"), "agent:s3cret:x");
    EXPECT_EQ(Downloader::proxy().user, "agent");
    EXPECT_EQ(Downloader::proxy().password, "s3cret:x");

    // Credentials dropped: the downloads and the children lose them.
    driver::applyProxySettings("other.example", 3129, "", "");
    EXPECT_EQ(env("HTTP_PROXY_AUTH"), "<unset>");
    EXPECT_EQ(Downloader::proxy().user, "");
    EXPECT_EQ(Downloader::proxy().password, "");
    EXPECT_EQ(env("HTTP_PROXY"), "other.example:3129");

    // Proxy dropped: everything goes.
    driver::applyProxySettings("", 0, "", "");
    EXPECT_EQ(Downloader::proxy().host, "");
    EXPECT_EQ(Downloader::proxy().port, 0);
    EXPECT_EQ(env("HTTP_PROXY"), "<unset>");
    EXPECT_EQ(env("FTP_PROXY"), "<unset>");

    // The caller's own variables: the downloads use the options, the
    // children keep the caller's proxy and get no credentials.
    ::setenv("HTTP_PROXY", "caller.example:1", 1);
    driver::applyProxySettings("proxy.example", 8080, "agent", "pw");
    EXPECT_EQ(Downloader::proxy().host, "proxy.example");
    EXPECT_EQ(Downloader::proxy().user, "agent");
    EXPECT_EQ(env("HTTP_PROXY"), "caller.example:1");
    EXPECT_EQ(env("FTP_PROXY"), "<unset>");
    EXPECT_EQ(env("HTTP_PROXY_AUTH"), "<unset>");

    // ... and dropping the proxy again leaves the caller's variables alone,
    // while the downloads lose theirs.
    driver::applyProxySettings("", 0, "", "");
    EXPECT_EQ(env("HTTP_PROXY"), "caller.example:1");
    EXPECT_EQ(Downloader::proxy().host, "");
    EXPECT_EQ(Downloader::proxy().user, "");
}

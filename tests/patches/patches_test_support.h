#ifndef MORDIVAL_TESTS_PATCHES_PATCHES_TEST_SUPPORT_H
#define MORDIVAL_TESTS_PATCHES_PATCHES_TEST_SUPPORT_H

// A local update source in a private directory, a build of release 12.0.18
// of the product "quarn" that reads its patch lists from there, and the log
// at level 3 in a private file so that tests can read the records they expect.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "catalog/Build.h"
#include "catalog/Product.h"
#include "catalog/Release.h"
#include "common/Log.h"
#include "patches/MicroUpdateManager.h"
#include "sources/FileFetcher.h"
#include "tests/catalog/kept_releases.h"
#include "tests/common/log_test_support.h"

namespace patches_test {

inline BuildPtr makeBuild(const std::string& productId, const std::string& version) {
    auto product = std::make_shared<Product>();
    product->id = productId;
    product->keypackages = {{productId + "-release"}};
    auto release =
        catalog_test::keepRelease(std::make_shared<Release>(product, productId + "-" + version, productId, version, "0"));
    auto build = std::make_shared<Build>(release, "Linux", "Debian", "12", "x86_64", "", "", "b.inf3", false);
    release->addBuild(build);
    return build;
}

class PatchSourceTest : public LogStateTest {
protected:
    void SetUp() override {
        LogStateTest::SetUp();
        Log::stderrLevel = -1;
        Log::fileLevel = 3;
        Log::open(dir + "/patches.log", true);
        source = dir + "/source";
        ASSERT_EQ(0, ::mkdir(source.c_str(), 0755));
        fetcher.reset(new FileFetcher(source + "/", dir + "/cache"));
        build = makeBuild("quarn", "12.0.18");
    }
    void TearDown() override {
        fetcher.reset();
        LogStateTest::TearDown();
    }

    // Writes a file below the source, creating its directories.
    void put(const std::string& relative, const std::string& content) {
        const std::string path = source + "/" + relative;
        const std::string command = "mkdir -p \"$(dirname '" + path + "')\"";
        ASSERT_EQ(0, std::system(command.c_str()));
        std::ofstream(path) << content;
    }

    // What the shell command prints.
    static std::string commandOutput(const std::string& command) {
        std::string text;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
            ::pclose(pipe);
        }
        return text;
    }

    std::string logText() {
        Log::stream->flush();
        return readFile(dir + "/patches.log");
    }
    bool logged(const std::string& text) { return logText().find(text) != std::string::npos; }

    std::string source;
    std::unique_ptr<FileFetcher> fetcher;
    BuildPtr build;
};

}  // namespace patches_test

#endif

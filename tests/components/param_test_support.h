#ifndef MORDIVAL_TESTS_COMPONENTS_PARAM_TEST_SUPPORT_H
#define MORDIVAL_TESTS_COMPONENTS_PARAM_TEST_SUPPORT_H

// Settings tests need owners: components of real builds of real releases,
// whose install mode and selection a test sets directly. The fixture also
// gives each test a private directory (a home directory for options.ini, a
// place for parameters files) and keeps the log's text of the test.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tinyxml.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "catalog/Build.h"
#include "catalog/Product.h"
#include "catalog/Release.h"
#include "common/Log.h"
#include "common/error.h"
#include "common/shell_quote.h"
#include "components/ParamManager.h"
#include "components/ParamTypes.h"
#include "components/QmComponent.h"
#include "tests/catalog/kept_releases.h"
#include "tests/common/log_test_support.h"

class ParamTest : public LogStateTest {
protected:
    void SetUp() override {
        LogStateTest::SetUp();
        Log::stderrLevel = -1;  // the refusals a test provokes need not reach the terminal
        Log::fileLevel = 3;
        // No '.' in the name: a path setting refuses it.
        char pattern[] = "/tmp/mordival-param-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        home = pattern;
    }

    void TearDown() override {
        components_.clear();
        EXPECT_EQ(std::system(("rm -rf " + shell_quote(home)).c_str()), 0);
        LogStateTest::TearDown();
    }

    // A component of product `productId`, with its install mode and selection.
    QmComponent* component(const std::string& productId, int mode = QmComponent::INSTALL,
                           int selection = QmComponent::SELECTED) {
        auto product = std::make_shared<Product>();
        product->id = productId;
        auto release = catalog_test::keepRelease(
            std::make_shared<Release>(product, productId + "-1.0", productId, "1.0", "0.1"));
        auto build = std::make_shared<Build>(release, "Debian", "Debian", "12", "x86_64", "", "", "build.xml", false);
        auto c = std::make_shared<QmComponent>(build, "base", "Base of " + productId, "",
                                               std::vector<BuildInfKeyPackages>());
        c->installMode = mode;
        c->selection = selection;
        components_.push_back(c);
        return c.get();
    }

    // The log text written since the test began.
    static std::string logText() { return Log::pendingStream.str(); }

    static std::string readFile(const std::string& path) {
        std::ifstream in(path.c_str(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void writeFile(const std::string& path, const std::string& content) {
        std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
        out << content;
    }

    static mode_t modeOf(const std::string& path) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0) return 0;
        return st.st_mode & 07777;
    }

    // Loads a settings element, given as XML text, for `owner`.
    static void loadXml(ParamManager& manager, QmComponent* owner, const std::string& xml) {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        ASSERT_FALSE(document.Error()) << document.ErrorDesc() << " in " << xml;
        manager.loadSettings(owner, document.RootElement());
    }

    std::string home;

private:
    std::vector<std::shared_ptr<QmComponent>> components_;
};

#endif

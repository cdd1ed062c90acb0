// The extension catalog section of a build description, read against a
// loopback feed: every extension becomes a package, and each named extension
// gives its name to the first component without a description of its own
// that lists it as a key package.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "catalog/BuildInfFile.h"
#include "packages/Package.h"
#include "tests/catalog/catalog_test_support.h"
#include "tests/sources/download_test_support.h"

namespace {

class ExtCatalogSectionTest : public download_test::DownloadTest {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        root_ = dir + "/www";
        ASSERT_EQ(0, ::mkdir(root_.c_str(), 0755));
    }
    void TearDown() override {
        server_.stop();
        DownloadTest::TearDown();
    }

    // The feed's items, code -> name, as the server answers them.
    void serve(const std::map<std::string, std::string>& items) {
        std::string body = "[";
        for (const auto& item : items) {
            if (body.size() > 1) body += ",";
            body += "{\"code\":\"" + item.first + "\",\"name\":\"" + item.second +
                    "\",\"version\":\"1.0\",\"release\":\"1\",\"download_url\":\"https://e.example/" + item.first +
                    "\"}";
        }
        download_test::writeFile(root_ + "/feed", body + "]");
        port_ = download_test::startPythonServer(
            server_, {download_test::fixture("ext_feed_server.py"), root_, dir + "/requests"});
        ASSERT_NE(0, port_);
    }

    // A description with the components and an ext_catalog section naming the feed.
    BuildInfFile load(const std::string& components, const std::string& packageTemplate = "<package/>") {
        download_test::writeFile(
            dir + "/b.inf3",
            "<build os_name=\"Linux\" os_vendor=\"Debian\" os_version=\"12\" os_arch=\"x86_64\" environment=\"\" "
            "build_dir=\"d\"><product id=\"quarn\"><release id=\"R\" version=\"1.0\"/></product>" +
                components + "<ext_catalog url=\"http://127.0.0.1:" + std::to_string(port_) +
                "/feed\">" + packageTemplate + "</ext_catalog></build>");
        return BuildInfFile(dir + "/b.inf3", "quarn/b.inf3");
    }

    std::string root_;
    download_test::Child server_;
    int port_ = 0;
};

std::string component(const std::string& name, const std::string& description,
                      const std::vector<std::string>& keypackages) {
    std::string text = "<component name=\"" + name + "\" description=\"" + description + "\"><keypackages>";
    for (const std::string& k : keypackages) text += "<keypackage name=\"" + k + "\"/>";
    return text + "</keypackages></component>";
}

TEST_F(ExtCatalogSectionTest, EachNamedExtensionNamesTheFirstComponentListingIt) {
    serve({{"x", "X"}, {"y", "Y"}, {"z", ""}});
    const BuildInfFile b = load(component("own", "Own", {"ext-x"}) +        // has a description of its own
                                component("both", "", {"ext-y", "ext-x"}) +  // x comes first
                                component("y1", "", {"ext-y"}) +             // y's first free one
                                component("y2", "", {"ext-y"}) +             // y named one already
                                component("z", "", {"ext-z"}));              // z has no name
    std::vector<std::string> descriptions;
    for (const auto& c : b.components) descriptions.push_back(c->name + "=" + c->description);
    EXPECT_EQ(descriptions, (std::vector<std::string>{"own=Own", "both=X", "y1=Y", "y2=y2 (description empty)",
                                                      "z=z (description empty)"}));
    std::vector<std::string> packages;
    for (const Package* p : b.ext_catalog_packages) packages.push_back(p->name());
    EXPECT_EQ(packages, (std::vector<std::string>{"ext-x", "ext-y", "ext-z"}));
}

// 40000 extensions and 80000 components without a description: half of
// them list ten key packages no extension has, the others list one extension
// each, in the reverse order of the feed. Every extension searched all the
// components still unnamed: minutes. Each extension names its component.
TEST_F(ExtCatalogSectionTest, ManyExtensionsAndComponents) {
    const int count = 40000;
    std::map<std::string, std::string> items;
    std::string components;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        items["x" + n] = "Extension " + n;
        std::vector<std::string> keypackages;
        for (char k = 'a'; k < 'k'; ++k) keypackages.push_back(k + n);
        components += component("other" + n, "", keypackages);
    }
    for (int i = count - 1; i >= 0; --i)
        components += component("c" + std::to_string(i), "", {"ext-x" + std::to_string(i)});
    serve(items);
    const BuildInfFile b = load(components);
    ASSERT_EQ(b.components.size(), 2u * count);
    ASSERT_EQ(b.ext_catalog_packages.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(b.components[i]->description, "other" + std::to_string(i) + " (description empty)");
        const int named = count - 1 - i;
        ASSERT_EQ(b.components[count + i]->description, "Extension " + std::to_string(named)) << i;
    }
}

// Every extension keeps a copy of the catalog's package template. The copies
// are held to what one document may be (256 MiB): 5,000 extensions and a
// template of 64 KiB would make 320 MiB of them (and several times that in
// memory), so the feed is refused, and none of it taken; 100 extensions of the
// same template are taken.
TEST_F(ExtCatalogSectionTest, TheTemplatesCopiesAreBounded) {
    const std::string packageTemplate = "<package note=\"" + std::string(64 * 1024, 'n') + "\"/>";
    struct Row {
        int extensions;
        std::size_t taken;
    };
    for (const Row& row : {Row{5000, 0}, Row{100, 100}}) {
        std::map<std::string, std::string> items;
        for (int i = 0; i < row.extensions; ++i) items["x" + std::to_string(i)] = "X";
        serve(items);
        const BuildInfFile b = load(component("c", "", {"ext-x0"}), packageTemplate);
        server_.stop();
        EXPECT_EQ(b.ext_catalog_packages.size(), row.taken) << row.extensions;
        EXPECT_EQ(b.components[0]->description, row.taken ? "X" : "c (description empty)") << row.extensions;
    }
}

}  // namespace

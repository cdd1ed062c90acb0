// Hostile files through every reader of outside data: a text that ends inside
// a UTF-8 character (the XML parser would read past its buffer), elements and
// JSON values nested tens of thousands deep (the parsers recurse), a document
// without a root element, an empty file and binary noise. Each reader must end
// with its own clear error, never a crash. CI also runs this program built
// with AddressSanitizer.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/Build.h"
#include "catalog/BuildInfFile.h"
#include "catalog/BuildLoader.h"
#include "catalog/BuildManager.h"
#include "catalog/Release.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "driver/Options.h"
#include "engine/StatusServer.h"
#include "extensions/ExtCatalogFeed.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "packages/Version.h"
#include "patches/MUInstalledDB.h"
#include "sources/SourceRepodata.h"
#include "tests/catalog/catalog_test_support.h"
#include "tests/catalog/loader_test_support.h"

using catalog_test::TempDir;

namespace {

std::string repeated(const std::string& piece, int times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// Noise with NUL bytes, stray continuation bytes and '<' among it; the same
// bytes on every run.
std::string binaryNoise() {
    std::mt19937 generator(18);
    std::string text;
    for (int i = 0; i < 4096; ++i) text += static_cast<char>(generator() & 0xFF);
    return text;
}

struct HostileText {
    const char* name;
    std::string text;
    const char* reason;  // what every XML reader's error must say
};

// The XML cases; `root` is the root element a reader expects.
std::vector<HostileText> hostileXml(const std::string& root) {
    return {
        {"declared UTF-8 ending in a lead byte",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + "/>\n\xE3", "the text ends inside a character"},
        {"byte-order mark, ending in a lead byte", "\xEF\xBB\xBF<" + root + "/>\xF0\x9F",
         "the text ends inside a character"},
        {"nested 60000 deep", repeated("<" + root + ">", 60000), "nested deeper than 256 levels"},
        {"no root element", "<?xml version=\"1.0\"?>\n<!-- nothing but a comment -->\n", "no root element"},
        {"empty", "", "Error document empty."},
        {"binary", binaryNoise(), "Not a UTF-8 text"},
    };
}

// Runs `read` and returns the text of the error it ends with; a reader that
// ends without one fails the test.
std::string errorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const error& e) {
        return e.text();
    } catch (const tinybind::err& e) {
        return e.text;
    }
    ADD_FAILURE() << "the reader took the text";
    return std::string();
}

TEST(HostileFiles, XmlFilesThroughTheXmlLayer) {
    TempDir dir;
    for (const HostileText& c : hostileXml("catalog")) {
        SCOPED_TRACE(c.name);
        dir.write("doc.xml", c.text);
        EXPECT_NE(std::string::npos, errorOf([&] { tinybind::Document(dir.path() + "doc.xml").rootElement(); })
                                         .find(c.reason));
        TiXmlDocument document;
        EXPECT_NE(std::string::npos, errorOf([&] {
                                         tinybind::parseText(document, c.text);
                                         if (!document.RootElement()) throw tinybind::err(0, "no root element");
                                     }).find(c.reason));
    }
}

TEST(HostileFiles, CatalogNamesTheFileAndTheReason) {
    for (const HostileText& c : hostileXml("vendors")) {
        SCOPED_TRACE(c.name);
        TempDir source, target;
        source.write("products.inf3", c.text);
        try {
            catalog_test::loadCatalog(source.path(), target.path());
            ADD_FAILURE() << "read";
        } catch (const error& e) {
            EXPECT_EQ(1, e.cls);
            EXPECT_NE(std::string::npos, e.text().find("Syntax error in file " + source.path() + "products.inf3:")) << e.text();
            EXPECT_NE(std::string::npos, e.text().find(c.reason)) << e.text();
        }
    }
}

TEST(HostileFiles, BuildDescriptionNamesTheFileAndTheReason) {
    TempDir dir;
    for (const HostileText& c : hostileXml("build")) {
        SCOPED_TRACE(c.name);
        dir.write("build.inf3", c.text);
        // A description without a root has its own message.
        const std::string reason =
            std::string(c.reason) == "no root element" ? "An XML root element was not found" : c.reason;
        const std::string text = errorOf([&] { BuildInfFile(dir.path() + "build.inf3", "build.inf3"); });
        EXPECT_NE(std::string::npos, text.find(reason)) << text;
        EXPECT_NE(std::string::npos, text.find(dir.path() + "build.inf3")) << text;
    }
}

// A description refused part-way gives back the packages it had read, and so
// does a component it ignores; the sanitizer build's leak check at exit is
// what sees a package left behind.
TEST(HostileFiles, ARefusedDescriptionKeepsNoPackage) {
    const std::string head =
        "<build os_name=\"Linux\" os_vendor=\"Debian\" os_version=\"12\" os_arch=\"x86_64\" "
        "environment=\"\" build_dir=\"d\">";
    const auto package = [](const std::string& name) {
        return "<package name=\"" + name + "\" version=\"1.0\" release=\"1\" arch=\"all\" file=\"" + name +
               ".deb\" md5=\"0123456789abcdef0123456789abcdef\" buildtime=\"1\" size=\"1\"/>";
    };
    const std::string component = "<component name=\"base\" description=\"Base\">" + package("a") +
                                  package("b") + "<bootstrapper>" + package("c") + "</bootstrapper></component>";
    const struct {
        const char* name;
        std::string text;
    } refused[] = {
        {"a later component without a name", head + component + "<component description=\"x\"/></build>"},
        {"a component refused after its packages",
         head + "<component name=\"base\" description=\"Base\">" + package("a") +
             "<keypackages/></component></build>"},
        {"a bootstrapper package after good ones",
         head + component + "<bootstrapper>" + package("d") + "<package name=\"e\"/></bootstrapper></build>"},
        {"a third-party package that leaves its directory",
         head + component + "<updates updates_dir=\"u\">" + package("f") +
             "</updates><thirdparty thirdparty_dir=\"t\">" + package("g") +
             "<package name=\"h\" version=\"1\" release=\"1\" arch=\"all\" file=\"../h.deb\" md5=\"0123456789abcdef0123456789abcdef\" "
             "buildtime=\"1\" size=\"1\"/>"
             "</thirdparty></build>"},
        {"an installation type without components",
         head + component + "<installation_types><type name=\"t\"/></installation_types></build>"},
    };
    TempDir dir;
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        dir.write("build.inf3", c.text);
        EXPECT_FALSE(errorOf([&] { BuildInfFile(dir.path() + "build.inf3", "build.inf3"); }).empty());
    }

    // Accepted, with a component ignored for having nothing to install but
    // its bootstrapper: the loader takes the packages of the others, here the
    // test.
    dir.write("build.inf3", head + component +
                                "<component name=\"empty\" description=\"E\"><bootstrapper>" + package("i") +
                                "</bootstrapper></component></build>");
    BuildInfFile accepted(dir.path() + "build.inf3", "build.inf3");
    ASSERT_EQ(1u, accepted.components.size());
    EXPECT_EQ(2u, accepted.components[0]->packages.size());
    for (const BuildInfFile::component_ptr& c : accepted.components) {
        for (Package* p : c->packages) delete p;
        for (Package* p : c->bootstrapper_packages) delete p;
    }
}

// The build loader hands the packages of the components it places to a
// package source; those of an entry it skips reach nobody, so it deletes
// them. Here the test deletes what the repository was handed, and the
// sanitizer build's leak check sees any package left behind.
TEST(HostileFiles, ASkippedComponentKeepsNoPackage) {
    const auto packed = [](const std::string& name, const std::string& attributes = std::string()) {
        return loader_test::component(name, attributes,
                                      loader_test::package(name + "-file") + "<bootstrapper>" +
                                          loader_test::package(name + "-boot") + "</bootstrapper>");
    };
    const struct {
        const char* name;
        std::string body;
        bool brindlepage;
        const char* shape;
        std::size_t handed;
    } cases[] = {
        {"a component of another environment", packed("a") + packed("other", "environment=\"zz-elsewhere\""), false,
         "a", 2},
        {"a name the loader already has", packed("a") + packed("b") + packed("a"), false, "a b", 4},
        {"the brindlepage component beside the brindlepage product",
         "<product id=\"quarn\"/>" + packed("a") + packed("brindlepage"), true, "a", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loader_test::UpdateSource source;
        source.release("R1", "1.0", c.body);
        source.read({"R1"});
        source.load(true, c.brindlepage);
        EXPECT_EQ(c.shape, loader_test::treeShape(source.components->nodes));
        EXPECT_EQ(c.handed, source.repository.pkgList.size());
        for (Package* p : source.repository.pkgList) delete p;
    }
}

TEST(HostileFiles, InstalledPatchesAndRepodata) {
    for (const HostileText& c : hostileXml("patches")) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("microupdates.xml", c.text);
        EXPECT_NE(std::string::npos,
                  errorOf([&] { MUInstalledDB(MUInstalledDB::Empty()).readXml(dir.path() + "microupdates.xml"); })
                      .find(c.reason));

        TempDir repo, target;
        repo.write("repodata/repomd.xml", c.text);
        Repository repository;
        EXPECT_NE(std::string::npos,
                  errorOf([&] { SourceRepodata(&repository, repo.path(), "", "", target.path()); }).find(c.reason));
    }
}

// The status server parses a request before it checks the cookie: any peer
// can send one.
TEST(HostileFiles, StatusRequestsGetTheParseErrorAnswer) {
    for (const HostileText& c : hostileXml("status")) {
        if (std::string(c.reason) == "no root element") continue;  // no cookie needed: answered
        SCOPED_TRACE(c.name);
        EXPECT_EQ("<error text=\"error parse request\" />", answerStatusRequest(c.text));
    }
}

TEST(HostileFiles, ExtensionFeedBodies) {
    const struct {
        const char* name;
        std::string body;
        const char* reason;
    } cases[] = {
        {"100000 brackets", repeated("[", 100000), "nested deeper than 256 levels"},
        {"deep objects", repeated("{\"a\":", 100000), "nested deeper than 256 levels"},
        {"ending in a lead byte", "[{\"code\": \"x\xE3", "the text ends inside a character"},
        {"binary", binaryNoise(), "not a UTF-8 text"},
        {"empty", "", "Failed to parse extension catalog feed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ExtCatalogFeed::parse(c.body);
            ADD_FAILURE() << "parsed";
        } catch (const error& e) {
            EXPECT_EQ(4, e.cls);
            EXPECT_NE(std::string::npos, e.text().find(c.reason)) << e.text();
        }
    }
    // Brackets inside strings are text, and nesting within the limit parses.
    EXPECT_EQ(1u, ExtCatalogFeed::parse("[{\"code\": \"" + repeated("[", 1000) +
                                        "\", \"name\": \"n\", \"version\": \"1\", \"release\": \"1\", "
                                        "\"download_url\": \"u\", \"more\": " +
                                        repeated("[", 200) + repeated("]", 200) + "}]")
                      .size());
}

// The line readers and the version texts take any bytes: they end with a
// value or their error, never a crash.
TEST(HostileFiles, LineReadersAndVersionTexts) {
    for (const std::string& text : {binaryNoise(), std::string("A=\xE3"), std::string(), repeated("[", 100000)}) {
        std::istringstream rc(text);
        std::string name, value;
        try {
            while (Options::parseRcLine(rc, name, value)) {
            }
        } catch (const error&) {
        }
        std::istringstream ini(text);
        std::map<std::string, std::map<std::string, std::string>> sections;
        try {
            Options::readSettingsSections(ini, sections, false);
        } catch (const error&) {
        }
        try {
            Version version(text);
            (void)version.compare(Version("1.0-1"));
        } catch (const error&) {
        }
    }
}

// A catalog read again (the wizards reload theirs) frees the one it
// replaces: a build's way back to its release does not keep it alive.
TEST(HostileFiles, AReplacedCatalogIsFreed) {
    TempDir target;
    std::weak_ptr<Release> release;
    std::weak_ptr<Build> build;
    {
        std::unique_ptr<BuildManager> catalog = catalog_test::loadCatalog(catalog_test::demoDir(), target.path());
        ASSERT_FALSE(catalog->releases.empty());
        release = catalog->releases.front();
        build = catalog->releases.front()->builds.front();
        ASSERT_TRUE(build.lock()->release);
        catalog = catalog_test::loadCatalog(catalog_test::demoDir(), target.path());
        EXPECT_TRUE(release.expired());
        EXPECT_TRUE(build.expired());
    }
}

}  // namespace

// The mirror: which builds the walk picks and refuses, and what a build's
// mirror asks a loopback HTTP server for (patch lists, Debian indexes in
// their forms, included descriptions). The whole road over the demo and a
// createrepo_c repository is the end-to-end mirroring test.

#include "sources/Mirror.h"

#include "tests/common/capture_support.h"
#include "tests/sources/download_test_support.h"

#include "catalog/Addon.h"
#include "catalog/Product.h"
#include "catalog/Release.h"
#include "common/Messages.h"
#include "common/error.h"
#include "common/md5rep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace download_test;
using test_support::errorText;

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string md5Of(const std::string& path) {
    char text[33];
    return md5_file(path.c_str(), text) ? std::string(text) : std::string();
}

}  // namespace

TEST(MirrorMd5ToHex, LowerCaseHighNibbleFirst) {
    unsigned char counting[16];
    for (int i = 0; i < 16; ++i) counting[i] = static_cast<unsigned char>(i);
    EXPECT_EQ("000102030405060708090a0b0c0d0e0f", md5ToHex(counting));
    unsigned char mixed[16] = {0xAB, 0xFF, 0x10, 0x9a};
    EXPECT_EQ("abff109a000000000000000000000000", md5ToHex(mixed));
}

// ---------------------------------------------------------------- the walk

class MirrorWalk : public LogStateTest {
protected:
    ReleasePtr release;
    BuildPtr debian, centos, debianOther;
    AddonPtr addon;
    BuildPtr addonDebian, addonCentos;

    void SetUp() override {
        LogStateTest::SetUp();
        ProductPtr product = std::make_shared<Product>();
        product->id = "p";
        product->keypackages = {{"p-core"}};
        release = std::make_shared<Release>(product, "R1", "P 12", "12.0.1", "11.0");
        debian = build(release, "Debian", "12", "p/deb12/build.inf3");
        centos = build(release, "CentOS", "7", "p/c7/c7.inf3");
        debianOther = build(release, "Debian", "12", "p/deb12-other/other.inf3");
        for (const BuildPtr& b : {debian, centos, debianOther}) release->addBuild(b);

        addon = std::make_shared<Addon>("A1", "Extras", "1.0", false);
        addon->addCompatible("p", "12.0", "12.9");
        addonDebian = build(nullptr, "Debian", "12", "a/deb12/build.inf3");
        addonCentos = build(nullptr, "CentOS", "7", "a/c7/build.inf3");
        addon->builds.push_back(addonDebian);
        addon->builds.push_back(addonCentos);
    }

    static BuildPtr build(const ReleasePtr& owner, const std::string& vendor, const std::string& version,
                          const std::string& config) {
        return std::make_shared<Build>(owner, "Linux", vendor, version, "x86_64", "", "", config, false);
    }

    // The walk of BuildManager::accept over the one release and the add-ons.
    void walk(Mirror& mirror, bool withAddon = true) {
        mirror.visitRelease(release);
        for (const BuildPtr& b : release->builds) mirror.visitBuild(b);
        mirror.leaveRelease(release);
        if (withAddon) mirror.visitAddon(addon);
    }

    // A fetcher over an empty local directory: any fetch fails with
    // "err_misfile", so an error other than that one came before fetching.
    FileFetcher emptySource() { return FileFetcher("/nonexistent-mirror-source/", "/nonexistent-target/"); }
};

TEST_F(MirrorWalk, PicksTheNamedBuildsAndTheAddonBuildsThatFitThem) {
    Mirror mirror(emptySource(), {{"R1", "c7.inf3"}, {"R1", "build.inf3"}});
    walk(mirror);
    EXPECT_TRUE(mirror.pendingTargets.empty());
    ASSERT_EQ(1u, mirror.buildsToMirror.size());
    EXPECT_EQ((std::vector<BuildPtr>{debian, centos}), mirror.buildsToMirror[release]);
    EXPECT_EQ((std::set<BuildPtr>{addonDebian, addonCentos}), mirror.addons_to_mirror);
}

TEST_F(MirrorWalk, AnAddonBuildServingTwoBuildsIsMirroredOnce) {
    Mirror mirror(emptySource(), {{"R1", "build.inf3"}, {"R1", "other.inf3"}});
    walk(mirror);
    EXPECT_EQ(2u, mirror.buildsToMirror[release].size());
    EXPECT_EQ((std::set<BuildPtr>{addonDebian}), mirror.addons_to_mirror);
}

TEST_F(MirrorWalk, AnAddonForOtherReleasesIsLeftOut) {
    Addon other("A2", "Old", "1.0", false);
    other.addCompatible("p", "10.0", "11.9");
    other.builds.push_back(build(nullptr, "Debian", "12", "o/build.inf3"));
    Mirror mirror(emptySource(), {{"R1", "build.inf3"}});
    walk(mirror, false);
    mirror.visitAddon(std::make_shared<Addon>(other));
    EXPECT_TRUE(mirror.addons_to_mirror.empty());
}

TEST_F(MirrorWalk, TargetsThatNameNothingAreRefusedBeforeAnyFetch) {
    const std::string buildNotFound = Messages::get("err_build_notfound");
    const std::string releaseNotFound = Messages::get("err_rel_notfound");
    const struct {
        const char* what;
        Mirror::targets_t targets;
        bool withAddon;
        std::string error;
        std::string logged;
    } cases[] = {
        {"unknown build", {{"R1", "nosuch.inf3"}}, true, buildNotFound,
         "Unable to find build nosuch.inf3 in release R1"},
        {"names are case-sensitive", {{"R1", "Build.inf3"}}, true, buildNotFound, "Unable to find build Build.inf3"},
        {"the same build twice", {{"R1", "build.inf3"}, {"R1", "build.inf3"}}, true, buildNotFound,
         "Unable to find build build.inf3 in release R1"},
        {"unknown release, at the add-on", {{"R2", "x"}, {"R0", "y"}, {"R1", "build.inf3"}}, true, releaseNotFound,
         "Unable to find release with ID(s) 'R0' 'R2'"},
        {"unknown release, no add-ons", {{"R1", "build.inf3"}, {"R9", "x"}}, false, releaseNotFound,
         "Unable to find release with ID(s) 'R9'"},
    };
    for (const auto& c : cases) {
        Log::pendingStream.str(std::string());
        Mirror mirror(emptySource(), c.targets);
        const std::string text = errorText([&] {
            walk(mirror, c.withAddon);
            mirror.mirrorBuilds();
        });
        EXPECT_TRUE(has(text, c.error)) << c.what << ": " << text;
        EXPECT_TRUE(has(Log::pendingStream.str(), c.logged)) << c.what << ": " << Log::pendingStream.str();
    }
}

// ---------------------------------------------------------------- fetching

class MirrorFetch : public DownloadTest {
protected:
    static void SetUpTestSuite() {
        root_ = makeTempDir("mirror-root");
        ASSERT_TRUE(http_.start(root_, root_ + "/requests.log"));
    }
    static void TearDownTestSuite() {
        http_.stop();
        removeTree(root_);
    }
    void SetUp() override {
        DownloadTest::SetUp();
        target_ = makeTempDir("mirror-target");
        writeFile(root_ + "/requests.log", "");
    }
    void TearDown() override {
        removeTree(target_);
        DownloadTest::TearDown();
    }

    static void put(const std::string& path, const std::string& content) {
        const std::string full = root_ + "/" + path;
        ASSERT_EQ(0, std::system(("mkdir -p '" + full.substr(0, full.rfind('/')) + "'").c_str()));
        writeFile(full, content);
    }
    // A package element for a file already put on the server.
    static std::string package(const std::string& name, const std::string& file, const std::string& onServer) {
        const std::string path = root_ + "/" + onServer;
        return "<package name=\"" + name + "\" version=\"1\" release=\"1\" arch=\"all\" file=\"" + file +
               "\" md5=\"" + md5Of(path) + "\" buildtime=\"1\" size=\"" + std::to_string(readFile(path).size()) +
               "\"/>";
    }
    static std::string description(const std::string& attributes, const std::string& body) {
        return "<?xml version=\"1.0\"?>\n<build os_name=\"Linux\" os_vendor=\"Debian\" os_version=\"12\" environment=\"\" " +
               attributes + ">\n<product id=\"p\"><release id=\"R1\" version=\"1.0\"/></product>\n" + body +
               "\n</build>\n";
    }
    FileFetcher fetcher() const { return FileFetcher(http_.url(), target_); }
    std::vector<std::string> requested() const {
        std::vector<std::string> paths;
        for (const std::string& line : http_.requests()) {
            const std::string::size_type space = line.find(' ', 4);
            paths.push_back(line.substr(4, space - 4));
        }
        return paths;
    }
    bool wasRequested(const std::string& path) const {
        const std::vector<std::string> paths = requested();
        return std::find(paths.begin(), paths.end(), path) != paths.end();
    }

    static std::string root_;
    static HttpServer http_;
    std::string target_;
};

std::string MirrorFetch::root_;
HttpServer MirrorFetch::http_;

TEST_F(MirrorFetch, PatchListFilesComeFromTheListsDirectory) {
    put("pl/list.xml",
        "<patches><product id=\"p\"><patch version=\"1\"><package><file name=\"a.sh\"/><shell cmd=\"x\"/>"
        "<file name=\"sub/b.bin\"/></package></patch></product>"
        "<product id=\"q\"><patch version=\"2\"><package><file name=\"c.sh\"/></package></patch></product></patches>");
    put("pl/a.sh", "a");
    put("pl/sub/b.bin", "b");
    put("pl/c.sh", "c");
    mirrorPatchList(fetcher(), "pl/list.xml");
    EXPECT_EQ((std::vector<std::string>{"/pl/list.xml", "/pl/a.sh", "/pl/sub/b.bin", "/pl/c.sh"}), requested());
    EXPECT_EQ("b", readFile(target_ + "/pl/sub/b.bin"));
}

TEST_F(MirrorFetch, PatchListsThatCannotBeMirrored) {
    const struct {
        const char* what;
        const char* list;
        const char* error;
    } cases[] = {
        {"patch without package", "<patches><product><patch version=\"1\"/></product></patches>",
         "Mirror, line 479."},
        {"file leaving the directory", "<patches><product><patch><package><file name=\"../../etc/x\"/></package>"
                                       "</patch></product></patches>",
         "leaves the directory it belongs to"},
        {"file without a name", "<patches><product><patch><package><file/></package></patch></product></patches>",
         "names a file without a name"},
        {"file not on the server", "<patches><product><patch><package><file name=\"gone.sh\"/></package>"
                                   "</patch></product></patches>",
         "gone.sh"},
    };
    for (const auto& c : cases) {
        put("bad/list.xml", c.list);
        const std::string text = errorText([&] { mirrorPatchList(fetcher(), "bad/list.xml"); });
        EXPECT_TRUE(has(text, c.error)) << c.what << ": " << text;
    }
}

TEST_F(MirrorFetch, DebianIndexForms) {
    // A Release file decides which indexes are copied, with the package files
    // the index names below the repository's root; the description's own
    // packages come from its package directory, checked against their MD5.
    put("dist/r/pool/x_1_all.deb", "x package");
    put("dist/d/d/pool/x_1_all.deb", "x package");
    const std::string stanza = "Package: x\nVersion: 1\nFilename: pool/x_1_all.deb\nMD5sum: " +
                               md5Of(root_ + "/dist/r/pool/x_1_all.deb") + "\n\n";
    put("dist/r/dists/s/c/binary-arm64/Packages", stanza);
    put("dist/r/dists/s/Release",
        "Origin: t\nMD5Sum:\n " + md5Of(root_ + "/dist/r/dists/s/c/binary-arm64/Packages") +
            " 10 c/binary-arm64/Packages\n 00000000000000000000000000000000 10 c/binary-i386/Packages\n");
    put("dist/d/build.inf3", description("os_arch=\"aarch64\" build_dir=\"d\" apt_source=\"r s c\"",
                                         "<component name=\"base\" description=\"\"><keypackages><keypackage name=\"x\"/></keypackages>" +
                                             package("x", "pool/x_1_all.deb", "dist/r/pool/x_1_all.deb") +
                                             "</component>"));
    BuildMirror(fetcher(), "dist/d/build.inf3", "dist").mirror();
    EXPECT_EQ(readFile(root_ + "/dist/r/pool/x_1_all.deb"), readFile(target_ + "/dist/r/pool/x_1_all.deb"));
    EXPECT_TRUE(pathExists(target_ + "/dist/r/dists/s/c/binary-arm64/Packages"));
    EXPECT_FALSE(wasRequested("/dist/r/dists/s/c/binary-i386/Packages"));
    EXPECT_TRUE(wasRequested("/dist/d/d/pool/x_1_all.deb"));
    EXPECT_EQ("x package", readFile(target_ + "/dist/d/d/pool/x_1_all.deb"));

    // apt_repository: a flat repository below the vendor's directory; without
    // a Release file its Packages.gz is all there is.
    writeFile(root_ + "/requests.log", "");
    put("debian/pool/y_1_all.deb", "y package");
    put("flat/d/pool/y_1_all.deb", "y package");
    put("flat/Packages", "Filename: pool/y_1_all.deb\nMD5sum: " + md5Of(root_ + "/debian/pool/y_1_all.deb") + "\n");
    ASSERT_EQ(0, std::system(("mkdir -p '" + root_ + "/debian/flat' && gzip -c '" + root_ + "/flat/Packages' > '" +
                              root_ + "/debian/flat/Packages.gz'")
                                 .c_str()));
    put("flat/build.inf3", description("os_arch=\"x86_64\" build_dir=\"d\" apt_repository=\"flat\"",
                                       "<component name=\"base\" description=\"\"><keypackages><keypackage name=\"y\"/></keypackages>" +
                                           package("y", "pool/y_1_all.deb", "debian/pool/y_1_all.deb") +
                                           "</component>"));
    BuildMirror(fetcher(), "flat/build.inf3").mirror();
    EXPECT_TRUE(wasRequested("/debian/flat/Packages.gz"));
    EXPECT_EQ("y package", readFile(target_ + "/debian/pool/y_1_all.deb"));
    EXPECT_EQ("y package", readFile(target_ + "/flat/d/pool/y_1_all.deb"));
    // Without Release files beside it, only the index: no error, and nothing
    // of the failed tries left in the target.
    EXPECT_TRUE(wasRequested("/debian/flat/Release"));
    EXPECT_FALSE(pathExists(target_ + "/debian/flat/Release.tmp"));
    EXPECT_FALSE(pathExists(target_ + "/debian/flat/InRelease.tmp"));
    EXPECT_FALSE(pathExists(target_ + "/debian/flat/Release"));

    // apt_source of other than three words: an error, nothing mirrored.
    for (const char* words : {"r s", "r s c d", "r"}) {
        writeFile(root_ + "/requests.log", "");
        put("two/build.inf3", description(std::string("os_arch=\"x86_64\" build_dir=\"d\" apt_source=\"") + words + "\"",
                                          "<component name=\"base\" description=\"\"><keypackages><keypackage name=\"y\"/></keypackages>" +
                                              package("y", "pool/y_1_all.deb", "debian/pool/y_1_all.deb") +
                                              "</component>"));
        std::string text;
        try {
            BuildMirror(fetcher(), "two/build.inf3").mirror();
        } catch (const error& e) {
            text = e.text();
        }
        EXPECT_TRUE(has(text, "names the APT repository \"" + std::string(words) + "\"")) << words << ": " << text;
        EXPECT_EQ((std::vector<std::string>{"/two/build.inf3"}), requested()) << words;
    }
}

TEST_F(MirrorFetch, IncludedDescriptionsAreMirroredFromTheBuildsDirectory) {
    put("inc/b/pk/main.rpm", "main");
    put("inc/b/sub/pk2/extra.rpm", "extra");
    put("inc/b/sub/inner.inf3",
        description("os_arch=\"x86_64\" build_dir=\"pk2\"",
                    "<component name=\"more\" description=\"\"><keypackages><keypackage name=\"e\"/></keypackages>" +
                        package("e", "extra.rpm", "inc/b/sub/pk2/extra.rpm") + "</component>"));
    put("inc/b/build.inf3", description("os_arch=\"x86_64\" build_dir=\"pk\"",
                                        "<component name=\"base\" description=\"\"><keypackages><keypackage name=\"m\"/></keypackages>" +
                                            package("m", "main.rpm", "inc/b/pk/main.rpm") +
                                            "</component><include config=\"sub/inner.inf3\"/>"));
    BuildMirror(fetcher(), "inc/b/build.inf3").mirror();
    EXPECT_EQ("main", readFile(target_ + "/inc/b/pk/main.rpm"));
    EXPECT_EQ("extra", readFile(target_ + "/inc/b/sub/pk2/extra.rpm"));
    // Neither has repodata: warned about, not fatal.
    EXPECT_EQ(2, countOf(logged(), "Warning: repomd not mirrored: "));
}

// Descriptions that include each other: each is mirrored once however often
// and however it is named; a chain deeper than any real one is refused
// before it exhausts the stack.
TEST_F(MirrorFetch, IncludedDescriptionsAreMirroredOnceEach) {
    auto component = [](const std::string& includes) {
        return "<component name=\"c\" description=\"\"><keypackages><keypackage name=\"k\"/></keypackages>"
               "</component>" +
               includes;
    };
    auto include = [](const std::string& path) { return "<include config=\"" + path + "\"/>"; };
    const std::string attributes = "os_arch=\"x86_64\" build_dir=\"pk\"";

    // Each of 12 levels includes the next one twice (4095 mirrorings when
    // each include is followed), once under a longer name.
    const int levels = 12;
    std::vector<std::string> expected;
    for (int i = 0; i < levels; ++i) {
        const std::string next = "d" + std::to_string(i + 1) + ".inf3";
        put("twice/d" + std::to_string(i) + ".inf3",
            description(attributes, component(i + 1 < levels ? include(next) + include("./" + next) : "")));
        expected.push_back("/twice/d" + std::to_string(i) + ".inf3");
    }
    BuildMirror(fetcher(), "twice/d0.inf3").mirror();
    EXPECT_EQ(expected, requested());

    // Descriptions that include themselves.
    writeFile(root_ + "/requests.log", "");
    put("cycle/a.inf3", description(attributes, component(include("a.inf3") + include("sub/b.inf3"))));
    put("cycle/sub/b.inf3", description(attributes, component(include("b.inf3"))));
    BuildMirror(fetcher(), "cycle/a.inf3").mirror();
    EXPECT_EQ((std::vector<std::string>{"/cycle/a.inf3", "/cycle/sub/b.inf3"}), requested());

    // A chain of distinct descriptions: 256 levels are mirrored, 257 refused.
    for (int i = 0; i <= 257; ++i)
        put("chain/d" + std::to_string(i) + ".inf3",
            description(attributes, component(include("d" + std::to_string(i + 1) + ".inf3"))));
    put("chain/d257.inf3", description(attributes, component("")));
    EXPECT_EQ("", errorText([&] { BuildMirror(fetcher(), "chain/d1.inf3").mirror(); }));
    EXPECT_TRUE(has(errorText([&] { BuildMirror(fetcher(), "chain/d0.inf3").mirror(); }),
                    "includes descriptions nested deeper than 256 levels"));
}

TEST_F(MirrorFetch, NamesFromTheServerStayBelowTheTarget) {
    // A package index that points out of the repository, and a repodata
    // index that does: the first ends the mirroring, the second only the
    // repodata of its build; neither writes outside the target.
    put("esc/r/dists/s/c/binary-amd64/Packages", "Filename: ../../../../outside.deb\nMD5sum: x\n");
    put("esc/r/dists/s/Release",
        "MD5Sum:\n " + md5Of(root_ + "/esc/r/dists/s/c/binary-amd64/Packages") + " 1 c/binary-amd64/Packages\n");
    put("esc/d/build.inf3", description("os_arch=\"x86_64\" build_dir=\"d\" apt_source=\"r s c\"",
                                        "<component name=\"base\" description=\"\"><keypackages><keypackage name=\"x\"/></keypackages>"
                                        "<package name=\"x\" version=\"1\" release=\"1\" arch=\"all\" file=\"x.deb\" "
                                        "md5=\"\" buildtime=\"1\" size=\"1\"/></component>"));
    EXPECT_TRUE(has(errorText([&] { BuildMirror(fetcher(), "esc/d/build.inf3", "esc").mirror(); }),
                    "leaves the directory it belongs to"));

    put("esc/rpm/pk/a.rpm", "a");
    put("esc/rpm/pk/repodata/repomd.xml",
        "<repomd><data type=\"primary\"><location href=\"../../../../../outside.xml.gz\"/></data></repomd>");
    put("esc/rpm/build.inf3", description("os_arch=\"x86_64\" build_dir=\"pk\"",
                                          "<component name=\"base\" description=\"\"><keypackages><keypackage name=\"a\"/>"
                                          "</keypackages>" +
                                              package("a", "a.rpm", "esc/rpm/pk/a.rpm") + "</component>"));
    BuildMirror(fetcher(), "esc/rpm/build.inf3").mirror();
    EXPECT_TRUE(has(logged(), "Warning: repomd not mirrored: "));
    EXPECT_FALSE(wasRequested("/outside.xml.gz"));
}

TEST_F(MirrorFetch, RepodataByTheHrefsOfItsIndex) {
    // Lists named by checksum: fetched by href, checked against the index,
    // and not fetched again while the copy matches.
    put("rd/pk/a.rpm", "a");
    put("rd/pk/repodata/0123-primary.xml.gz", "primary list");
    put("rd/pk/repodata/4567-other.xml.gz", "other list");
    const std::string primarySha =
        "b3f1b4a5b1e1cd2b4a9a2c40e2cdbb4b9f2b1a6b1e0a1e5b9ab0f1fa3c5d0001";  // deliberately wrong
    auto repomd = [&](const std::string& sha) {
        return "<repomd><data type=\"primary\"><checksum type=\"sha256\">" + sha +
               "</checksum><location href=\"repodata/0123-primary.xml.gz\"/></data>"
               "<data type=\"other\"><location href=\"repodata/4567-other.xml.gz\"/></data></repomd>";
    };
    char digest[65] = {0};
    {
        FILE* p = popen(("sha256sum '" + root_ + "/rd/pk/repodata/0123-primary.xml.gz'").c_str(), "r");
        ASSERT_NE(nullptr, p);
        ASSERT_EQ(64u, std::fread(digest, 1, 64, p));
        pclose(p);
    }
    put("rd/pk/repodata/repomd.xml", repomd(digest));
    put("rd/build.inf3", description("os_arch=\"x86_64\" build_dir=\"pk\"",
                                     "<component name=\"base\" description=\"\"><keypackages><keypackage name=\"a\"/></keypackages>" +
                                         package("a", "a.rpm", "rd/pk/a.rpm") + "</component>"));
    BuildMirror(fetcher(), "rd/build.inf3").mirror();
    EXPECT_EQ("primary list", readFile(target_ + "/rd/pk/repodata/0123-primary.xml.gz"));
    EXPECT_EQ("other list", readFile(target_ + "/rd/pk/repodata/4567-other.xml.gz"));
    EXPECT_FALSE(wasRequested("/rd/pk/repodata/primary.xml.gz"));

    writeFile(root_ + "/requests.log", "");
    BuildMirror(fetcher(), "rd/build.inf3").mirror();
    EXPECT_FALSE(wasRequested("/rd/pk/repodata/0123-primary.xml.gz"));  // its digest matches
    EXPECT_TRUE(wasRequested("/rd/pk/repodata/4567-other.xml.gz"));     // no digest to go by
    EXPECT_FALSE(wasRequested("/rd/pk/a.rpm"));

    // A list that contradicts its index is not kept.
    put("rd/pk/repodata/repomd.xml", repomd(primarySha));
    removeTree(target_ + "/rd/pk/repodata");
    BuildMirror(fetcher(), "rd/build.inf3").mirror();
    EXPECT_TRUE(has(logged(), "sha256 checksum of the file"));
    EXPECT_FALSE(pathExists(target_ + "/rd/pk/repodata/0123-primary.xml.gz"));
}

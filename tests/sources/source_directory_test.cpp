#include "sources/SourceDirectory.h"

#include "tests/sources/package_sources_test_support.h"

#include "common/Messages.h"
#include "messages/format.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace download_test;
using namespace package_sources_test;

class SourceDirectoryTest : public DownloadTest {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        ASSERT_FALSE(fixtureRpms().empty());
        tree = dir + "/tree";
        ASSERT_TRUE(run("mkdir -p " + shell_quote(tree)));
    }

    void copyFixture(const std::string& fixture, const std::string& to) {
        ASSERT_TRUE(run("mkdir -p " + shell_quote(to.substr(0, to.rfind('/'))) + " && cp " +
                        shell_quote(fixtureRpms() + "/" + fixture) + " " + shell_quote(to)));
    }

    // The file names of the source's packages, sorted.
    std::set<std::string> fileNames(Repository& repository, const Source& source) {
        std::set<std::string> names;
        for (Package* p : repository.pkgList)
            if (p->source() == &source) names.insert(p->fileName());
        return names;
    }

    std::string tree;
};

TEST_F(SourceDirectoryTest, RpmFilesAtAnyDepthAreRegisteredWhereTheyLie) {
    copyFixture("mdvfoo-1.2-3.noarch.rpm", tree + "/mdvfoo-1.2-3.noarch.rpm");
    copyFixture("mdvtwin-1.0-1.i686.rpm", tree + "/a/b/c/mdvtwin-1.0-1.i686.rpm");
    // Not taken: another ending, upper-case RPM, a link, a directory named .rpm.
    copyFixture("mdvtwin-1.0-1.x86_64.rpm", tree + "/a/twin.rpm.bak");
    copyFixture("mdvtwin-1.0-1.x86_64.rpm", tree + "/a/TWIN.RPM");
    ASSERT_TRUE(run("ln -s mdvfoo-1.2-3.noarch.rpm " + shell_quote(tree + "/link.rpm")));
    ASSERT_TRUE(run("mkdir " + shell_quote(tree + "/dir.rpm")));

    Repository repository;
    SourceDirectory source(&repository, tree);
    EXPECT_EQ(repository.sources.count(&source), 1u);
    EXPECT_FALSE(source.downloadable());
    repository.readBrief();

    EXPECT_EQ(fileNames(repository, source),
              (std::set<std::string>{tree + "/mdvfoo-1.2-3.noarch.rpm", tree + "/a/b/c/mdvtwin-1.0-1.i686.rpm"}));
    ASSERT_EQ(repository.pkgList.size(), 2u);
    for (Package* p : repository.pkgList) {
        EXPECT_EQ(p->type(), 'u');
        EXPECT_NE(dynamic_cast<RPMPackage*>(p), nullptr);
        if (std::string(p->name()) == "mdvfoo") {
            EXPECT_EQ(p->version().toString(), "2:1.2-3");
            EXPECT_EQ(std::string(p->arch()), "noarch");
            EXPECT_EQ(std::to_string(p->getBuildTime()),
                      firstLine("rpm -qp --qf '%{BUILDTIME}' " + shell_quote(p->fileName())));
        } else {
            EXPECT_EQ(std::string(p->name()), "mdvtwin");
            EXPECT_EQ(std::string(p->arch()), "i686");
            EXPECT_EQ(p->version().toString(), "1.0-1");
        }
    }
    EXPECT_TRUE(contains(logged(), Messages::get("read_dir_pkglist") + tree + "\n")) << logged();

    // The full read has nothing to add to what rpm said, and says so.
    repository.readFull();
    EXPECT_TRUE(contains(logged(), msgf("read_dir_pkginfo", tree)));
    std::string::size_type at = 0;
    int notes = 0;
    while ((at = logged().find("RPMPackage compiled without librpm support", at)) != std::string::npos) ++notes, ++at;
    EXPECT_EQ(notes, 2);
    EXPECT_EQ(repository.pkgList.size(), 2u);

    // A path that names one package file is a source of that one package.
    Repository single;
    SourceDirectory file(&single, tree + "/mdvfoo-1.2-3.noarch.rpm");
    single.readBrief();
    EXPECT_EQ(fileNames(single, file), std::set<std::string>{tree + "/mdvfoo-1.2-3.noarch.rpm"});
}

TEST_F(SourceDirectoryTest, FileNamesWithShellTextAreRegisteredAndNothingRuns) {
    const std::string marker = "mdv-sources2-dir-pwned";
    ::unlink(marker.c_str());
    const std::vector<std::string> names = {
        "a b $(touch " + marker + ");x.rpm",
        "back`touch " + marker + "`.rpm",
        "it's \"quoted\".rpm",
        "glob*?[x].rpm",
        "new\nline.rpm",
        " leading and trailing blanks .rpm",
        "-starts-with-dash.rpm",
    };
    for (const std::string& name : names) copyFixture("mdvtwin-1.0-1.x86_64.rpm", tree + "/odd dir;$(x)/" + name);

    Repository repository;
    SourceDirectory source(&repository, tree + "/odd dir;$(x)");
    repository.readBrief();
    std::set<std::string> expected;
    for (const std::string& name : names) expected.insert(tree + "/odd dir;$(x)/" + name);
    EXPECT_EQ(fileNames(repository, source), expected);
    for (Package* p : repository.pkgList) EXPECT_EQ(std::string(p->name()), "mdvtwin");
    EXPECT_FALSE(pathExists(marker));
    EXPECT_FALSE(pathExists(tree + "/odd dir;$(x)/" + marker));
}

TEST_F(SourceDirectoryTest, EmptyAndMissingDirectories) {
    ASSERT_TRUE(run("mkdir " + shell_quote(tree + "/empty") + " && touch " + shell_quote(tree + "/empty/readme")));
    Repository repository;
    SourceDirectory empty(&repository, tree + "/empty");
    repository.readBrief();
    EXPECT_TRUE(repository.pkgList.empty());
    EXPECT_TRUE(contains(logged(), Messages::get("read_dir_pkglist") + tree + "/empty"));

    for (const std::string& path : {tree + "/missing", std::string("http://127.0.0.1/repo")}) {
        Repository other;
        SourceDirectory missing(&other, path);
        const Caught c = caught([&] { other.readBrief(); });
        EXPECT_EQ(c.codes, (std::vector<int>{4, 1, 1, 2})) << path;
        EXPECT_EQ(c.text, msgf("err_open_missingdir", path) + "\n") << path;
        EXPECT_FALSE(missing.briefLoaded);
    }
}

TEST_F(SourceDirectoryTest, AFileRpmCannotReadEndsTheReadAndKeepsWhatCameBefore) {
    copyFixture("mdvfoo-1.2-3.noarch.rpm", tree + "/good.rpm");
    // Text that rpm would take for a list of further package files if it were
    // given the name instead of the content.
    writeFile(tree + "/zz-broken.rpm", tree + "/good.rpm\n");
    // find lists a directory in the order of its entries: find it out.
    const bool goodFirst = firstLine("find " + shell_quote(tree) + " -type f -name '*.rpm'") == tree + "/good.rpm";

    Repository repository;
    SourceDirectory source(&repository, tree);
    const Caught c = caught([&] { repository.readBrief(); });
    EXPECT_TRUE(contains(c.text, Messages::get("err_cache_unexpend"))) << c.text;
    EXPECT_TRUE(contains(logged(), "createFromCache(): package must terminated with 'X'"));
    EXPECT_EQ(repository.pkgList.size(), goodFirst ? 1u : 0u);
}

TEST_F(SourceDirectoryTest, TwoSourcesOverOneTreeRegisterEachFileTwice) {
    copyFixture("mdvfoo-1.2-3.noarch.rpm", tree + "/mdvfoo-1.2-3.noarch.rpm");
    Repository repository;
    SourceDirectory first(&repository, tree);
    SourceDirectory second(&repository, tree + "/");
    repository.readBrief();
    ASSERT_EQ(repository.pkgList.size(), 2u);
    EXPECT_NE(repository.pkgList[0]->source(), repository.pkgList[1]->source());
    EXPECT_EQ(fileNames(repository, first), std::set<std::string>{tree + "/mdvfoo-1.2-3.noarch.rpm"});
    EXPECT_EQ(fileNames(repository, second), std::set<std::string>{tree + "/mdvfoo-1.2-3.noarch.rpm"});
}

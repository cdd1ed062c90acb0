#include "sources/SourceManager.h"

#include "tests/sources/package_sources_test_support.h"

#include "common/Messages.h"
#include "driver/Options.h"
#include "packages/SourceSysRPM.h"
#include "sources/SourceDirectory.h"
#include "sources/SourceRepodata.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace download_test;
using namespace package_sources_test;

class SourceManagerTest : public DownloadTest {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        setRetryCount(0);
        savedUseYum_ = runOptions().useYum;
        runOptions().useYum = 2;
        home = dir + "/home";
        ASSERT_TRUE(run("mkdir -p " + shell_quote(home)));
    }
    void TearDown() override {
        runOptions().useYum = savedUseYum_;
        DownloadTest::TearDown();
    }

    // The additional sources as the options of a run make them from these
    // command-line words and environment variables.
    std::vector<Options::AdditionalSource> optionSources(const std::vector<std::string>& args,
                                                         const std::map<std::string, std::string>& variables = {}) {
        Options::Environment environment;
        environment.homeDir = home;
        environment.variables = variables;
        std::vector<std::string> words{"/usr/local/bin/zorvandel_installer"};
        words.insert(words.end(), args.begin(), args.end());
        return Options(words, environment).additionalSources;
    }

    static const char* kindOf(const std::shared_ptr<Source>& source) {
        if (dynamic_cast<SourceRepodata*>(source.get())) return "repodata";
        if (dynamic_cast<SourceDirectory*>(source.get())) return "directory";
        return "other";
    }

    static constexpr const char* kIgnored =
        "WARNING: additional sources from '--add-source' CLI option and ADD_SOURCE from rc file will be ignored.";

    std::string home;

private:
    std::int32_t savedUseYum_ = 2;
};

TEST_F(SourceManagerTest, AdditionalSourcesFromTheOptionsOfARun) {
    const std::string repo = dir + "/repo";
    const std::string rpms = dir + "/rpms";
    ASSERT_TRUE(makeRepository(repo));
    ASSERT_TRUE(run("mkdir -p " + shell_quote(rpms) + " && cp " + shell_quote(repo) + "/mdvtwin-1.0-1.i686.rpm " +
                    shell_quote(rpms)));
    HttpServer http;
    ASSERT_TRUE(http.start(repo, dir + "/requests.log"));

    // The password of the repository comes from the variable the option names.
    const std::vector<Options::AdditionalSource> list = optionSources(
        {"--add-source", "repodata,5," + http.url() + "auth/,mordival,MDV_REPO_PASSWORD", "--add-source",
         "directory,500," + rpms, "--add-source", "repomd,1," + repo},
        {{"MDV_REPO_PASSWORD", "s3cret"}});
    ASSERT_EQ(list.size(), 3u);
    ASSERT_EQ(list[0].password, "s3cret");

    Repository repository;
    std::set<Source*> registered;
    {
        SourceManager manager(&repository);
        manager.addAdditionalSources(list, dir + "/target");
        ASSERT_EQ(manager.sources.size(), 3u);
        EXPECT_STREQ(kindOf(manager.sources[0]), "repodata");
        EXPECT_STREQ(kindOf(manager.sources[1]), "directory");
        EXPECT_STREQ(kindOf(manager.sources[2]), "repodata");
        for (const auto& source : manager.sources) EXPECT_EQ(repository.sources.count(source.get()), 1u);
        EXPECT_EQ(repository.sources.size(), 3u);

        // Each repository keeps its files in a directory of its own.
        const auto* remote = dynamic_cast<SourceRepodata*>(manager.sources[0].get());
        const auto* local = dynamic_cast<SourceRepodata*>(manager.sources[2].get());
        EXPECT_EQ(remote->fetcher.targetDir, dir + "/target/" + additionalSourceDirName(list[0].url) + "/");
        EXPECT_NE(remote->fetcher.targetDir, local->fetcher.targetDir);
        EXPECT_EQ(remote->fetcher.user, "mordival");

        repository.readBrief();
        EXPECT_EQ(repository.pkgList.size(), 9u);  // 4 + 1 + 4
        std::set<std::string> kinds;
        for (Package* p : repository.pkgList) kinds.insert(std::string(1, p->type()));
        EXPECT_EQ(kinds, std::set<std::string>{"u"});
    }
    // The sources leave the repository with the manager, taking their packages.
    EXPECT_TRUE(repository.sources.empty());
    EXPECT_TRUE(repository.pkgList.empty());
    EXPECT_EQ(logged().find("s3cret"), std::string::npos);
    EXPECT_EQ(Log::mailStream.str().find("s3cret"), std::string::npos);
}

TEST_F(SourceManagerTest, TheYumSettingDecidesWhetherAdditionalSourcesAreUsed) {
    ASSERT_TRUE(run("mkdir -p " + shell_quote(dir + "/rpms")));
    const std::vector<Options::AdditionalSource> some = optionSources({"--add-source", "directory,1," + dir + "/rpms"});
    struct {
        std::int32_t useYum;
        bool native;
        bool used;
    } cases[] = {
        {0, false, true}, {0, true, true},    // "no": always used
        {1, false, false}, {1, true, false},  // "yes": never
        {2, false, true}, {2, true, false},   // not set: the product decides
    };
    for (const auto& c : cases) {
        for (bool empty : {false, true}) {
            runOptions().useYum = c.useYum;
            Log::pendingStream.str(std::string());
            Repository repository;
            SourceManager manager(&repository);
            manager.nativePackageManagers = c.native;
            manager.addAdditionalSources(empty ? std::vector<Options::AdditionalSource>() : some, dir + "/target");
            const std::string what = "USE_YUM " + std::to_string(c.useYum) + (c.native ? " native" : "") +
                                     (empty ? " without sources" : "");
            EXPECT_EQ(manager.sources.size(), (c.used && !empty) ? 1u : 0u) << what;
            EXPECT_EQ(contains(logged(), kIgnored), !c.used && !empty) << what;
        }
    }
}

TEST_F(SourceManagerTest, AnUnknownTypeIsRefusedAndEarlierSourcesStay) {
    ASSERT_TRUE(run("mkdir -p " + shell_quote(dir + "/rpms")));
    std::vector<Options::AdditionalSource> list(3);
    list[0].type = "directory";
    list[0].url = dir + "/rpms";
    list[1].type = "Repodata";  // types are case-sensitive
    list[1].url = "http://127.0.0.1:9/";
    list[2] = list[0];
    Repository repository;
    SourceManager manager(&repository);
    const Caught c = caught([&] { manager.addAdditionalSources(list, dir + "/target"); });
    EXPECT_EQ(c.codes, (std::vector<int>{2, 1, 1, 2}));
    EXPECT_EQ(c.text, Messages::get("err_malfrm_src") + "\n");
    EXPECT_TRUE(contains(logged(), "Incorrect additional source type: Repodata\n"));
    EXPECT_EQ(manager.sources.size(), 1u);
    EXPECT_EQ(repository.sources.size(), 1u);
}

TEST_F(SourceManagerTest, RepositoryDirectoryNames) {
    struct {
        const char* url;
        const char* readable;
    } cases[] = {
        {"http://repo.example/os/x86_64/", "http___repo_example_os_x86_64_"},
        {"http://repo.example/os/x86-64/", "http___repo_example_os_x86-64_"},
        {"/srv/my repo", "_srv_my_repo"},
        {"ftp://joe:s3cret@ftp.example/pub", "ftp_______ftp_example_pub"},  // user information masked
    };
    std::set<std::string> names;
    for (const auto& c : cases) {
        const std::string name = additionalSourceDirName(c.url);
        EXPECT_EQ(name.substr(0, name.size() - 9), c.readable) << c.url;
        EXPECT_EQ(name.size(), std::string(c.readable).size() + 9) << c.url;
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-"),
                  std::string::npos)
            << name;
        names.insert(name);
    }
    // URLs that differ only in the characters made '_' still get directories
    // of their own.
    for (const char* url : {"http://a.b/c", "http://a_b/c", "http://a/b/c", "http://a.b.c"}) names.insert(additionalSourceDirName(url));
    EXPECT_EQ(names.size(), 8u);
    EXPECT_EQ(additionalSourceDirName("http://a.b/c"), additionalSourceDirName("http://a.b/c"));
}

TEST_F(SourceManagerTest, PortsArchiveTemplateNameAndPortOptions) {
    Repository repository;
    SourceManager manager(&repository);
    ASSERT_NE(manager.portsConfig, nullptr);
    EXPECT_FALSE(manager.nativePackageManagers);

    // Plain text order, not the version order: "9.5" is above "10.0".
    manager.setPortsArchive("http://u/10/ports.tgz", "10.0");
    manager.setPortsArchive("http://u/9/ports.tgz", "9.5");
    EXPECT_EQ(manager.portsArchive, "http://u/9/ports.tgz");
    manager.setPortsArchive("http://u/old/ports.tgz", "10.0");
    EXPECT_EQ(manager.portsArchive, "http://u/9/ports.tgz");
    manager.setPortsArchive("http://u/again/ports.tgz", "9.5");  // of equal versions the later wins
    EXPECT_EQ(manager.portsArchive, "http://u/again/ports.tgz");
    manager.setPortsArchive("http://u/high/ports.tgz", "9.5\xc3");  // bytes compare unsigned
    EXPECT_EQ(manager.portsArchiveVersion, "9.5\xc3");

    manager.setOsTemplateName("centos-7-x86_64");
    manager.setOsTemplateName("centos-7-x86_64");
    const Caught c = caught([&] { manager.setOsTemplateName("debian-9"); });
    EXPECT_EQ(c.codes, (std::vector<int>{1, 1, 1, 2}));
    EXPECT_EQ(c.text, "OS template name is already defined as centos-7-x86_64 (try set name debian-9)\n");
    EXPECT_EQ(manager.portsConfig->osTemplateName, "centos-7-x86_64");

    typedef SourceManager::PortsConfig::PortOptions::value_type Entry;
    manager.mergePortOptions(Entry("nginx", {{"ssl", "on"}, {"gzip", "off"}}));
    manager.mergePortOptions(Entry("nginx", {{"gzip", "off"}, {"ssl", "on"}}));
    manager.mergePortOptions(Entry("php", {}));
    EXPECT_FALSE(contains(logged(), "Warning: Options for port"));
    manager.mergePortOptions(Entry("nginx", {{"ssl", "off"}}));
    manager.mergePortOptions(Entry("php", {{"fpm", "yes"}}));
    EXPECT_TRUE(contains(logged(),
                         "Warning: Options for port is differ: \"nginx\":(gzip=off,ssl=on) from previous config and "
                         "\"nginx\":(ssl=off) try set now.\n"))
        << logged();
    EXPECT_TRUE(contains(logged(), "Warning: Options for port is differ: \"php\":(empty) from previous config and "
                                   "\"php\":(fpm=yes) try set now.\n"));
    EXPECT_EQ(manager.portsConfig->portOptions["nginx"],
              (SourceManager::PortsConfig::OptionMap{{"ssl", "on"}, {"gzip", "off"}}));

    std::vector<std::string> names;
    for (const char* name : {"a", "b", "a", "c", "b"}) appendUniqueString(names, name);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(SourceManagerTest, TheInstalledRpmSourceIsReadAgainOnRequest) {
    Repository repository;
    SourceManager manager(&repository);
    manager.reloadSystemRpmSource();  // none there: nothing happens
    EXPECT_TRUE(repository.pkgList.empty());

    SourceDirectory other(&repository, dir);
    SourceSysRPM system(&repository);
    system.fullLoaded = true;
    manager.reloadSystemRpmSource();
    EXPECT_TRUE(system.briefLoaded);
    EXPECT_FALSE(system.fullLoaded);
    EXPECT_FALSE(other.briefLoaded);
}

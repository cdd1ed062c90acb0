// The product package sources the build loader makes through the source
// manager: which sources a build gets, how they are dropped and described,
// and what the main source reads from a gzip-compressed headers file.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "catalog/BuildInfFile.h"
#include "driver/Options.h"
#include "packages/Package.h"
#include "sources/SourceManager.h"
#include "sources/SourceQuarn.h"
#include "tests/catalog/loader_test_support.h"

using namespace loader_test;

namespace {

// A loaded build whose description is `body` with the root attributes given.
BuildPtr loadedBuild(TempDir& dir, const std::string& config, const std::string& rootAttributes,
                     const std::string& body = std::string()) {
    // The component is needed because BuildInfFile refuses a description without any.
    dir.write(config, buildRoot(rootAttributes) + component("a") + body + "</build>");
    auto build = std::make_shared<Build>(nullptr, "Linux", "Debian", "12", "x86_64", "", "", config, false);
    // The file is opened below the temporary directory, but the description is known by `config`
    // alone. Source paths such as "quarn/R/d/" therefore do not contain the temporary directory.
    build->inf = std::make_shared<BuildInfFile>(dir.path() + config, config);
    return build;
}

std::string nameOf(const Source& source) {
    std::ostringstream out;
    source.name(out);
    return out.str();
}

TEST(LoaderSources, DistributionSourcesOfABuild) {
    Options& options = Options::instance();
    // The options object is shared by the whole process, so the value is remembered here and put
    // back after the loop for the tests that follow.
    const bool useUpdates = options.useQuarnUpdates;
    // The sources come in a fixed order: main, updates, thirdparty. Switching updates off removes
    // the updates source even though the description has that section, and leaves the thirdparty
    // one in place.
    const struct {
        bool useUpdates;
        const char* body;
        const char* names;
    } cases[] = {
        {true, "", "QuarnSource_b_R;"},
        {true, "<updates updates_dir=\"u\"/><thirdparty thirdparty_dir=\"t\"/>",
         "QuarnSource_b_R;QuarnSource_u_R;QuarnSource_t_R;"},
        {false, "<updates updates_dir=\"u\"/><thirdparty thirdparty_dir=\"t\"/>", "QuarnSource_b_R;QuarnSource_t_R;"},
    };
    for (const auto& c : cases) {
        options.useQuarnUpdates = c.useUpdates;
        TempDir dir;
        Repository repository;
        SourceManager manager(&repository);
        BuildPtr build = loadedBuild(dir, "quarn/R/b.inf3", "", std::string("<product><release id=\"R\"/></product>") + c.body);
        // Set before the sources are made from the build. All of them come from this same build,
        // yet the checks below expect signature checking on the main one alone.
        build->gpgcheck = true;
        build->gpgPublicKey = "KEY";
        FileFetcher fetcher("http://updates.example.com/", dir.path() + "target");
        manager.addDistributionSource(fetcher, build);
        std::string names;
        for (const auto& s : manager.sources) names += nameOf(*s) + ";";
        EXPECT_EQ(c.names, names) << c.body;
        // Only the main source checks signatures; it works below the
        // description's directory.
        auto* main = dynamic_cast<SourceDistQuarn*>(manager.sources[0].get());
        ASSERT_NE(nullptr, main);
        EXPECT_TRUE(main->gpgCheck);
        // "quarn/R/" is the config path without its file name, with the package directory "d/"
        // below it.
        EXPECT_EQ("quarn/R/d/", main->fetcher.subdirOffset);
        EXPECT_TRUE(main->downloadable());
        for (std::size_t i = 1; i < manager.sources.size(); ++i)
            EXPECT_FALSE(dynamic_cast<SourceQuarn*>(manager.sources[i].get())->gpgCheck);
    }
    options.useQuarnUpdates = useUpdates;
}

TEST(LoaderSources, DropAndDescribe) {
    TempDir dir;
    Repository repository;
    SourceManager manager(&repository);
    FileFetcher fetcher("http://updates.example.com/", dir.path() + "target");
    // With no source added yet, the call throws instead of returning an empty list.
    EXPECT_THROW(manager.distributionSourceInfo(), error);

    BuildPtr one = loadedBuild(dir, "one/b.inf3", "os_release_name=\"bookworm\" apt_source=\"one main\"",
                               "<thirdparty thirdparty_dir=\"t\"/>");
    BuildPtr two = loadedBuild(dir, "two/b.inf3", "apt_repository=\"r2\"");
    manager.addDistributionSource(fetcher, one);
    manager.addDistributionSource(fetcher, two);
    const std::vector<DistributionSourceInfo> info = manager.distributionSourceInfo();
    // Three sources exist at this point, since `one` also has a thirdparty one, but there is one
    // record per build.
    ASSERT_EQ(2u, info.size());
    EXPECT_EQ("|one main|bookworm|http://updates.example.com/one/d/",
              info[0].aptRepository + "|" + info[0].aptSource + "|" + info[0].osReleaseName + "|" +
                  info[0].sourceLocation);
    EXPECT_EQ("r2", info[1].aptRepository);

    // Every product source of the build goes, the others keep their order.
    const std::size_t registered = repository.sources.size();
    // Removes both sources of `one`, main and thirdparty: the manager goes from three to one, and
    // the repository, where sources are registered as well, loses the same two.
    manager.dropSources(one);
    ASSERT_EQ(1u, manager.sources.size());
    // The source holds its build weakly, so lock() gives the build back because `two` is still
    // alive in this test.
    EXPECT_EQ(two, dynamic_cast<SourceQuarn*>(manager.sources[0].get())->build.lock());
    EXPECT_EQ(registered - 2, repository.sources.size());
}

TEST(LoaderSources, HeadersFileGivesTheFullPackageList) {
    TempDir dir;
    // Two package records, compressed as the update server publishes them.
    {
        std::unique_ptr<Package> a(Package::createFromFile("pa", "1.0-1", "pa-1.0-1.noarch.rpm"));
        std::unique_ptr<Package> b(Package::createFromFile("pb", "2.0-1", "pb-2.0-1.noarch.rpm"));
        for (Package* p : {a.get(), b.get()}) {
            p->setArch("noarch");
            p->setType('u');  // the source gives the packages its own kind
        }
        // Written for its side effect: write() creates the directories, which fopen below would
        // not do.
        dir.write("src/quarn/d/placeholder", "");
        FILE* out = std::fopen((dir.path() + "src/quarn/d/headers").c_str(), "w");
        ASSERT_NE(nullptr, out);
        a->dumpToCache(out, nullptr);
        b->dumpToCache(out, nullptr);
        // Closing flushes the records to disk, which has to happen before gzip reads the file.
        // gzip then replaces "headers" with "headers.gz", the name the description gives.
        std::fclose(out);
        ASSERT_EQ(0, std::system(("gzip -9 '" + dir.path() + "src/quarn/d/headers'").c_str()));
    }
    BuildPtr build = loadedBuild(dir, "src/quarn/b.inf3", "headers_file=\"headers.gz\"");
    // loadedBuild needed the path from the temporary directory, but the fetcher starts at "src/",
    // so config has to be made relative to that; otherwise "src/" would be counted twice.
    build->config = "quarn/b.inf3";
    Repository repository;
    FileFetcher fetcher(dir.path() + "src/", dir.path() + "target/");
    SourceDistQuarn source(&repository, fetcher, build);
    source.doGetFull();
    std::string names;
    for (Package* p : repository.pkgList) names += std::string(p->name()) + "/" + p->type() + ";";
    // The records were written with kind 'u' and come out as 'b', in the order of the file.
    EXPECT_EQ("pa/b;pb/b;", names);

    // A damaged file is an error, not an empty list.
    dir.write("src/quarn/d/headers.gz", "not gzip");
    // A new repository and a new source keep the list read above out of this check.
    Repository other;
    SourceDistQuarn broken(&other, fetcher, build);
    EXPECT_THROW(broken.doGetFull(), error);
}

TEST(LoaderSources, MisuseIsInternal) {
    TempDir dir;
    Repository repository;
    FileFetcher fetcher("http://updates.example.com/", dir.path() + "target");
    BuildPtr build = loadedBuild(dir, "b.inf3", "");
    try {
        SourceQuarn source(&repository, fetcher, build, 'u');  // no updates_dir
        ADD_FAILURE() << "made";
    } catch (const error& e) {
        // Class 3 stands for a mistake of the calling code, as opposed to class 1 for bad input
        // from the update source.
        EXPECT_EQ(3, e.cls);
    }
    // A kind letter the class does not know is refused in the constructor too; here just the
    // exception type is checked, not its class.
    EXPECT_THROW(SourceQuarn(&repository, fetcher, build, 'x'), error);
}

}  // namespace

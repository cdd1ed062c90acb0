// Which build of a release serves a given system, and what is said about a
// build in logs.

#include <gtest/gtest.h>

#include "catalog/Release.h"
#include "common/Opsys.h"
#include "tests/catalog/catalog_test_support.h"

using namespace catalog_test;

namespace {

// The values in which the builds of a case differ; releaseWith sets the system name to Linux and
// the config itself.
struct B {
    const char* vendor;
    const char* version;
    const char* arch;
    const char* environment;
    bool deprecated;
};

// Numbers the configs in list order, b0.inf3, b1.inf3 and so on, so a case can name the chosen
// build by its place in the list. The builds are handed their release, which they refer to weakly,
// so the caller has to keep the returned pointer.
ReleasePtr releaseWith(const std::vector<B>& builds) {
    ProductPtr p = std::make_shared<Product>();
    p->id = "quarn";
    p->keypackages = {{"quarn-core"}};
    ReleasePtr r = std::make_shared<Release>(p, "R1", "R one", "1.0", "0.1");
    int n = 0;
    for (const B& b : builds)
        r->addBuild(std::make_shared<Build>(r, "Linux", b.vendor, b.version, b.arch, "", b.environment,
                                            "b" + std::to_string(n++) + ".inf3", b.deprecated));
    return r;
}

// An exact version beats a major one wherever it stands in the list. Of two exact matches the
// later is taken, but of two major matches (12 for a 12.4 system) the first, b0. A matching
// environment wins over order: hx picks b1 out of three. The major rule also serves CentOS, where
// 6 fits 6.5, but not Ubuntu, where 22 does not fit 22.04. Support is judged on the chosen build
// alone, so a deprecated choice gives false even if a supported build would fit too.
TEST(BuildChoice, BestBuildForASystem) {
    const struct {
        const char* what;
        std::vector<B> builds;
        Opsys os;
        const char* chosen;  // config of the chosen build, "" for none
        bool supported;
    } cases[] = {
        {"exact version first", {{"CentOS", "7.2", "x86_64", "", false}, {"CentOS", "7", "x86_64", "", false}},
         Opsys("Linux", "CentOS", "7.2", "x86_64", ""), "b0.inf3", true},
        {"exact version second", {{"CentOS", "7", "x86_64", "", false}, {"CentOS", "7.2", "x86_64", "", false}},
         Opsys("Linux", "CentOS", "7.2", "x86_64", ""), "b1.inf3", true},
        {"two exact: the later wins", {{"Debian", "12", "x86_64", "", false}, {"Debian", "12", "x86_64", "", true}},
         Opsys("Linux", "Debian", "12", "x86_64", ""), "b1.inf3", false},
        {"environment decides between matches",
         {{"Debian", "12", "x86_64", "", false}, {"Debian", "12", "x86_64", "hx", true},
          {"Debian", "12", "x86_64", "", false}},
         Opsys("Linux", "Debian", "12", "x86_64", "hx"), "b1.inf3", false},
        {"a single match with another environment", {{"Debian", "12", "x86_64", "tamor", false}},
         Opsys("Linux", "Debian", "12.11", "x86_64", ""), "b0.inf3", true},
        {"deprecated best hides a supported one",
         {{"Debian", "12", "x86_64", "", true}, {"Debian", "12", "x86_64", "", false}},
         Opsys("Linux", "Debian", "12.4", "x86_64", ""), "b0.inf3", false},
        {"i686 runs i386", {{"CentOS", "6", "x86_64", "", false}, {"CentOS", "6", "i386", "", false}},
         Opsys("Linux", "CentOS", "6.5", "i686", ""), "b1.inf3", true},
        {"major version only for Debian", {{"Ubuntu", "22", "x86_64", "", false}},
         Opsys("Linux", "Ubuntu", "22.04", "x86_64", ""), "", false},
        {"nothing matches", {{"Debian", "11", "x86_64", "", false}, {"Debian", "12", "aarch64", "", false}},
         Opsys("Linux", "Debian", "12.11", "x86_64", ""), "", false},
        {"no builds at all", {}, Opsys("Linux", "Debian", "12", "x86_64", ""), "", false},
    };
    for (const auto& c : cases) {
        ReleasePtr r = releaseWith(c.builds);
        const BuildPtr best = r->builds.getBestBuild(c.os);
        // A null result is turned into "" to match the "none" cases.
        EXPECT_EQ(c.chosen, best ? best->config : std::string()) << c.what;
        // Without a fitting build the answer is "none", never a crash.
        const BuildPtr selected = SelectBestBuild(r, c.os);
        // Compares pointers: both ways must give the same build object, or both null.
        EXPECT_EQ(best, selected) << c.what;
        EXPECT_EQ(c.supported, r->hasSupportedBuild(c.os)) << c.what;
    }
}

// The search goes by the last part of the config path. Both configs end in build.inf3, so the
// first build is returned; a longer tail such as debian12/build.inf3 finds nothing.
TEST(BuildChoice, FindBuildByConfig) {
    ReleasePtr r = releaseWith({{"Debian", "12", "x86_64", "", false}, {"CentOS", "7", "x86_64", "", false}});
    r->builds[0]->config = "quarn/debian12/build.inf3";
    r->builds[1]->config = "quarn/centos7/build.inf3";
    EXPECT_EQ(r->builds[0], r->findBuildByConfig("build.inf3"));
    EXPECT_FALSE(r->findBuildByConfig("debian12/build.inf3"));
    EXPECT_FALSE(r->findBuildByConfig("other.inf3"));
}

// With an empty environment and config, the "under" part and the brackets are left out entirely.
TEST(BuildChoice, Description) {
    Build b(nullptr, "Linux", "Debian", "12", "x86_64", "", "", "", false);
    EXPECT_EQ("build for Linux Debian 12 x86_64", b.description());
    b.environment = "hx";
    b.config = "quarn/debian12/build.inf3";
    EXPECT_EQ("build for Linux Debian 12 x86_64 under hx (quarn/debian12/build.inf3)", b.description());
}

// The build starts without a release, as an add-on's build does, and the second call must replace
// the first parent. Both releases stay in scope because lock() gives null once its release is
// gone.
TEST(BuildChoice, ChangeParent) {
    ReleasePtr a = releaseWith({});
    ReleasePtr b = releaseWith({});
    BuildPtr addonBuild = std::make_shared<Build>(nullptr, "Linux", "Debian", "12", "x86_64", "", "", "x.inf3", false);
    addonBuild->changeParent(a);
    EXPECT_EQ(a, addonBuild->release.lock());
    addonBuild->changeParent(b);
    EXPECT_EQ(b, addonBuild->release.lock());
}

}  // namespace

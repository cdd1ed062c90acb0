// The APT configurator against the real apt-get, apt-cache, gpg and dpkg
// of the sandbox: local repositories built at test time (signed with a
// throwaway key, or unsigned), the sandbox's own APT sources removed so that
// "apt-get update" needs no network.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "catalog/Build.h"
#include "catalog/BuildInfFile.h"
#include "common/Log.h"
#include "common/Opsys.h"
#include "common/error.h"
#include "common/shell_quote.h"
#include "driver/Options.h"
#include "engine/DebianAPTConfigurator.h"
#include "engine/GpgKeyManager.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "packages/Version.h"
#include "sources/Downloader.h"
#include "sources/FileFetcher.h"
#include "sources/SourceManager.h"
#include "tests/catalog/loader_test_support.h"
#include "tests/common/log_test_support.h"
#include "tests/engine/engine_test_support.h"

namespace {

const std::string updateSource = "/tmp/us/";
const std::string header =
    "## This is temporary appended by Mordival for \n"
    "## specify source of product's packages for APT.\n";

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool run(const std::string& command) {
    const int status = std::system(command.c_str());
    if (status == 0) return true;
    ADD_FAILURE() << "command failed (" << status << "): " << command;
    return false;
}

std::string fixtureScript() { return shell_quote(std::string(MORDIVAL_SOURCE_DIR) + "/tests/fixtures/make-apt-repo.sh"); }

// A throwaway signing key in `home`; returns its armoured public half.
std::string makeKey(const std::string& home) {
    const std::string file = home + ".asc";
    if (!run("sh " + fixtureScript() + " key " + shell_quote(home) + " " + shell_quote(file))) return std::string();
    return readText(file);
}

// A repository below the update source: `options` go to the fixture script
// before the directory, then the packages.
bool makeRepo(const std::string& name, const std::string& options, const std::string& packages) {
    return run("sh " + fixtureScript() + " repo " + options + " " + shell_quote(updateSource + name) + " " + packages);
}

std::string errorText(const error& e) { return e.text(); }

class AptConfiguratorTest : public LogStateTest {
protected:
    void SetUp() override {
        LogStateTest::SetUp();
        Log::stderrLevel = -1;
        Log::fileLevel = 3;
        savedSkip_ = Options::instance().skipGpgCheck;
        Options::instance().skipGpgCheck = false;
    }
    void TearDown() override {
        Options::instance().skipGpgCheck = savedSkip_;
        Downloader::setProxy(std::string(), 3128);
        Downloader::setProxyAuth(std::string(), std::string());
        ::unsetenv("http_proxy");
        LogStateTest::TearDown();
    }

    // The sandbox's own APT sources would need the network.
    static bool dropSystemSources() {
        return run("rm -f /etc/apt/sources.list /etc/apt/sources.list.d/* && mkdir -p /etc/apt/sources.list.d " +
                   shell_quote(updateSource) +
                   " && chmod 755 " + shell_quote(updateSource));
    }

    // A loaded build of release `releaseId` whose description has the root
    // attributes given; its main source joins the manager.
    void addBuild(const std::string& releaseId, const std::string& attributes, bool gpgcheck,
                  const std::string& key = std::string(), const std::string& prefix = std::string()) {
        const std::string config = "quarn/" + releaseId + "/build.inf3";
        descriptions.write(config, loader_test::buildRoot(attributes) + "<product><release id=\"" + releaseId +
                                       "\"/></product>" + loader_test::component("a") + "</build>");
        auto build = std::make_shared<Build>(nullptr, "Linux", "Debian", "12", "x86_64", "", "", config, false);
        build->inf = std::make_shared<BuildInfFile>(descriptions.path() + config, config);
        build->gpgcheck = gpgcheck;
        build->gpgPublicKey = key;
        build->baseDirectory = prefix;
        builds.push_back(build);
        FileFetcher fetcher(updateSource, descriptions.path() + "target");
        manager.addDistributionSource(fetcher, build);
    }

    static std::string logged() { return Log::pendingStream.str(); }
    static bool loggedLine(const std::string& text) { return logged().find(text) != std::string::npos; }

    catalog_test::TempDir descriptions;
    Repository repository;
    SourceManager manager{&repository};
    std::vector<BuildPtr> builds;

private:
    bool savedSkip_ = false;
};

// The APT line of a product repository, from the update source of the run
// and the attributes of the build description; nothing on the system changes.
TEST_F(AptConfiguratorTest, SourceLines) {
    const std::string dist = Opsys::instance().vendor() == "Ubuntu" ? "ubuntu" : "debian";
    const struct {
        const char* source;
        const char* aptRepository;
        const char* aptSource;
        const char* prefix;
        std::string line;
    } cases[] = {
        {"/srv/media/", "", "r1/debian all all", "", "deb file:///srv/media/r1/debian all all"},
        {"http://updates.example.com/quarn", "main", "", "", "deb http://updates.example.com/quarn/" + dist + " main/"},
        {"http://updates.example.com/", "main", "", "", "deb http://updates.example.com/" + dist + " main/"},
        {"/srv/media/quarn/products.inf3", "main", "", "", "deb file:///srv/media/quarn/" + dist + " main/"},
        {"http://updates.example.com/", "", "r1 bookworm main", "p", "deb http://updates.example.com/p/r1 bookworm main"},
        {"/srv/media/", "ignored", "r1 bookworm main", "a/b", "deb file:///srv/media/a/b/r1 bookworm main"},
        // A source naming a file: the directory of apt_source's path that
        // the source repeats is cut from the source directory.
        {"http://updates.example.com/mirror/debian/products.inf3", "", "r1/debian all all", "",
         "deb http://updates.example.com/mirror/r1/debian all all"},
        {"/srv/media/products.inf3", "", "r1/debian all all", "", "deb file:///srv/media/r1/debian all all"},
        // Without a '/' in apt_source nothing can be cut.
        {"/srv/debian/products.inf3", "", "debian bookworm main", "", "deb file:///srv/debian/debian bookworm main"},
    };
    for (const auto& c : cases) {
        DebianAPTConfigurator configurator(c.source, nullptr, &manager, &repository);
        EXPECT_EQ(c.line, configurator.getSourceLine(c.aptRepository, c.aptSource, c.prefix))
            << c.source << " | " << c.aptRepository << " | " << c.aptSource << " | " << c.prefix;
    }
    EXPECT_TRUE(loggedLine("Warning: deprecated attribute from config used: apt_repository"));
    EXPECT_TRUE(loggedLine("Calculated source line is 'deb file:///srv/media/r1/debian all all'"));

    DebianAPTConfigurator configurator("/srv/media/", nullptr, &manager, &repository);
    try {
        configurator.getSourceLine("", "", "");
        ADD_FAILURE() << "a description without apt_source and apt_repository is accepted";
    } catch (const error& e) {
        EXPECT_EQ(1, e.cls);
        EXPECT_EQ(3, e.support);
    }
}

TEST_F(AptConfiguratorTest, I386IsRegisteredOnNewer64BitSystems) {
    const struct {
        const char* vendor;
        const char* version;
        const char* arch;
        bool needed;
    } cases[] = {
        {"Debian", "7.8", "x86_64", true},    {"Debian", "12.11", "x86_64", true}, {"Debian", "6.0.10", "x86_64", false},
        {"Debian", "7.8", "i686", false},     {"Ubuntu", "14.04", "x86_64", true}, {"Ubuntu", "13.10", "x86_64", false},
        {"CentOS", "7.9", "x86_64", false},   {"Debian", "testing", "x86_64", false},
        {"Debian", "", "x86_64", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.needed, DebianAPTConfigurator::i386Needed(Opsys("Linux", c.vendor, c.version, c.arch, "")))
            << c.vendor << " " << c.version << " " << c.arch;
    EXPECT_TRUE(loggedLine("'testing' is not a decimal number"));
}

// Faults found before the list file is written leave the system alone and
// the configurator unconfigured, so there is nothing to restore.
TEST_F(AptConfiguratorTest, FaultsBeforeTheListIsWritten) {
    ENGINE_SANDBOX_ONLY();
    ASSERT_TRUE(dropSystemSources());
    addBuild("R1", "apt_source=\"r1 bookworm main\"", false);
    const struct {
        const char* attributes;
        const char* text;
    } faulty[] = {
        {"", "release R2 names neither apt_source nor apt_repository"},
        // A line break would smuggle a source of its own into APT's list.
        {"apt_source=\"r2 bookworm main&#10;deb http://elsewhere.example/ bookworm main\"",
         "The APT source of release R2 contains a line break"},
    };
    for (const auto& c : faulty) {
        addBuild("R2", c.attributes, false);
        DebianAPTConfigurator configurator(updateSource, nullptr, &manager, &repository);
        try {
            configurator.configure();
            ADD_FAILURE() << "a faulty description is accepted: " << c.attributes;
        } catch (const error& e) {
            EXPECT_EQ(1, e.cls);
            EXPECT_EQ(3, e.support);
            EXPECT_NE(std::string::npos, errorText(e).find(c.text)) << errorText(e);
        }
        EXPECT_FALSE(configurator.configured);
        EXPECT_FALSE(exists(DebianAPTConfigurator::listFile));
        manager.dropSources(builds.back());
    }

    ASSERT_TRUE(run("rm -rf /etc/apt/sources.list.d"));
    DebianAPTConfigurator configurator(updateSource, nullptr, &manager, &repository);
    try {
        configurator.configure();
        ADD_FAILURE() << "configured without /etc/apt/sources.list.d";
    } catch (const error& e) {
        EXPECT_EQ("Can't configure APT sources: /etc/apt/sources.list.d not found.\n", errorText(e));
        EXPECT_EQ(0, e.cls);
    }
    EXPECT_FALSE(configurator.configured);
    configurator.restore();
}

// The whole road with a signed product repository: list file, key, proxy,
// i386, index, release check, availability, a second (unsigned) build added
// by reconfigure, and the restore.
TEST_F(AptConfiguratorTest, ConfiguresAptForTheProductRepositories) {
    ENGINE_SANDBOX_ONLY();
    ASSERT_TRUE(dropSystemSources());
    const std::string key = makeKey("/tmp/gnupg");
    ASSERT_FALSE(key.empty());
    ASSERT_TRUE(makeRepo("r1", "--gnupghome /tmp/gnupg", "quarn-core=1.2-3 quarn-web=2.0 quarn-pinned=1.0 libquarn=3.0-1=i386"));
    // APT knows this one but will not install it: its candidate is "(none)".
    ASSERT_TRUE(run("printf 'Package: quarn-pinned\\nPin: release *\\nPin-Priority: -1\\n' > "
                    "/etc/apt/preferences.d/quarn-pinned"));
    ASSERT_TRUE(makeRepo("r2", "", "quarn-extra=1:0.9"));
    // A repository of another Debian release with the contrib section: its
    // section still counts for the warnings.
    ASSERT_TRUE(makeRepo("other", "--version 11 --component contrib", "unrelated=1.0"));
    ASSERT_TRUE(run("echo 'deb [trusted=yes] file:///tmp/us/other bookworm contrib' > "
                    "/etc/apt/sources.list.d/other.list"));
    // A backup of the administrator's list left behind by an earlier run.
    ASSERT_TRUE(run("echo '# ours' > /etc/apt/sources.list && echo '# administrator' > /etc/apt/sources.list.qm_back"));

    Downloader::setProxy("proxy.example", 3128);
    Downloader::setProxyAuth("us:er", "p@ss/w");
    addBuild("R1", "apt_source=\"r1 bookworm main\"", true, key);

    DebianAPTConfigurator configurator(updateSource, nullptr, &manager, &repository);
    configurator.configure();
    EXPECT_TRUE(configurator.configured);

    const std::string keyring = AptGpgKeyManager::keyringPath(key);
    EXPECT_EQ(header + "deb [signed-by=" + keyring + "] file:///tmp/us/r1 bookworm main\n",
              readText(DebianAPTConfigurator::listFile));
    struct stat st;
    ASSERT_EQ(0, ::stat(DebianAPTConfigurator::listFile, &st));
    EXPECT_EQ(0644u, st.st_mode & 07777);
    EXPECT_EQ("# administrator\n", readText("/etc/apt/sources.list"));
    EXPECT_FALSE(exists("/etc/apt/sources.list.qm_back"));

    EXPECT_TRUE(configurator.allProductReposSigned());
    EXPECT_FALSE(configurator.cdromSourceDetected());
    const char* proxy = std::getenv("http_proxy");
    EXPECT_STREQ("http://us%3Aer:p%40ss%2Fw@proxy.example:3128", proxy);
    EXPECT_EQ(std::string::npos, logged().find("p@ss")) << "the proxy password was logged";
    EXPECT_EQ(std::string::npos, logged().find("p%40ss")) << "the proxy password was logged";

    EXPECT_TRUE(loggedLine("Registering i386 architecture support"));
    ASSERT_TRUE(run("dpkg --print-foreign-architectures | grep -qx i386"));
    EXPECT_TRUE(loggedLine("Synchronizing the Debian APT package index files..."));
    EXPECT_FALSE(loggedLine("Warning: there are errors in 'apt-get update'"));
    EXPECT_TRUE(loggedLine("Warning: not connected 'non-free' repository section"));
    EXPECT_FALSE(loggedLine("Warning: not connected 'contrib' repository section"));

    // Availability: one batch, names without a candidate remembered as none.
    configurator.prepareAvailablePackagesList({"quarn-core", "quarn-pinned", "libquarn:i386", "no-such-package"});
    Package* core = configurator.getAvailablePackage("quarn-core");
    ASSERT_NE(nullptr, core);
    EXPECT_STREQ("quarn-core", core->name());
    EXPECT_EQ("1.2-3", core->version().toString());
    EXPECT_NE(nullptr, dynamic_cast<const DebVersion*>(&core->version()));
    EXPECT_EQ("package_from_apt_cache", core->fileName());
    EXPECT_EQ('u', core->type());
    // The architecture suffix answers for the plain name too.
    Package* lib = configurator.getAvailablePackage("libquarn:i386");
    ASSERT_NE(nullptr, lib);
    EXPECT_EQ(lib, configurator.getAvailablePackage("libquarn"));
    EXPECT_EQ("3.0-1", lib->version().toString());
    for (const char* none : {"quarn-pinned", "no-such-package"}) {
        EXPECT_EQ(nullptr, configurator.getAvailablePackage(none)) << none;
        EXPECT_TRUE(loggedLine(std::string("package '") + none + "' is present in cache but NULL")) << none;
        EXPECT_FALSE(loggedLine(std::string("not found in cache : ") + none)) << none;
    }
    // A name outside the batch costs an apt-cache run and is not cached.
    Package* web = configurator.getAvailablePackage("quarn-web");
    ASSERT_NE(nullptr, web);
    EXPECT_EQ("2.0", web->version().toString());
    EXPECT_TRUE(loggedLine("Package quarn-web with version '2.0' is available from apt"));
    EXPECT_EQ(nullptr, configurator.getAvailablePackage("quarn-missing"));
    EXPECT_TRUE(loggedLine("Package quarn-missing not found in apt-cache"));

    // A second build whose repository is not signed joins the run.
    addBuild("R2", "apt_source=\"r2 bookworm main\"", false, std::string(), "");
    configurator.reconfigure();
    EXPECT_EQ(header + "deb [signed-by=" + keyring +
                  "] file:///tmp/us/r1 bookworm main\ndeb [trusted=yes] file:///tmp/us/r2 bookworm main\n",
              readText(DebianAPTConfigurator::listFile));
    EXPECT_FALSE(configurator.allProductReposSigned());
    EXPECT_TRUE(loggedLine("DEBUG: repository for source R2 is not signed"));
    Package* extra = configurator.getAvailablePackage("quarn-extra");
    ASSERT_NE(nullptr, extra);
    EXPECT_EQ("1:0.9", extra->version().toString());

    configurator.restore();
    EXPECT_FALSE(exists(DebianAPTConfigurator::listFile));
    EXPECT_TRUE(exists("/etc/apt/sources.list.d/other.list"));
    EXPECT_EQ("# administrator\n", readText("/etc/apt/sources.list"));
}

// The repositories of a product share its key: it is written once in a run,
// however many repositories and configurations there are.
TEST_F(AptConfiguratorTest, EachKeyIsImportedOncePerRun) {
    ENGINE_SANDBOX_ONLY();
    ASSERT_TRUE(dropSystemSources());
    const std::string key = makeKey("/tmp/gnupg");
    ASSERT_FALSE(key.empty());
    ASSERT_TRUE(makeRepo("r1", "--gnupghome /tmp/gnupg", "quarn-core=1.0"));
    ASSERT_TRUE(makeRepo("r2", "--gnupghome /tmp/gnupg", "quarn-extra=1.0"));
    addBuild("R1", "apt_source=\"r1 bookworm main\"", true, key);
    addBuild("R2", "apt_source=\"r2 bookworm main\"", true, key);

    auto imports = [] {
        const std::string text = logged();
        int count = 0;
        for (std::size_t at = text.find("--dearmor "); at != std::string::npos; at = text.find("--dearmor ", at + 1))
            ++count;
        return count;
    };
    DebianAPTConfigurator configurator(updateSource, nullptr, &manager, &repository);
    configurator.configure();
    EXPECT_TRUE(configurator.configured);
    EXPECT_TRUE(configurator.allProductReposSigned());
    EXPECT_EQ(1, imports()) << logged();
    // The configuration refuses a repository that APT does not trust, so both
    // were accepted with the one import.
    EXPECT_TRUE(loggedLine("DEBUG: gpg public key for source R2 is imported already"));

    configurator.reconfigure();
    EXPECT_EQ(1, imports()) << logged();
    configurator.restore();
}

// The product's key is trusted for the product's own lines only: another
// source of the system signed with the same key is still refused by APT, and
// nothing enters the system-wide keyrings.
TEST_F(AptConfiguratorTest, ProductKeysAreTrustedForTheProductsLinesOnly) {
    ENGINE_SANDBOX_ONLY();
    ASSERT_TRUE(dropSystemSources());
    const std::string key = makeKey("/tmp/gnupg");
    ASSERT_FALSE(key.empty());
    ASSERT_TRUE(makeRepo("r1", "--gnupghome /tmp/gnupg", "quarn-core=1.0"));
    ASSERT_TRUE(makeRepo("foreign", "--gnupghome /tmp/gnupg", "foreign-tool=1.0"));
    ASSERT_TRUE(run("echo 'deb file:///tmp/us/foreign bookworm main' > /etc/apt/sources.list.d/foreign.list"));
    addBuild("R1", "apt_source=\"r1 bookworm main\"", true, key);

    DebianAPTConfigurator configurator(updateSource, nullptr, &manager, &repository);
    configurator.configure();
    EXPECT_TRUE(configurator.configured);
    EXPECT_NE(nullptr, configurator.getAvailablePackage("quarn-core"));

    const std::string keyring = AptGpgKeyManager::keyringPath(key);
    struct stat st;
    ASSERT_EQ(0, ::stat(keyring.c_str(), &st));
    EXPECT_EQ(0644u, st.st_mode & 07777);
    EXPECT_TRUE(run("gpg --batch --no-options --homedir /tmp/gnupg --show-keys " + shell_quote(keyring) +
                    " | grep -q 'Mordival Test Repository'"));
    EXPECT_FALSE(exists("/etc/apt/trusted.gpg"));

    // The administrator's line names no keyring: APT finds no key for it.
    std::string output;
    {
        FILE* pipe = ::popen("apt-get update 2>&1", "r");
        ASSERT_NE(nullptr, pipe);
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
        ::pclose(pipe);
    }
    EXPECT_NE(std::string::npos, output.find("NO_PUBKEY")) << output;
    EXPECT_EQ(std::string::npos, output.find("/tmp/us/r1 bookworm InRelease:")) << output;
    configurator.restore();
    // The keyring stays for the product's later runs.
    EXPECT_TRUE(exists(keyring));
}

// A repository that APT refuses is an error that says why, never a run in
// which the product's packages are silently missing.
TEST_F(AptConfiguratorTest, RefusedRepositoriesAreReported) {
    ENGINE_SANDBOX_ONLY();
    ASSERT_TRUE(dropSystemSources());
    const std::string signingKey = makeKey("/tmp/gnupg-signing");
    const std::string otherKey = makeKey("/tmp/gnupg-other");
    ASSERT_FALSE(signingKey.empty());
    ASSERT_FALSE(otherKey.empty());
    ASSERT_TRUE(makeRepo("signed", "--gnupghome /tmp/gnupg-signing", "quarn-core=1.0"));
    ASSERT_TRUE(makeRepo("unsigned", "", "quarn-core=2.0"));

    const struct {
        const char* repo;
        std::string key;
        const char* reason;
    } cases[] = {
        // The description carries another key than the one that signed.
        {"signed", otherKey, "NO_PUBKEY"},
        // Signatures are to be checked, but there are none.
        {"unsigned", "", "is not signed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repo);
        manager.sources.clear();
        addBuild(std::string("R") + c.repo, std::string("apt_source=\"") + c.repo + " bookworm main\"", true, c.key);
        DebianAPTConfigurator configurator(updateSource, nullptr, &manager, &repository);
        try {
            configurator.configure();
            ADD_FAILURE() << "APT's refusal went unnoticed";
        } catch (const error& e) {
            const std::string text = errorText(e);
            EXPECT_EQ(4, e.cls);
            EXPECT_EQ(1, e.repeat);
            EXPECT_EQ(1, e.sysState);
            EXPECT_EQ(2, e.support);
            EXPECT_NE(std::string::npos, text.find(std::string("file:///tmp/us/") + c.repo + " bookworm main'"))
                << text;
            EXPECT_NE(std::string::npos, text.find(c.reason)) << text;
            EXPECT_NE(std::string::npos, text.find("--skip-gpg-check")) << text;
        }
        // The list was written: the holder's restore takes it away.
        EXPECT_TRUE(configurator.configured);
        configurator.restore();
        EXPECT_FALSE(exists(DebianAPTConfigurator::listFile));
    }

    // Without signature checks the unsigned repository is trusted as it is.
    Options::instance().skipGpgCheck = true;
    manager.sources.clear();
    addBuild("Runsigned", "apt_source=\"unsigned bookworm main\"", true);
    DebianAPTConfigurator configurator(updateSource, nullptr, &manager, &repository);
    configurator.configure();
    EXPECT_EQ(header + "deb [trusted=yes] file:///tmp/us/unsigned bookworm main\n",
              readText(DebianAPTConfigurator::listFile));
    EXPECT_FALSE(configurator.allProductReposSigned());
    Package* core = configurator.getAvailablePackage("quarn-core");
    ASSERT_NE(nullptr, core);
    EXPECT_EQ("2.0", core->version().toString());
    configurator.restore();
}

// APT knows no repository of the running release: the error carries
// apt-cache's report.
TEST_F(AptConfiguratorTest, NoRepositoryOfTheRunningRelease) {
    ENGINE_SANDBOX_ONLY();
    ASSERT_TRUE(dropSystemSources());
    ASSERT_TRUE(makeRepo("old", "--version 9", "quarn-core=1.0"));
    addBuild("R1", "apt_source=\"old bookworm main\"", false);
    DebianAPTConfigurator configurator(updateSource, nullptr, &manager, &repository);
    try {
        configurator.configure();
        ADD_FAILURE() << "a repository of another release was taken for this one";
    } catch (const error& e) {
        const std::string text = errorText(e);
        EXPECT_EQ(0, e.cls);
        EXPECT_EQ(0u, text.find("Not found source for system packages (release " + Opsys::instance().version() +
                                ") in APT software sources configuration:\n"))
            << text;
        EXPECT_NE(std::string::npos, text.find("release v=9,")) << text;
    }
    EXPECT_TRUE(configurator.configured);
    configurator.restore();
    EXPECT_FALSE(exists(DebianAPTConfigurator::listFile));
}

}  // namespace

// The yum configurator and the yum back end against stand-ins of yum (its
// library, its command and the Python that runs our driver script), bound
// over their fixed paths in the sandbox, and the real rpm of Debian with
// the sandbox's own database. The system looks like CentOS 7.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/Opsys.h"
#include "driver/BuildingBlocks.h"
#include "driver/Options.h"
#include "driver/ReportError.h"
#include "engine/InstallYum.h"
#include "engine/YumConfigurator.h"
#include "packages/SourceSysRPM.h"
#include "tests/components/tree_test_support.h"
#include "tests/engine/engine_test_support.h"
#include "tests/engine/yum_road_support.h"

namespace {

using tree_test::thrown;
using tree_test::Thrown;
using namespace yum_road;

// The configurator writes this file in configure() and takes it away again in restore(). The tests
// read it back as text, or check that a refused configuration left nothing here.
const char* const repoFile = "/etc/yum.repos.d/mordival-sources.repo";
// Stands in for a repository set up by the machine's owner. The configurator writes its own
// sections with enabled=0, so a test in which yum must find something enabled has to place this
// file.
const char* const systemRepo = "/etc/yum.repos.d/system.repo";
const std::string systemRepoDir = "/tmp/system-repo/";

class YumRoadTest : public tree_test::TreeTest {
protected:
    void SetUp() override {
        ENGINE_SANDBOX_ONLY();
        Opsys::override_vendor = "CentOS";
        // Filled in only when empty, so that a derived fixture can choose another release before
        // it calls this method. OldYumTest does so with 5.5; overwriting the value here would turn
        // it back into a 7.9 system.
        if (Opsys::override_version.empty()) Opsys::override_version = "7.9";
        TreeTest::SetUp();
        // Options is one object for the whole process and some tests change it, so the values are
        // set again before each test. The expected --tries=2 of the command line test and the
        // number of download attempts rest on the count given here.
        Options& options = Options::instance();
        options.skipGpgCheck = false;
        options.downloadRetryCount = 2;
        options.debug = false;
        ASSERT_TRUE(run("sh " + shell_quote(standins() + "place.sh") + " yum"));
        // Fills the directory from which rpmInstall() takes its files by bare name, so a test can
        // call that helper without copying anything first.
        ASSERT_TRUE(copyPackages("/tmp/all-rpms"));
    }

    // The system's own repository, enabled, with the given package files.
    void systemRepository(const std::vector<std::string>& files) {
        // Files are added to the directory and earlier ones stay, while the .repo file is written
        // anew. A second call in one test therefore offers the packages of both calls. A failed
        // ASSERT leaves this helper, not the test that called it.
        ASSERT_TRUE(copyPackageFiles(systemRepoDir, files));
        writeText(systemRepo, "[system]\nname=system\nbaseurl=file://" + systemRepoDir + "\nenabled=1\ngpgcheck=0\n");
    }

    // One run of the installer: what rpm says is installed, components of
    // build packages "name=version", the yum configurator and its back end.
    struct Run {
        // Adds one release with checks off, so builds is never empty and packages() can rely on
        // its last element. Tests that need a package installed beforehand put it in with
        // rpmInstall() before they make the Run.
        explicit Run(YumRoadTest& test, const std::string& release = "quarn-12")
            : test(test), products(sources) {
            system = new SourceSysRPM(&repository);
            repository.readBrief();
            products.add(release, false);
        }
        // Goes from user to used: the installer was given pointers to the configurator, the
        // repository and the manager, so it goes first, then the configurator. The system source
        // was made with a pointer to the repository, which as a member is still alive while this
        // body runs.
        ~Run() {
            installer.reset();
            yum.reset();
            delete system;
        }
        // Puts the files where the main repository of the release added last points. The release
        // id is read back from the loaded build description; for quarn-12 the directory is
        // /tmp/us/quarn/quarn-12/d/.
        void packages(const std::vector<std::string>& files) {
            ASSERT_TRUE(copyPackageFiles(products.packageDir(products.builds.back()->inf->release_id), files));
        }
        // The packages are given as "name=version" and hang on the fixture's build, while the
        // files yum can find come from packages() or systemRepository(). Nothing here ties the two
        // together, so a test has to keep the names and versions in step itself.
        QmComponent& component(const std::string& name, const std::vector<std::string>& packages, int selection,
                               int mode) {
            return tree_test::addComponent<RPMPackage>(test.build, manager, repository, name, packages, selection, mode,
                                                       "noarch");
        }
        // Made and configured on the first call and shared afterwards, so the repository file is
        // written once per Run. A source that should appear in it has to be added before the first
        // call of this method or of backEnd().
        YumConfigurator& configurator() {
            if (!yum) {
                // Must be the same path as the default update source of ProductSources, because
                // that is where packageDir() leads and where packages() copies its files.
                yum.reset(new YumConfigurator("/tmp/us/", &sources, &repository));
                yum->configure();
            }
            return *yum;
        }
        // Asking for the back end also configures yum. The same object is returned each time, so
        // resolve(), checkPackageSet() and install() of one Run work on one state.
        InstallYum& backEnd() {
            if (!installer) {
                std::unique_ptr<Installer> made(driver::createInstaller(&repository, &manager, &configurator()));
                // createInstaller() hands back the general Installer, but the tests also call
                // buildCommand() and collectNames() of InstallYum, hence the cast. Ownership moves
                // from made to installer.
                installer.reset(dynamic_cast<InstallYum*>(made.release()));
            }
            return *installer;
        }

        YumRoadTest& test;
        // The order of these members matters, as C++ builds them in order of declaration: sources
        // takes the address of repository, and products keeps a reference to sources. They are
        // destroyed in the reverse order.
        Repository repository;
        Source* system;
        ComponentManager manager;
        SourceManager sources{&repository};
        ProductSources products;
        std::unique_ptr<YumConfigurator> yum;
        std::unique_ptr<InstallYum> installer;
    };

    // Gives a package list as one comparable string, in list order and with a space after each
    // entry, as in "b:quarn-core d:dummy_obsoleter_old-mta ". In the lists expected here, b marks
    // a package of a component and d a remover.
    static std::string listed(const cpkgs_t& list) {
        std::string text;
        for (const Package* p : list) text += std::string(1, p->type()) + ":" + p->name() + " ";
        return text;
    }
};

// Compared byte for byte as the start of the whole file, including the empty first line.
const std::string head =
    "\n"
    "## This is a temporary yum configuration file added by Quarn Installer.\n"
    "## It specifies sources of products' packages for yum.\n";

TEST_F(YumRoadTest, RepositoryFileScriptAndRestore) {
    // A repository file that is not ours. It is compared again at the end, so configure() and
    // restore() together have to leave it exactly as it was.
    writeText("/etc/yum.repos.d/other.repo", "[other]\nbaseurl=http://mirror.example/\nenabled=0\n");
    const std::string other = readText("/etc/yum.repos.d/other.repo");
    Repository repository;
    SourceManager sources(&repository);
    ProductSources products(sources);
    // Section names are the release id with "-dist" or "-thirdparty" added. This build gives two
    // sections, its repetition below adds none, and addon-3 gives one, which makes the three
    // sections expected in the file, in the order the builds were added.
    products.add("quarn-12", false, "", "<thirdparty thirdparty_dir=\"tp\"/>");
    products.add("quarn-12", false);  // the same section again: the first one wins
    products.add("addon-3", true);
    {
        YumConfigurator yum("/tmp/us/", &sources, &repository);
        yum.configure();
        // No key came with the sources: the source that asks for checks
        // keeps them, and the administrator is told.
        EXPECT_EQ(head +
                      "[quarn-12-dist]\nname=quarn-12 dist\nbaseurl=file:///tmp/us/quarn/quarn-12/d/\nenabled=0\n"
                      "gpgcheck=0\n\n"
                      "[quarn-12-thirdparty]\nname=quarn-12 thirdparty\nbaseurl=file:///tmp/us/quarn/quarn-12/tp/\n"
                      "enabled=0\ngpgcheck=0\n\n"
                      "[addon-3-dist]\nname=addon-3 dist\nbaseurl=file:///tmp/us/quarn/addon-3/d/\nenabled=0\n"
                      "gpgcheck=1\n\n",
                  readText(repoFile));
        EXPECT_TRUE(logged("Warning: gpg public key was not found in any of product sources"));
        // The ids come as a sorted set, so addon-3-dist stands first here although its section is
        // the last in the file.
        EXPECT_EQ((std::set<std::string>{"addon-3-dist", "quarn-12-dist", "quarn-12-thirdparty"}), yum.repositoryIds());

        struct stat st;
        ASSERT_EQ(0, ::stat(YumConfigurator::scriptPath, &st));
        // The mask also covers the setuid, setgid and sticky bits, so the check fails if one of
        // them is set. With root as the owner, nobody else may read, change or run the script.
        EXPECT_EQ(0700u, st.st_mode & 07777);
        EXPECT_EQ(0u, st.st_uid);
        EXPECT_EQ(YumConfigurator::installScript(), readText(YumConfigurator::scriptPath));
        // 19 is the length of the compared text: 17 characters of interpreter line, the line break
        // and the "#" that opens the next line.
        EXPECT_EQ(0, YumConfigurator::installScript().compare(0, 19, "#!/usr/bin/python\n#"));

        // Called by hand, so that the removal of the file is shown to be the work of restore() and
        // not of the destructor, which runs at the end of this block.
        yum.restore();
        EXPECT_FALSE(exists(repoFile));
    }
    EXPECT_EQ(other, readText("/etc/yum.repos.d/other.repo"));
    // The script stays for the next run.
    EXPECT_TRUE(exists(YumConfigurator::scriptPath));
}

TEST_F(YumRoadTest, SkipGpgCheckTurnsEveryCheckOff) {
    // The build asks for checks and brings a text that is no key. With the option set, configure()
    // must neither stop at that text nor write gpgcheck=1 for the build.
    Options::instance().skipGpgCheck = true;
    Repository repository;
    SourceManager sources(&repository);
    ProductSources products(sources);
    products.add("quarn-12", true, "not a key at all");
    YumConfigurator yum("/tmp/us/", &sources, &repository);
    yum.configure();
    EXPECT_NE(std::string::npos, readText(repoFile).find("gpgcheck=0\n"));
    EXPECT_EQ(std::string::npos, readText(repoFile).find("gpgcheck=1"));
}

TEST_F(YumRoadTest, AKeyThatCannotBeImportedStopsTheConfiguration) {
    Repository repository;
    SourceManager sources(&repository);
    ProductSources products(sources);
    // The armour lines are well formed and the body is not, so the text looks like a key and fails
    // on import. The error has to come before the repository file is in place.
    products.add("quarn-12", true, "-----BEGIN PGP PUBLIC KEY BLOCK-----\n\nnot a key\n-----END PGP PUBLIC KEY BLOCK-----\n");
    YumConfigurator yum("/tmp/us/", &sources, &repository);
    EXPECT_THROW(yum.configure(), error);
    EXPECT_FALSE(exists(repoFile));
}

TEST_F(YumRoadTest, LabelsThatWouldChangeTheFileAreRefused) {
    Repository repository;
    SourceManager sources(&repository);
    ProductSources products(sources);
    // Written unchecked, this id would close the section header early: "[quarn-12]", then
    // "enabled=1", then "[x-dist]". That would switch a section on, so configure() has to refuse
    // the id and leave no file.
    products.add("quarn-12]\nenabled=1\n[x", false);
    YumConfigurator yum("/tmp/us/", &sources, &repository);
    const Thrown t = thrown([&] { yum.configure(); });
    EXPECT_NE(std::string::npos, t.text.find("is not a valid yum repository id")) << t.text;
    EXPECT_FALSE(exists(repoFile));
}

TEST_F(YumRoadTest, ConfigurationCheck) {
    Repository repository;
    SourceManager sources(&repository);
    ProductSources products(sources);
    products.add("quarn-12", false);
    YumConfigurator yum("/tmp/us/", &sources, &repository);
    yum.configure();
    // Our own sections are disabled: yum has nothing enabled.
    EXPECT_EQ(Messages::get("err_yum_no_repos"), yum.checkConfiguration());

    YumConfigurator usable("/tmp/us/", &sources, &repository);
    usable.configure();
    // The repository is added after configure() and the check still finds it, so
    // checkConfiguration() has to look at the system at the time of the call. An empty string
    // means that there is nothing to report.
    systemRepository({"libquarn-1.0-1.noarch.rpm"});
    EXPECT_EQ("", usable.checkConfiguration());

    YumConfigurator broken("/tmp/us/", &sources, &repository);
    broken.configure();
    writeText("/etc/yum.repos.d/broken.repo", "[broken\nbaseurl=nowhere\n");
    const std::string text = broken.checkConfiguration();
    EXPECT_EQ(0u, text.find("Failed to check system configuration - Yum utility finished with errors. "
                            "Installation may fail.\nRepoError: ")) << text;
}

TEST_F(YumRoadTest, WhatYumCouldInstall) {
    systemRepository({"libquarn-1.0-1.noarch.rpm", "quarn-epoch-2.0-3.el5.noarch.rpm"});
    Run run(*this);
    run.packages({"quarn-core-2.0-1.noarch.rpm"});
    YumConfigurator& yum = run.configurator();
    // From here on calls() holds just what the next request causes, without anything left from
    // configuring.
    clearCalls();
    yum.prepareAvailablePackagesList({"quarn-core", "libquarn", "no-such-package", "--enablerepo=*"});
    // One yum info call with the product repositories enabled; the word that
    // is not a name never reaches yum.
    const std::string asked = calls();
    EXPECT_NE(std::string::npos, asked.find("yum info --enablerepo=quarn-12-dist quarn-core libquarn no-such-package\n"))
        << asked;
    EXPECT_EQ(std::string::npos, asked.find("--enablerepo=*")) << asked;

    Package* core = yum.getAvailablePackage("quarn-core");
    ASSERT_NE(nullptr, core);
    EXPECT_EQ("2.0-1", core->version().toString());
    // A package known from yum's information alone has type 'u' and a fixed text in place of a
    // file name.
    EXPECT_EQ('u', core->type());
    EXPECT_EQ("package_from_yum_info", core->fileName());
    ASSERT_NE(nullptr, yum.getAvailablePackage("libquarn"));
    EXPECT_EQ(nullptr, yum.getAvailablePackage("no-such-package"));
    EXPECT_EQ(nullptr, yum.getAvailablePackage("--enablerepo=*"));
    clearCalls();

    // Asked alone: only the system's repositories, and remembered.
    Package* epoch = yum.getAvailablePackage("quarn-epoch");
    ASSERT_NE(nullptr, epoch);
    EXPECT_EQ("1:2.0-3.el5", epoch->version().toString());
    // The same pointer, not merely an equal package: the second request is answered from memory.
    EXPECT_EQ(epoch, yum.getAvailablePackage("quarn-epoch"));
    EXPECT_EQ(nullptr, yum.getAvailablePackage("quarn-tool"));
    EXPECT_EQ(nullptr, yum.getAvailablePackage("quarn-tool"));
    // A package that was found is remembered, one that was not found is asked for again: two
    // requests for quarn-epoch make one call, two for quarn-tool make two. The calls for single
    // packages carry no --enablerepo.
    EXPECT_EQ("yum info quarn-epoch\nyum info quarn-tool\nyum info quarn-tool\n", calls());
}

// Uses no fixture, since the function works on its arguments alone. An empty epoch drops the "1:"
// and an empty release drops the "-", so no separator is left without its part.
TEST(YumVersionText, FromYumInfoFields) {
    struct Case {
        const char *version, *release, *epoch, *text;
    } cases[] = {
        {"2.0", "3.el5", "1", "1:2.0-3.el5"},
        {"2.0", "3.el5", "", "2.0-3.el5"},
        {"2.0", "", "", "2.0"},
        {"2.0", "", "1", "1:2.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, YumConfigurator::yumVersionText(c.version, c.release, c.epoch));
}

TEST(PackageNameGrammar, WhatMayReachThePackageTools) {
    const char* good[] = {"quarn-core", "libstdc++", "perl-Foo_Bar", "a.b", "quarn-12-dist", "x~1", "1:2"};
    // The first character is judged more strictly than the rest: "-" and "." are fine inside a
    // name but not in front, where "-r" would read as an option. Blanks, quotes, wildcards,
    // slashes and line breaks are refused as well.
    const char* bad[] = {"", "-r", "--output=/etc/passwd", ".hidden", "a b", "a;b", "a'b", "$(reboot)",
                         "a\nb", "a*", "a/b", "a]"};
    for (const char* n : good) EXPECT_TRUE(isPackageNameText(n)) << n;
    for (const char* n : bad) EXPECT_FALSE(isPackageNameText(n)) << n;
    // Length counts too: 256 characters are refused although each of them would be allowed.
    EXPECT_FALSE(isPackageNameText(std::string(256, 'a')));
}

TEST_F(YumRoadTest, CommandLineOfTheDriverScript) {
    Run run(*this);
    InstallYum& yum = run.backEnd();
    const std::string log = shell_quote(Log::fileName());
    EXPECT_EQ("/opt/qsd/bin/yum_install -e 'quarn-12-dist' -p -l " + log +
                  " -i 'mysql-server' -r 'sendmail' --tries=2",
              yum.buildCommand("-p", {"mysql-server"}, {"sendmail"}));
    // The options are changed after the back end was made, and the next command already shows
    // them, so buildCommand() has to read them on each call. Debug adds -v, and empty name lists
    // leave out -i and -r altogether.
    Options::instance().debug = true;
    Options::instance().downloadRetryCount = 5;
    EXPECT_EQ("/opt/qsd/bin/yum_install -e 'quarn-12-dist' -s -l " + log + " -v --tries=5",
              yum.buildCommand("-s", {}, {}));
}

TEST_F(YumRoadTest, InstallsUpgradesAndRemovesThroughTheScript) {
    systemRepository({"old-mta-1.0-1.noarch.rpm"});
    {
        Run run(*this);
        run.packages({"quarn-core-1.0-1.noarch.rpm", "libquarn-1.0-1.noarch.rpm", "quarn-tool-1.0-1.noarch.rpm"});
        run.component("core", {"quarn-core=1.0-1"}, QmComponent::SELECTED, QmComponent::INSTALL);
        run.component("tool", {"quarn-tool=1.0-1"}, QmComponent::SELECTED, QmComponent::INSTALL);
        // libquarn is missing from this list although quarn-core requires it. The list holds what
        // the components name; the dependency arrives in the perform run, as the versions below
        // show.
        EXPECT_EQ("b:quarn-core b:quarn-tool ", listed(run.backEnd().resolve()));
        run.backEnd().checkPackageSet({});
        run.backEnd().install(false);
    }
    EXPECT_EQ("1.0-1", installedVersion("quarn-core"));
    EXPECT_EQ("1.0-1", installedVersion("libquarn"));  // yum's own solver brought it
    EXPECT_EQ("1.0-1", installedVersion("quarn-tool"));
    // Goes in with rpm directly, after the first Run has ended, so the next Run starts from a
    // system that already has it.
    ASSERT_TRUE(rpmInstall("old-mta-1.0-1.noarch.rpm"));

    {
        // 2.0 conflicts with the installed old-mta: yum's solve run says it
        // goes, and the list carries its remover, which meets the hold check.
        Run run(*this);
        run.packages({"quarn-core-2.0-1.noarch.rpm", "libquarn-1.0-1.noarch.rpm"});
        run.component("core", {"quarn-core=2.0-1"}, QmComponent::SELECTED, QmComponent::UPGRADE);
        const std::string text = listed(run.backEnd().resolve());
        EXPECT_EQ("b:quarn-core d:dummy_obsoleter_old-mta ", text);
        EXPECT_TRUE(logged("Attempt to remove 'old-mta' to resolve conflict has succeeded"));
        // The argument is a list of patterns for packages that must stay. A refusal leaves the
        // back end usable: the same resolved list passes the next check, which has no patterns,
        // and is then installed.
        const Thrown held = thrown([&] { run.backEnd().checkPackageSet({"^old-mta$"}); });
        EXPECT_NE(std::string::npos, held.text.find("old-mta")) << held.text;
        run.backEnd().checkPackageSet({});
        run.backEnd().install(false);
    }
    EXPECT_EQ("2.0-1", installedVersion("quarn-core"));
    // An empty text means that rpm no longer knows the package.
    EXPECT_EQ("", installedVersion("old-mta"));

    {
        Run run(*this);
        run.component("tool", {"quarn-tool=1.0-1"}, QmComponent::REMOVE, QmComponent::UP2DATE);
        // Requested by the selection and printed by yum: one remover.
        EXPECT_EQ("d:dummy_obsoleter_quarn-tool ", listed(run.backEnd().resolve()));
        run.backEnd().install(false);
    }
    EXPECT_EQ("", installedVersion("quarn-tool"));
    EXPECT_EQ("2.0-1", installedVersion("quarn-core"));
}

TEST_F(YumRoadTest, ExitCodesOfTheSolveRun) {
    struct Case {
        const char* label;
        bool systemRepo;
        const char* package;
        Thrown expected;
    } cases[] = {
        {"no enabled repository", false, "quarn-tool=1.0-1", {Messages::get("err_yum_no_repos"), {6, 1, 1, 2}}},
        {"package yum does not have", true, "no-such-package=1.0-1", {Messages::get("err_pkginst_yum"), {6, 1, 3, 3}}},
    };
    for (const Case& c : cases) {
        // This is the path of the repository file, not the flag of the same name in Case. Removing
        // it first keeps a repository of an earlier case, or of an earlier test, out of the one
        // that expects none.
        std::remove(systemRepo);
        if (c.systemRepo) systemRepository({"libquarn-1.0-1.noarch.rpm"});
        Run run(*this);
        run.packages({"quarn-tool-1.0-1.noarch.rpm"});
        run.component("a", {c.package}, QmComponent::SELECTED, QmComponent::INSTALL);
        EXPECT_EQ(c.expected, thrown([&] { run.backEnd().resolve(); })) << c.label;
        // The report has to keep the failed command line. Its -s marks the solve run, where the
        // perform run would have -p.
        const std::string report = composeErrorReport("h");
        EXPECT_NE(std::string::npos, report.find("Yum failed to resolve packages:")) << c.label;
        EXPECT_NE(std::string::npos, report.find("Command line: /opt/qsd/bin/yum_install -e 'quarn-12-dist' -s"))
            << c.label;
    }
}

TEST_F(YumRoadTest, FailuresAndRetriesOfThePerformRun) {
    systemRepository({"libquarn-1.0-1.noarch.rpm"});
    {
        // A download that fails once is tried again.
        setFaults("download 1\n");
        Run run(*this);
        run.packages({"quarn-tool-1.0-1.noarch.rpm"});
        run.component("tool", {"quarn-tool=1.0-1"}, QmComponent::SELECTED, QmComponent::INSTALL);
        run.backEnd().resolve();
        run.backEnd().install(false);
        EXPECT_EQ("1.0-1", installedVersion("quarn-tool"));
        EXPECT_TRUE(logged("Error while preparing to install packages: failure: package download failed. Trying again."));
    }
    struct Case {
        const char* faults;
        const char* logLine;
    } cases[] = {
        {"download 5\n", "Number of retries is exceeded."},
        {"fatal\n", "Fatal error during packages installation: rpm transaction failed"},
        {"scriptlet\n", "Scriptlet or other non-fatal errors occurred during transaction."},
    };
    for (const Case& c : cases) {
        setFaults(c.faults);
        Run run(*this);
        run.packages({"libquarn-1.0-1.noarch.rpm", "quarn-core-1.0-1.noarch.rpm"});
        run.component("core", {"quarn-core=1.0-1"}, QmComponent::SELECTED, QmComponent::INSTALL);
        // Stands outside thrown(), so an exception here would fail the test: the faults are meant
        // to show in the perform run alone.
        run.backEnd().resolve();
        const Thrown t = thrown([&] { run.backEnd().install(false); });
        EXPECT_NE(std::string::npos, t.text.find(Messages::get("err_pkginst_yum"))) << c.faults << t.text;
        EXPECT_NE(std::string::npos, t.text.find(Messages::get("err_pkginst_yum_exec"))) << c.faults << t.text;
        EXPECT_EQ(6, t.codes[0]) << c.faults;
        EXPECT_TRUE(logged(c.logLine)) << c.faults;
        EXPECT_NE(std::string::npos, composeErrorReport("h").find("Yum failed to install packages:"));
        std::remove("/var/lib/yum-standin/faults");
        // A failed case may still have left packages installed, and the next one must start
        // without them. The command is not run through run(), because rpm also returns an error
        // when there was nothing to remove, and that is no failure here.
        std::system("rpm -e --nodeps quarn-core libquarn >/dev/null 2>&1");
    }
}

TEST_F(YumRoadTest, NamesOutsideTheGrammarNeverReachTheTools) {
    systemRepository({"libquarn-1.0-1.noarch.rpm"});
    // Each name would go wrong in its own way if it reached a command line: a second command, a
    // command substitution, an option, and a quote that ends the quoting.
    const char* hostile[] = {"x;touch /tmp/pwned", "$(touch /tmp/pwned)", "-o/tmp/pwned", "a'b"};
    for (const char* name : hostile) {
        Run run(*this);
        run.component("a", {std::string(name) + "=1.0-1"}, QmComponent::SELECTED, QmComponent::INSTALL);
        clearCalls();
        const Thrown t = thrown([&] { run.backEnd().resolve(); });
        EXPECT_NE(std::string::npos, t.text.find("is not a valid package name")) << name << ": " << t.text;
        EXPECT_EQ("", calls()) << name;
        EXPECT_FALSE(exists("/tmp/pwned")) << name;
    }
}

TEST_F(YumRoadTest, ExtensionPackagesAreNotYums) {
    Run run(*this);
    ExtCatalogPackage* extension = new ExtCatalogPackage("quarn-ext-mail", "1.0");
    extension->setType('s');
    run.repository.addPackage(extension, nullptr);
    InstallYum& yum = run.backEnd();
    Package* remover = run.repository.addRemoverFor("quarn-ext-mail");
    Package* ordinary = run.repository.addRemoverFor("old-mta");
    InstallYum::names_t installs, removals;
    // Both the extension and its remover are passed over, as neither is a matter for yum. The
    // ordinary remover comes out as the plain name "old-mta", without the prefix that removers
    // carry in the package list.
    yum.collectNames({extension, remover, ordinary}, installs, removals);
    EXPECT_TRUE(installs.empty());
    EXPECT_EQ(InstallYum::names_t{"old-mta"}, removals);
}

TEST_F(YumRoadTest, YumMissingOrTooOld) {
    {
        Repository repository;
        SourceManager sources(&repository);
        YumConfigurator yum("/tmp/us/", &sources, &repository);
        ASSERT_TRUE(run("umount /usr/bin/yum && rm -f /usr/bin/yum"));
        const Thrown t = thrown([&] { yum.ensureYumReady(); });
        EXPECT_EQ((Thrown{Messages::get("err_yum_not_found"), {4, 1, 1, 2}}), t);
    }
}

// On CentOS 5 a yum older than 3.2.22 is updated with yum itself first.
class OldYumTest : public YumRoadTest {
protected:
    void SetUp() override {
        // Has to come before the base SetUp(), which keeps a version that is already set.
        Opsys::override_version = "5.5";
        YumRoadTest::SetUp();
    }
};

TEST_F(OldYumTest, IsUpdatedOrRefused) {
    ASSERT_TRUE(rpmInstall("yum-3.2.21-1.noarch.rpm"));
    {
        // Nothing newer to be had.
        systemRepository({"libquarn-1.0-1.noarch.rpm"});
        Run run(*this);
        YumConfigurator yum("/tmp/us/", &run.sources, &run.repository);
        clearCalls();
        const Thrown t = thrown([&] { yum.ensureYumReady(); });
        EXPECT_EQ((Thrown{Messages::get("err_yum_version_unsupported"), {4, 1, 1, 2}}), t);
        // The position 0 matters: the attempt to update has to be the first thing yum is asked.
        EXPECT_EQ(0u, calls().find("yum -y install yum\n")) << calls();
        EXPECT_TRUE(logged("Warning: Attemt to update Yum utility failed."));
    }
    {
        // Now the repository has 3.2.29, so the same request succeeds and the version rpm reports
        // afterwards is the new one.
        systemRepository({"yum-3.2.29-1.noarch.rpm"});
        Run run(*this);
        YumConfigurator yum("/tmp/us/", &run.sources, &run.repository);
        yum.ensureYumReady();
        EXPECT_EQ("3.2.29-1", installedVersion("yum"));
        EXPECT_TRUE(logged("Notice: seems yum is ready to use."));
    }
}

}  // namespace

namespace {

// A catalog that carries yum itself, as the build descriptions name it for
// the yum configurator: product "yum" with one CentOS 7 build.
bool makeYumCatalog(const std::string& root) {
    // The root must end with a slash, since the paths are joined as plain text. The package has to
    // be in place first, because the checksum and the headers below are taken from it.
    if (!copyPackageFiles(root + "yum/c7/dist/", {"yum-3.2.29-1.noarch.rpm"})) return false;
    const std::string rpm = root + "yum/c7/dist/yum-3.2.29-1.noarch.rpm";
    // The descriptions lead to one another by relative paths: products.inf3 names yum/yum.inf3,
    // that names c7/build.inf3 beside it, and the build's directory "dist" lies beside that one.
    writeText(root + "products.inf3",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vendors><vendor name=\"Test\"><products>"
              "<product id=\"yum\" name=\"Yum\" reference=\"yum/yum.inf3\"/></products></vendor></vendors>\n");
    // The architecture is that of the running machine, here and in the build description, so that
    // the build fits wherever the tests run.
    writeText(root + "yum/yum.inf3",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<product id=\"yum\"><keypackages><keypackage>yum</keypackage>"
              "</keypackages><release id=\"YUM_3\" name=\"Yum 3\" version=\"3.2.29\" upgrade_allowed_from=\"3.0\" "
              "tags=\"stable\"><build os_name=\"Linux\" os_vendor=\"CentOS\" os_version=\"7\" os_arch=\"" +
                  Opsys::instance().arch() + "\" config=\"c7/build.inf3\"/></release></product>\n");
    // Keeps the first field of the md5sum output and strips the line break, because the text is
    // put directly into an XML attribute further down.
    writeText(root + "md5.sh", "md5sum \"$1\" | cut -d' ' -f1 | tr -d '\\n' > \"$2\"\n");
    if (!run("sh " + shell_quote(root + "md5.sh") + " " + shell_quote(rpm) + " " + shell_quote(root + "md5"))) return false;
    // The build's headers file: the package's cache record, as the rpm
    // source reads installed packages, under the package's file name.
    const std::string format =
        "F:%{NAME}-%{VERSION}-%{RELEASE}.%{ARCH}.rpm\\nN:%{NAME}\\nE:%{EPOCH}\\nV:%{VERSION}\\nL:%{RELEASE}\\n"
        "A:%{ARCH}\\nB:%{BUILDTIME}\\n[P:%{PROVIDENAME} %{PROVIDEFLAGS:depflags} %{PROVIDEVERSION}\\n]X:\\n";
    if (!run("rpm -qp --queryformat " + shell_quote(format) + " " + shell_quote(rpm) + " | gzip -n > " +
             shell_quote(root + "yum/c7/dist/headers.gz")))
        return false;
    // Written last, as it takes in the checksum file made above. Name, version, release and file
    // name have to agree with the package that was copied.
    writeText(root + "yum/c7/build.inf3",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<build os_name=\"Linux\" os_vendor=\"CentOS\" "
              "os_version=\"7\" os_arch=\"" + Opsys::instance().arch() + "\" environment=\"\" build_dir=\"dist\" headers_file=\"headers.gz\">"
              "<product id=\"yum\"><keypackages><keypackage>yum</keypackage></keypackages>"
              "<release id=\"YUM_3\" name=\"Yum 3\" version=\"3.2.29\" upgrade_allowed_from=\"3.0\"/></product>"
              "<component name=\"yum\" description=\"Yum\"><keypackages><keypackage name=\"yum\"/></keypackages>"
              "<package name=\"yum\" version=\"3.2.29\" release=\"1\" arch=\"noarch\" file=\"yum-3.2.29-1.noarch.rpm\" "
              "md5=\"" + readText(root + "md5") + "\" buildtime=\"1\" size=\"1\"/></component></build>\n");
    return true;
}

TEST_F(YumRoadTest, AMinimalYumComesFromTheCatalog) {
    ASSERT_TRUE(makeYumCatalog("/tmp/ycat/"));
    {
        // Recent enough: the catalog is not read.
        ASSERT_TRUE(rpmInstall("yum-3.2.29-1.noarch.rpm"));
        Run run(*this);
        // With 3.2.29 installed the minimum of 3.2.22 is met, so the source named below must not
        // be opened. The missing message about checking components shows that no separate
        // installation was begun.
        run.sources.yumMinimalVersion = "3.2.22";
        run.sources.yumSource = "/tmp/ycat/products.inf3";
        YumConfigurator yum("/tmp/us/", &run.sources, &run.repository);
        yum.ensureYumReady();
        EXPECT_TRUE(logged("DEBUG: yum version is satisfied to minimal required."));
        EXPECT_FALSE(logged(Messages::get("checking_comps_status")));
        // Needs the qualified name because the local variable run hides the helper. It takes yum
        // out of rpm's database, which is the starting point of the next block.
        ASSERT_TRUE(yum_road::run("rpm -e --nodeps yum"));
    }
    {
        // Missing: a separate installation of the catalog's product "yum"
        // through the rpm back end.
        Run run(*this);
        run.sources.yumMinimalVersion = "3.2.22";
        run.sources.yumSource = "/tmp/ycat/products.inf3";
        YumConfigurator yum("/tmp/us/", &run.sources, &run.repository);
        const Thrown t = thrown([&] { yum.ensureYumReady(); });
        EXPECT_TRUE(logged("DEBUG: need install/upgrade yum."));
        EXPECT_TRUE(logged(Messages::get("process_update_yum")));
        EXPECT_TRUE(logged(Messages::get("checking_comps_status")));
        // Shows how far the separate installation gets: it has read the catalog and picked this
        // package before the error comes.
        EXPECT_TRUE(logged("yum-3.2.29-1.noarch")) << t.text;
        // This build's rpm back end cannot put RPM packages onto the system:
        // the run stops there with its error, and yum is not called ready.
        EXPECT_NE(std::string::npos, t.text.find("without librpm")) << t.text;
        EXPECT_FALSE(logged("Yum was successfully installed/upgraded."));
    }
}

}  // namespace

// The up2date configurator and back end against stand-ins of up2date-nox,
// its client library and the Python that runs our configuration script,
// bound over their fixed paths in the sandbox, with the real rpm of Debian.
// The system looks like Red Hat Enterprise Linux 4.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "common/Messages.h"
#include "common/Opsys.h"
#include "driver/BuildingBlocks.h"
#include "driver/Options.h"
#include "driver/ReportError.h"
#include "engine/InstallUp2date.h"
#include "engine/Up2dateConfigurator.h"
#include "tests/components/tree_test_support.h"
#include "tests/engine/engine_test_support.h"
#include "tests/engine/yum_road_support.h"

namespace {

using tree_test::thrown;
using tree_test::Thrown;
using namespace yum_road;

// The tests write to these fixed system paths directly, and the code under test uses the same
// ones, so a test sees whatever stood there before unless it writes its own content first.
const std::string sourcesPath = "/etc/sysconfig/rhn/sources";
const std::string backupPath = "/etc/sysconfig/rhn/sources.qmback";
const std::string configPath = "/etc/sysconfig/rhn/up2date";
// Compared byte for byte, including the leading empty line and the blank before the first line
// break. A change to the text the configurator appends has to be repeated here.
const std::string block =
    "\n"
    "## This is temporary appended by Mordival in order to \n"
    "## specify source of product's packages for up2date.\n";
// The uneven blanks, the trailing blanks after the address, the apostrophe and the empty line all
// have to come back from a restore. A list that was parsed and written out again would lose some
// of them and fail the comparison.
const std::string original = "### up2date's sources\nyum  rhel-base-rpms   http://rhn.example/base  \n\nup2date default\n";

class Up2dateRoadTest : public tree_test::TreeTest {
protected:
    // The sandbox check stands ahead of the writes to /etc, and the vendor and version are
    // overridden before the base fixture starts, so that nothing there meets the real system's
    // values. Debug is reset because Options is one object shared by the tests of a process.
    void SetUp() override {
        ENGINE_SANDBOX_ONLY();
        Opsys::override_vendor = "RedHat";
        Opsys::override_version = "el4.9";
        TreeTest::SetUp();
        Options::instance().debug = false;
        ASSERT_TRUE(run("sh " + shell_quote(standins() + "place.sh") + " up2date"));
        // Starting values for the script's edits: with debug off it turns noReplaceConfig to 0,
        // adds dummy-selinux-* to the skip list and leaves debug at 0.
        writeText(configPath, "noReplaceConfig=1\npkgSkipList=kernel*;\ndebug=0\n");
    }
    // No script is left anywhere in /tmp.
    static std::string scriptsLeft() {
        // The result passes through a file, whose own name does not match the pattern. An empty
        // return value therefore means that find printed no path.
        std::system("find /tmp -name 'mordival_up2date_configure.py' > /tmp/left.txt 2>/dev/null");
        return readText("/tmp/left.txt");
    }
};

TEST(Up2dateSystems, OnlyOlderRedHatReleases) {
    // Each case detects afresh in a child process of its own.
    struct Case {
        const char *vendor, *version;
        bool supported;
    } cases[] = {
        {"RedHat", "el4", true}, {"RedHat", "el3.9", true}, {"RedHat", "el5", false},
        {"RedHat", "6.1", false}, {"CentOS", "el4", false}, {"RedHat", "el", false},
    };
    for (const Case& c : cases) {
        // The overrides are assigned inside the child, so the parent's Opsys state stays as it was
        // for later cases and tests. Only the text written to the descriptor comes back.
        const std::string answer = engine_test::fromChildProcess([&](int out) {
            Opsys::override_vendor = c.vendor;
            Opsys::override_version = c.version;
            engine_test::writeAll(out, Up2dateConfigurator::isSupportedSystem() ? "yes" : "no");
        });
        EXPECT_EQ(c.supported ? "yes" : "no", answer) << c.vendor << " " << c.version;
    }
}

TEST_F(Up2dateRoadTest, AppendsChannelLinesAndRestoresTheListByteForByte) {
    writeText(sourcesPath, original);
    Repository repository;
    SourceManager sources(&repository);
    ProductSources products(sources);
    // The thirdparty element gives this source a second channel: its directory "tp" becomes the
    // line quarn-12-thirdparty-rpms with the path ending in quarn-12/tp/, next to the usual one
    // ending in d/.
    products.add("quarn-12", false, "", "<thirdparty thirdparty_dir=\"tp\"/>");
    products.add("quarn-12", false);  // the same line again: written twice, as the list is read once
    {
        Up2dateConfigurator up2date("/tmp/us/", &sources, &repository);
        up2date.configure();
        const std::string lines = "dir quarn-12-dist-rpms /tmp/us/quarn/quarn-12/d/\n"
                                  "dir quarn-12-thirdparty-rpms /tmp/us/quarn/quarn-12/tp/\n"
                                  "dir quarn-12-dist-rpms /tmp/us/quarn/quarn-12/d/\n";
        EXPECT_EQ(original + block + lines, readText(sourcesPath));
        EXPECT_EQ(original, readText(backupPath));

        // Again after a change of the sources: the block is there once.
        up2date.reconfigure();
        EXPECT_EQ(original + block + lines, readText(sourcesPath));

        // Only the sources list is put back. The up2date settings are read after this call and
        // still hold the script's changes.
        up2date.restore();
        EXPECT_EQ(original, readText(sourcesPath));
        EXPECT_FALSE(exists(backupPath));
    }
    // The configuration script ran and was removed.
    EXPECT_EQ("noReplaceConfig=0\npkgSkipList=kernel*;dummy-selinux-*;\ndebug=0\n", readText(configPath));
    EXPECT_TRUE(logged("Notice: turn 'noReplaceConfig' option off"));
    EXPECT_EQ("", scriptsLeft());
}

TEST_F(Up2dateRoadTest, LinesAlreadyThereAndNetworkSources) {
    // A network source gives "yum" lines; a line already present (with
    // other white space) is not added again, and with nothing new the list
    // keeps its bytes and gets no comment block.
    writeText(sourcesPath, original + "  yum quarn-12-dist-rpms http://updates.example/quarn/quarn-12/d/\t\n");
    const std::string before = readText(sourcesPath);
    Repository repository;
    SourceManager sources(&repository);
    ProductSources products(sources, "http://updates.example/");
    products.add("quarn-12", false);
    Up2dateConfigurator up2date("http://updates.example/products.inf3", &sources, &repository);
    up2date.configure();
    EXPECT_EQ(before, readText(sourcesPath));
    // The backup is made even though no line had to be added, so restore() follows the same path
    // as after a real change.
    EXPECT_EQ(before, readText(backupPath));
    up2date.restore();
    EXPECT_EQ(before, readText(sourcesPath));
}

// With no list beforehand there is nothing to back up, so the new file starts directly with the
// block. restore() finds no backup to put back and leaves the created list in place.
TEST_F(Up2dateRoadTest, WithoutAListOneIsCreatedAndStays) {
    Repository repository;
    SourceManager sources(&repository);
    ProductSources products(sources);
    products.add("quarn-12", false);
    Up2dateConfigurator up2date("/tmp/us/", &sources, &repository);
    up2date.configure();
    EXPECT_EQ(block + "dir quarn-12-dist-rpms /tmp/us/quarn/quarn-12/d/\n", readText(sourcesPath));
    EXPECT_FALSE(exists(backupPath));
    up2date.restore();
    EXPECT_TRUE(exists(sourcesPath));
}

TEST_F(Up2dateRoadTest, TheConfigurationScriptFollowsTheSystemAndTheRun) {
    // Each case gives the settings before and after the script. "kernel*" without a separator gets
    // a ";" before the new pattern, a pattern already listed is neither repeated nor moved, and
    // debug=0 becomes debug=2 when the run itself is in debug mode.
    struct Case {
        const char* label;
        bool debug;
        const char* before;
        const char* after;
    } cases[] = {
        {"plain system", false, "pkgSkipList=\n", "pkgSkipList=dummy-selinux-*;\n"},
        {"one pattern as text", false, "pkgSkipList=kernel*\n", "pkgSkipList=kernel*;dummy-selinux-*;\n"},
        {"already skipped", true, "pkgSkipList=dummy-selinux-*;kernel*;\ndebug=0\n",
         "pkgSkipList=dummy-selinux-*;kernel*;\ndebug=2\n"},
    };
    for (const Case& c : cases) {
        writeText(configPath, c.before);
        // Options is changed in the child only, so the debug flag of one case does not reach the
        // next.
        const std::string after = engine_test::fromChildProcess([&](int out) {
            Options::instance().debug = c.debug;
            try {
                // The script step needs neither the sources nor the repository, hence the null
                // pointers; configure() is not called here.
                Up2dateConfigurator(std::string("/tmp/us/"), nullptr, nullptr).runConfigureScript();
                engine_test::writeAll(out, readText(configPath));
            } catch (const error& e) {
                // An error is sent back as text, so it shows up in the parent's comparison beside
                // the case label.
                engine_test::writeAll(out, "error: " + e.text());
            }
        });
        EXPECT_EQ(c.after, after) << c.label;
    }
}

// In a container the selinux dummies are up2date's to install.
class Up2dateContainerTest : public Up2dateRoadTest {
protected:
    // The environment must be set before the base SetUp, which may already lead to the system
    // being detected.
    void SetUp() override {
        Opsys::override_environment = "hx";
        Up2dateRoadTest::SetUp();
    }
};

TEST_F(Up2dateContainerTest, TheSelinuxDummiesAreNotSkipped) {
    writeText(configPath, "pkgSkipList=kernel*;dummy-selinux-*;\n");
    // Stops the test if the override did not take effect. On a plain system the script keeps the
    // pattern, and the comparison below would then fail for a misleading reason.
    ASSERT_EQ("hx", Opsys::instance().environment());
    Up2dateConfigurator(std::string("/tmp/us/"), nullptr, nullptr).runConfigureScript();
    EXPECT_EQ("pkgSkipList=kernel*;\n", readText(configPath));
}

TEST_F(Up2dateRoadTest, AFailingScriptStopsBeforeTheBackup) {
    writeText(sourcesPath, original);
    // A directory in place of the settings file makes the script fail even for root, whom
    // permission bits would not stop.
    ASSERT_TRUE(run("rm -f " + configPath + " && mkdir " + configPath));
    Repository repository;
    SourceManager sources(&repository);
    ProductSources products(sources);
    products.add("quarn-12", false);
    Up2dateConfigurator up2date("/tmp/us/", &sources, &repository);
    const Thrown t = thrown([&] { up2date.configure(); });
    EXPECT_NE(std::string::npos, t.text.find(Messages::get("err_up2date_configure_failed"))) << t.text;
    // configure() runs the script before it touches the list, so a failure there leaves no backup
    // and the original bytes. The temporary script is removed on this path too.
    EXPECT_FALSE(exists(backupPath));
    EXPECT_EQ(original, readText(sourcesPath));
    EXPECT_EQ("", scriptsLeft());
}

TEST_F(Up2dateRoadTest, AnInterruptedRunIsUndoneByTheNextOne) {
    Repository repository;
    SourceManager sources(&repository);
    {
        // What an interrupted run leaves: the backup and the list with our
        // block. The next run puts the backup back.
        writeText(backupPath, original);
        writeText(sourcesPath, original + block + "dir quarn-12-dist-rpms /tmp/us/quarn/quarn-12/d/\n");
        // The recovery happens in the constructor: the checks follow it without any call to
        // configure() or restore().
        Up2dateConfigurator up2date("/tmp/us/", &sources, &repository);
        EXPECT_EQ(original, readText(sourcesPath));
        EXPECT_FALSE(exists(backupPath));
    }
    {
        // The administrator changed the list since: the old backup is not
        // put over it.
        const std::string edited = original + "yum local-rpms file:///srv/local\n";
        // Here the list differs from the backup but does not contain our block, so it counts as
        // someone else's edit. Copying the backup over it would lose the local-rpms line.
        writeText(backupPath, original);
        writeText(sourcesPath, edited);
        Up2dateConfigurator up2date("/tmp/us/", &sources, &repository);
        EXPECT_EQ(edited, readText(sourcesPath));
        EXPECT_FALSE(exists(backupPath));
        EXPECT_EQ(original, readText(Up2dateConfigurator::staleBackup));
        EXPECT_TRUE(logged("the list is kept and the backup is moved to"));
    }
}

TEST_F(Up2dateRoadTest, InstallsInTwoPasses) {
    const std::string channel = "/tmp/us/quarn/quarn-12/d/";
    ASSERT_TRUE(copyPackageFiles(channel, {"mod_ssl-1.0-1.noarch.rpm", "bind-1.0-1.noarch.rpm",
                                           "qsd-hotfix7-1.0-1.noarch.rpm"}));
    SourceManager sources(&repository);
    ProductSources products(sources);
    products.add("quarn-12", false);
    Up2dateConfigurator up2date("/tmp/us/", &sources, &repository);
    ASSERT_EQ("", thrown([&] { up2date.configure(); }).text);

    ComponentManager manager;
    auto c = component("base");
    c->selection = QmComponent::SELECTED;
    c->installMode = QmComponent::INSTALL;
    for (const char* name : {"mod_ssl", "qsd-hotfix7", "bind"}) {
        Package* p = buildPkg(name, "1.0-1");
        c->packages.push_back(p);
    }
    manager.addNode(c);
    // The factory is given only the base configurator's interface to choose from; the cast below
    // shows that an up2date configurator yields the up2date installer. The caller owns the result.
    std::unique_ptr<Installer> installer(driver::createInstaller(&repository, &manager, &up2date));
    ASSERT_NE(nullptr, dynamic_cast<InstallUp2date*>(installer.get()));
    ASSERT_EQ("", thrown([&] { installer->resolve(); }).text);
    // A second resolution starts from a list that is not empty.
    const Thrown again = thrown([&] { installer->resolve(); });
    // The message carries a fixed position text and the first code is 3, so rewording the check in
    // resolve() breaks this expectation.
    EXPECT_NE(std::string::npos, again.text.find("InstallUp2date, line 30.")) << again.text;
    EXPECT_EQ(3, again.codes[0]);
    // Drops the commands recorded so far, so that calls() below holds those of install() alone.
    clearCalls();
    EXPECT_EQ("", thrown([&] { installer->install(false); }).text);
    // The selection order is mod_ssl, qsd-hotfix7, bind. The first pass takes the ordinary names
    // in that order, and the update package waits for a command of its own.
    EXPECT_EQ("up2date-nox --nosig mod_ssl bind\nup2date-nox --nosig qsd-hotfix7\n", calls());
    EXPECT_EQ("1.0-1", installedVersion("bind"));
    EXPECT_EQ("1.0-1", installedVersion("qsd-hotfix7"));
}

// A name counts as an update only when it begins with the qsd prefix, so my-qsd-updates stays
// ordinary. Duplicates are kept, each name is quoted and followed by a blank, and the remover and
// the extension appear in none of the three results.
TEST_F(Up2dateRoadTest, NamesForEachPass) {
    Package* remover = repository.addRemoverFor("old-mta");
    ExtCatalogPackage* extension = new ExtCatalogPackage("quarn-ext-mail", "1.0");
    repository.addPackage(extension, nullptr);
    const cpkgs_t list = {buildPkg("mod_ssl", "1"), buildPkg("qsd-hotfix7", "1"), buildPkg("my-qsd-updates", "1"),
                          buildPkg("qsd-updates-12", "1"), buildPkg("mod_ssl", "1"), remover, extension};
    EXPECT_EQ("'mod_ssl' 'my-qsd-updates' 'mod_ssl' ", InstallUp2date::packageNames(list, InstallUp2date::OrdinaryNames));
    EXPECT_EQ("'qsd-hotfix7' 'qsd-updates-12' ", InstallUp2date::packageNames(list, InstallUp2date::UpdateNames));
    EXPECT_EQ("'mod_ssl' 'qsd-hotfix7' 'my-qsd-updates' 'qsd-updates-12' 'mod_ssl' ",
              InstallUp2date::packageNames(list, InstallUp2date::AllNames));
    // The names end up in a shell command line, where this one unquoted would be two commands.
    // packageNames() throws instead of passing it on.
    const cpkgs_t hostile = {buildPkg("a;touch /tmp/pwned", "1")};
    const Thrown t = thrown([&] { InstallUp2date::packageNames(hostile, InstallUp2date::AllNames); });
    EXPECT_NE(std::string::npos, t.text.find("is not a valid package name")) << t.text;
}

TEST_F(Up2dateRoadTest, AFailedFirstPassStopsTheInstallation) {
    // This local object hides the fixture's member of the same name. The sources and the
    // configurator use the local one, while the installer is given the member through this->.
    Repository repository;
    SourceManager sources(&repository);
    Up2dateConfigurator up2date("/tmp/us/", &sources, &repository);
    ComponentManager manager;
    auto c = component("base");
    c->selection = QmComponent::SELECTED;
    c->installMode = QmComponent::INSTALL;
    c->packages = {buildPkg("no-such-package", "1.0-1"), buildPkg("qsd-hotfix7", "1.0-1")};
    manager.addNode(c);
    InstallUp2date installer(&this->repository, &manager, &up2date);
    installer.resolve();
    clearCalls();
    // The extra parentheses keep the macro from splitting the braced initializer at its commas.
    EXPECT_EQ((Thrown{Messages::get("err_pkginst_up2date"), {6, 1, 3, 3}}),
              thrown([&] { installer.install(false); }));
    // Only the first pass was started; qsd-hotfix7 is missing because the failure ended the
    // installation before the second. The recorded call has no quotes, as the shell removed them,
    // while the report below shows the command as it was composed.
    EXPECT_EQ("up2date-nox --nosig no-such-package\n", calls());
    const std::string report = composeErrorReport("h");
    EXPECT_NE(std::string::npos, report.find("Up2data failed to install packages:")) << report;
    EXPECT_NE(std::string::npos, report.find("Command line: up2date-nox --nosig 'no-such-package' ")) << report;
    EXPECT_NE(std::string::npos, report.find("Return code: 1")) << report;
}

// up2date cannot remove: a selection that removes a package is refused
// before anything runs, never reported as installed.
TEST_F(Up2dateRoadTest, RemovalsAreRefusedNotDropped) {
    SourceManager sources(&repository);
    Up2dateConfigurator up2date("/tmp/us/", &sources, &repository);
    ComponentManager manager;
    auto c = component("base");
    c->selection = QmComponent::SELECTED;
    c->installMode = QmComponent::INSTALL;
    c->packages = {buildPkg("bind", "1.0-1")};
    manager.addNode(c);
    installed("old-mta", "1.0-1");
    // The remover goes into the manager's own list, not among the component's packages, and
    // resolve() accepts it. The refusal comes from install(), before bind is requested.
    manager.removers.push_back(repository.addRemoverFor("old-mta"));
    InstallUp2date installer(&repository, &manager, &up2date);
    installer.resolve();
    clearCalls();
    const Thrown t = thrown([&] { installer.install(false); });
    EXPECT_EQ(2, t.codes[0]) << t.text;
    EXPECT_NE(std::string::npos, t.text.find("cannot remove them, and this change would remove: old-mta")) << t.text;
    EXPECT_EQ("", calls()) << "up2date ran for a selection it cannot carry out";

    // An extension's removal is not up2date's business: no refusal for it.
    ExtCatalogPackage* extension = new ExtCatalogPackage("quarn-ext-mail", "1.0");
    extension->setType('s');  // installed
    repository.addPackage(extension, nullptr);
    // Calls the check directly with a list holding a package and the extension's remover. An empty
    // text means that nothing was thrown.
    EXPECT_EQ("", thrown([&] {
                  InstallUp2date::refuseRemovals({buildPkg("x", "1"), repository.addRemoverFor("quarn-ext-mail")},
                                                 repository);
              }).text);
}

}  // namespace

// The extension installer against the stand-in of the panel's extension
// utility, with extension packages served by a loopback HTTP server.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/error.h"
#include "extensions/ExtCatalogInstaller.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "tests/extensions/extension_log_support.h"
#include "tests/extensions/extension_standin_support.h"
#include "tests/sources/download_test_support.h"

namespace {

using extension_standin::calls;
using extension_standin::installed;

class ExtInstallerTest : public ExtensionLogTest {
protected:
    void SetUp() override {
        ExtensionLogTest::SetUp();
        // Skipping in SetUp also skips the test body, so nothing is put at the utility's path
        // outside the sandbox.
        if (!extension_standin::inSandbox()) GTEST_SKIP() << "binds the utility's path; runs only in tests/sandbox.sh";
        // Each test starts with these three extensions installed, and the expected lists below
        // build on them.
        ASSERT_TRUE(extension_standin::install({{"legacy", "0.5-1"}, {"firewall", "1.0-1"}, {"stats", "3.0-1"}}));
        root = dir + "/packages";
        ASSERT_EQ(0, std::system(("mkdir -p " + root).c_str()));
        ASSERT_TRUE(server.start(root, dir + "/requests.log"));
        // Cleared so that a later check for its absence speaks about the installer and not about
        // the environment the tests were started in.
        unsetenv("QUARN_INTERNAL_PHP_EXEC");
    }

    // A catalog entry ('e') whose package the server offers under `file`
    // (nothing is served when the text is empty).
    ExtCatalogPackage* offered(const std::string& code, const std::string& version, const std::string& file,
                               const std::string& text) {
        ExtCatalogPackage* p = new ExtCatalogPackage("ext-" + code, version);
        p->setType('e');
        p->setArch("");
        p->setCode(code);
        p->setDisplayName(code);
        // The file name is added without escaping, so a test can put special characters into the
        // address.
        p->setDownloadUrl(server.url() + file);
        if (!text.empty()) download_test::writeFile(root + "/" + file, text);
        // The repository gets the raw pointer. The tests go on using it but do not delete it.
        repository.addPackage(p, nullptr);
        return p;
    }
    ExtCatalogPackage* offered(const std::string& code, const std::string& version) {
        return offered(code, version, code + ".ext", extension_standin::packageText(code, version));
    }

    // The installed copy the extension source makes for an installed extension.
    ExtCatalogPackage* installedCopy(const std::string& code, const std::string& version) {
        ExtCatalogPackage* p = new ExtCatalogPackage("ext-" + code, version);
        // Type 's' marks the installed copy, in contrast to the 'e' of a catalog entry. The
        // installer leaves such a package alone when it appears in an install list.
        p->setType('s');
        p->setArch("");
        p->setCode(code);
        repository.addPackage(p, nullptr);
        return p;
    }

    // A dummy remover: it stands for the removal of the package it obsoletes.
    Package* remover(const std::string& name) {
        Package* p = new Package("remove-" + name, "1");
        p->setType('d');
        // The obsoleted name is the only link to the package to be removed. The dummy itself is
        // not added to the repository, only to the list.
        p->addObsolete(name);
        return p;
    }

    // Builds a line in the form calls() returns: the option, its value and a 1, separated by tabs.
    static std::string call(const std::string& form, const std::string& value) {
        return form + "\t" + value + "\t1";
    }

    Repository repository;
    download_test::HttpServer server;
    std::string root;
};

TEST_F(ExtInstallerTest, AnEmptyListRunsNothing) {
    ExtCatalogInstaller installer(&repository);
    installer.removePackages({});
    installer.installPackages({});
    EXPECT_TRUE(logHas("DEBUG remove extension packages: (empty)\n"));
    EXPECT_TRUE(logHas("DEBUG install extension packages: (empty)\n"));
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(installer.failures().empty());
    EXPECT_EQ("", installer.failureSummary());
}

TEST_F(ExtInstallerTest, InstallsUpgradesAndRemovesWhatTheListSays) {
    ExtCatalogPackage* backup = offered("backup", "1.2-1");       // new
    ExtCatalogPackage* firewall = offered("firewall", "2.0-1");   // newer than the installed 1.0-1
    installedCopy("firewall", "1.0-1");
    ExtCatalogPackage* stats = installedCopy("stats", "3.0-1");   // left as it is
    installedCopy("legacy", "0.5-1");
    // This package is in the repository too, so looking up its name succeeds, but it is no
    // extension and must not reach the utility.
    DebPackage* bash = new DebPackage("bash", "5.2.15-2");
    bash->setType('s');
    repository.addPackage(bash, nullptr);

    ExtCatalogPackage* requirer = new ExtCatalogPackage("ext-requirer", "1");
    // The same dummy type as a remover but with no obsoleted name, so it asks for no removal.
    requirer->setType('d');
    requirer->addRequire("ext-backup");

    // Of the three removers only ext-legacy leads to a call: bash is no extension and ext-nowhere
    // is not in the repository. Of the rest only backup and firewall are installed, since stats is
    // already there and the others are no catalog entries.
    const cpkgs_t list{remover("ext-legacy"), remover("bash"), remover("ext-nowhere"), backup, stats,
                       firewall, requirer, new DebPackage("zlib1g", "1:1.2.13")};
    ExtCatalogInstaller installer(&repository);
    // Both steps get the full list and pick out their own part. Removals come first, which the
    // expected calls below confirm.
    installer.removePackages(list);
    installer.installPackages(list);

    // A new extension and an upgrade use the same option, so the installed copy of firewall does
    // not change the call.
    EXPECT_EQ((std::vector<std::string>{call("--uninstall", "legacy"),
                                        call("--upgrade-url", backup->getDownloadUrl()),
                                        call("--upgrade-url", firewall->getDownloadUrl())}),
              calls());
    EXPECT_EQ((std::vector<std::string>{"backup 1.2-1", "firewall 2.0-1", "stats 3.0-1"}), installed());
    // A blank after every name, the last one included.
    EXPECT_TRUE(logHas("DEBUG remove extension packages: remove-ext-legacy-1 remove-bash-1 remove-ext-nowhere-1 \n"));
    // The packages have an empty architecture, which the log shows as noarch.
    EXPECT_TRUE(logHas("DEBUG install extension packages: ext-backup-1.2-1.noarch ext-firewall-2.0-1.noarch \n"));
    EXPECT_TRUE(logHas("DEBUG uninstalling extension package ext-legacy\n"));
    EXPECT_TRUE(logHas("DEBUG installing extension package ext-backup\n"));
    // Removed extensions are listed by package name, with the ext- in front, while the utility was
    // given the bare code.
    EXPECT_EQ(std::vector<std::string>{"ext-legacy"}, installer.removed());
    EXPECT_TRUE(installer.failures().empty());
    EXPECT_EQ(nullptr, std::getenv("QUARN_INTERNAL_PHP_EXEC"));
}

TEST_F(ExtInstallerTest, AFailingRunIsRecordedAndTheOthersStillRun) {
    // Not on the server, refused by the utility with its own status, and one
    // that works; then a removal of an extension the utility does not know.
    ExtCatalogPackage* missing = offered("missing", "1", "missing.ext", "");
    ExtCatalogPackage* refused = offered("refused", "1", "refused.ext", "exit=7\nmessage=licence key required\n");
    ExtCatalogPackage* backup = offered("backup", "1.2-1");
    ExtCatalogPackage* ghost = installedCopy("ghost", "1");
    ExtCatalogInstaller installer(&repository);
    installer.removePackages({remover("ext-ghost")});
    installer.installPackages({missing, refused, backup});

    // One removal and three installs: no failure kept a later call from being made.
    EXPECT_EQ(4u, calls().size());
    EXPECT_EQ((std::vector<std::string>{"backup 1.2-1", "firewall 1.0-1", "legacy 0.5-1", "stats 3.0-1"}),
              installed());
    // Failures are kept in the order of the runs, so the removal comes first, then missing, then
    // refused.
    ASSERT_EQ(3u, installer.failures().size());
    const ExtCatalogInstaller::Failure& first = installer.failures()[0];
    EXPECT_FALSE(first.install);
    EXPECT_EQ("ext-ghost", first.name);
    EXPECT_EQ(1, first.status);
    EXPECT_EQ("ext-missing", installer.failures()[1].name);
    EXPECT_EQ(7, installer.failures()[2].status);
    // A failed removal must not be reported as done.
    EXPECT_TRUE(installer.removed().empty());
    (void)ghost;

    EXPECT_TRUE(logHas("WARNING failed to remove extension package ext-ghost (1) : Extension ghost is not installed\n"));
    EXPECT_TRUE(logHas("WARNING failed to install extension package ext-missing (1) : Unable to download "));
    EXPECT_TRUE(logHas("WARNING failed to install extension package ext-refused (7) : licence key required\n"));
    EXPECT_EQ(0u, installer.failureError().text().find("The installation ended, but some extensions failed:\n"
                                                       "Extension ext-ghost could not be removed"));
    const std::string summary = installer.failureSummary();
    EXPECT_NE(std::string::npos, summary.find("Extension ext-ghost could not be removed (exit status 1): "
                                              "Extension ghost is not installed\n"));
    EXPECT_NE(std::string::npos, summary.find("Extension ext-refused could not be installed (exit status 7): "
                                              "licence key required\n"));
}

TEST_F(ExtInstallerTest, HostileCodesAndUrlsReachTheUtilityAsTheyAre) {
    // Catalog texts come from a downloaded feed; a URL with "&" is ordinary.
    // (No "/" in it: the test server maps the path to a file name.)
    const std::string file = "get.ext?id=5&sig=a'b;touch${IFS}ext-pwned;$(touch${IFS}ext-pwned)`id`";
    // In a shell this text would end at the & or run the commands inside it. ${IFS} stands in for
    // the blanks, so the commands would work without one in the address.
    ExtCatalogPackage* odd = offered("odd", "1", file, extension_standin::packageText("odd", "1"));
    ExtCatalogPackage* hostile = installedCopy("x'; touch /tmp/ext-pwned2; echo '", "1");
    ExtCatalogInstaller installer(&repository);
    installer.removePackages({remover(hostile->name())});
    installer.installPackages({odd});

    // Both values have to arrive as one unchanged argument each.
    EXPECT_EQ((std::vector<std::string>{call("--uninstall", "x'; touch /tmp/ext-pwned2; echo '"),
                                        call("--upgrade-url", server.url() + file)}),
              calls());
    // The hostile code is not installed; the odd URL is.
    ASSERT_EQ(1u, installer.failures().size()) << installer.failureSummary();
    EXPECT_EQ("ext-x'; touch /tmp/ext-pwned2; echo '", installer.failures()[0].name);
    // These files would exist only if a part of the code or the address had been run as a command.
    EXPECT_NE(0, access("ext-pwned", F_OK));
    EXPECT_NE(0, access("/tmp/ext-pwned2", F_OK));
    // The server saw one request for the full name, so the address was not shortened at the ? or
    // the & on its way.
    EXPECT_EQ(1, server.count("/" + file));
}

TEST_F(ExtInstallerTest, ARunThatCannotCompleteStopsTheRest) {
    // Exit 255 is the status of a command that could not run at all.
    ExtCatalogPackage* broken = offered("broken", "1", "broken.ext", "exit=255\n");
    ExtCatalogPackage* backup = offered("backup", "1.2-1");
    ExtCatalogInstaller installer(&repository);
    // Statuses such as 1 and 7 are recorded and the run goes on; 255 is thrown instead. The single
    // call below shows that backup was not tried.
    EXPECT_THROW(installer.installPackages({broken, backup}), error);
    EXPECT_EQ(1u, calls().size());
}

TEST_F(ExtInstallerTest, RepositoryIsNeededOnlyForARemoval) {
    ExtCatalogInstaller installer(nullptr);
    // The entry is added to the fixture's repository, but the installer was given none. A list
    // without a remover must pass all the same.
    installer.removePackages({offered("backup", "1")});  // no dummy remover: no lookup
    // With a remover the name has to be looked up, so the missing repository is an error, raised
    // before the utility is called.
    EXPECT_THROW(installer.removePackages({remover("ext-legacy")}), error);
    EXPECT_TRUE(calls().empty());
}

TEST_F(ExtInstallerTest, AnErrorAfterRemovalsNamesTheRemovedExtensions) {
    installedCopy("legacy", "0.5-1");
    installedCopy("stats", "3.0-1");
    ExtCatalogInstaller installer(&repository);
    installer.removePackages({remover("ext-legacy"), remover("ext-stats")});

    error quiet(6, 1, 1, 2);
    quiet << "the package tool failed";
    // A new installer has removed nothing, so the error keeps its single message.
    ExtCatalogInstaller(&repository).noteRemoved(quiet);
    EXPECT_EQ(1u, quiet.messages.size());

    error failed(6, 1, 1, 2);
    failed << "the package tool failed";
    installer.noteRemoved(failed);
    // The note is put in front of the existing message and names the packages in the order they
    // were removed.
    EXPECT_EQ("These extensions had already been removed and stay removed: ext-legacy, ext-stats.\n"
              "the package tool failed\n",
              failed.text());
    // The removals are not undone by the later error, so of the three extensions from SetUp only
    // firewall is left.
    EXPECT_EQ((std::vector<std::string>{"firewall 1.0-1"}), installed());
}

}  // namespace

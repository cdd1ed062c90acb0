// The apt back end against the real apt-get, dpkg and debconf of the sandbox:
// a signed local repository built at test time is APT's only source, the
// installed packages are read from dpkg, and after every installation
// dpkg-query says what is really on the system.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <tinyxml.h>

#include "common/ChildProcess.h"
#include "common/shell_quote.h"
#include "common/termination.h"
#include "driver/BuildingBlocks.h"
#include "driver/Options.h"
#include "driver/ReportError.h"
#include "engine/Bootstrapper.h"
#include "engine/DebianAPTConfigurator.h"
#include "engine/InstallDeb.h"
#include "packages/SourceSysDeb.h"
#include "sources/SourceManager.h"
#include "tests/components/tree_test_support.h"
#include "tests/engine/engine_test_support.h"

namespace {

using tree_test::thrown;
using tree_test::Thrown;

const std::string repoDir = "/tmp/us/r1";

bool run(const std::string& command) {
    const int status = std::system(command.c_str());
    if (status == 0) return true;
    ADD_FAILURE() << "command failed (" << status << "): " << command;
    return false;
}

std::string output(const std::string& command) {
    std::ostringstream out;
    exec_checked(command, false, false, &out);
    return out.str();
}

// The installed version of a package, "" when dpkg does not have it installed.
std::string installedVersion(const std::string& name) {
    const std::string text =
        output("dpkg-query -W -f='${db:Status-Abbrev} ${Version}' " + shell_quote(name) + " 2>/dev/null");
    if (text.compare(0, 3, "ii ") != 0) return std::string();
    return text.substr(text.find(' ', 3) + 1);
}

std::string fixture() { return shell_quote(std::string(MORDIVAL_SOURCE_DIR) + "/tests/fixtures/make-apt-repo.sh"); }

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// APT's only source is the test repository.
bool onlyTheTestSource() {
    return run("rm -f /etc/apt/sources.list /etc/apt/sources.list.qm_back /etc/apt/sources.list.d/* && "
               "mkdir -p /etc/apt/sources.list.d") &&
           run("echo 'deb [signed-by=/tmp/us/key.asc] file://" + repoDir + " bookworm main' > "
               "/etc/apt/sources.list.d/test.list");
}

// The packages of the test repository: dependencies, two versions of one
// package, a package whose removal takes another one along, a dependency
// that does not exist, a package on hold, a kernel, a package with a debconf
// license question and one whose postinst takes long.
const char* const repositoryPackages =
    "quarn-core=1.0 quarn-core=2.0 libquarn=1.0 quarn-tool=1.0 quarn-addon=1.0 quarn-broken=1.0 "
    "held-lib=1.0 held-lib=2.0 quarn-held-user=1.0 quarn-kernel=1.0 sun-java6-jre=1.0 quarn-slow=1.0";

bool makeRepository() {
    if (!run("mkdir -p /tmp/us && chmod 755 /tmp/us")) return false;
    writeFile("/tmp/us/java.config",
              "#!/bin/sh\nset -e\n. /usr/share/debconf/confmodule\n"
              "db_input critical shared/accepted-sun-dlj-v1-1 || true\ndb_go || true\n");
    writeFile("/tmp/us/java.templates",
              "Template: shared/accepted-sun-dlj-v1-1\nType: boolean\nDefault: false\n"
              "Description: Do you agree with the license terms?\n");
    writeFile("/tmp/us/java.postinst",
              "#!/bin/sh\nset -e\n. /usr/share/debconf/confmodule\n"
              "db_get shared/accepted-sun-dlj-v1-1\n[ \"$RET\" = true ] || { echo license not accepted >&2; exit 1; }\n");
    writeFile("/tmp/us/slow.postinst",
              "#!/bin/sh\ntouch /tmp/us/slow-started\nexec sleep 600\n");
    return run("sh " + fixture() + " key /tmp/gnupg /tmp/us/key.asc >/dev/null") &&
           run("sh " + fixture() + " repo --gnupghome /tmp/gnupg" +
               " --field quarn-core 'Depends: libquarn'" +
               " --field quarn-addon 'Depends: quarn-tool'" +
               " --field quarn-broken 'Depends: no-such-lib'" +
               " --field quarn-held-user 'Depends: held-lib (>= 2.0)'" +
               " --field quarn-kernel 'Provides: kernel'" +
               " --script sun-java6-jre config /tmp/us/java.config" +
               " --script sun-java6-jre templates /tmp/us/java.templates" +
               " --script sun-java6-jre postinst /tmp/us/java.postinst" +
               " --script quarn-slow postinst /tmp/us/slow.postinst " + shell_quote(repoDir) + " " +
               repositoryPackages) &&
           onlyTheTestSource() && run("apt-get update -qq >/dev/null 2>&1");
}

// Purges the packages of the test repository that a case left behind (a
// postinst cut short included), so that the next case starts from a system
// without any of them.
bool noTestPackageInstalled() {
    std::string names;
    for (const char* name : {"quarn-core", "libquarn", "quarn-tool", "quarn-addon", "quarn-broken", "held-lib",
                             "quarn-held-user", "quarn-kernel", "sun-java6-jre", "quarn-slow"})
        names += std::string(" ") + name;
    run("dpkg --purge --force-remove-reinstreq" + names + " >/dev/null 2>&1 || true");
    // The second letter of the abbreviated status is 'n' for not installed.
    std::istringstream left(
        output("dpkg-query -W -f='${db:Status-Abbrev}${Package}\\n'" + names + " 2>/dev/null || true"));
    bool clean = true;
    for (std::string line; std::getline(left, line);) {
        if (line.size() > 1 && line[1] == 'n') continue;
        ADD_FAILURE() << "left installed: " << line;
        clean = false;
    }
    return clean;
}

// Installs packages behind the installer's back (the state a test starts from).
bool aptInstall(const std::string& packages) {
    return run("DEBIAN_FRONTEND=noninteractive apt-get install -y -qq " + packages + " >/dev/null 2>&1");
}

// The suite runs in one sandbox (tests/CMakeLists.txt): the repository is
// made once, and each case starts from a system without its packages.
class InstallDebTest : public tree_test::TreeTest {
protected:
    static void SetUpTestSuite() {
        if (!engine_test::inSandbox()) return;
        // Nothing here depends on dpkg syncing each file to disk, and the
        // sandbox's file system vanishes with it.
        std::ofstream("/etc/dpkg/dpkg.cfg.d/mordival-test-unsafe-io") << "force-unsafe-io\n";
        repositoryMade = makeRepository();
    }

    void SetUp() override {
        ENGINE_SANDBOX_ONLY();
        TreeTest::SetUp();
        reset_termination();
        Options::instance().downloadRetryCount = 2;
        build->os_release_name = "bookworm";
        ASSERT_TRUE(repositoryMade);
        ASSERT_TRUE(onlyTheTestSource());
        ASSERT_TRUE(run("rm -f /tmp/us/slow-started /tmp/us/trace"));
        ASSERT_TRUE(noTestPackageInstalled());
    }

    void TearDown() override {
        reset_termination();
        TreeTest::TearDown();
    }

    static bool repositoryMade;

    // One run of the installer: a fresh repository with what dpkg says is
    // installed, build packages for the components, the back end.
    struct Run {
        explicit Run(InstallDebTest& test) : test(test) { system = new SourceSysDeb(&repository); repository.readBrief(); }
        ~Run() {
            installer.reset();
            delete system;
        }
        // A component of the test's build with build packages "name=version".
        QmComponent& component(const std::string& name, const std::vector<std::string>& packages, int selection,
                               int mode) {
            return tree_test::addComponent<DebPackage>(test.build, manager, repository, name, packages, selection, mode,
                                                       "all");
        }
        InstallDeb& backEnd() {
            if (!installer) {
                std::unique_ptr<Installer> made(driver::createInstaller(&repository, &manager, &apt));
                installer.reset(dynamic_cast<InstallDeb*>(made.release()));
            }
            return *installer;
        }

        InstallDebTest& test;
        Repository repository;
        Source* system;
        ComponentManager manager;
        SourceManager sources{&repository};
        DebianAPTConfigurator apt{"/tmp/us/", nullptr, &sources, &repository};
        std::unique_ptr<InstallDeb> installer;
    };

    static std::string listed(const cpkgs_t& list) {
        std::string text;
        for (const Package* p : list) text += std::string(1, p->type()) + ":" + p->fullName() + " ";
        return text;
    }
};

bool InstallDebTest::repositoryMade = false;

TEST_F(InstallDebTest, InstallsUpgradesAndRemovesRealPackages) {
    {
        Run run(*this);
        run.component("core", {"quarn-core=1.0"}, QmComponent::SELECTED, QmComponent::INSTALL);
        run.component("tool", {"quarn-tool=1.0", "quarn-addon=1.0"}, QmComponent::SELECTED, QmComponent::INSTALL);
        cpkgs_t& list = run.backEnd().resolve();
        // apt-get's plan brings the dependency in as a repository package.
        EXPECT_NE(std::string::npos, listed(list).find("u:libquarn-1.0")) << listed(list);
        run.backEnd().checkPackageSet({});
        EXPECT_FALSE(run.backEnd().hasKernelToInstall());
        run.backEnd().install(false);
    }
    EXPECT_EQ("1.0", installedVersion("quarn-core"));
    EXPECT_EQ("1.0", installedVersion("libquarn"));
    EXPECT_EQ("1.0", installedVersion("quarn-addon"));

    {
        Run run(*this);
        run.component("core", {"quarn-core=2.0"}, QmComponent::SELECTED, QmComponent::UPGRADE);
        cpkgs_t& list = run.backEnd().resolve();
        EXPECT_EQ("b:quarn-core-2.0.all ", listed(list));
        run.backEnd().install(false);
    }
    EXPECT_EQ("2.0", installedVersion("quarn-core"));

    {
        Run run(*this);
        run.component("tool", {"quarn-tool=1.0"}, QmComponent::REMOVE, QmComponent::UP2DATE);
        cpkgs_t& list = run.backEnd().resolve();
        // The removal of quarn-tool takes quarn-addon along: apt plans it as
        // "Purg quarn-addon [1.0]", which becomes a remover in the list and
        // so meets the hold check.
        const std::string text = listed(list);
        EXPECT_NE(std::string::npos, text.find("dummy_obsoleter_quarn-tool")) << text;
        EXPECT_NE(std::string::npos, text.find("dummy_obsoleter_quarn-addon")) << text;
        const Thrown held = thrown([&] { run.backEnd().checkPackageSet({"^quarn-addon$"}); });
        EXPECT_EQ("Unable to remove the package quarn-addon because you told the system not to do so.", held.text);
        run.backEnd().checkPackageSet({});
        run.backEnd().install(false);
    }
    EXPECT_EQ("", installedVersion("quarn-tool"));
    EXPECT_EQ("", installedVersion("quarn-addon"));
    EXPECT_EQ("2.0", installedVersion("quarn-core"));
}

TEST_F(InstallDebTest, PlanFailuresAreClearErrors) {
    {
        Run run(*this);
        run.component("broken", {"quarn-broken=1.0"}, QmComponent::SELECTED, QmComponent::INSTALL);
        const Thrown t = thrown([&] { run.backEnd().resolve(); });
        EXPECT_EQ(5, t.codes[0]) << t.text;
        EXPECT_NE(std::string::npos, t.text.find("Installation will not continue")) << t.text;
        EXPECT_NE(std::string::npos, t.text.find("no-such-lib")) << "apt's reason must be shown: " << t.text;
        EXPECT_NE(std::string::npos, composeErrorReport("h").find("Apt failed to resolve packages:"));
    }
    {
        // A target release that APT does not know is refused, never replaced
        // by another release.
        build->os_release_name = "nosuchrelease";
        Run run(*this);
        run.component("core", {"quarn-core=1.0"}, QmComponent::SELECTED, QmComponent::INSTALL);
        const Thrown t = thrown([&] { run.backEnd().resolve(); });
        EXPECT_EQ(5, t.codes[0]) << t.text;
        EXPECT_NE(std::string::npos, t.text.find("nosuchrelease")) << t.text;
    }
    EXPECT_EQ("", installedVersion("quarn-core"));
}

TEST_F(InstallDebTest, HeldPackagesAndKernels) {
    ASSERT_TRUE(aptInstall("held-lib=1.0"));
    {
        Run run(*this);
        run.component("user", {"quarn-held-user=1.0"}, QmComponent::SELECTED, QmComponent::INSTALL);
        cpkgs_t& list = run.backEnd().resolve();
        // "Inst held-lib [1.0] (2.0 ...)": the upgrade is in the list.
        EXPECT_NE(std::string::npos, listed(list).find("u:held-lib-2.0")) << listed(list);
        const Thrown t = thrown([&] { run.backEnd().checkPackageSet({"^held-"}); });
        EXPECT_EQ("Unable to replace the package held-lib-1.0.all because you told the system not to do so.", t.text);
        EXPECT_EQ(5, t.codes[0]);
    }
    {
        Run run(*this);
        QmComponent& kernel = run.component("kernel", {"quarn-kernel=1.0"}, QmComponent::SELECTED, QmComponent::INSTALL);
        kernel.packages.front()->addProvide("kernel");
        run.backEnd().resolve();
        EXPECT_TRUE(run.backEnd().hasKernelToInstall());
    }
    EXPECT_EQ("1.0", installedVersion("held-lib"));
}

TEST_F(InstallDebTest, LicenseQuestionsAreAnsweredPrivately) {
    {
        Run run(*this);
        run.component("java", {"sun-java6-jre=1.0"}, QmComponent::SELECTED, QmComponent::INSTALL);
        run.backEnd().resolve();
        run.backEnd().install(false);
    }
    EXPECT_EQ("1.0", installedVersion("sun-java6-jre"));
    EXPECT_NE(0, ::access("/tmp/mordival3_debconf_answ", F_OK));
    EXPECT_EQ("", output("ls -d /tmp/mordival-debconf.* 2>/dev/null")) << "the private answers were left behind";
}

// Whether some process of the sandbox runs the program.
bool running(const std::string& program) {
    DIR* proc = ::opendir("/proc");
    bool found = false;
    while (dirent* entry = ::readdir(proc)) {
        std::ifstream comm(std::string("/proc/") + entry->d_name + "/comm");
        std::string name;
        if (std::getline(comm, name) && name == program) found = true;
    }
    ::closedir(proc);
    return found;
}

bool locked(const char* path) {
    const int fd = ::open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    const bool busy = ::fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    return busy;
}

TEST_F(InstallDebTest, CancelStopsAptAndRollsBack) {
    const std::string trace = "/tmp/us/trace";
    {
        Run run(*this);
        QmComponent& slow = run.component("slow", {"quarn-slow=1.0"}, QmComponent::SELECTED, QmComponent::INSTALL);
        TiXmlDocument document;
        document.Parse(("<bootstrapper><action sequence='pkgs' stage='rollback' exec-cmd='echo rolled-back >> " +
                        trace + "'/></bootstrapper>").c_str());
        Bootstrapper::parseActions(slow.bootstrapper_actions, document.RootElement(), "slow");
        run.backEnd().resolve();

        std::atomic<bool> stop{false};
        std::thread canceller([&] {
            // The postinst has started: now the user presses Ctrl-C.
            while (!stop && ::access("/tmp/us/slow-started", F_OK) != 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!stop) request_termination(SIGINT);
        });
        const Thrown t = thrown([&] { run.backEnd().install(false); });
        stop = true;
        canceller.join();
        EXPECT_NE("", t.text) << "a cancelled installation must not end as a success";
        EXPECT_NE(std::string::npos, t.text.find("signal")) << t.text;
    }
    EXPECT_EQ("rolled-back\n", readFile(trace));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((running("apt-get") || running("dpkg") || running("sleep")) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(running("apt-get"));
    EXPECT_FALSE(running("dpkg"));
    EXPECT_FALSE(running("sleep"));
    EXPECT_FALSE(locked("/var/lib/dpkg/lock-frontend"));
    EXPECT_FALSE(locked("/var/lib/dpkg/lock"));
}

}  // namespace

// The installer base on small package universes: the hold and downgrade
// checks, the kernel test, the bootstrapper sequences around an
// installation, the group-by-group loop (twins, cycles, removers) and the
// honest failure of the rpm road, where nothing can put RPM packages onto the
// system.

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/shell_quote.h"
#include "driver/ReportError.h"
#include "engine/Bootstrapper.h"
#include "engine/DebianAPTConfigurator.h"
#include "engine/Installer.h"
#include "engine/YumConfigurator.h"
#include "packages/Repository.h"
#include "run/ProductsProgress.h"
#include "sources/SourceManager.h"
#include "tests/components/tree_test_support.h"

namespace {

using tree_test::thrown;
using tree_test::Thrown;

// A back end whose resolution is the list the test gives and whose
// whole-list installation is the base loop (with the base's group step), or,
// with `groupStep` set, the loop with that group step instead.
class TestInstaller : public Installer {
public:
    TestInstaller(Repository* repository, ComponentManager* components, SystemSpecificConfigurator* configurator)
        : Installer(repository, components, configurator) {}

    // Hands out the inherited list as it stands, so a case decides the plan through setPackages
    // and no resolver is involved.
    cpkgs_t& resolve() override { return packages_; }
    void setPackages(const cpkgs_t& list) { packages_ = list; }
    void setBootstrap(const cpkgs_t& list) { bootstrapPackages_ = list; }

    std::function<void(cpkgs_t&)> groupStep;   // replaces the base's group step when set
    // With this set the base loop does not run, so neither `groupStep` nor `groups` sees anything
    // in such a case.
    std::function<void(cpkgs_t&)> wholeList;   // replaces the base loop when set
    // Copies of the lists; the packages themselves are shared by pointer, so a later change of a
    // package's kind shows here as well.
    std::vector<cpkgs_t> groups;               // groups handed to the group step

    // Public way to the protected two-argument overload. It goes round install(), so no
    // bootstrapper sequence runs, and false keeps build packages in the list.
    void runLoop(cpkgs_t& list) { installPackages(list, false); }

protected:
    // The base loop reaches this override by virtual dispatch, one call per group. The group is
    // recorded before the step runs, so a group whose step throws or edits the list is still on
    // record as it was handed over.
    void installPackages(cpkgs_t& group) override {
        groups.push_back(group);
        if (groupStep)
            groupStep(group);
        else
            Installer::installPackages(group);
    }
    // Both overloads are overridden here; overriding one alone would hide the other name in this
    // class. The base call is qualified with Installer:: because a plain call would come straight
    // back to this function.
    void installPackages(cpkgs_t& list, bool skipBuildPackages) override {
        if (wholeList)
            wholeList(list);
        else
            Installer::installPackages(list, skipBuildPackages);
    }
    void downloadPackages() override {}
};

std::string names(const cpkgs_t& list) {
    std::string text;
    for (const Package* p : list) text += (text.empty() ? "" : " ") + std::string(p->name()) + "." + p->arch();
    return text;
}

// gtest builds a new fixture object for each test, so `manager` starts empty each time. Cases that
// loop over a table inside one test share the scratch directory, though, and have to clear the
// trace themselves.
class InstallerBaseTest : public tree_test::TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        scratch = dir + "/scratch";
        // A fatal failure in SetUp makes gtest skip the test body, so no action writes to a
        // directory that is not there.
        ASSERT_EQ(0, std::system(("mkdir -p " + shell_quote(scratch)).c_str()));
    }

    // A selected component of the test's build holding `actions`, a
    // "bootstrapper" element text.
    std::shared_ptr<QmComponent> componentWithActions(const std::string& name, const std::string& actions) {
        // The component is prepared but not yet part of a tree: the caller has to add it to the
        // ComponentManager its installer uses, or its actions are not found.
        std::shared_ptr<QmComponent> c = component(name, QmComponent::INSTALL);
        c->selection = QmComponent::SELECTED;
        addActions(c->bootstrapper_actions, actions, name);
        return c;
    }
    // Returns void because the ASSERT macro needs that. On a parse error it leaves just this
    // helper, with `list` unchanged, and the calling test goes on with the failure recorded.
    void addActions(Bootstrapper::ActionList& list, const std::string& text, const std::string& parent) {
        TiXmlDocument document;
        document.Parse(text.c_str());
        ASSERT_FALSE(document.Error()) << document.ErrorDesc();
        // The document dies at the end of this call, while the parsed actions live on in `list`
        // and run later.
        Bootstrapper::parseActions(list, document.RootElement(), parent);
    }
    // What the actions wrote to the trace file, one word per line.
    std::string trace() { return readFile(scratch + "/trace"); }
    // The result is pasted into a single-quoted XML attribute, so neither the word nor the scratch
    // path may contain an apostrophe, an ampersand or a less-than sign. Appending with >> makes
    // the order of the lines the order of the runs.
    std::string traceCommand(const std::string& word) {
        return "echo " + word + " >> " + scratch + "/trace";
    }

    std::string scratch;
    ComponentManager manager;
};

// ---- checkPackageSet ----

TEST_F(InstallerBaseTest, HoldAndDowngradeChecks) {
    installed("held-lib", "1.0-1");
    installed("newer-tool", "3.0-1");
    installed("plain", "1.0-1");
    // The universe has one candidate per outcome against the installed versions: held-lib goes
    // from 1.0-1 to 2.0-1 or stays at 1.0-1, newer-tool falls from 3.0-1 to 2.0-1, and plain rises
    // from 1.0-1 to 1.5-1.
    Package* heldUpgrade = pkg("held-lib", "2.0-1", 'u');
    Package* heldSame = pkg("held-lib", "1.0-1", 'u');
    Package* downgrade = pkg("newer-tool", "2.0-1", 'u');
    Package* plainUpgrade = pkg("plain", "1.5-1", 'u');
    // A removal is a package in the list like the others, but the hold pattern must match the name
    // of the package being removed, and the error has to show that name rather than the remover's
    // own.
    Package* removeHeld = repository.addRemoverFor("held-lib");
    Package* removePlain = repository.addRemoverFor("plain");

    struct Case {
        const char* what;
        std::vector<Package*> list;
        std::vector<std::string> holds;
        char system;  // 'a' apt, 'y' yum, 0 none
        // An empty text also means that the message is not compared: the plain downgrade row
        // expects class 5 and leaves the wording open.
        std::string error;  // "" when the set passes
        int cls;
    };
    // In the first row the unheld upgrade stands before the held one, so the check has to go on
    // past a package that passes. The expected message names the installed version 1.0-1, not the
    // 2.0-1 that would replace it.
    const std::vector<Case> cases = {
        {"upgrade of a held package", {plainUpgrade, heldUpgrade}, {"^held-"}, 0,
         "Unable to replace the package held-lib-1.0-1.x86_64 because you told the system not to do so.", 5},
        {"held package at the same version", {heldSame}, {"^held-"}, 0, "", 0},
        {"removal of a held package", {removeHeld}, {"^held-"}, 0,
         "Unable to remove the package held-lib because you told the system not to do so.", 5},
        {"removal of another package", {removePlain}, {"^held-"}, 0, "", 0},
        {"downgrade", {downgrade}, {}, 0, "", 5},
        {"downgrade left to apt", {downgrade}, {}, 'a', "", 0},
        {"downgrade left to yum", {downgrade}, {}, 'y', "", 0},
        {"nothing held", {plainUpgrade, heldUpgrade}, {}, 0, "", 0},
    };
    // The two configurators work on a repository of their own, so they cannot change the packages
    // under test.
    Repository aptRepository;
    SourceManager sources(&aptRepository);
    DebianAPTConfigurator apt("/tmp/none/", nullptr, &sources, &aptRepository);
    YumConfigurator yum("/tmp/none/", &sources, &aptRepository);
    for (const Case& c : cases) {
        // The null pointer is the case without a system package manager; there the downgrade is
        // refused, while the same list passes with either configurator.
        SystemSpecificConfigurator* configurator = nullptr;
        if (c.system == 'a') configurator = &apt;
        if (c.system == 'y') configurator = &yum;
        TestInstaller installer(&repository, &manager, configurator);
        installer.setPackages(c.list);
        const Thrown t = thrown([&] { installer.checkPackageSet(c.holds); });
        // When nothing is thrown the class is expected to be 0, so this line also catches an error
        // in a row that should pass.
        EXPECT_EQ(c.cls, t.codes[0]) << c.what << ": " << t.text;
        if (!c.error.empty()) {
            EXPECT_EQ(c.error, t.text) << c.what;
        }
    }
    TestInstaller installer(&repository, &manager, nullptr);
    installer.setPackages({plainUpgrade});
    // The same upgrade passes without holds in the last row of the table, so an error here can
    // come from nothing but the unclosed parenthesis.
    EXPECT_NE("", thrown([&] { installer.checkPackageSet({"("}); }).text) << "a broken pattern must not pass";
}

TEST_F(InstallerBaseTest, KernelToInstallIgnoresInstalledKernels) {
    Package* installedKernel = installed("kernel", "5.0");
    Package* tool = pkg("tool", "1.0", 'u');
    Package* newKernel = pkg("linux-image", "6.0", 'b');
    // The package is called linux-image, so the provide is what declares it a kernel.
    newKernel->addProvide("kernel");
    TestInstaller installer(&repository, &manager, nullptr);
    installer.setPackages({installedKernel, tool});
    EXPECT_FALSE(installer.hasKernelToInstall());
    // The list differs from the previous one just by newKernel, so the changed answer is due to
    // that package and not to the installed kernel.
    installer.setPackages({installedKernel, tool, newKernel});
    EXPECT_TRUE(installer.hasKernelToInstall());
}

// ---- bootstrapper sequences around an installation ----

TEST_F(InstallerBaseTest, SequencesRunInOrderAroundTheInstallation) {
    // The prep actions are declared as 10, -3 and no order, so running them in the order of
    // declaration could not give the expected trace.
    std::shared_ptr<QmComponent> web = componentWithActions(
        "web", "<bootstrapper>"
               "<action sequence='prep' sequence-order='10' exec-cmd='" + traceCommand("prep-10") + "'/>"
               "<action sequence='prep' sequence-order='-3' exec-cmd='" + traceCommand("prep-minus-3") + "'/>"
               "<action sequence='prep' exec-cmd='" + traceCommand("prep-none") + "'/>"
               "<action sequence='prep' stage='commit' exec-cmd='" + traceCommand("prep-commit") + "'/>"
               "<action sequence='prep' stage='rollback' exec-cmd='" + traceCommand("prep-rollback") + "'/>"
               "<action sequence='post' exec-cmd='" + traceCommand("post") + "'/>"
               "<action sequence='pkgs' stage='rollback' exec-cmd='" + traceCommand("pkgs-rollback") + "'/>"
               "</bootstrapper>");
    manager.addNode(web);
    // The build's action shares the order -3 with a component action to settle the tie. The one
    // for the remove operation must stay out of the trace, because this run installs.
    addActions(build->bootstrapperActions,
               "<bootstrapper>"
               "<action sequence='prep' sequence-order='-3' exec-cmd='" + traceCommand("build-prep-minus-3") + "'/>"
               "<action sequence='prep' operation='remove' exec-cmd='" + traceCommand("build-prep-remove") + "'/>"
               "</bootstrapper>",
               build->release->id);

    TestInstaller installer(&repository, &manager, nullptr);
    // Stands in for the package loop and leaves a marker between the prep and post lines. The
    // temporary stream is closed at the end of the statement, so the line is in the file before
    // the next action appends to it.
    installer.wholeList = [&](cpkgs_t&) {
        std::ofstream(scratch + "/trace", std::ios::app) << "packages\n";
    };
    // Nothing fails here, so besides the order the trace shows that neither the prep rollback nor
    // the pkgs rollback ran.
    installer.install(false);
    // Negative orders first, then the ones without an order, then positive
    // ones; equal orders keep component actions before build actions.
    EXPECT_EQ("prep-minus-3\nbuild-prep-minus-3\nprep-none\nprep-10\nprep-commit\npackages\npost\n", trace());
}

TEST_F(InstallerBaseTest, FailingCriticalPrepActionRollsBackAndStops) {
    struct Case {
        const char* critical;
        std::string expected;
        bool fails;
    };
    // Of these three values just "false" lets the run go on after the failing action; "no" still
    // counts as critical. In the critical rows prep-3 is missing because the sequence stops at
    // order 2, and pkgs-rollback is missing because the package stage was not reached.
    const std::vector<Case> cases = {
        {"true", "prep-1\nprep-rollback\n", true},
        {"no", "prep-1\nprep-rollback\n", true},
        {"false", "prep-1\nprep-3\nprep-commit\npackages\n", false},
    };
    for (const Case& c : cases) {
        // A new tree for each row, so that the component of an earlier row does not run its
        // actions again.
        ComponentManager tree;
        // The actions append, so without this the second row would start with the lines of the
        // first. On the first pass there is no file, and the failing remove does no harm.
        std::remove((scratch + "/trace").c_str());
        tree.addNode(componentWithActions(
            "web", "<bootstrapper>"
                   "<action sequence='prep' sequence-order='1' exec-cmd='" + traceCommand("prep-1") + "'/>"
                   "<action sequence='prep' sequence-order='2' critical='" + std::string(c.critical) +
                       "' exec-cmd='exit 3'/>"
                   "<action sequence='prep' sequence-order='3' exec-cmd='" + traceCommand("prep-3") + "'/>"
                   "<action sequence='prep' stage='commit' exec-cmd='" + traceCommand("prep-commit") + "'/>"
                   "<action sequence='prep' stage='rollback' exec-cmd='" + traceCommand("prep-rollback") + "'/>"
                   "<action sequence='pkgs' stage='rollback' exec-cmd='" + traceCommand("pkgs-rollback") + "'/>"
                   "</bootstrapper>"));
        TestInstaller installer(&repository, &tree, nullptr);
        installer.wholeList = [&](cpkgs_t&) { std::ofstream(scratch + "/trace", std::ios::app) << "packages\n"; };
        const Thrown t = thrown([&] { installer.install(false); });
        EXPECT_EQ(c.expected, trace()) << "critical=" << c.critical;
        if (c.fails) {
            // Class 4 marks a failure before the packages; the cases where the package step itself
            // throws expect class 6.
            EXPECT_EQ(4, t.codes[0]) << t.text;
            EXPECT_NE(std::string::npos, t.text.find("PREP actions")) << t.text;
        } else {
            EXPECT_EQ("", t.text);
        }
    }
}

TEST_F(InstallerBaseTest, FailedInstallationRunsThePkgsRollback) {
    manager.addNode(componentWithActions(
        "web", "<bootstrapper>"
               "<action sequence='pkgs' stage='rollback' exec-cmd='" + traceCommand("pkgs-rollback") + "'/>"
               "<action sequence='post' exec-cmd='" + traceCommand("post") + "'/>"
               "</bootstrapper>"));
    TestInstaller installer(&repository, &manager, nullptr);
    // Throws from the place where the package installation happens, after the prep stage. The
    // checks below expect this text and class back unchanged, so running the rollback must not
    // replace the original error.
    installer.wholeList = [](cpkgs_t&) { throw error(6, 1, 3, 3) << "apt said no"; };
    const Thrown t = thrown([&] { installer.install(false); });
    EXPECT_EQ("apt said no", t.text);
    EXPECT_EQ(6, t.codes[0]);
    EXPECT_EQ("pkgs-rollback\n", trace()) << "the rollback runs, the post actions do not";
}

TEST_F(InstallerBaseTest, ActionValuesWithShellMetacharactersStayData) {
    Bootstrapper::ActionList list;
    addActions(list, "<bootstrapper><action sequence='post-patch' exec-cmd='printf %s $MICROUPDATE_VERSION > " +
                         scratch + "/value'/></bootstrapper>",
               "quarn");
    // Holds a command separator, both forms of command substitution and both kinds of quotes. If
    // the shell read any of the touch commands as code, one of the two files checked below would
    // appear.
    const std::string hostile = "1; touch " + scratch + "/owned $(touch " + scratch + "/owned2) `id` '\"";
    // Works on a clone, so the action in the list keeps its placeholder. The unique_ptr owns the
    // clone.
    std::unique_ptr<Bootstrapper::Action> copy(list.front()->clone());
    copy->replace("$MICROUPDATE_VERSION", hostile);
    EXPECT_TRUE(copy->execute());
    // The format %s adds no newline, so the file must equal the value byte for byte. That also
    // shows that the value reached printf as one argument, because the blanks in it would
    // otherwise have split it.
    EXPECT_EQ(hostile, readFile(scratch + "/value"));
    EXPECT_NE(0, ::access((scratch + "/owned").c_str(), F_OK));
    EXPECT_NE(0, ::access((scratch + "/owned2").c_str(), F_OK));
}

TEST_F(InstallerBaseTest, SystemOnlySkipsActionsAndBuildPackages) {
    manager.addNode(componentWithActions(
        "web", "<bootstrapper><action sequence='prep' exec-cmd='" + traceCommand("prep") + "'/></bootstrapper>"));
    TestInstaller installer(&repository, &manager, nullptr);
    Package* buildPackage = pkg("quarn-core", "1.0", 'b');
    Package* osPackage = pkg("libc", "2.0", 'u');
    installer.setPackages({buildPackage, osPackage});
    // An empty step counts as a successful installation; leaving it unset would call the base's
    // group step.
    installer.groupStep = [](cpkgs_t&) {};
    // The flag has two effects to check: the prep action leaves no trace, and the 'b' package is
    // dropped before grouping, so that libc forms the single group.
    installer.install(true);
    EXPECT_EQ("", trace());
    ASSERT_EQ(1u, installer.groups.size());
    EXPECT_EQ("libc.x86_64", names(installer.groups[0]));
}

// ---- the group loop ----

class InstallGroupsTest : public InstallerBaseTest {
protected:
    // A repository package that provides itself, as RPM headers say.
    Package* u(const std::string& name, const std::string& version, const std::string& arch = "x86_64") {
        Package* p = pkg(name, version, 'u', arch);
        // The provide carries name and version, such as "cyc-b = 1.0", so that a requirement on
        // the bare name cyc-b has something to match.
        p->addProvide(name + " = " + version);
        return p;
    }

    // Runs the loop over `list` with a group step that only records.
    std::vector<std::string> groupsOf(const cpkgs_t& list) {
        TestInstaller installer(&repository, &manager, nullptr);
        installer.setPackages(list);
        // The step must be set even though it does nothing: the base's own step ends in the error
        // about librpm, and the check for an empty error text below would fail.
        installer.groupStep = [](cpkgs_t&) {};
        // The loop takes its list by non-const reference and may change it, so it gets a copy of
        // the caller's constant list.
        cpkgs_t copy = list;
        const Thrown t = thrown([&] { installer.runLoop(copy); });
        EXPECT_EQ("", t.text);
        std::vector<std::string> out;
        for (const cpkgs_t& g : installer.groups) out.push_back(names(g));
        return out;
    }
};

TEST_F(InstallGroupsTest, SmallUniverses) {
    // C requires glibc below. The installed package meets that requirement, so glibc must not turn
    // up in a group.
    installed("glibc", "2.0")->addProvide("glibc = 2.0");
    // Twins: the same package for two architectures, needing nothing else.
    Package* twin64 = u("libtwin", "1.0", "x86_64");
    Package* twin32 = u("libtwin", "1.0", "i686");
    // One string in the vector means one group: the twins go in together, with i686 first although
    // x86_64 was given first.
    EXPECT_EQ((std::vector<std::string>{"libtwin.i686 libtwin.x86_64"}), groupsOf({twin64, twin32}));

    // A cycle: A and B need each other; C needs A.
    Package* a = u("cyc-a", "1.0");
    Package* b = u("cyc-b", "1.0");
    Package* c = u("cyc-c", "1.0");
    // Neither of the two can go first, so they have to share a group. C depends on the cycle
    // without being part of it and therefore follows in a group of its own, although it is first
    // in the input.
    a->addRequire("cyc-b");
    b->addRequire("cyc-a");
    c->addRequire("cyc-a");
    c->addRequire("glibc");
    EXPECT_EQ((std::vector<std::string>{"cyc-b.x86_64 cyc-a.x86_64", "cyc-c.x86_64"}), groupsOf({c, a, b}));

    // A chain: D needs E; E alone is ready first, even though D came first.
    Package* d = u("chain-d", "1.0");
    Package* e = u("chain-e", "1.0");
    d->addRequire("chain-e");
    // A requirement in one direction gives two groups in sequence, unlike the cycle above, which
    // had to be merged into one.
    EXPECT_EQ((std::vector<std::string>{"chain-e.x86_64", "chain-d.x86_64"}), groupsOf({d, e}));
}

TEST_F(InstallGroupsTest, RemoverGroupsAndHonestFailureOfTheRpmRoad) {
    Package* old = installed("old-tool", "1.0");
    old->addProvide("old-tool = 1.0");
    Package* remover = repository.addRemoverFor("old-tool");
    Package* fresh = pkg("fresh", "1.0", 'b');
    // Neither hook is set, so this case runs the base loop together with the base's group step.
    TestInstaller installer(&repository, &manager, nullptr);
    installer.setPackages({remover, fresh});
    const Thrown t = thrown([&] { installer.install(false); });
    // The loop walks every group, but nothing was put onto the system: the
    // run fails, it never reports success.
    EXPECT_EQ(6, t.codes[0]) << t.text;
    EXPECT_EQ("Error: Unable to install RPM packages without librpm.", t.text);
    // The remover and the new package form separate groups, and both were handed to the step
    // although the run as a whole fails.
    ASSERT_EQ(2u, installer.groups.size());
    const std::string report = composeErrorReport("header");
    EXPECT_NE(std::string::npos, report.find("package fresh-1.0.x86_64")) << report;
    // The kind of the old package changes in memory even though the run ended with an error, so
    // the kind alone does not tell that a package has left the system.
    EXPECT_EQ('z', old->type()) << "the model records the removal";
}

TEST_F(InstallGroupsTest, AFailedGroupIsNeverCountedAsInstalled) {
    Package* a = pkg("quarn-a", "1.0", 'b');
    Package* b = pkg("quarn-b", "1.0", 'b');
    TestInstaller installer(&repository, &manager, nullptr);
    ProductsProgress* pp = ProductsProgress::instance();
    ASSERT_NE(nullptr, pp);
    // The packages must be registered under their release before the run, because progress is
    // recorded by package name.
    pp->add_product_package(build->release.lock(), "quarn-a");
    pp->add_product_package(build->release.lock(), "quarn-b");
    installer.setPackages({a, b});
    int calls = 0;
    // The two packages do not need each other, so they come as two groups: the first call succeeds
    // with one package and the second throws.
    installer.groupStep = [&](cpkgs_t&) {
        if (++calls == 2) throw error(6, 1, 3, 3) << "failed";
    };
    EXPECT_EQ("failed", thrown([&] { installer.install(false); }).text);
    std::vector<ProductsProgress::Item> items;
    pp->get_progress(items);
    // Both packages belong to the same release, so they share one item; the index below relies on
    // this.
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ(ProductsProgress::state_failed, items[0].state);
    // One of two packages is done, which gives 50. The failed one adds nothing to the percentage
    // but decides the state.
    EXPECT_EQ(50, items[0].percent);
}

TEST_F(InstallGroupsTest, EveryPackageInstalledAlreadyMakesNoGroup) {
    Package* done = installed("done", "1.0");
    // The package is in the list but already on the system, so the loop finds nothing to do and
    // does not call the group step.
    EXPECT_TRUE(groupsOf({done}).empty());
}

// ---- per-release progress counters ----

TEST_F(InstallerBaseTest, ProductsProgressCounts) {
    BuildPtr other = productBuild("other");
    struct Case {
        const char* what;
        // Stages count up to 3, which is a finished package, and a negative stage marks a failure.
        std::vector<std::pair<std::string, int>> stages;  // name (p… in quarn, o… in other), stage
        bool started;
        std::vector<std::pair<int, int>> expected;  // state, percent per release in first-appearance order
    };
    // The percentage is the sum of the stages over three times the number of packages, rounded
    // down: stages 3 and 0 give 3 of 6, or 50, and three packages at stage 1 give 3 of 9, or 33. A
    // stage of 4 counts as 3, and a failed package counts as 0. One failure is enough to set the
    // state of its release, even next to an installed package.
    const std::vector<Case> cases = {
        {"one of two installed", {{"p1", 3}, {"p2", 0}}, false, {{2, 50}}},
        {"all downloaded", {{"p1", 1}, {"p2", 1}, {"p3", 1}}, false, {{2, 33}}},
        {"started, nothing recorded", {{"p1", 0}}, true, {{1, 0}}},
        {"not started", {{"p1", 0}}, false, {{0, 0}}},
        {"one failed, one installed", {{"p1", -10000}, {"p2", 3}}, false, {{-10000, 50}}},
        {"every package failed", {{"p1", -10000}, {"o1", -10000}}, false, {{-10000, 0}, {-10000, 0}}},
        {"stage above 3 capped", {{"p1", 4}}, false, {{2, 100}}},
        {"two releases", {{"o1", 3}, {"p1", 1}}, false, {{2, 100}, {2, 33}}},
    };
    for (const Case& c : cases) {
        // A local object per row instead of the shared instance, so that no counts carry over.
        ProductsProgress progress;
        for (const auto& s : c.stages) {
            // The first letter of the name picks the release. Registration comes before
            // set_progress, which knows the package by name alone.
            progress.add_product_package(s.first[0] == 'o' ? other->release.lock() : build->release.lock(), s.first);
            progress.set_progress(s.second, s.first);
        }
        // Makes the difference between state 1 and state 0 when no package has moved yet;
        // recording stage 0 does not count as a start.
        if (c.started) progress.set_started();
        std::vector<ProductsProgress::Item> items;
        progress.get_progress(items);
        // A second call with the same vector must refresh the items and not append them again,
        // which the size check below would notice.
        progress.get_progress(items);  // updates in place
        ASSERT_EQ(c.expected.size(), items.size()) << c.what;
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(c.expected[i].first, items[i].state) << c.what << " #" << i;
            EXPECT_EQ(c.expected[i].second, items[i].percent) << c.what << " #" << i;
        }
    }
    ProductsProgress progress;
    std::vector<ProductsProgress::Item> items;
    progress.get_progress(items);
    EXPECT_TRUE(items.empty());
    // Progress for an unknown name must create no item; the single item expected below belongs to
    // the package registered next.
    progress.set_progress(3, "never-registered");
    progress.add_product_package(build->release.lock(), "moved");
    // Registering the same name again moves it to the new release. The first release is left
    // without packages and so gets no item.
    progress.add_product_package(other->release.lock(), "moved");
    progress.get_progress(items);
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ(other->release.lock(), items[0].release);
}

}  // namespace

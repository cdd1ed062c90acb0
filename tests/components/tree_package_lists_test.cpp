// The packages that carry out a selection, and what the resolver's answer
// means for the components.

#include <string>
#include <vector>

#include "messages/format.h"
#include "tests/components/tree_test_support.h"

using namespace tree_test;

namespace {

// Checks the package lists that ComponentManager derives from the components' selections, and the
// way back: which components a resolved list pulls in or pushes out. A test fills the fixture's
// repository with packages, adds components that point to them, and then asks the manager.
// toInstall() returns full names in the manager's order, so the order is part of what is checked.
// The log is read for the reasons behind skipped packages and for warnings.
const int INS = QmComponent::INSTALL, UPG = QmComponent::UPGRADE, U2D = QmComponent::UP2DATE;
const int SEL = QmComponent::SELECTED, REM = QmComponent::REMOVE;

class TreePackageListsTest : public TreeTest {
protected:
    // Returns the same pointer the manager was given, so a test can go on setting key packages,
    // options or flags after the component has joined.
    std::shared_ptr<QmComponent> add(const std::string& name, int mode, int selection,
                                     const std::vector<Package*>& packages = {}) {
        auto c = component(name, mode);
        c->selection = selection;
        c->packages = packages;
        manager.addNode(c);
        return c;
    }
    std::vector<std::string> toInstall(SystemSpecificConfigurator* tool = nullptr) {
        std::vector<Package*> list;
        manager.getPackagesToInstall(list, repository, tool);
        std::vector<std::string> names;
        for (const Package* p : list) names.push_back(p->fullName());
        return names;
    }
    ComponentManager manager;
};

TEST_F(TreePackageListsTest, PackagesOfSelectedComponents) {
    // Listed by two selected components but expected once, at the place of the first. The package
    // same is installed at 1.0-1 and skipped; older goes from 1.0-1 to 2.0-1 and stays.
    Package* shared = buildPkg("shared", "1.0-1");
    Package* own = buildPkg("own", "2.0-1");
    Package* same = buildPkg("same", "1.0-1");
    installed("same", "1.0-1");
    Package* older = buildPkg("older", "2.0-1");
    installed("older", "1.0-1");
    add("first", INS, SEL, {shared, own, same, older});
    add("second", UPG, SEL, {shared});
    add("idle", INS, QmComponent::UNSELECTED, {buildPkg("idle", "1.0-1")});
    EXPECT_EQ(toInstall(), (std::vector<std::string>{"shared-1.0-1.x86_64", "own-2.0-1.x86_64",
                                                      "older-2.0-1.x86_64"}));
    EXPECT_TRUE(logged("  skip package 'same-1.0-1.x86_64' from component first - there is same or newer version "
                       "of this package is installed (in system same-1.0-1.x86_64)"));
    EXPECT_TRUE(logged("Following packages will be installed: shared-1.0-1.x86_64 own-2.0-1.x86_64 "
                       "older-2.0-1.x86_64 "));
}

// A port built with options of its own is reinstalled even at the installed version.
TEST_F(TreePackageListsTest, PortOptionsForceTheSameVersion) {
    Package* port = buildPkg("port", "1.0-1");
    installed("port", "1.0-1");
    auto c = add("ports", INS, SEL, {port});
    // Without this entry the package would be skipped like same in the test above, being installed
    // at 1.0-1 already. The options are keyed by the package's nameVersion().
    c->comp_ports_options[port->nameVersion()] = {{"WITH_SSL", "yes"}};
    EXPECT_EQ(toInstall(), std::vector<std::string>{"port-1.0-1.x86_64"});
}

TEST_F(TreePackageListsTest, ArchitectureChangeWarning) {
    Package* i686 = pkg("lib", "2.0-1", 'b', "i686");
    pkg("lib", "1.0-1", 's', "i386");
    Package* other = pkg("other", "2.0-1", 'b', "i686");
    pkg("other", "1.0-1", 's', "x86_64");
    add("c", INS, SEL, {i686, other});
    toInstall();
    EXPECT_TRUE(logged("Warning: The package architecture will be changed during upgrade: Trying to upgrade "
                       "lib-1.0-1.i386 to lib-2.0-1.i686"));
    // x86_64 to i686 changes the architecture too, but only the i386 to i686 step is reported.
    EXPECT_FALSE(logged("Trying to upgrade other"));
}

TEST_F(TreePackageListsTest, PackageMissingFromTheHeaders) {
    // Not passed to repository.addPackage, unlike those from buildPkg, so the component names a
    // package the repository cannot find.
    Package* stray = new RPMPackage("stray", "1.0-1");
    add("c", INS, SEL, {stray});
    Thrown t = thrown([&] { toInstall(); });
    EXPECT_EQ(t.text, msgf("err_misheaders", ".inf3", ".hdr.gz"));
    EXPECT_EQ(t.codes[0], 1);
    EXPECT_TRUE(logged("Package stray-1.0-1 from inf3 file not found in build headers (hdr.gz) file."));
}

TEST_F(TreePackageListsTest, RemovalsAndRemovers) {
    installed("gone", "1.0-1");
    auto c = add("new", INS, SEL);
    c->rmpackages = {"gone", "never-installed"};
    Package* p1 = buildPkg("p1", "1.0-1");
    // p1 is known only as a build package, yet removing its component still yields a remover. By
    // contrast, never-installed in rmpackages adds nothing.
    add("removed", U2D, REM, {p1});
    // The administrator's removers count only for installed packages.
    installed("named", "1.0-1");
    // A removal is expressed as a package to install, here dummy_obsoleter_named, which obsoletes
    // the named one.
    manager.removers.push_back(repository.addRemoverFor("named"));
    manager.removers.push_back(repository.addRemoverFor("absent"));
    EXPECT_EQ(toInstall(), (std::vector<std::string>{"dummy_obsoleter_gone-0.0", "dummy_obsoleter_p1-0.0",
                                                      "dummy_obsoleter_named-0.0"}));
}

TEST_F(TreePackageListsTest, RadioPartnerBeingInstalledRemovesThroughDependencies) {
    // Made with component(), not add(), so these two reach the manager through the radio group
    // alone. The group holds plain pointers, so the local shared pointers must live until
    // toInstall() is done.
    auto leaving = component("leaving", U2D);
    leaving->selection = REM;
    leaving->packages = {buildPkg("old-engine", "1.0-1")};
    auto coming = component("coming", INS);
    coming->selection = SEL;
    coming->packages = {buildPkg("new-engine", "1.0-1")};
    manager.addNode(radio("engines", {leaving.get(), coming.get()}));
    EXPECT_EQ(toInstall(), std::vector<std::string>{"new-engine-1.0-1.x86_64"});
    EXPECT_TRUE(logged("  Skip packages of component leaving as it is part of radio group and packages should be "
                       "removed via package dependencies (of packages from component coming)"));
}

TEST_F(TreePackageListsTest, KeyPackages) {
    // No provides set applies: the first set's key packages, newest available.
    auto plain = add("plain", INS, SEL);
    // Neither component here has packages of its own, so the result comes from key packages.
    // dir/k1 is found as k1, and 1.1-1 wins over 1.0-1; k2 is installed at the same version and
    // skipped; missing gives only a warning.
    plain->keypackages = {keySet({"dir/k1", "k2", "missing"}), keySet({"k3"})};
    buildPkg("k1", "1.0-1");
    pkg("k1", "1.1-1", 'u');
    installed("k2", "2.0-1");
    buildPkg("k2", "2.0-1");
    // An installed provides set: its key packages and the providers' newer versions.
    auto provided = add("provided", UPG, SEL);
    provided->keypackages = {keySet({"kp"}, {}, {"mta"})};
    installed("kp", "1.0-1");
    pkg("kp", "1.5-1", 'u');
    // Because postfix provides mta, the set applies: kp moves from 1.0-1 to 1.5-1, and postfix,
    // which the set does not name, from 3.7-1 to 3.8-1.
    installed("postfix", "3.7-1")->addProvide("mta");
    pkg("postfix", "3.8-1", 'u');
    EXPECT_EQ(toInstall(), (std::vector<std::string>{"k1-1.1-1.x86_64", "kp-1.5-1.x86_64",
                                                      "postfix-3.8-1.x86_64"}));
    EXPECT_TRUE(logged("Warning: key package missing is not available"));
    EXPECT_TRUE(logged("  skip  keypackage 'k2-2.0-1.x86_64' from component plain - same or newer version of this "
                       "package is already installed (in system k2-2.0-1.x86_64)"));
}

TEST_F(TreePackageListsTest, BootstrapperPackages) {
    Package* prep = buildPkg("prep", "1.0-1");
    Package* tool = buildPkg("tool", "1.0-1");
    Package* toolAgain = buildPkg("tool2", "1.0-1");
    build->bootstrapperPackages = {prep};
    auto base = add("base", INS, QmComponent::UNSELECTED);
    auto web = add("web", INS, SEL);
    web->bootstrapper_packages = {tool};
    auto mail = add("mail", UPG, SEL);  // a second component of the product
    mail->bootstrapper_packages = {toolAgain, tool};
    add("idle", INS, QmComponent::UNSELECTED)->bootstrapper_packages = {buildPkg("never", "1.0-1")};
    std::vector<Package*> list;
    manager.getBootstrapperPackagesToInstall(list, repository);
    // Pointers are compared, in order. web brings its own tool and then prep from the build; mail
    // adds tool2, while tool and prep are already listed and not repeated.
    EXPECT_EQ(list, (std::vector<Package*>{tool, prep, toolAgain}));
    EXPECT_TRUE(logged("Get bootstrapper packages to installation from selected product with id quarn"));
    EXPECT_TRUE(logged("Following bootstrapper packages will be installed: tool-1.0-1.x86_64 prep-1.0-1.x86_64 "
                       "tool2-1.0-1.x86_64 "));

    std::vector<Package*> none;
    ComponentManager empty;
    empty.getBootstrapperPackagesToInstall(none, repository);
    EXPECT_TRUE(logged("Following bootstrapper packages will be installed: (empty)"));
}

TEST_F(TreePackageListsTest, EmptyListsSayEmpty) {
    EXPECT_TRUE(toInstall().empty());
    EXPECT_TRUE(logged("Following packages will be installed: (empty)"));
    EXPECT_EQ(packageListText({}), "(empty)");
}

TEST_F(TreePackageListsTest, NeedAlsoInstall) {
    Package* a = buildPkg("a", "1.0-1");
    Package* b = buildPkg("b", "1.0-1");
    Package* kb = buildPkg("kb", "1.0-1");
    add("selected", INS, SEL, {a});
    auto other = add("other", INS, QmComponent::UNSELECTED, {b});
    other->keypackages = {keySet({"kb"})};
    add("third", INS, QmComponent::UNSELECTED, {buildPkg("c", "1.0-1")});
    Package* system = installed("b", "0.9-1");
    // Stands for the resolver's answer: a belongs to the selected component, b and kb to other as
    // package and key package, and system is the installed b. So other is reported once for two
    // packages, and third not at all because its c is not in the list.
    std::vector<Package*> resolved{a, b, kb, system};
    EXPECT_EQ(manager.needAlsoInstall(resolved), std::vector<std::string>{"other"});
    EXPECT_TRUE(logged("required by other components' packages you selected for installation:  'b' 'kb'"));
}

TEST_F(TreePackageListsTest, NeedAlsoRemove) {
    auto web = add("web", U2D, QmComponent::UNSELECTED);
    web->keypackages = {keySet({"httpd"})};
    web->description = "Web";
    auto mail = add("mail", UPG, QmComponent::UNSELECTED);
    mail->keypackages = {keySet({"smtpd"})};
    mail->description = "Mail";
    mail->deny_implicit_removal = true;
    // Already marked for removal, so it is not among the answers although its key package is
    // removed as well.
    auto going = add("going", U2D, REM);
    going->keypackages = {keySet({"old"})};
    // Installed packages provide their own names, which removers obsolete.
    for (const char* name : {"httpd", "smtpd", "old"}) installed(name, "1.0-1")->addProvide(name);
    std::vector<Package*> resolved{repository.addRemoverFor("httpd"), repository.addRemoverFor("smtpd"),
                                   repository.addRemoverFor("old")};
    EXPECT_EQ(manager.needAlsoRemove(resolved, repository), (std::vector<QmComponent*>{web.get(), mail.get()}));
    EXPECT_TRUE(logged("The following components should be removed due to packages dependencies: Web (web), "
                       "Mail (mail)"));
    bool denied = false;
    // Given a flag, the manager narrows the answer to components that deny implicit removal, if
    // there are any: mail alone, where the call without the flag returned web too.
    EXPECT_EQ(manager.needAlsoRemove(resolved, repository, &denied), std::vector<QmComponent*>{mail.get()});
    EXPECT_TRUE(denied);
    mail->deny_implicit_removal = false;
    EXPECT_EQ(manager.needAlsoRemove(resolved, repository, &denied).size(), 2u);
    // denied was still true from the call before, so this shows that the manager also clears the
    // flag.
    EXPECT_FALSE(denied);
}

}  // namespace

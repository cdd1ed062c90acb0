#ifndef MORDIVAL_TESTS_COMPONENTS_TREE_TEST_SUPPORT_H
#define MORDIVAL_TESTS_COMPONENTS_TREE_TEST_SUPPORT_H

// Small component trees for the tests: a catalog product with one release and
// build, a repository holding installed ('s') and build ('b') packages, and
// components, sub-groups and radio groups made the way the build loader makes
// them (every node in a shared pointer). The log goes to a private file at
// level 3 so that tests can read the lines they care about.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "catalog/Build.h"
#include "catalog/Product.h"
#include "catalog/Release.h"
#include "common/Log.h"
#include "common/Opsys.h"
#include "common/error.h"
#include "components/ComponentManager.h"
#include "components/QmComponent.h"
#include "components/QmGroup.h"
#include "components/QmRadioGroup.h"
#include "engine/SystemSpecificConfigurator.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "tests/catalog/kept_releases.h"
#include "tests/common/log_test_support.h"

namespace tree_test {

// A build of release 1.0 of the product, for the running system (the vendor
// may be overridden). The product is recognised by the package
// "<id>-release".
inline BuildPtr makeBuild(const std::string& productId, const std::string& vendor = "") {
    auto product = std::make_shared<Product>();
    product->id = productId;
    product->name = productId + " product";
    product->keypackages = {{productId + "-release"}};
    auto release = catalog_test::keepRelease(
        std::make_shared<Release>(product, productId + "-1", productId + " 1", "1.0", "0.1"));
    const Opsys os = Opsys::instance();
    auto build = std::make_shared<Build>(release, os.name(), vendor.empty() ? os.vendor() : vendor, os.version(),
                                         os.arch(), "", "", productId + "/b.inf3", false);
    release->addBuild(build);
    return build;
}

inline BuildInfKeyPackages keySet(std::vector<std::string> keypackage, std::vector<std::string> nokeypackage = {},
                                  std::vector<std::string> keyprovide = {}) {
    BuildInfKeyPackages set;
    set.keypackage = std::move(keypackage);
    set.nokeypackage = std::move(nokeypackage);
    set.keyprovide = std::move(keyprovide);
    return set;
}

// A component of the build whose build packages are given as "name=version";
// each package is added to the repository as a binary package of the arch
// given and the component to the manager.
template <class PackageT>
QmComponent& addComponent(const BuildPtr& build, ComponentManager& manager, Repository& repository,
                          const std::string& name, const std::vector<std::string>& packages, int selection, int mode,
                          const char* arch) {
    auto c = std::make_shared<QmComponent>(build, name, name, "", std::vector<BuildInfKeyPackages>());
    c->selection = selection;
    c->installMode = mode;
    for (const std::string& entry : packages) {
        const std::string::size_type eq = entry.find('=');
        Package* p = new PackageT(entry.substr(0, eq), entry.substr(eq + 1));
        p->setArchExact(arch);
        p->setType('b');
        repository.addPackage(p, nullptr);
        c->packages.push_back(p);
    }
    manager.addNode(c);
    return *c;
}

// A configurator whose package tool offers the packages the test gives it.
class FakeConfigurator : public SystemSpecificConfigurator {
public:
    FakeConfigurator() { configure(); }
    void reconfigure() override { ++reconfigured; }
    Installer* createInstaller(ComponentManager&) override { return nullptr; }

    std::vector<Package*> offered;
    std::vector<std::string> asked;
    int reconfigured = 0;

protected:
    Package* doGetAvailablePackage(const std::string& name) override {
        asked.push_back(name);
        for (Package* p : offered)
            if (name == p->name()) return p;
        return nullptr;
    }
    void doConfigureSystem() override {}
    void doRestore() override {}
};

class TreeTest : public LogStateTest {
protected:
    void SetUp() override {
        LogStateTest::SetUp();
        Log::stderrLevel = -1;
        Log::fileLevel = 3;
        Log::open(dir + "/tree.log", true);
        build = productBuild("quarn");
    }

    // A build whose release state is known: installed at installedVersion
    // (not installed when empty).
    BuildPtr productBuild(const std::string& productId, const std::string& installedVersion = "",
                          const std::string& vendor = "") {
        BuildPtr b = makeBuild(productId, vendor);
        if (!installedVersion.empty()) installed(productId + "-release", installedVersion);
        b->release->calculateState(repository);
        return b;
    }

    // Everything logged so far.
    std::string logText() {
        Log::stream->flush();
        return readFile(dir + "/tree.log");
    }
    bool logged(const std::string& text) { return logText().find(text) != std::string::npos; }

    // A package of the given kind in the repository; installed ones are 's'.
    Package* pkg(const std::string& name, const std::string& version, char kind, const std::string& arch = "x86_64",
                 long buildTime = 0) {
        Package* p = new RPMPackage(name, version);
        p->setArchExact(arch);
        p->setType(kind);
        p->setBuildTime(static_cast<std::uint32_t>(buildTime));
        repository.addPackage(p, nullptr);
        return p;
    }
    Package* installed(const std::string& name, const std::string& version) { return pkg(name, version, 's'); }
    // A package of a build description, known to the repository ('b').
    Package* buildPkg(const std::string& name, const std::string& version) { return pkg(name, version, 'b'); }

    std::shared_ptr<QmComponent> component(const std::string& name, int mode = QmComponent::NOT_CHECKED,
                                           const BuildPtr& in = nullptr) {
        auto c = std::make_shared<QmComponent>(in ? in : build, name, name + " description", "",
                                               std::vector<BuildInfKeyPackages>());
        c->installMode = mode;
        return c;
    }
    std::shared_ptr<QmRadioGroup> radio(const std::string& name, std::initializer_list<QmComponent*> members,
                                        const std::string& defaultName = "") {
        auto g = std::make_shared<QmRadioGroup>(name, name + " group", build);
        g->defaultName = defaultName;
        for (QmComponent* m : members) g->addMember(m);
        return g;
    }
    std::shared_ptr<QmSubGroup> subGroup(const std::string& name, std::initializer_list<QmCompNodePtr> members) {
        auto g = std::make_shared<QmSubGroup>(name, name + " group", build);
        g->members.assign(members.begin(), members.end());
        return g;
    }

    BuildPtr build;
    Repository repository;
};

// The text of the error `body` throws (its messages, newest first, without
// the final line break), with its codes; "" when it throws none.
struct Thrown {
    std::string text;
    int codes[4] = {0, 0, 0, 0};
    bool operator==(const Thrown& o) const {
        return text == o.text && codes[0] == o.codes[0] && codes[1] == o.codes[1] && codes[2] == o.codes[2] &&
               codes[3] == o.codes[3];
    }
};

template <class F>
Thrown thrown(F body) {
    Thrown t;
    try {
        body();
    } catch (const error& e) {
        t.text = e.text();
        if (!t.text.empty() && t.text.back() == '\n') t.text.pop_back();
        t.codes[0] = e.cls;
        t.codes[1] = e.repeat;
        t.codes[2] = e.sysState;
        t.codes[3] = e.support;
    }
    return t;
}

inline bool isInternal(const Thrown& t) { return t.codes[0] == 3 && t.text.find("internal error") != std::string::npos; }

}  // namespace tree_test

#endif

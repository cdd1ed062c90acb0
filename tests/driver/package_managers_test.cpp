// The choice of the package tool's configurator, the cached configuration
// check, and the holder that restores the tool's configuration however the
// run ends. Each case runs in a process of its own (the sandbox), so the
// operating system a case pretends to run is detected fresh.

#include <gtest/gtest.h>

#include <unistd.h>

#include <ostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/Messages.h"
#include "common/Opsys.h"
#include "driver/Options.h"
#include "driver/PackageManagers.h"
#include "engine/DebianAPTConfigurator.h"
#include "engine/Up2dateConfigurator.h"
#include "engine/YumConfigurator.h"
#include "sources/SourceManager.h"
#include "tests/components/tree_test_support.h"

namespace {

// The host name alone decides whether a case may touch the system. The buffer starts zeroed and
// the call gets one byte less than its size, so the text is terminated even when the name is cut.
// A failed gethostname counts as being outside the sandbox, which makes the cases skip instead of
// writing.
bool inSandbox() {
    char name[256] = {};
    return gethostname(name, sizeof name - 1) == 0 && std::string(name) == "mordival-sandbox";
}

// One row holds the pretended system, the product's settings and the kind of configurator that
// must come out. The label also becomes part of the test's name, so it has to stay unique and made
// of letters, digits or underscores.
struct Choice {
    const char* label;
    const char* vendor;
    const char* version;
    bool debianBase;
    bool native;              // the product allows the system's own package manager
    const char* yumSource;    // where yum itself would come from
    int useYum;               // 0 no, 1 yes, 2 unset
    bool up2dateRegistered;   // /etc/sysconfig/rhn/systemid exists
    bool allowUp2date;
    const char* expected;     // "apt", "yum", "up2date" or "none"
};

// Neighbouring rows differ in few fields to show what each field decides. A useYum of 0 refuses
// yum when yumSource is filled (CentOS5YumSourceRefused gives "none"), but with an empty source
// and native managers allowed the same 0 still gives "yum" (CentOS5NoYumSourceNative).
const Choice choices[] = {
    {"DebianWithDebianPackages", "Debian", "12", true, false, "", 2, false, true, "apt"},
    {"UbuntuWithDebianPackages", "Ubuntu", "22.04", true, false, "", 2, false, true, "apt"},
    {"DebianWithRpmPackages", "Debian", "12", false, false, "", 2, false, true, "none"},
    {"CentOS7Native", "CentOS", "7.9", false, true, "", 2, false, true, "yum"},
    {"CentOS7NotNative", "CentOS", "7.9", false, false, "", 2, false, true, "none"},
    {"CentOS5YumSourceAskedFor", "CentOS", "5.11", false, false, "http://x/yum/", 1, false, true, "yum"},
    {"CentOS5YumSourceRefused", "CentOS", "5.11", false, true, "http://x/yum/", 0, false, true, "none"},
    {"CentOS5YumSourceUnsetNative", "CentOS", "5.11", false, true, "http://x/yum/", 2, false, true, "yum"},
    {"CentOS5NoYumSourceNative", "CentOS", "5.11", false, true, "", 0, false, true, "yum"},
    {"CentOS4NeverYum", "CentOS", "4.9", false, true, "", 1, false, true, "none"},
    {"CloudLinuxNative", "CloudLinux", "8.6", false, true, "", 2, false, true, "yum"},
    {"DebianNativeFlagIgnored", "Debian", "12", true, true, "", 1, false, true, "apt"},
    {"RedHat4Registered", "RedHat", "el4.8", false, false, "", 2, true, true, "up2date"},
    {"RedHat4RegisteredNotAllowed", "RedHat", "el4.8", false, false, "", 2, true, false, "none"},
    {"RedHat5RegisteredNative", "RedHat", "el5.11", false, true, "", 2, true, true, "yum"},
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Choice. Without it a failing row would be printed as raw bytes.
void PrintTo(const Choice& c, std::ostream* out) { *out << c.label; }

class ConfiguratorChoice : public tree_test::TreeTest, public ::testing::WithParamInterface<Choice> {
protected:
    void SetUp() override {
        // Before the first detection, which the tree fixture makes.
        Opsys::override_vendor = GetParam().vendor;
        Opsys::override_version = GetParam().version;
        TreeTest::SetUp();
    }
};

TEST_P(ConfiguratorChoice, FollowsTheSystemAndTheSettings) {
    const Choice& c = GetParam();
    // The skip stands before the write, so outside the sandbox /etc stays untouched. GTEST_SKIP
    // returns from the test body at once.
    if (c.up2dateRegistered) {
        if (!inSandbox()) GTEST_SKIP() << "writes /etc/sysconfig/rhn; runs only inside tests/sandbox.sh";
        ASSERT_EQ(system("mkdir -p /etc/sysconfig/rhn && touch /etc/sysconfig/rhn/systemid"), 0);
    }
    Options& options = Options::instance();
    options.useYum = c.useYum;
    options.allowUp2date = c.allowUp2date;

    auto base = component("base");
    // The class of the package, not the vendor, carries the packaging format.
    // DebianWithRpmPackages builds an RPMPackage on a Debian system and expects "none", while
    // DebianWithDebianPackages differs just here and expects "apt". The casts give both branches
    // of the conditional one common type.
    Package* p = c.debianBase ? static_cast<Package*>(new DebPackage("quarn-core", "12.0.18-1"))
                              : static_cast<Package*>(new RPMPackage("quarn-core", "12.0.18-1"));
    repository.addPackage(p, nullptr);
    base->packages.push_back(p);
    ComponentManager manager;
    manager.addNode(base);
    SourceManager sources(&repository);
    sources.nativePackageManagers = c.native;
    sources.yumSource = c.yumSource;

    // As a std::string the expectation is compared by content below; == between two char pointers
    // would compare addresses.
    const std::string expected = c.expected;
    if (expected == "yum") {
        // The yum configurator makes sure yum is there: its stand-in.
        if (!inSandbox()) GTEST_SKIP() << "binds a stand-in of yum; runs only inside tests/sandbox.sh";
        const std::string place = std::string(MORDIVAL_SOURCE_DIR) + "/tests/fixtures/yum-standin/place.sh";
        ASSERT_EQ(system(("sh '" + place + "' yum").c_str()), 0);
    }
    // Options, components and source settings are all filled in before this call, because the
    // choice is made from them here. A null result means that no configurator fits.
    std::unique_ptr<SystemSpecificConfigurator> chosen =
        driver::checkSystemPackageManagers(&repository, "/srv/quarn/", &manager, &sources);
    // dynamic_cast of a null pointer yields null, so "none" survives the three casts. A
    // configurator of some further class stays "other", which no row expects, so it fails the
    // comparison.
    std::string kind = chosen ? "other" : "none";
    if (dynamic_cast<DebianAPTConfigurator*>(chosen.get())) kind = "apt";
    if (dynamic_cast<YumConfigurator*>(chosen.get())) kind = "yum";
    if (dynamic_cast<Up2dateConfigurator*>(chosen.get())) kind = "up2date";
    EXPECT_EQ(expected, kind);
    // up2date is chosen before the product's wish is looked at.
    if (expected != "up2date") {
        // The message follows the product's flag and not the outcome: DebianWithDebianPackages
        // gets "apt" and still logs it, since native is false there.
        EXPECT_EQ(logged(Messages::get("system_native_pkg_managers_disabled")), !c.native);
    }
}

// The name generator turns the labels into test names, such as
// Systems/ConfiguratorChoice.FollowsTheSystemAndTheSettings/CentOS7Native, so one row can be
// picked with a filter.
INSTANTIATE_TEST_SUITE_P(Systems, ConfiguratorChoice, ::testing::ValuesIn(choices),
                         [](const ::testing::TestParamInfo<Choice>& info) { return std::string(info.param.label); });

// A configurator that counts what is asked of it.
class CountingConfigurator : public SystemSpecificConfigurator {
public:
    // The flag behind `restored` belongs to the caller and must outlive the configurator, which
    // may write to it during destruction of its holder. Null means that nobody watches the
    // restoring.
    explicit CountingConfigurator(std::string check = "", bool* restored = nullptr)
        : check_(std::move(check)), restored_(restored) {}
    void reconfigure() override {}
    Installer* createInstaller(ComponentManager&) override { return nullptr; }
    int checks = 0;

protected:
    Package* doGetAvailablePackage(const std::string&) override { return nullptr; }
    void doConfigureSystem() override {}
    std::string doCheckConfiguration() override {
        // Counting here, in the hook that does the work, lets a test tell a cached answer from a
        // fresh check.
        ++checks;
        return check_;
    }
    void doRestore() override {
        if (restored_) *restored_ = true;
    }

private:
    std::string check_;
    bool* restored_;
};

TEST(ConfiguratorHolder, RestoresWhenTheRunEndsEvenByAnError) {
    // The last field is the expected outcome. Restoring needs both a configured system and
    // restoreAtEnd: the third row lacks the second condition, the fourth row the first.
    struct Case {
        const char* label;
        bool configure;
        bool restoreAtEnd;
        bool throws;
        bool restored;
    } cases[] = {
        {"configured, normal end", true, true, false, true},
        {"configured, error", true, true, true, true},
        {"configured, --skip-cleanup", true, false, true, false},
        {"never configured", false, true, false, false},
    };
    for (const Case& c : cases) {
        bool restored = false;
        try {
            // The holder lives inside the try block, so it is destroyed on a normal end as well as
            // by unwinding, in both cases before `restored` is read below.
            driver::ConfiguratorHolder holder(
                std::unique_ptr<SystemSpecificConfigurator>(new CountingConfigurator("", &restored)), c.restoreAtEnd);
            if (c.configure) holder->configure();
            if (c.throws) throw std::runtime_error("the run failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(restored, c.restored) << c.label;
    }
}

TEST(ConfiguratorHolder, WithoutAConfiguratorHoldsOneThatDoesNothing) {
    driver::ConfiguratorHolder holder(std::unique_ptr<SystemSpecificConfigurator>(), true);
    // An assertion that ends the test, because the next lines dereference the holder.
    ASSERT_NE(holder.get(), nullptr);
    holder->configure();
    EXPECT_EQ(holder->getAvailablePackage("anything"), nullptr);
}

using ConfigurationCheck = tree_test::TreeTest;

TEST_F(ConfigurationCheck, IsCachedUntilTheChoiceChanges) {
    Options::instance().useYum = 2;
    auto base = component("base");
    Package* p = new DebPackage("quarn-core", "12.0.18-1");
    repository.addPackage(p, nullptr);
    base->packages.push_back(p);
    ComponentManager manager;
    manager.addNode(base);
    SourceManager sources(&repository);
    // This first call settles the choice that the cache belongs to. The later calls are compared
    // with it.
    driver::checkSystemPackageManagers(&repository, "/srv/quarn/", &manager, &sources);

    CountingConfigurator first("the first check");
    first.configure();
    CountingConfigurator second("the second check");
    second.configure();
    EXPECT_EQ(driver::configurationCheckResult(&first), "the first check");
    // The second configurator is asked but answers with the first one's text, and its counter
    // stays at 0: the cache is not kept per configurator.
    EXPECT_EQ(driver::configurationCheckResult(&second), "the first check");
    EXPECT_EQ(second.checks, 0);

    // The same choice keeps the cache; another one drops it.
    driver::checkSystemPackageManagers(&repository, "/srv/quarn/", &manager, &sources);
    EXPECT_EQ(driver::configurationCheckResult(&second), "the first check");
    // Changing useYum from 2 to 1 is the whole difference from the call before, and it is enough
    // to make the next check run afresh.
    Options::instance().useYum = 1;
    driver::checkSystemPackageManagers(&repository, "/srv/quarn/", &manager, &sources);
    EXPECT_EQ(driver::configurationCheckResult(&second), "the second check");
}

}  // namespace

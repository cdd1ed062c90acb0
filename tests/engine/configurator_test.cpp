// The configurator base's calling order and the dummy configurator.

#include <gtest/gtest.h>

#include <string>

#include "common/error.h"
#include "components/ComponentManager.h"
#include "engine/SystemSpecificConfigurator.h"

namespace {

// Counts what the base asks of a package system.
class CountingConfigurator : public SystemSpecificConfigurator {
public:
    void reconfigure() override {}
    Installer* createInstaller(ComponentManager&) override { return nullptr; }

    // These count calls that reach the hooks, not calls to the public methods; the difference
    // between the two is what the tests measure.
    int configures = 0, checks = 0, restores = 0, queries = 0;
    std::string problem = "apt sources are broken";
    bool failConfigure = false;

protected:
    Package* doGetAvailablePackage(const std::string&) override {
        ++queries;
        return nullptr;
    }
    void doConfigureSystem() override {
        ++configures;
        if (failConfigure) {
            configured = true;  // the first change is on disk: restore must undo it
            // Uses other values than the sequence errors checked in failureText.
            throw error(4, 1, 1, 2) << "configuration failed";
        }
    }
    std::string doCheckConfiguration() override {
        ++checks;
        return problem;
    }
    void doRestore() override { ++restores; }
};

// The lambdas capture nothing and so convert to a plain function pointer, which is why the
// configurator is passed separately. The four field checks fit errors about the calling order; a
// call that does not throw returns a text that none of the tests expects.
std::string failureText(void (*call)(SystemSpecificConfigurator&), SystemSpecificConfigurator& c) {
    try {
        call(c);
    } catch (const error& e) {
        EXPECT_EQ(3, e.cls);
        EXPECT_EQ(1, e.repeat);
        EXPECT_EQ(1, e.sysState);
        EXPECT_EQ(3, e.support);
        return e.text();
    }
    return "no error";
}

TEST(Configurator, RefusesCallsOutOfOrder) {
    CountingConfigurator c;
    EXPECT_NE(std::string::npos,
              failureText([](SystemSpecificConfigurator& s) { s.checkConfiguration(); }, c)
                  .find("SystemSpecificConfigurator, line 45."));
    EXPECT_EQ("Internal error: improper sequence of called functions.\n",
              failureText([](SystemSpecificConfigurator& s) { s.getAvailablePackage("x"); }, c));
    // Unlike the two calls above, restoring before configuring does not throw; it simply never
    // reaches the hook.
    c.restore();
    EXPECT_EQ(0, c.restores);
    EXPECT_EQ(0, c.queries);

    c.configure();
    EXPECT_TRUE(c.configured);
    EXPECT_NE(std::string::npos, failureText([](SystemSpecificConfigurator& s) { s.configure(); }, c)
                                     .find("SystemSpecificConfigurator, line 31."));
    // The refused second call stopped before the hook.
    EXPECT_EQ(1, c.configures);
}

TEST(Configurator, ChecksOnceAndRestoresOnlyWhatWasConfigured) {
    CountingConfigurator c;
    c.configure();
    // The first answer is kept: three calls return the same problem text but ask the hook once.
    // The problem is returned, not thrown.
    for (int i = 0; i < 3; ++i) EXPECT_EQ("apt sources are broken", c.checkConfiguration());
    EXPECT_EQ(1, c.checks);
    EXPECT_TRUE(c.checked);
    EXPECT_EQ(nullptr, c.getAvailablePackage("quarn-base"));
    EXPECT_EQ(1, c.queries);
    c.restore();
    c.restore();
    // Restoring leaves the configured flag set, so the second call reaches the hook again.
    EXPECT_EQ(2, c.restores);
    EXPECT_TRUE(c.configured);
}

TEST(Configurator, AHalfFinishedConfigurationIsRestored) {
    CountingConfigurator c;
    c.failConfigure = true;
    EXPECT_THROW(c.configure(), error);
    // configure() let the exception through, and the flag the hook had set stays, so restore()
    // still has something to undo.
    EXPECT_TRUE(c.configured);
    c.restore();
    EXPECT_EQ(1, c.restores);
}

TEST(Configurator, TheDummyChangesNothingAndKnowsNothing) {
    auto_configurator::DummyConfigurator dummy;
    // Follows the order the base demands: configuring comes before checking and before asking for
    // a package.
    dummy.configure();
    dummy.reconfigure();
    dummy.prepareAvailablePackagesList({"a", "b"});
    EXPECT_EQ("", dummy.checkConfiguration());
    EXPECT_EQ(nullptr, dummy.getAvailablePackage("quarn-base"));
    ComponentManager components;
    EXPECT_EQ(nullptr, dummy.createInstaller(components));
    dummy.restore();
}

}  // namespace

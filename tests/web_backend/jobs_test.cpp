// The web wizard's background installation: whatever leaves the job ends it
// as a failure with its text, never the process.

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "common/Log.h"
#include "common/error.h"
#include "components/ComponentManager.h"
#include "driver/InstallSteps.h"
#include "driver/WebDriverJobs.h"
#include "engine/Installer.h"
#include "packages/Repository.h"

#include "../common/log_test_support.h"

namespace {

// An installer whose resolution fails the way the test asks.
class FailingInstaller : public Installer {
public:
    enum Kind { Standard, Error, Strange };
    FailingInstaller(Repository* repository, ComponentManager* components, Kind kind)
        : Installer(repository, components, nullptr), kind_(kind) {}
    cpkgs_t& resolve() override {
        switch (kind_) {
        case Standard: throw std::runtime_error("the resolver ran out of luck");
        case Error: throw error(5, 1, 1, 2) << "no provider for libfoo";
        default: throw 42;
        }
    }

private:
    Kind kind_;
};

class InstallationJobTest : public LogStateTest {
protected:
    void SetUp() override {
        LogStateTest::SetUp();
        Log::stderrLevel = -1;
        Log::open(dir + "/installer.log", true);
    }
};

TEST_F(InstallationJobTest, EveryFailureEndsTheJobAsFailedWithItsText) {
    struct Case {
        FailingInstaller::Kind kind;
        const char* text;
    } cases[] = {
        {FailingInstaller::Standard, "Unexpected exception caught: the resolver ran out of luck"},
        {FailingInstaller::Error, "Error: no provider for libfoo"},
        {FailingInstaller::Strange, "Unexpected exception caught"},
    };
    for (const Case& c : cases) {
        driver::RunObjects run("/nonexistent/", dir + "/target");
        run.repository.reset(new Repository());
        run.components.reset(new ComponentManager());
        run.installer.reset(new FailingInstaller(run.repository.get(), run.components.get(), c.kind));
        {
            driver::InstallationThread job(run);
            job.start();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!job.finished && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ASSERT_TRUE(job.finished) << c.text;
            EXPECT_FALSE(job.succeeded) << c.text;
            EXPECT_NE(job.console.get_initial_log().find(c.text), std::string::npos)
                << c.text << ": " << job.console.get_initial_log();
        }
        run.installer.reset();
    }
}

}  // namespace

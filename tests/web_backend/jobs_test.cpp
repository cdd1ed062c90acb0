// The web wizard's background jobs: whatever leaves the installation ends it
// as a failure with its text, never the process; the download of a newer
// installer works on what the catalog asked for when it started, however
// often the driver reads the catalog again meanwhile.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "catalog/BuildManager.h"
#include "common/Log.h"
#include "common/error.h"
#include "common/md5rep.h"
#include "components/ComponentManager.h"
#include "driver/InstallSteps.h"
#include "driver/Options.h"
#include "driver/WebDriverJobs.h"
#include "engine/Installer.h"
#include "packages/Repository.h"
#include "patches/SelfUpgrade.h"
#include "sources/FileFetcher.h"
#include "web/backend/BackendProtocol.h"

#include "../common/log_test_support.h"
#include "tests/catalog/catalog_test_support.h"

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

// The progress page is asked for while the job works on the catalog: after
// the packages it computes the releases' states again.
TEST_F(InstallationJobTest, ProgressIsAnsweredFromWhatTheJobStartedWith) {
    catalog_test::TempDir source, target;
    source.write("products.inf3", catalog_test::vendorIndex({"x"}));
    source.write("x.inf3", catalog_test::productFile("x", catalog_test::releaseHere("A", "1.0")));
    std::unique_ptr<BuildManager> catalog = catalog_test::loadCatalog(source.path(), target.path());
    catalog_test::Installed system;
    catalog->calculateReleaseStates(system.repository);
    catalog->selectRelease("x", "A");
    const std::vector<ProgressProduct> started = BackendProtocol::progressProducts(*catalog);
    std::atomic<bool> done{false};
    std::thread job([&] {
        for (int i = 0; i < 200; ++i) catalog->calculateReleaseStates(system.repository);
        done = true;
    });
    int answers = 0;
    do {
        BackendProtocol protocol;
        protocol.newReply();
        protocol.sendProgress("", false, false, started);
        TiXmlPrinter printer;
        protocol.reply().Accept(&printer);
        const std::string text = printer.CStr();
        EXPECT_NE(text.find("<product id=\"x\""), std::string::npos) << text;
        EXPECT_NE(text.find("action=\"install\""), std::string::npos) << text;
        ++answers;
    } while (!done || answers < 50);
    job.join();
}

// An update source whose catalog needs a newer installer, published as the
// web driver finds it. Each case runs in a sandbox of its own, so the cache
// under /var/cache is the case's.
class SelfUpgradeJobTest : public InstallationJobTest {
protected:
    void SetUp() override {
        InstallationJobTest::SetUp();
        savedSelfUpgrade_ = Options::instance().selfUpgrade;
        Options::instance().selfUpgrade = true;
        ASSERT_EQ(0, std::system("rm -rf /var/cache/zorvandel_installer"));
        source_ = dir + "/source/";
        ASSERT_EQ(0, ::mkdir(source_.c_str(), 0755));
        ASSERT_EQ(0, ::mkdir((source_ + "Zorvandel_Installer").c_str(), 0755));
        const std::string binary = source_ + "Zorvandel_Installer/new_installer";
        std::ofstream(binary) << "#!/bin/sh\necho 999.1\n";
        char text[md5_text_length];
        ASSERT_TRUE(md5_file(binary.c_str(), text));
        md5_ = text;
        publishCatalog("new_installer", md5_);
    }
    void TearDown() override {
        Options::instance().selfUpgrade = savedSelfUpgrade_;
        InstallationJobTest::TearDown();
    }

    void publishCatalog(const std::string& binaryName, const std::string& md5) {
        std::ofstream(source_ + "products.inf3")
            << "<vendors><required_mordival version=\"999.1\" binary_name=\"" << binaryName << "\" md5=\"" << md5
            << "\"/><vendor name=\"Quarn Demo\"><products/></vendor></vendors>";
    }

    // What the driver's pending work does on every request while a download
    // runs: the catalog is read again, and asks for a newer installer again.
    void readCatalog() {
        FileFetcher fetcher(source_, dir + "/target");
        try {
            BuildManager catalog(fetcher, "products.inf3");
            ADD_FAILURE() << "the catalog did not ask for a newer installer";
        } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        }
    }

    // Waits for the download to end and tells how it ended.
    static std::string outcome(const driver::SelfUpgradeJob& job) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (job.status == driver::SelfUpgradeJob::Running && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        switch (job.status.load()) {
        case driver::SelfUpgradeJob::Ready: return "ready";
        case driver::SelfUpgradeJob::Failed: return "failed: " + job.errorText;
        default: return "still running";
        }
    }

    std::string cachedMd5() const {
        const std::string cached = std::string(SelfUpgrade::cacheDirectory) + "/" + SelfUpgrade::binaryName();
        char text[md5_text_length];
        return md5_file(cached.c_str(), text) ? text : "";
    }

    std::string source_;
    std::string md5_;

private:
    bool savedSelfUpgrade_ = true;
};

// The catalog changed on the server between the read that started the
// download and the next one: the download still fetches what it started for.
TEST_F(SelfUpgradeJobTest, KeepsTheRequirementItStartedWith) {
    readCatalog();
    std::shared_ptr<driver::SelfUpgradeJob> job;
    {
        // The job's first step is a log line: holding the log keeps it
        // waiting there while the catalog is read again.
        std::unique_lock<Log::Mutex> holdTheJob(Log::mutex);
        job = driver::startSelfUpgradeTask(source_ + "products.inf3");
        publishCatalog("gone_installer", "0123456789abcdef0123456789abcdef");
        readCatalog();
    }
    EXPECT_EQ("ready", outcome(*job));
    EXPECT_EQ(md5_, cachedMd5());
}

// The driver reads the catalog on every request while the download runs.
// A download takes milliseconds here, so a few of them make sure that the
// reads meet one (a race detector sees them then).
TEST_F(SelfUpgradeJobTest, CatalogReadAgainWhileItDownloads) {
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        readCatalog();
        std::shared_ptr<driver::SelfUpgradeJob> job = driver::startSelfUpgradeTask(source_ + "products.inf3");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        do readCatalog();
        while (job->status == driver::SelfUpgradeJob::Running && std::chrono::steady_clock::now() < deadline);
        ASSERT_EQ("ready", outcome(*job));
        EXPECT_EQ(md5_, cachedMd5());
    }
}

}  // namespace

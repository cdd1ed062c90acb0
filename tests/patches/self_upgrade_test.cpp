// The installer requirement of catalogs and build descriptions.

#include <gtest/gtest.h>

#include <tinyxml.h>

#include "driver/Identity.h"
#include "driver/Options.h"
#include "common/error.h"
#include "patches/SelfUpgrade.h"
#include "sources/SourceUrl.h"

namespace {

class RequiredVersion : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Options::instance().selfUpgrade;
        SelfUpgrade::requiredVersion.clear();
        SelfUpgrade::binaryDirectory.clear();
        SelfUpgrade::binaryName.clear();
        SelfUpgrade::binaryMd5.clear();
    }
    void TearDown() override { Options::instance().selfUpgrade = saved_; }

    // Checks the root element of the text; true when a newer installer is needed.
    static bool needsUpgrade(const std::string& xml) {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        try {
            SelfUpgrade::check_required_QM_version(document.RootElement());
        } catch (const SelfUpgrade::NeedSelfUpgrade&) {
            return true;
        }
        return false;
    }

private:
    bool saved_ = true;
};

TEST_F(RequiredVersion, ComparedWithThisInstaller) {
    Options::instance().selfUpgrade = true;
    const std::string own = driver::installerVersion();
    const struct {
        std::string xml;
        bool upgrade;
    } cases[] = {
        {"<vendors/>", false},
        {"<vendors><required_mordival version=\"\"/></vendors>", false},
        {"<vendors><required_mordival version=\"" + own + "\"/></vendors>", false},
        {"<vendors><required_mordival version=\"0.9\"/></vendors>", false},
        {"<vendors><required_installer version=\"" + own + ".1\"/></vendors>", true},
        {"<product><required_mordival version=\"1.0\"/><required_installer version=\"999\"/></product>", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.upgrade, needsUpgrade(c.xml)) << c.xml;
}

TEST_F(RequiredVersion, RecordsTheRequirement) {
    Options::instance().selfUpgrade = false;
    EXPECT_FALSE(needsUpgrade("<build><required_mordival version=\"999.1\" binary_directory=\"bin\" "
                              "binary_name=\"zi\" md5=\"0123\"/></build>"));
    EXPECT_EQ("999.1|bin|zi|0123", SelfUpgrade::requiredVersion + "|" + SelfUpgrade::binaryDirectory + "|" +
                                       SelfUpgrade::binaryName + "|" + SelfUpgrade::binaryMd5);
    EXPECT_FALSE(needsUpgrade("<build><required_mordival version=\"999.2\"/></build>"));
    EXPECT_EQ("Zorvandel_Installer", SelfUpgrade::binaryDirectory);
    EXPECT_EQ(0u, SelfUpgrade::binaryName.find("zorvandel_installer_"));
    EXPECT_EQ("", SelfUpgrade::binaryMd5);
    // An empty version empties the requirement and keeps the rest.
    EXPECT_FALSE(needsUpgrade("<build><required_mordival version=\"\" binary_directory=\"other\"/></build>"));
    EXPECT_EQ("", SelfUpgrade::requiredVersion);
    EXPECT_EQ("Zorvandel_Installer", SelfUpgrade::binaryDirectory);
}

TEST_F(RequiredVersion, DownloadIsNotAvailableYet) {
    SelfUpgrade::requiredVersion = "999.1";
    try {
        SelfUpgrade::download(SourceUrl("/nowhere/"));
        FAIL();
    } catch (const error& e) {
        EXPECT_NE(std::string::npos, e.text().find("The required version '999.1' was not found on the server."));
        EXPECT_NE(std::string::npos, e.text().find("cannot replace itself by the version 999.1"));
    }
}

}  // namespace

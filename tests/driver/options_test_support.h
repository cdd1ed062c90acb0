#ifndef MORDIVAL_TESTS_DRIVER_OPTIONS_TEST_SUPPORT_H
#define MORDIVAL_TESTS_DRIVER_OPTIONS_TEST_SUPPORT_H

// Builds Options the way the program does, but for a private home directory
// and a given environment, and puts back the process-wide switches that a
// build sets (XML output, status prefix, no-clear flag, OS overrides, the
// default-page variable) after each test.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "common/Log.h"
#include "common/Opsys.h"
#include "common/error.h"
#include "common/shell_quote.h"
#include "console/TextDialog.h"
#include "driver/Options.h"
#include "tests/common/capture_support.h"
#include "run/XmlOutput.h"

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/mordival-options-test.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        home = pattern;
        environment.homeDir = home;
        savedXml_ = xmlOutput;
        savedPrefix_ = xmlStatusTaskPrefix;
        savedNoClear_ = TextDialog::noClear;
        savedOverrides_ = {Opsys::override_name, Opsys::override_vendor, Opsys::override_version,
                           Opsys::override_arch, Opsys::override_environment};
        const char* page = std::getenv("QM_WEB_UI_DEFAULT_PAGE_OVERRIDE");
        hadPage_ = page != nullptr;
        if (page) savedPage_ = page;
    }

    void TearDown() override {
        xmlOutput = savedXml_;
        xmlStatusTaskPrefix = savedPrefix_;
        TextDialog::noClear = savedNoClear_;
        Opsys::override_name = savedOverrides_[0];
        Opsys::override_vendor = savedOverrides_[1];
        Opsys::override_version = savedOverrides_[2];
        Opsys::override_arch = savedOverrides_[3];
        Opsys::override_environment = savedOverrides_[4];
        if (hadPage_)
            ::setenv("QM_WEB_UI_DEFAULT_PAGE_OVERRIDE", savedPage_.c_str(), 1);
        else
            ::unsetenv("QM_WEB_UI_DEFAULT_PAGE_OVERRIDE");
        EXPECT_EQ(std::system(("rm -rf " + shell_quote(home)).c_str()), 0);
    }

    static std::vector<std::string> words(const std::vector<std::string>& args) {
        std::vector<std::string> all{"/usr/local/bin/zorvandel_installer"};
        all.insert(all.end(), args.begin(), args.end());
        return all;
    }

    Options build(const std::vector<std::string>& args = {}) { return Options(words(args), environment); }

    // The error that building with these arguments throws; a test failure when
    // it builds.
    error buildError(const std::vector<std::string>& args) {
        try {
            Options options(words(args), environment);
        } catch (const error& e) {
            return e;
        }
        ADD_FAILURE() << "no error for: " << join(args);
        return error();
    }

    static std::string join(const std::vector<std::string>& args) {
        std::string text;
        for (const std::string& a : args) text += "'" + a + "' ";
        return text;
    }

    // Writes a file below the home directory, creating its directories.
    void writeHomeFile(const std::string& relative, const std::string& content) {
        const std::string path = home + "/" + relative;
        const std::string dir = path.substr(0, path.rfind('/'));
        ASSERT_EQ(std::system(("mkdir -p " + shell_quote(dir)).c_str()), 0);
        std::ofstream out(path.c_str(), std::ios::binary);
        out << content;
        ASSERT_TRUE(out.good());
    }

    static bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

    static void expectCodes(const error& e, int cls, int repeat, int sysState, int support) {
        EXPECT_EQ(e.cls, cls);
        EXPECT_EQ(e.repeat, repeat);
        EXPECT_EQ(e.sysState, sysState);
        EXPECT_EQ(e.support, support);
    }

    std::string home;
    Options::Environment environment;

private:
    bool savedXml_ = false;
    std::string savedPrefix_;
    bool savedNoClear_ = false;
    std::vector<std::string> savedOverrides_;
    bool hadPage_ = false;
    std::string savedPage_;
};

// Collects what is written to the log file sink while it exists.
using LogCapture = test_support::FileLogCapture;

#endif

// --show-additional-sources and --show-additional-source-types in both forms.

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/Opsys.h"
#include "common/error.h"
#include "driver/SourceReporters.h"

#include "tests/driver/xml_output_test_support.h"

namespace {

const std::string declaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>)";

class SourceReportersTest : public XmlOutputStateTest {
protected:
    static std::string put(const Reporter& r) {
        std::ostringstream out;
        r.put(out);
        return out.str();
    }

private:
};

Options::AdditionalSource source(const std::string& type, int priority, const std::string& url) {
    Options::AdditionalSource s;
    s.type = type;
    s.priority = priority;
    s.url = url;
    s.user = "admin";
    s.password = "hunter2";
    return s;
}

TEST_F(SourceReportersTest, SourcesAsText) {
    xmlOutput = false;
    std::vector<Options::AdditionalSource> none;
    EXPECT_EQ(put(AddSourcesReporter(&none)), "Type            Priority        URL             \n");

    std::vector<Options::AdditionalSource> list = {
        source("repomd", 10, "http://mirror.example.com/centos/7/extras/x86_64/"),
        source("directory", 999, "/srv/rpms"),
        source("repodata-long-type", -1, "ftp://bob:pa55@ftp.example.com/pub"),
    };
    EXPECT_EQ(put(AddSourcesReporter(&list)),
              "Type            Priority        URL             \n"
              "repomd          10              http://mirror.example.com/centos/7/extras/x86_64/\n"
              "directory       999             /srv/rpms       \n"
              "repodata-long-type-1              ftp://***@ftp.example.com/pub\n");
}

TEST_F(SourceReportersTest, SourcesAsXml) {
    xmlOutput = true;
    std::vector<Options::AdditionalSource> none;
    EXPECT_EQ(put(AddSourcesReporter(&none)), declaration + R"(<mordival status="ok"><sources /></mordival>)" "\n");

    std::vector<Options::AdditionalSource> list = {
        source("repomd", 10, "https://u:p@repo.example.com/a?x=1&y=2"),
        source("directory", 5, "/srv/rpms"),
    };
    EXPECT_EQ(put(AddSourcesReporter(&list)),
              declaration + R"(<mordival status="ok"><sources>)"
                            R"(<source type="repomd" priority="10" url="https://***@repo.example.com/a?x=1&amp;y=2" />)"
                            R"(<source type="directory" priority="5" url="/srv/rpms" /></sources></mordival>)" "\n");
}

TEST_F(SourceReportersTest, MissingSourceListIsAnError) {
    EXPECT_THROW(put(AddSourcesReporter(nullptr)), error);
}

// The source types depend on the detected system, which a process detects
// once: each case runs in a fresh copy of this test program whose detection
// the override decides. The child reports its output on standard error.
void putSourceTypes(const char* vendor, bool xml) {
    Opsys::override_vendor = vendor;
    xmlOutput = xml;
    std::ostringstream out;
    AddSourceTypesReporter().put(out);
    std::cerr << "[" << out.str() << "]";
    std::exit(0);
}

TEST_F(SourceReportersTest, SourceTypesFollowTheSystem) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string rpmText =
        "Typename        Type of URL     Authentification    \n"
        "repomd          network         possible            \n"
        "directory       local           impossible          \n";
    const std::string header = "Typename        Type of URL     Authentification    \n";
    const std::string rpmXml = declaration + R"(<mordival status="ok"><sources>)"
                                             R"(<source type="repomd" url_type="network" auth="possible" />)"
                                             R"(<source type="directory" url_type="local" auth="impossible" />)"
                                             R"(</sources></mordival>)" "\n";
    const std::string emptyXml = declaration + R"(<mordival status="ok"><sources /></mordival>)" "\n";

    // The death test matches a regular expression; brackets and dots of the
    // expected text must not act as its syntax.
    auto literal = [](const std::string& text) {
        std::string re;
        for (char c : text) {
            if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) re += '\\';
            re += c;
        }
        return "\\[" + re + "\\]";
    };
    EXPECT_EXIT(putSourceTypes("CentOS", false), ::testing::ExitedWithCode(0), literal(rpmText));
    EXPECT_EXIT(putSourceTypes("CentOS", true), ::testing::ExitedWithCode(0), literal(rpmXml));
    EXPECT_EXIT(putSourceTypes("Debian", false), ::testing::ExitedWithCode(0), literal(header));
    EXPECT_EXIT(putSourceTypes("Ubuntu", true), ::testing::ExitedWithCode(0), literal(emptyXml));
}

}  // namespace

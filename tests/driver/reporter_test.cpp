// The base report in both forms: the XML status document byte for byte, and
// the console lines.

#include <iostream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "run/Reporter.h"

namespace {

const std::string declaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>)";

// Sets the two process-wide switches for a test and puts them back; catches
// what a report writes to standard error.
class ReporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedXml_ = xmlOutput;
        savedPrefix_ = xmlStatusTaskPrefix;
        savedCerr_ = std::cerr.rdbuf(err_.rdbuf());
    }
    void TearDown() override {
        std::cerr.rdbuf(savedCerr_);
        xmlOutput = savedXml_;
        xmlStatusTaskPrefix = savedPrefix_;
    }
    std::string errText() const { return err_.str(); }

    static std::string put(const Reporter& r) {
        std::ostringstream out;
        r.put(out);
        return out.str();
    }

private:
    bool savedXml_ = false;
    std::string savedPrefix_;
    std::ostringstream err_;
    std::streambuf* savedCerr_ = nullptr;
};

struct XmlCase {
    const char* name;
    int level;
    std::string message;
    const char* errorClass;
    const char* prefix;
    std::string document;  // after the declaration, without the line break
    std::string err;
};

TEST_F(ReporterTest, XmlDocumentIsByteExact) {
    const XmlCase cases[] = {
        {"plain success", 0, "", "", "", R"(<mordival status="ok" />)", ""},
        {"install prefix", 0, "", "", "install_", R"(<mordival status="install_ok" />)", ""},
        {"error with class", 1, "Disk full", "system", "install_",
         R"(<mordival status="install_error" error_message="Disk full" error_class="system" />)",
         "ERROR: Disk full\n"},
        {"error without class", 1, "Broken", "", "", R"(<mordival status="error" error_message="Broken" />)",
         "ERROR: Broken\n"},
        {"class without message", 1, "", "user", "", R"(<mordival status="error" />)", "ERROR: \n"},
        {"success carries its message", 0, "Installation started", "", "",
         R"(<mordival status="ok" error_message="Installation started" />)", ""},
        {"busy writes nothing to stderr", 2, "Update operation was locked by another update process.", "", "query_",
         R"(<mordival status="query_busy" error_message="Update operation was locked by another update process." />)",
         ""},
        {"unknown level is the bare prefix", 7, "", "", "query_", R"(<mordival status="query_" />)", ""},
        {"unknown level without prefix", -1, "", "", "", R"(<mordival status="" />)", ""},
        {"control characters", 1, "one\ntwo", "", "", R"(<mordival status="error" error_message="one&#x0A;two" />)",
         "ERROR: one\ntwo\n"},
        // TinyXML quotes a value that holds a double quote with apostrophes.
        {"markup is escaped", 1, "a \"b\" & <c> 'd'", "internal", "",
         R"(<mordival status="error" error_message='a &quot;b&quot; &amp; &lt;c&gt; &apos;d&apos;' error_class="internal" />)",
         "ERROR: a \"b\" & <c> 'd'\n"},
    };
    xmlOutput = true;
    for (const XmlCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream err;
        std::streambuf* before = std::cerr.rdbuf(err.rdbuf());
        xmlStatusTaskPrefix = c.prefix;
        const std::string out = put(Reporter(c.level, c.message, c.errorClass));
        std::cerr.rdbuf(before);
        EXPECT_EQ(out, declaration + c.document + "\n");
        EXPECT_EQ(err.str(), c.err);
    }
}

// Whatever the message holds, a parser gets it back unchanged from the document.
TEST_F(ReporterTest, XmlDocumentParsesBackToTheMessage) {
    xmlOutput = true;
    const std::string messages[] = {
        "Error: package \"a&b\" <1.0> failed\nsecond line\twith tab",
        "multi\nline\nreport\n",
        "&amp; already escaped",
        "UTF-8 text: Überprüfung fehlgeschlagen",
    };
    for (const std::string& message : messages) {
        SCOPED_TRACE(message);
        const std::string out = put(Reporter(1, message, "packages"));
        ASSERT_EQ(out.find('\n'), out.size() - 1) << "the document is one line";
        TiXmlDocument doc;
        doc.Parse(out.c_str(), nullptr, TIXML_ENCODING_UTF8);
        ASSERT_FALSE(doc.Error()) << doc.ErrorDesc();
        const TiXmlElement* root = doc.RootElement();
        ASSERT_NE(root, nullptr);
        EXPECT_STREQ(root->Value(), "mordival");
        ASSERT_NE(root->Attribute("error_message"), nullptr);
        EXPECT_EQ(std::string(root->Attribute("error_message")), message);
        EXPECT_STREQ(root->Attribute("error_class"), "packages");
    }
}

TEST_F(ReporterTest, PayloadBecomesTheOnlyChildAndStaysTheCallers) {
    xmlOutput = true;
    TiXmlElement data("data");
    data.SetAttribute("secret", "s3cr&t");
    TiXmlElement inner("inner");
    inner.InsertEndChild(TiXmlText("text <x>"));
    data.InsertEndChild(inner);

    std::ostringstream out;
    Reporter(0, "Launched", "").writeXmlStatus(out, &data);
    EXPECT_EQ(out.str(), declaration +
                             R"(<mordival status="ok" error_message="Launched"><data secret="s3cr&amp;t">)"
                             R"(<inner>text &lt;x&gt;</inner></data></mordival>)" + "\n");
    // The payload is copied, not taken.
    EXPECT_EQ(data.Parent(), nullptr);
    EXPECT_NE(data.FirstChildElement("inner"), nullptr);
    // writeXmlStatus writes no standard-error line even for an error level.
    std::ostringstream out2;
    Reporter(1, "bad", "user").writeXmlStatus(out2, &data);
    EXPECT_EQ(errText(), "");
}

struct TextCase {
    const char* name;
    int level;
    const char* message;
    const char* expected;
};

TEST_F(ReporterTest, ConsoleText) {
    const TextCase cases[] = {
        {"empty success is two line breaks", 0, "", "\n\n"},
        {"success", 0, "Done", "\nDone\n"},
        {"error", 1, "Disk full", "\nERROR: Disk full\n"},
        {"busy", 2, "Locked", "\nBUSY: Locked\n"},
        {"other level prints like success", 5, "Odd", "\nOdd\n"},
    };
    xmlOutput = false;
    xmlStatusTaskPrefix = "install_";  // the prefix belongs to the XML form only
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(put(Reporter(c.level, c.message, "system")), c.expected);
    }
    // Console errors go to the given stream only.
    EXPECT_EQ(errText(), "");
}

// The XML form announces an error on standard error before the document.
TEST_F(ReporterTest, XmlErrorLineComesBeforeTheDocument) {
    xmlOutput = true;
    std::ostringstream both;
    std::cerr.rdbuf(both.rdbuf());
    Reporter(1, "Oops", "").put(both);
    EXPECT_EQ(both.str(), "ERROR: Oops\n" + declaration + R"(<mordival status="error" error_message="Oops" />)" + "\n");
}

}  // namespace

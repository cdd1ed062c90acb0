// Detectors of extension facts, and the extension source's reading of a
// package's "detection" and "actions" children.

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <thread>

#include "common/error.h"
#include "common/termination.h"
#include "common/tinybind.h"
#include "extensions/Action.h"
#include "extensions/Detecting.h"
#include "extensions/SourceSysQuarnExt.h"
#include "packages/Package.h"
#include "tests/extensions/extension_log_support.h"

namespace {

// Runs detector elements through a real shell and checks what the detection code returns, throws,
// logs and writes to disk. The base fixture turns a script into element text, parses it into a
// document it keeps, and passes the root to Detecting::detect. The derived fixture puts the same
// elements inside a package and drives SourceSysQuarnExt::process and parseActions on it. Log
// checks search the whole log of the current test, so an expected count of 1 covers every command
// run so far in that test.
class ExtDetectorsTest : public ExtensionLogTest {
protected:
    // The element belongs to the document just stored, so it stays valid until the fixture is
    // destroyed. Text without a root element records a failure and returns null rather than
    // stopping the test.
    TiXmlElement* element(const std::string& xml) {
        documents.emplace_back(new TiXmlDocument);
        documents.back()->Parse(xml.c_str());
        EXPECT_NE(nullptr, documents.back()->RootElement()) << xml;
        return documents.back()->RootElement();
    }
    // A detector element whose command is the shell text given.
    static std::string detector(const std::string& script, const std::string& attr = "fullVersion") {
        // Going through TinyXML's printer escapes the script's quotes and angle brackets: <x
        // v="9"/> is written as &lt;x v=&quot;9&quot;/&gt; and parses back to the same command.
        // Stream printing leaves out indentation and line breaks, so fragments can be joined
        // directly.
        TiXmlElement e("read-exec-xml-output");
        e.SetAttribute("command-line", script);
        e.SetAttribute("value-attr", attr);
        TiXmlPrinter printer;
        printer.SetStreamPrinting();
        e.Accept(&printer);
        return printer.Str();
    }
    std::string detect(const std::string& children, bool& found) {
        return Detecting::detect(element("<detection>" + children + "</detection>"), found);
    }

    std::vector<std::unique_ptr<TiXmlDocument>> documents;
};

TEST_F(ExtDetectorsTest, TheFirstDetectorThatFindsAValueGivesIt) {
    const struct {
        const char* name;
        std::string children;
        std::string value;
        bool found;
    } cases[] = {
        {"plain", detector("echo '<x fullVersion=\"1.2.3\"/>'"), "1.2.3", true},
        {"declaration and comment first",
         detector("printf '<?xml version=\"1.0\"?>\\n<!-- c -->\\n<info fullVersion=\"2\"/>'"), "2", true},
        {"blanks count", detector("echo '<x fullVersion=\"  \"/>'"), "  ", true},
        {"empty value", detector("echo '<x fullVersion=\"\"/>'"), "", false},
        {"no such attribute", detector("echo '<x other=\"1\"/>'"), "", false},
        {"status tested before output", detector("echo '<x fullVersion=\"1\"/>'; exit 1"), "", false},
        {"no XML", detector("echo plain text"), "", false},
        {"second after a failing first", detector("exit 2") + detector("echo '<x v=\"9\"/>'", "v"), "9", true},
        {"no detectors", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of the expected result, so a detect that leaves the flag
        // untouched fails the case.
        bool found = !c.found;
        EXPECT_EQ(c.value, detect(c.children, found));
        EXPECT_EQ(c.found, found);
    }
    EXPECT_EQ(1, logCount("Execution of echo plain text failed: no XML root node in output. Output: plain text\n"));
    EXPECT_EQ(1, logCount("Execution of exit 2 failed: Command (exit) exited with non-zero status (2).. Output: \n"));
}

TEST_F(ExtDetectorsTest, MalformedDetectorsAreRefused) {
    bool found = true;
    // The first child runs and finds nothing; the misnamed second fails the whole detection.
    try {
        detect(detector("exit 1") + "<read-exec-xml-outputs command-line=\"x\" value-attr=\"y\"/>", found);
        ADD_FAILURE() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(3, e.cls);
        EXPECT_EQ("Unknown detection type 'read-exec-xml-outputs' has been occured\n", e.text());
    }
    // Shows that children are handled one by one: the first had already run and logged its failure
    // before the unknown name was reached.
    EXPECT_EQ(1, logCount("Execution of exit 1 failed: "));
    try {
        detect("<read-exec-xml-output command-line=\"x\"/>", found);
        ADD_FAILURE() << "no error";
    } catch (const tinybind::err& e) {
        EXPECT_EQ(1, e.code);
        // Column 12 because the "<detection>" wrapper added by detect() takes the first 11
        // characters of the row.
        EXPECT_EQ("There is no attribute 'value-attr' in element read-exec-xml-output (row:1 col:12)", e.text);
    }
    EXPECT_THROW(Detecting::Detector::create(nullptr), tinybind::err);
    EXPECT_THROW(Detecting::detect(nullptr, found), tinybind::err);
}

TEST_F(ExtDetectorsTest, ACommandThatRunsTooLongFindsNothing) {
    Detecting::ExecXmlOutputDetector slow("sleep 60", "v");
    // In seconds, as the logged message below shows.
    slow.timeLimit = 1;
    bool found = true;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ("", slow.detect(found));
    EXPECT_FALSE(found);
    // Far above the limit of 1 second and far below the 60 second sleep, so a slow machine passes
    // but waiting for the command to end does not.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_TRUE(logHas("Execution of sleep 60 failed: The command sleep did not end within 1 seconds"));
}

TEST_F(ExtDetectorsTest, ACancelIsPassedOn) {
    // The command creates this file before it sleeps, which tells the other thread that the cancel
    // will arrive during the run and not before it.
    const std::string started = dir + "/started";
    Detecting::ExecXmlOutputDetector slow("touch " + started + "; sleep 60", "v");
    std::thread canceler([&] {
        waitForFile(started, 20000);
        request_termination(SIGINT);
    });
    bool found = true;
    // Unlike a time limit, which just finds nothing, a cancel must leave detect as an exception.
    EXPECT_THROW(slow.detect(found), error);
    // Needed on every path: destroying a thread that is still joinable ends the whole process.
    canceler.join();
    EXPECT_TRUE(termination_requested());
}

// The extension source's two readers of a package's description.
class ExtDescriptionTest : public ExtDetectorsTest {
protected:
    ExtCatalogPackage* package(const std::string& children) {
        ExtCatalogPackage* p = new ExtCatalogPackage("ext-backup", "1.0-1");
        packages.emplace_back(p);
        p->setXmlElement(element("<package name=\"ext-backup\">" + children + "</package>"));
        p->setCode("backup");
        return p;
    }
    // Destroyed before the base fixture's documents, so the parsed elements outlive the packages.
    std::vector<std::unique_ptr<Package>> packages;
};

TEST_F(ExtDescriptionTest, DetectionsFillPropertiesInOrder) {
    // The second sees the value the first found; the third names the same
    // property as the first and replaces its value; without "property"
    // nothing runs.
    const std::string ran = dir + "/ran";
    // [EXT_CODE] is "backup", so the first detection stores backup-1. SEEN copies that value
    // before the third detection overwrites VERSION with 2.
    ExtCatalogPackage* p = package(
        "<detection property=\"VERSION\">" + detector("printf '<x fullVersion=\"%s-1\"/>' [EXT_CODE]") +
        "</detection>"
        "<detection property=\"SEEN\">" + detector("printf '<x v=\"%s\"/>' [VERSION]", "v") + "</detection>"
        "<detection property=\"VERSION\">" + detector("echo '<x fullVersion=\"2\"/>'") + "</detection>"
        "<detection>" + detector("touch " + ran) + "</detection>"
        "<detection property=\"NONE\">" + detector("exit 1") + "</detection>");
    // Printed before processing, to prove below that filling in the placeholders leaves the
    // package's own element unchanged.
    const std::string before = [&] {
        TiXmlPrinter printer;
        p->xmlElement()->Accept(&printer);
        return std::string(printer.CStr());
    }();
    SourceSysQuarnExt::process(*p);

    EXPECT_EQ("2", p->getProperty("VERSION"));
    EXPECT_EQ("backup-1", p->getProperty("SEEN"));
    // Looks in the map itself, since a property that was never set must be told apart from one set
    // to an empty value.
    EXPECT_EQ(0u, p->properties().count("NONE"));
    EXPECT_FALSE(exists(ran));
    TiXmlPrinter after;
    p->xmlElement()->Accept(&after);
    EXPECT_EQ(before, after.CStr());

    EXPECT_TRUE(logHas("set property for ext-backup: prop=VERSION, value=backup-1\n"));
    EXPECT_TRUE(logHas("debug: SourceSysQuarnExt::process: detect information about ext-backup: "
                       "property=, value=.\n"));
    EXPECT_TRUE(logHas("detect information about ext-backup: property=NONE, value=.\n"));
    EXPECT_FALSE(logHas("prop=NONE"));
}

TEST_F(ExtDescriptionTest, PropertyValuesAreLiteralWordsOfADetectorsCommand) {
    // Holds two traps. Wrapped in plain single quotes, its own quote would end the word and the
    // first touch would run. Pasted in bare, its quotes would pair up and leave $(...) outside
    // them, running the second.
    const std::string hostile = "x'; touch " + dir + "/pwned; echo '$(touch " + dir + "/pwned2)";
    ExtCatalogPackage* p = package("<detection property=\"ECHO\">" +
                                   detector("echo [EXT_CODE] > " + dir + "/arg; echo '<x v=\"ok\"/>'", "[ATTR]") +
                                   "</detection>");
    p->setCode(hostile);
    p->setProperty("ATTR", "v");
    SourceSysQuarnExt::process(*p);
    EXPECT_EQ("ok", p->getProperty("ECHO"));  // the attribute name filled plainly
    // The file holds the value character for character, plus the newline that echo adds.
    EXPECT_EQ(hostile + "\n", readFile(dir + "/arg"));
    EXPECT_FALSE(exists(dir + "/pwned"));
    EXPECT_FALSE(exists(dir + "/pwned2"));
}

TEST_F(ExtDescriptionTest, WithoutDetectionsNothingRuns) {
    ExtCatalogPackage* p = package("<actions sequence=\"x\"/>");
    SourceSysQuarnExt::process(*p);
    EXPECT_TRUE(logHas("debug: SourceSysQuarnExt::process: skip ext-backup - no 'detection' node\n"));
    // No element was ever set on this package. That is an error for both readers, whereas an
    // element without a "detection" child is merely skipped.
    ExtCatalogPackage bare("ext-bare", "1");
    EXPECT_THROW(SourceSysQuarnExt::process(bare), error);
    EXPECT_THROW(SourceSysQuarnExt::parseActions(bare), error);
}

TEST_F(ExtDescriptionTest, EveryActionsChildBecomesASequenceOfThePackage) {
    ExtCatalogPackage* p = package("<actions sequence=\"a\"/><detection/><actions sequence=\"b\"/>");
    SourceSysQuarnExt::parseActions(*p);
    // An assertion that stops the test, because front() and back() on an empty list are undefined.
    ASSERT_EQ(2u, p->actions().size());
    EXPECT_EQ("a", p->actions().front()->getSequence());
    EXPECT_EQ("b", p->actions().back()->getSequence());

    ExtCatalogPackage* none = package("<detection/>");
    SourceSysQuarnExt::parseActions(*none);
    EXPECT_TRUE(none->actions().empty());

    // A bad sequence stops the reading; the ones before it stay.
    ExtCatalogPackage* bad = package("<actions sequence=\"a\"/><actions sequence=\"b\"><oops/></actions>");
    EXPECT_THROW(SourceSysQuarnExt::parseActions(*bad), error);
    EXPECT_EQ(1u, bad->actions().size());
    // Frees the parsed sequences by hand; "none" is left out because its list is empty. The lists
    // still hold the freed pointers afterwards, so nothing may follow them after this loop.
    for (ExtCatalogPackage* q : {p, bad})
        for (ActionsSequence* s : q->actions()) delete s;
}

}  // namespace

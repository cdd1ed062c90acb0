// Action sequences of extension packages: reading them from their XML,
// filling property references, running programs, and what failing steps do.

#include <gtest/gtest.h>

#include <tinyxml.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/error.h"
#include "common/termination.h"
#include "common/tinybind.h"
#include "extensions/Action.h"
#include "extensions/PropertyText.h"
#include "packages/Package.h"
#include "tests/extensions/extension_log_support.h"

namespace {

// Takes action steps from XML text through to a finished process. The fixture parses a snippet
// into a step bound to one package; the tests then compare the step's fields or run it through a
// real shell and judge it by its return value, marker files and log. Display names are filled
// while parsing, but commands only when a step runs, so a property must be set before whichever of
// the two needs it. The last tests cover the limits on property text, running time and cancelling.
std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// Gives each test a package with a known code and display name, and owns what is parsed, so a test
// can work with plain pointers.
class ExtActionsTest : public ExtensionLogTest {
protected:
    void SetUp() override {
        ExtensionLogTest::SetUp();
        package.setCode("backup");
        package.setDisplayName("Backup");
    }

    // The step read from the XML text, owned by the test.
    Action* parse(const std::string& xml) {
        // The document is stored before it is parsed, so it lives until the fixture is destroyed,
        // also when creating the step throws.
        documents.emplace_back(new TiXmlDocument);
        documents.back()->Parse(xml.c_str());
        // An ASSERT cannot be used in a function that returns a value. Unreadable XML therefore
        // goes on to Action::create with a null element, which throws.
        EXPECT_NE(nullptr, documents.back()->RootElement()) << xml;
        Action* action = Action::create(documents.back()->RootElement(), package);
        // An unknown root element gives a null step. It is stored like the others, and an empty
        // unique_ptr needs no special care at teardown.
        steps.emplace_back(action);
        return action;
    }
    // The attributes are pasted straight after a closing quote, so a text that is not empty must
    // begin with a blank. The result is null if the parsed step is not a sequence.
    ActionsSequence* sequence(const std::string& children, const std::string& attributes = "") {
        return dynamic_cast<ActionsSequence*>(
            parse("<actions sequence=\"post-install\"" + attributes + ">" + children + "</actions>"));
    }
    // An execute step running `script` (a shell command line) through /bin/sh.
    static std::string execute(const std::string& script, const std::string& attributes = "") {
        // The element is printed by TinyXML so that characters such as > and & in a script are
        // escaped. The script itself may hold no single quote, because it is put between single
        // quotes for sh.
        TiXmlElement e("execute");
        e.SetAttribute("program", "/bin/sh");
        e.SetAttribute("command-line", "-c '" + script + "'");
        TiXmlPrinter printer;
        // Stream printing leaves out line breaks and indentation, so the text ends exactly in "
        // />", which the cut below relies on.
        printer.SetStreamPrinting();
        e.Accept(&printer);
        std::string text = printer.CStr();
        // Drops the three characters of " />", adds the attributes as raw XML and closes the
        // element again. With critical="false" the text ends in critical="false" />.
        return text.substr(0, text.size() - 3) + attributes + " />";
    }

    // Steps keep the address of this package. Members are destroyed in reverse order, so declaring
    // it first makes it outlive the steps and the documents.
    ExtCatalogPackage package{"ext-backup", "1.0-1"};
    std::vector<std::unique_ptr<TiXmlDocument>> documents;
    std::vector<std::unique_ptr<Action>> steps;
};

TEST_F(ExtActionsTest, ReadsSequencesAndSteps) {
    ActionsSequence* s = sequence(
        "<execute program=\"/usr/bin/[EXT_CODE]\" command-line=\"--x [EXT_CODE]\" working-dir=\"/tmp\" "
        "context=\"c\" arch=\"x86_64\" displayname=\"Set up [EXT_DISPLAY_NAME] [NOPE]\"><note/></execute>"
        "<!-- a comment --><actions sequence=\"inner\" critical=\"false\"/>",
        " displayname=\"All of [EXT_CODE]\"");
    ASSERT_NE(nullptr, s);
    EXPECT_EQ("post-install", s->getSequence());
    EXPECT_EQ("All of backup", s->displayName);
    EXPECT_TRUE(s->critical);
    // The XML comment between the two children is no step, so only the execute element and the
    // inner sequence count.
    ASSERT_EQ(2u, s->actions.size());

    const Action_Execute* e = dynamic_cast<const Action_Execute*>(s->actions[0].get());
    ASSERT_NE(nullptr, e);
    // Filled when the step runs, not now; the display name at once.
    EXPECT_EQ("/usr/bin/[EXT_CODE]", e->program);
    EXPECT_EQ("--x [EXT_CODE]", e->commandLine);
    EXPECT_EQ("/tmp", e->workingDir);
    EXPECT_EQ("c", e->context);
    EXPECT_EQ("x86_64", e->arch);
    // [EXT_DISPLAY_NAME] becomes Backup, while [NOPE], which names no property, stays as written.
    EXPECT_EQ("Set up Backup [NOPE]", e->displayName);
    EXPECT_EQ(&package, e->package);
    // The text is printed from the parsed element and is not a copy of the source: <note/> comes
    // back as <note />. Its references are still unfilled.
    EXPECT_EQ("<execute program=\"/usr/bin/[EXT_CODE]\" command-line=\"--x [EXT_CODE]\" working-dir=\"/tmp\" "
              "context=\"c\" arch=\"x86_64\" displayname=\"Set up [EXT_DISPLAY_NAME] [NOPE]\"><note /></execute>",
              e->elementText);

    const ActionsSequence* inner = dynamic_cast<const ActionsSequence*>(s->actions[1].get());
    ASSERT_NE(nullptr, inner);
    EXPECT_EQ("inner", inner->getSequence());
    EXPECT_FALSE(inner->critical);
}

// The value is compared as exact text. False, 0 and no leave a step critical, so a misspelt value
// makes the run stricter and does not hide a failure.
TEST_F(ExtActionsTest, OnlyExactlyFalseMakesAStepOptional) {
    const struct {
        const char* attribute;
        bool critical;
    } cases[] = {{"", true}, {" critical=\"false\"", false}, {" critical=\"False\"", true},
                 {" critical=\"0\"", true}, {" critical=\"no\"", true}, {" critical=\"true\"", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attribute);
        const BaseAction* step = dynamic_cast<const BaseAction*>(parse(execute("true", c.attribute)));
        ASSERT_NE(nullptr, step);
        EXPECT_EQ(c.critical, step->critical);
    }
}

TEST_F(ExtActionsTest, RefusesMalformedElements) {
    // An unknown element at the top gives null and no error. The same kind of element inside a
    // sequence throws, as the end of this test shows.
    EXPECT_EQ(nullptr, parse("<run program=\"x\" command-line=\"y\"/>"));
    try {
        Action::create(nullptr, package);
        ADD_FAILURE() << "no error";
    } catch (const tinybind::err& e) {
        EXPECT_EQ(0, e.code);
        EXPECT_EQ("no element pointer", e.text);
    }
    // A missing attribute names itself; "program" is read first.
    const struct {
        const char* xml;
        const char* missing;
    } missing[] = {{"<actions/>", "sequence"},
                   {"<execute/>", "program"},
                   {"<execute program=\"x\"/>", "command-line"}};
    for (const auto& c : missing) {
        SCOPED_TRACE(c.xml);
        try {
            parse(c.xml);
            ADD_FAILURE() << "no error";
        } catch (const tinybind::err& e) {
            EXPECT_EQ(1, e.code);
            // A result of 0 from find means that the text starts with this phrase; what follows
            // the element name is left open.
            EXPECT_EQ(0u, e.text.find(std::string("There is no attribute '") + c.missing + "' in element "))
                << e.text;
        }
    }
    // One unknown child refuses the whole sequence, even though the step before it is valid.
    try {
        sequence(execute("true") + "<exec program=\"x\" command-line=\"y\"/>");
        ADD_FAILURE() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(3, e.cls);
        EXPECT_EQ("Unable to parse 'action' element exec \n", e.text());
    }
}

TEST_F(ExtActionsTest, FailingStepsEndTheSequenceOnlyWhenCritical) {
    const std::string mark = dir + "/ran";
    // The first step fails but is optional, so the second still writes its mark and the sequence
    // returns 0.
    ActionsSequence* optional = sequence(execute("exit 1", " critical=\"false\"") + execute("echo 2 >> " + mark));
    EXPECT_EQ(0, optional->run());
    EXPECT_EQ("2\n", readFile(mark));
    // One level-0 report by the step and one level-2 report by the sequence.
    EXPECT_EQ(1, logCount("-c 'exit 1' failed with error 256(0x00000100). Output: \n"));
    EXPECT_EQ(1, logCount("' failed with error 256(0x00000100)\n"));

    // Without this the mark left by the first run would make the check for a skipped step fail.
    unlink(mark.c_str());
    ActionsSequence* critical = sequence(execute("exit 3") + execute("echo 2 >> " + mark));
    // The result is a wait status with the exit code in its high byte: exit 3 gives 3 * 256 = 768,
    // just as exit 1 gave 256 above and exit 4 gives 1024 below.
    EXPECT_EQ(768, critical->run());
    EXPECT_FALSE(exists(mark));

    // A nested sequence passes its first critical failure on, in place.
    ActionsSequence* nested = sequence(execute("echo 1 >> " + mark) + "<actions sequence=\"in\">" +
                                       execute("echo 2 >> " + mark) + execute("exit 4") + "</actions>" +
                                       execute("echo 3 >> " + mark));
    EXPECT_EQ(1024, nested->run());
    // The inner steps run between the outer ones. Exit 4 ends the inner sequence, and its status
    // then ends the outer one before it writes 3.
    EXPECT_EQ("1\n2\n", readFile(mark));
    // A sequence without steps counts as a success.
    EXPECT_EQ(0, sequence("")->run());
}

TEST_F(ExtActionsTest, AStepLogsWhatItRanAndItsOutput) {
    package.setProperty("WHO", "world");
    // The display name is filled during parsing, so WHO has to be set before this call.
    ActionsSequence* s = sequence(execute("echo out; echo err >&2", " displayname=\"Greeting [WHO]\"") +
                                  execute("echo only-err >&2; exit 2"));
    EXPECT_EQ(512, s->run());
    EXPECT_TRUE(logHas("Greeting world\n"));
    EXPECT_TRUE(logHas("Package action: Execute, package: ext-backup, exec time: "));
    // Standard output comes first, then a line break, STDERR: and the error output. Here "out\n"
    // is followed by "\nSTDERR:err\n", which makes the empty line between them.
    EXPECT_TRUE(logHas(" sec. desc: program='/bin/sh', command-line='-c 'echo out; echo err >&2'', "
                       "working-dir='', context='', arch='', output='out\n\nSTDERR:err\n'"));
    // With nothing on standard output the line break before STDERR: remains.
    EXPECT_TRUE(logHas("output='\nSTDERR:only-err\n'"));
}

TEST_F(ExtActionsTest, PropertyValuesAreLiteralWordsOfTheCommand) {
    // The values come from the downloaded catalog: they may hold anything.
    const std::string hostile = "x'; touch " + dir + "/pwned; echo '$(touch " + dir + "/pwned2)";
    package.setCode(hostile);
    const std::string args = dir + "/args";
    // printf repeats its format for each argument, so a bar ends every word the tool receives and
    // shows where the words were split. pwd then adds the working directory. The blank in the
    // tool's name checks that the program path stays one word too.
    writeScript("my tool", "printf '%s|' \"$@\" > '" + args + "'; pwd >> '" + args + "'");
    package.setProperty("TOOL_DIR", dir);
    ActionsSequence* s = sequence("<execute program=\"[TOOL_DIR]/my tool\" command-line=\"--code [EXT_CODE] "
                                  "--undefined [NOPE] plain\" working-dir=\"[TOOL_DIR]\"/>");
    EXPECT_EQ(0, s->run());
    // The value arrives as one argument, quotes and blanks included, and the unknown [NOPE]
    // arrives as written.
    EXPECT_EQ("--code|" + hostile + "|--undefined|[NOPE]|plain|" + dir + "\n", readFile(args));
    EXPECT_FALSE(exists(dir + "/pwned"));
    EXPECT_FALSE(exists(dir + "/pwned2"));
}

TEST_F(ExtActionsTest, PropertyReferencesOfACommand) {
    package.setProperty("QUOTE", "it's");
    package.setProperty("REF", "[EXT_CODE]");
    package.setProperty("EMPTY", "");
    package.setProperty("OPEN", "x[");
    struct Case {
        std::string command;
        std::string result;
    };
    // Each value is put in single quotes. A quote inside it closes the text, adds an escaped quote
    // and opens it again, so it's becomes 'it'\''s'. An empty value still gives '', and a '[' that
    // comes from a value never pairs with a ']' of the command.
    const std::vector<Case> cases = {
        {"--x [EXT_CODE]", "--x 'backup'"},
        {"[NOPE] [EXT_CODE]", "[NOPE] 'backup'"},
        {"[QUOTE]", "'it'\\''s'"},
        {"[REF]", "'[EXT_CODE]'"},  // a value is never read as a reference
        {"[EMPTY][EXT_CODE]", "'''backup'"},
        {"[OPEN]EXT_CODE]", "'x['EXT_CODE]"},
        {"[[EXT_CODE]", "['backup'"},  // the last '[' before the ']' opens it
        {"[[NOPE]EXT_CODE]", "[[NOPE]EXT_CODE]"},
        {"a]b[EXT_CODE]c[", "a]b'backup'c["},
        {"[EXT_CODE", "[EXT_CODE"},
        {"", ""},
        // Long texts, each in one pass: many references, and many '[' before
        // one ']'.
        {repeated("[EXT_CODE] [NOPE]", 100000), repeated("'backup' [NOPE]", 100000)},
        {std::string(200000, '[') + "EXT_CODE]", std::string(199999, '[') + "'backup'"},
    };
    // Only the first 40 characters are shown on a failure, because some commands are over a
    // million characters long.
    for (const Case& c : cases) EXPECT_EQ(evaluateForShell(package, c.command), c.result) << c.command.substr(0, 40);
}

// With a property named with '[', every '[' before a ']' may open a
// reference. A catalog may name one so with a long name and write a long run
// of '[' before the ']': trying each '[' against every name would take hours.
TEST_F(ExtActionsTest, PropertyNamesWithABracket) {
    // n is 2097152, the length of the longest property name below.
    const std::size_t n = 1u << 21;
    package.setProperty("a[b", "1");
    package.setProperty("[", "2");
    package.setProperty("b", "3");
    package.setProperty(std::string(n, '['), "long");
    struct Case {
        std::string command;
        std::string result;
    };
    // The leftmost '[' whose text up to the ']' is a name wins. With n + 1 brackets the first one
    // opens the name of n brackets; one more bracket stays as plain text in front. With n - 1
    // brackets the long name no longer fits, so the last two form [[] and n - 3 are left.
    const std::vector<Case> cases = {
        {"x[a[b]y", "x'1'y"},
        {"[[a[b]", "['1'"},  // the first '[' whose rest is a name opens it
        {"[[]", "'2'"},
        {"[[[]", "['2'"},
        {"[a[c]", "[a[c]"},
        {"[a[b][b]", "'1''3'"},
        {"[b][[b]", "'3'['3'"},
        {"[b", "[b"},
        {std::string(n + 1, '[') + "]", "'long'"},
        {"[" + std::string(n + 1, '[') + "]", "['long'"},
        {std::string(n - 1, '[') + "]" + std::string(n - 1, '[') + "]",
         std::string(n - 3, '[') + "'2'" + std::string(n - 3, '[') + "'2'"},
    };
    for (const Case& c : cases) EXPECT_EQ(evaluateForShell(package, c.command), c.result) << c.command.substr(0, 40);
}

// The quoted values a command takes in are bounded as an expression's are.
TEST_F(ExtActionsTest, QuotedValuesOfACommandAreBounded) {
    const std::string command = repeated("[V]", 1024);  // 3072 bytes: the bound is 64 KiB
    // The two quotes count as well: 62 + 2 = 64 bytes, times 1024 references, is exactly 65536 and
    // passes. 63 + 2 = 65 gives 66560 and is refused.
    const struct {
        std::size_t valueSize;
        bool refused;
    } cases[] = {{62, false}, {63, true}, {1u << 20, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.valueSize);
        package.setProperty("V", std::string(c.valueSize, 'x'));
        if (!c.refused) {
            // The command consists of references only, so the result is as long as the quoted
            // values together.
            EXPECT_EQ(evaluateForShell(package, command).size(), 65536u);
            continue;
        }
        try {
            evaluateForShell(package, command);
            ADD_FAILURE() << "no error";
        } catch (const error& e) {
            EXPECT_EQ(e.messages.front(), "A text of 3072 bytes of package 'ext-backup' takes in more than 65536 bytes of "
                                "property values through its references.");
        }
    }
}

TEST_F(ExtActionsTest, AProgramThatRunsTooLongIsStopped) {
    ActionsSequence* s = sequence(execute("sleep 60"));
    // The limit belongs to the single step, so it is lowered after parsing and before the run.
    dynamic_cast<Action_Execute*>(s->actions[0].get())->timeLimit = 1;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_NE(0, s->run());
    // Twenty seconds leave room for a slow machine but stay well below the 60 of the sleep, so
    // waiting for the program to end by itself cannot pass.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_TRUE(logHas("did not end within 1 seconds"));
}

TEST_F(ExtActionsTest, ACancelStopsTheProgramAndTheRun) {
    const std::string started = dir + "/started";
    ActionsSequence* s = sequence(execute("touch " + started + "; sleep 60") + execute("touch " + dir + "/later"));
    // The lambda holds references to locals of this test, so the thread has to be joined before
    // they go out of scope.
    std::thread canceler([&] {
        // The script creates this file before it sleeps. Waiting for it makes the cancel meet a
        // running program and not one that has yet to start.
        waitForFile(started, 20000);
        request_termination(SIGINT);
    });
    const auto begin = std::chrono::steady_clock::now();
    // A cancel leaves run() as an exception and not as a status, so it cannot be taken for the
    // failure of an optional step.
    EXPECT_THROW(s->run(), error);
    canceler.join();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(30));
    EXPECT_FALSE(exists(dir + "/later"));
}

}  // namespace

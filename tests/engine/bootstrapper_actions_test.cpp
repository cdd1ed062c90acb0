// Reading bootstrapper actions from a description, and the copies and
// substitutions the patch manager makes before running one.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <tinyxml.h>

#include "common/error.h"
#include "common/tinybind.h"
#include "engine/Bootstrapper.h"
#include "tests/common/log_test_support.h"

namespace {

// The "bootstrapper" element of a description text; kept alive by the test.
class Description {
public:
    // A parse error is an EXPECT failure, so the test is marked failed but construction goes on.
    // The elements handed out by root() belong to document_, which is why the document is a member
    // and not a local of this constructor.
    explicit Description(const std::string& text) {
        document_.Parse(text.c_str());
        EXPECT_FALSE(document_.Error()) << document_.ErrorDesc();
    }
    const TiXmlElement* root() const { return document_.RootElement(); }

private:
    TiXmlDocument document_;
};

// The description dies when this function returns, while the list lives on in the test. The
// actions must therefore hold their own copies of the attribute texts, not pointers into the XML.
// Exceptions from parseActions pass straight through, which RefusesBrokenActions depends on.
Bootstrapper::ActionList parse(const std::string& text, const std::string& parent = "quarn-12") {
    Description description(text);
    Bootstrapper::ActionList list;
    Bootstrapper::parseActions(list, description.root(), parent);
    return list;
}

// Casting to a reference throws std::bad_cast when the action has another type, so a wrong type
// ends the test instead of yielding a null pointer.
Bootstrapper::Action_ExecCmd& exec(const Bootstrapper::ActionPtr& action) {
    return dynamic_cast<Bootstrapper::Action_ExecCmd&>(*action);
}

TEST(BootstrapperActions, ReadsEveryActionWithItsDefaults) {
    // The note element stands between two actions, so a count of three shows that a foreign
    // element is passed over without ending the scan. The second action sets every optional
    // attribute; the third has the odd values: a plus sign, a word that is not "false", and an
    // empty command.
    const Bootstrapper::ActionList list = parse(
        "<bootstrapper>\n"
        "  <action sequence=\"prep\" exec-cmd=\"echo one\"/>\n"
        "  <note>skipped</note>\n"
        "  <action sequence=\"post\" stage=\"rollback\" sequence-order=\"-5\" operation=\"remove\" critical=\"false\"\n"
        "          exec-cmd=\"echo two\" arch=\"x86_64\"/>\n"
        "  <action sequence=\"whatever\" sequence-order=\"+7\" critical=\"no\" exec-cmd=\"\"/>\n"
        "</bootstrapper>\n");
    ASSERT_EQ(3u, list.size());
    const Bootstrapper::Action_ExecCmd& first = exec(list[0]);
    EXPECT_EQ("prep", first.sequence);
    EXPECT_EQ("execute", first.stage);
    EXPECT_EQ(0, first.sequenceOrder);
    EXPECT_EQ("install", first.operation);
    // The parent name comes from the second argument of parse, not from the XML.
    EXPECT_EQ("quarn-12", first.parentName);
    EXPECT_TRUE(first.critical);
    EXPECT_EQ("echo one", first.command);
    EXPECT_EQ("", first.arch);

    const Bootstrapper::Action_ExecCmd& second = exec(list[1]);
    EXPECT_EQ("post", second.sequence);
    EXPECT_EQ("rollback", second.stage);
    EXPECT_EQ(-5, second.sequenceOrder);
    EXPECT_EQ("remove", second.operation);
    EXPECT_FALSE(second.critical);
    EXPECT_EQ("x86_64", second.arch);
    // Compared as a whole because execute() writes the same text to the log, where
    // ExecuteReportsTheExitStatus looks for its tail. The critical flag is not part of it.
    EXPECT_EQ("parent_name='quarn-12', sequence='post', stage='rollback', sequence_order='-5', operation='remove', "
              "exec_cmd='echo two', m_arch='x86_64'",
              second.description());

    // Only exactly "false" releases an action from being critical.
    EXPECT_TRUE(list[2]->critical);
    // A leading plus is accepted, while the leading blank in " 3" is refused in
    // RefusesBrokenActions.
    EXPECT_EQ(7, list[2]->sequenceOrder);
    // An exec-cmd that is present but empty is valid; leaving the attribute out is an error.
    EXPECT_EQ("", exec(list[2]).command);
}

TEST(BootstrapperActions, NoElementOrNoActionsGiveNothing) {
    Bootstrapper::ActionList list;
    Bootstrapper::parseActions(list, nullptr, "x");
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(parse("<bootstrapper/>").empty());
    // The step element carries both required attributes and still yields nothing: children are
    // chosen by element name, not by what they contain.
    EXPECT_TRUE(parse("<bootstrapper><step sequence=\"prep\" exec-cmd=\"x\"/></bootstrapper>").empty());
}

TEST(BootstrapperActions, RefusesBrokenActions) {
    // Each action is placed after "<bootstrapper>\n", so it starts at row 2, column 1, the
    // position the messages for missing attributes quote. A null text marks a case that has to
    // parse without an exception.
    struct Case {
        const char* action;
        const char* text;  // of the exception
    } cases[] = {
        {"<action exec-cmd=\"x\"/>", "There is no attribute 'sequence' in element action (row:2 col:1)"},
        {"<action sequence=\"prep\"/>", "There is no attribute 'exec-cmd' in element action (row:2 col:1)"},
        {"<action sequence=\"prep\" sequence-order=\"1x\" exec-cmd=\"x\"/>", "err_non_digit"},
        {"<action sequence=\"prep\" sequence-order=\"\" exec-cmd=\"x\"/>", nullptr},
        {"<action sequence=\"prep\" sequence-order=\"99999999999\" exec-cmd=\"x\"/>", "err_non_digit"},
        {"<action sequence=\"prep\" sequence-order=\" 3\" exec-cmd=\"x\"/>", "err_non_digit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const std::string text = std::string("<bootstrapper>\n") + c.action + "\n</bootstrapper>";
        // Keeps this value when parse returns normally, so a case that should throw but does not
        // fails the comparison below.
        std::string thrown = "nothing";
        try {
            parse(text);
        } catch (const tinybind::err& e) {
            EXPECT_EQ(1, e.code);
            thrown = e.text;
        } catch (const error&) {
            thrown = "err_non_digit";  // the number reader's own error
        }
        if (c.text) {
            EXPECT_EQ(c.text, thrown);
        } else {
            // An empty order reads as 0.
            EXPECT_EQ("nothing", thrown);
        }
    }
}

TEST(BootstrapperActions, RequiredAttributeNeedsAnElement) {
    try {
        Bootstrapper::requiredAttribute(nullptr, "sequence");
        // Reached when no exception came; without it a call that simply returned would pass. Code
        // 0 separates a missing element from a missing attribute, which has code 1.
        ADD_FAILURE() << "no exception";
    } catch (const tinybind::err& e) {
        EXPECT_EQ(0, e.code);
        EXPECT_EQ("no element pointer", e.text);
    }
}

TEST(BootstrapperActions, MatchComparesAllThreeTextsExactly) {
    const Bootstrapper::ActionList list = parse(
        "<bootstrapper><action sequence=\"post-patch\" exec-cmd=\"x\"/></bootstrapper>");
    const Bootstrapper::Action& action = *list[0];
    EXPECT_TRUE((Bootstrapper::SequenceMatch{"post-patch", "execute", "install"}.matches(action)));
    // An empty operation is compared like any other text and does not act as a wildcard. The
    // action's stage and operation are the defaults "execute" and "install", since the XML names
    // neither.
    EXPECT_FALSE((Bootstrapper::SequenceMatch{"post-patch", "execute", ""}.matches(action)));
    EXPECT_FALSE((Bootstrapper::SequenceMatch{"Post-patch", "execute", "install"}.matches(action)));
    EXPECT_FALSE((Bootstrapper::SequenceMatch{"post-patch", "commit", "install"}.matches(action)));
}

class BootstrapperRun : public LogStateTest {
protected:
    void SetUp() override {
        LogStateTest::SetUp();
        Log::stderrLevel = -1;
        Log::fileLevel = 3;
        Log::open(dir + "/actions.log", true);
    }
    std::string logText() {
        // Flushes first, so lines still buffered in the stream are in the file when it is read
        // back.
        Log::stream->flush();
        return readFile(dir + "/actions.log");
    }
};

TEST_F(BootstrapperRun, ACloneTakesTheValueQuotedAndOnlyOnce) {
    // The XML parser turns &gt; into a plain >, so the command redirects its output to the file
    // "out". The variable stands there twice to show how many occurrences one replace() changes.
    const Bootstrapper::ActionList list = parse(
        "<bootstrapper><action sequence=\"post-patch\" sequence-order=\"3\" critical=\"false\" arch=\"a\""
        " exec-cmd=\"printf '%s|%s' $MICROUPDATE_VERSION $MICROUPDATE_VERSION &gt; " + dir + "/out\"/>"
        "</bootstrapper>");
    // clone() hands over a raw pointer that the caller owns.
    std::unique_ptr<Bootstrapper::Action> copy(list[0]->clone());
    auto& clone = dynamic_cast<Bootstrapper::Action_ExecCmd&>(*copy);
    EXPECT_EQ(exec(list[0]).description(), clone.description());

    // A hostile value stays one word: the shell neither runs nor splits it.
    clone.replace("$MICROUPDATE_VERSION", "35; touch " + dir + "/owned");
    clone.replace("", "ignored");
    clone.replace("$ABSENT", "ignored");
    // The original still holds both variables, so the clone has its own command text.
    EXPECT_EQ("printf '%s|%s' $MICROUPDATE_VERSION $MICROUPDATE_VERSION > " + dir + "/out",
              exec(list[0]).command);
    EXPECT_TRUE(clone.execute());
    // The first %s receives the quoted value. The second variable is left for the shell, which
    // expands it to nothing as long as the environment does not set it, so the text ends at the
    // bar.
    EXPECT_EQ("35; touch " + dir + "/owned|", readFile(dir + "/out"));
    EXPECT_NE(0, ::access((dir + "/owned").c_str(), F_OK));
    EXPECT_NE(std::string::npos, logText().find("Bootstrapper has finished action (exec time: "));
}

TEST_F(BootstrapperRun, ExecuteReportsTheExitStatus) {
    const Bootstrapper::ActionList list = parse(
        "<bootstrapper>"
        "<action sequence=\"prep\" exec-cmd=\"echo fine\"/>"
        "<action sequence=\"prep\" exec-cmd=\"exit 3\"/>"
        "<action sequence=\"prep\" exec-cmd=\"no-such-command-here\"/>"
        "</bootstrapper>");
    // The result is a plain yes or no: exit status 3 and the shell's nonzero status for an unknown
    // command both give false. These actions are critical by default, yet execute() reports
    // failure by its return value and not by an exception.
    EXPECT_TRUE(list[0]->execute());
    EXPECT_FALSE(list[1]->execute());
    EXPECT_FALSE(list[2]->execute());
    EXPECT_NE(std::string::npos, logText().find("exec_cmd='echo fine', m_arch='', output: fine"));
}

}  // namespace

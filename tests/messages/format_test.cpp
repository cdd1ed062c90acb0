// Filling catalog texts: a directive/value mismatch must never throw out of the
// caller; it yields what could be filled and a level-2 warning.

#include "messages/format.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/common/log_test_support.h"

namespace {

// Fixture for the formatMessage and msgf tests. The sink it reads is a static stream shared by the
// whole process, so logged() returns everything written since the stream was last emptied, not
// just the output of the latest call.
class MessageFormatTest : public LogStateTest {
protected:
    // Level-2 records go to the file sink, which collects in memory while no
    // log file is open.
    std::string logged() const { return Log::pendingStream.str(); }
};

// A type the message code cannot know: its stream operator is all it offers for turning it into
// text.
struct PackageVersion {
    int major;
    int minor;
};

// Stays in the namespace of PackageVersion, because code in a header finds it only by
// argument-dependent lookup. {1, 2} prints as "1.2".
std::ostream& operator<<(std::ostream& os, const PackageVersion& v) { return os << v.major << "." << v.minor; }

}  // namespace

// Each case has as many values as its text takes. "%%" takes none, so "50%% of %s" is complete
// with one value, and numbered directives pick values by position.
TEST_F(MessageFormatTest, FillsDirectivesInOrder) {
    const struct {
        const char* fmt;
        std::vector<MessageArg> args;
        const char* expected;
    } cases[] = {
        {"Failed to create the directory %s: %s", {"/var/x", std::string("No space left")},
         "Failed to create the directory /var/x: No space left"},
        // Numbers keep their type: "%.2f" rounds.
        {"Total required: %.2f Mb, available %.2f Mb.\n", {1536.0, 20.5f}, "Total required: 1536.00 Mb, available 20.50 Mb.\n"},
        {"%s: %.2f Mb.\n", {"/usr", 0.004}, "/usr: 0.00 Mb.\n"},
        {"%s of %s components selected", {3, 10u}, "3 of 10 components selected"},
        {"[%s|%s|%s]", {-5, 18446744073709551615ull, 'c'}, "[-5|18446744073709551615|c]"},
        {"[%s]", {static_cast<const char*>(nullptr)}, "[]"},
        {"%2% before %1%", {"a", "b"}, "b before a"},
        {"50%% of %s", {"disk"}, "50% of disk"},
        {"plain text", {}, "plain text"},
        {"\n\n%s) Component: %s\n\n", {1, "base"}, "\n\n1) Component: base\n\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatMessage(c.fmt, c.args), c.expected) << c.fmt;
    }
    // Checked once after the loop: the log accumulates, so a warning from any case fails here.
    EXPECT_EQ(logged(), "");
}

// A directive without a value becomes empty text, which leaves two blanks in "x a y  z"; surplus
// values are dropped. In "%1% %s mixed" both directives take the first value, giving "a a mixed".
TEST_F(MessageFormatTest, MismatchesNeverThrow) {
    const struct {
        const char* fmt;
        std::vector<MessageArg> args;
        const char* expected;
        const char* warning;
    } cases[] = {
        {"x %s y %s z", {"a"}, "x a y  z", "expects 2 values, got 1"},
        {"x %s y", {"a", "b", "c"}, "x a y", "expects 1 values, got 3"},
        {"no directive", {"a"}, "no directive", "expects 0 values, got 1"},
        {"Failed to create the directory %s: %s", {}, "Failed to create the directory : ",
         "expects 2 values, got 0"},
        // Not a valid format at all: what can be recognised is still filled.
        {"bad %", {}, "bad %", "is not a valid format"},
        {"x %s and bad %", {"a"}, "x a and bad %", "is not a valid format"},
        {"%1% %s mixed", {"a"}, "a a mixed", "is not a valid format"},
    };
    for (const auto& c : cases) {
        // Empties the log for each case; otherwise a warning left by an earlier case could satisfy
        // the searches below.
        Log::pendingStream.str(std::string());
        // Declared outside the macro, which runs its statement in a block of its own.
        std::string result;
        EXPECT_NO_THROW(result = formatMessage(c.fmt, c.args)) << c.fmt;
        EXPECT_EQ(result, c.expected) << c.fmt;
        EXPECT_NE(logged().find(std::string("Warning: message ") + c.warning), std::string::npos)
            << c.fmt << "\n" << logged();
        // formatMessage is given no key, so the format text is what identifies the message in the
        // log.
        EXPECT_NE(logged().find(c.fmt), std::string::npos) << logged();
    }
}

// Values may be confidential, so the warning is limited to the key and the counts. The text has
// two directives and gets one value, hence the result ending in ": ".
TEST_F(MessageFormatTest, WarningNamesTheKeyButNotTheValues) {
    Messages::setLocale("en_US");
    const std::string result = msgf("err_mkdir", "s3cret-proxy-password");
    EXPECT_EQ(result, "Failed to create the directory s3cret-proxy-password: ");
    const std::string log = logged();
    EXPECT_NE(log.find("Warning: message 'err_mkdir' expects 2 values, got 1"), std::string::npos) << log;
    // Searches for the beginning of the value only, so a shortened copy in the log is caught too.
    EXPECT_EQ(log.find("s3cret"), std::string::npos) << log;
}

TEST_F(MessageFormatTest, MsgfLooksUpAndFills) {
    Messages::setLocale("en_US");
    EXPECT_EQ(msgf("err_mkdir", "/var/cache/zorvandel_installer", std::string("Permission denied")),
              "Failed to create the directory /var/cache/zorvandel_installer: Permission denied");
    EXPECT_EQ(msgf("diskspace_page_total_required", 1536.0, 20.5),
              "Total required: 1536.00 Mb, available 20.50 Mb.\n");
    // The versions reach the text through the operator<< above.
    EXPECT_EQ(msgf("err_pkg_downgrade", "foo", PackageVersion{1, 2}, PackageVersion{2, 0}),
              "Unable to downgrade 'foo' package to version 1.2:\n  version 2.0 is currently installed.");
    EXPECT_EQ(msgf("install_ok"), "The changes were applied successfully.");
    // Looks for the warning's prefix instead of an empty log, since setLocale writes a record of
    // its own. It has to precede the unknown key below, whose surplus value is a mismatch.
    EXPECT_EQ(logged().find("Warning: message"), std::string::npos) << logged();

    // A key the catalog lacks comes back as its made-up text; the surplus value
    // is dropped, not thrown.
    std::string missing;
    EXPECT_NO_THROW(missing = msgf("no_such_key_for_format", 1));
    EXPECT_EQ(missing, "no_such_key_for_format_(non_localized)");
}

// What report-courier would send: the facts it gathers, the words and
// options that change them, and the form they make, seen through --dry-run.

#include <string>
#include <vector>

#include "tests/report-courier/courier_test_support.h"

namespace courier_test {
namespace {

// Runs the shipped report-courier in dry-run mode with a report on its standard input and compares
// the printed request with a form built here. A case pairs fact files and command-line words with
// a Form holding the field values expected from them; check() lays out the files, runs the program
// and compares exit status, standard output and standard error in full. The fact files sit at
// fixed paths, so they stay in place from one run to the next until facts() or SetUp() clears
// them.
const std::string dryRunPrefix = "Will send request: ";

// The form for these facts and this report content (fields left empty stay out
// where the form leaves them out).
struct Form {
    // The defaults are what a run without fact files or words sends, so a case sets only the
    // fields it changes.
    std::string productId = "1";
    std::string version = "unknown";
    std::string build = "unknown";
    // Revision and patches are sent even when empty, as "product_revision=&microupdate_version=&";
    // only the fields marked below disappear.
    std::string revision;
    std::string patches;
    std::string branch;  // empty: no field
    std::string contentType = "1";
    std::string level;  // empty: no field
    std::string group;  // empty: no field
    std::string content = "abc";

    // Joins the fields in the exact order the program prints them, since the tests compare the
    // text as a whole. Product id, content type and level are plain digits here and go in
    // unescaped; free text passes through pct(), so a branch "main line" becomes
    // "product_branch=main%20line&". osFields() brings its own trailing "&".
    std::string text() const {
        std::string f = "protocol_version=1&product_id=" + productId + "&product_version=" + pct(version) +
                        "&product_build=" + pct(build) + "&product_revision=" + pct(revision) +
                        "&microupdate_version=" + pct(patches) + "&";
        if (!branch.empty()) f += "product_branch=" + pct(branch) + "&";
        f += "platform_id=1&" + osFields() + "content_type_id=" + contentType + "&";
        if (!level.empty()) f += "level_id=" + level + "&";
        if (!group.empty()) f += "group_id=" + pct(group) + "&";
        return f + "content=" + pct(content);
    }
};

using Files = std::map<std::string, std::string>;
using Words = std::vector<std::string>;

// One run of the program: the fact files on disk, the words after -n, and the output expected from
// them.
struct Case {
    const char* name;
    Files files;
    Words args;
    Form form;
    std::string err;  // what standard error says
};

// Runs the cases in order. facts() removes the previous case's files first, so a case sees only
// its own, and the last case's files are still there when this returns.
void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CourierTest::facts(c.files);
        Words args = c.args;
        // The option goes in front: after a "--" in the case's own words it would count as a word,
        // and the program would try a real upload.
        args.insert(args.begin(), "-n");
        // The form's content doubles as the report on standard input, so the expected and the
        // supplied text cannot drift apart.
        const Outcome run = runCourier(shippedCourier(), args, c.form.content);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, dryRunPrefix + c.form.text() + "\n");
        EXPECT_EQ(run.err, c.err);
    }
}

using CourierDryRunTest = CourierTest;

// The spelled-out form of a report without any facts on disk.
TEST_F(CourierDryRunTest, NoFactsGiveTheDefaults) {
    // The expected text is a literal rather than a Form, which also checks the defaults and field
    // order that Form::text() assumes. SetUp() has just emptied the fact directories.
    const Outcome run = runCourier(shippedCourier(), {"--dry-run"}, "abc");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Will send request: protocol_version=1&product_id=1&product_version=unknown&"
                       "product_build=unknown&product_revision=&microupdate_version=&platform_id=1&" +
                           osFields() + "content_type_id=1&content=abc\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(CourierDryRunTest, ProductAndItsVersionFiles) {
    std::vector<Case> cases;
    // Starts from the default form and lets the case change it. The setter is a plain function
    // pointer, so the lambdas passed in cannot capture anything. These cases use no words and
    // expect a silent standard error.
    const auto add = [&cases](const char* name, Files files, void (*set)(Form&)) {
        Form f;
        set(f);
        cases.push_back({name, std::move(files), {}, f, ""});
    };
    add("the products the endpoint tells apart", {{"/var/zorvandel/feedback-product", "kvt-sn"}},
        [](Form& f) { f.productId = "3"; });
    add("kvt-mn", {{"/var/zorvandel/feedback-product", " kvt-mn\n"}}, [](Form& f) { f.productId = "2"; });
    add("zqh-sn reads /opt/qsd",
        {{"/var/zorvandel/feedback-product", "zqh-sn"}, {"/opt/qsd/version", "7.0 12"}},
        [](Form& f) { f.productId = "6"; f.version = "7.0"; f.build = "12"; });
    // Both version files exist and differ, so 2.1 and 99 in the form prove that /opt/qsd is not
    // consulted for this product.
    add("zqh-mn reads its own directory",
        {{"/var/zorvandel/feedback-product", "zqh-mn\n"},
         {"/opt/qsd/version", "7.0 12"},
         {"/opt/zorvandel/zqh-dispatcher/version", "2.1 99"},
         {"/opt/zorvandel/zqh-dispatcher/.branch", "stable"}},
        [](Form& f) { f.productId = "5"; f.version = "2.1"; f.build = "99"; f.branch = "stable"; });
    // The upper-case name matches no product, so the id stays 1 and the version comes from
    // /opt/qsd.
    add("names compare exactly", {{"/var/zorvandel/feedback-product", "ZQH-MN"}, {"/opt/qsd/version", "7.0 12"}},
        [](Form& f) { f.version = "7.0"; f.build = "12"; });
    // This file supplies the version only; the build stays "unknown".
    add(".version alone", {{"/opt/qsd/.version", "9.9\n"}}, [](Form& f) { f.version = "9.9"; });
    add("version and build", {{"/opt/qsd/version", "1.2.3 456"}},
        [](Form& f) { f.version = "1.2.3"; f.build = "456"; });
    add("one word is both", {{"/opt/qsd/version", "1.2.3"}}, [](Form& f) { f.version = f.build = "1.2.3"; });
    add("two blanks", {{"/opt/qsd/version", "1.2.3  456"}}, [](Form& f) { f.version = "1.2.3"; f.build = "456"; });
    // A tab does not split the text, so the whole string serves as version and as build, sent as
    // "1%2E2%2E3%09456".
    add("only the blank separates", {{"/opt/qsd/version", "1.2.3\t456"}},
        [](Form& f) { f.version = f.build = "1.2.3\t456"; });
    add("version wins over .version", {{"/opt/qsd/.version", "9.9"}, {"/opt/qsd/version", "1.2.3 456"}},
        [](Form& f) { f.version = "1.2.3"; f.build = "456"; });
    add("a blank version keeps .version", {{"/opt/qsd/.version", "9.9"}, {"/opt/qsd/version", " \n"}},
        [](Form& f) { f.version = "9.9"; });
    add("revision and branch, trimmed",
        {{"/opt/qsd/.revision", " \tr42\r\n"}, {"/opt/qsd/.branch", "  main line \n"}},
        [](Form& f) { f.revision = "r42"; f.branch = "main line"; });
    // Empty files give the same form as missing ones: an empty revision field and no branch field.
    add("empty revision and branch", {{"/opt/qsd/.revision", ""}, {"/opt/qsd/.branch", ""}}, [](Form&) {});
    add("installed patches and group",
        {{"/var/zorvandel/installed-patches", "quarn-18.0-3 quarn-18.0-4\n"},
         {"/var/zorvandel/feedback-group-id", "team blue"}},
        [](Form& f) { f.patches = "quarn-18.0-3 quarn-18.0-4"; f.group = "team blue"; });
    add("a blank group is left out", {{"/var/zorvandel/feedback-group-id", " \n\t"}}, [](Form&) {});
    check(cases);
}

TEST_F(CourierDryRunTest, WordsAndOptions) {
    const Files facts = {{"/opt/qsd/version", "1.2.3 456"}};
    // The build is always 456 from the version file, because a version given as an option replaces
    // the version and leaves the build alone.
    const auto form = [](const char* type, const char* level, const char* version) {
        Form f;
        f.contentType = type;
        f.level = level;
        f.version = version;
        f.build = "456";
        return f;
    };
    const std::string unknown = "Unknown option\n";
    // Content type and level are chosen independently, and the last matching word wins for each.
    // In "install vxq warning error" the type goes from 2 to 4 and the level from 2 to 1. Words
    // that match nothing, including those in another case, are ignored without a message.
    std::vector<Case> cases = {
        {"install, as the installer says it", facts, {"install"}, form("2", "", "1.2.3"), ""},
        {"install error", facts, {"install", "error"}, form("2", "1", "1.2.3"), ""},
        {"error install", facts, {"error", "install"}, form("2", "1", "1.2.3"), ""},
        {"later words win", facts, {"install", "vxq", "warning", "error"}, form("4", "1", "1.2.3"), ""},
        {"warning", facts, {"warning"}, form("1", "2", "1.2.3"), ""},
        {"other words and cases", facts, {"Install", "ERROR", "report"}, form("1", "", "1.2.3"), ""},
        {"words after the end of options", facts, {"--", "-v", "install"}, form("2", "", "1.2.3"), ""},
        {"version option", facts, {"install", "--version", "18.0.1"}, form("2", "", "18.0.1"), ""},
        {"the second -v wins", facts, {"-v", "1", "--version=2"}, form("1", "", "2"), ""},
        {"an empty version changes nothing", facts, {"--version="}, form("1", "", "1.2.3"), ""},
        {"options between words", facts, {"install", "-v", "5", "warning"}, form("2", "2", "5"), ""},
    };
    check(cases);

    // Option errors: the parser's own line, then ours; the run goes on.
    struct Bad {
        const char* name;
        Words args;
        Form form;
    } bad[] = {
        {"unknown long option", {"--bogus", "install"}, form("2", "", "1.2.3")},
        {"unknown short option", {"-x"}, form("1", "", "1.2.3")},
        {"-v without its value", {"install", "-v"}, form("2", "", "1.2.3")},
    };
    // These runs do not call facts(): they rely on the version file left by the last case of
    // check(), which gives 1.2.3 and 456.
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        Words args = b.args;
        // At the end of the list, -n would be taken as the value of the dangling -v.
        args.insert(args.begin(), "-n");
        const Outcome run = runCourier(shippedCourier(), args, "abc");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, dryRunPrefix + b.form.text() + "\n");
        // Without this stop, a shorter text would make the subtraction below wrap around and
        // substr() throw.
        ASSERT_GE(run.err.size(), unknown.size()) << run.err;
        EXPECT_EQ(run.err.substr(run.err.size() - unknown.size()), unknown) << run.err;
        // The first line break must sit just before our line, so exactly one line precedes it.
        // With a parser line of 30 characters the text has 30 + 1 + 15 = 46 bytes, and the break
        // is at 46 - 15 - 1 = 30.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - unknown.size() - 1) << run.err;
    }
}

// The report goes unchanged: every byte that is not a letter or digit is
// escaped, zero bytes and non-ASCII included, and nothing ends it early.
TEST_F(CourierDryRunTest, ReportContentIsSentWhole) {
    std::string all;
    // Appending byte by byte keeps the zero byte, which a C string literal would treat as its end.
    // The text is doubled below so that data follows each zero byte.
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    struct Content {
        const char* name;
        std::string text;
    } contents[] = {
        {"empty", ""},
        {"every byte", all + all},
        {"text", "  Download failed: ü-_.~ \r\n\tnext line\n"},
    };
    for (const Content& c : contents) {
        SCOPED_TRACE(c.name);
        const Outcome run = runCourier(shippedCourier(), {"-n"}, c.text);
        EXPECT_EQ(run.status, 0);
        // Only the tail is compared, as content is the last field. For the doubled bytes it holds
        // 2 * (62 + 194 * 3) = 1288 characters after "content=".
        const std::string expected = "content=" + pct(c.text) + "\n";
        ASSERT_GE(run.out.size(), expected.size());
        EXPECT_EQ(run.out.substr(run.out.size() - expected.size()), expected);
    }
    // A literal expectation guards against a mistake shared with pct(): a blank is %20 and not
    // "+", and "-", ".", "_" and "~" are escaped too.
    const Outcome run = runCourier(shippedCourier(), {"-n"}, "a b-c.d_e~f\xc3\xbc\n");
    EXPECT_NE(run.out.find("&content=a%20b%2Dc%2Ed%5Fe%7Ef%C3%BC%0A\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace courier_test

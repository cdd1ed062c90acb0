// The error report: what ReportLog handles collect and log, the layout of the
// composed report with its secrets masked, the sender's command, and when
// the collected text is emptied. Cases that read the consent files at their
// fixed paths are named Feedback* and run in the sandbox (feedback_test.sh).

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "driver/ReportError.h"
#include "run/Feedback.h"
#include "tests/common/log_test_support.h"

namespace {

const std::string rule(36, '=');

// The collected text as the next report would carry it: everything after the
// rule that ends the report's head.
std::string collected() {
    const std::string report = composeErrorReport("H");
    const std::string::size_type at = report.find("\n" + rule + "\n");
    if (at == std::string::npos) return "<no rule in: " + report + ">";
    return report.substr(at + rule.size() + 2);
}

// Empties the collected text: a send attempt that feedback does not allow.
void emptyReport() {
    setFeedbackAllowedByBuild(false);
    sendErrorReport("");
}

class ReportErrorTest : public LogStateTest {
protected:
    void SetUp() override {
        LogStateTest::SetUp();
        emptyReport();
    }
    void TearDown() override {
        emptyReport();
        LogStateTest::TearDown();
    }
    static std::string logText() { return Log::pendingStream.str(); }
};

TEST_F(ReportErrorTest, HandlesLogAtTheirLevelAndCollectEverything) {
    ReportLog(2) << "rpm says:" << std::endl << std::string("  line ") << "two" << std::endl;
    ReportLog(-1) << "report only" << std::endl;
    ReportLog(3) << "debug, above the log's threshold" << std::endl;
    const char* none = nullptr;
    ReportLog(2) << "[" << none << "]" << std::endl;

    const std::string stamp = stampPattern();
    EXPECT_TRUE(std::regex_match(logText(), std::regex(stamp + "rpm says:\n" + stamp + "  line two\n" + stamp +
                                                       R"(\[\]\n)")))
        << logText();
    EXPECT_EQ(collected(),
              "rpm says:\n  line two\nreport only\ndebug, above the log's threshold\n[]\n");
}

// A handle of level -1 leaves the log alone altogether.
TEST_F(ReportErrorTest, NegativeLevelWritesNoLog) {
    ReportLog handle(-1);
    handle << "ERROR: " << std::endl << "full report" << std::endl;
    EXPECT_EQ(logText(), "");
    EXPECT_EQ(Log::mailStream.str(), "");
    EXPECT_EQ(collected(), "ERROR: \nfull report\n");
}

TEST_F(ReportErrorTest, ReportLayoutWithSecretsMasked) {
    // Given unmasked: the report masks whatever it is handed.
    setReportCommandLine({"/usr/local/bin/zorvandel_installer", "--proxy-password", "s3cret", "--source",
                          "http://alice:pw@updates.example.com/", "--install-component", "base"});
    setReportVersionBanner("3.0.0", "2026-12-14 09:30", "344115");
    setReportSourceUrl("https://bob:hunter2@updates.example.com/quarn/");
    ReportLog(-1) << "apt: fetching ftp://carol:xyz@mirror/pool/a.deb" << std::endl;
    ReportLog(-1) << "ERROR: " << std::endl << "Download failed" << std::endl;

    const std::string report = composeErrorReport("Download failed\n");
    EXPECT_EQ(report,
              "Download failed\n\n"
              "Mordival 3.0.0 (built on 2026-12-14 09:30 svn rev. 344115)\n"
              "Command line: /usr/local/bin/zorvandel_installer --proxy-password *** --source "
              "http://***@updates.example.com/ --install-component base \n"
              "Source URL:   https://***@updates.example.com/quarn/\n" +
                  rule +
                  "\n"
                  "apt: fetching ftp://***@mirror/pool/a.deb\n"
                  "ERROR: \nDownload failed\n");
    for (const char* secret : {"s3cret", "alice", "hunter2", "carol", "xyz"})
        EXPECT_EQ(report.find(secret), std::string::npos) << secret;
}

TEST_F(ReportErrorTest, SourceLineIsThereWhenEmpty) {
    setReportSourceUrl("");
    EXPECT_NE(composeErrorReport("H").find("\nSource URL:   \n" + rule + "\n"), std::string::npos);
}

// Sending without consent still empties the collected text, so enabling
// feedback later in the process does not send old text.
TEST_F(ReportErrorTest, RefusedSendEmptiesTheCollectedText) {
    ReportLog(-1) << "old failure" << std::endl;
    setFeedbackAllowedByBuild(false);
    sendErrorReport("first");
    EXPECT_EQ(collected(), "");
    EXPECT_EQ(logText().find("was not sent"), std::string::npos) << logText();
    ReportLog(-1) << "new" << std::endl;
    EXPECT_EQ(collected(), "new\n");
}

// ---- In the sandbox: the consent and product files. ----

bool inSandbox() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return false;
    return std::string(name) == "mordival-sandbox";
}

bool fileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class FeedbackErrorReportTest : public ReportErrorTest {
protected:
    void SetUp() override {
        if (!inSandbox()) GTEST_SKIP() << "writes /var/zorvandel: runs inside tests/sandbox.sh only";
        ReportErrorTest::SetUp();
        ASSERT_EQ(std::system("rm -rf /var/zorvandel && mkdir -p /var/zorvandel"), 0);
    }
    void TearDown() override {
        if (!inSandbox()) return;
        ReportErrorTest::TearDown();
        ASSERT_EQ(std::system("rm -rf /var/zorvandel"), 0);
    }
};

// The only case that records product versions: the stored version only ever
// changes for the release of the product that the feedback product names.
TEST_F(FeedbackErrorReportTest, SenderVersionFollowsTheFeedbackProduct) {
    using Words = std::vector<std::string>;
    const Words sender = {"/opt/qsd/admin/bin/report-courier", "install"};
    const auto withVersion = [&sender](const char* version) {
        Words words = sender;
        words.push_back("--version");
        words.push_back(version);
        return words;
    };
    struct Step {
        const char* feedbackProduct;  // null: no file
        const char* productId;
        const char* version;
        Words words;
    };
    const Step steps[] = {
        {nullptr, "zqh", "17.0", sender},
        {nullptr, "quarn", "18.0.1", withVersion("18.0.1")},
        {"zqh-sn\n", "quarn", "19.0", withVersion("18.0.1")},
        {"zqh-sn\n", "zqh", "12.5", withVersion("12.5")},
        {"zqh-mn", "zqh", "1.0", withVersion("12.5")},
        {"zqh-mn", "zqhmn", "9.1", withVersion("9.1")},
        {"other", "other", "2.0", withVersion("9.1")},
        // A word of its own: nothing in it is read as shell syntax.
        {"", "quarn", "1'2; reboot", withVersion("1'2; reboot")},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.feedbackProduct ? s.feedbackProduct : "(none)") + " / " + s.productId);
        if (s.feedbackProduct)
            writeFile(feedbackProductFile, s.feedbackProduct);
        else
            ::unlink(feedbackProductFile);
        ReportError::set_product_version(s.productId, s.version);
        EXPECT_EQ(errorReportArguments(), s.words);
    }
}

TEST_F(FeedbackErrorReportTest, AllowedSendTakesOnlyTextSinceTheLastAttempt) {
    ASSERT_EQ(std::system("touch /var/zorvandel/feedback-enabled"), 0);
    setFeedbackAllowedByBuild(true);

    // Nothing collected: nothing to send, and the sender is not even written.
    sendErrorReport("nothing");
    EXPECT_FALSE(fileExists(errorReportSenderPath));
    EXPECT_EQ(logText().find("report-courier"), std::string::npos) << logText();

    ReportLog(-1) << "first failure" << std::endl;
    sendErrorReport("one");
    EXPECT_EQ(readFile(errorReportSenderPath), std::string(errorReportSenderImage()));
    EXPECT_NE(logText().find("Execute program '/opt/qsd/admin/bin/report-courier' 'install'"),
              std::string::npos)
        << logText();
    EXPECT_EQ(logText().find("Error report was not sent"), std::string::npos) << logText();
    EXPECT_EQ(logText().find("error occured"), std::string::npos) << logText();
    EXPECT_EQ(collected(), "");

    ReportLog(-1) << "second failure" << std::endl;
    EXPECT_EQ(collected(), "second failure\n");
}

TEST_F(FeedbackErrorReportTest, DisallowedSendsNothing) {
    struct Case {
        const char* name;
        bool build;
        const char* marker;  // null: undecided
    } cases[] = {
        {"administrator said no", true, "feedback-disabled"},
        {"build forbids", false, "feedback-enabled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(std::system("rm -f /var/zorvandel/feedback-*"), 0);
        if (c.marker) writeFile(std::string("/var/zorvandel/") + c.marker, "");
        setFeedbackAllowedByBuild(c.build);
        ReportLog(-1) << "failure" << std::endl;
        sendErrorReport("h");
        EXPECT_EQ(collected(), "");
        EXPECT_EQ(logText().find("Error report"), std::string::npos) << logText();
    }
}

// The sender is written once per process: these cases need a process of
// their own each, as ctest gives them (feedback_test.sh does not run them).
using ErrorReportSenderTest = FeedbackErrorReportTest;

// What stood at the sender's path is replaced in one step.
TEST_F(ErrorReportSenderTest, WrittenOncePerProcess) {
    ASSERT_EQ(std::system("mkdir -p /opt/qsd/admin/bin && ln -sfn /etc/passwd /opt/qsd/admin/bin/report-courier"), 0);
    const std::string passwd = readFile("/etc/passwd");

    EXPECT_EQ(installErrorReportUtility(), errorReportSenderPath);
    struct stat info;
    ASSERT_EQ(::lstat(errorReportSenderPath, &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    EXPECT_EQ(readFile(errorReportSenderPath), std::string(errorReportSenderImage()));
    EXPECT_EQ(readFile("/etc/passwd"), passwd);
    // Nothing but the sender is left in its directory.
    EXPECT_EQ(std::system("test \"$(ls -A /opt/qsd/admin/bin)\" = report-courier"), 0);

    writeFile(errorReportSenderPath, "changed");
    tryInstallErrorReportUtility();
    EXPECT_EQ(installErrorReportUtility(), errorReportSenderPath);
    EXPECT_EQ(readFile(errorReportSenderPath), "changed");
}

// A sender that cannot be written is logged and tried again at the next call.
TEST_F(ErrorReportSenderTest, FailedDeploymentIsLoggedAndRetried) {
    // A file where the directory must be.
    ASSERT_EQ(std::system("rm -rf /opt/qsd/admin && mkdir -p /opt/qsd && touch /opt/qsd/admin"), 0);
    tryInstallErrorReportUtility();
    EXPECT_NE(logText().find("rror occured while trying to install error report utility"), std::string::npos)
        << logText();
    EXPECT_THROW(installErrorReportUtility(), error);

    ASSERT_EQ(std::system("rm -f /opt/qsd/admin"), 0);
    EXPECT_EQ(installErrorReportUtility(), errorReportSenderPath);
    EXPECT_EQ(readFile(errorReportSenderPath), std::string(errorReportSenderImage()));
}

}  // namespace

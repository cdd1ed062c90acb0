/*
 * Checks how a notification mail is quoted and sent by letting it reach a shell script instead of
 * a real mailer. The script sits in a temporary directory placed first in PATH and writes its
 * arguments and input to files there, which the tests read back. A log capture shows whether a
 * failure was reported. The script must exist and PATH must be changed before send_mail is called.
 */
#include "common/notify_mail.h"

#include "common/Messages.h"
#include "namespace_child.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

using test_support::LogCapture;
using test_support::TempDir;

namespace {

// A file that cannot be opened gives an empty string, so a script that never ran shows up as a
// mismatch against the expected text.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Puts dir first in PATH while it lives, so that "mail" is our stand-in.
class PathFirst {
public:
    explicit PathFirst(const std::string& dir) {
        const char* path = std::getenv("PATH");
        saved_ = path ? path : "";
        setenv("PATH", (dir + ":" + saved_).c_str(), 1);
    }
    ~PathFirst() { setenv("PATH", saved_.c_str(), 1); }

private:
    std::string saved_;
};

// A mail command that records each argument on a line of its own, and its
// input, then ends with the given status.
void writeFakeMail(const TempDir& dir, int status) {
    // The quoted "$@" keeps an argument with blanks on one line, so a subject split into words
    // would change args.
    std::string script = dir.file("mail",
                                  "#!/bin/sh\n"
                                  "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + dir.path() + "/args'\n"
                                  "cat > '" + dir.path() + "/body'\n"
                                  "exit " + std::to_string(status) + "\n");
    // The stream creates the file without execute permission, and the PATH search needs it.
    chmod(script.c_str(), 0755);
}

}  // namespace

TEST(NotifyMailTest, CommandQuotesEveryWord) {
    const struct {
        const char* to;
        const char* subject;
        const char* command;
    } cases[] = {
        {"root", "Failed", "mail -s 'Failed' 'root'"},
        {"a@b.example", "Installation on host.example finished",
         "mail -s 'Installation on host.example finished' 'a@b.example'"},
        {"root; reboot", "it's $(id)", "mail -s 'it'\\''s $(id)' 'root; reboot'"},
    };
    for (const auto& c : cases) EXPECT_EQ(mail_command(c.to, c.subject), c.command);
}

TEST(NotifyMailTest, SendsThroughTheMailCommand) {
    const struct {
        const char* to;
        const char* subject;
    } cases[] = {
        {"root", "Failed"},
        // Neither may run anything: they reach mail as one argument each.
        {"root; touch PWNED", "it's `touch PWNED` $(touch PWNED)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subject);
        TempDir dir;
        writeFakeMail(dir, 0);
        // Declared after dir, so PATH is restored before the directory is removed.
        PathFirst path(dir.path());
        LogCapture log;
        const std::string body = "line one\nline two";
        send_mail(c.to, c.subject, body);
        EXPECT_EQ(readFile(dir.path() + "/args"), std::string("-s\n") + c.subject + "\n" + c.to + "\n");
        EXPECT_EQ(readFile(dir.path() + "/body"), body);
        EXPECT_EQ(log.text().find(Messages::get("err_send_mail")), std::string::npos);
        struct stat st;
        // A command run by the shell would leave its file in the working directory, hence the
        // check there as well as beside the script.
        EXPECT_NE(stat("PWNED", &st), 0);
        EXPECT_NE(stat((dir.path() + "/PWNED").c_str(), &st), 0);
    }
}

TEST(NotifyMailTest, FailingMailCommandIsLogged) {
    TempDir dir;
    // The script stores its input before it exits with 3, so the body can still be compared.
    writeFakeMail(dir, 3);
    PathFirst path(dir.path());
    LogCapture log;
    send_mail("root", "Failed", "body");
    EXPECT_EQ(readFile(dir.path() + "/body"), "body");
    EXPECT_NE(log.text().find(Messages::get("err_send_mail")), std::string::npos) << log.text();
}

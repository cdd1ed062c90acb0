// The command lines for the package tools: every value of ours reaches the
// tool as exactly one argument, unexpanded, whatever it holds. Each command
// runs through a real /bin/sh with stand-ins for the tools that print the
// arguments they were given.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/ChildProcess.h"
#include "common/strutil.h"
#include "packages/tools.h"

namespace {

// Holds what a shell treats specially: a space, both kinds of quote, both forms of command
// substitution, separators, a glob and a backslash. Each substitution would create a file of its
// own, so a trace shows which form was expanded.
const std::string hostile = "a b'c\"d$(touch pwned)`touch pwned2`;e*|f&g\\h";

class PkgToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name into this buffer, so it has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/mordival-pkgtools.XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        dir_ = pattern;
        bin_ = dir_ + "/bin";
        work_ = dir_ + "/work";
        mkdir(bin_.c_str(), 0755);
        mkdir(work_.c_str(), 0755);
        // Files that globs in the commands would match if they were left to
        // the shell.
        for (const char* name : {"gpg-pubkey-1", "a b'c\"dX", "e1"}) std::ofstream(work_ + "/" + name) << "x";
        for (const char* tool : {"rpm", "dpkg", "dpkg-query", "apt-cache", "apt-key", "apt-get",
                                 "debconf-set-selections"}) {
            const std::string path = bin_ + "/" + tool;
            // The arguments go through printf with %s, which leaves their backslashes alone. The
            // stream closes with the statement, so the script is complete before it is run.
            std::ofstream(path) << "#!/bin/sh\necho \"" << tool << "\"\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n";
            chmod(path.c_str(), 0755);
        }
        savedPath_ = get_env("PATH");
        set_env("PATH", bin_ + ":" + savedPath_);
    }
    void TearDown() override {
        // The path belongs to the whole process, so it is put back for the tests that follow.
        set_env("PATH", savedPath_);
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }

    // The tool's name and its arguments, one "[...]" line each.
    std::string run(std::string command) {
        // Tools named by absolute path get the stand-in too.
        static const char* const absolute[][2] = {
            {"/bin/rpm ", "rpm "}, {"/usr/bin/dpkg ", "dpkg "}, {"/usr/bin/apt-key ", "apt-key "}};
        for (const auto& a : absolute) {
            const std::string prefix = a[0];
            if (command.compare(0, prefix.size(), prefix) == 0) command = bin_ + "/" + a[1] + command.substr(prefix.size());
        }
        std::istringstream in;
        std::ostringstream out, err;
        // The command runs in the work directory, where the prepared files could match a glob and
        // where the touched files would appear.
        ChildProcess child = ChildProcess::start(command, in, out, err, work_);
        child.pump(false);
        child.close();
        return out.str();
    }

    std::string dir_, bin_, work_, savedPath_;
};

TEST_F(PkgToolsTest, ValuesArriveAsSingleLiteralArguments) {
    const std::string h = "[" + hostile + "]\n";
    struct Case {
        std::string command;
        std::string expected;
    } cases[] = {
        {pkgtools::rpmInstalledVersion(hostile), "rpm\n[-q]\n[--queryformat]\n[%{VERSION}\\n]\n" + h},
        {pkgtools::rpmImportKey(hostile), "rpm\n[--import]\n" + h},
        {pkgtools::rpmEraseKeys({hostile, "gpg-pubkey-1"}), "rpm\n[-e]\n[--allmatches]\n" + h + "[gpg-pubkey-1]\n"},
        {pkgtools::rpmInstalledKeys,
         "rpm\n[-qa]\n[gpg-pubkey*]\n[--queryformat]\n[%{Name}-%{Version}-%{Release} %{Summary}\\n]\n"},
        {pkgtools::dpkgStatusAndVersion(hostile), "dpkg-query\n[--show]\n[--showformat=${Status}\\n${Version}\\n]\n" + h},
        {pkgtools::dpkgControlFields(hostile), "dpkg\n[-I]\n" + h + "[control]\n"},
        {pkgtools::dpkgAddArchitecture(hostile), "dpkg\n[--add-architecture]\n" + h},
        {pkgtools::aptCachePolicyBatch({hostile, "x"}), "apt-cache\n[policy]\n" + h + "[x]\n"},
        {pkgtools::aptCachePolicyOf(hostile), "apt-cache\n[policy]\n" + h},
        {pkgtools::debconfSetSelections(hostile), "debconf-set-selections\n" + h},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(c.expected, run(c.command));
    }
    // Only the end of the output is compared: the value must be the last argument, whatever query
    // format comes before it.
    const std::string fileRecord = run(pkgtools::rpmFileRecord(hostile));
    EXPECT_EQ(h, fileRecord.substr(fileRecord.size() - h.size()));
    // access() returns 0 for an existing file, so a nonzero result shows that the substitution did
    // not run.
    EXPECT_NE(0, access((work_ + "/pwned").c_str(), F_OK));
    EXPECT_NE(0, access((work_ + "/pwned2").c_str(), F_OK));
}

TEST_F(PkgToolsTest, AptGetCommandLine) {
    // The pieces are joined without separators, so each must bring the spaces it needs. The target
    // release reaches the tool with a literal "*" added, and the empty package name adds no
    // argument, so the output ends at "[bar-]".
    const std::string command = std::string(pkgtools::aptGetPrefix) + pkgtools::aptTargetRelease(hostile) +
                                pkgtools::aptGetPlanVerb + pkgtools::aptPackageArgument(hostile) +
                                pkgtools::aptPackageArgument("foo=1:2.0-1") + pkgtools::aptPackageArgument("bar-") +
                                pkgtools::aptPackageArgument("");
    EXPECT_EQ(
        "apt-get\n[--assume-yes]\n[--show-upgraded]\n[--purge]\n[--no-reinstall]\n[-o]\n[APT::Get::List-Cleanup=true]\n"
        "[-o]\n[Dpkg::options::=--force-confdef]\n[-o]\n[Dpkg::options::=--force-confold]\n"
        "[-t]\n[" + hostile + "*]\n[--just-print]\n[install]\n[" + hostile + "]\n[foo=1:2.0-1]\n[bar-]\n",
        run(command));
    EXPECT_EQ("", pkgtools::aptPackageArgument(""));
}

TEST_F(PkgToolsTest, ListCommandsAsTheToolsSeeThem) {
    // Only the fixed start of each list command is compared, so its query format can change
    // without touching these checks.
    const std::string brief = "rpm\n[-qa]\n[--queryformat]\n";
    EXPECT_EQ(brief, run(pkgtools::rpmBriefList).substr(0, brief.size()));
    const std::string debian = "dpkg-query\n[--show]\n";
    EXPECT_EQ(debian, run(pkgtools::dpkgBriefQuery).substr(0, debian.size()));
    // The query formats reach the tools with their "\n" escapes intact.
    const std::string full = run(pkgtools::rpmFullList);
    // The doubled backslash in this literal stands for a backslash and an "n" as two characters. A
    // real line break in the output would mean that the escape was resolved before it reached the
    // tool.
    EXPECT_NE(std::string::npos, full.find("[P:%{FILENAMES}\\nm:%{FILEMODES}\\n5:%{FILEMD5S}%{FILELINKTOS}\\n]"));
}

}  // namespace

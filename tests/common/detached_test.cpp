#include "common/detached.h"

#include "common/Messages.h"
#include "common/error.h"
#include "common/shell_quote.h"
#include "process_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class DetachedTest : public ProcessTest {
protected:
    // A control-group file system in miniature under the test directory:
    // the named groups get a tasks file holding "old".
    std::string makeCgroupTree(std::initializer_list<const char*> groups) {
        const std::string root = dir + "/cgroup";
        mkdir(root.c_str(), 0700);
        for (const char* group : groups) {
            std::string path = root;
            std::istringstream parts(group);
            std::string part;
            while (std::getline(parts, part, '/')) {
                path += "/" + part;
                mkdir(path.c_str(), 0700);
            }
            writeFile(path + "/tasks", "old");
        }
        return root;
    }

    static const char* const* allGroups() {
        static const char* const groups[] = {"systemd/user/root", "systemd/system.slice", "cpu", "cpuacct"};
        return groups;
    }

    // The parent of a process, from /proc.
    static pid_t parentOf(pid_t pid) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos) return -1;
        std::istringstream rest(text.substr(close + 2));
        char state;
        pid_t parent = -1;
        rest >> state >> parent;
        return parent;
    }
};

}  // namespace

TEST_F(DetachedTest, WritesZeroIntoEveryGroup) {
    const std::string root = makeCgroupTree({"systemd/user/root", "systemd/system.slice", "cpu", "cpuacct"});
    detach_from_cgroups_under(root);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(readFile(root + "/" + allGroups()[i] + "/tasks"), "0\n") << allGroups()[i];
    EXPECT_EQ(fileLog().find("Warning"), std::string::npos) << fileLog();
}

TEST_F(DetachedTest, MissingGroupIsAWarningAndTheOthersAreStillJoined) {
    const std::string root = makeCgroupTree({"systemd/system.slice", "cpu", "cpuacct"});
    detach_from_cgroups_under(root);
    EXPECT_NE(fileLog().find("Warning: Failed to attach to cgroup " + root +
                             "/systemd/user/root/tasks, installer might be unexpectedly killed later by the system\n"),
              std::string::npos)
        << fileLog();
    EXPECT_FALSE(exists(root + "/systemd/user/root/tasks"));  // never created
    for (int i = 1; i < 4; ++i) EXPECT_EQ(readFile(root + "/" + allGroups()[i] + "/tasks"), "0\n") << allGroups()[i];
}

TEST_F(DetachedTest, NoSystemdHierarchyMeansNothingIsDone) {
    // Once missing, once a plain file where the directory should be.
    for (bool asFile : {false, true}) {
        const std::string root = makeCgroupTree({"cpu", "cpuacct"});
        if (asFile) writeFile(root + "/systemd", "");
        detach_from_cgroups_under(root);
        EXPECT_EQ(readFile(root + "/cpu/tasks"), "old");
        EXPECT_EQ(readFile(root + "/cpuacct/tasks"), "old");
        EXPECT_EQ(fileLog(), "");
    }
}

TEST_F(DetachedTest, CommandReadsExactlyTheInputText) {
    const std::string target = dir + "/received";
    const std::string text = "first line\nsecond 'quoted' line without end";
    run_detached_from_cgroups("cat > " + shell_quote(target + ".tmp") + " && mv " + shell_quote(target + ".tmp") +
                                  " " + shell_quote(target),
                              text);
    EXPECT_EQ(waitForFile(target), text);
    EXPECT_NE(fileLog().find("Execute command cat > "), std::string::npos) << fileLog();
}

TEST_F(DetachedTest, CommandOutlivesTheCallAndIsNotOurChild) {
    const std::string pidFile = dir + "/pid";
    const std::string go = dir + "/go";
    const std::string done = dir + "/done";
    // It goes on only when the test lets it, after the call has returned;
    // its output goes nowhere, yet writing it does not fail.
    run_detached_from_cgroups("echo $$ > " + shell_quote(pidFile + ".tmp") + "; mv " + shell_quote(pidFile + ".tmp") +
                              " " + shell_quote(pidFile) + "; i=0; while [ ! -e " + shell_quote(go) +
                              " ] && [ $i -lt 6000 ]; do sleep 0.01; i=$((i + 1)); done" +
                              "; echo output; echo problem >&2; echo $? > " + shell_quote(done));
    EXPECT_FALSE(exists(done)) << "the call waited for the command";

    const pid_t command = std::atoi(waitForFile(pidFile).c_str());
    ASSERT_GT(command, 0);
    EXPECT_NE(parentOf(command), getpid());
    writeFile(go, "");
    EXPECT_EQ(waitForFile(done), "0\n");
    EXPECT_EQ(mailLog().find("problem"), std::string::npos);
}

TEST_F(DetachedTest, ProgramStartedReportsItsProcessId) {
    // The id is the program's own (the service mode stops it by this id),
    // not that of the child that forked it.
    const std::string pidFile = dir + "/program-pid";
    pid_t started = -1;
    ASSERT_TRUE(run_detached_from_cgroups(
        {"/bin/sh", "-c", "echo $$ > \"$0.tmp\" && mv \"$0.tmp\" \"$0\"", pidFile}, std::string(), &started));
    ASSERT_GT(started, 0);
    EXPECT_EQ(std::atoi(waitForFile(pidFile).c_str()), started);

    started = -1;
    EXPECT_FALSE(run_detached_from_cgroups({"/nonexistent/program"}, std::string(), &started));
    EXPECT_EQ(started, 0);  // exec failed: nothing to watch
}

TEST_F(DetachedTest, ShellThatCannotBeExecutedIsLogged) {
    run_detached_from_cgroups(unexecutableCommand(), std::string("ignored input"));
    EXPECT_NE(mailLog().find(Messages::get("err_exec_systemfail") + " (" + std::strerror(E2BIG) + ")."),
              std::string::npos)
        << mailLog();
}

// A program started without a shell gets its words as they are: a word full
// of shell syntax stays one argument and runs nothing.
TEST_F(DetachedTest, ProgramWordsAreDataAndTheInputArrivesWhole) {
    // Read by a shell, this name would run three commands in the current directory.
    const std::string target = dir + "/a b;touch pwned1;'$(touch pwned2)`touch pwned3`";
    std::string text = "report\n";
    text += std::string(200000, 'x');  // more than a pipe holds
    text += '\0';
    text += "end";
    EXPECT_TRUE(run_detached_from_cgroups(
        {"/bin/sh", "-c", "cat > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"", "sh", target}, text));
    const std::string received = waitForFile(target);
    EXPECT_EQ(received.size(), text.size());
    EXPECT_TRUE(received == text);
    for (const char* name : {"pwned1", "pwned2", "pwned3"}) EXPECT_FALSE(exists(name)) << name;
}

// Input that the program does not take is reported, and costs us no SIGPIPE.
TEST_F(DetachedTest, ProgramThatDoesNotTakeItsInputIsReported) {
    struct Case {
        const char* name;
        std::vector<std::string> argv;
    } cases[] = {
        {"stops reading", {"/bin/true"}},
        {"cannot be executed", {dir + "/missing-program"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(run_detached_from_cgroups(c.argv, std::string(4 << 20, 'r')));
    }
    EXPECT_NE(mailLog().find(Messages::get("err_exec_systemfail") + " (" + std::strerror(ENOENT) + ")."),
              std::string::npos)
        << mailLog();
    EXPECT_THROW(run_detached_from_cgroups(std::vector<std::string>{"true"}, std::string()), error);
}

// Examination scripts: which declarations apply to a selection, and real
// scripts fetched from a directory source and from a loopback HTTP server,
// run, and their failures formatted.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/md5rep.h"
#include "common/shell_quote.h"
#include "engine/ComponentsExamine.h"
#include "sources/FileFetcher.h"
#include "tests/components/tree_test_support.h"
#include "tests/sources/download_test_support.h"

namespace {

// The digests stay empty here; tests that need them set them afterwards. script_dir is relative
// and matches the "quarn/12/" directory that SetUp creates below the source, so the same
// declaration works for a local directory and for a server URL.
BuildInfExamine declared(const std::string& scope, const std::string& name, const std::string& script,
                         const std::string& launcher = "", const std::string& options = "") {
    BuildInfExamine e;
    e.scope = scope;
    e.name = name;
    e.script = script;
    e.launcher = launcher;
    e.options = options;
    e.script_dir = "quarn/12/";
    return e;
}

// A file that cannot be read gives an empty string, which leaves the declaration without a digest.
std::string digestOf(const std::string& path) {
    char digest[md5_text_length];
    return md5_file(path.c_str(), digest) ? std::string(digest) : std::string();
}

class ExamineTest : public tree_test::TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        source = dir + "/source/";
        scripts = source + "quarn/12/";
        // Both paths pass through a shell, hence the quoting. A failed mkdir stops the test here,
        // before scripts are written into a directory that does not exist.
        ASSERT_EQ(0, std::system(("mkdir -p " + shell_quote(scripts) + " " + shell_quote(dir + "/target")).c_str()));
    }
    // The temporary stream is closed at the end of the statement, so the script is complete on
    // disk before anything runs it. No execute permission is set.
    void script(const std::string& name, const std::string& body) {
        std::ofstream(scripts + name) << "#!/bin/sh\n" << body << "\n";
    }
    // Tests fill in the examinations through the returned reference, after the node was added.
    // That works because the manager refers to this same object.
    QmComponent& selected(const std::string& name, int mode) {
        std::shared_ptr<QmComponent> c = component(name, mode);
        c->selection = QmComponent::SELECTED;
        manager.addNode(c);
        return *c;
    }

    std::string source;
    std::string scripts;
    ComponentManager manager;
};

TEST_F(ExamineTest, CollectionFollowsScopeAndMode) {
    // With the build in install mode the pre_upgrade entry drops out, and post_install goes to the
    // post list.
    build->examine = {declared("pre_any", "build-any", "any.sh"), declared("pre_upgrade", "build-upgrade", "up.sh"),
                      declared("post_install", "build-post", "post.sh")};
    QmComponent& a = selected("a", QmComponent::INSTALL);
    a.examine = {declared("pre_install", "a-install", "a.sh"), declared("pre_upgrade", "a-upgrade", "a.sh"),
                 declared("pre_any", "shared", "s.sh", "", "-x")};
    QmComponent& b = selected("b", QmComponent::INSTALL);
    // The first entry repeats the one of component a down to its options, the second differs by
    // "-y". Together with a's own entry that makes three declarations, of which two remain:
    // shared(a) and shared(b). The unknown scope "nonsense" lands in neither list.
    b.examine = {declared("pre_any", "shared", "s.sh", "", "-x"), declared("pre_any", "shared", "s.sh", "", "-y"),
                 declared("nonsense", "n", "n.sh")};
    QmComponent& uptodate = selected("c", QmComponent::UP2DATE);
    // Being selected is not enough: an up-to-date component contributes nothing, even with a
    // pre_any scope.
    uptodate.examine = {declared("pre_any", "never", "never.sh")};

    FileFetcher fetcher(source, dir + "/target");
    ComponentsExamine examine(&manager, &fetcher);
    std::vector<std::string> pre;
    // The context tells where a declaration came from: "quarn 1" for the build, the component's
    // own name otherwise.
    for (const Examination& e : examine.preList()) pre.push_back(e.name + "(" + e.context + ")");
    // The release is not installed: the build's examinations run in install
    // mode, once however many of its components are selected.
    EXPECT_EQ((std::vector<std::string>{"build-any(quarn 1)", "a-install(a)", "shared(a)", "shared(b)"}), pre);
    ASSERT_EQ(1u, examine.postList().size());
    EXPECT_EQ("build-post", examine.postList()[0].name);

    ComponentsExamine empty(&manager, &fetcher);
    // With no components there is nothing that could fail, so the examination succeeds and the log
    // says why.
    ComponentManager none;
    ComponentsExamine nothing(&none, &fetcher);
    EXPECT_TRUE(nothing.doPreExamine());
    EXPECT_TRUE(logged("ComponentsExamine::doPreExamine: no components for examination"));
}

// Exit codes 0, 1 and 2 of scripts fetched from the update source: a
// directory, then a loopback HTTP server.
TEST_F(ExamineTest, RunsFetchedScriptsAndKeepsTheirFailures) {
    script("pass.sh", "echo fine");
    // The two streams are kept apart: "out" ends up in the result's output, the stderr lines in
    // its error text. Exit code 1 makes a failure that is not critical, exit code 2 a critical
    // one.
    script("warn.sh", "echo out; echo '  first problem  ' >&2; echo 'second problem' >&2; exit 1");
    script("stop.sh", "echo critical >&2; exit 2");
    // Writes its arguments beside itself, each followed by a bar, so the place of the file shows
    // which copy of the script ran.
    script("args.sh", "printf '%s|' \"$@\" > \"$(dirname \"$0\")/args\"; exit 0");
    // The launcher receives the script's path as its first argument. Because of exec, the exit
    // code of the script becomes that of the launcher, and the 2 from stop.sh arrives unchanged.
    script("launcher.sh", "exec sh \"$@\"");
    // A script name that reaches out of the build's directory is refused.
    QmComponent& a = selected("a", QmComponent::INSTALL);
    // Five declarations give three results: "pass" and "args" exit with 0 and leave none.
    a.examine = {declared("pre_any", "pass", "pass.sh"), declared("pre_any", "warn", "warn.sh"),
                 declared("pre_any", "args", "args.sh", "", "--one 'two words'"),
                 declared("pre_any", "launched", "stop.sh", "launcher.sh"),
                 declared("pre_any", "escape", "../../escape.sh")};

    download_test::HttpServer server;
    for (int round = 0; round < 2; ++round) {
        std::string base = source;
        if (round == 1) {
            ASSERT_TRUE(server.start(source, dir + "/http.log"));
            base = server.url();
            // Over plain HTTP a script runs only with its digest.
            for (BuildInfExamine& e : a.examine) {
                // The loop changes the component's own declarations, so it has to finish before
                // the examination object below is built from them. No file exists for the "escape"
                // entry, so its digest stays empty.
                e.md5 = digestOf(scripts + e.script);
                if (!e.launcher.empty()) e.launcher_md5 = digestOf(scripts + e.launcher);
            }
        }
        // Each round has its own target directory, so files of one round cannot stand in for those
        // of the other.
        FileFetcher fetcher(base, dir + "/target" + std::to_string(round));
        ComponentsExamine examine(&manager, &fetcher);
        EXPECT_FALSE(examine.doPreExamine()) << round;
        EXPECT_FALSE(examine.doPreExamineAndCheckForCriticalIssues()) << round;
        const std::vector<ExamineResult>& results = examine.preResults();
        // Both calls above ran on the same object, yet three results are expected and not six: a
        // second examination does not pile its results onto the first.
        ASSERT_EQ(3u, results.size()) << round;
        EXPECT_EQ("warn", results[0].name);
        EXPECT_EQ("out\n", results[0].output);
        EXPECT_FALSE(results[0].critical);
        EXPECT_EQ("launched", results[1].name);
        EXPECT_TRUE(results[1].critical);
        EXPECT_EQ("escape", results[2].name);
        EXPECT_FALSE(results[2].critical);
        // The message names the bare file name, without the leading "../../" of the declaration.
        EXPECT_NE(std::string::npos, results[2].error.find("Failed to launch the checking script 'escape.sh'."))
            << results[2].error;
        // A local script runs in place in the source directory, while one from the server runs
        // from its downloaded copy in the target.
        const std::string args = readFile(round == 0 ? scripts + "args" : dir + "/target1/quarn/12/args");
        // The single quotes in the options keep "two words" together as one argument.
        EXPECT_EQ("--one|two words|", args) << round;
        const std::string formatted = ExamineResultFormatter().format(results);
        // Each name is followed by its error lines, trimmed and then indented by two blanks; the
        // standard output "out" does not appear. The comparison stops after "escape" because the
        // wording below it is not pinned here.
        const std::string expected = "warn\n  first problem\n  second problem\nlaunched\n  critical\nescape\n";
        EXPECT_EQ(expected, formatted.substr(0, expected.size())) << round;
    }
    server.stop();
}

TEST_F(ExamineTest, AScriptWithAWrongDigestDoesNotRun) {
    script("check.sh", "touch \"$(dirname \"$0\")/ran\"; exit 0");
    BuildInfExamine good = declared("pre_any", "good", "check.sh");
    char digest[md5_text_length];
    ASSERT_NE(nullptr, md5_file((scripts + "check.sh").c_str(), digest));
    good.md5 = digest;
    BuildInfExamine bad = declared("pre_any", "bad", "check.sh", "", "-x");
    bad.md5 = std::string(32, '0');
    selected("a", QmComponent::INSTALL).examine = {bad};
    FileFetcher fetcher(source, dir + "/target");
    {
        // The bad declaration has to be examined first: both share one script, and the good run
        // creates the very file whose absence is checked here.
        ComponentsExamine examine(&manager, &fetcher);
        EXPECT_FALSE(examine.doPreExamine());
        ASSERT_EQ(1u, examine.preResults().size());
        EXPECT_NE(0, ::access((scripts + "ran").c_str(), F_OK)) << "a script with a wrong digest ran";
    }
    // A second manager, since the fixture's one still holds the component with the wrong digest.
    ComponentManager other;
    std::shared_ptr<QmComponent> c = component("b", QmComponent::INSTALL);
    c->selection = QmComponent::SELECTED;
    c->examine = {good};
    other.addNode(c);
    ComponentsExamine examine(&other, &fetcher);
    EXPECT_TRUE(examine.doPreExamine());
    // Shows that the script does leave its mark when it runs, which gives the earlier check for a
    // missing file its meaning.
    EXPECT_EQ(0, ::access((scripts + "ran").c_str(), F_OK));
}

// The options of a declaration are the script's arguments: whatever shell
// syntax they hold reaches the script as text and runs nothing.
TEST_F(ExamineTest, OptionsAreArgumentsNeverShellText) {
    script("args.sh", "printf '%s|' \"$@\" > \"$(dirname \"$0\")/args\"; exit 0");
    script("launcher.sh", "exec sh \"$@\"");
    const std::string marker = dir + "/injected";
    // Options are split at blanks, quotes group words and are removed, and everything else stays
    // literal. The text '$(touch MARK)' "x y" thus becomes two arguments, while the unquoted
    // $(touch MARK) becomes two pieces, "$(touch" and "MARK)".
    const struct {
        const char* options;
        const char* arguments;
    } cases[] = {
        {"; touch MARK", ";|touch|MARK|"},
        {"$(touch MARK)", "$(touch|MARK)|"},
        {"`touch MARK`", "`touch|MARK`|"},
        {"a && touch MARK", "a|&&|touch|MARK|"},
        {"'$(touch MARK)' \"x y\"", "$(touch MARK)|x y|"},
        {"--port=80 > MARK", "--port=80|>|MARK|"},
        {"", "|"},  // printf's format once, with no argument
    };
    for (const auto& c : cases) {
        std::string options = c.options, expected = c.arguments;
        // MARK stands for a path known only at run time. The list holds pointers so that the
        // strings themselves are changed, and the inner loop ends because the path put in is
        // expected to contain no MARK.
        for (std::string* text : {&options, &expected})
            for (std::string::size_type at; (at = text->find("MARK")) != std::string::npos;)
                text->replace(at, 4, marker);
        // The launcher passes its arguments on through a further shell, so the words must survive
        // both routes unchanged.
        for (bool launched : {false, true}) {
            // Hides the fixture's manager, so each run examines exactly one component.
            ComponentManager manager;
            std::shared_ptr<QmComponent> comp = component("a", QmComponent::INSTALL);
            comp->selection = QmComponent::SELECTED;
            comp->examine = {declared("pre_any", "args", "args.sh", launched ? "launcher.sh" : "", options)};
            manager.addNode(comp);
            // Direct and launched runs expect the same text, so a file left from the previous run
            // would hide a script that did not run.
            std::remove((scripts + "args").c_str());
            FileFetcher fetcher(source, dir + "/target");
            ComponentsExamine examine(&manager, &fetcher);
            EXPECT_TRUE(examine.doPreExamine()) << c.options;
            EXPECT_EQ(expected, readFile(scripts + "args")) << c.options << (launched ? " (launched)" : "");
            EXPECT_NE(0, ::access(marker.c_str(), F_OK)) << c.options << ": the options ran a command";
        }
    }
}

// A script without a digest runs from a local directory (above) and over
// HTTPS; over plain HTTP it is refused, not run.
TEST_F(ExamineTest, AScriptWithoutDigestIsNotRunFromAPlainHttpSource) {
    script("check.sh", "touch \"$(dirname \"$0\")/ran\"; exit 0");
    script("launcher.sh", "exec sh \"$@\"");
    BuildInfExamine plain = declared("pre_any", "plain", "check.sh");
    BuildInfExamine launched = declared("pre_any", "launched", "check.sh", "launcher.sh");
    // Script and launcher are checked separately: a digest for one does not cover the other, and
    // the second error below names the launcher.
    launched.md5 = digestOf(scripts + "check.sh");  // the launcher has none
    selected("a", QmComponent::INSTALL).examine = {plain, launched};
    download_test::HttpServer server;
    ASSERT_TRUE(server.start(source, dir + "/http.log"));
    FileFetcher fetcher(server.url(), dir + "/target");
    ComponentsExamine examine(&manager, &fetcher);
    EXPECT_FALSE(examine.doPreExamine());
    ASSERT_EQ(2u, examine.preResults().size());
    EXPECT_NE(std::string::npos, examine.preResults()[0].error.find("gives no MD5 checksum for the checking script "
                                                                    "'check.sh'"))
        << examine.preResults()[0].error;
    EXPECT_NE(std::string::npos, examine.preResults()[1].error.find("'launcher.sh'")) << examine.preResults()[1].error;
    // Looks in the target directory, since a downloaded copy would leave its mark there.
    EXPECT_NE(0, ::access((dir + "/target/quarn/12/ran").c_str(), F_OK)) << "an unchecked script ran";
    server.stop();

    // FTP is refused the same way; over HTTPS (verified) the script is
    // fetched, so what fails there is the transfer to a closed port (tried
    // once: each retry would wait its pause).
    download_test::runOptions().downloadRetryCount = 0;
    // The component still lists "plain" first, so the first result concerns a script without a
    // digest under both schemes.
    for (const char* base : {"ftp://127.0.0.1:1/", "https://127.0.0.1:1/"}) {
        FileFetcher remote(base, dir + "/target2");
        ComponentsExamine closed(&manager, &remote);
        EXPECT_FALSE(closed.doPreExamine()) << base;
        ASSERT_FALSE(closed.preResults().empty()) << base;
        const bool refused =
            closed.preResults()[0].error.find("gives no MD5 checksum") != std::string::npos;
        // compare() returns 0 when the first four characters are "ftp:", so a refusal is expected
        // for that address, and for the HTTPS one an error of another kind.
        EXPECT_EQ(std::string(base).compare(0, 4, "ftp:") == 0, refused) << base << ": " << closed.preResults()[0].error;
    }
}

}  // namespace

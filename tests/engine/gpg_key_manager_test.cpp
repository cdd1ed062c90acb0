// The key managers against the real tools: keys are made with gpg for each
// test, written as APT keyrings through gpg or imported through rpm, and looked
// up in their keyrings.
// Where rpm's own output cannot show a case (lines it would never print, the
// temporary file as the tool sees it), /usr/bin/rpm is replaced by a script in
// the sandbox's private copy of the root.

#include <glob.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/Opsys.h"
#include "common/error.h"
#include "engine/GpgKeyManager.h"
#include "tests/common/log_test_support.h"
#include "tests/engine/engine_test_support.h"

namespace {

// User ids of the two keys a yum import has to erase. The tests generate real keys from them and
// put the same text into prepared rpm lists, so the spelling must stay the one YumGpgKeyManager
// looks for.
const std::string kFormerPackaging = "Quarn Packaging <packaging@example.com>";
const std::string kFormerBuild = "Quarn Build Service <build@example.com>";

struct CommandResult {
    int status;
    std::string output;
};

// Standard output and error of a shell command, and its exit code.
CommandResult run(const std::string& command) {
    // The status stays -1 when the shell can't be started or is ended by a signal, so comparing it
    // with 0 fails in those cases too.
    CommandResult result{-1, std::string()};
    // The redirection is appended as text: in a list such as "a && b" it applies to the last
    // command only.
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    // pclose() waits for the shell to end and gives a wait status; the exit code has to be taken
    // out of it.
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeText(const std::string& path, const std::string& text, mode_t mode = 0644) {
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the mode is set. The chmod makes the mode exact whatever the umask is.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    ::chmod(path.c_str(), mode);
}

// Key directories and files in /tmp, of this installer and of earlier ones.
std::vector<std::string> leftoverTempFiles() {
    std::vector<std::string> found;
    // The first pattern finds plain key files, the second the directories that hold a
    // gpg.public.key file. makeKey() works in /tmp/gpg-home.*, which neither pattern matches, so
    // its own directory doesn't count as a leftover.
    for (const char* pattern : {"/tmp/gpg.public.key.*", "/tmp/mordival-gpg.*"}) {
        glob_t matches;
        // A pattern without matches makes glob() return an error code, and nothing is added for
        // it. A symbolic link is listed under its own name.
        if (::glob(pattern, 0, nullptr, &matches) == 0) {
            for (std::size_t i = 0; i < matches.gl_pathc; ++i) found.push_back(matches.gl_pathv[i]);
        }
        ::globfree(&matches);
    }
    return found;
}

// The armoured public key of a fresh throwaway key with the given user id.
std::string makeKey(const std::string& userId) {
    // mkdtemp() writes the final name over the X's, so this has to be a writable array.
    char home[] = "/tmp/gpg-home.XXXXXX";
    if (!::mkdtemp(home)) return std::string();
    // With a home directory of its own, gpg holds just the one new key, and the export below needs
    // no key name to pick it. Home and user id stand in single quotes, so a user id must not
    // contain one.
    const std::string env = "GNUPGHOME='" + std::string(home) + "' ";
    const CommandResult made = run(env + "gpg --batch --passphrase '' --quick-generate-key '" + userId +
                                   "' rsa2048 sign never");
    // These checks don't end the function, so the directory is removed below even when gpg failed.
    EXPECT_EQ(0, made.status) << made.output;
    const CommandResult exported = run(env + "gpg --batch --armor --export 2>/dev/null");
    EXPECT_EQ(0, exported.status);
    run("rm -rf '" + std::string(home) + "'");
    return exported.output;
}

// What the build description's reader makes of a key: every run of white
// space becomes one blank.
std::string condense(const std::string& text) {
    // Blanks at both ends vanish as well: "a\n\nb\n" becomes "a b". The blank line that ends the
    // armour headers therefore leaves no trace, and restoreArmourLines() has to find that place
    // again.
    std::string result;
    std::istringstream in(text);
    std::string word;
    while (in >> word) result += (result.empty() ? "" : " ") + word;
    return result;
}

// ---------------------------------------------------------------------------
// Rebuilding the lines of a condensed key.

struct ArmourCase {
    // Printed when the case fails, since all cases run in one loop.
    const char* name;
    std::string given;
    std::string expected;
};

const std::string kHead = "-----BEGIN PGP PUBLIC KEY BLOCK-----";
const std::string kFoot = "-----END PGP PUBLIC KEY BLOCK-----";
// Body lines have the full armour width of 64 characters: kLine1 is 64 times 'A', kLine2 is 60 + 4
// and brings in '+', '/' and digits. kLast is the shorter last line of a body.
const std::string kLine1(64, 'A');
const std::string kLine2 = std::string(60, 'b') + "+/90";
const std::string kLast = "QZsC";

TEST(RestoreArmourLines, RebuildsCondensedBlocksAndLeavesOthersAlone) {
    const std::string body = kLine1 + "\n" + kLine2 + "\n" + kLast + "\n";
    const std::string condensedBody = kLine1 + " " + kLine2 + " " + kLast;
    // The empty line after the head separates armour headers from data and is expected even when
    // there are no headers. No newline follows the foot.
    const std::string lined = kHead + "\n\n" + body + "=SHqU\n" + kFoot;
    // The first seven cases are rebuilt, the rest must come back byte for byte. In "Comment: made:
    // today by hand" the word "made:" belongs to the value and must not open a header line of its
    // own, while "Comment:" after "GnuPG v1" does. A line break anywhere in the block, even just
    // after the head, means the text is left as it is. So does a block without a matching foot,
    // without a body, or with words that aren't base64.
    const ArmourCase cases[] = {
        {"condensed, no headers", kHead + " " + condensedBody + " =SHqU " + kFoot, lined},
        {"condensed, headers with several words",
         kHead + " Version: GnuPG v1 Comment: made: today by hand " + condensedBody + " =SHqU " + kFoot,
         kHead + "\nVersion: GnuPG v1\nComment: made: today by hand\n\n" + body + "=SHqU\n" + kFoot},
        {"header value that looks like base64 but is short",
         kHead + " Comment: abcd " + condensedBody + " =SHqU " + kFoot,
         kHead + "\nComment: abcd\n\n" + body + "=SHqU\n" + kFoot},
        {"no checksum line", kHead + " " + condensedBody + " " + kFoot, kHead + "\n\n" + body + kFoot},
        {"surrounding blanks", "  " + kHead + " " + condensedBody + " =SHqU " + kFoot + "  ", lined},
        {"text before and after", "our key: " + kHead + " " + condensedBody + " =SHqU " + kFoot + " thanks",
         "our key:\n" + lined + "\nthanks"},
        {"two blocks on one line",
         kHead + " " + condensedBody + " =SHqU " + kFoot + " " + kHead + " " + kLine1 + " =AbCd " + kFoot,
         lined + "\n" + kHead + "\n\n" + kLine1 + "\n=AbCd\n" + kFoot},
        {"still has its lines", lined + "\n", lined + "\n"},
        {"lines only inside the block", kHead + " \n" + condensedBody + " =SHqU " + kFoot,
         kHead + " \n" + condensedBody + " =SHqU " + kFoot},
        {"not armoured at all", "garbage in, garbage out", "garbage in, garbage out"},
        {"empty", "", ""},
        {"footer missing", kHead + " " + condensedBody, kHead + " " + condensedBody},
        {"footer of another kind", kHead + " " + condensedBody + " -----END PGP SIGNATURE-----",
         kHead + " " + condensedBody + " -----END PGP SIGNATURE-----"},
        {"nothing inside", kHead + " " + kFoot, kHead + " " + kFoot},
        {"header without body", kHead + " Version: x " + kFoot, kHead + " Version: x " + kFoot},
        {"not base64 inside", kHead + " some words! " + kFoot, kHead + " some words! " + kFoot},
    };
    for (const ArmourCase& c : cases) EXPECT_EQ(c.expected, restoreArmourLines(c.given)) << c.name;
}

TEST(RestoreArmourLines, GivesBackTheLinesOfARealKey) {
    ENGINE_SANDBOX_ONLY();
    std::string key = makeKey("Round Trip <round@example.invalid>");
    // Without this check a failed makeKey() could go unnoticed: an empty key condenses to empty
    // text, comes back empty, and the comparison would hold.
    ASSERT_NE(std::string::npos, key.find(kFoot));
    // Condensing drops the final newline and the rebuilt block doesn't get one, so it is taken off
    // before comparing.
    key.erase(key.find_last_not_of('\n') + 1);
    EXPECT_EQ(key, restoreArmourLines(condense(key)));
}

// ---------------------------------------------------------------------------
// Which manager the system gets. The description of the machine is detected
// once per process, so each vendor runs in a process of its own (as ctest
// runs every case); anywhere else the case is skipped.

struct CreateCase {
    const char* vendor;
    const char* manager;  // "apt", "yum" or "" for the error
};

// Found by GoogleTest through the namespace of CreateCase; failure messages then show the vendor
// instead of the raw bytes of the struct.
void PrintTo(const CreateCase& c, std::ostream* os) { *os << c.vendor; }

// Empty, because TEST_P needs a fixture class that carries the parameter type.
class GpgKeyManagerCreate : public ::testing::TestWithParam<CreateCase> {};

TEST_P(GpgKeyManagerCreate, FollowsTheOperatingSystemFamily) {
    const CreateCase& c = GetParam();
    // The override counts only if the next call of instance() is the first in this process. It is
    // put back straight after, before any check can leave the test, so other tests don't inherit
    // it.
    const std::string saved = Opsys::override_vendor;
    Opsys::override_vendor = c.vendor;
    const std::string detected = Opsys::instance().vendor();
    Opsys::override_vendor = saved;
    // A description made earlier keeps its vendor, and create() would then choose for that system
    // instead of this case's. If it happens to be the same vendor, the case still runs.
    if (detected != c.vendor) GTEST_SKIP() << "the system was described earlier in this process";

    const std::string expected = c.manager;
    if (expected.empty()) {
        try {
            // Should create() return a manager after all, it is deleted before the failure is
            // reported.
            delete GpgKeyManager::create();
            FAIL() << "no error for " << c.vendor;
        } catch (const error& e) {
            EXPECT_EQ("GpgKeyManager is not implemented for current OS\n", e.text());
            EXPECT_EQ(1, e.cls);
            EXPECT_EQ(1, e.repeat);
            EXPECT_EQ(1, e.sysState);
            EXPECT_EQ(3, e.support);
        }
        return;
    }
    std::unique_ptr<GpgKeyManager> manager(GpgKeyManager::create());
    // Both casts are checked in each case, so "apt" means the apt manager and not the yum one. A
    // null result fails as well, since a cast of null gives null.
    EXPECT_EQ(expected == "apt", dynamic_cast<AptGpgKeyManager*>(manager.get()) != nullptr);
    EXPECT_EQ(expected == "yum", dynamic_cast<YumGpgKeyManager*>(manager.get()) != nullptr);
}

// The last argument names each case after its vendor, for example
// "FollowsTheOperatingSystemFamily/Debian". GoogleTest accepts letters, digits and underscores
// there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(Vendors, GpgKeyManagerCreate,
                         ::testing::Values(CreateCase{"Debian", "apt"}, CreateCase{"Ubuntu", "apt"},
                                           CreateCase{"CentOS", "yum"}, CreateCase{"RedHat", "yum"},
                                           CreateCase{"CloudLinux", "yum"}, CreateCase{"SuSE", ""}),
                         [](const ::testing::TestParamInfo<CreateCase>& info) { return info.param.vendor; });

// ---------------------------------------------------------------------------
// Imports through the real tools.

void expectImportError(const error& e, const std::string& toolSays) {
    // Shared by the apt and yum tests: both managers must report a refused key with the same
    // values and the same sentence, and differ only in the tool's answer passed as toolSays.
    EXPECT_EQ(4, e.cls);
    EXPECT_EQ(1, e.repeat);
    EXPECT_EQ(1, e.sysState);
    EXPECT_EQ(2, e.support);
    EXPECT_NE(std::string::npos, e.text().find("Can not import the gpg public key of the product repository"))
        << e.text();
    EXPECT_NE(std::string::npos, e.text().find(toolSays)) << e.text();
}

// The user ids in the keyring file written for the key, and the file's mode.
std::string aptKeyring(const std::string& key, mode_t* mode = nullptr) {
    const std::string path = AptGpgKeyManager::keyringPath(key);
    struct stat st;
    // A missing file gives mode 0, which no expected mode equals. The mask drops the file type but
    // keeps the set-id and sticky bits, so a stray one would show up.
    if (mode) *mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
    // gpg lists the file without importing it, in a throwaway home that keeps the caller's own
    // keyrings out of the answer. If the file is missing, the output is empty. The exit code is
    // that of the final rm and says nothing about the key, so only the output is returned.
    return run("home=$(mktemp -d) && gpg --batch --no-options --homedir \"$home\" --show-keys --with-colons '" + path +
               "' 2>/dev/null; rm -rf \"$home\"")
        .output;
}

TEST(AptGpgKeyManager, ImportsArmouredAndCondensedKeys) {
    ENGINE_SANDBOX_ONLY();
    const std::string lined = makeKey("Lined Key <lined@example.invalid>");
    // With an armour header, whose line must come back too.
    std::string withHeader = makeKey("Condensed Key <condensed@example.invalid>");
    // The first empty line of an export ends the armour header section; the new header has to go
    // right before it.
    ASSERT_NE(std::string::npos, withHeader.find("\n\n"));
    withHeader.replace(withHeader.find("\n\n"), 2, "\nComment: made: by hand\n\n");
    const std::string condensed = condense(withHeader);
    // Makes sure that the second import really gets a key on one line.
    ASSERT_EQ(std::string::npos, condensed.find('\n'));

    AptGpgKeyManager manager;
    manager.importKey(lined);
    manager.importKey(condensed);

    // Each key in a keyring of its own, readable by APT's unprivileged user;
    // the system-wide keyring is not touched.
    mode_t mode = 0;
    std::string keys = aptKeyring(lined, &mode);
    EXPECT_NE(std::string::npos, keys.find("Lined Key <lined@example.invalid>")) << keys;
    EXPECT_EQ(std::string::npos, keys.find("Condensed Key")) << keys;
    EXPECT_EQ(0644u, mode);
    keys = aptKeyring(condensed);
    EXPECT_NE(std::string::npos, keys.find("Condensed Key <condensed@example.invalid>")) << keys;
    // One key in two spellings has to map to one file, or importing both would leave it in two
    // keyrings. The next line checks the opposite: different keys must not share a file.
    EXPECT_EQ(AptGpgKeyManager::keyringPath(withHeader), AptGpgKeyManager::keyringPath(condensed));
    EXPECT_NE(AptGpgKeyManager::keyringPath(lined), AptGpgKeyManager::keyringPath(condensed));
    // access() gives 0 for a file that exists, so this expects the file to be absent.
    EXPECT_NE(0, ::access("/etc/apt/trusted.gpg", F_OK));
    EXPECT_TRUE(leftoverTempFiles().empty());
}

TEST(AptGpgKeyManager, RefusedKeyIsAnErrorWithTheToolsAnswer) {
    ENGINE_SANDBOX_ONLY();
    AptGpgKeyManager manager;
    try {
        manager.importKey("this is no key");
        FAIL() << "a refused key was taken for imported";
    } catch (const error& e) {
        expectImportError(e, "no valid OpenPGP data found");
    }
    EXPECT_TRUE(leftoverTempFiles().empty());
}

// A run killed during an import leaves its key file behind; the next import
// removes what is privately root's and nothing of anybody else's.
TEST(AptGpgKeyManager, KeyFilesThatKilledRunsLeftAreRemoved) {
    ENGINE_SANDBOX_ONLY();
    // Two entries are to go: the root-owned directory with mode 700 and the key file with mode
    // 600. Four are to stay, each failing in one respect: a directory with mode 755, a file others
    // can read, a directory owned by nobody, and a link to /etc.
    ASSERT_EQ(0, run("mkdir -m 700 /tmp/mordival-gpg.killed && echo key > /tmp/mordival-gpg.killed/gpg.public.key && "
                     "echo key > /tmp/gpg.public.key.former && chmod 600 /tmp/gpg.public.key.former && "
                     "mkdir -m 755 /tmp/mordival-gpg.open && echo key > /tmp/gpg.public.key.readable && "
                     "mkdir -m 700 /tmp/mordival-gpg.foreign && chown nobody /tmp/mordival-gpg.foreign && "
                     "ln -s /etc /tmp/mordival-gpg.link")
                     .status);
    AptGpgKeyManager().importKey(makeKey("Next Run <next@example.invalid>"));
    std::vector<std::string> left = leftoverTempFiles();
    // The comparison below depends on order, and glob() sorts each pattern by the locale. The
    // expected list is in plain byte order.
    std::sort(left.begin(), left.end());
    const std::vector<std::string> kept = {"/tmp/gpg.public.key.readable", "/tmp/mordival-gpg.foreign",
                                           "/tmp/mordival-gpg.link", "/tmp/mordival-gpg.open"};
    EXPECT_EQ(kept, left);
    // Had the link been followed while removing, the contents of /etc would be gone.
    EXPECT_EQ(0, ::access("/etc/passwd", F_OK));
}

TEST(AptGpgKeyManager, NoRoomForTheTemporaryFileIsAnError) {
    ENGINE_SANDBOX_ONLY();
    // A read-only /tmp for this case only; the sandbox's own /tmp comes back after.
    ASSERT_EQ(0, run("mount -t tmpfs -o ro gpg-test-ro /tmp").status);
    // Declared after the mount has succeeded, so a failed mount is not undone. The destructor runs
    // on each way out, including the return inside FAIL().
    struct Unmount {
        ~Unmount() { run("umount /tmp"); }
    } unmount;
    try {
        // A made-up key is enough, because the error is expected before any tool sees it.
        // makeKey() couldn't serve here: it needs a writable /tmp.
        AptGpgKeyManager().importKey(kHead + "\n\n" + kLine1 + "\n" + kFoot);
        FAIL() << "no error without a temporary file";
    } catch (const error& e) {
        // The end of the text is the system's message for a read-only file system.
        EXPECT_EQ("Can not create temporary file to store gpg public key: Read-only file system\n", e.text());
        EXPECT_EQ(4, e.cls);
        EXPECT_EQ(1, e.repeat);
        EXPECT_EQ(1, e.sysState);
        EXPECT_EQ(2, e.support);
    }
}

std::string rpmKeys() {
    // The doubled backslash leaves "\n" for rpm to expand, giving one summary per line. Sorting
    // makes the output independent of the database order.
    return run("rpm -qa 'gpg-pubkey*' --queryformat '%{Summary}\\n' | sort").output;
}

TEST(YumGpgKeyManager, ImportsKeysAndErasesTheFormerOnes) {
    ENGINE_SANDBOX_ONLY();
    const std::string former = makeKey(kFormerPackaging);
    const std::string current = makeKey("Current Key <current@example.invalid>");

    YumGpgKeyManager manager;
    // Erasing comes before importing, so a former key survives its own import and is there for the
    // next one to erase.
    manager.importKey(former);
    EXPECT_NE(std::string::npos, rpmKeys().find("Quarn Packaging")) << rpmKeys();

    // The next import first erases the former key; a third one finds nothing
    // more to erase and leaves the current key alone.
    manager.importKey(current);
    manager.importKey(current);
    const std::string keys = rpmKeys();
    EXPECT_EQ(std::string::npos, keys.find("Quarn Packaging")) << keys;
    EXPECT_NE(std::string::npos, keys.find("Current Key <current@example.invalid>")) << keys;
    EXPECT_TRUE(leftoverTempFiles().empty());
}

TEST(YumGpgKeyManager, ErasesBothFormerKeysAndKeepsOthers) {
    ENGINE_SANDBOX_ONLY();
    char dir[] = "/tmp/former-keys.XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(dir));
    const std::string other = std::string(dir) + "/other.asc";
    writeText(std::string(dir) + "/packaging.asc", makeKey(kFormerPackaging));
    writeText(std::string(dir) + "/build.asc", makeKey(kFormerBuild));
    writeText(other, makeKey("Other Vendor <other@example.invalid>"));
    // Imported through rpm directly: two calls of importKey() would never leave both former keys
    // installed, since the second call erases the first key.
    ASSERT_EQ(0, run(std::string("rpm --import ") + dir + "/*.asc").status);
    const std::string before = rpmKeys();
    ASSERT_NE(std::string::npos, before.find(kFormerPackaging)) << before;
    ASSERT_NE(std::string::npos, before.find(kFormerBuild)) << before;

    // This key is already installed, so the import also shows that a key present beforehand is
    // neither erased nor refused.
    YumGpgKeyManager().importKey(readText(other));
    const std::string keys = rpmKeys();
    EXPECT_EQ(std::string::npos, keys.find("Quarn")) << keys;
    EXPECT_NE(std::string::npos, keys.find("Other Vendor <other@example.invalid>")) << keys;
}

TEST(YumGpgKeyManager, RefusedKeyIsAnErrorWithTheToolsAnswer) {
    ENGINE_SANDBOX_ONLY();
    try {
        YumGpgKeyManager().importKey("this is no key");
        FAIL() << "a refused key was taken for imported";
    } catch (const error& e) {
        expectImportError(e, "import read failed");
    }
    EXPECT_TRUE(leftoverTempFiles().empty());
}

// ---------------------------------------------------------------------------
// The rpm side with a stand-in at rpm's path: it prints a prepared key list,
// records every call and keeps a copy of the file handed to --import.

const std::string kFakeDir = "/tmp/fake-rpm";
// Next to the original, because rename() can't move a file to another file system.
const std::string kSavedRpm = "/usr/bin/rpm.saved-by-test";
const std::string kQuery = "rpm -qa 'gpg-pubkey*' --queryformat '%{Name}-%{Version}-%{Release} %{Summary}\\n'";
const std::string kSomeKey = kHead + "\n\n" + kLine1 + "\n=AbCd\n" + kFoot;

// Runs importKey() against a scripted rpm. A test first places answers with given(), then imports,
// then reads calls() and logText(). SetUp() moves the real tool aside and TearDown() moves it
// back, so the cases must not run at the same time in one sandbox.
class YumGpgKeyManagerStandIn : public LogStateTest {
protected:
    void SetUp() override {
        LogStateTest::SetUp();
        // Leaves before anything outside the test's own directory is touched. TearDown() still
        // runs after a skip, and saved_ is false by then.
        if (!engine_test::inSandbox()) GTEST_SKIP() << "runs inside tests/sandbox.sh only";
        Log::stderrLevel = -1;
        Log::fileLevel = 3;
        Log::open(dir + "/gpg.log", true);

        // Clears answers and recorded calls of the previous case, which would otherwise mix with
        // this one's.
        run("rm -rf " + kFakeDir);
        ASSERT_EQ(0, ::mkdir(kFakeDir.c_str(), 0700));
        // The real tool comes back after the case, for cases that run later in
        // the same sandbox.
        ASSERT_EQ(0, ::rename("/usr/bin/rpm", kSavedRpm.c_str()));
        // Set only once the real tool has been moved. If an assertion above ends SetUp() early,
        // TearDown() has nothing to put back.
        saved_ = true;
        // Each call becomes one line with a '|' after every argument. Answer files are optional:
        // without query.rc, erase.rc or import.rc the exit code is 0. For --import the mode is
        // taken from the original file, as the copy could have another one. Any other first
        // argument exits with 99.
        writeText("/usr/bin/rpm",
                  "#!/bin/sh\n"
                  "d=" + kFakeDir + "\n"
                  "printf '%s|' \"$@\" >> $d/calls; echo >> $d/calls\n"
                  "case \"$1\" in\n"
                  "-qa) cat $d/query.out 2>/dev/null; cat $d/query.err >&2 2>/dev/null; exit $(cat $d/query.rc 2>/dev/null || echo 0) ;;\n"
                  "-e) echo erasing; exit $(cat $d/erase.rc 2>/dev/null || echo 0) ;;\n"
                  "--import) stat -c %a \"$2\" > $d/mode; cp \"$2\" $d/imported\n"
                  "    cat $d/import.out 2>/dev/null; exit $(cat $d/import.rc 2>/dev/null || echo 0) ;;\n"
                  "esac\n"
                  "exit 99\n",
                  0755);
    }

    void TearDown() override {
        if (saved_) {
            // The rename also replaces the script, so no separate removal is needed.
            EXPECT_EQ(0, ::rename(kSavedRpm.c_str(), "/usr/bin/rpm"));
        }
        LogStateTest::TearDown();
    }

    // Has to come before the import, because the script reads its answers at the moment it is
    // called.
    void given(const std::string& file, const std::string& text) { writeText(kFakeDir + "/" + file, text); }

    std::vector<std::string> calls() {
        std::vector<std::string> lines;
        // The "\n" in the query format is still a backslash and a letter when rpm gets it, so it
        // doesn't split a recorded call in two.
        std::istringstream in(readText(kFakeDir + "/calls"));
        std::string line;
        while (std::getline(in, line)) lines.push_back(line);
        return lines;
    }

    std::string logText() {
        // Lines still in the stream's buffer would be missing from the file.
        Log::stream->flush();
        return readFile(dir + "/gpg.log");
    }

    bool saved_ = false;

    // Each name in the argument has to bring its own closing '|', as in "gpg-pubkey-1111-1|".
    static std::string erase(const std::string& names) { return "-e|--allmatches|" + names; }
    static bool isImportCall(const std::string& call) {
        // The middle of the path differs from run to run, so only the start, which must be at
        // position 0, and the file name are compared.
        return call.rfind("--import|/tmp/mordival-gpg.", 0) == 0 &&
               call.find("/gpg.public.key|") != std::string::npos;
    }
};

TEST_F(YumGpgKeyManagerStandIn, ErasesFormerKeysInOutputOrderAndSkipsLinesWithoutBlank) {
    // The list has both summary forms, "<id> public key" and "gpg(<id>)". The 3333 line holds a
    // former id with more text behind it and must stay, so the whole summary has to match. The
    // aaaa line has another id, and "nodelimiter" has no blank to end a package name.
    given("query.out",
          "gpg-pubkey-2222-1 " + kFormerBuild + " public key\n"
          "gpg-pubkey-aaaa-1 gpg(Someone Else <else@example.com>)\n"
          "nodelimiter\n"
          "gpg-pubkey-1111-1 gpg(" + kFormerPackaging + ")\n"
          "gpg-pubkey-3333-1 gpg(" + kFormerPackaging + ") and more\n");

    YumGpgKeyManager().importKey(kSomeKey);

    const std::vector<std::string> c = calls();
    // One query, one erase for both keys, one import. 2222 comes before 1111 as in the list, not
    // sorted.
    ASSERT_EQ(3u, c.size());
    EXPECT_EQ("-qa|gpg-pubkey*|--queryformat|%{Name}-%{Version}-%{Release} %{Summary}\\n|", c[0]);
    EXPECT_EQ(erase("gpg-pubkey-2222-1|gpg-pubkey-1111-1|"), c[1]);
    EXPECT_TRUE(isImportCall(c[2])) << c[2];

    // The tool got the key and a newline in a file nobody else could read.
    EXPECT_EQ(kSomeKey + "\n", readText(kFakeDir + "/imported"));
    EXPECT_EQ("600\n", readText(kFakeDir + "/mode"));
    EXPECT_TRUE(leftoverTempFiles().empty());

    const std::string log = logText();
    EXPECT_NE(std::string::npos, log.find("Unable to find whitespace delimeter in line: nodelimiter\n")) << log;
    // This label goes with failed commands in the log, as the tests below show; here the query and
    // the erase succeeded.
    EXPECT_EQ(std::string::npos, log.find("removeInstalledQuarnKeys")) << log;
}

TEST_F(YumGpgKeyManagerStandIn, NothingToEraseRunsNoErase) {
    given("query.out", "gpg-pubkey-aaaa-1 gpg(Someone Else <else@example.com>)\n");
    YumGpgKeyManager().importKey(kSomeKey);
    const std::vector<std::string> c = calls();
    ASSERT_EQ(2u, c.size());
    EXPECT_TRUE(isImportCall(c[1])) << c[1];
}

TEST_F(YumGpgKeyManagerStandIn, FailedQueryIsLoggedAndTheImportGoesOn) {
    // The list does name a former key. With exit code 3 it must not be acted on, so the calls are
    // the query and the import, with no erase between them.
    given("query.out", "gpg-pubkey-1111-1 gpg(" + kFormerPackaging + ")\n");
    given("query.err", "error: rpmdb: lock busy\n");
    given("query.rc", "3");

    YumGpgKeyManager().importKey(kSomeKey);

    const std::vector<std::string> c = calls();
    ASSERT_EQ(2u, c.size());
    EXPECT_TRUE(isImportCall(c[1])) << c[1];
    const std::string log = logText();
    EXPECT_NE(std::string::npos, log.find("removeInstalledQuarnKeys: " + kQuery + "\nerror: rpmdb: lock busy\n"))
        << log;
}

TEST_F(YumGpgKeyManagerStandIn, FailedEraseIsLoggedAndTheImportGoesOn) {
    given("query.out", "gpg-pubkey-1111-1 gpg(" + kFormerPackaging + ")\n");
    given("erase.rc", "1");

    YumGpgKeyManager().importKey(kSomeKey);

    const std::vector<std::string> c = calls();
    // The import is the third call: a failed erase doesn't stop it, and importKey() throws
    // nothing.
    ASSERT_EQ(3u, c.size());
    EXPECT_TRUE(isImportCall(c[2])) << c[2];
    const std::string log = logText();
    EXPECT_NE(std::string::npos,
              log.find("removeInstalledQuarnKeys: rpm -e --allmatches 'gpg-pubkey-1111-1'\nerasing\n"))
        << log;
}

TEST_F(YumGpgKeyManagerStandIn, PackageNameFromTheListStaysOneWord) {
    // The name runs up to the first blank, so ${IFS} takes the place of one. Unquoted, the shell
    // would end the command at ';' and run touch. In quotes the whole name reaches rpm as a single
    // argument and /tmp/owned isn't created.
    given("query.out", "gpg-pubkey-1;touch${IFS}/tmp/owned;# gpg(" + kFormerPackaging + ")\n");
    YumGpgKeyManager().importKey(kSomeKey);
    const std::vector<std::string> c = calls();
    ASSERT_EQ(3u, c.size());
    EXPECT_EQ(erase("gpg-pubkey-1;touch${IFS}/tmp/owned;#|"), c[1]);
    EXPECT_NE(0, ::access("/tmp/owned", F_OK));
}

TEST_F(YumGpgKeyManagerStandIn, RefusedImportIsAnErrorAndLeavesNoFile) {
    given("import.out", "error: /tmp/x: key 1 import failed.\n");
    given("import.rc", "1");
    try {
        YumGpgKeyManager().importKey(kSomeKey);
        FAIL() << "a refused key was taken for imported";
    } catch (const error& e) {
        expectImportError(e, "key 1 import failed.");
        EXPECT_NE(std::string::npos, e.text().find("(/bin/rpm --import '/tmp/mordival-gpg.")) << e.text();
    }
    // The temporary file has to go on the error path too, not just after a successful import.
    EXPECT_TRUE(leftoverTempFiles().empty());
}

}  // namespace

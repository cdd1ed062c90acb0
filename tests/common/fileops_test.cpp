/*
 * Exercises the file helpers against real files: path strings, queries, removal, copying, atomic
 * writing, opening of fixed names and the home directory. Most tests set up files in a private
 * directory, call one helper, then compare contents, modes, owners, log records and the exact list
 * of names left behind. Failures are checked through expectError, which compares text and codes,
 * and often through a count of open descriptors. Work that needs another user id, or an empty home
 * directory cache, runs in a separate process, since neither can be undone in this one.
 */
#include "common/fileops.h"

#include "catalog_test_support.h"
#include "log_test_support.h"

#include "common/Messages.h"
#include "common/error.h"
#include "messages/format.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Truncates an existing file in place, so its inode, mode and hard links stay as they were. A
// failed assertion leaves only this helper, and the calling test goes on.
void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    ASSERT_TRUE(out.good()) << path;
}

// Looks at a link itself, not its target, and keeps the set-id and sticky bits along with the
// permissions. A missing path gives 0, which matches none of the expected modes.
mode_t modeOf(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// Unlike fileops::exists, this does not follow links, so a dangling link counts as present. The
// removal tests depend on that difference.
bool present(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> entriesOf(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return names;
    while (struct dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
    // Directory order is unspecified, so the names are sorted to let tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

// The listing itself holds a descriptor open and counts it. Both readings contain that extra one,
// so only a difference between two calls says anything.
int openDescriptors() { return static_cast<int>(entriesOf("/proc/self/fd").size()); }

std::string sys(int err) { return std::strerror(err); }

// The text and codes an `error` must carry.
struct Expected {
    // Given without the final newline, which expectError adds because text() ends each message
    // with one.
    std::string text;
    int cls, repeat, sysState, support;
};

// Passes only if the action throws an error with exactly this text and these codes. An exception
// of another type is not caught here and goes on to the test framework.
void expectError(const std::function<void()>& action, const Expected& expected) {
    try {
        action();
        ADD_FAILURE() << "no error; expected: " << expected.text;
    } catch (const error& e) {
        EXPECT_EQ(e.text(), expected.text + "\n");
        EXPECT_EQ(e.cls, expected.cls);
        EXPECT_EQ(e.repeat, expected.repeat);
        EXPECT_EQ(e.sysState, expected.sysState);
        EXPECT_EQ(e.support, expected.support);
    }
}

// Differs from ioError only in the repeat code: 1 here, 2 there. Code 2 is the one that adds the
// advice to try again later to a report, so choosing the wrong helper in a test is a real
// difference.
Expected copyError(const std::string& text) { return {text, 4, 1, 1, 2}; }
Expected ioError(const std::string& text) { return {text, 4, 2, 1, 2}; }

// Sets the file-creation mask for a test and restores the old one.
class UmaskScope {
public:
    // The mask belongs to the whole process, so the old value has to come back even when an
    // assertion leaves the test early. The destructor sees to that.
    explicit UmaskScope(mode_t mask) : old_(::umask(mask)) {}
    ~UmaskScope() { ::umask(old_); }

private:
    mode_t old_;
};

}  // namespace

// Each test works in a private directory; debug records land in the in-memory
// file sink, where log() reads them.
class FileopsTest : public LogStateTest {
protected:
    void SetUp() override {
        // The base class goes first, so nothing in its setup can overwrite the log level set next.
        LogStateTest::SetUp();
        Log::fileLevel = 3;
    }

    std::string log() const { return Log::pendingStream.str(); }
    std::string at(const std::string& name) const { return dir + "/" + name; }
};

// Both functions split at the last slash and do no more. "/a/b/" therefore has an empty base name
// and "/a/b" as its directory, "/x" has an empty directory rather than "/", and "//x" keeps one
// slash.
TEST(PathStringsTest, BasenameAndDirname) {
    struct Case {
        std::string path, base, dirname;
    } cases[] = {
        {"/a/b", "b", "/a"},  {"/a/b/", "", "/a/b"}, {"name", "name", ""}, {"", "", ""},
        {"/x", "x", ""},      {"a/b/c", "c", "a/b"}, {"/", "", ""},          {"//x", "x", "/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(basename_of(c.path), c.base) << c.path;
        EXPECT_EQ(dirname_of(c.path), c.dirname) << c.path;
    }
}

TEST(PathStringsTest, AppendSlashAndRstripChar) {
    struct Case {
        std::string in, appended, stripped;
    } cases[] = {
        {"", "/", ""}, {"/opt", "/opt/", "/opt"}, {"/opt/", "/opt/", "/opt"}, {"/opt//", "/opt//", "/opt"},
        {"///", "///", ""}, {"a/b", "a/b/", "a/b"},
    };
    for (const Case& c : cases) {
        std::string a = c.in, s = c.in;
        // Appending adds a slash only where none ends the string, so "/opt//" stays as it is and
        // "" becomes "/". Stripping takes the whole run of slashes, so "///" becomes empty.
        append_slash(a, '/');
        rstrip_char(s, '/');
        EXPECT_EQ(a, c.appended) << c.in;
        EXPECT_EQ(s, c.stripped) << c.in;
    }
    EXPECT_EQ(fileops::normalize("a//./b/"), "a//./b/");
}

TEST_F(FileopsTest, ExistsReportsKindsAndNeverThrows) {
    writeFile(at("file"), "x");
    ASSERT_EQ(::symlink(at("nowhere").c_str(), at("dangling").c_str()), 0);
    ASSERT_EQ(::symlink(at("file").c_str(), at("link").c_str()), 0);
    // A link that points to itself can never be resolved, so taking its status fails instead of
    // finding nothing.
    ASSERT_EQ(::symlink(at("loop").c_str(), at("loop").c_str()), 0);

    struct Case {
        std::string path;
        bool exists;
        std::string logTail;  // what follows "fileops::exists: " and the path
    } cases[] = {
        {at("file"), true, " - yes"},
        {dir, true, " - yes"},
        {at("missing"), false, " - no"},
        {at("dangling"), false, " - no"},
        {at("link"), true, " - yes"},
        {at("file/below"), false, " - no"},
        {"http://example.invalid/x", false, "no (not local)"},
        {"ftp://example.invalid/x", false, "no (not local)"},
        // Only the lower-case schemes are remote; this is a relative local path.
        {"HTTP://example.invalid/x", false, " - no"},
    };
    for (const Case& c : cases) {
        // Empties the sink so that the search below can only find the record of this call.
        Log::pendingStream.str(std::string());
        EXPECT_EQ(fileops::exists(c.path), c.exists) << c.path;
        EXPECT_NE(log().find("fileops::exists: " + c.path + c.logTail + "\n"), std::string::npos) << log();
    }

    // A status that cannot be taken (a symbolic-link loop) answers false and logs the library's reason.
    Log::pendingStream.str(std::string());
    EXPECT_FALSE(fileops::exists(at("loop")));
    EXPECT_NE(log().find("fileops::exists: " + at("loop") + " -  boost::filesystem::status: "), std::string::npos)
        << log();
}

TEST_F(FileopsTest, IsFileAndIsDirectory) {
    writeFile(at("file"), "x");
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink(at("loop").c_str(), at("loop").c_str()), 0);
    int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string sockPath = at("sock");
    // strcpy does not check the length, and the socket address has a small fixed buffer. The
    // strict comparison also leaves room for the terminating zero.
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, sockPath.c_str());
    // Binding creates the socket's name in the directory. The name outlives the descriptor, so the
    // path can be examined after the close.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(sock);

    struct Case {
        std::string path;
        bool file, directory;
    } cases[] = {
        {at("file"), true, false}, {at("fifo"), true, false}, {sockPath, true, false}, {"/dev/null", true, false},
        {dir, false, true},        {at("missing"), false, false}, {at("loop"), false, false},
    };
    for (const Case& c : cases) {
        // Anything that exists and is not a directory counts as a file, including a pipe, a socket
        // and a device. A missing path or a link loop is neither.
        EXPECT_EQ(fileops::is_file(c.path), c.file) << c.path;
        EXPECT_EQ(fileops::is_directory(c.path), c.directory) << c.path;
    }
}

TEST_F(FileopsTest, FileSizeIsSixtyFourBitAndTimeIsTheModificationTime) {
    // A sparse file beyond 4 GiB: its size must not wrap or fail.
    const std::uint64_t big = (std::uint64_t(5) << 30) + 7;
    int fd = ::open(at("big").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // Sets the length without writing data. The size is 5368709127 bytes; cut to 32 bits it would
    // read as 1073741831.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(big)), 0);
    ::close(fd);
    EXPECT_EQ(fileops::file_size(at("big")), big);

    writeFile(at("small"), "12345");
    EXPECT_EQ(fileops::file_size(at("small")), 5u);
    // Access time comes first, modification time second. They differ so that returning the wrong
    // one fails the check.
    struct utimbuf times = {1000000000, 1234567890};
    ASSERT_EQ(::utime(at("small").c_str(), &times), 0);
    EXPECT_EQ(fileops::last_write_time(at("small")), 1234567890);

    // These two let the library's exception through, so a caller that catches only error would
    // miss it.
    EXPECT_THROW(fileops::file_size(at("missing")), boost::filesystem::filesystem_error);
    EXPECT_THROW(fileops::last_write_time(at("missing")), boost::filesystem::filesystem_error);
}

TEST_F(FileopsTest, RemoveHandlesLinksAndMissingPaths) {
    writeFile(at("file"), "x");
    ASSERT_EQ(::symlink(at("file").c_str(), at("link").c_str()), 0);
    ASSERT_EQ(::symlink(at("nowhere").c_str(), at("dangling").c_str()), 0);
    ASSERT_EQ(::mkdir(at("empty").c_str(), 0755), 0);

    fileops::remove(at("missing"));
    fileops::remove(at("dangling"));
    EXPECT_TRUE(present(at("dangling"))) << "a dangling link is taken for missing and stays";
    fileops::remove(at("link"));
    EXPECT_FALSE(present(at("link")));
    EXPECT_TRUE(present(at("file"))) << "the link's target stays";
    fileops::remove(at("empty"));
    EXPECT_FALSE(present(at("empty")));
    EXPECT_NE(log().find("fileops::remove(" + at("link") + ")\n"), std::string::npos);
}

TEST_F(FileopsTest, RemoveOfNonEmptyDirectoryFails) {
    ASSERT_EQ(::mkdir(at("full").c_str(), 0755), 0);
    writeFile(at("full/x"), "x");
    // The directory is neither emptied nor skipped: the failure reaches the caller with the
    // system's reason.
    expectError([&] { fileops::remove(at("full")); }, copyError(msgf("err_rmfile2", at("full"), sys(ENOTEMPTY))));
    EXPECT_TRUE(present(at("full/x")));
}

TEST_F(FileopsTest, RemoveAllCountsAndRenameReplaces) {
    ASSERT_EQ(::mkdir(at("tree").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(at("tree/sub").c_str(), 0755), 0);
    writeFile(at("tree/a"), "a");
    writeFile(at("tree/sub/b"), "b");
    // The count covers directories as well as files: tree, tree/sub, tree/a and tree/sub/b make 4.
    // A path that is already gone gives 0 and no exception.
    EXPECT_EQ(fileops::remove_all(at("tree")), 4u);
    EXPECT_FALSE(present(at("tree")));
    EXPECT_EQ(fileops::remove_all(at("tree")), 0u);

    writeFile(at("old"), "new content");
    writeFile(at("new"), "old content");
    fileops::rename(at("old"), at("new"));
    EXPECT_EQ(readFile(at("new")), "new content");
    EXPECT_FALSE(present(at("old")));
    EXPECT_NE(log().find("fileops::rename(" + at("old") + ", " + at("new") + ")\n"), std::string::npos);
    // The first rename took the source away, so the same call now fails, with the library's
    // exception and not an error.
    EXPECT_THROW(fileops::rename(at("old"), at("new")), boost::filesystem::filesystem_error);
}

TEST_F(FileopsTest, CreateDirectoryMakesEveryMissingLevel) {
    UmaskScope mask(022);
    writeFile(at("file"), "x");
    // False means that nothing was created, not that the call failed. The next line shows that
    // this holds even when the existing path is a plain file.
    EXPECT_FALSE(fileops::create_directory(dir));
    EXPECT_FALSE(fileops::create_directory(at("file")));

    // Relative to the working directory, as the path is given.
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    bool created = fileops::create_directory("a/b/c");
    // The working directory is shared by the whole process, so it is put back before the result is
    // examined. The relative levels are then checked by their absolute paths.
    ASSERT_EQ(::chdir(cwd), 0);
    EXPECT_TRUE(created);
    for (const char* level : {"a", "a/b", "a/b/c"}) EXPECT_EQ(modeOf(at(level)), 0755u) << level;

    // Repeated and trailing slashes name directories already examined.
    EXPECT_TRUE(fileops::create_directory(at("x//y/")));
    EXPECT_TRUE(fileops::is_directory(at("x/y")));
}

TEST_F(FileopsTest, CreateDirectoryFailsWhereAPrefixIsAFile) {
    writeFile(at("file"), "x");
    const std::string path = at("file/sub/deeper");
    // The error names the whole path that was asked for, while the log names the level that
    // failed. Here that is "file", which exists but is no directory, hence EEXIST.
    expectError([&] { fileops::create_directory(path); }, copyError(msgf("err_mkdir", path, sys(EEXIST))));
    EXPECT_NE(log().find("Can't create directory " + path + ": error in create " + at("file") + ": " + sys(EEXIST)),
              std::string::npos)
        << log();
}

TEST_F(FileopsTest, CopyFileReplacesTheDestination) {
    UmaskScope mask(022);
    std::string content(10000, 'z');
    content[4095] = '\n';
    writeFile(at("src"), content);
    // Longer than the 10000 bytes of the source, so an overwrite without truncation would leave a
    // visible tail.
    writeFile(at("dst"), "previous, longer text that must not survive anywhere in the copy " + std::string(20000, 'p'));
    ASSERT_EQ(::chmod(at("dst").c_str(), 0600), 0);

    fileops::copy_file(at("src"), at("dst"));
    EXPECT_EQ(readFile(at("dst")), content);
    // Mode 0600 of the old destination is gone: 0666 less the mask 022 gives 0644. copy_contents,
    // tested further down, keeps the old mode instead.
    EXPECT_EQ(modeOf(at("dst")), 0644u) << "a new file with the default mode";
    EXPECT_EQ(entriesOf(dir), (std::vector<std::string>{"dst", "src"}));

    // A file copied onto itself survives.
    fileops::copy_file(at("src"), dir + "/./src");
    // The destination was spelled with "/./", so comparing the two path strings would not have
    // shown that they name one file.
    EXPECT_EQ(readFile(at("src")), content);
    EXPECT_NE(log().find("fileops::copy_file(" + at("src") + ", " + at("dst") + ")\n"), std::string::npos);
}

TEST_F(FileopsTest, CopyFileRefusals) {
    writeFile(at("dst"), "kept");
    ASSERT_EQ(::mkdir(at("srcdir").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(at("fulldir").c_str(), 0755), 0);
    writeFile(at("fulldir/x"), "x");
    writeFile(at("src"), "data");

    expectError([&] { fileops::copy_file(at("missing"), at("dst")); }, copyError(msgf("err_copy1", at("missing"))));
    expectError([&] { fileops::copy_file(at("srcdir"), at("dst")); },
                copyError(msgf("err_copy2", at("srcdir"), at("dst"))));
    EXPECT_EQ(readFile(at("dst")), "kept") << "a refused copy does not touch the destination";
    // The destination has to be removed first, and a directory with something in it cannot be. The
    // error is therefore the one from removal, not one about copying.
    expectError([&] { fileops::copy_file(at("src"), at("fulldir")); },
                copyError(msgf("err_rmfile2", at("fulldir"), sys(ENOTEMPTY))));
}

TEST_F(FileopsTest, CopyFileReportsAReadFailure) {
    // Readable to open, failing to read: the copy must not pass off an empty file as done.
    const int before = openDescriptors();
    // On Linux this file opens, but a read at its start fails with EIO because nothing is mapped
    // at address 0. The failure thus comes after the open, with the repeat code of a read error.
    expectError([&] { fileops::copy_file("/proc/self/mem", at("dst")); },
                ioError(msgf("err_fileread2", "/proc/self/mem", sys(EIO))));
    EXPECT_TRUE(entriesOf(dir).empty()) << "neither a partial destination nor a temporary file";
    // The descriptor already opened for the source must be closed on the way out through the
    // exception.
    EXPECT_EQ(openDescriptors(), before);
}

TEST_F(FileopsTest, CopyContentsCopiesAndKeepsTheDestinationsAttributes) {
    UmaskScope mask(022);
    std::string content;
    // Since 7 and 256 share no factor, the bytes run through all 256 values, zeros and newlines
    // included. A copy that treats the data as text or as C strings would fail.
    for (int i = 0; i < 30000; ++i) content += static_cast<char>(i * 7);
    writeFile(at("src"), content);

    fileops::copy_contents(at("src"), at("new"));
    EXPECT_EQ(readFile(at("new")), content);
    EXPECT_EQ(modeOf(at("new")), 0644u);

    writeFile(at("empty"), "");
    // The destination holds 30000 bytes from the first copy. An empty source must empty it, not
    // leave it alone.
    fileops::copy_contents(at("empty"), at("new"));
    EXPECT_EQ(readFile(at("new")), "");

    // An existing file keeps mode and owner, as rewriting it in place would.
    writeFile(at("existing"), std::string(50000, 'o'));
    ASSERT_EQ(::chown(at("existing").c_str(), 4321, 8765), 0);
    // The mode is set after the owner because a change of owner can clear the set-user-id bit.
    ASSERT_EQ(::chmod(at("existing").c_str(), 04751), 0);
    fileops::copy_contents(at("src"), at("existing"));
    struct stat st;
    ASSERT_EQ(::stat(at("existing").c_str(), &st), 0);
    EXPECT_EQ(readFile(at("existing")), content);
    EXPECT_EQ(st.st_mode & 07777, 04751u);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);

    // Through a symbolic link the link stays and its target gets the bytes.
    writeFile(at("target"), "old");
    // The link text is relative to the link's own directory, which is not the working directory of
    // the test. Resolving it from the wrong place would miss the target.
    ASSERT_EQ(::symlink("target", at("via").c_str()), 0);
    fileops::copy_contents(at("src"), at("via"));
    EXPECT_EQ(readFile(at("target")), content);
    char linkText[64] = {};
    // readlink fails on anything but a link, so 6, the length of "target", proves that the link
    // was not replaced by a file.
    EXPECT_EQ(::readlink(at("via").c_str(), linkText, sizeof linkText - 1), 6);

    // A file copied onto itself survives.
    fileops::copy_contents(at("src"), at("src"));
    EXPECT_EQ(readFile(at("src")), content);

    // The complete list also shows that none of the copies left a temporary file behind.
    EXPECT_EQ(entriesOf(dir), (std::vector<std::string>{"empty", "existing", "new", "src", "target", "via"}));
}

TEST_F(FileopsTest, CopyContentsFailuresLeaveTheDestinationAlone) {
    writeFile(at("src"), "data");
    writeFile(at("dst"), "untouched");
    ASSERT_EQ(::mkdir(at("adir").c_str(), 0755), 0);
    const int before = openDescriptors();

    expectError([&] { fileops::copy_contents(at("missing"), at("dst")); },
                ioError(msgf("err_fileread1", at("missing"), sys(ENOENT))));
    expectError([&] { fileops::copy_contents(at("src"), at("nodir/dst")); },
                ioError(msgf("err_filewrite1", at("nodir/dst"), sys(ENOENT))));
    expectError([&] { fileops::copy_contents(at("adir"), at("dst")); },
                ioError(msgf("err_fileread2", at("adir"), sys(EISDIR))));
    // With a directory as destination the data can still be written next to it, and only the final
    // rename fails. The "[rename] " prefix tells this step apart from a failed write.
    expectError([&] { fileops::copy_contents(at("src"), at("adir")); },
                ioError("[rename] " + msgf("err_filewrite2", at("adir"), sys(EISDIR))));

    EXPECT_EQ(readFile(at("dst")), "untouched");
    EXPECT_EQ(entriesOf(dir), (std::vector<std::string>{"adir", "dst", "src"}));
    EXPECT_TRUE(entriesOf(at("adir")).empty());
    EXPECT_EQ(openDescriptors(), before);
}

TEST_F(FileopsTest, CreateEmptyFile) {
    UmaskScope mask(022);
    fileops::create_empty_file(at("new"));
    // The mask 022 would have let 0644 through, so 0600 is what the function itself asks for. An
    // existing file is only emptied and keeps its 0644, as checked below.
    EXPECT_EQ(modeOf(at("new")), 0600u);
    EXPECT_EQ(fileops::file_size(at("new")), 0u);

    writeFile(at("old"), "content");
    ASSERT_EQ(::chmod(at("old").c_str(), 0644), 0);
    fileops::create_empty_file(at("old"));
    EXPECT_EQ(readFile(at("old")), "");
    EXPECT_EQ(modeOf(at("old")), 0644u);

    expectError([&] { fileops::create_empty_file(dir); }, ioError(msgf("err_filewrite1", dir, sys(EISDIR))));
}

TEST_F(FileopsTest, WriteFileAtomicReplacesInOneStep) {
    // This mask would cut the requested 0644 down to 0600, so the check of the mode fails if the
    // mode is only passed at creation.
    UmaskScope mask(077);
    writeFile(at("settings"), "old");
    // A second name for the old inode. Replacing by rename moves only the name "settings", so this
    // one must still read "old"; writing in place would change both.
    ASSERT_EQ(::link(at("settings").c_str(), at("settings.reader").c_str()), 0);

    // Makes 3145728 bytes, and the ending added next shows whether the last bytes of a large write
    // arrived.
    std::string content(3 << 20, 'c');
    content += "end";
    fileops::write_file_atomic(at("settings"), content, 0644, 4321, 8765);
    struct stat st;
    ASSERT_EQ(::stat(at("settings").c_str(), &st), 0);
    EXPECT_EQ(readFile(at("settings")), content);
    EXPECT_EQ(st.st_mode & 07777, 0644u) << "the mode given, whatever the umask";
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);
    EXPECT_EQ(readFile(at("settings.reader")), "old") << "whoever holds the old file still sees it whole";

    // Set-id bits survive the change of owner.
    fileops::write_file_atomic(at("program"), "#!/bin/sh\n", 04755, 0, 0);
    // A change of owner can clear set-id bits, so this also guards the order in which owner and
    // mode are applied.
    EXPECT_EQ(modeOf(at("program")), 04755u);

    // Owner and group -1 leave the creator's.
    fileops::write_file_atomic(at("plain"), "", 0600);
    ASSERT_EQ(::stat(at("plain").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_size, 0);

    EXPECT_EQ(entriesOf(dir), (std::vector<std::string>{"plain", "program", "settings", "settings.reader"}));
}

TEST_F(FileopsTest, WriteFileAtomicFailuresLeaveNoTrace) {
    ASSERT_EQ(::mkdir(at("busy").c_str(), 0755), 0);
    writeFile(at("busy/inside"), "x");
    const int before = openDescriptors();

    // The temporary file is complete by the time the rename fails, so it has to be deleted. The
    // listings below would show it either beside "busy" or inside.
    expectError([&] { fileops::write_file_atomic(at("busy"), "data", 0644); },
                ioError("[rename] " + msgf("err_filewrite2", at("busy"), sys(EISDIR))));
    // Here even the temporary file cannot be created, as its directory is missing. The error still
    // names the requested path, not the temporary one.
    expectError([&] { fileops::write_file_atomic(at("nodir/file"), "data", 0644); },
                ioError(msgf("err_filewrite1", at("nodir/file"), sys(ENOENT))));

    EXPECT_EQ(entriesOf(dir), std::vector<std::string>{"busy"});
    EXPECT_EQ(entriesOf(at("busy")), std::vector<std::string>{"inside"});
    EXPECT_EQ(openDescriptors(), before);
}

// A writer killed after its temporary file was complete leaves it beside a
// missing target; the next write of the same target takes it away, and only
// what can be such a leftover of ours.
TEST_F(FileopsTest, WriteFileAtomicRemovesLeftoversOfKilledWriters) {
    // A leftover is named with a dot, the target's name, another dot and six characters. This one
    // and the next fit and are regular files of the current user, so they go. Each of the others
    // fails one condition: too short an ending, another target, a link, a directory, or another
    // owner.
    writeFile(at(".stats.xml.Ab3dE9"), "complete but never renamed");
    writeFile(at(".stats.xml.zzzzzz"), "another one");
    writeFile(at(".stats.xml.abc"), "not a temporary name");
    writeFile(at(".other.xml.Ab3dE9"), "another target's");
    writeFile(at("elsewhere"), "x");
    ASSERT_EQ(::symlink(at("elsewhere").c_str(), at(".stats.xml.Lnk123").c_str()), 0);
    ASSERT_EQ(::mkdir(at(".stats.xml.Dir123").c_str(), 0700), 0);
    writeFile(at(".stats.xml.Oth123"), "somebody else's");
    ASSERT_EQ(::chown(at(".stats.xml.Oth123").c_str(), 4321, 4321), 0);

    fileops::write_file_atomic(at("stats.xml"), "new", 0644);
    EXPECT_EQ(readFile(at("stats.xml")), "new");
    // Of the eight names made above two are gone, and with the new target seven remain.
    EXPECT_EQ(entriesOf(dir), (std::vector<std::string>{".other.xml.Ab3dE9", ".stats.xml.Dir123", ".stats.xml.Lnk123",
                                                        ".stats.xml.Oth123", ".stats.xml.abc", "elsewhere",
                                                        "stats.xml"}));
    EXPECT_EQ(readFile(at("elsewhere")), "x");
}

TEST_F(FileopsTest, OpenFixedNameRefusesWhatAPeerCouldHavePlanted) {
    // New: created exclusively with the mode, close-on-exec.
    int fd = fileops::open_fixed_name(at("lock"), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // The caller's flags did not ask for this, so the function must add it. Otherwise programs
    // started later would inherit the descriptor.
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    // Gives the file content, so that the reopening with O_TRUNC below has something to remove.
    ASSERT_EQ(::write(fd, "abc", 3), 3);
    ::close(fd);
    EXPECT_EQ(modeOf(at("lock")), 0600u);

    // Existing and ours: reopened, and truncated only when asked.
    fd = fileops::open_fixed_name(at("lock"), O_RDWR | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(readFile(at("lock")), "");

    // A symbolic link, another user's file, a hard link, a directory.
    writeFile(at("victim"), "precious");
    ASSERT_EQ(::symlink(at("victim").c_str(), at("planted-link").c_str()), 0);
    writeFile(at("foreign"), "theirs");
    ASSERT_EQ(::chown(at("foreign").c_str(), 4321, 4321), 0);
    // The file now has two links and still belongs to the current user, so ownership alone would
    // not reveal it. It is refused with EPERM, like the file of another user.
    ASSERT_EQ(::link(at("victim").c_str(), at("planted-hardlink").c_str()), 0);
    ASSERT_EQ(::mkdir(at("adir").c_str(), 0700), 0);
    struct Case {
        std::string name;
        int err;
    } cases[] = {{"planted-link", ELOOP}, {"foreign", EPERM}, {"planted-hardlink", EPERM}, {"adir", EISDIR}};
    for (const Case& c : cases) {
        // Cleared so that a value left by an earlier call cannot pass for the expected one.
        errno = 0;
        EXPECT_EQ(fileops::open_fixed_name(at(c.name), O_WRONLY | O_CREAT | O_TRUNC, 0600), -1) << c.name;
        EXPECT_EQ(errno, c.err) << c.name;
    }
    // The refused opens all asked for truncation. Intact content shows that the checks come before
    // the file is emptied, which opening directly with O_TRUNC would not allow.
    EXPECT_EQ(readFile(at("victim")), "precious");
    EXPECT_EQ(readFile(at("foreign")), "theirs");

    // Without O_CREAT a missing file stays missing; with O_EXCL an existing one is refused.
    errno = 0;
    EXPECT_EQ(fileops::open_fixed_name(at("missing"), O_RDONLY), -1);
    EXPECT_EQ(errno, ENOENT);
    errno = 0;
    EXPECT_EQ(fileops::open_fixed_name(at("lock"), O_WRONLY | O_CREAT | O_EXCL), -1);
    EXPECT_EQ(errno, EEXIST);
}

TEST_F(FileopsTest, HomeDirectoryComesFromThePasswordDatabaseAndIsCached) {
    struct passwd* pw = ::getpwuid(::geteuid());
    ASSERT_NE(pw, nullptr);
    // Copied at once, because getpwuid returns static storage that a later lookup, such as one
    // inside get_home_dir, may overwrite.
    const std::string expected = pw->pw_dir;
    EXPECT_EQ(get_home_dir(), expected);
    Log::pendingStream.str(std::string());
    EXPECT_EQ(get_home_dir(), expected);
    EXPECT_EQ(log(), "") << "a cached answer neither reads the database nor logs";
}

TEST(FileopsHomeTest, UserWithoutPasswordEntryGetsRoot) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to take an id without a password entry";
    // A fresh process: the answer is cached for the life of a process.
    EXPECT_IN_FRESH_PROCESS([](catalog_test::Findings& findings) {
        const uid_t nobodyKnows = 2000000123;
        findings.check(::getpwuid(nobodyKnows) == nullptr, "the test id has a password entry");
        // The order matters: once the user id is given up, the process may no longer change its
        // groups. Evaluation stops at the first failure, which is then reported as a finding.
        findings.check(::setgroups(0, nullptr) == 0 && ::setgid(nobodyKnows) == 0 && ::setuid(nobodyKnows) == 0,
                       "cannot drop privileges");
        // Without a password entry the answer falls back to /root where that exists, and to /
        // otherwise.
        findings.equal("home", get_home_dir(), std::string(fileops::exists("/root") ? "/root" : "/"));
    });
}

// Permission failures, seen by an unprivileged user (root passes every check).
class FileopsUnprivilegedTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here also skips the test body, but TearDown still runs. It finds base empty and
        // removes nothing.
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to switch to an unprivileged user";
        char pattern[] = "/tmp/mordival-fileops.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        base = pattern;
        // mkdtemp creates the directory with mode 0700. Without this change the other user could
        // not enter it, and every case would fail for the same wrong reason.
        ASSERT_EQ(::chmod(base.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((base + "/closed").c_str(), 0700), 0);
        writeFile(base + "/closed/file", "secret");
        ASSERT_EQ(::mkdir((base + "/readonly").c_str(), 0755), 0);
        writeFile(base + "/private", "secret");
        ASSERT_EQ(::chmod((base + "/private").c_str(), 0600), 0);
        ASSERT_EQ(::mkdir((base + "/open").c_str(), 0777), 0);
    }
    void TearDown() override {
        if (!base.empty()) boost::filesystem::remove_all(base);
    }

    // Runs `work` as an unprivileged user in a child; returns what it returned.
    std::vector<std::string> asNobody(const std::function<std::vector<std::string>()>& work) {
        return catalog_test::runInChild([&] {
            // Groups go first and the user id last, since the earlier calls need the privilege
            // that the last one gives up. A failure returns a single string, which the callers'
            // checks reject.
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                return std::vector<std::string>{"cannot drop privileges"};
            return work();
        });
    }

    // Turns the outcome into a string that can be handed back from the child. Only an error is
    // caught, and a call that succeeds yields "no error", which no expectation here matches.
    static std::string errorText(const std::function<void()>& action) {
        try {
            action();
        } catch (const error& e) {
            return e.text();
        }
        return "no error";
    }

    std::string base;
};

TEST_F(FileopsUnprivilegedTest, ExistsBehindAClosedDirectoryIsFalseWithTheReason) {
    const std::string path = base + "/closed/file";
    std::vector<std::string> got = asNobody([&] {
        // The log settings belong to the child, and so does what it logs. The sink's text is
        // therefore returned next to the answer.
        Log::fileLevel = 3;
        Log::pendingStream.str(std::string());
        bool answer = fileops::exists(path);
        return std::vector<std::string>{answer ? "true" : "false", Log::pendingStream.str()};
    });
    // Stops the test if the child could not drop its privileges, as the vector then has one
    // element and got[1] would not exist.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "false");
    EXPECT_NE(got[1].find("fileops::exists: " + path + " -  boost::filesystem::status: " + sys(EACCES)),
              std::string::npos)
        << got[1];
}

TEST_F(FileopsUnprivilegedTest, ChangesReportPermissionFailures) {
    const std::string ro = base + "/readonly";
    const std::string priv = base + "/private";
    const std::string open = base + "/open";
    std::vector<std::string> got = asNobody([&] {
        return std::vector<std::string>{
            errorText([&] { fileops::create_directory(ro + "/sub"); }),
            errorText([&] { fileops::write_file_atomic(ro + "/settings", "x", 0644); }),
            errorText([&] { fileops::copy_contents(priv, open + "/copy"); }),
            errorText([&] { fileops::copy_file(priv, open + "/copy"); }),
            errorText([&] { fileops::create_empty_file(ro + "/empty"); }),
        };
    });
    // In the same order as the calls above. Both kinds of copy report an unreadable source with
    // the same message, whereas copy_file answers a missing source with err_copy1.
    std::vector<std::string> expected = {
        msgf("err_mkdir", ro + "/sub", sys(EACCES)) + "\n",
        msgf("err_filewrite1", ro + "/settings", sys(EACCES)) + "\n",
        msgf("err_fileread1", priv, sys(EACCES)) + "\n",
        msgf("err_fileread1", priv, sys(EACCES)) + "\n",
        msgf("err_filewrite1", ro + "/empty", sys(EACCES)) + "\n",
    };
    EXPECT_EQ(got, expected);
    // Read by the parent, which is still root, so an empty list cannot come from lacking
    // permission to look.
    EXPECT_TRUE(entriesOf(ro).empty());
    EXPECT_TRUE(entriesOf(open).empty()) << "an unreadable source gives no (empty) copy";
}

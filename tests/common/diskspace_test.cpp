/*
 * Tests the free-space query and the disk-space report, mostly against file systems of known size.
 * Code passed to runIsolated mounts tmpfs volumes, calls free_space, group_by_filesystem or
 * check_disk_space on them and returns the results as one string, which the test compares outside.
 * Expected reports are built through fill from the message catalog, so they follow its wording.
 * Two further tests look in the log for a catalog text followed by the system's reason.
 */
#include "common/diskspace.h"

#include "common/Messages.h"
#include "namespace_child.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <sstream>
#include <string>
#include <vector>

using test_support::LogCapture;
using test_support::TempDir;
using test_support::runIsolated;

namespace {

// df's figure of the space available to unprivileged users, in KiB.
long long dfAvailableKib(const std::string& path) {
    // -B1 makes df print bytes and tail drops the heading line; the division at the end gives KiB,
    // the unit of free_space.
    FILE* p = popen(("df -B1 --output=avail '" + path + "' | tail -n 1").c_str(), "r");
    if (!p) return -1;
    // -1 stands for no answer, since 0 is a valid figure for a full file system.
    long long bytes = -1;
    if (std::fscanf(p, "%lld", &bytes) != 1) bytes = -1;
    pclose(p);
    return bytes < 0 ? -1 : bytes / 1024;
}

// Inside runIsolated: a tmpfs of the given size at dir/name.
std::string mountTmpfs(const TempDir& dir, const std::string& name, const std::string& size) {
    std::string target = dir.path() + "/" + name;
    mkdir(target.c_str(), 0755);
    if (mount("tmpfs", target.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0)
        throw std::runtime_error("mount tmpfs " + target + ": " + std::strerror(errno));
    return target;
}

// boost::format throws when the number of values differs from the number of placeholders, so a
// catalog text with other placeholders fails the test.
std::string fill(const std::string& key, double a) { return (boost::format(Messages::get(key)) % a).str(); }
std::string fill(const std::string& key, const std::string& a, double b) {
    return (boost::format(Messages::get(key)) % a % b).str();
}
std::string fill(const std::string& key, double a, double b) {
    return (boost::format(Messages::get(key)) % a % b).str();
}

}  // namespace

TEST(DiskspaceTest, FreeSpaceAgreesWithDf) {
    if (std::system("command -v df >/dev/null 2>&1") != 0) GTEST_SKIP() << "df is missing";
    TempDir dir;
    for (const std::string& path : {std::string("/"), dir.path()}) {
        SCOPED_TRACE(path);
        long long expected = dfAvailableKib(path);
        ASSERT_GE(expected, 0);
        // Other programs write meanwhile: allow 64 MiB of drift.
        EXPECT_NEAR(static_cast<double>(free_space(path)), static_cast<double>(expected), 65536.0);
    }
}

TEST(DiskspaceTest, FreeSpaceOfAMissingPathIsZeroAndLogged) {
    TempDir dir;
    LogCapture log;
    // free_space does not fall back to an existing parent directory, whereas group_by_filesystem
    // accepts a missing path, as the next test shows.
    EXPECT_EQ(free_space(dir.path() + "/not-yet"), 0);
    EXPECT_NE(log.text().find(Messages::get("err_get_free_space") + std::strerror(ENOENT)), std::string::npos)
        << log.text();
}

TEST(DiskspaceTest, FileSystemsOfKnownSize) {
    TempDir dir;
    std::string answer = runIsolated([&]() -> std::string {
        std::ostringstream out;
        // 1023 blocks of 4096 bytes; and a file system beyond 4 TiB (tmpfs
        // takes the size as a limit only).
        std::string small = mountTmpfs(dir, "small", std::to_string(1023 * 4096));
        std::string huge = mountTmpfs(dir, "huge", "8t");
        // The first figure is 1023 * 4 = 4092 KiB. The second, 8 TiB, is 2^33 KiB and would
        // overflow a 32-bit count.
        out << free_space(small) << " " << free_space(huge) << "\n";
        std::list<FilesystemGroup> groups;
        // The last path does not exist; it has to join the group of small, the mount that would
        // hold it.
        group_by_filesystem({small, huge, small + "/later/deeper"}, groups);
        for (const FilesystemGroup& g : groups) {
            out << g.free_kib;
            for (const std::string& d : g.dirs) out << " " << d.substr(dir.path().size());
            out << "\n";
        }
        return out.str();
    });
    SKIP_IF_NOT_ISOLATED(answer);
    // free_space counts every block; a group only whole multiples of 1024
    // blocks, which leaves nothing of 1023.
    EXPECT_EQ(answer,
              "4092 8589934592\n"
              "0 /small /small/later/deeper\n"
              "8589934592 /huge\n");
}

TEST(DiskspaceTest, CheckReportsEachFileSystem) {
    // a: 4 MiB, b: 8 MiB. Free space in a group is counted in steps of 1024
    // blocks, so these sizes are exact.
    const struct Case {
        const char* what;
        SpaceRequirements required;  // paths relative to the test directory
        // The needs of a group are added up before they are compared: 3072 + 2048 KiB is 5 MiB
        // against 4, so the second case fails although either directory alone would fit.
        bool enough;
        // Groups are expected in path order, not as listed in required: the fifth case names
        // /b/usr first and gets /a/var first.
        std::vector<std::vector<std::string>> groups;  // directories of each group, in order
    } cases[] = {
        {"two directories on one file system", {{"/a/opt", 1024}, {"/a/usr", 2048}}, true, {{"/a/opt", "/a/usr"}}},
        {"short of space", {{"/a/opt", 3072}, {"/a/usr", 2048}}, false, {{"/a/opt", "/a/usr"}}},
        {"exactly enough", {{"/a/opt", 4096}}, true, {{"/a/opt"}}},
        {"one kibibyte short", {{"/a/opt", 4097}}, false, {{"/a/opt"}}},
        {"groups in path order, zero requirement", {{"/b/usr", 0}, {"/a/var", 100}}, true, {{"/a/var"}, {"/b/usr"}}},
        {"a second group still printed after a failing one",
         {{"/a/var", 9000}, {"/b/usr", 100}},
         false,
         {{"/a/var"}, {"/b/usr"}}},
        {"missing directories count on the file system that will hold them",
         {{"/a/new/dir", 5000}, {"/b/usr", 100}},
         false,
         {{"/a/new/dir"}, {"/b/usr"}}},
    };
    const double freeMib[] = {4.0, 8.0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string answer = runIsolated([&]() -> std::string {
            mountTmpfs(dir, "a", "4m");
            mountTmpfs(dir, "b", "8m");
            // Made after mounting, because a mount hides what its directory held before.
            mkdir((dir.path() + "/a/opt").c_str(), 0755);
            mkdir((dir.path() + "/a/usr").c_str(), 0755);
            mkdir((dir.path() + "/a/var").c_str(), 0755);
            mkdir((dir.path() + "/b/usr").c_str(), 0755);
            SpaceRequirements required;
            for (const auto& r : c.required) required[dir.path() + r.first] = r.second;
            std::ostringstream out;
            bool enough = check_disk_space(required, out);
            return std::string(enough ? "true\n" : "false\n") + out.str();
        });
        SKIP_IF_NOT_ISOLATED(answer);

        std::string expected = c.enough ? "true\n" : "false\n";
        for (const auto& group : c.groups) {
            expected += Messages::get("diskspace_page_required_in_dirs");
            std::uint64_t sum = 0;
            for (const std::string& d : group) {
                std::uint64_t kib = c.required.at(d);
                // A directory that needs nothing gets no line of its own, yet its group is still
                // printed with its total.
                if (kib) expected += fill("diskspace_page_dir_required", dir.path() + d, kib / 1024.0);
                sum += kib;
            }
            // Character 1 of a path such as /a/opt is the letter of the mount, which selects 4 or
            // 8 MiB.
            double available = freeMib[group.front()[1] == 'a' ? 0 : 1];
            expected += fill("diskspace_page_total_required", sum / 1024.0, available);
            // An exact fit is enough: 4096 KiB is 4.0 MiB and adds no line, while 4097 KiB is just
            // above and does.
            if (sum / 1024.0 > available) expected += fill("diskspace_page_need_free", sum / 1024.0 - available);
            expected += "\n";
        }
        EXPECT_EQ(answer, expected);
    }
}

TEST(DiskspaceTest, UnaskablePathsAreLeftOut) {
    TempDir dir;
    LogCapture log;
    // 5000 characters exceed the system's limits, which gives ENAMETOOLONG; a path that is merely
    // missing would be counted on the file system that will hold it.
    SpaceRequirements required = {{dir.path(), 10}, {std::string(5000, 'x'), 10}};
    std::ostringstream out;
    // The path that cannot be queried does not count as short of space, so the other one, with its
    // 10 KiB, decides the result.
    EXPECT_TRUE(check_disk_space(required, out));
    EXPECT_NE(log.text().find(Messages::get("err_get_free_space") + std::strerror(ENAMETOOLONG)), std::string::npos)
        << log.text();
    EXPECT_EQ(out.str().find("xxxx"), std::string::npos);
    EXPECT_NE(out.str().find(dir.path()), std::string::npos);
}

/*
 * Exercises the detection of the operating system and the rules by which one system record accepts
 * another. Detection tests write a small tree of release files and markers under a temporary root,
 * run the detector on that root and compare the fields it fills. One test uses the real machine
 * through the shared instance. The matching, description and copy tests need no files, since they
 * build their records by hand. Overrides are static and shared by all detections in the process,
 * so the fixture clears them after each test.
 */
#include "common/Opsys.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "common/error.h"
#include "log_test_support.h"

namespace fs = std::filesystem;

namespace {

// The first line a command prints, as the real tool says it.
std::string commandLine(const char* command) {
    // Stays empty when the command cannot be started or prints nothing; a line beyond 255
    // characters would be cut to the buffer.
    std::string out;
    if (FILE* p = popen(command, "r")) {
        char buf[256];
        if (fgets(buf, sizeof buf, p)) out = buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// A system root made of release files and markers: path -> content. A path
// ending in '/' becomes a directory.
using Tree = std::map<std::string, std::string>;

// Gives each test its own empty root and, through the base class, its log state. Tests describe
// files with a Tree, and detect() writes them and runs the detector on the root. Nothing is
// cleared between two detect() calls, so tests that loop over cases must remove the old
// directories themselves.
class OpsysDetectTest : public LogStateTest {
protected:
    void SetUp() override {
        LogStateTest::SetUp();
        char pattern[] = "/tmp/mordival-opsys-test.XXXXXX";
        // A fatal failure here makes the test framework skip the test body but still run TearDown,
        // with root left empty.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }

    void TearDown() override {
        // These are static members, so a value left set would replace the detected field in every
        // later test of the process.
        Opsys::override_name.clear();
        Opsys::override_vendor.clear();
        Opsys::override_version.clear();
        Opsys::override_arch.clear();
        Opsys::override_environment.clear();
        // The error_code overload keeps a failed removal from throwing, so the base class's
        // TearDown still runs.
        std::error_code ec;
        fs::remove_all(root, ec);
        LogStateTest::TearDown();
    }

    // Adds to whatever root already holds. The trailing slash lets a case put a directory where a
    // file is expected: "etc/debian_version/" makes a directory of that name, while
    // "etc/debian_version" makes a file and, first, its parent etc.
    void build(const Tree& tree) {
        for (const auto& [path, content] : tree) {
            const fs::path full = fs::path(root) / path;
            if (!path.empty() && path.back() == '/') {
                fs::create_directories(full);
                continue;
            }
            fs::create_directories(full.parent_path());
            // The temporary stream is closed at the end of this statement, so the content is on
            // disk before the detector reads it.
            std::ofstream(full) << content;
        }
    }

    Opsys::opsys_detect detect(const Tree& tree) {
        build(tree);
        return Opsys::opsys_detect(root);
    }

    std::string root;
};

// One tree and the vendor and version expected from it; an empty string means the field must stay
// empty.
struct DistroCase {
    const char* what;
    Tree tree;
    const char* vendor;
    const char* version;
};

// The cases fix the order of the sources. An lsb-release that gives both vendor and version ends
// the search; otherwise debian_version, CloudLinux-release and redhat-release are tried in that
// order. A version is the number found in the release line, so "CentOS release 6.5 (Final)" gives
// 6.5, and Enterprise Linux 5.11 becomes el5.11. The Debian name "jessie/sid" has no number to
// give, which leaves the version empty.
TEST_F(OpsysDetectTest, DistributionFromLsbReleaseAndReleaseFiles) {
    const DistroCase cases[] = {
        {"lsb-release naming both ends the search",
         {{"etc/lsb-release", "DISTRIB_ID=Ubuntu\nDISTRIB_RELEASE=14.04\nDISTRIB_CODENAME=trusty\n"},
          {"etc/debian_version", "jessie/sid\n"}},
         "Ubuntu",
         "14.04"},
        {"later lsb lines win",
         {{"etc/lsb-release", "DISTRIB_ID=Foo\nDISTRIB_RELEASE=1\nDISTRIB_ID=Ubuntu\nDISTRIB_RELEASE=16.04\n"}},
         "Ubuntu",
         "16.04"},
        {"lsb vendor alone: a release file still decides",
         {{"etc/lsb-release", "DISTRIB_ID=Ubuntu\n"}, {"etc/debian_version", "8.1\n"}},
         "Debian",
         "8.1"},
        {"blanks around '=' make another key; quotes stay in the value",
         {{"etc/lsb-release", "DISTRIB_ID = Ubuntu\nDISTRIB_RELEASE=\"14.04\"\n"}},
         "",
         "\"14.04\""},
        {"quoted vendor keeps its quotes",
         {{"etc/lsb-release", "DISTRIB_ID=\"Ubuntu\"\nDISTRIB_RELEASE=14.04\n"}},
         "\"Ubuntu\"",
         "14.04"},
        {"key is everything before the last '='",
         {{"etc/lsb-release", "DISTRIB_ID=X=Y\nDISTRIB_RELEASE=3\n"}},
         "",
         "3"},
        {"lsb-release as a directory is present but names nothing",
         {{"etc/lsb-release/", ""}, {"etc/debian_version", "9.4\n"}},
         "Debian",
         "9.4"},
        {"Debian code name leaves the version empty",
         {{"etc/debian_version", "jessie/sid\n"}},
         "Debian",
         ""},
        {"only the first line of the release file counts",
         {{"etc/debian_version", "bookworm\n12.5\n"}},
         "Debian",
         ""},
        {"an unreadable release file keeps lsb's version",
         {{"etc/lsb-release", "DISTRIB_RELEASE=7.0\n"}, {"etc/debian_version/", ""}},
         "Debian",
         "7.0"},
        {"CentOS in redhat-release",
         {{"etc/redhat-release", "CentOS release 6.5 (Final)\n"}},
         "CentOS",
         "6.5"},
        {"Enterprise Linux gets the el prefix",
         {{"etc/redhat-release", "Red Hat Enterprise Linux Server release 5.11 (Tikanga)\n"}},
         "RedHat",
         "el5.11"},
        {"Enterprise Server gets the es prefix",
         {{"etc/redhat-release", "Red Hat Enterprise Server release 4.8\n"}},
         "RedHat",
         "es4.8"},
        {"CloudLinux named in redhat-release",
         {{"etc/redhat-release", "CloudLinux Server release 6.6 (Vladislav Volkov)\n"}},
         "CloudLinux",
         "6.6"},
        {"CloudLinux-release comes before redhat-release",
         {{"etc/CloudLinux-release", "CloudLinux release 7.1\n"}, {"etc/redhat-release", "CentOS release 7.0\n"}},
         "CloudLinux",
         "7.1"},
        {"debian_version comes first of all",
         {{"etc/debian_version", "7.8\n"}, {"etc/redhat-release", "CentOS release 6.5 (Final)\n"}},
         "Debian",
         "7.8"},
        {"nothing to read leaves both empty", {{"etc/", ""}}, "", ""},
    };
    for (const DistroCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        // Without this, a debian_version from an earlier case would take precedence over the
        // redhat-release of a later one. Only etc needs clearing, as these trees use no other
        // directory.
        fs::remove_all(fs::path(root) / "etc", ec);
        const Opsys::opsys_detect d = detect(c.tree);
        EXPECT_EQ(d.vendor, c.vendor);
        EXPECT_EQ(d.version, c.version);
    }
}

// One tree and the environment expected from it; an empty string means a plain system.
struct EnvCase {
    const char* what;
    Tree tree;
    const char* environment;
};

// The environment becomes hx only when proc/hx is a directory, the first well-formed envID line is
// positive and the vendor is not CloudLinux. With "envID:\t12a" followed by "envID: 3", the first
// line is skipped and 3 decides; with 0 followed by 5, the 0 is well formed and settles it. The
// tamor marker counts only as an empty regular file, and only when the container test has not
// already answered.
TEST_F(OpsysDetectTest, ContainerAndPartnerEnvironment) {
    const EnvCase cases[] = {
        {"container with a positive envID", {{"proc/hx/", ""}, {"proc/self/status", "Name:\tx\nenvID:\t101\n"}}, "hx"},
        {"no blanks after the colon", {{"proc/hx/", ""}, {"proc/self/status", "envID:7\n"}}, "hx"},
        {"container host has envID 0", {{"proc/hx/", ""}, {"proc/self/status", "envID:\t0\n"}}, ""},
        {"the first envID line decides",
         {{"proc/hx/", ""}, {"proc/self/status", "envID:\t0\nenvID:\t5\n"}},
         ""},
        {"a number too long for any integer is still positive",
         {{"proc/hx/", ""}, {"proc/self/status", "envID:\t000099999999999999999999999\n"}},
         "hx"},
        {"malformed envID lines are skipped",
         {{"proc/hx/", ""}, {"proc/self/status", "envID:\t12a\nenvID: 3\n"}},
         "hx"},
        {"/proc/hx must be a directory", {{"proc/hx", ""}, {"proc/self/status", "envID:\t101\n"}}, ""},
        {"no status file is no container", {{"proc/hx/", ""}}, ""},
        {"CloudLinux is never such a container",
         {{"proc/hx/", ""}, {"proc/self/status", "envID:\t101\n"}, {"etc/CloudLinux-release", "CloudLinux 6.6\n"}},
         ""},
        {"partner edition: empty regular marker", {{"dev/hdv1", ""}}, "tamor"},
        {"a marker with content is no partner edition", {{"dev/hdv1", "x"}}, ""},
        {"a marker directory is no partner edition", {{"dev/hdv1/", ""}}, ""},
        {"the container wins over the partner marker",
         {{"proc/hx/", ""}, {"proc/self/status", "envID:\t101\n"}, {"dev/hdv1", ""}},
         "hx"},
    };
    for (const EnvCase& c : cases) {
        SCOPED_TRACE(c.what);
        // These trees spread over three directories, and a marker surviving in any of them could
        // change the next case's answer.
        for (const char* dir : {"etc", "proc", "dev"}) {
            std::error_code ec;
            fs::remove_all(fs::path(root) / dir, ec);
        }
        EXPECT_EQ(detect(c.tree).environment, c.environment);
    }
}

TEST_F(OpsysDetectTest, KernelIdentificationComesFromTheRunningKernel) {
    const Opsys::opsys_detect d = detect({{"etc/debian_version", "12.1\n"}});
    // Name and architecture do not come from the tree, so the expected values are asked of uname
    // on the machine running the test.
    EXPECT_EQ(d.name, commandLine("uname -s"));
    EXPECT_EQ(d.arch, commandLine("uname -m"));
}

TEST_F(OpsysDetectTest, OverridesReplaceDetectedFields) {
    // Each value differs from what the tree or the kernel would give: the tree says Debian 12.1
    // and has no dev/hdv1 marker, so a field that ignored its override would be noticed.
    Opsys::override_name = "Linux-x";
    Opsys::override_vendor = "CentOS";
    Opsys::override_version = "6.9";
    Opsys::override_arch = "i686";
    Opsys::override_environment = "tamor";
    const Opsys::opsys_detect d = detect({{"etc/debian_version", "12.1\n"}});
    EXPECT_EQ(d.name, "Linux-x");
    EXPECT_EQ(d.vendor, "CentOS");
    EXPECT_EQ(d.version, "6.9");
    EXPECT_EQ(d.arch, "i686");
    EXPECT_EQ(d.environment, "tamor");
}

TEST_F(OpsysDetectTest, VersionOverrideFillsACodeName) {
    // The tree alone yields an empty version here, so the 8 can only come from the override.
    Opsys::override_version = "8";
    EXPECT_EQ(detect({{"etc/debian_version", "jessie/sid\n"}}).version, "8");
}

TEST_F(OpsysDetectTest, VendorOverrideAppliesBeforeTheContainerTest) {
    Opsys::override_vendor = "CloudLinux";
    // The tree has all the signs of a container, envID 4 included. Because a release file is
    // found, the overriding vendor is already in place when the container test runs, and
    // CloudLinux is excluded from it. Had CentOS still been the vendor at that point, the
    // environment would be hx.
    const Opsys::opsys_detect d =
        detect({{"etc/redhat-release", "CentOS release 6.5\n"}, {"proc/hx/", ""}, {"proc/self/status", "envID: 4\n"}});
    EXPECT_EQ(d.vendor, "CloudLinux");
    EXPECT_EQ(d.environment, "");
}

TEST_F(OpsysDetectTest, VendorOverrideWithoutReleaseFileLandsAfterTheContainerTest) {
    // Without a release file the container test sees lsb's vendor; the
    // override only lands at the end.
    Opsys::override_vendor = "CloudLinux";
    const Opsys::opsys_detect d = detect({{"etc/lsb-release", "DISTRIB_ID=Ubuntu\nDISTRIB_RELEASE=14.04\n"},
                                          {"proc/hx/", ""},
                                          {"proc/self/status", "envID: 4\n"}});
    EXPECT_EQ(d.vendor, "CloudLinux");
    EXPECT_EQ(d.environment, "hx");
}

TEST_F(OpsysDetectTest, FailedExistenceTestIsAnError) {
    // A symbolic link loop cannot be examined: that must not pass for "absent".
    build({{"etc/", ""}});
    // The link names itself, so following it fails with a loop error rather than with "no such
    // file".
    ASSERT_EQ(symlink("lsb-release", (root + "/etc/lsb-release").c_str()), 0);
    try {
        Opsys::opsys_detect d(root);
        FAIL() << "detection passed over an unexaminable file";
    } catch (const error& e) {
        EXPECT_EQ(e.cls, 4);
        // The message has to carry the full path, root included, so that the user can tell which
        // file could not be examined.
        EXPECT_NE(e.text().find(root + "/etc/lsb-release"), std::string::npos) << e.text();
    }
}

TEST_F(OpsysDetectTest, DanglingLinkCountsAsMissing) {
    build({{"etc/debian_version", "10.3\n"}});
    // Following this link ends in "no such file", unlike the loop above, so detection goes on to
    // debian_version and finds 10.3.
    ASSERT_EQ(symlink("nowhere", (root + "/etc/lsb-release").c_str()), 0);
    EXPECT_EQ(Opsys::opsys_detect(root).version, "10.3");
}

TEST_F(OpsysDetectTest, DetectionIsLogged) {
    const Opsys::opsys_detect d = detect({{"etc/lsb-release", "DISTRIB_ID=Ubuntu\nDISTRIB_RELEASE=14.04\n"}});
    // The tree has no container or partner marker, so nothing is expected after the last word.
    // Name and architecture are taken from the result because they depend on the machine.
    const std::string expected = "Got OS name " + d.name + ", vendor Ubuntu, version 14.04, arch " + d.arch +
                                 ", environment ";
    EXPECT_NE(Log::pendingStream.str().find(expected), std::string::npos) << Log::pendingStream.str();
}

// This machine, end to end through the fixed paths.
TEST(OpsysInstanceTest, DetectsThisDebianMachine) {
    ASSERT_TRUE(fs::exists("/etc/debian_version")) << "these tests run on Debian";
    // With both its entries present, lsb-release would end the search before debian_version, and
    // the expectations below would not hold.
    if (fs::exists("/etc/lsb-release")) GTEST_SKIP() << "lsb-release present";

    std::string release;
    std::getline(std::ifstream("/etc/debian_version"), release);
    // Keeps the leading digits and dots: "12.5" stays whole, since nothing else is found and
    // substr then takes everything, while a code name such as "trixie/sid" gives an empty string,
    // the same result the detector must reach.
    const std::string digits = release.substr(0, release.find_first_not_of("0123456789."));

    const Opsys os = Opsys::instance();
    EXPECT_EQ(os.vendor(), "Debian");
    EXPECT_EQ(os.version(), digits);
    EXPECT_EQ(os.name(), commandLine("uname -s"));
    EXPECT_EQ(os.arch(), commandLine("uname -m"));
    // On a machine with either path the environment may rightly be set, so it is checked only when
    // both are absent.
    if (!fs::exists("/proc/hx") && !fs::exists("/dev/hdv1")) {
        EXPECT_EQ(os.environment(), "");
    }
    EXPECT_TRUE(os.isDebianLike());
    EXPECT_FALSE(os.isRedHatLike());

    // Every later call shares the one record.
    const Opsys again = Opsys::instance();
    // Comparing addresses proves sharing; equal text could also come from a second detection.
    EXPECT_EQ(&again.vendor(), &os.vendor());

    // And a catalog entry for this Debian major release accepts it.
    EXPECT_TRUE(Opsys("Linux", "Debian", digits.substr(0, digits.find('.')), os.arch(), "").matches(os, false));
}

// matches() is called on self with other as its argument. The two roles are not interchangeable,
// because the version rule is chosen by the vendor of self.
struct MatchCase {
    const char* what;
    Opsys self;
    Opsys other;
    bool lenient;
    bool expected;
};

// How much of the version counts depends on the vendor. Debian, RedHat, CentOS and CloudLinux
// compare the part before the first dot, so el5.4 and el5.11 both reduce to el5 and match. Ubuntu
// compares the whole text, so 14 does not accept 14.04. Microsoft compares the part before '-', so
// 5.2-sp1 accepts 5.2-sp2 but 5.2 refuses 5.1. Lenient matching lets an empty field on either side
// pass; two filled fields that differ still refuse.
TEST(OpsysMatchTest, Rules) {
    const Opsys debian78("Linux", "Debian", "7.8", "x86_64", "");
    const MatchCase cases[] = {
        {"identical", debian78, debian78, false, true},
        {"environment is not compared", Opsys("Linux", "Debian", "7.8", "x86_64", "hx"), debian78, false, true},
        {"Debian major version", Opsys("Linux", "Debian", "7", "x86_64", ""), debian78, false, true},
        {"Debian other major", Opsys("Linux", "Debian", "6", "x86_64", ""), debian78, false, false},
        {"Debian minor vs minor", Opsys("Linux", "Debian", "7.1", "x86_64", ""), debian78, false, true},
        {"empty version strict", Opsys("Linux", "Debian", "", "x86_64", ""), debian78, false, false},
        {"empty version lenient", Opsys("Linux", "Debian", "", "x86_64", ""), debian78, true, true},
        {"Ubuntu needs equal versions", Opsys("Linux", "Ubuntu", "14", "x86_64", ""),
         Opsys("Linux", "Ubuntu", "14.04", "x86_64", ""), false, false},
        {"Ubuntu equal", Opsys("Linux", "Ubuntu", "14.04", "x86_64", ""),
         Opsys("Linux", "Ubuntu", "14.04", "x86_64", ""), false, true},
        {"RedHat el prefix", Opsys("Linux", "RedHat", "el5.4", "i686", ""),
         Opsys("Linux", "RedHat", "el5.11", "i686", ""), false, true},
        {"CentOS 5.11 vs 5.4", Opsys("Linux", "CentOS", "5.11", "x86_64", ""),
         Opsys("Linux", "CentOS", "5.4", "x86_64", ""), false, true},
        {"CloudLinux majors differ", Opsys("Linux", "CloudLinux", "6.5", "x86_64", ""),
         Opsys("Linux", "CloudLinux", "7.1", "x86_64", ""), false, false},
        {"Microsoft before '-'", Opsys("Windows-server", "Microsoft", "5.2-sp1", "", ""),
         Opsys("Windows-server", "Microsoft", "5.2-sp2", "", ""), false, true},
        {"Microsoft dots count", Opsys("Windows-server", "Microsoft", "5.2", "", ""),
         Opsys("Windows-server", "Microsoft", "5.1", "", ""), false, false},
        {"the rule follows this vendor", Opsys("Linux", "Debian", "7", "x86_64", ""),
         Opsys("Linux", "Debian", "7.8", "x86_64", ""), false, true},
        {"vendor differs", Opsys("Linux", "Ubuntu", "7.8", "x86_64", ""), debian78, false, false},
        {"vendor empty strict", Opsys("Linux", "", "7.8", "x86_64", ""), debian78, false, false},
        {"vendor empty lenient", Opsys("Linux", "", "7.8", "x86_64", ""), debian78, true, true},
        {"other side empty lenient", debian78, Opsys("", "", "7.8", "", ""), true, true},
        {"name differs", Opsys("FreeBSD", "Debian", "7.8", "x86_64", ""), debian78, false, false},
        {"Windows 2003 against Debian", Opsys("Windows-server", "Microsoft", "5.2", "", ""), debian78, true, false},
        {"Windows 2003 against itself", Opsys("Windows-server", "Microsoft", "5.2", "", ""),
         Opsys("Windows-server", "Microsoft", "5.2", "x86", ""), true, true},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.self.matches(c.other, c.lenient), c.expected);
    }
}

// Acceptance runs one way: a record for an older 32-bit processor accepts a newer machine, so i386
// accepts i686 but i686 refuses i386. The table also fixes that i386 refuses i486, and that 32-bit
// and x86_64 records never accept each other. An empty architecture on either side passes only
// when lenient.
TEST(OpsysMatchTest, ArchRules) {
    struct {
        const char* self;
        const char* other;
        bool lenient;
        bool expected;
    } const cases[] = {
        {"x86_64", "x86_64", false, true}, {"i386", "i686", false, true},  {"i486", "i686", false, true},
        {"i586", "i686", false, true},     {"i686", "i386", false, false}, {"i486", "i586", false, true},
        {"i386", "i586", false, true},     {"i686", "i586", false, false}, {"i486", "i486", false, true},
        {"i386", "i486", false, false},    {"i686", "x86_64", false, false}, {"x86_64", "i686", false, false},
        {"", "x86_64", false, false},      {"", "x86_64", true, true},     {"x86_64", "", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.self) + " accepts " + c.other);
        // Name, vendor and version are the same on both sides, which leaves the architecture alone
        // to decide the result.
        EXPECT_EQ(Opsys("Linux", "Debian", "7", c.self, "").matches(Opsys("Linux", "Debian", "7", c.other, ""),
                                                                      c.lenient),
                  c.expected);
    }
}

// The vendor is printed before the name, each field in single quotes. The environment follows
// unquoted after "under", and an empty one drops that word too. The insertion operator must print
// the same text as describe().
TEST(OpsysTest, Describe) {
    std::ostringstream with, without, inserted;
    Opsys("Linux", "Debian", "7.8", "x86_64", "hx").describe(with);
    Opsys("Linux", "CentOS", "6.5", "i686", "").describe(without);
    inserted << Opsys("Linux", "Debian", "7.8", "x86_64", "hx");
    EXPECT_EQ(with.str(), "'Debian' 'Linux' '7.8' 'x86_64' under hx");
    EXPECT_EQ(without.str(), "'CentOS' 'Linux' '6.5' 'i686'");
    EXPECT_EQ(inserted.str(), with.str());
}

// Vendor names are compared with their exact case, so "debian" belongs to neither family, and
// neither do an empty or a Microsoft vendor.
TEST(OpsysTest, VendorFamilies) {
    struct {
        const char* vendor;
        bool debian;
        bool redhat;
    } const cases[] = {
        {"Debian", true, false},    {"Ubuntu", true, false},     {"CentOS", false, true},   {"RedHat", false, true},
        {"CloudLinux", false, true}, {"debian", false, false},   {"", false, false},        {"Microsoft", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vendor);
        const Opsys os("Linux", c.vendor, "1", "x86_64", "");
        EXPECT_EQ(os.isDebianLike(), c.debian);
        EXPECT_EQ(os.isRedHatLike(), c.redhat);
    }
}

TEST(OpsysTest, CopiesShareTheRecord) {
    const Opsys a("Linux", "Debian", "7.8", "x86_64", "");
    const Opsys b = a;
    // Equal addresses show that the copy refers to the same string; comparing values would also
    // succeed for a deep copy.
    EXPECT_EQ(&a.version(), &b.version());
}

}  // namespace

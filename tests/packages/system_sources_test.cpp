// The installed-system sources against the real package tools: dpkg-query on
// this machine's database and on a private copy with fixture packages
// installed, held and half-installed; rpm on a private database with fixture
// packages built by rpmbuild; package files read with rpm -qp.
//
// Tests that read the installed lists run in a child process with private
// mount and IPC namespaces and a private /tmp: the sources publish progress in
// the shared status area and write their cache file under /tmp, and neither
// may touch the host's.

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/ChildProcess.h"
#include "common/Messages.h"
#include "common/SystemCmd.h"
#include "common/error.h"
#include "common/shell_quote.h"
#include "common/strutil.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "packages/SourceSysDeb.h"
#include "packages/SourceSysRPM.h"
#include "packages/tools.h"
#include "repo_test_support.h"
#include "tests/common/namespace_child.h"

using namespace repo_test;

namespace {

const std::string fixtures = std::string(MORDIVAL_SOURCE_DIR) + "/tests/fixtures/packages";

// Mismatches found inside a child, reported to the parent as text.
class Findings {
public:
    template <class A, class B>
    void equal(int line, const A& expected, const B& actual) {
        if (expected == actual) return;
        text_ << "line " << line << ": expected [" << expected << "] got [" << actual << "]\n";
    }
    void check(int line, bool ok, const std::string& what) {
        if (!ok) text_ << "line " << line << ": " << what << "\n";
    }
    std::string text() const { return text_.str(); }

private:
    std::ostringstream text_;
};

#define FIND_EQ(f, expected, actual) (f).equal(__LINE__, (expected), (actual))
#define FIND_TRUE(f, cond) (f).check(__LINE__, (cond), #cond)

// Runs body in a child with private mounts, IPC and /tmp (HOME inside it, so
// rpm's database is private too). Its answer is "" when all went well.
std::string runPrivate(const std::function<std::string()>& body) {
    return test_support::runIsolated([&]() -> std::string {
        if (unshare(CLONE_NEWIPC) != 0) return test_support::skipMark + "IPC namespace";
        // The project may itself live under /tmp (a fresh clone): keep the
        // original reachable and show the project through the new /tmp.
        const std::string keep = "/run/mordival-original-tmp";
        mkdir("/run", 0755);
        mkdir(keep.c_str(), 0700);
        if (mount("/tmp", keep.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) return test_support::skipMark + "bind /tmp";
        if (mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777") != 0) return test_support::skipMark + "tmpfs on /tmp";
        for (const char* dir_ : {MORDIVAL_SOURCE_DIR, MORDIVAL_BINARY_DIR}) {
            const std::string dir = dir_;
            if (dir.compare(0, 5, "/tmp/") != 0) continue;
            const std::string inside = keep + dir.substr(4);
            if (system(("mkdir -p " + shell_quote(dir)).c_str()) != 0 ||
                mount(inside.c_str(), dir.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
                return "cannot show " + dir + " in the private /tmp";
        }
        mkdir("/tmp/home", 0700);
        setenv("HOME", "/tmp/home", 1);
        return body();
    });
}

#define EXPECT_CHILD_OK(answer)                   \
    do {                                          \
        const std::string a_ = (answer);          \
        SKIP_IF_NOT_ISOLATED(a_);                 \
        EXPECT_EQ("", a_);                        \
    } while (0)

std::vector<std::string> commandLines(const std::string& command) {
    std::vector<std::string> lines;
    FILE* in = popen(command.c_str(), "r");
    if (!in) return lines;
    char* buffer = nullptr;
    std::size_t capacity = 0;
    ssize_t n;
    while ((n = getline(&buffer, &capacity, in)) >= 0) {
        std::string line(buffer, static_cast<std::size_t>(n));
        if (!line.empty() && line.back() == '\n') line.pop_back();
        lines.push_back(line);
    }
    std::free(buffer);
    pclose(in);
    return lines;
}

bool haveRpmbuild() { return std::system("command -v rpmbuild >/dev/null 2>&1 && command -v rpm >/dev/null 2>&1") == 0; }

// "name version arch" of every installed package as dpkg-query -W lists
// them, held ones included.
std::multiset<std::string> dpkgInstalled() {
    std::multiset<std::string> result;
    for (const std::string& line :
         commandLines("dpkg-query -W -f='${Status}\\t${Package}\\t${Version}\\t${Architecture}\\n'")) {
        std::string::size_type tab = line.find('\t');
        const std::string status = line.substr(0, tab);
        if (status != "install ok installed" && status != "hold ok installed") continue;
        std::string rest = line.substr(tab + 1);
        std::replace(rest.begin(), rest.end(), '\t', ' ');
        result.insert(rest);
    }
    return result;
}

std::multiset<std::string> repositoryPackages(const Repository& repo) {
    std::multiset<std::string> result;
    for (const Package* p : repo.pkgList) result.insert(std::string(p->name()) + " " + p->version().toString() + " " +
                                                        p->arch());
    return result;
}

Package* named(Repository& repo, const char* name) {
    Repository::PackageRange r = repo.findByName(intern_string(name));
    return r.empty() ? nullptr : *r.begin();
}

// ---- Debian ----

TEST(SourceSysDeb, ReadsThisMachinesPackagesAsDpkgQueryListsThem) {
    EXPECT_CHILD_OK(runPrivate([]() -> std::string {
        Findings f;
        Repository repo;
        SourceSysDeb system(&repo);
        repo.readBrief();
        FIND_TRUE(f, system.briefLoaded);
        const std::multiset<std::string> expected = dpkgInstalled();
        FIND_TRUE(f, expected.size() > 50);
        FIND_TRUE(f, expected == repositoryPackages(repo));
        for (const Package* p : repo.pkgList) {
            FIND_EQ(f, 's', p->type());
            FIND_TRUE(f, p->source() == &system);
            FIND_TRUE(f, dynamic_cast<const DebPackage*>(p) != nullptr);
        }
        // The provides, checked by name against dpkg's own field.
        for (const std::string& line : commandLines("dpkg-query -W -f='${Package} ${Provides}\\n'")) {
            std::string::size_type blank = line.find(' ');
            Package* p = named(repo, line.substr(0, blank).c_str());
            if (!p) continue;
            std::vector<std::string> wanted;
            std::string rest = line.substr(blank + 1);
            for (std::string::size_type pos = 0; pos < rest.size();) {
                std::string::size_type end = rest.find(", ", pos);
                if (end == std::string::npos) end = rest.size();
                std::string item = rest.substr(pos, end - pos);
                wanted.push_back(item.substr(0, item.find(' ')));
                pos = end + 2;
            }
            std::vector<std::string> got;
            for (const DependencyPtr& d : p->providesList()) got.push_back(d->name());
            if (wanted != got) f.check(__LINE__, false, "provides of " + line);
        }
        return f.text();
    }));
}

TEST(SourceSysDeb, FilterAgreesWithTheAwkPipelineOnThisMachine) {
    // The filter that replaced the two awk programs gives their output.
    const std::string awkPipeline = std::string(pkgtools::dpkgBriefQuery) +
                                    "| awk '/^s:(install|hold) ok installed$/,/^X:/ { if (!/^s:/) print $0 }'"
                                    "| awk -F ', ' '/^P:, / { for (i=2; i<=NF && $i; i++) print \"P:\" $i; next } 1'";
    std::string expected;
    for (const std::string& line : commandLines(awkPipeline)) expected += line + "\n";
    FILE* query = popen(pkgtools::dpkgBriefQuery, "r");
    ASSERT_TRUE(query);
    const std::string ours = pkgtools::installedDebRecords(query);
    pclose(query);
    EXPECT_GT(expected.size(), 1000u);
    EXPECT_EQ(expected, ours);
}

// Only configured packages count: one that an interrupted run left unpacked
// or half-configured is not installed.
TEST(SourceSysDeb, FilterKeepsInstalledAndHeldRecordsAndSplitsProvides) {
    TextStream in(
        "s:install ok installed\nF:a_installed.deb\nN:a\nV:1\nA:all\nP:, x, y (= 2)\nX:\n"
        "s:deinstall ok config-files\nF:b_installed.deb\nN:b\nV:1\nA:all\nP:, \nX:\n"
        "s:hold ok installed\nF:c_installed.deb\nN:c\nV:1\nA:all\nP:, \nX:\n"
        "s:install ok unpacked\nF:d_installed.deb\nN:d\nV:1\nA:all\nP:, z\nX:\n"
        "s:install ok half-configured\nF:e_installed.deb\nN:e\nV:1\nA:all\nP:, \nX:\n");
    EXPECT_EQ(
        "F:a_installed.deb\nN:a\nV:1\nA:all\nP:x\nP:y (= 2)\nX:\n"
        "F:c_installed.deb\nN:c\nV:1\nA:all\nX:\n",
        pkgtools::installedDebRecords(in.get()));
}

TEST(SourceSysDeb, PrivateDatabaseWithHeldUnpackedAndProvidingPackages) {
    EXPECT_CHILD_OK(runPrivate([]() -> std::string {
        Findings f;
        test_support::mustRun("sh " + shell_quote(fixtures + "/make_test_debs.sh") + " /tmp/debs");
        // A fresh database takes the fixtures; the host's stays as it is.
        test_support::mustRun(
            "mkdir -p /tmp/dpkgdb/info /tmp/dpkgdb/updates /tmp/dpkgdb/triggers"
            " && touch /tmp/dpkgdb/status /tmp/dpkgdb/available");
        test_support::bindOver("/tmp/dpkgdb", "/var/lib/dpkg");
        test_support::mustRun(
            "cd /tmp/debs && dpkg --log=/dev/null -i mdv-held.deb mdv-hyphen.deb mdv-provides.deb >/dev/null"
            " && echo 'mdv-held hold' | dpkg --set-selections"
            " && dpkg --log=/dev/null --unpack mdv-unpacked.deb >/dev/null");

        Repository repo;
        SourceSysDeb system(&repo);
        repo.readBrief();
        FIND_TRUE(f, dpkgInstalled() == repositoryPackages(repo));

        Package* held = named(repo, "mdv-held");
        FIND_TRUE(f, held != nullptr);
        if (held) FIND_EQ(f, std::string("1:2.3-4"), held->version().toString());
        FIND_TRUE(f, named(repo, "mdv-unpacked") == nullptr);
        Package* provider = named(repo, "mdv-provides");
        FIND_TRUE(f, provider != nullptr);
        if (provider) {
            FIND_EQ(f, std::string("mdv-virt-a, mdv-virt-b = 1.0"),
                    printed(provider->getProvide(0)) + ", " + printed(provider->getProvide(1)));
            FIND_EQ(f, std::string("mdv-provides"), std::string(repo.findNewestProvider("mdv-virt-b")->name()));
        }

        struct {
            const char* name;
            const char* version;
        } versions[] = {
            {"mdv-held", "1:2.3"},     // held counts as installed; the epoch stays
            {"mdv-hyphen", "1.0-2"},   // only the revision after the last "-" goes
            {"mdv-provides", "0.5"},
            {"mdv-unpacked", ""},      // listed, but not installed
            {"mdv-virt-a", ""},        // a virtual name is no package
            {"mdv-absent", ""},
            {"mdv-held; touch /tmp/pwned", ""},
        };
        for (const auto& v : versions) {
            FIND_EQ(f, std::string(v.version), system.getPkgVersionFromSystemDirectly(v.name));
            FIND_EQ(f, std::string(v.version), get_installed_version(&repo, v.name));
        }
        FIND_TRUE(f, access("/tmp/pwned", F_OK) != 0);
        return f.text();
    }));
}

TEST(SourceSysDeb, FailingQueryIsAnErrorNotAnEmptySystem) {
    EXPECT_CHILD_OK(runPrivate([]() -> std::string {
        Findings f;
        // A dpkg-query that prints one record and then fails.
        test_support::mustRun(
            "mkdir /tmp/bin && printf '%s\\n' '#!/bin/sh' "
            "'printf \"s:install ok installed\\\\nF:x_installed.deb\\\\nN:x\\\\nV:1\\\\nA:all\\\\nP:, \\\\nX:\\\\n\"' "
            "'exit 2' > /tmp/bin/dpkg-query && chmod +x /tmp/bin/dpkg-query");
        setenv("PATH", ("/tmp/bin:" + get_env("PATH")).c_str(), 1);
        Repository repo;
        SourceSysDeb system(&repo);
        try {
            repo.readBrief();
            f.check(__LINE__, false, "no error");
        } catch (const error& e) {
            FIND_TRUE(f, contains(e.text(), "dpkg-query command failed"));
            FIND_TRUE(f, contains(e.text(), Messages::get("err_deb_info_brief")));
            FIND_EQ(f, 4, e.cls);
        }
        FIND_TRUE(f, !system.briefLoaded);
        FIND_EQ(f, 1u, repo.pkgList.size());  // what was read before the failure stays
        return f.text();
    }));
}

// ---- RPM ----

class SourceSysRPMTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveRpmbuild()) GTEST_SKIP() << "rpm and rpmbuild (Debian package rpm) are not installed";
    }
};

// Inside a private child: builds the fixtures and registers them in rpm's
// (private) database.
void installRpmFixtures() {
    test_support::mustRun("sh " + shell_quote(fixtures + "/make_test_rpms.sh") + " /tmp/rpms");
    test_support::mustRun("rpm -i --justdb --nodeps --ignorearch /tmp/rpms/*.rpm 2>/dev/null");
}

TEST_F(SourceSysRPMTest, BriefThenFullListOfAPrivateDatabase) {
    EXPECT_CHILD_OK(runPrivate([]() -> std::string {
        Findings f;
        installRpmFixtures();
        // Someone else's link at the cache file's fixed name must be replaced,
        // never written through.
        test_support::mustRun("echo precious > /tmp/victim && ln -s /tmp/victim " +
                              std::string(SourceSysRPM::cacheFile));

        Repository repo;
        SourceSysRPM system(&repo);
        repo.readBrief();
        FIND_EQ(f, 4u, repo.pkgList.size());
        Package* foo = named(repo, "mdvfoo");
        FIND_TRUE(f, foo != nullptr);
        if (!foo) return f.text();
        FIND_EQ(f, std::string("2:1.2-3"), foo->version().toString());
        FIND_TRUE(f, foo->requiresList().empty());
        FIND_TRUE(f, dynamic_cast<RPMPackage*>(foo) != nullptr);
        Package* twin = named(repo, "mdvtwin");
        FIND_TRUE(f, twin && !twin->version().hasEpoch);  // rpm's "(none)"
        FIND_EQ(f, 2u, repo.findByName(intern_string("mdvtwin")).size());

        repo.readFull();
        FIND_TRUE(f, system.fullLoaded);
        FIND_EQ(f, 4u, repo.pkgList.size());
        Package* full = named(repo, "mdvfoo");
        FIND_TRUE(f, full != foo);
        FIND_EQ(f, std::string("mdvbar >= 1.0, mdvbaz"),
                printed(full->getRequire(0)) + ", " + printed(full->getRequire(1)));
        FIND_EQ(f, 2u, full->requiresList().size());  // rpmlib( requirements are dropped
        FIND_EQ(f, std::string("mdvqux < 2"), printed(full->getConflict(0)));
        FIND_EQ(f, std::string("mdvold < 1.0"), printed(full->getObsolete(0)));
        std::map<std::string, const DependencyFile*> files;
        for (const DependencyPtr& d : full->providesList())
            if (auto* file = dynamic_cast<const DependencyFile*>(d.get())) files[file->name()] = file;
        FIND_EQ(f, 3u, files.size());
        if (files.count("/usr/share/mdvfoo/a.txt")) {
            // Today's rpm gives SHA-256 digests; the first 32 digits are kept.
            std::vector<std::string> sha = commandLines("echo hello | sha256sum | cut -c1-32");
            FIND_EQ(f, sha.at(0), files["/usr/share/mdvfoo/a.txt"]->md5Text());
        }
        if (files.count("/usr/share/mdvfoo/link")) FIND_EQ(f, std::string("a.txt"), files["/usr/share/mdvfoo/link"]->md5Text());
        if (files.count("/usr/share/mdvfoo")) FIND_TRUE(f, files["/usr/share/mdvfoo"]->isDirectory());

        // The file provides resolve file requires and show no conflicts
        // between the two packages of one directory.
        FIND_TRUE(f, repo.getConflicts(full).empty());
        FIND_EQ(f, std::string("mdvfoo"), std::string(repo.findNewestProvider("libmdvfoo")->name()));

        struct stat st;
        FIND_TRUE(f, lstat(SourceSysRPM::cacheFile, &st) == 0 && S_ISREG(st.st_mode));
        std::vector<std::string> victim = commandLines("cat /tmp/victim");
        FIND_TRUE(f, victim.size() == 1 && victim[0] == "precious");
        std::vector<std::string> records = commandLines(std::string("grep -c '^X:$' ") + SourceSysRPM::cacheFile);
        FIND_TRUE(f, records.size() == 1 && records[0] == "4");

        struct {
            const char* name;
            const char* version;
        } versions[] = {
            {"mdvfoo", "1.2"},
            {"mdvtwin", ""},  // two architectures: no single answer
            {"mdvabsent", ""},
            {"mdvfoo; touch /tmp/pwned", ""},
        };
        for (const auto& v : versions) {
            FIND_EQ(f, std::string(v.version), system.getPkgVersionFromSystemDirectly(v.name));
            FIND_EQ(f, std::string(v.version), get_installed_version(&repo, v.name));
        }
        FIND_TRUE(f, access("/tmp/pwned", F_OK) != 0);
        return f.text();
    }));
}

TEST_F(SourceSysRPMTest, PackageFileRecordThroughRpmQp) {
    EXPECT_CHILD_OK(runPrivate([]() -> std::string {
        Findings f;
        test_support::mustRun("sh " + shell_quote(fixtures + "/make_test_rpms.sh") + " /tmp/rpms");
        // A file name the shell would otherwise act on (rpm itself cannot
        // open names with a quote character).
        const std::string hostile = "/tmp/rpms/a b $(touch pwned);x.rpm";
        test_support::mustRun("cp /tmp/rpms/mdvfoo-1.2-3.noarch.rpm " + shell_quote(hostile));
        for (const std::string& file : {std::string("/tmp/rpms/mdvfoo-1.2-3.noarch.rpm"), hostile}) {
            SystemCmd cmd(pkgtools::rpmFileRecord(file), SystemCmd::read_output, true);
            int lines = 0;
            std::unique_ptr<Package> p(Package::createFromCache(cmd.file, lines));
            cmd.close();
            FIND_EQ(f, std::string("mdvfoo"), std::string(p->name()));
            FIND_EQ(f, std::string("2:1.2-3"), p->version().toString());
            FIND_EQ(f, std::string("noarch"), std::string(p->arch()));
            FIND_EQ(f, 0, p->fileTime());  // "(none)": never installed
        }
        FIND_TRUE(f, access("pwned", F_OK) != 0);
        return f.text();
    }));
}

TEST_F(SourceSysRPMTest, FailuresOfTheRpmTool) {
    EXPECT_CHILD_OK(runPrivate([]() -> std::string {
        Findings f;
        // An rpm that prints one brief record and fails: the brief read takes
        // the record and ignores the status; the full read refuses.
        test_support::mustRun(
            "mkdir /tmp/bin && printf '%s\\n' '#!/bin/sh' "
            "'printf \"N:x\\\\nV:1\\\\nX:\\\\n\"' 'exit 3' > /tmp/bin/rpm && chmod +x /tmp/bin/rpm");
        setenv("PATH", ("/tmp/bin:" + get_env("PATH")).c_str(), 1);
        Repository repo;
        SourceSysRPM system(&repo);
        repo.readBrief();
        FIND_EQ(f, 1u, repo.pkgList.size());
        try {
            repo.readFull();
            f.check(__LINE__, false, "no error");
        } catch (const error& e) {
            FIND_TRUE(f, contains(e.text(), Messages::get("err_rpm_info_full")));
            FIND_EQ(f, 4, e.cls);
        }
        FIND_TRUE(f, !system.fullLoaded);
        FIND_TRUE(f, access(SourceSysRPM::cacheFile, F_OK) != 0);
        return f.text();
    }));
}

}  // namespace

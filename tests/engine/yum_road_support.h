#ifndef MORDIVAL_TESTS_ENGINE_YUM_ROAD_SUPPORT_H
#define MORDIVAL_TESTS_ENGINE_YUM_ROAD_SUPPORT_H

// Shared pieces of the yum and up2date tests: the stand-ins of the Red Hat
// family's package tools bound over their fixed paths, the test packages
// (built once per build tree, then copied), product sources over local
// directories, and what the stand-ins recorded.

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalog/Build.h"
#include "catalog/BuildInfFile.h"
#include "common/shell_quote.h"
#include "sources/FileFetcher.h"
#include "sources/SourceManager.h"
#include "tests/catalog/loader_test_support.h"

namespace yum_road {

inline std::string standins() { return std::string(MORDIVAL_SOURCE_DIR) + "/tests/fixtures/yum-standin/"; }

inline bool run(const std::string& command) {
    const int status = std::system(command.c_str());
    if (status == 0) return true;
    ADD_FAILURE() << "command failed (" << status << "): " << command;
    return false;
}

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The test packages of every case, built once for the build tree (rpmbuild
// is slow) and copied into `directory`.
inline bool copyPackages(const std::string& directory) {
    static const char* const packages[] = {
        "quarn-core=1.0-1;Requires: libquarn",
        "quarn-core=2.0-1;Requires: libquarn;Conflicts: old-mta",
        "libquarn=1.0-1",
        "quarn-tool=1.0-1",
        "quarn-epoch=2.0-3.el5;Epoch: 1",
        "old-mta=1.0-1",
        "mod_ssl=1.0-1",
        "bind=1.0-1",
        "qsd-hotfix7=1.0-1",
        "yum=3.2.21-1",
        "yum=3.2.29-1",
    };
    const std::string cache = std::string(MORDIVAL_BINARY_DIR) + "/yum-road-rpms";
    std::string build = "sh " + shell_quote(standins() + "make-rpm.sh") + " \"$tmp\"";
    for (const char* p : packages) build += " " + shell_quote(p);
    const std::string command = "flock " + shell_quote(cache + ".lock") + " sh -c " +
                                shell_quote("[ -d " + shell_quote(cache) + " ] || { tmp=" + shell_quote(cache) +
                                            ".tmp; rm -rf \"$tmp\"; " + build + " && mv \"$tmp\" " +
                                            shell_quote(cache) + "; }");
    return run(command) && run("mkdir -p " + shell_quote(directory) + " && cp " + shell_quote(cache) + "/*.rpm " +
                               shell_quote(directory));
}

// Copies the named packages (file names) only.
inline bool copyPackageFiles(const std::string& directory, const std::vector<std::string>& files) {
    if (!copyPackages("/tmp/all-rpms")) return false;
    std::string command = "mkdir -p " + shell_quote(directory);
    for (const std::string& f : files) command += " && cp /tmp/all-rpms/" + shell_quote(f) + " " + shell_quote(directory);
    return run(command);
}

// Installs package files with the real rpm, behind the installer's back.
inline bool rpmInstall(const std::string& files) {
    return run("cd /tmp/all-rpms && rpm -U --nodeps " + files + " >/dev/null 2>&1");
}

// The installed version-release of a package, "" when rpm has none.
inline std::string installedVersion(const std::string& name) {
    const std::string out = "/tmp/rpm-query.out";
    if (std::system(("rpm -q --qf '%{VERSION}-%{RELEASE}' " + shell_quote(name) + " > " + out + " 2>/dev/null").c_str()) != 0)
        return std::string();
    return readText(out);
}

// What the stand-ins were asked, one line per call.
inline std::string calls() { return readText("/var/lib/yum-standin/calls"); }
inline void clearCalls() { std::remove("/var/lib/yum-standin/calls"); }
inline void setFaults(const std::string& lines) {
    run("mkdir -p /var/lib/yum-standin");
    writeText("/var/lib/yum-standin/faults", lines);
}

// Product builds over an update source in a local directory: each build's
// packages are in updateSource + "quarn/<release>/d/".
class ProductSources {
public:
    explicit ProductSources(SourceManager& manager, const std::string& updateSource = "/tmp/us/")
        : manager(manager), updateSource(updateSource) {}

    // A loaded build whose sources join the manager; `elements` go into the
    // build description (a thirdparty section, say).
    BuildPtr add(const std::string& releaseId, bool gpgcheck, const std::string& key = std::string(),
                 const std::string& elements = std::string()) {
        const std::string config = "quarn/" + releaseId + "/build.inf3";
        descriptions.write(config, loader_test::buildRoot() + "<product><release id=\"" + releaseId +
                                       "\"/></product>" + elements + loader_test::component("a") + "</build>");
        auto build = std::make_shared<Build>(nullptr, "Linux", "CentOS", "7.9", "x86_64", "", "", config, false);
        build->inf = std::make_shared<BuildInfFile>(descriptions.path() + config, config);
        build->gpgcheck = gpgcheck;
        build->gpgPublicKey = key;
        builds.push_back(build);
        FileFetcher fetcher(updateSource, descriptions.path() + "target");
        manager.addDistributionSource(fetcher, build);
        return build;
    }
    // Where the packages of a release's main source are.
    std::string packageDir(const std::string& releaseId) const { return updateSource + "quarn/" + releaseId + "/d/"; }

    catalog_test::TempDir descriptions;
    SourceManager& manager;
    std::string updateSource;
    std::vector<BuildPtr> builds;
};

}  // namespace yum_road

#endif

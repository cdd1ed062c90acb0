#ifndef MORDIVAL_TESTS_SOURCES_PACKAGE_SOURCES_TEST_SUPPORT_H
#define MORDIVAL_TESTS_SOURCES_PACKAGE_SOURCES_TEST_SUPPORT_H

// Real RPM files and repository metadata for the tests of the additional
// package sources: the package model's fixture RPMs (built once per test
// program with rpmbuild, Debian package "rpm") and metadata made from them by
// createrepo_c (Debian package "createrepo-c").

#include "tests/sources/download_test_support.h"

#include "common/error.h"
#include "common/shell_quote.h"
#include "packages/Package.h"
#include "packages/Repository.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace package_sources_test {

using download_test::makeTempDir;
using download_test::readFile;
using download_test::removeTree;
using download_test::writeFile;

// Runs a shell command; false (with the command in the failure) when it fails.
inline bool run(const std::string& command) {
    const int status = std::system(command.c_str());
    if (status == 0) return true;
    ADD_FAILURE() << "command failed (" << status << "): " << command;
    return false;
}

// The first line a command prints.
inline std::string firstLine(const std::string& command) {
    std::string line;
    if (FILE* in = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        if (std::fgets(buffer, sizeof buffer, in)) line = buffer;
        ::pclose(in);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

// The directory of the fixture RPMs: mdvfoo 2:1.2-3 and mdvfoo-libs (noarch),
// mdvtwin 1.0-1 for x86_64 and for i686. Built on first use, removed when the
// test program ends.
inline const std::string& fixtureRpms() {
    static const std::string dir = [] {
        std::string made = makeTempDir("sources-rpms");
        const std::string script = std::string(MORDIVAL_SOURCE_DIR) + "/tests/fixtures/packages/make_test_rpms.sh";
        if (!run("sh " + shell_quote(script) + " " + shell_quote(made))) return std::string();
        static std::string removeAtExit;
        removeAtExit = made;
        std::atexit([] { std::system(("rm -rf " + shell_quote(removeAtExit)).c_str()); });
        return made;
    }();
    return dir;
}

// A copy of the fixture RPMs in `dir` with createrepo_c's metadata.
inline bool makeRepository(const std::string& dir) {
    if (fixtureRpms().empty()) return false;
    return run("mkdir -p " + shell_quote(dir) + " && cp " + shell_quote(fixtureRpms()) + "/*.rpm " +
               shell_quote(dir) + " && createrepo_c --quiet " + shell_quote(dir));
}

// The names under /tmp that begin with `prefix`.
inline std::vector<std::string> tmpEntries(const std::string& prefix) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir("/tmp")) {
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name).compare(0, prefix.size(), prefix) == 0) names.push_back(e->d_name);
        ::closedir(d);
    }
    return names;
}

// The packages of the repository with that name, in list order.
inline std::vector<Package*> named(Repository& repository, const std::string& name) {
    std::vector<Package*> found;
    for (Package* p : repository.pkgList)
        if (name == p->name()) found.push_back(p);
    return found;
}

inline std::string printed(const DependencyPtr& d) {
    std::ostringstream out;
    d->print(out);
    return out.str();
}

// The printed dependencies of a list, joined by ", ".
inline std::string printedList(const std::vector<DependencyPtr>& list) {
    std::string text;
    for (const DependencyPtr& d : list) text += (text.empty() ? "" : ", ") + printed(d);
    return text;
}

// The error's codes and text when `body` throws `error`; empty codes when it
// does not throw.
struct Caught {
    std::vector<int> codes;
    std::string text;
    bool thrown() const { return !codes.empty(); }
};

template <class F>
Caught caught(F body) {
    Caught c;
    try {
        body();
    } catch (const error& e) {
        c.codes = {e.cls, e.repeat, e.sysState, e.support};
        c.text = e.text();
    }
    return c;
}

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace package_sources_test

#endif

#ifndef MORDIVAL_TESTS_EXTENSIONS_EXTENSION_STANDIN_SUPPORT_H
#define MORDIVAL_TESTS_EXTENSIONS_EXTENSION_STANDIN_SUPPORT_H

// The stand-in of the panel's extension utility (tests/fixtures/extension-utility)
// bound over its fixed path for one test, with its state read back: the calls
// it got and the extensions it holds installed. Extension packages for its
// --upgrade-url form are small texts served by a loopback HTTP server.
// Binding needs the sandbox's private mount namespace: outside it the cases skip.

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/sources/download_test_support.h"

namespace extension_standin {

const char* const utilityPath = "/usr/local/qsd/bin/extension";
const char* const stateDir = "/var/lib/extension-standin";

inline bool inSandbox() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return false;
    return std::string(name) == "mordival-sandbox";
}

// Binds the stand-in and starts it with the given installed extensions
// (code to version). False when that failed.
inline bool install(const std::map<std::string, std::string>& installed = {}) {
    if (std::system("mkdir -p /usr/local/qsd/bin && touch /usr/local/qsd/bin/extension") != 0) return false;
    // A copy on the sandbox's own /tmp is bound, never the fixture itself:
    // a later case of the same process that writes the utility's path would
    // otherwise write through the bind into the source tree.
    const std::string copy = "/tmp/extension-utility-standin";
    const std::string copyCommand =
        "cp -f '" + download_test::fixture("extension-utility") + "' " + copy + " && chmod 0755 " + copy;
    if (std::system(copyCommand.c_str()) != 0) return false;
    if (::mount(copy.c_str(), utilityPath, nullptr, MS_BIND, nullptr) != 0) return false;
    if (std::system((std::string("rm -rf ") + stateDir + " && mkdir -p " + stateDir).c_str()) != 0) return false;
    std::string list;
    for (const auto& item : installed) list += item.first + " " + item.second + "\n";
    download_test::writeFile(std::string(stateDir) + "/installed", list);
    return true;
}

inline std::vector<std::string> lines(const std::string& path) {
    std::vector<std::string> result;
    std::istringstream in(download_test::readFile(path));
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// Each call: the arguments and the value of QUARN_INTERNAL_PHP_EXEC, joined by tabs.
inline std::vector<std::string> calls() { return lines(std::string(stateDir) + "/calls"); }

// "code version" lines, sorted by code.
inline std::vector<std::string> installed() { return lines(std::string(stateDir) + "/installed"); }

// The text of an extension package that the stand-in installs.
inline std::string packageText(const std::string& code, const std::string& version) {
    return "code=" + code + "\nversion=" + version + "\n";
}

}  // namespace extension_standin

#endif

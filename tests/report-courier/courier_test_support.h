#ifndef MORDIVAL_TESTS_REPORT_COURIER_SUPPORT_H
#define MORDIVAL_TESTS_REPORT_COURIER_SUPPORT_H

// Runs report-courier as its callers do: a process with arguments and a
// report on its standard input, inside the sandbox, where the fact files at
// their fixed paths (/var/zorvandel, /opt/qsd, /opt/zorvandel) belong to the
// test.

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/ChildProcess.h"
#include "common/Opsys.h"
#include "common/shell_quote.h"
#include "tests/sources/download_test_support.h"

namespace courier_test {

using download_test::readFile;
using download_test::writeFile;

// The image the installer ships, and the one that posts to the loopback
// endpoint on COURIER_LOOPBACK_PORT and trusts the authority in COURIER_TEST_CA.
inline std::string shippedCourier() { return std::string(MORDIVAL_BINARY_DIR) + "/report-courier"; }
inline std::string loopbackCourier() { return std::string(MORDIVAL_BINARY_DIR) + "/tests/report-courier-loopback"; }

struct Outcome {
    int status = -1;  // exit code; -1 when the program did not exit
    std::string out;
    std::string err;
};

inline Outcome runCourier(const std::string& program, const std::vector<std::string>& args,
                          const std::string& input) {
    std::string command = shell_quote(program);
    for (const std::string& a : args) command += " " + shell_quote(a);
    std::istringstream in(input);
    std::ostringstream out, err;
    ChildProcess child = ChildProcess::start(command, in, out, err);
    const int status = child.pump(false);
    Outcome outcome;
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

inline bool inSandbox() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return false;
    return std::string(name) == "mordival-sandbox";
}

// The form's escaping, written out independently: letters and digits stay.
inline std::string pct(const std::string& value) {
    static const char hex[] = "0123456789ABCDEF";
    std::string s;
    for (unsigned char c : value) {
        if (std::isalnum(c) && c < 0x80) {
            s += static_cast<char>(c);
        } else {
            s += '%';
            s += hex[c >> 4];
            s += hex[c & 15];
        }
    }
    return s;
}

// The form fields that describe this machine, as the sender detects it.
inline std::string osFields() {
    const Opsys os = Opsys::instance();
    return "os_version=" + pct(os.vendor() + "-" + os.version()) +
           "&platform_arch_id=" + (os.arch() == "x86_64" ? "2" : "1") + "&";
}

class CourierTest : public ::testing::Test {
public:
    void SetUp() override {
        if (!inSandbox()) GTEST_SKIP() << "writes /var/zorvandel and /opt: runs inside tests/sandbox.sh only";
        ASSERT_EQ(std::system("rm -rf /var/zorvandel /opt/qsd /opt/zorvandel && mkdir -p /var/zorvandel /opt/qsd "
                              "/opt/zorvandel/zqh-dispatcher"),
                  0);
        char pattern[] = "/tmp/courier-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        if (!dir.empty()) std::system(("rm -rf " + shell_quote(dir)).c_str());
    }

    // Writes the files (path -> content); a previous set is removed first.
    static void facts(const std::map<std::string, std::string>& files) {
        ASSERT_EQ(std::system("rm -f /var/zorvandel/* /opt/qsd/.version /opt/qsd/version /opt/qsd/.revision "
                              "/opt/qsd/.branch && rm -rf /opt/zorvandel/zqh-dispatcher && mkdir -p /opt/zorvandel/zqh-dispatcher"),
                  0);
        for (const auto& file : files) writeFile(file.first, file.second);
    }

    std::string dir;
};

}  // namespace courier_test

#endif

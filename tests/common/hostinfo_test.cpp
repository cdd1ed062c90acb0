/*
 * Runs the host name and network interface functions against machines made up for each case, and
 * checks address_to_text on hand-built structures in the test's own process. The other tests pass
 * a lambda to runIsolated: it sets up the host name, hosts file or interfaces first, then calls
 * the code under test and returns what it saw as one string. An error thrown by check_hostname
 * arrives as that string with "ERROR: " in front. The expectations run on the string afterwards,
 * behind SKIP_IF_NOT_ISOLATED, so a machine that can't isolate the child skips instead of failing.
 */
#include "common/hostinfo.h"

#include "common/error.h"
#include "namespace_child.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

using test_support::LogCapture;
using test_support::TempDir;
using test_support::bindOver;
using test_support::mustRun;
using test_support::runIsolated;

namespace {

// The shell's status is 0 only when it finds the tool; tests that build interfaces skip without
// it.
bool haveIp() { return std::system("command -v ip >/dev/null 2>&1") == 0; }

// Inside runIsolated: gives the child's machine a name and a hosts file, and
// a resolver that answers nothing, so that only the hosts file decides.
void nameMachine(const TempDir& dir, const std::string& hostname, const std::string& hosts) {
    if (sethostname(hostname.data(), hostname.size()) != 0) throw std::runtime_error("sethostname");
    bindOver(dir.file("hosts", hosts), "/etc/hosts");
    // One try of one second bounds the lookup of a name that the hosts file lacks.
    bindOver(dir.file("resolv.conf", "nameserver 127.0.0.1\noptions timeout:1 attempts:1\n"), "/etc/resolv.conf");
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    // An empty or missing file sets failbit on s, but str() still gives the empty string.
    s << in.rdbuf();
    return s.str();
}

// Inside runIsolated: two interfaces named as on a real server, with an alias
// and a loopback-range address that must be left out.
void addInterfaces() {
    mustRun("ip link add eth0 type veth peer name peer0 && ip link add eth1 type veth peer name peer1"
            " && ip addr add 192.168.1.2/24 dev eth0 && ip addr add 10.1.1.1/8 dev eth0"
            " && ip addr add 10.0.0.5/16 dev eth1 && ip addr add 172.16.0.9/12 dev eth1 label eth1:7"
            " && ip addr add 127.0.1.1/8 dev eth1 && ip link set eth0 up && ip link set eth1 up");
}

}  // namespace

TEST(HostinfoTest, CheckHostnameBindsOnlyTheFirstAddress) {
    const struct Case {
        const char* what;
        const char* hosts;
        bool occupyPort;  // another program listens on 127.0.0.1:33333
        // A string, not a pointer, because the error cases are put together at run time from
        // strerror's text.
        std::string expected;  // "" for success, else the error text
        const char* logged;    // the address the check reports
    } cases[] = {
        {"name on 127.0.0.1", "127.0.0.1 localhost\n127.0.0.1 box\n", false, "", "'box' is resolved to 127.0.0.1"},
        {"address of another machine", "192.0.2.77 box\n", false,
         std::string("Can't bind to socket: ") + std::strerror(EADDRNOTAVAIL) + "\n(hostname='box', ip=192.0.2.77)\n",
         nullptr},
        {"port taken", "127.0.0.1 box\n", true,
         std::string("Can't bind to socket: ") + std::strerror(EADDRINUSE) + "\n(hostname='box', ip=127.0.0.1)\n",
         nullptr},
        // The unreachable IPv4 address sorts after ::1; were it tried, the
        // check would fail.
        {"IPv6 first", "192.0.2.77 box\n::1 box\n", false, "", "'box' is resolved to ::1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string answer = runIsolated([&]() -> std::string {
            nameMachine(dir, "box", c.hosts);
            // Stays open until the child ends, so the port is still taken when check_hostname
            // runs.
            int listener = -1;
            if (c.occupyPort) {
                listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                sockaddr_in address{};
                address.sin_family = AF_INET;
                address.sin_port = htons(33333);
                address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                    listen(listener, 1) != 0)
                    throw std::runtime_error("cannot occupy the port");
            }
            // Begins after the setup, so the text holds what check_hostname logs.
            LogCapture log;
            check_hostname();
            return "OK\n" + log.text();
        });
        SKIP_IF_NOT_ISOLATED(answer);
        // Only the success cases have a non-null logged, so find() below never gets a null
        // pointer. The log follows "OK\n", which is why just the first three characters are
        // compared.
        if (c.expected.empty()) {
            EXPECT_EQ(answer.compare(0, 3, "OK\n"), 0) << answer;
            EXPECT_NE(answer.find(c.logged), std::string::npos) << answer;
            EXPECT_NE(answer.find("Checking hostname is sucessfull."), std::string::npos) << answer;
        } else {
            EXPECT_EQ(answer, "ERROR: " + c.expected);
        }
    }
}

TEST(HostinfoTest, CheckHostnameReportsAnUnknownName) {
    TempDir dir;
    std::string answer = runIsolated([&]() -> std::string {
        nameMachine(dir, "nowhere-box", "127.0.0.1 localhost\n");
        check_hostname();
        return "OK";
    });
    SKIP_IF_NOT_ISOLATED(answer);
    // rfind with position 0 tests for a prefix. The resolver's own reason follows the colon and is
    // left out of the comparison, as its wording varies between systems.
    EXPECT_EQ(answer.rfind("ERROR: Can't detect host nowhere-box IPv4/IPv6 addresses: ", 0), 0u) << answer;
}

TEST(HostinfoTest, AddressToText) {
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    inet_pton(AF_INET, "192.0.2.33", &v4.sin_addr);
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    inet_pton(AF_INET6, "2001:db8::7", &v6.sin6_addr);

    // Only the family and the address pointer are filled in; the other fields stay zero.
    addrinfo entry{};
    entry.ai_family = AF_INET;
    entry.ai_addr = reinterpret_cast<sockaddr*>(&v4);
    EXPECT_EQ(address_to_text(&entry), "192.0.2.33");
    entry.ai_family = AF_INET6;
    entry.ai_addr = reinterpret_cast<sockaddr*>(&v6);
    EXPECT_EQ(address_to_text(&entry), "2001:db8::7");
    // ai_addr still points at the IPv6 address: the family alone must cause the error. AF_UNIX is
    // 1, hence the number in the text.
    entry.ai_family = AF_UNIX;
    try {
        address_to_text(&entry);
        ADD_FAILURE() << "no error for AF_UNIX";
    } catch (const error& e) {
        EXPECT_EQ(e.text(), "Unknown protocol family 1\n");
        EXPECT_EQ(e.cls, 0);
    }
}

TEST(HostinfoTest, FqdnOrLocalIp) {
    if (!haveIp()) GTEST_SKIP() << "the ip tool is missing";
    // The cases fix the order of choice: the resolved name, then the local address, then
    // "localhost". The exact name localhost.localdomain gives way to a local address, yet is still
    // announced when there is no interface.
    const struct Case {
        const char* what;
        const char* hostname;
        const char* hosts;
        bool interfaces;
        const char* fqdn;
        const char* expected;
        // Text the log must contain, or nullptr where the case doesn't look at the log.
        const char* logged;
    } cases[] = {
        {"canonical name", "box", "127.0.1.1 box.example.test box\n", true, "box.example.test", "box.example.test",
         nullptr},
        {"single label", "box", "127.0.1.1 box\n", true, "", "10.1.1.1", "Canonname is not correct fqdn"},
        {"localhost form", "localhost.localdomain", "127.0.0.1 localhost.localdomain localhost\n", true,
         "localhost.localdomain", "10.1.1.1", nullptr},
        {"other localhost form kept", "localhost6.localdomain6", "::1 localhost6.localdomain6 localhost6\n", true,
         "localhost6.localdomain6", "localhost6.localdomain6", nullptr},
        {"unresolvable", "nowhere-box", "127.0.0.1 localhost\n", true, "", "10.1.1.1", "Unable to resolve fqdn: "},
        {"no interface, localhost form kept", "localhost.localdomain", "127.0.0.1 localhost.localdomain\n", false,
         "localhost.localdomain", "localhost.localdomain", nullptr},
        {"nothing at all", "box", "127.0.1.1 box\n", false, "", "localhost", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string answer = runIsolated([&]() -> std::string {
            nameMachine(dir, c.hostname, c.hosts);
            if (c.interfaces) addInterfaces();
            LogCapture log;
            std::string fqdn = resolve_fqdn();
            std::string announced = fqdn_or_local_ip();
            return fqdn + "\n" + announced + "\n" + log.text();
        });
        SKIP_IF_NOT_ISOLATED(answer);
        std::string expected = std::string(c.fqdn) + "\n" + c.expected + "\n";
        EXPECT_EQ(answer.substr(0, expected.size()), expected) << answer;
        if (c.logged) {
            EXPECT_NE(answer.find(c.logged), std::string::npos) << answer;
        }
    }
}

TEST(HostinfoTest, InterfacesAreListedWithoutLoopback) {
    if (!haveIp()) GTEST_SKIP() << "the ip tool is missing";
    std::string answer = runIsolated([]() -> std::string {
        addInterfaces();
        // This network namespace's view of the interfaces.
        if (mount("sysfs", "/sys", "sysfs", 0, nullptr) != 0) throw std::runtime_error("mount sysfs");
        std::ostringstream out;
        int count = -1;
        // The caller owns the list and releases it with free, not delete.
        ifaceinfo* list = interface_info(&count);
        out << "count " << count << "\n";
        // Runs one past the last record on purpose, to print the terminating one: a count of 4
        // gives five bracketed lines.
        for (int i = 0; i <= count; ++i)
            out << "[" << list[i].name << "|" << list[i].address_text << "|" << list[i].netmask_text << "|"
                << list[i].mac_text << "]\n";
        std::free(list);
        // The sysfs file ends in a newline of its own, which closes this line.
        out << "mac0 " << readFile("/sys/class/net/eth0/address");
        out << "mac1 " << readFile("/sys/class/net/eth1/address");

        ifaceaddr records[8];
        int n = read_interfaces(records);
        // inet_addr gives network byte order, so the records must hold that too. If no record
        // matches, no "compact" line is written and the comparison at the end fails.
        for (int i = 0; i < n; ++i)
            if (std::strcmp(records[i].name, "eth0") == 0 && records[i].address == inet_addr("192.168.1.2"))
                out << "compact netmask " << (records[i].netmask == inet_addr("255.255.255.0") ? "ok" : "wrong") << "\n";
        const char* local = local_ipv4_address();
        out << "local " << (local ? local : "(null)") << "\n";
        return out.str();
    });
    SKIP_IF_NOT_ISOLATED(answer);
    std::istringstream in(answer);
    std::string line, mac0, mac1;
    // Ignores the order of the records but still notices one listed twice.
    std::multiset<std::string> records;
    std::string countLine, local, compact;
    while (std::getline(in, line)) {
        // Sorts the child's lines by prefix; a line of no known kind, such as an error's text, is
        // a failure.
        if (line.rfind("count ", 0) == 0) countLine = line;
        else if (line.rfind("mac0 ", 0) == 0) mac0 = line.substr(5);
        else if (line.rfind("mac1 ", 0) == 0) mac1 = line.substr(5);
        else if (line.rfind("local ", 0) == 0) local = line.substr(6);
        else if (line.rfind("compact ", 0) == 0) compact = line;
        else if (line.rfind("[", 0) == 0) records.insert(line);
        else ADD_FAILURE() << line;
    }
    // With mac0 empty, the expected eth0 records would end in an empty field and match a listing
    // that had lost the hardware address.
    ASSERT_FALSE(mac0.empty()) << answer;
    EXPECT_EQ(countLine, "count 4");
    // The masks follow from the prefix lengths: /12 is 8 + 4 bits, so 255.240.0.0.
    std::multiset<std::string> expected = {
        "[eth0|192.168.1.2|255.255.255.0|" + mac0 + "]",
        "[eth0|10.1.1.1|255.0.0.0|" + mac0 + "]",
        "[eth1|10.0.0.5|255.255.0.0|" + mac1 + "]",
        "[eth1:7|172.16.0.9|255.240.0.0|]",  // an alias has no hardware address of its own
        "[|||]",                             // the terminating record
    };
    EXPECT_EQ(records, expected) << answer;
    EXPECT_EQ(compact, "compact netmask ok");
    // The interface whose name sorts first, then its lowest address.
    EXPECT_EQ(local, "10.1.1.1");
}

TEST(HostinfoTest, LongInterfaceListsAreReadWhole) {
    if (!haveIp()) GTEST_SKIP() << "the ip tool is missing";
    // 41 addresses do not fit the first requests; every one must still arrive.
    std::string answer = runIsolated([]() -> std::string {
        std::string command = "ip link add eth0 type veth peer name peer0";
        for (int i = 1; i <= 40; ++i) command += " && ip addr add 10.9.0." + std::to_string(i) + "/32 dev eth0";
        // Added last, so finding it in the final record shows that the end of the list was not cut
        // off. The links are never set up here; their addresses must be listed all the same.
        command += " && ip addr add 10.9.1.1/32 dev eth0 label eth0:1";
        mustRun(command);
        int count = 0;
        ifaceinfo* list = interface_info(&count);
        std::string last = list[count - 1].address_text;
        // The record after the last one has an empty name.
        bool terminated = list[count].name[0] == '\0';
        std::free(list);
        ifaceaddr* records = new ifaceaddr[max_interface_records];
        int compact = read_interfaces(records);
        delete[] records;
        return std::to_string(count) + " " + std::to_string(compact) + " " + last + (terminated ? " end" : " open");
    });
    SKIP_IF_NOT_ISOLATED(answer);
    EXPECT_EQ(answer, "41 41 10.9.1.1 end");
}

// Needs no ip tool, since it adds no interface. The list must still come back with its terminating
// record at index 0, and the local address as a null pointer.
TEST(HostinfoTest, NoInterfaceGivesNoLocalAddress) {
    std::string answer = runIsolated([]() -> std::string {
        int count = -1;
        ifaceinfo* list = interface_info(&count);
        bool terminated = list[0].name[0] == '\0';
        std::free(list);
        const char* local = local_ipv4_address();
        return std::to_string(count) + (terminated ? " end " : " open ") + (local ? local : "(null)");
    });
    SKIP_IF_NOT_ISOLATED(answer);
    EXPECT_EQ(answer, "0 end (null)");
}

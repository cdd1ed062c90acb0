// A visitor's host and site, the keys by which the front end shares its
// connection table, password checks and refusal log.

#include "web/frontend/visitor.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <vector>

namespace {

TEST(Visitor, HostIsAnIPv4AddressOrAnIPv6Slash64AndSiteAnIPv4AddressOrAnIPv6Slash48) {
    const struct {
        const char* peer;
        const char* host;
        const char* site;
    } cases[] = {
        {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64", "2001:db8:1::/48"},
        {"2001:db8:1:2:ffff:ffff:ffff:ffff", "2001:db8:1:2::/64", "2001:db8:1::/48"},
        {"2001:DB8:1:2::1", "2001:db8:1:2::/64", "2001:db8:1::/48"},
        {"2001:db8:1:3::1", "2001:db8:1:3::/64", "2001:db8:1::/48"},
        {"2001:db8:2:3::1", "2001:db8:2:3::/64", "2001:db8:2::/48"},
        {"fd00:77:0:ff::1", "fd00:77:0:ff::/64", "fd00:77::/48"},
        {"::1", "::/64", "::/48"},
        {"fe80::1234", "fe80::/64", "fe80::/48"},
        // An IPv4 peer on the dual-stack socket is the IPv4 address.
        {"::ffff:192.0.2.7", "192.0.2.7", "192.0.2.7"},
        {"192.0.2.7", "192.0.2.7", "192.0.2.7"},
        {"192.0.2.8", "192.0.2.8", "192.0.2.8"},
        {"127.0.1.5", "127.0.1.5", "127.0.1.5"},
        {"not an address", "not an address", "not an address"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(http_kit::visitor_host(c.peer), c.host) << c.peer;
        EXPECT_EQ(http_kit::visitor_site(c.peer), c.site) << c.peer;
    }
}

// The socket address a peer's text names: IPv4, or IPv6 (IPv4-mapped
// included), as accept gives them.
sockaddr_storage socket_address(const std::string& peer) {
    sockaddr_storage s{};
    auto& v4 = reinterpret_cast<sockaddr_in&>(s);
    auto& v6 = reinterpret_cast<sockaddr_in6&>(s);
    if (inet_pton(AF_INET, peer.c_str(), &v4.sin_addr) == 1)
        v4.sin_family = AF_INET;
    else if (inet_pton(AF_INET6, peer.c_str(), &v6.sin6_addr) == 1)
        v6.sin6_family = AF_INET6;
    return s;
}

// A site's number and its text are one rule: two peers have the same number
// exactly when they have the same site, whichever way an IPv4 peer comes.
TEST(Visitor, ASitesNumberAndItsTextTellTheSamePeersApart) {
    const std::vector<std::string> peers = {
        "192.0.2.7", "::ffff:192.0.2.7", "192.0.2.8", "::ffff:192.0.2.8", "0.0.0.0", "255.255.255.255",
        "127.0.0.1", "::1", "::", "2001:db8:1:2:3:4:5:6", "2001:db8:1:ffff::1", "2001:db8:1::",
        "2001:db8:2::1", "2001:db9:1::1", "fd00:77:0:ff::1", "fd00:77::", "fe80::1234",
        // IPv6 addresses whose first 48 bits look like an IPv4 one's
        "::c000:207", "::192.0.2.7", "0:0:0:0:0:fffe:c000:207", "ffff:ffff:ffff::1",
    };
    for (const auto& a : peers) {
        sockaddr_storage sa = socket_address(a);
        ASSERT_NE(sa.ss_family, 0) << a;
        EXPECT_NE(http_kit::visitor_site_key(sa), 0u) << a;
        for (const auto& b : peers) {
            bool sameSite = http_kit::visitor_site(a) == http_kit::visitor_site(b);
            EXPECT_EQ(http_kit::visitor_site_key(sa) == http_kit::visitor_site_key(socket_address(b)), sameSite)
                << a << " and " << b;
        }
    }
    sockaddr_storage unix{};
    unix.ss_family = AF_UNIX;
    EXPECT_EQ(http_kit::visitor_site_key(unix), 0u);
}

}  // namespace

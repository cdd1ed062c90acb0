// A visitor's host and site, the keys by which the front end shares its
// connection table, password checks and refusal log.

#include "web/frontend/visitor.h"

#include <gtest/gtest.h>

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

}  // namespace

#include "web/frontend/visitor.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>

namespace http_kit {

namespace {

constexpr std::uint64_t v4Bit = std::uint64_t{1} << 63;
constexpr std::uint64_t v6Bit = std::uint64_t{1} << 62;

// The peer's address as IPv6, an IPv4 one as IPv4-mapped; false for text
// that is no address.
bool addressOf(const std::string& peer, in6_addr& address) {
    if (inet_pton(AF_INET6, peer.c_str(), &address) == 1) return true;
    in_addr v4{};
    if (inet_pton(AF_INET, peer.c_str(), &v4) != 1) return false;
    address = in6_addr{};
    address.s6_addr[10] = address.s6_addr[11] = 0xff;
    std::memcpy(&address.s6_addr[12], &v4, 4);
    return true;
}

// The site rule, once: an IPv4 address (also IPv4-mapped) is its own site,
// an IPv6 address's site is its first 48 bits.
std::uint64_t siteOf(const in6_addr& address) {
    const unsigned char* a = address.s6_addr;
    if (IN6_IS_ADDR_V4MAPPED(&address))
        return v4Bit | std::uint64_t{a[12]} << 24 | std::uint64_t{a[13]} << 16 | std::uint64_t{a[14]} << 8 | a[15];
    std::uint64_t key = v6Bit;
    for (int i = 0; i < 6; ++i) key |= std::uint64_t{a[i]} << (8 * (5 - i));
    return key;
}

// The text of a site's number.
std::string siteText(std::uint64_t key) {
    if (key & v4Bit) {
        in_addr v4{};
        v4.s_addr = htonl(static_cast<std::uint32_t>(key));
        char text[INET_ADDRSTRLEN] = "";
        inet_ntop(AF_INET, &v4, text, sizeof text);
        return text;
    }
    in6_addr v6{};
    for (int i = 0; i < 6; ++i) v6.s6_addr[i] = static_cast<unsigned char>(key >> (8 * (5 - i)));
    char text[INET6_ADDRSTRLEN] = "";
    inet_ntop(AF_INET6, &v6, text, sizeof text);
    return std::string(text) + "/48";
}

// The peer's host: its IPv4 address, or its IPv6 /64.
std::string hostOf(const std::string& peer) {
    in6_addr v6{};
    if (!addressOf(peer, v6)) return peer;
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        char text[INET_ADDRSTRLEN] = "";
        inet_ntop(AF_INET, &v6.s6_addr[12], text, sizeof text);
        return text;
    }
    std::memset(&v6.s6_addr[8], 0, 8);
    char text[INET6_ADDRSTRLEN] = "";
    inet_ntop(AF_INET6, &v6, text, sizeof text);
    return std::string(text) + "/64";
}

}  // namespace

std::string visitor_host(const std::string& peer) { return hostOf(peer); }

std::string visitor_site(const std::string& peer) {
    in6_addr address{};
    return addressOf(peer, address) ? siteText(siteOf(address)) : peer;
}

std::uint64_t visitor_site_key(const sockaddr_storage& peer) {
    if (peer.ss_family == AF_INET) {
        in6_addr mapped{};
        mapped.s6_addr[10] = mapped.s6_addr[11] = 0xff;
        std::memcpy(&mapped.s6_addr[12], &reinterpret_cast<const sockaddr_in&>(peer).sin_addr, 4);
        return siteOf(mapped);
    }
    if (peer.ss_family == AF_INET6) return siteOf(reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr);
    return 0;
}

}  // namespace http_kit

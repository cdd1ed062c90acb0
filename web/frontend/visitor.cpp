#include "web/frontend/visitor.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>

namespace http_kit {

namespace {

// The peer's IPv4 address, or its IPv6 prefix of `bits` (a multiple of 8).
std::string prefixOf(const std::string& peer, int bits) {
    in6_addr v6{};
    if (inet_pton(AF_INET6, peer.c_str(), &v6) != 1) {
        in_addr v4{};
        if (inet_pton(AF_INET, peer.c_str(), &v4) != 1) return peer;
        char text[INET_ADDRSTRLEN] = "";
        inet_ntop(AF_INET, &v4, text, sizeof text);
        return text;
    }
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        char text[INET_ADDRSTRLEN] = "";
        inet_ntop(AF_INET, &v6.s6_addr[12], text, sizeof text);
        return text;
    }
    std::memset(&v6.s6_addr[bits / 8], 0, 16 - bits / 8);
    char text[INET6_ADDRSTRLEN] = "";
    inet_ntop(AF_INET6, &v6, text, sizeof text);
    return std::string(text) + "/" + std::to_string(bits);
}

}  // namespace

std::string visitor_host(const std::string& peer) { return prefixOf(peer, 64); }

std::string visitor_site(const std::string& peer) { return prefixOf(peer, 48); }

}  // namespace http_kit

#ifndef MORDIVAL_WEB_FRONTEND_VISITOR_H
#define MORDIVAL_WEB_FRONTEND_VISITOR_H

// Who a web visitor is, for sharing what the front end has among visitors:
// its connection table, its password checks and its refusal log all count
// by these two, so that one visitor with many connections or many addresses
// gets one visitor's part.
//   - A host is one machine: an IPv4 address (also when the dual-stack
//     socket writes it as an IPv4-mapped IPv6 address), or an IPv6 /64,
//     from which one machine may pick its addresses at will.
//   - A site is one network: an IPv4 address, or an IPv6 /48, what one
//     site is given.
// Each is a text key: "192.0.2.7", "2001:db8:1:2::/64", "2001:db8:1::/48".
// Text that is no address stands for itself.
//
// A site has a number for a key as well, for what counts newcomers before
// any text is made of them (listener.h): two peers have the same number
// exactly when visitor_site gives them the same text. The text is made
// from the number's address, so both follow from one rule (siteOf in
// visitor.cpp).

#include <cstdint>
#include <string>
#include <sys/socket.h>

namespace http_kit {

std::string visitor_host(const std::string& peer);
std::string visitor_site(const std::string& peer);
// The site of a peer's address as a number: an IPv4 address (also
// IPv4-mapped) with bit 63 set, an IPv6 /48 with bit 62 set; 0 for a
// socket address of another family.
std::uint64_t visitor_site_key(const sockaddr_storage& peer);

}  // namespace http_kit

#endif

#ifndef MORDIVAL_COMMON_HOSTINFO_H
#define MORDIVAL_COMMON_HOSTINFO_H

// What the installer needs to know about the machine's name and network:
// whether the host name works, under which name the server is announced, and
// which IPv4 interfaces exist.

#include <cstdint>
#include <string>

struct addrinfo;

// One IPv4 interface as the kernel lists it (aliases such as eth0:1 included).
struct ifaceinfo {
    char name[32];
    std::uint32_t address;  // network byte order
    char address_text[40];
    char netmask_text[40];  // "255.255.255.255" when the netmask cannot be asked
    char mac_text[32];      // 00:1a:2b:3c:4d:5e; empty for an alias
};

// The compact record of read_interfaces.
struct ifaceaddr {
    char name[16];          // cut to 15 characters
    std::uint32_t address;  // network byte order
    std::uint32_t netmask;  // network byte order
    char mac_text[32];
};

// The most records read_interfaces fills.
const int max_interface_records = 16384;

// The port the host-name check binds for an instant.
const char* const hostname_check_port = "33333";

// Resolves the host name and binds a TCP socket to the first address it
// resolves to, proving that the address belongs to this machine. Throws
// error (all codes 0) naming the step that failed.
void check_hostname();

// The textual form of a resolver entry's address; empty when the conversion
// fails. Throws error for a family other than IPv4 and IPv6.
std::string address_to_text(const addrinfo* entry);

// The fully qualified host name, or empty (the reason is logged).
std::string resolve_fqdn();

// resolve_fqdn, or the first local IPv4 address when the name is empty or a
// localhost form. Never empty: "localhost" when the machine has neither.
std::string fqdn_or_local_ip();

// The IPv4 interfaces except loopback addresses: a calloc'ed array with an
// empty-named record after the last one; the caller frees it. *count (when
// given) receives the number of records. Throws error.
ifaceinfo* interface_info(int* count = nullptr);

// Fills records (room for max_interface_records) from interface_info and
// returns how many it filled.
int read_interfaces(ifaceaddr* records);

// Orders by name, then address, then netmask (numerically).
int compare_interfaces(const ifaceaddr& a, const ifaceaddr& b);

// The dotted-quad text of the first interface in compare_interfaces order, in
// a per-thread buffer that the next call overwrites; null when there is none.
const char* local_ipv4_address();

#endif

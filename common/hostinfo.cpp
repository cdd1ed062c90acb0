/*
 * Answers questions about the machine's own name and addresses from the resolver and the kernel's
 * interface list. On the name side, check_hostname proves that the host name resolves to an
 * address that can be bound here, while resolve_fqdn reports trouble only through the log and an
 * empty string. On the address side, data passes from interface_info through read_interfaces,
 * which narrows it into fixed records, to local_ipv4_address, which sorts them and picks one.
 * fqdn_or_local_ip joins both sides, falling back from name to address. Addresses and netmasks
 * stay in network byte order throughout and are converted only for comparing or printing.
 */
#include "common/hostinfo.h"

#include "common/Log.h"
#include "common/error.h"

#include <boost/format.hpp>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

struct AddrinfoFree {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
typedef std::unique_ptr<addrinfo, AddrinfoFree> AddrinfoList;

// Pairs with the calloc in interface_info: that memory must go back through free, not delete.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// Closes a descriptor on every path out of a scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor number a second time, by then perhaps reused for
    // something else.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// gethostname into a buffer that always has room for the longest name and its
// NUL: a cut name is not guaranteed to be terminated.
bool readHostName(std::string& name) {
    char buffer[HOST_NAME_MAX + 1];
    if (gethostname(buffer, sizeof buffer) != 0) return false;
    buffer[HOST_NAME_MAX] = '\0';
    name = buffer;
    return true;
}

bool isLoopback(std::uint32_t networkOrder) { return (ntohl(networkOrder) >> 24) == 127; }

std::string dottedQuad(std::uint32_t networkOrder) {
    in_addr address;
    address.s_addr = networkOrder;
    char text[INET_ADDRSTRLEN] = "";
    if (!inet_ntop(AF_INET, &address, text, sizeof text)) return std::string();
    return text;
}

// Copies text into a fixed field, cutting it and always terminating it.
template <std::size_t N>
void copyField(char (&field)[N], const char* text) {
    std::snprintf(field, N, "%s", text);
}

void copyFieldCut(char* field, std::size_t size, const char* text) {
    std::snprintf(field, size, "%s", text);
}

}  // namespace

// An empty result means the entry has no address or the conversion failed, and the caller must
// test for it. A family other than IPv4 or IPv6 throws instead.
std::string address_to_text(const addrinfo* entry) {
    if (entry->ai_family == AF_INET) {
        char text[INET_ADDRSTRLEN] = "";
        if (!entry->ai_addr ||
            !inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr, text,
                       sizeof text))
            return std::string();
        return text;
    }
    if (entry->ai_family == AF_INET6) {
        char text[INET6_ADDRSTRLEN] = "";
        if (!entry->ai_addr ||
            !inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(entry->ai_addr)->sin6_addr, text,
                       sizeof text))
            return std::string();
        return text;
    }
    throw error() << "Unknown protocol family " << entry->ai_family;
}

// Returns quietly on success and throws at the first step that fails. Binding is the real test: a
// name that resolves to another machine's address normally passes the lookup but is refused by
// bind.
void check_hostname() {
    std::string host;
    if (!readHostName(host)) throw error() << "Can't get hostname";

    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_UNSPEC;
    // Without a socket type, getaddrinfo would list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = 0;
    // The port text must be a number, as this flag rules out a lookup of service names.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    int rc = getaddrinfo(host.c_str(), hostname_check_port, &hints, &found);
    if (rc != 0)
        throw error() << "Can't detect host " << host << " IPv4/IPv6 addresses: " << gai_strerror(rc);
    AddrinfoList list(found);
    if (!found) throw error() << "Can't detect host " << host << " IPv4/IPv6 addresses: " << gai_strerror(EAI_NONAME);

    // Only the first address counts: it is the one other programs will use.
    const addrinfo* first = found;
    std::string address = address_to_text(first);
    if (address.empty()) throw error() << "Can not extract IP address. Error: " << std::strerror(errno);

    Log::Record(3, true) << "Checking hostname: '" << host << "' is resolved to " << address;

    int fd = ::socket(first->ai_family, first->ai_socktype | SOCK_CLOEXEC, first->ai_protocol);
    if (fd < 0) throw error() << "Can't create socket: " << std::strerror(errno);

    if (::bind(fd, first->ai_addr, first->ai_addrlen) != 0) {
        // close may overwrite errno, so the reason for the failed bind is saved before it.
        int bindErrno = errno;
        ::close(fd);
        throw error() << "Can't bind to socket: " << std::strerror(bindErrno) << "\n"
                      << "(hostname='" << host << "', " << "ip=" << address << ")";
    }
    if (::close(fd) != 0) throw error() << "Can't close socket: " << std::strerror(errno);

    Log::Record(1, true) << "Checking hostname is sucessfull.";
}

std::string resolve_fqdn() {
    std::string host;
    if (!readHostName(host)) {
        Log::Record(2, true) << (boost::format("Unable to get hostname: %s") % std::strerror(errno)).str();
        return std::string();
    }

    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // Asks for the canonical name, which getaddrinfo stores in the first entry of the list only.
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (rc != 0) {
        Log::Record(2, true) << (boost::format("Unable to resolve fqdn: %s") % gai_strerror(rc)).str();
        return std::string();
    }
    AddrinfoList list(found);
    if (!found) {
        Log::Record(2, true) << "Unable to resolve fqdn";
        return std::string();
    }
    // A name without a dot has no domain part, so "myhost" is rejected and "myhost.example.com"
    // accepted.
    if (!found->ai_canonname || !std::strchr(found->ai_canonname, '.')) {
        Log::Record(2, true) << "Canonname is not correct fqdn";
        return std::string();
    }
    // The text is copied into the returned string before list goes out of scope and frees the
    // original.
    return found->ai_canonname;
}

// Never returns an empty string. A name that only means "this machine" gives way to an interface
// address, but is kept when there is none. Errors thrown while reading the interfaces pass through
// to the caller.
std::string fqdn_or_local_ip() {
    std::string name = resolve_fqdn();
    if (name.empty() || name == "localhost" || name == "localhost.localdomain") {
        const char* address = local_ipv4_address();
        if (address) return address;
        // The callers put the answer into a mail subject and a URL; with no
        // usable name and no interface address the machine is only reachable
        // as itself.
        if (name.empty()) name = "localhost";
    }
    return name;
}

// Returns a calloc'ed array that the caller must release with free. It is non-null even when no
// interface qualifies, and at least one zeroed record follows the filled ones. count may be null;
// otherwise it is zeroed first, so it reads 0 if an error is thrown.
ifaceinfo* interface_info(int* count) {
    if (count) *count = 0;

    Descriptor fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) throw error(4, 1, 1, 3) << "Can't create socket:" << std::strerror(errno);

    // The kernel fills only whole records and returns the length it used, so
    // the list may have been cut whenever less than one more record's room is
    // left over.
    std::vector<char> requests;
    std::size_t offered = 64;
    std::size_t used = 0;
    for (;;) {
        requests.assign(offered, 0);
        ifconf list;
        std::memset(&list, 0, sizeof list);
        list.ifc_len = static_cast<int>(offered);
        list.ifc_buf = requests.data();
        if (::ioctl(fd.get(), SIOCGIFCONF, &list) < 0)
            throw error(4, 1, 1, 3) << "unable to query SIOCGIFCONF: " << std::strerror(errno);
        used = static_cast<std::size_t>(list.ifc_len);
        // With a 40-byte ifreq, one interface uses 40 of the 64 bytes; 40 + 40 exceeds 64, so the
        // query is repeated with 128. There 80 fits and the loop ends. Three interfaces use 120 of
        // 128 and need another round with 256.
        if (used + sizeof(ifreq) <= offered) break;
        offered *= 2;
    }

    std::size_t entries = used / sizeof(ifreq);
    std::unique_ptr<ifaceinfo, FreeDeleter> records(
        static_cast<ifaceinfo*>(std::calloc(entries + 1, sizeof(ifaceinfo))));
    if (!records) throw error(4, 1, 1, 3) << "Can't allocate ifaceinfo buffer from " << entries << " elements";

    int filled = 0;
    for (std::size_t i = 0; i < entries; ++i) {
        ifreq entry;
        // Copied out because the char buffer is not a properly typed ifreq object to read through
        // a cast pointer.
        std::memcpy(&entry, requests.data() + i * sizeof(ifreq), sizeof entry);
        if (entry.ifr_addr.sa_family != AF_INET) continue;
        sockaddr_in inet;
        std::memcpy(&inet, &entry.ifr_addr, sizeof inet);
        std::uint32_t address = inet.sin_addr.s_addr;
        if (isLoopback(address)) continue;

        char name[IFNAMSIZ + 1];
        std::memcpy(name, entry.ifr_name, IFNAMSIZ);
        name[IFNAMSIZ] = '\0';

        // Indexed by filled rather than i, so skipped loopback entries leave no gaps in the
        // result.
        ifaceinfo& record = records.get()[filled];
        copyField(record.name, name);
        record.address = address;
        copyField(record.address_text, dottedQuad(address).c_str());

        // An alias such as "eth0:1" is not asked for a hardware address; its mac_text stays empty
        // from calloc.
        if (!std::strchr(name, ':')) {
            copyField(record.mac_text, "00:00:00:00:00:00");
            ifreq query;
            std::memset(&query, 0, sizeof query);
            std::memcpy(query.ifr_name, entry.ifr_name, IFNAMSIZ);
            if (::ioctl(fd.get(), SIOCGIFHWADDR, &query) < 0)
                throw error(4, 1, 1, 3) << "Can't get Mac-addr with SIOCGIFHWADDR";
            const unsigned char* mac = reinterpret_cast<const unsigned char*>(query.ifr_hwaddr.sa_data);
            std::snprintf(record.mac_text, sizeof record.mac_text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1],
                          mac[2], mac[3], mac[4], mac[5]);
        }

        // The request carries the address as well as the name: an interface
        // with several addresses then answers with the netmask of this one.
        ifreq query = entry;
        // Unlike a failed hardware address query, a failed netmask query is tolerated: the address
        // is then treated as a network of its own.
        if (::ioctl(fd.get(), SIOCGIFNETMASK, &query) == 0) {
            sockaddr_in mask;
            std::memcpy(&mask, &query.ifr_netmask, sizeof mask);
            copyField(record.netmask_text, dottedQuad(mask.sin_addr.s_addr).c_str());
        } else {
            copyField(record.netmask_text, "255.255.255.255");
        }
        ++filled;
    }

    if (count) *count = filled;
    // From here on the caller owns the array; until now any throw freed it.
    return records.release();
}

// The caller must provide room for max_interface_records entries. Interfaces beyond that are
// dropped, and entries past the returned count are left untouched.
int read_interfaces(ifaceaddr* records) {
    int count = 0;
    std::unique_ptr<ifaceinfo, FreeDeleter> info(interface_info(&count));
    count = std::min(count, max_interface_records);
    for (int i = 0; i < count; ++i) {
        const ifaceinfo& from = info.get()[i];
        ifaceaddr& to = records[i];
        std::memset(&to, 0, sizeof to);
        copyFieldCut(to.name, sizeof to.name, from.name);
        to.address = from.address;
        in_addr mask;
        mask.s_addr = 0;
        inet_aton(from.netmask_text, &mask);
        to.netmask = mask.s_addr;
        copyField(to.mac_text, from.mac_text);
    }
    return count;
}

int compare_interfaces(const ifaceaddr& a, const ifaceaddr& b) {
    int byName = std::strcmp(a.name, b.name);
    if (byName != 0) return byName;
    std::uint32_t addressA = ntohl(a.address), addressB = ntohl(b.address);
    if (addressA != addressB) return addressA < addressB ? -1 : 1;
    std::uint32_t maskA = ntohl(a.netmask), maskB = ntohl(b.netmask);
    if (maskA != maskB) return maskA < maskB ? -1 : 1;
    return 0;
}

// Returns null when no address qualifies. Otherwise the pointer refers to the calling thread's
// buffer: the next call on that thread may overwrite it, and it must not be used after the thread
// ends. The choice is the first record in sorted order, so "eth0" wins over "wlan0" whatever order
// the kernel lists them in.
const char* local_ipv4_address() {
    // One buffer per thread: the web wizard asks for the address while the
    // installation thread may be composing its notification mail.
    thread_local char buffer[4098];

    // Far too large for a thread's stack.
    std::vector<ifaceaddr> records(max_interface_records);
    int count = read_interfaces(records.data());
    if (count <= 0) return nullptr;
    records.resize(count);
    std::sort(records.begin(), records.end(),
              [](const ifaceaddr& a, const ifaceaddr& b) { return compare_interfaces(a, b) < 0; });
    // std::unique removes only neighbouring duplicates, so it relies on the sort above using the
    // same comparison.
    records.erase(std::unique(records.begin(), records.end(),
                              [](const ifaceaddr& a, const ifaceaddr& b) { return compare_interfaces(a, b) == 0; }),
                  records.end());
    for (const ifaceaddr& record : records) {
        if (isLoopback(record.address)) continue;
        copyFieldCut(buffer, sizeof buffer, dottedQuad(record.address).c_str());
        return buffer;
    }
    return nullptr;
}

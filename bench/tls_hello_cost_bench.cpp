// What one TLS ClientHello costs the web front end's loop, by what the
// ClientHello offers. The server, never the client, should pick what a
// handshake costs: every hello must cost the loop about what a browser's
// does, whichever key shares, groups, lists and extensions it brings.
//
// ClientHellos are made by hand (tests/web_frontend/hand_made_hello.h, as
// the kit's tests make theirs) once, in memory, before anything is timed
// (the key shares of the elliptic curves are real public keys made here:
// that is the client's work). One server in this process answers them
// all, as the front end does, in the front end's own state: its allocator
// set as the front end's start sets it (heap_state.h; left to glibc, what
// a hello cost would depend on what this program did before), and its
// handshakes those of a server that has served others (a server's first
// handshake costs nearly twice a later one, and a server made for each
// hello made the dear hellos look two thirds as dear as they are). Each
// hello is sent whole on a fresh loopback connection, its bytes waiting in
// the kernel before the loop's next cycle, and the loop's thread time is
// summed over its cycles until the server's first byte (or its close)
// reaches the client; the connection is then ended, and the server's end
// of it seen, untimed. A row's figure is the median of RUNS runs, each the
// median of three hellos; its ratio is the median of the runs' ratios to
// x25519 hellos sent each just before one of the row's. Each row also
// shows the first record the server answered (ServerHello,
// HelloRetryRequest or alert), so that a malformed hello shows.
//
// The names rows fill a hello of one turn of the loop (64 KiB) with the
// smallest parts a parser of distinguished names takes one by one
// (certificate_authorities, status_request's responder ids and request
// extensions), which the server refuses beyond tls_library::helloNamesBytes;
// two rows bring as many of the dearest as it lets in.
//
// The lists rows bring lists whose entries libssl looks up in other lists
// one at a time (key shares in supported_groups, signature schemes, suites,
// pre_shared_key identities), each at its bound in tls_library.h and one
// past it, and filling a turn; the entries that count come last. Two rows
// fill a turn with one-byte key shares of unassigned groups named among
// thousands, as hellos that cost the loop about a hundred x25519
// handshakes did. The dearest hellos every bound lets through bring every
// list at its bound at once, under TLS 1.3 and 1.2, with an x25519 share
// and with a P-384 one (the dearest key exchange the server takes); two of
// them are the second ClientHello after a HelloRetryRequest, whose rows
// time that second hello alone. With x25519 they cost about four and a
// half x25519 handshakes; with P-384 about eight under TLS 1.3 (7.4 to 8.9
// measured: the P-384 key exchange alone costs four and a half, the names'
// 16 KiB three and a half) and five and a half under TLS 1.2, whose first
// step makes a key but derives none.
//
// Exits 1, saying which, when a row costs more than its bound (6 times
// the x25519 hellos; 10 times for the dearest hellos with a P-384 share),
// when the x25519 hello is not answered with a ServerHello, or when a hello
// is answered decode_error (this program made it wrong).
//
// Usage: tls_hello_cost_bench [RUNS]   (5 when not given)

#include "bench/timing.h"
#include "tests/web_frontend/hand_made_hello.h"
#include "web/frontend/heap_state.h"
#include "web/frontend/http_kit.h"
#include "web/frontend/tls_library.h"

#include <openssl/err.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double bound = 6;           // a row's cost over the x25519 row's, at most
constexpr double p384Bound = 10;      // the same for the dearest hellos with a P-384 share
constexpr int hellosPerRun = 3;       // a run is the median of these

std::string workDirectory;

void removeWorkDirectory() {
    if (!workDirectory.empty()) std::system(("rm -rf '" + workDirectory + "'").c_str());
}

[[noreturn]] void die(const char* format, ...) {
    std::fputs("tls_hello_cost_bench: ", stderr);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
    std::exit(2);
}

using bench_timing::median;
using bench_timing::threadSeconds;

using namespace hand_made_hello;

// ---- the hellos

struct Group {
    const char* name;
    std::uint16_t id;
    std::string share;  // the key_share's key_exchange
};

// A finite-field share: the value 4 in the group's length, a valid y (1 < y < p-1).
std::string finiteFieldShare(std::size_t bytes) { return std::string(bytes - 1, '\0') + '\x04'; }

std::vector<Group> makeGroups() {
    return {
        {"x25519", 0x001d, publicShare("X25519", nullptr)},
        {"P-256", 0x0017, publicShare("EC", "P-256")},
        {"P-384", 0x0018, publicShare("EC", "P-384")},
        {"P-521", 0x0019, publicShare("EC", "P-521")},
        {"x448", 0x001e, publicShare("X448", nullptr)},
        {"ffdhe2048", 0x0100, finiteFieldShare(256)},
        {"ffdhe3072", 0x0101, finiteFieldShare(384)},
        {"ffdhe4096", 0x0102, finiteFieldShare(512)},
        {"ffdhe6144", 0x0103, finiteFieldShare(768)},
        {"ffdhe8192", 0x0104, finiteFieldShare(1024)},
    };
}

const Group& group(const std::vector<Group>& groups, const char* name) {
    for (const Group& g : groups)
        if (std::strcmp(g.name, name) == 0) return g;
    die("no group %s", name);
}

std::string groupName(const std::vector<Group>& groups, unsigned id) {
    for (const Group& g : groups)
        if (g.id == id) return g.name;
    char hex[16];
    std::snprintf(hex, sizeof hex, "group 0x%04x", id);
    return hex;
}

std::string supportedVersions() {
    return extension(TLSEXT_TYPE_supported_versions, vec(1, list16({TLS1_3_VERSION, TLS1_2_VERSION})));
}

std::string supportedGroups(const std::vector<const Group*>& groups) {
    std::vector<std::uint16_t> ids;
    for (const Group* g : groups) ids.push_back(g->id);
    return extension(TLSEXT_TYPE_supported_groups, vec(2, list16(ids)));
}

std::string keyShare(const std::vector<const Group*>& groups) {
    std::string shares;
    for (const Group* g : groups) shares += u16(g->id) + vec(2, g->share);
    return extension(TLSEXT_TYPE_key_share, vec(2, shares));
}

std::string signatures(const std::vector<std::uint16_t>& algorithms) {
    return extension(TLSEXT_TYPE_signature_algorithms, vec(2, list16(algorithms)));
}

// A TLS 1.3 hello's extensions: these groups named and a share of each.
std::string tls13Extensions(const std::vector<const Group*>& groups) {
    return supportedVersions() + signatures(browsersSchemes) + supportedGroups(groups) + keyShare(groups);
}

// A TLS 1.2 ECDHE hello with one curve.
std::string tls12Hello(const Group& curve) {
    return clientHello(tls12Suites, supportedGroups({&curve}) +
                                        extension(TLSEXT_TYPE_ec_point_formats, vec(1, u8(0))) +
                                        signatures(browsersSchemes));
}

// Supported groups and signature algorithms as long as an extensions block
// of 64 KiB lets them be, beside an x25519 share: values nobody assigned,
// the ones that count last, so that a server reads every entry.
std::string longestListsHello(const std::vector<Group>& groups) {
    const Group& x25519 = group(groups, "x25519");
    std::string others = supportedVersions() + keyShare({&x25519});
    std::size_t entries = (0xffff - others.size() - 2 * (4 + 2)) / 2;
    std::vector<std::uint16_t> named =
        fillerThen(entries / 2, {x25519.id, group(groups, "P-256").id, group(groups, "P-384").id});
    std::vector<std::uint16_t> algorithms = fillerThen(entries - named.size(), browsersSchemes);
    return clientHello(browsersSuites, supportedVersions() + signatures(algorithms) +
                                           extension(TLSEXT_TYPE_supported_groups, vec(2, list16(named))) +
                                           keyShare({&x25519}));
}

// A pre_shared_key of as many bogus identities as a hello of one record
// (16 KiB) holds (pskExtensions: each costs the server an attempt to open
// it as a ticket of its own).
std::string pskHello(const Group& x25519, std::size_t& count) {
    std::string before = tls13Extensions({&x25519});
    const std::size_t each = pskExtensions(1).size() - pskExtensions(0).size();
    count = (recordBytes - clientHello(browsersSuites, before + pskExtensions(0)).size()) / each;
    return clientHello(browsersSuites, before + pskExtensions(count));
}

// As many cipher suites as the 16-bit length holds (32,767), from 0x0000
// on, without the signalling values; the TLS 1.3 suites are among them.
std::string everySuiteHello(const Group& x25519) {
    std::vector<std::uint16_t> suites;
    for (unsigned v = 0; suites.size() < 32767; ++v)
        if (v != 0x00ff && v != 0x5600) suites.push_back(static_cast<std::uint16_t>(v));
    return clientHello(suites, tls13Extensions({&x25519}));
}

// An x25519 hello filled to one record of 16 KiB by an extension nobody assigned.
std::string paddedHello(const Group& x25519) {
    std::string extensions = tls13Extensions({&x25519});
    std::size_t padding = recordBytes - clientHello(browsersSuites, extensions).size() - 4;
    return clientHello(browsersSuites, extensions + extension(unassignedExtension, std::string(padding, '\0')));
}

// The most a ClientHello's message may be and still come whole within one
// turn of the loop (64 KiB on the wire) in four records of 16 KiB.
constexpr std::size_t turnHelloBytes = 64 * 1024 - 4 * 5;

// An x25519 hello made by `make(n)` with the most items n that keep it
// within one turn.
template <class Make>
std::string fillingOneTurn(Make make, std::size_t& count) {
    return filling(turnHelloBytes, make, count);
}

std::string withExtension(const Group& x25519, unsigned type, const std::string& body) {
    return clientHello(browsersSuites, tls13Extensions({&x25519}) + extension(type, body));
}

// ---- the server's answer

const char* alertName(unsigned description) {
    static const struct {
        unsigned code;
        const char* name;
    } names[] = {{0, "close_notify"},       {10, "unexpected_message"},  {20, "bad_record_mac"},
                 {22, "record_overflow"},   {40, "handshake_failure"},   {42, "bad_certificate"},
                 {47, "illegal_parameter"}, {50, "decode_error"},        {51, "decrypt_error"},
                 {70, "protocol_version"},  {71, "insufficient_security"}, {80, "internal_error"},
                 {86, "inappropriate_fallback"}, {90, "user_canceled"}, {109, "missing_extension"},
                 {110, "unsupported_extension"}, {112, "unrecognized_name"}};
    for (const auto& n : names)
        if (n.code == description) return n.name;
    return "unknown";
}

struct Reader {
    const std::string& s;
    std::size_t at;
    std::size_t end;
    bool ok = true;
    unsigned take(int bytes) {
        if (at + static_cast<std::size_t>(bytes) > end) {
            ok = false;
            return 0;
        }
        unsigned v = 0;
        for (int i = 0; i < bytes; ++i) v = v << 8 | static_cast<unsigned char>(s[at++]);
        return v;
    }
    void skip(std::size_t n) {
        if (at + n > end) ok = false;
        at = std::min(at + n, end);
    }
};

enum class Kind { serverHello, retry, alert, other };

struct Answer {
    Kind kind = Kind::other;
    unsigned alert = 0;
    std::string text;
};

// What the server's first record says.
Answer describe(const std::string& got, const std::vector<Group>& groups) {
    Answer a;
    if (got.empty()) {
        a.text = "closed without a record";
        return a;
    }
    Reader record{got, 0, got.size()};
    unsigned type = record.take(1);
    record.skip(2);
    std::size_t length = record.take(2);
    if (!record.ok || got.size() < 5 + length) {
        a.text = "a cut record";
        return a;
    }
    Reader r{got, 5, 5 + length};
    if (type == 21) {
        r.skip(1);
        a.alert = r.take(1);
        a.kind = Kind::alert;
        a.text = std::string("alert ") + alertName(a.alert) + " (" + std::to_string(a.alert) + ")";
        return a;
    }
    if (type != 22 || r.take(1) != 2) {
        a.text = "record of type " + std::to_string(type);
        return a;
    }
    r.skip(3);
    unsigned version = r.take(2);
    bool retry = r.at + 32 <= r.end && got.compare(r.at, 32, helloRetryRandom) == 0;
    r.skip(32);
    r.skip(r.take(1));
    unsigned suite = r.take(2);
    r.skip(1);
    std::size_t extensionsEnd = r.take(2);
    extensionsEnd += r.at;
    unsigned selected = 0;
    bool hasGroup = false;
    while (r.ok && r.at + 4 <= std::min(extensionsEnd, r.end)) {
        unsigned extType = r.take(2);
        std::size_t extLength = r.take(2);
        std::size_t next = r.at + extLength;
        if (extType == TLSEXT_TYPE_supported_versions) version = r.take(2);
        if (extType == TLSEXT_TYPE_key_share) {
            selected = r.take(2);
            hasGroup = true;
        }
        r.at = std::min(next, r.end);
    }
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%s TLS 1.%u, suite 0x%04x%s%s", retry ? "HelloRetryRequest" : "ServerHello",
                  version == 0x0304 ? 3u : version == 0x0303 ? 2u : 0u, suite, hasGroup ? ", " : "",
                  hasGroup ? groupName(groups, selected).c_str() : "");
    a.kind = retry ? Kind::retry : Kind::serverHello;
    a.text = buffer;
    return a;
}

// ---- one hello against a server of its own

struct Cost {
    double seconds;
    std::string first;  // the server's first record, or what came of it
};

// The length of the first whole record of `got`, or 0.
std::size_t wholeRecord(const std::string& got) {
    if (got.size() < 5) return 0;
    std::size_t length = 5 + (static_cast<std::size_t>(static_cast<unsigned char>(got[3])) << 8 |
                              static_cast<unsigned char>(got[4]));
    return got.size() >= length ? length : 0;
}

// Sends `wire` whole on `fd`: it waits in the kernel before the loop's next cycle.
void sendWhole(int fd, const std::string& wire) {
    for (std::size_t at = 0; at < wire.size();) {
        ssize_t n = send(fd, wire.data() + at, wire.size() - at, MSG_NOSIGNAL);
        if (n <= 0) die("could not send a hello of %zu bytes before the server read it", wire.size());
        at += static_cast<std::size_t>(n);
    }
    auto start = std::chrono::steady_clock::now();
    for (int unsent = 1; unsent > 0;) {
        if (ioctl(fd, SIOCOUTQNSD, &unsent) != 0) die("SIOCOUTQNSD: %s", std::strerror(errno));
        if (unsent > 0 && std::chrono::steady_clock::now() - start > std::chrono::seconds(10))
            die("%d bytes of a hello of %zu stayed with the client: the server's side would not take them unread",
                unsent, wire.size());
        if (unsent > 0) sched_yield();
    }
}

// The server's records, untimed, until `enough` says so, the server closes
// or 10 s have passed.
template <class Enough>
std::string readUntil(http_kit::Server& server, int fd, Enough enough) {
    std::string got;
    auto start = std::chrono::steady_clock::now();
    while (!enough(got) && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        char buffer[4096];
        ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            got.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) break;
        server.poll(1);
    }
    return got;
}

// `first`, when given, is a hello answered with a HelloRetryRequest: it is
// sent and answered untimed (the HelloRetryRequest and the
// change_cipher_spec record of compatibility mode read), and `wire` is the
// second ClientHello on the same connection. The connection is ended, and
// the server's end of it seen, untimed: what the server frees there is
// not the next hello's cost.
Cost helloCost(http_kit::Server& server, const std::string& wire, const std::string& first = {}) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) die("socket: %s", std::strerror(errno));
    int room = 4 << 20;
    if (setsockopt(fd, SOL_SOCKET, SO_SNDBUFFORCE, &room, sizeof room) != 0)
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
    timeval sendLimit{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(server.port()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) die("connect: %s", std::strerror(errno));
    if (!first.empty()) {
        sendWhole(fd, first);
        std::string retry = readUntil(server, fd, [](const std::string& got) {
            std::size_t one = wholeRecord(got);
            return one > 0 && wholeRecord(got.substr(one)) > 0;
        });
        std::size_t one = wholeRecord(retry);
        // The record's header, the message's type and length, the version, then the random.
        if (one == 0 || retry[0] != 22 || retry.size() < 11 + 32 ||
            retry.compare(11, 32, helloRetryRandom) != 0)
            die("a hello meant to be answered with a HelloRetryRequest was not");
    }
    // The whole hello waits in the kernel before the loop's next cycle.
    sendWhole(fd, wire);
    double spent = 0;
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        double before = threadSeconds();
        server.poll(20);
        spent += threadSeconds() - before;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0) break;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60))
            die("the server neither answered a hello of %zu bytes nor closed in a minute", wire.size());
    }
    // The first record, untimed: the server may write the rest in later cycles.
    std::string got = readUntil(server, fd, [](const std::string& g) { return wholeRecord(g) > 0; });
    shutdown(fd, SHUT_WR);
    auto ending = std::chrono::steady_clock::now();
    readUntil(server, fd, [](const std::string&) { return false; });
    if (std::chrono::steady_clock::now() - ending > std::chrono::seconds(10))
        die("the server kept a connection its client had ended for 10 seconds");
    close(fd);
    return {spent, got};
}

struct Row {
    std::string name;
    std::string wire;
    std::string first;  // a hello answered with a HelloRetryRequest before `wire`, or none
    double bound;       // its cost over the x25519 hello's, at most
    std::string answer;
    std::vector<double> medians;  // a run's median
    std::vector<double> ratios;   // a run's median over its x25519 hellos' median
};

int run(int argc, char** argv) {
    // The front end's process keeps freed memory so; left to glibc, what a
    // hello costs would depend on what this program did before.
    heap_state::fix();
    int runs = 5;
    if (argc > 2) die("usage: tls_hello_cost_bench [RUNS]");
    if (argc == 2) {
        char* end = nullptr;
        errno = 0;
        long n = std::strtol(argv[1], &end, 10);
        if (errno != 0 || end == argv[1] || *end != '\0' || n < 1 || n > 1000)
            die("RUNS must be a whole number from 1 to 1000, not '%s'", argv[1]);
        runs = static_cast<int>(n);
    }
    char directory[] = "/tmp/tls-hello-cost-XXXXXX";
    if (!mkdtemp(directory)) die("mkdtemp: %s", std::strerror(errno));
    workDirectory = directory;
    std::atexit(removeWorkDirectory);
    // The front end's own certificate is RSA 2048 (self-signed): its hellos are answered with that.
    std::string command = "cd '" + workDirectory +
                          "' && openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost "
                          "-keyout key.pem -out cert.pem >/dev/null 2>&1 && cat key.pem cert.pem > both.pem";
    if (std::system(command.c_str()) != 0) die("openssl req could not make the certificate");
    std::string certificate = workDirectory + "/both.pem";
    // One server for every hello, as the front end serves them all.
    http_kit::Limits limits;
    limits.checkHost = false;
    limits.headerSeconds = 600;
    http_kit::Server server(0, certificate, limits);

    std::vector<Group> groups = makeGroups();
    ERR_clear_error();
    const Group& x25519 = group(groups, "x25519");
    std::vector<Row> rows;
    auto add = [&rows](std::string name, const std::string& hello, double most = bound) {
        rows.push_back(Row{std::move(name), inRecords(hello), {}, most, {}, {}, {}});
    };
    // The second ClientHello, after `first` was answered with a HelloRetryRequest.
    auto addSecond = [&rows](std::string name, const std::string& first, const std::string& hello,
                             double most = bound) {
        rows.push_back(Row{std::move(name), inRecords(hello), inRecords(first), most, {}, {}, {}});
    };
    for (const Group& g : groups) add(std::string("1.3 ") + g.name, clientHello(browsersSuites, tls13Extensions({&g})));
    for (const char* name : {"P-256", "P-384", "P-521", "x25519", "x448"})
        add(std::string("1.2 ECDHE ") + name, tls12Hello(group(groups, name)));
    add("1.3 longest groups + signature lists", longestListsHello(groups));
    {
        std::vector<const Group*> all = {&group(groups, "ffdhe8192")};
        for (const Group& g : groups)
            if (&g != all.front()) all.push_back(&g);
        add("1.3 a share of every group, ffdhe8192 first", clientHello(browsersSuites, tls13Extensions(all)));
        all.resize(tls_library::helloKeyShares);
        add("1.3 " + std::to_string(all.size()) + " shares, ffdhe8192 first",
            clientHello(browsersSuites, tls13Extensions(all)));
    }
    {
        std::size_t identities = 0;
        std::string hello = pskHello(x25519, identities);
        add("1.3 pre_shared_key, " + std::to_string(identities) + " bogus identities", hello);
    }
    add("1.3 32767 cipher suites", everySuiteHello(x25519));
    add("1.3 padded to 16 KiB (unassigned extension)", paddedHello(x25519));
    std::size_t n = 0;
    add("1.3 padded to one turn (unassigned extension)",
        fillingOneTurn(
            [&](std::size_t k) { return withExtension(x25519, unassignedExtension, std::string(k, '\0')); }, n));
    add("1.3 status_request of 5 bytes (browsers')",
        withExtension(x25519, TLSEXT_TYPE_status_request, statusRequest("", "")));
    {
        std::string hello = fillingOneTurn(
            [&](std::size_t k) {
                return withExtension(x25519, TLSEXT_TYPE_certificate_authorities,
                                     authorities({der(0x30, repeated(rdn, k))}));
            },
            n);
        add("1.3 certificate_authorities: a name of " + std::to_string(n) + " RDNs", hello);
    }
    {
        std::string hello = fillingOneTurn(
            [&](std::size_t k) {
                return withExtension(x25519, TLSEXT_TYPE_certificate_authorities,
                                     authorities({der(0x30, der(0x31, repeated(attribute, k)))}));
            },
            n);
        add("1.3 certificate_authorities: an RDN of " + std::to_string(n) + " attributes", hello);
    }
    {
        std::string hello = fillingOneTurn(
            [&](std::size_t k) {
                return withExtension(x25519, TLSEXT_TYPE_certificate_authorities,
                                     authorities(std::vector<std::string>(k, emptyName)));
            },
            n);
        add("1.3 certificate_authorities: " + std::to_string(n) + " empty names", hello);
    }
    {
        std::string hello = fillingOneTurn(
            [&](std::size_t k) {
                return withExtension(x25519, TLSEXT_TYPE_status_request,
                                     statusRequest(repeated(vec(2, responderIdByName), k), ""));
            },
            n);
        add("1.3 status_request: " + std::to_string(n) + " responder ids by name", hello);
    }
    {
        std::string hello = fillingOneTurn(
            [&](std::size_t k) {
                return withExtension(x25519, TLSEXT_TYPE_status_request,
                                     statusRequest(vec(2, der(0xa1, der(0x30, repeated(rdn, k)))), ""));
            },
            n);
        add("1.3 status_request: a responder id of a name of " + std::to_string(n) + " RDNs", hello);
    }
    {
        std::string hello = fillingOneTurn(
            [&](std::size_t k) {
                return withExtension(x25519, TLSEXT_TYPE_status_request,
                                     statusRequest("", der(0x30, repeated(requestExtension, k))));
            },
            n);
        add("1.3 status_request: " + std::to_string(n) + " request extensions", hello);
    }
    // The dearest names the server still reads: as many as the bound lets in.
    {
        std::string body = authoritiesFilling(tls_library::helloNamesBytes, n);
        add("1.3 certificate_authorities at the bound: a name of " + std::to_string(n) + " RDNs",
            withExtension(x25519, TLSEXT_TYPE_certificate_authorities, body));
        body = responderIdFilling(tls_library::helloNamesBytes, n);
        add("1.3 status_request at the bound: a responder id of " + std::to_string(n) + " RDNs",
            withExtension(x25519, TLSEXT_TYPE_status_request, body));
    }

    // Lists of many entries, each looked up in another list.
    {
        // The key shares of one unassigned group (one byte each), that
        // group named last among as many groups as fill the rest of a
        // turn, and an x25519 share: libssl looks each share's group up
        // in all of them.
        const std::uint16_t theirs = unassigned(0x5000);
        std::size_t k = 0;
        std::string hello = fillingOneTurn(
            [&](std::size_t n) {
                Lists l;
                l.groups = {x25519.id};
                for (std::uint16_t id : fillerThen(n * 5 / 2, {theirs})) l.groups.push_back(id);
                for (std::size_t i = 0; i < n; ++i) l.shares += shareOf(theirs, "\x01");
                l.shares += shareOf(x25519.id, x25519.share);
                return helloOf(l);
            },
            k);
        add("1.3 key_share: " + std::to_string(k) + " shares of a group last of " + std::to_string(k * 5 / 2 + 2),
            hello);
        // The shares of the last groups of a longer list, x25519 named but
        // not shared: answered with a HelloRetryRequest.
        hello = fillingOneTurn(
            [&](std::size_t n) {
                Lists l;
                std::vector<std::uint16_t> shared;
                for (std::size_t i = 0; i < n; ++i) {
                    shared.push_back(unassigned(0x5000 + i));
                    l.shares += shareOf(shared.back(), "\x01");
                }
                shared.push_back(x25519.id);
                l.groups = fillerThen(n * 252 / 100 + shared.size(), shared);
                return helloOf(l);
            },
            k);
        add("1.3 key_share: " + std::to_string(k) + " shares of the last of " +
                std::to_string(k * 252 / 100 + k + 1) + " groups, no x25519 share",
            hello);
    }
    const std::size_t groupsBound = tls_library::helloGroups, sharesBound = tls_library::helloKeyShares,
                      schemesBound = tls_library::helloSignatureAlgorithms;
    auto count = [](std::size_t n, const char* what) { return std::to_string(n) + " " + what; };
    add("1.3 supported_groups at the bound: " + count(groupsBound, "groups, x25519 last"),
        helloOf(withGroups(x25519.id, x25519.share, groupsBound, 1)));
    add("1.3 supported_groups past the bound: " + count(groupsBound + 1, "groups, x25519 last"),
        helloOf(withGroups(x25519.id, x25519.share, groupsBound + 1, 1)));
    add("1.3 key_share at the bound: " + count(sharesBound, "shares, x25519 last"),
        helloOf(withGroups(x25519.id, x25519.share, groupsBound, sharesBound)));
    add("1.3 key_share past the bound: " + count(sharesBound + 1, "shares, x25519 last"),
        helloOf(withGroups(x25519.id, x25519.share, groupsBound, sharesBound + 1)));
    {
        Lists l = withGroups(x25519.id, x25519.share, 1, 1);
        const std::size_t suitesBound = tls_library::helloCipherSuites;
        l.suites = fillerThen(suitesBound, browsersSuites);
        add("1.3 cipher suites at the bound: " + count(suitesBound, "suites, the server's last"), helloOf(l));
        l.suites = fillerThen(suitesBound + 1, browsersSuites);
        add("1.3 cipher suites past the bound: " + count(suitesBound + 1, "suites"), helloOf(l));
        l.suites = browsersSuites;
        l.schemes = fillerThen(schemesBound, everyScheme);
        add("1.3 signature_algorithms at the bound: " + count(schemesBound, "schemes, the server's last"), helloOf(l));
        l.schemes = fillerThen(schemesBound + 1, everyScheme);
        add("1.3 signature_algorithms past the bound: " + count(schemesBound + 1, "schemes"), helloOf(l));
        std::size_t n = 0;
        std::string hello = fillingOneTurn(
            [&](std::size_t k) {
                l.schemes = fillerThen(k + everyScheme.size(), everyScheme);
                return helloOf(l);
            },
            n);
        add("1.3 signature_algorithms: " + count(n + everyScheme.size(), "schemes, the server's last"), hello);
        l.schemes = browsersSchemes;
        l.certificateSchemes = fillerThen(schemesBound, {rsaPkcs1Sha256});
        add("1.3 signature_algorithms_cert at the bound: " + count(schemesBound, "schemes, the certificate's last"),
            helloOf(l));
        l.certificateSchemes = fillerThen(schemesBound + 1, {rsaPkcs1Sha256});
        add("1.3 signature_algorithms_cert past the bound: " + count(schemesBound + 1, "schemes"), helloOf(l));
        hello = fillingOneTurn(
            [&](std::size_t k) {
                l.certificateSchemes = fillerThen(k + 1, {rsaPkcs1Sha256});
                return helloOf(l);
            },
            n);
        add("1.3 signature_algorithms_cert: " + count(n + 1, "schemes, the certificate's last"), hello);
        l.certificateSchemes.clear();
        hello = fillingOneTurn(
            [&](std::size_t k) {
                l.pskIdentities = k;
                return helloOf(l);
            },
            n);
        add("1.3 pre_shared_key: " + count(n, "bogus identities"), hello);
        l.pskIdentities = 0;
        l.versions = fillerThen(127, {0x0304, 0x0303});
        add("1.3 supported_versions: 127 versions, TLS 1.3 and 1.2 last", helloOf(l));
        l.versions = {0x0304, 0x0303};
        hello = fillingOneTurn(
            [&](std::size_t k) {
                l.more = repeated(extension(unassignedExtension, ""), k);
                return helloOf(l);
            },
            n);
        add("1.3 " + count(n, "empty unassigned extensions"), hello);
    }
    // The dearest hellos every bound lets through: each list at its
    // bound, the entries that count last, with an x25519 share and with a
    // P-384 one (the dearest key exchange the server takes).
    const Group& p384 = group(groups, "P-384");
    for (const Group* ours : {&x25519, &p384}) {
        const std::string share = std::string(", ") + ours->name;
        const double most = ours == &p384 ? p384Bound : bound;
        add("1.3 every list at its bound" + share, helloOf(everyListAtItsBound(ours->id, ours->share, sharesBound)),
            most);
        // TLS 1.2 reads no certificate_authorities: its names at the bound
        // are a status_request's.
        Lists tls12;
        tls12.versions.clear();
        tls12.suites = fillerThen(tls_library::helloCipherSuites, tls12Suites);
        tls12.groups = fillerThen(groupsBound, {ours->id});
        tls12.schemes = fillerThen(schemesBound, everyScheme);
        tls12.certificateSchemes = fillerThen(schemesBound, {rsaPkcs1Sha256});
        tls12.more = extension(TLSEXT_TYPE_status_request, responderIdFilling(tls_library::helloNamesBytes, n));
        add(std::string("1.2 every list at its bound, ") + ours->name, helloOf(tls12), most);
        addSecond("1.3 every list at its bound" + share + ", after a HelloRetryRequest",
                  helloOf(everyListAtItsBound(ours->id, ours->share, sharesBound, false)),
                  helloOf(everyListAtItsBound(ours->id, ours->share, 1)), most);
    }
    add("1.3 every list at its bound, no x25519 share",
        helloOf(everyListAtItsBound(x25519.id, x25519.share, sharesBound, false)));
    addSecond("1.3 supported_groups past the bound after a HelloRetryRequest",
              helloOf(withGroups(x25519.id, x25519.share, groupsBound, 1, false)),
              helloOf(withGroups(x25519.id, x25519.share, groupsBound + 1, 1)));

    // Each hello once, untimed: what the server answers it with (and the
    // process's libraries warmed).
    bool faulty = false;
    for (Row& row : rows) {
        Answer answer = describe(helloCost(server, row.wire, row.first).first, groups);
        row.answer = answer.text;
        if (answer.kind == Kind::alert && answer.alert == 50) {
            std::fprintf(stderr, "tls_hello_cost_bench: the hello of \"%s\" is malformed: the server answered %s\n",
                         row.name.c_str(), answer.text.c_str());
            faulty = true;
        }
        if (&row == &rows.front() && answer.kind != Kind::serverHello) {
            std::fprintf(stderr, "tls_hello_cost_bench: the x25519 hello was answered %s, not a ServerHello\n",
                         answer.text.c_str());
            faulty = true;
        }
    }

    // Each of a row's hellos follows an x25519 hello, its reference: the
    // machine's pace changes with what else runs on it, and a hello and the
    // one just before it are mostly timed at the same pace.
    const std::string& reference = rows.front().wire;
    for (int run = 0; run < runs; ++run)
        for (Row& row : rows) {
            std::vector<double> own, before;
            for (int i = 0; i < hellosPerRun; ++i) {
                before.push_back(helloCost(server, reference).seconds);
                own.push_back(helloCost(server, row.wire, row.first).seconds);
            }
            row.medians.push_back(median(own));
            row.ratios.push_back(median(own) / median(before));
        }

    std::printf("the loop's thread time for one ClientHello until the server's first byte; certificate RSA 2048;\n"
                "us: median of %d runs of %d hellos each; /x25519: median of the runs' ratios to as many x25519\n"
                "hellos, each sent just before one of the row's\n",
                runs, hellosPerRun);
    std::printf("  %-62s %7s %10s %8s  %s\n", "hello", "bytes", "us", "/x25519", "the server's first record");
    std::vector<const Row*> over;
    for (Row& row : rows) {
        double cost = median(row.medians);
        double ratio = median(row.ratios);
        std::printf("  %-62s %7zu %10.1f %8.2f  %s\n", row.name.c_str(), row.wire.size(), cost * 1e6, ratio,
                    row.answer.c_str());
        if (ratio > row.bound) over.push_back(&row);
    }
    for (const Row* row : over)
        std::fprintf(stderr, "tls_hello_cost_bench: \"%s\" costs the loop more than %.0fx the x25519 hello\n",
                     row->name.c_str(), row->bound);
    return over.empty() && !faulty ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // A hello this program made wrong (hand_made_hello throws).
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        die("%s", e.what());
    }
}

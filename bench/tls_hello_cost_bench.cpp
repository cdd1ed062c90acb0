// What one TLS ClientHello costs the web front end's loop, by what the
// ClientHello offers. The server, never the client, should pick what a
// handshake costs: every hello must cost the loop about what a browser's
// does, whichever key shares, groups, lists and extensions it brings.
//
// ClientHellos are made by hand once, in memory, before anything is timed
// (the key shares of the elliptic curves are real public keys made here:
// that is the client's work). For each hello a server is made in this
// process, the hello is sent whole on a fresh loopback connection, its
// bytes waiting in the kernel before the loop's first cycle, and the loop's
// thread time is summed over its cycles until the server's first byte (or
// its close) reaches the client. A row's figure is the median of RUNS runs,
// each the median of three hellos; its ratio is the median of the runs'
// ratios to x25519 hellos sent each just before one of the row's. Each row
// also shows the first record the server answered (ServerHello,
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
// thousands, as hellos that cost the loop 50 x25519 handshakes did. The
// dearest hellos every bound lets through bring every list at its bound
// at once, under TLS 1.3 and 1.2, with an x25519 share and with a P-384
// one (the dearest key exchange the server takes); two of them are the
// second ClientHello after a HelloRetryRequest, whose rows time that
// second hello alone. With x25519 they cost about three x25519 handshakes;
// with P-384 about five under TLS 1.3 (4.4 to 5.7 measured: the P-384 key
// exchange alone costs three, the names' 16 KiB nearly two) and four under
// TLS 1.2, whose first step makes a key but derives none.
//
// Exits 1, saying which, when a row costs more than its bound (5 times
// the x25519 hellos; 6 times for the dearest hellos with a P-384 share),
// when the x25519 hello is not answered with a ServerHello, or when a hello
// is answered decode_error (this program made it wrong).
//
// Usage: tls_hello_cost_bench [RUNS]   (5 when not given)

#include "bench/timing.h"
#include "web/frontend/http_kit.h"
#include "web/frontend/tls_library.h"

#include <openssl/err.h>
#include <openssl/evp.h>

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

constexpr double bound = 5;           // a row's cost over the x25519 row's, at most
constexpr double p384Bound = 6;       // the same for the dearest hellos with a P-384 share
constexpr int hellosPerRun = 3;       // a run is the median of these
constexpr std::size_t recordBytes = 16384;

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

// ---- the wire form of a ClientHello

std::string u8(unsigned v) { return std::string(1, static_cast<char>(v & 0xff)); }
std::string u16(unsigned v) { return u8(v >> 8) + u8(v); }
std::string u24(std::size_t v) { return u8(static_cast<unsigned>(v >> 16)) + u16(static_cast<unsigned>(v & 0xffff)); }
std::string u32(std::uint32_t v) { return u16(v >> 16) + u16(v & 0xffff); }

// A vector with a length of `lengthBytes` bytes in front.
std::string vec(int lengthBytes, const std::string& body) {
    if (body.size() >= (std::size_t{1} << (8 * lengthBytes)))
        die("a vector of %zu bytes does not fit a length of %d bytes", body.size(), lengthBytes);
    std::string length = lengthBytes == 1 ? u8(static_cast<unsigned>(body.size()))
                                          : lengthBytes == 2 ? u16(static_cast<unsigned>(body.size())) : u24(body.size());
    return length + body;
}

std::string list16(const std::vector<std::uint16_t>& values) {
    std::string s;
    for (std::uint16_t v : values) s += u16(v);
    return s;
}

std::string extension(unsigned type, const std::string& body) { return u16(type) + vec(2, body); }

enum : unsigned {
    ext_status_request = 5,
    ext_supported_groups = 10,
    ext_ec_point_formats = 11,
    ext_signature_algorithms = 13,
    ext_pre_shared_key = 41,
    ext_certificate_authorities = 47,
    ext_supported_versions = 43,
    ext_signature_algorithms_cert = 50,
    ext_psk_key_exchange_modes = 45,
    ext_key_share = 51,
    ext_unassigned = 0x7777,  // nobody's: servers skip it
};

// The handshake message: legacy_version 1.2, a random, a session id of 32
// bytes (as a TLS 1.3 client in compatibility mode sends), the suites, null
// compression only, the extensions.
std::string clientHello(const std::vector<std::uint16_t>& suites, const std::string& extensions) {
    std::string body = u16(0x0303) + std::string(32, '\x5a') + vec(1, std::string(32, '\x33')) +
                       vec(2, list16(suites)) + vec(1, u8(0)) + vec(2, extensions);
    return u8(1) + u24(body.size()) + body;
}

// The message in handshake records of 16 KiB at most.
std::string inRecords(const std::string& message) {
    std::string wire;
    for (std::size_t at = 0; at < message.size(); at += recordBytes) {
        std::size_t n = std::min(recordBytes, message.size() - at);
        wire += std::string("\x16\x03\x01", 3) + u16(static_cast<unsigned>(n)) + message.substr(at, n);
    }
    return wire;
}

struct Group {
    const char* name;
    std::uint16_t id;
    std::string share;  // the key_share's key_exchange
};

// A real public key of `type` (and `curve`): the share a client would send.
std::string publicShare(const char* type, const char* curve) {
    EVP_PKEY* key = curve ? EVP_PKEY_Q_keygen(nullptr, nullptr, type, curve) : EVP_PKEY_Q_keygen(nullptr, nullptr, type);
    unsigned char* encoded = nullptr;
    std::size_t size = key ? EVP_PKEY_get1_encoded_public_key(key, &encoded) : 0;
    if (size == 0) die("cannot make a %s key share", curve ? curve : type);
    std::string share(reinterpret_cast<char*>(encoded), size);
    OPENSSL_free(encoded);
    EVP_PKEY_free(key);
    return share;
}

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

// What browsers offer.
const std::vector<std::uint16_t> tls13Suites = {0x1301, 0x1302, 0x1303, 0xc02b, 0xc02f,
                                                0xc02c, 0xc030, 0xcca9, 0xcca8};
const std::vector<std::uint16_t> tls12Suites = {0xc02b, 0xc02f, 0xc02c, 0xc030, 0xcca9, 0xcca8};
// ecdsa_secp256r1_sha256, rsa_pss_rsae_sha256, rsa_pkcs1_sha256 and their SHA-384 and SHA-512 forms
const std::vector<std::uint16_t> signatureAlgorithms = {0x0403, 0x0804, 0x0401, 0x0503,
                                                        0x0805, 0x0501, 0x0806, 0x0601};

std::string supportedVersions() { return extension(ext_supported_versions, vec(1, u16(0x0304) + u16(0x0303))); }

std::string supportedGroups(const std::vector<const Group*>& groups) {
    std::vector<std::uint16_t> ids;
    for (const Group* g : groups) ids.push_back(g->id);
    return extension(ext_supported_groups, vec(2, list16(ids)));
}

std::string keyShare(const std::vector<const Group*>& groups) {
    std::string shares;
    for (const Group* g : groups) shares += u16(g->id) + vec(2, g->share);
    return extension(ext_key_share, vec(2, shares));
}

std::string signatures(const std::vector<std::uint16_t>& algorithms) {
    return extension(ext_signature_algorithms, vec(2, list16(algorithms)));
}

// A TLS 1.3 hello's extensions: these groups named and a share of each.
std::string tls13Extensions(const std::vector<const Group*>& groups) {
    return supportedVersions() + signatures(signatureAlgorithms) + supportedGroups(groups) + keyShare(groups);
}

// A TLS 1.2 ECDHE hello with one curve.
std::string tls12Hello(const Group& curve) {
    return clientHello(tls12Suites, supportedGroups({&curve}) + extension(ext_ec_point_formats, vec(1, u8(0))) +
                                        signatures(signatureAlgorithms));
}

// Supported groups and signature algorithms as long as an extensions block
// of 64 KiB lets them be, beside an x25519 share: values nobody assigned,
// the ones that count last, so that a server reads every entry.
std::string longestListsHello(const std::vector<Group>& groups) {
    const Group& x25519 = group(groups, "x25519");
    std::string others = supportedVersions() + keyShare({&x25519});
    std::size_t entries = (0xffff - others.size() - 2 * (4 + 2)) / 2;
    std::vector<std::uint16_t> named, algorithms;
    std::vector<std::uint16_t> wanted = {x25519.id, group(groups, "P-256").id, group(groups, "P-384").id};
    for (std::size_t i = 0; named.size() + wanted.size() < entries / 2; ++i)
        named.push_back(static_cast<std::uint16_t>(0x2000 + i));
    named.insert(named.end(), wanted.begin(), wanted.end());
    for (std::size_t i = 0; algorithms.size() + signatureAlgorithms.size() < entries - named.size(); ++i)
        algorithms.push_back(static_cast<std::uint16_t>(0x2000 + i));
    algorithms.insert(algorithms.end(), signatureAlgorithms.begin(), signatureAlgorithms.end());
    return clientHello(tls13Suites, supportedVersions() + signatures(algorithms) +
                                        extension(ext_supported_groups, vec(2, list16(named))) + keyShare({&x25519}));
}

// A pre_shared_key of as many bogus identities as a hello of one record
// (16 KiB) holds. Each identity is as long as the shortest a server tries
// to open as a ticket of its own (a key name and an IV: 32 bytes), so that
// each costs it the attempt; the binders are bogus too.
std::string pskHello(const Group& x25519, std::size_t& count) {
    std::string before = tls13Extensions({&x25519}) + extension(ext_psk_key_exchange_modes, vec(1, u8(1)));
    const std::size_t identityBytes = 32, binderBytes = 32;
    const std::size_t each = (2 + identityBytes + 4) + (1 + binderBytes);
    std::size_t base = clientHello(tls13Suites, before).size() + 4 + 2 + 2;
    count = (recordBytes - base) / each;
    std::string identities, binders;
    for (std::size_t i = 0; i < count; ++i) {
        std::string identity(identityBytes, '\x6b');
        identity[identityBytes - 2] = static_cast<char>(i >> 8);
        identity[identityBytes - 1] = static_cast<char>(i & 0xff);
        identities += vec(2, identity) + u32(static_cast<std::uint32_t>(i));
        binders += vec(1, std::string(binderBytes, '\x62'));
    }
    // pre_shared_key must be the last extension.
    return clientHello(tls13Suites, before + extension(ext_pre_shared_key, vec(2, identities) + vec(2, binders)));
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
    std::size_t padding = recordBytes - clientHello(tls13Suites, extensions).size() - 4;
    return clientHello(tls13Suites, extensions + extension(ext_unassigned, std::string(padding, '\0')));
}

// ---- distinguished names and OCSP requests the server never uses

// A DER element (contents below 64 KiB).
std::string der(unsigned tag, const std::string& contents) {
    std::size_t n = contents.size();
    std::string length = n < 0x80 ? u8(static_cast<unsigned>(n))
                                   : n < 0x100 ? u8(0x81) + u8(static_cast<unsigned>(n)) : u8(0x82) + u16(static_cast<unsigned>(n));
    return u8(tag) + length + contents;
}

std::string repeated(const std::string& item, std::size_t count) {
    std::string s;
    s.reserve(item.size() * count);
    for (std::size_t i = 0; i < count; ++i) s += item;
    return s;
}

// The smallest pieces a parser of names takes one by one: an attribute
// (OID 0.0, an empty UTF8String), a relative distinguished name of one, an
// empty name, a responder id by an empty name, an OCSP request extension
// (OID 0.0, empty value).
const std::string attribute = der(0x30, der(0x06, u8(0)) + der(0x0c, ""));
const std::string rdn = der(0x31, attribute);
const std::string emptyName = der(0x30, "");
const std::string responderIdByName = der(0xa1, emptyName);
const std::string requestExtension = der(0x30, der(0x06, u8(0)) + der(0x04, ""));

// The most a ClientHello's message may be and still come whole within one
// turn of the loop (64 KiB on the wire) in four records of 16 KiB.
constexpr std::size_t turnHelloBytes = 64 * 1024 - 4 * 5;

// What `make(n)` makes with the most items n that keep its size within
// `bytes` (its size grows with n, about evenly).
template <class Make>
std::string filling(std::size_t bytes, Make make, std::size_t& count) {
    const std::size_t some = 256;
    std::size_t none = make(0).size();
    count = (bytes - none) * some / (make(some).size() - none) + 1;
    while (count > 0 && make(count).size() > bytes) --count;
    while (make(count + 1).size() <= bytes) ++count;
    return make(count);
}

// An x25519 hello made by `make(n)` with the most items n that keep it
// within one turn.
template <class Make>
std::string fillingOneTurn(Make make, std::size_t& count) {
    return filling(turnHelloBytes, make, count);
}

std::string withExtension(const Group& x25519, unsigned type, const std::string& body) {
    return clientHello(tls13Suites, tls13Extensions({&x25519}) + extension(type, body));
}

// certificate_authorities: a list of names, each with a 16-bit length.
std::string authorities(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& n : names) list += vec(2, n);
    return vec(2, list);
}

// status_request of type ocsp: responder ids, each with a 16-bit length,
// then the request's extensions as DER.
std::string statusRequest(const std::string& ids, const std::string& extensions) {
    return u8(1) + vec(2, ids) + vec(2, extensions);
}

// ---- lists of many entries, each looked up in another list

// The k-th of values nobody assigned as a group, a signature scheme or a
// suite (GREASE's among them): a server reads each and passes over it.
std::uint16_t unassigned(std::size_t k) { return static_cast<std::uint16_t>(0x2000 + k); }

// `count` entries: values nobody assigned, then `last` (the ones that
// count last, so that a server reads every entry before them).
std::vector<std::uint16_t> fillerThen(std::size_t count, const std::vector<std::uint16_t>& last,
                                      std::size_t from = 0) {
    std::vector<std::uint16_t> list;
    for (std::size_t k = from; list.size() + last.size() < count; ++k) list.push_back(unassigned(k));
    list.insert(list.end(), last.begin(), last.end());
    return list;
}

std::string shareOf(std::uint16_t id, const std::string& key) { return u16(id) + vec(2, key); }

// `count` pre_shared_key identities of 32 bytes, each as long as the
// shortest a server tries to open as a ticket of its own (a key name and
// an IV), and as many bogus binders.
std::string pskExtension(std::size_t count) {
    const std::size_t identityBytes = 32, binderBytes = 32;
    std::string identities, binders;
    for (std::size_t i = 0; i < count; ++i) {
        std::string identity(identityBytes, '\x6b');
        identity[identityBytes - 2] = static_cast<char>(i >> 8);
        identity[identityBytes - 1] = static_cast<char>(i & 0xff);
        identities += vec(2, identity) + u32(static_cast<std::uint32_t>(i));
        binders += vec(1, std::string(binderBytes, '\x62'));
    }
    return extension(ext_psk_key_exchange_modes, vec(1, u8(1))) +
           extension(ext_pre_shared_key, vec(2, identities) + vec(2, binders));
}

// A TLS 1.3 hello by its lists; what is not set is what a browser sends.
struct Lists {
    std::vector<std::uint16_t> suites = tls13Suites;
    std::vector<std::uint16_t> versions = {0x0304, 0x0303};
    std::vector<std::uint16_t> signatures = signatureAlgorithms;
    std::vector<std::uint16_t> certificateSignatures;  // none: no signature_algorithms_cert
    std::vector<std::uint16_t> groups;
    std::string shares;             // key_share's entries
    std::string more;               // further extensions
    std::size_t pskIdentities = 0;  // none: no pre_shared_key
};

std::string helloOf(const Lists& l) {
    std::string e = extension(ext_supported_versions, vec(1, list16(l.versions))) + signatures(l.signatures);
    if (!l.certificateSignatures.empty())
        e += extension(ext_signature_algorithms_cert, vec(2, list16(l.certificateSignatures)));
    e += extension(ext_supported_groups, vec(2, list16(l.groups))) + extension(ext_key_share, vec(2, l.shares)) +
         l.more;
    // pre_shared_key comes last.
    if (l.pskIdentities > 0) e += pskExtension(l.pskIdentities);
    return clientHello(l.suites, e);
}

// A hello whose supported_groups holds `groups` entries, `ours` (x25519
// or P-384) last, and whose key_share holds `shares`: one-byte shares of
// unassigned groups named just before `ours`, then a real share of it.
Lists withGroups(const Group& ours, std::size_t groups, std::size_t shares) {
    Lists l;
    std::vector<std::uint16_t> shared;
    for (std::size_t k = 0; k + 1 < shares; ++k) shared.push_back(unassigned(0x6000 + k));
    for (std::uint16_t id : shared) l.shares += shareOf(id, std::string(1, '\x01'));
    l.shares += shareOf(ours.id, ours.share);
    shared.push_back(ours.id);
    l.groups = fillerThen(groups, shared);
    return l;
}

// The same hello without its share of `ours` (still named): answered with
// a HelloRetryRequest for it.
Lists withoutShareOf(Lists l, const Group& ours) {
    l.shares.resize(l.shares.size() - (4 + ours.share.size()));
    return l;
}

// The server's signature schemes, last in the list: the eight above and
// the rest of what OpenSSL's server takes (ECDSA on other curves, EdDSA,
// RSA-PSS with a PSS key, SHA-224 and SHA-1).
const std::vector<std::uint16_t> everyScheme = {0x0403, 0x0804, 0x0401, 0x0503, 0x0805, 0x0501, 0x0806, 0x0601,
                                                0x0603, 0x0807, 0x0808, 0x0809, 0x080a, 0x080b, 0x081a, 0x081b,
                                                0x081c, 0x0303, 0x0301, 0x0302, 0x0203, 0x0201, 0x0202, 0x0402};
// The scheme of the wizard's certificate's own signature (sha256WithRSAEncryption).
constexpr std::uint16_t rsaPkcs1Sha256 = 0x0401;

// The hello that every bound lets through with each of its lists at its
// bound, the dearest entries last: groups and shares as withGroups,
// suites and signature schemes with the server's last, signature_algorithms_cert with
// the certificate's last, names filling helloNamesBytes with a name of the
// most RDNs, and `pskIdentities` identities. `shares` of 0: the key_share
// holds shares of unassigned groups only, so that the server asks for
// `ours` in a HelloRetryRequest.
Lists dearestLists(const Group& ours, std::size_t shares, std::size_t pskIdentities) {
    Lists l = withGroups(ours, tls_library::helloGroups, shares == 0 ? tls_library::helloKeyShares + 1 : shares);
    if (shares == 0) l = withoutShareOf(l, ours);
    l.signatures = fillerThen(tls_library::helloSignatureAlgorithms, everyScheme);
    l.certificateSignatures = fillerThen(tls_library::helloSignatureAlgorithms, {rsaPkcs1Sha256});
    std::size_t rdns = 0;
    l.more = extension(ext_certificate_authorities,
                       filling(tls_library::helloNamesBytes,
                               [&](std::size_t k) { return authorities({der(0x30, repeated(rdn, k))}); }, rdns));
    l.pskIdentities = pskIdentities;
    l.suites = fillerThen(tls_library::helloCipherSuites, tls13Suites);
    return l;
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

// The random of a ServerHello that is a HelloRetryRequest.
const unsigned char retryRandom[32] = {0xcf, 0x21, 0xad, 0x74, 0xe5, 0x9a, 0x61, 0x11, 0xbe, 0x1d, 0x8c,
                                       0x02, 0x1e, 0x65, 0xb8, 0x91, 0xc2, 0xa2, 0x11, 0x16, 0x7a, 0xbb,
                                       0x8c, 0x5e, 0x07, 0x9e, 0x09, 0xe2, 0xc8, 0xa8, 0x33, 0x9c};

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
    bool retry = r.at + 32 <= r.end && std::memcmp(got.data() + r.at, retryRandom, 32) == 0;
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
        if (extType == ext_supported_versions) version = r.take(2);
        if (extType == ext_key_share) {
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
// second ClientHello on the same connection.
Cost helloCost(const std::string& certificate, const std::string& wire, const std::string& first = {}) {
    http_kit::Limits limits;
    limits.checkHost = false;
    limits.headerSeconds = 600;
    http_kit::Server server(0, certificate, limits);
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
            std::memcmp(retry.data() + 11, retryRandom, 32) != 0)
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

}  // namespace

int main(int argc, char** argv) {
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
    for (const Group& g : groups) add(std::string("1.3 ") + g.name, clientHello(tls13Suites, tls13Extensions({&g})));
    for (const char* name : {"P-256", "P-384", "P-521", "x25519", "x448"})
        add(std::string("1.2 ECDHE ") + name, tls12Hello(group(groups, name)));
    add("1.3 longest groups + signature lists", longestListsHello(groups));
    {
        std::vector<const Group*> all = {&group(groups, "ffdhe8192")};
        for (const Group& g : groups)
            if (&g != all.front()) all.push_back(&g);
        add("1.3 a share of every group, ffdhe8192 first", clientHello(tls13Suites, tls13Extensions(all)));
        all.resize(tls_library::helloKeyShares);
        add("1.3 " + std::to_string(all.size()) + " shares, ffdhe8192 first",
            clientHello(tls13Suites, tls13Extensions(all)));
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
        fillingOneTurn([&](std::size_t k) { return withExtension(x25519, ext_unassigned, std::string(k, '\0')); }, n));
    add("1.3 status_request of 5 bytes (browsers')", withExtension(x25519, ext_status_request, statusRequest("", "")));
    {
        std::string hello = fillingOneTurn(
            [&](std::size_t k) {
                return withExtension(x25519, ext_certificate_authorities, authorities({der(0x30, repeated(rdn, k))}));
            },
            n);
        add("1.3 certificate_authorities: a name of " + std::to_string(n) + " RDNs", hello);
    }
    {
        std::string hello = fillingOneTurn(
            [&](std::size_t k) {
                return withExtension(x25519, ext_certificate_authorities,
                                     authorities({der(0x30, der(0x31, repeated(attribute, k)))}));
            },
            n);
        add("1.3 certificate_authorities: an RDN of " + std::to_string(n) + " attributes", hello);
    }
    {
        std::string hello = fillingOneTurn(
            [&](std::size_t k) {
                return withExtension(x25519, ext_certificate_authorities,
                                     authorities(std::vector<std::string>(k, emptyName)));
            },
            n);
        add("1.3 certificate_authorities: " + std::to_string(n) + " empty names", hello);
    }
    {
        std::string hello = fillingOneTurn(
            [&](std::size_t k) {
                return withExtension(x25519, ext_status_request,
                                     statusRequest(repeated(vec(2, responderIdByName), k), ""));
            },
            n);
        add("1.3 status_request: " + std::to_string(n) + " responder ids by name", hello);
    }
    {
        std::string hello = fillingOneTurn(
            [&](std::size_t k) {
                return withExtension(x25519, ext_status_request,
                                     statusRequest(vec(2, der(0xa1, der(0x30, repeated(rdn, k)))), ""));
            },
            n);
        add("1.3 status_request: a responder id of a name of " + std::to_string(n) + " RDNs", hello);
    }
    {
        std::string hello = fillingOneTurn(
            [&](std::size_t k) {
                return withExtension(x25519, ext_status_request,
                                     statusRequest("", der(0x30, repeated(requestExtension, k))));
            },
            n);
        add("1.3 status_request: " + std::to_string(n) + " request extensions", hello);
    }
    // The dearest names the server still reads: as many as the bound lets in.
    {
        std::string body = filling(
            tls_library::helloNamesBytes, [&](std::size_t k) { return authorities({der(0x30, repeated(rdn, k))}); }, n);
        add("1.3 certificate_authorities at the bound: a name of " + std::to_string(n) + " RDNs",
            withExtension(x25519, ext_certificate_authorities, body));
    }
    {
        std::string body = filling(
            tls_library::helloNamesBytes,
            [&](std::size_t k) { return statusRequest(vec(2, der(0xa1, der(0x30, repeated(rdn, k)))), ""); }, n);
        add("1.3 status_request at the bound: a responder id of " + std::to_string(n) + " RDNs",
            withExtension(x25519, ext_status_request, body));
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
        helloOf(withGroups(x25519, groupsBound, 1)));
    add("1.3 supported_groups past the bound: " + count(groupsBound + 1, "groups, x25519 last"),
        helloOf(withGroups(x25519, groupsBound + 1, 1)));
    add("1.3 key_share at the bound: " + count(sharesBound, "shares, x25519 last"),
        helloOf(withGroups(x25519, groupsBound, sharesBound)));
    add("1.3 key_share past the bound: " + count(sharesBound + 1, "shares, x25519 last"),
        helloOf(withGroups(x25519, groupsBound, sharesBound + 1)));
    {
        Lists l = withGroups(x25519, 1, 1);
        const std::size_t suitesBound = tls_library::helloCipherSuites;
        l.suites = fillerThen(suitesBound, tls13Suites);
        add("1.3 cipher suites at the bound: " + count(suitesBound, "suites, the server's last"), helloOf(l));
        l.suites = fillerThen(suitesBound + 1, tls13Suites);
        add("1.3 cipher suites past the bound: " + count(suitesBound + 1, "suites"), helloOf(l));
        l.suites = tls13Suites;
        l.signatures = fillerThen(schemesBound, everyScheme);
        add("1.3 signature_algorithms at the bound: " + count(schemesBound, "schemes, the server's last"), helloOf(l));
        l.signatures = fillerThen(schemesBound + 1, everyScheme);
        add("1.3 signature_algorithms past the bound: " + count(schemesBound + 1, "schemes"), helloOf(l));
        std::size_t n = 0;
        std::string hello = fillingOneTurn(
            [&](std::size_t k) {
                l.signatures = fillerThen(k + everyScheme.size(), everyScheme);
                return helloOf(l);
            },
            n);
        add("1.3 signature_algorithms: " + count(n + everyScheme.size(), "schemes, the server's last"), hello);
        l.signatures = signatureAlgorithms;
        l.certificateSignatures = fillerThen(schemesBound, {rsaPkcs1Sha256});
        add("1.3 signature_algorithms_cert at the bound: " + count(schemesBound, "schemes, the certificate's last"),
            helloOf(l));
        l.certificateSignatures = fillerThen(schemesBound + 1, {rsaPkcs1Sha256});
        add("1.3 signature_algorithms_cert past the bound: " + count(schemesBound + 1, "schemes"), helloOf(l));
        hello = fillingOneTurn(
            [&](std::size_t k) {
                l.certificateSignatures = fillerThen(k + 1, {rsaPkcs1Sha256});
                return helloOf(l);
            },
            n);
        add("1.3 signature_algorithms_cert: " + count(n + 1, "schemes, the certificate's last"), hello);
        l.certificateSignatures.clear();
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
                l.more = repeated(extension(ext_unassigned, ""), k);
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
        add("1.3 every list at its bound" + share,
            helloOf(dearestLists(*ours, sharesBound, tls_library::helloPskIdentities)), most);
        // TLS 1.2 reads no certificate_authorities: its names at the bound
        // are a status_request's.
        std::size_t rdns = 0;
        std::string names = extension(
            ext_status_request,
            filling(tls_library::helloNamesBytes,
                    [&](std::size_t k) { return statusRequest(vec(2, der(0xa1, der(0x30, repeated(rdn, k)))), ""); },
                    rdns));
        add(std::string("1.2 every list at its bound, ") + ours->name,
            clientHello(fillerThen(tls_library::helloCipherSuites, tls12Suites),
                        extension(ext_supported_groups, vec(2, list16(fillerThen(groupsBound, {ours->id})))) +
                            extension(ext_ec_point_formats, vec(1, u8(0))) +
                            signatures(fillerThen(schemesBound, everyScheme)) +
                            extension(ext_signature_algorithms_cert,
                                      vec(2, list16(fillerThen(schemesBound, {rsaPkcs1Sha256})))) +
                            names),
            most);
        addSecond("1.3 every list at its bound" + share + ", after a HelloRetryRequest",
                  helloOf(dearestLists(*ours, 0, tls_library::helloPskIdentities)),
                  helloOf(dearestLists(*ours, 1, tls_library::helloPskIdentities)), most);
    }
    add("1.3 every list at its bound, no x25519 share",
        helloOf(dearestLists(x25519, 0, tls_library::helloPskIdentities)));
    {
        Lists second = withGroups(x25519, groupsBound + 1, 1);
        addSecond("1.3 supported_groups past the bound after a HelloRetryRequest",
                  helloOf(withoutShareOf(withGroups(x25519, groupsBound, 2), x25519)), helloOf(second));
    }

    // Each hello once, untimed: what the server answers it with (and the
    // process's libraries warmed).
    bool faulty = false;
    for (Row& row : rows) {
        Answer answer = describe(helloCost(certificate, row.wire, row.first).first, groups);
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
                before.push_back(helloCost(certificate, reference).seconds);
                own.push_back(helloCost(certificate, row.wire, row.first).seconds);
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

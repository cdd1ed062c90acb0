// ClientHellos made from bytes, as no client library would make them: the
// parts of their wire form, a TLS 1.3 or 1.2 hello by its lists, and the
// dearest hello every bound of tls_library.h lets through. The kit's tests
// send them to see what the server answers, the hello cost bench to time
// them. Nothing here is sent: a caller sends the records of inRecords.

#ifndef MORDIVAL_TESTS_WEB_FRONTEND_HAND_MADE_HELLO_H
#define MORDIVAL_TESTS_WEB_FRONTEND_HAND_MADE_HELLO_H

#include "web/frontend/tls_library.h"

#include <openssl/evp.h>
#include <openssl/ssl3.h>
#include <openssl/tls1.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace hand_made_hello {

// ---- the wire form

inline std::string u8(unsigned v) { return std::string(1, static_cast<char>(v & 0xff)); }
inline std::string u16(unsigned v) { return u8(v >> 8) + u8(v); }
inline std::string u24(std::size_t v) {
    return u8(static_cast<unsigned>(v >> 16)) + u16(static_cast<unsigned>(v & 0xffff));
}
inline std::string u32(std::uint32_t v) { return u16(v >> 16) + u16(v & 0xffff); }

// A vector with a length of `lengthBytes` bytes (1 to 3) in front. Throws
// std::length_error when the body does not fit that length: the caller
// made the hello wrong.
inline std::string vec(int lengthBytes, const std::string& body) {
    if (body.size() >= (std::size_t{1} << (8 * lengthBytes)))
        throw std::length_error("a vector of " + std::to_string(body.size()) + " bytes does not fit a length of " +
                                std::to_string(lengthBytes) + " bytes");
    std::string length = lengthBytes == 1   ? u8(static_cast<unsigned>(body.size()))
                         : lengthBytes == 2 ? u16(static_cast<unsigned>(body.size()))
                                            : u24(body.size());
    return length + body;
}

inline std::string list16(const std::vector<std::uint16_t>& values) {
    std::string s;
    for (std::uint16_t v : values) s += u16(v);
    return s;
}

inline std::string extension(unsigned type, const std::string& body) { return u16(type) + vec(2, body); }

// An extension nobody assigned: servers pass over it.
constexpr unsigned unassignedExtension = 0x7777;

inline std::string repeated(const std::string& item, std::size_t count) {
    std::string s;
    s.reserve(item.size() * count);
    for (std::size_t i = 0; i < count; ++i) s += item;
    return s;
}

// The handshake message: legacy_version 1.2, a random, a session id of 32
// bytes (as a TLS 1.3 client in compatibility mode sends), the suites, null
// compression only, the extensions.
inline std::string clientHello(const std::vector<std::uint16_t>& suites, const std::string& extensions) {
    std::string body = u16(TLS1_2_VERSION) + std::string(32, '\x5a') + vec(1, std::string(32, '\x33')) +
                       vec(2, list16(suites)) + vec(1, u8(0)) + vec(2, extensions);
    return u8(SSL3_MT_CLIENT_HELLO) + u24(body.size()) + body;
}

constexpr std::size_t recordBytes = SSL3_RT_MAX_PLAIN_LENGTH;

// The message in handshake records of 16 KiB at most.
inline std::string inRecords(const std::string& message) {
    std::string wire;
    for (std::size_t at = 0; at < message.size(); at += recordBytes) {
        std::string part = message.substr(at, recordBytes);
        wire += u8(SSL3_RT_HANDSHAKE) + u16(TLS1_VERSION) + vec(2, part);
    }
    return wire;
}

// The random of a ServerHello that is a HelloRetryRequest.
inline const std::string helloRetryRandom(
    "\xcf\x21\xad\x74\xe5\x9a\x61\x11\xbe\x1d\x8c\x02\x1e\x65\xb8\x91\xc2\xa2\x11\x16\x7a\xbb\x8c\x5e\x07\x9e\x09\xe2"
    "\xc8\xa8\x33\x9c",
    32);

// ---- what clients offer

// A real public key of `type` (and `curve`): the key share a client would
// send. Throws std::runtime_error when libcrypto cannot make one.
inline std::string publicShare(const char* type, const char* curve = nullptr) {
    EVP_PKEY* key =
        curve ? EVP_PKEY_Q_keygen(nullptr, nullptr, type, curve) : EVP_PKEY_Q_keygen(nullptr, nullptr, type);
    unsigned char* encoded = nullptr;
    std::size_t size = key ? EVP_PKEY_get1_encoded_public_key(key, &encoded) : 0;
    std::string share(reinterpret_cast<char*>(encoded), size);
    OPENSSL_free(encoded);
    EVP_PKEY_free(key);
    if (share.empty()) throw std::runtime_error(std::string("cannot make a key share of ") + (curve ? curve : type));
    return share;
}

inline std::string shareOf(std::uint16_t group, const std::string& key) { return u16(group) + vec(2, key); }

// What browsers offer: their suites (the TLS 1.2 ones alone for a TLS 1.2
// hello), and ecdsa_secp256r1_sha256, rsa_pss_rsae_sha256,
// rsa_pkcs1_sha256 and their SHA-384 and SHA-512 forms.
inline const std::vector<std::uint16_t> browsersSuites = {0x1301, 0x1302, 0x1303, 0xc02b, 0xc02f,
                                                          0xc02c, 0xc030, 0xcca9, 0xcca8};
inline const std::vector<std::uint16_t> tls12Suites = {0xc02b, 0xc02f, 0xc02c, 0xc030, 0xcca9, 0xcca8};
inline const std::vector<std::uint16_t> browsersSchemes = {0x0403, 0x0804, 0x0401, 0x0503,
                                                           0x0805, 0x0501, 0x0806, 0x0601};
// The server's signature schemes: the browsers' and the rest of what
// OpenSSL's server takes (ECDSA on other curves, EdDSA, RSA-PSS with a PSS
// key, SHA-224 and SHA-1).
inline const std::vector<std::uint16_t> everyScheme = {0x0403, 0x0804, 0x0401, 0x0503, 0x0805, 0x0501,
                                                       0x0806, 0x0601, 0x0603, 0x0807, 0x0808, 0x0809,
                                                       0x080a, 0x080b, 0x081a, 0x081b, 0x081c, 0x0303,
                                                       0x0301, 0x0302, 0x0203, 0x0201, 0x0202, 0x0402};
// The scheme of the wizard's certificate's own signature (sha256WithRSAEncryption).
constexpr std::uint16_t rsaPkcs1Sha256 = 0x0401;

// The k-th of values nobody assigned as a group, a signature scheme or a
// suite (GREASE's among them): a server reads each and passes over it.
inline std::uint16_t unassigned(std::size_t k) { return static_cast<std::uint16_t>(0x2000 + k); }

// `count` entries: values nobody assigned (from the `from`-th on), then
// `last`, the ones that count, so that a server reads every entry before
// them.
inline std::vector<std::uint16_t> fillerThen(std::size_t count, const std::vector<std::uint16_t>& last,
                                             std::size_t from = 0) {
    std::vector<std::uint16_t> list;
    for (std::size_t k = from; list.size() + last.size() < count; ++k) list.push_back(unassigned(k));
    list.insert(list.end(), last.begin(), last.end());
    return list;
}

// psk_key_exchange_modes (psk_dhe_ke: a key exchange beside the key) and a
// pre_shared_key of `count` identities, each as long as the shortest a
// server tries to open as a ticket of its own (a key name and an IV: 32
// bytes), and as many bogus binders. pre_shared_key must come last.
inline std::string pskExtensions(std::size_t count) {
    const std::size_t identityBytes = 32, binderBytes = 32;
    std::string identities, binders;
    for (std::size_t i = 0; i < count; ++i) {
        std::string identity(identityBytes - 2, 'k');
        identities += vec(2, identity + u16(static_cast<unsigned>(i))) + u32(static_cast<std::uint32_t>(i));
        binders += vec(1, std::string(binderBytes, 'b'));
    }
    return extension(TLSEXT_TYPE_psk_kex_modes, vec(1, u8(1))) +
           extension(TLSEXT_TYPE_psk, vec(2, identities) + vec(2, binders));
}

// ---- distinguished names and OCSP requests the server never uses

// A DER element (contents below 64 KiB).
inline std::string der(unsigned tag, const std::string& contents) {
    std::size_t n = contents.size();
    std::string length = n < 0x80    ? u8(static_cast<unsigned>(n))
                         : n < 0x100 ? u8(0x81) + u8(static_cast<unsigned>(n))
                                     : u8(0x82) + u16(static_cast<unsigned>(n));
    return u8(tag) + length + contents;
}

// The smallest pieces a parser of names takes one by one: an attribute
// (OID 0.0, an empty UTF8String), a relative distinguished name of one, an
// empty name, a responder id by an empty name, an OCSP request extension
// (OID 0.0, empty value).
inline const std::string attribute = der(0x30, der(0x06, u8(0)) + der(0x0c, ""));
inline const std::string rdn = der(0x31, attribute);
inline const std::string emptyName = der(0x30, "");
inline const std::string responderIdByName = der(0xa1, emptyName);
inline const std::string requestExtension = der(0x30, der(0x06, u8(0)) + der(0x04, ""));

// certificate_authorities' data: a list of names, each with a 16-bit length.
inline std::string authorities(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& n : names) list += vec(2, n);
    return vec(2, list);
}

// status_request's data, of type ocsp: responder ids, each with a 16-bit
// length, then the request's extensions as DER. 5 bytes with neither, as
// browsers send it.
inline std::string statusRequest(const std::string& ids, const std::string& extensions) {
    return u8(1) + vec(2, ids) + vec(2, extensions);
}

// What `make(n)` makes with the most items n that keep its size within
// `bytes` (its size grows with n, about evenly), n in `count`.
template <class Make>
std::string filling(std::size_t bytes, Make make, std::size_t& count) {
    const std::size_t some = 256;
    std::size_t none = make(0).size();
    count = (bytes - none) * some / (make(some).size() - none) + 1;
    while (count > 0 && make(count).size() > bytes) --count;
    while (make(count + 1).size() <= bytes) ++count;
    return make(count);
}

// The dearest names within `bytes` of an extension's data: one name of as
// many RDNs as they hold (`rdns`), as certificate_authorities and as a
// status_request's responder id (TLS 1.2 reads no certificate_authorities).
inline std::string authoritiesFilling(std::size_t bytes, std::size_t& rdns) {
    return filling(bytes, [](std::size_t k) { return authorities({der(0x30, repeated(rdn, k))}); }, rdns);
}
inline std::string responderIdFilling(std::size_t bytes, std::size_t& rdns) {
    return filling(
        bytes, [](std::size_t k) { return statusRequest(vec(2, der(0xa1, der(0x30, repeated(rdn, k)))), ""); }, rdns);
}

// ---- a hello by its lists

// What is not set is what a browser sends.
struct Lists {
    std::vector<std::uint16_t> suites = browsersSuites;
    // supported_versions; none: a TLS 1.2 hello, with ec_point_formats and
    // no key_share.
    std::vector<std::uint16_t> versions = {TLS1_3_VERSION, TLS1_2_VERSION};
    std::vector<std::uint16_t> schemes = browsersSchemes;
    std::vector<std::uint16_t> certificateSchemes;  // none: no signature_algorithms_cert
    std::vector<std::uint16_t> groups;
    std::string shares;             // key_share's entries
    std::string more;               // further extensions
    std::size_t pskIdentities = 0;  // none: no pre_shared_key
};

// The hello's handshake message.
inline std::string helloOf(const Lists& l) {
    std::string e = extension(TLSEXT_TYPE_signature_algorithms, vec(2, list16(l.schemes)));
    if (!l.certificateSchemes.empty())
        e += extension(TLSEXT_TYPE_signature_algorithms_cert, vec(2, list16(l.certificateSchemes)));
    e += extension(TLSEXT_TYPE_supported_groups, vec(2, list16(l.groups)));
    if (!l.versions.empty())
        e += extension(TLSEXT_TYPE_supported_versions, vec(1, list16(l.versions))) +
             extension(TLSEXT_TYPE_key_share, vec(2, l.shares));
    else
        e += extension(TLSEXT_TYPE_ec_point_formats, vec(1, u8(0)));
    e += l.more;
    if (l.pskIdentities > 0) e += pskExtensions(l.pskIdentities);
    return clientHello(l.suites, e);
}

// A hello whose supported_groups holds `groups` entries, `ours` (a group
// the server takes) last, and whose key_share holds `shares` entries:
// one-byte shares of unassigned groups named just before `ours`, then
// `key`, a real share of it; without that one when `shared` is false (the
// server asks for it in a HelloRetryRequest).
inline Lists withGroups(std::uint16_t ours, const std::string& key, std::size_t groups, std::size_t shares,
                        bool shared = true) {
    Lists l;
    std::vector<std::uint16_t> named;
    for (std::size_t k = 0; k + (shared ? 1 : 0) < shares; ++k) {
        named.push_back(unassigned(0x6000 + k));
        l.shares += shareOf(named.back(), "\x01");
    }
    if (shared) l.shares += shareOf(ours, key);
    named.push_back(ours);
    l.groups = fillerThen(groups, named);
    return l;
}

// The dearest TLS 1.3 hello every bound lets through: each list at its
// bound, the entries that count last. Groups and shares as withGroups;
// suites and signature schemes with the server's last,
// signature_algorithms_cert with the certificate's last; names filling
// tls_library::helloNamesBytes with a name of the most RDNs; as many
// pre_shared_key identities as the bound.
inline Lists everyListAtItsBound(std::uint16_t ours, const std::string& key, std::size_t shares,
                                 bool shared = true) {
    Lists l = withGroups(ours, key, tls_library::helloGroups, shares, shared);
    l.suites = fillerThen(tls_library::helloCipherSuites, browsersSuites);
    l.schemes = fillerThen(tls_library::helloSignatureAlgorithms, everyScheme);
    l.certificateSchemes = fillerThen(tls_library::helloSignatureAlgorithms, {rsaPkcs1Sha256});
    std::size_t rdns = 0;
    l.more = extension(TLSEXT_TYPE_certificate_authorities, authoritiesFilling(tls_library::helloNamesBytes, rdns));
    l.pskIdentities = tls_library::helloPskIdentities;
    return l;
}

}  // namespace hand_made_hello

#endif

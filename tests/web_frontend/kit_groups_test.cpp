// The server, not the client, picks what a TLS handshake's key exchange
// costs: it offers X25519, P-256 and P-384 alone, under TLS 1.3 and 1.2. A
// ClientHello made in memory (as a client that offers one group would make
// it) is sent whole, and the server's first flight is read raw: a
// ServerHello of one of ours, a HelloRetryRequest asking for one of ours,
// or a handshake_failure alert. A finite-field share of 8192 bits cost the
// loop about 0.13 s of work for each ClientHello that offered it.
//
// Nor does a client make the server read names it never uses: the
// certificate authorities a client trusts and the OCSP responders and
// request extensions of its status_request, which libssl parses one by one
// before any key exchange, are refused beyond tls_library::helloNamesBytes
// together (a hello of 64 KiB of them cost the loop ten x25519 handshakes).
//
// Nor lists longer than any client's: libssl looks each key share's group
// up in the whole of supported_groups, and a hello filling a turn with
// one-byte shares cost the loop 50 x25519 handshakes in one step. Each of
// its lists libssl reads entry by entry is refused past its bound in
// tls_library.h, in the second ClientHello after a HelloRetryRequest too.

#include "tests/web_frontend/kit_test_support.h"

#include "web/frontend/tls_library.h"

#include <openssl/evp.h>
#include <openssl/ocsp.h>
#include <openssl/tls1.h>
#include <openssl/x509v3.h>

namespace {

using namespace kit_test;

// IANA's numbers for the groups.
constexpr int x25519 = 0x001d, p256 = 0x0017, p384 = 0x0018;

// What the server's first flight said.
struct Reply {
    std::string kind;  // "ServerHello", "HelloRetryRequest", "alert", or what went wrong
    int value = 0;     // the group chosen or asked for; the alert's description
};

std::ostream& operator<<(std::ostream& out, const Reply& r) { return out << r.kind << " " << r.value; }
bool operator==(const Reply& a, const Reply& b) { return a.kind == b.kind && a.value == b.value; }

unsigned at(const std::string& s, std::size_t i, int bytes) {
    unsigned v = 0;
    for (int k = 0; k < bytes; ++k) v = v << 8 | static_cast<unsigned char>(s.at(i + k));
    return v;
}

// The random of a ServerHello that is a HelloRetryRequest.
const std::string helloRetryRandom =
    "\xCF\x21\xAD\x74\xE5\x9A\x61\x11\xBE\x1D\x8C\x02\x1E\x65\xB8\x91\xC2\xA2\x11\x16\x7A\xBB\x8C\x5E\x07\x9E\x09\xE2"
    "\xC8\xA8\x33\x9C";

// What a connection's server has sent that no reply has taken yet.
struct Wire {
    std::string records, handshake;
};

// Reads the server's records until the reply is known: an alert; a TLS 1.3
// ServerHello's key_share; under TLS 1.2 the curve of its ServerKeyExchange.
// The change_cipher_spec record a TLS 1.3 server sends in compatibility
// mode is passed over; what follows the reply stays in `wire`.
Reply read_reply(int fd, Wire& wire) {
    std::string& records = wire.records;
    std::string& handshake = wire.handshake;
    char buffer[16384];
    for (;;) {
        while (records.size() >= 5 && records.size() >= 5 + at(records, 3, 2)) {
            unsigned type = at(records, 0, 1), length = at(records, 3, 2);
            std::string body = records.substr(5, length);
            records.erase(0, 5 + length);
            if (type == SSL3_RT_CHANGE_CIPHER_SPEC) continue;
            if (type == SSL3_RT_ALERT) return {"alert", static_cast<int>(at(body, 1, 1))};
            if (type != SSL3_RT_HANDSHAKE) return {"record of type " + std::to_string(type)};
            handshake += body;
            // Each whole handshake message in turn.
            while (handshake.size() >= 4 && handshake.size() >= 4 + at(handshake, 1, 3)) {
                unsigned messageType = at(handshake, 0, 1), messageLength = at(handshake, 1, 3);
                std::string message = handshake.substr(4, messageLength);
                handshake.erase(0, 4 + messageLength);
                if (messageType == SSL3_MT_SERVER_KEY_EXCHANGE) {
                    if (at(message, 0, 1) != 3) return {"ServerKeyExchange without a named curve"};
                    return {"ServerHello", static_cast<int>(at(message, 1, 2))};
                }
                if (messageType != SSL3_MT_SERVER_HELLO) continue;
                bool retry = message.substr(2, 32) == helloRetryRandom;
                std::size_t p = 2 + 32;
                p += 1 + at(message, p, 1);  // session id
                p += 2 + 1;                  // suite, compression
                std::size_t end = p + 2 + at(message, p, 2);
                for (p += 2; p + 4 <= end; p += 4 + at(message, p + 2, 2))
                    if (at(message, p, 2) == TLSEXT_TYPE_key_share)
                        return {retry ? "HelloRetryRequest" : "ServerHello", static_cast<int>(at(message, p + 4, 2))};
                // No key share: TLS 1.2, whose curve comes with the ServerKeyExchange.
            }
        }
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return {n == 0 ? "closed unanswered" : std::string("no answer: ") + std::strerror(errno)};
        records.append(buffer, static_cast<std::size_t>(n));
    }
}

Reply read_reply(int fd) {
    Wire wire;
    return read_reply(fd, wire);
}

struct KitGroups : Kit {
    TlsFiles files;
};

struct GroupCase {
    const char* offered;  // the client's groups, its one key share of the first
    int version;          // the only version it speaks
    Reply reply;
    const char* suites = nullptr;  // its TLS 1.2 suites, when not libssl's default ones
};

// A ClientHello of every group libssl knows: the ones the server offers are
// chosen, the dear or uncommon ones refused (handshake_failure, 40), and a
// key share of another group is answered with a HelloRetryRequest for one
// of ours when the client names one.
TEST_F(KitGroups, TheServerPicksTheKeyExchange) {
    // The wizard's certificate is RSA: under TLS 1.2 an ECDSA one would
    // also need the client to name its curve.
    files.make(certificate, "rsa:2048");
    start();
    serve_in_background();
    const Reply refused{"alert", SSL_AD_HANDSHAKE_FAILURE};
    const std::vector<GroupCase> cases = {
        {"X25519", TLS1_3_VERSION, {"ServerHello", x25519}},
        {"P-256", TLS1_3_VERSION, {"ServerHello", p256}},
        {"P-384", TLS1_3_VERSION, {"ServerHello", p384}},
        {"P-521", TLS1_3_VERSION, refused},
        {"X448", TLS1_3_VERSION, refused},
        {"ffdhe2048", TLS1_3_VERSION, refused},
        {"ffdhe3072", TLS1_3_VERSION, refused},
        {"ffdhe4096", TLS1_3_VERSION, refused},
        {"ffdhe6144", TLS1_3_VERSION, refused},
        {"ffdhe8192", TLS1_3_VERSION, refused},
        {"ffdhe8192:X25519", TLS1_3_VERSION, {"HelloRetryRequest", x25519}},
        {"X448:P-521:P-384", TLS1_3_VERSION, {"HelloRetryRequest", p384}},
        {"X25519", TLS1_2_VERSION, {"ServerHello", x25519}},
        {"P-256", TLS1_2_VERSION, {"ServerHello", p256}},
        {"P-384", TLS1_2_VERSION, {"ServerHello", p384}},
        {"P-521", TLS1_2_VERSION, refused},
        {"X448", TLS1_2_VERSION, refused},
        // Key exchanges of TLS 1.2 the server does not take at all.
        {"X25519", TLS1_2_VERSION, refused, "DHE-RSA-AES128-GCM-SHA256:DHE-RSA-AES256-GCM-SHA384:DHE-RSA-CHACHA20-POLY1305"},
        {"X25519", TLS1_2_VERSION, refused, "AES128-GCM-SHA256:AES256-GCM-SHA384:AES128-SHA256:AES128-SHA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.offered) + (c.version == TLS1_3_VERSION ? " over TLS 1.3" : " over TLS 1.2") +
                     (c.suites ? std::string(", suites ") + c.suites : std::string()));
        ASSERT_EQ(SSL_CTX_set1_groups_list(files.client, c.offered), 1);
        ASSERT_EQ(SSL_CTX_set_cipher_list(files.client, c.suites ? c.suites : OSSL_default_cipher_list()), 1);
        ASSERT_EQ(SSL_CTX_set_min_proto_version(files.client, c.version), 1);
        ASSERT_EQ(SSL_CTX_set_max_proto_version(files.client, c.version), 1);
        int fd = connect_to(server->port());
        send_client_hello(fd, files.client);
        EXPECT_EQ(read_reply(fd), c.reply);
        close(fd);
    }
}

// ---- names and OCSP requests the server never uses

// What a client's connection offers beyond its context.
using Offer = std::function<void(SSL*)>;

// An OID nobody uses (0.0): the smallest attribute, request extension.
ASN1_OBJECT* nobodysOid() { return OBJ_txt2obj("0.0", 1); }

// A name of `rdns` relative distinguished names of `attributes` attributes
// each, every one OID 0.0 with an empty value: the smallest parts a parser
// of names takes one by one.
X509_NAME* bareName(int rdns, int attributes) {
    X509_NAME* name = X509_NAME_new();
    ASN1_OBJECT* oid = nobodysOid();
    for (int r = 0; r < rdns; ++r)
        for (int a = 0; a < attributes; ++a)
            EXPECT_EQ(X509_NAME_add_entry_by_OBJ(name, oid, V_ASN1_UTF8STRING,
                                                 reinterpret_cast<const unsigned char*>(""), 0, -1, a == 0 ? 0 : -1),
                      1);
    ASN1_OBJECT_free(oid);
    return name;
}

// A name of one attribute (OID 0.0) whose DER form is `bytes` long (of
// 300 or more: its lengths take two bytes each).
X509_NAME* nameOfSize(std::size_t bytes) {
    ASN1_OBJECT* oid = nobodysOid();
    X509_NAME* name = nullptr;
    for (std::size_t value = bytes - 40; value < bytes && !name; ++value) {
        name = X509_NAME_new();
        std::string text(value, 'a');
        X509_NAME_add_entry_by_OBJ(name, oid, V_ASN1_UTF8STRING, reinterpret_cast<const unsigned char*>(text.data()),
                                   static_cast<int>(text.size()), -1, 0);
        if (static_cast<std::size_t>(i2d_X509_NAME(name, nullptr)) != bytes) {
            X509_NAME_free(name);
            name = nullptr;
        }
    }
    ASN1_OBJECT_free(oid);
    if (name) return name;
    ADD_FAILURE() << "no name of " << bytes << " bytes";
    return X509_NAME_new();
}

// certificate_authorities holding `count` copies of `name` (taken).
Offer authorities(X509_NAME* name, int count = 1) {
    std::shared_ptr<X509_NAME> held(name, X509_NAME_free);
    return [held, count](SSL* ssl) {
        STACK_OF(X509_NAME)* names = sk_X509_NAME_new_null();
        for (int i = 0; i < count; ++i) sk_X509_NAME_push(names, X509_NAME_dup(held.get()));
        SSL_set0_CA_list(ssl, names);
    };
}

// certificate_authorities of one name such that the extension's data
// (the list's length, each name's length and DER form) is `bytes` long.
Offer authoritiesOfSize(std::size_t bytes) { return authorities(nameOfSize(bytes - 2 - 2)); }

// status_request of type OCSP: `ids` responder ids by an empty name and
// `extensions` request extensions; 5 bytes with neither, as browsers send it.
Offer statusRequest(int ids = 0, int extensions = 0) {
    return [ids, extensions](SSL* ssl) {
        ASSERT_EQ(SSL_set_tlsext_status_type(ssl, TLSEXT_STATUSTYPE_ocsp), 1);
        if (ids > 0) {
            STACK_OF(OCSP_RESPID)* list = sk_OCSP_RESPID_new_null();
            for (int i = 0; i < ids; ++i) {
                static const unsigned char byEmptyName[] = {0xa1, 0x02, 0x30, 0x00};
                const unsigned char* p = byEmptyName;
                sk_OCSP_RESPID_push(list, d2i_OCSP_RESPID(nullptr, &p, sizeof byEmptyName));
            }
            SSL_set_tlsext_status_ids(ssl, list);
        }
        if (extensions > 0) {
            STACK_OF(X509_EXTENSION)* list = sk_X509_EXTENSION_new_null();
            ASN1_OBJECT* oid = nobodysOid();
            ASN1_OCTET_STRING* empty = ASN1_OCTET_STRING_new();
            for (int i = 0; i < extensions; ++i)
                sk_X509_EXTENSION_push(list, X509_EXTENSION_create_by_OBJ(nullptr, oid, 0, empty));
            ASN1_OCTET_STRING_free(empty);
            ASN1_OBJECT_free(oid);
            SSL_set_tlsext_status_exts(ssl, list);
        }
    };
}

Offer both(Offer a, Offer b) {
    return [a, b](SSL* ssl) {
        a(ssl);
        b(ssl);
    };
}

struct NamesCase {
    const char* offered;
    Offer offer;
    Reply reply;
};

// TLS 1.3 hellos with an x25519 share: what browsers send (a status_request
// of 5 bytes) and a few names are served, the names' bound holds for the
// two extensions together, and hellos of about 64 KiB of the smallest
// names, responder ids or request extensions are refused at once.
TEST_F(KitGroups, TheServerRefusesNamesItNeverReads) {
    files.make(certificate, "rsa:2048");
    start();
    serve_in_background();
    const std::size_t bound = tls_library::helloNamesBytes;
    const Reply served{"ServerHello", x25519}, refused{"alert", SSL_AD_HANDSHAKE_FAILURE};
    const std::vector<NamesCase> cases = {
        {"nothing", {}, served},
        {"a status_request of 5 bytes, as browsers send", statusRequest(), served},
        {"certificate_authorities: a name of 4 RDNs", authorities(bareName(4, 1)), served},
        {"certificate_authorities at the bound", authoritiesOfSize(bound), served},
        {"certificate_authorities a byte over the bound", authoritiesOfSize(bound + 1), refused},
        {"certificate_authorities and a 5-byte status_request at the bound together",
         both(authoritiesOfSize(bound - 5), statusRequest()), served},
        {"certificate_authorities and a 5-byte status_request a byte over the bound together",
         both(authoritiesOfSize(bound - 4), statusRequest()), refused},
        {"certificate_authorities: a name of 7,000 RDNs", authorities(bareName(7000, 1)), refused},
        {"certificate_authorities: an RDN of 9,000 attributes", authorities(bareName(1, 9000)), refused},
        {"certificate_authorities: 15,000 empty names", authorities(X509_NAME_new(), 15000), refused},
        {"status_request: 10,000 responder ids by name", statusRequest(10000), refused},
        {"status_request: 9,000 request extensions", statusRequest(0, 9000), refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offered);
        int fd = connect_to(server->port());
        send_client_hello(fd, files.client, c.offer);
        EXPECT_EQ(read_reply(fd), c.reply);
        close(fd);
    }
}

// ---- lists of more entries than a client sends

// A ClientHello made from bytes, as no client library would make it.
std::string u8(unsigned v) { return std::string(1, static_cast<char>(v & 0xff)); }
std::string u16(unsigned v) { return u8(v >> 8) + u8(v); }

std::string vec(int lengthBytes, const std::string& body) {
    EXPECT_LT(body.size(), std::size_t{1} << (8 * lengthBytes)) << "a vector too long for its length";
    return (lengthBytes == 1 ? u8(static_cast<unsigned>(body.size())) : u16(static_cast<unsigned>(body.size()))) + body;
}

std::string list16(const std::vector<int>& values) {
    std::string s;
    for (int v : values) s += u16(static_cast<unsigned>(v));
    return s;
}

std::string extension(unsigned type, const std::string& body) { return u16(type) + vec(2, body); }

std::string shareOf(int group, const std::string& key) { return u16(static_cast<unsigned>(group)) + vec(2, key); }

std::string repeated(const std::string& item, std::size_t count) {
    std::string s;
    for (std::size_t i = 0; i < count; ++i) s += item;
    return s;
}

// The k-th of values nobody assigned as a group or a signature scheme.
int unassigned(std::size_t k) { return 0x2000 + static_cast<int>(k); }

// `count` entries: unassigned values, then `last`.
std::vector<int> fillerThen(std::size_t count, const std::vector<int>& last) {
    std::vector<int> list;
    for (std::size_t k = 0; list.size() + last.size() < count; ++k) list.push_back(unassigned(k));
    list.insert(list.end(), last.begin(), last.end());
    return list;
}

// A real x25519 public key.
std::string x25519Key() {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "X25519");
    unsigned char* encoded = nullptr;
    std::size_t size = key ? EVP_PKEY_get1_encoded_public_key(key, &encoded) : 0;
    EXPECT_EQ(size, 32u);
    std::string share(reinterpret_cast<char*>(encoded), size);
    OPENSSL_free(encoded);
    EVP_PKEY_free(key);
    return share;
}

// ecdsa_secp256r1_sha256, rsa_pss_rsae_sha256, rsa_pkcs1_sha256 and their
// SHA-384 and SHA-512 forms, as browsers send them; rsa_pkcs1_sha256 is
// also the signature of the test's certificate.
const std::vector<int> browsersSchemes = {0x0403, 0x0804, 0x0401, 0x0503, 0x0805, 0x0501, 0x0806, 0x0601};
constexpr int rsaPkcs1Sha256 = 0x0401;

const std::vector<int> browsersSuites = {0x1301, 0x1302, 0x1303, 0xc02b, 0xc02f, 0xc02c, 0xc030, 0xcca9, 0xcca8};

// A hello by its lists; what is not set is what a browser sends.
struct Lists {
    int version = TLS1_3_VERSION;
    std::vector<int> suites = browsersSuites;
    std::vector<int> groups{x25519};
    std::string shares;                      // key_share's entries (TLS 1.3)
    std::vector<int> schemes = browsersSchemes;
    std::vector<int> certificateSchemes;     // none: no signature_algorithms_cert
    std::string more;                        // further extensions
    std::size_t pskIdentities = 0;           // none: no pre_shared_key
};

// The hello in handshake records of 16 KiB at most: legacy_version 1.2, a
// session id of 32 bytes (as a TLS 1.3 client in compatibility mode sends).
std::string hello(const Lists& l) {
    std::string e = extension(TLSEXT_TYPE_supported_groups, vec(2, list16(l.groups))) +
                    extension(TLSEXT_TYPE_signature_algorithms, vec(2, list16(l.schemes)));
    if (!l.certificateSchemes.empty())
        e += extension(TLSEXT_TYPE_signature_algorithms_cert, vec(2, list16(l.certificateSchemes)));
    if (l.version == TLS1_3_VERSION)
        e += extension(TLSEXT_TYPE_supported_versions, vec(1, u16(TLS1_3_VERSION))) +
             extension(TLSEXT_TYPE_key_share, vec(2, l.shares));
    else
        e += extension(TLSEXT_TYPE_ec_point_formats, vec(1, u8(0)));
    e += l.more;
    if (l.pskIdentities > 0) {
        // Identities as long as a ticket's key name and IV, bogus binders:
        // pre_shared_key comes last.
        std::string identities, binders;
        for (std::size_t i = 0; i < l.pskIdentities; ++i) {
            identities += vec(2, std::string(30, 'k') + u16(static_cast<unsigned>(i))) + std::string(4, '\0');
            binders += vec(1, std::string(32, 'b'));
        }
        // psk_dhe_ke (1): a key exchange beside the key.
        e += extension(TLSEXT_TYPE_psk_kex_modes, vec(1, u8(1))) +
             extension(TLSEXT_TYPE_psk, vec(2, identities) + vec(2, binders));
    }
    std::string body = u16(TLS1_2_VERSION) + std::string(32, 'r') + vec(1, std::string(32, 's')) +
                       vec(2, list16(l.suites)) + vec(1, u8(0)) + vec(2, e);
    std::string message = u8(SSL3_MT_CLIENT_HELLO) + u8(static_cast<unsigned>(body.size() >> 16)) +
                          u16(static_cast<unsigned>(body.size() & 0xffff)) + body;
    std::string wire;
    for (std::size_t at = 0; at < message.size(); at += SSL3_RT_MAX_PLAIN_LENGTH) {
        std::string part = message.substr(at, SSL3_RT_MAX_PLAIN_LENGTH);
        wire += u8(SSL3_RT_HANDSHAKE) + u16(TLS1_VERSION) + vec(2, part);
    }
    return wire;
}

// `groups` groups named, x25519 last, and `shares` key shares: one-byte
// shares of unassigned groups named just before x25519, then an x25519
// share (none when `x25519Shared` is false: the server asks for one).
Lists withGroups(const std::string& key, std::size_t groups, std::size_t shares, bool x25519Shared = true) {
    Lists l;
    std::vector<int> named;
    for (std::size_t k = 0; k + (x25519Shared ? 1 : 0) < shares; ++k) {
        named.push_back(unassigned(0x6000 + k));
        l.shares += shareOf(named.back(), "\x01");
    }
    if (x25519Shared) l.shares += shareOf(x25519, key);
    named.push_back(x25519);
    l.groups = fillerThen(groups, named);
    return l;
}

// certificate_authorities of one name of as many relative distinguished
// names (each an attribute of OID 0.0 and an empty value) as
// tls_library::helloNamesBytes holds.
std::string authoritiesAtTheBound() {
    const std::string rdn("\x31\x07\x30\x05\x06\x01\x00\x0c\x00", 9);
    const std::size_t rdns = (tls_library::helloNamesBytes - 2 - 2 - 4) / rdn.size();
    std::string names = repeated(rdn, rdns);
    std::string name = "\x30\x82" + u16(static_cast<unsigned>(names.size())) + names;
    return extension(TLSEXT_TYPE_certificate_authorities, vec(2, vec(2, name)));
}

// Every list at its bound, the entries that count last: what the bounds
// still let through. `shares` of them, as withGroups.
Lists everyListAtItsBound(const std::string& key, std::size_t shares, bool x25519Shared = true) {
    Lists l = withGroups(key, tls_library::helloGroups, shares, x25519Shared);
    l.schemes = fillerThen(tls_library::helloSignatureAlgorithms, browsersSchemes);
    l.certificateSchemes = fillerThen(tls_library::helloSignatureAlgorithms, {rsaPkcs1Sha256});
    l.more = authoritiesAtTheBound();
    l.pskIdentities = tls_library::helloPskIdentities;
    l.suites = fillerThen(tls_library::helloCipherSuites, browsersSuites);
    return l;
}

struct ListsCase {
    std::string what;
    std::string first;  // a hello answered with a HelloRetryRequest first, or none
    std::string hello;
    Reply reply;
};

// Hellos whose lists libssl would look up entry by entry in other lists:
// what clients send is served, and so is each list at its bound, all of
// them at once too; a list past its bound is refused (handshake_failure, 40)
// before libssl reads it, also in the second ClientHello after a
// HelloRetryRequest. The two hellos that filled a turn with one-byte key
// shares cost the loop 50 x25519 handshakes in one step.
TEST_F(KitGroups, TheServerRefusesListsNoClientSends) {
    files.make(certificate, "rsa:2048");
    start();
    serve_in_background();
    const Reply served{"ServerHello", x25519}, retry{"HelloRetryRequest", x25519},
        refused{"alert", SSL_AD_HANDSHAKE_FAILURE};
    const std::string key = x25519Key();
    const std::size_t groups = tls_library::helloGroups, shares = tls_library::helloKeyShares,
                      schemes = tls_library::helloSignatureAlgorithms, identities = tls_library::helloPskIdentities;
    auto withSchemes = [&](std::size_t n) {
        Lists l = withGroups(key, 1, 1);
        l.schemes = fillerThen(n, browsersSchemes);
        return l;
    };
    auto withCertificateSchemes = [&](std::size_t n) {
        Lists l = withGroups(key, 1, 1);
        l.certificateSchemes = fillerThen(n, {rsaPkcs1Sha256});
        return l;
    };
    auto withSuites = [&](std::size_t n) {
        Lists l = withGroups(key, 1, 1);
        l.suites = fillerThen(n, browsersSuites);
        return l;
    };
    auto withIdentities = [&](std::size_t n) {
        Lists l = withGroups(key, 1, 1);
        l.pskIdentities = n;
        return l;
    };
    // A browser's: GREASE, an X25519MLKEM768 hybrid (a share of 1,216
    // bytes, a group the server does not take) and x25519.
    Lists browser;
    browser.groups = {0x2a2a, 0x11ec, x25519, p256, p384};
    browser.shares =
        shareOf(0x2a2a, std::string(1, '\0')) + shareOf(0x11ec, std::string(1216, '\x42')) + shareOf(x25519, key);
    // One unassigned group's one-byte shares, that group named last of
    // 16,338, and an x25519 share...
    Lists manyShares;
    manyShares.groups = fillerThen(16338, {0x7777});
    manyShares.groups.front() = x25519;
    manyShares.shares = repeated(shareOf(0x7777, "\x01"), 6533) + shareOf(x25519, key);
    // ...and the shares of the last 5,428 of 19,107 groups, x25519 named
    // last but not shared.
    Lists manySharesNoX25519;
    std::vector<int> last;
    for (int k = 0; k < 5428; ++k) {
        last.push_back(0x7000 + k);
        manySharesNoX25519.shares += shareOf(last.back(), "\x01");
    }
    last.push_back(x25519);
    manySharesNoX25519.groups = fillerThen(13678 + last.size(), last);
    // `whole` shares (x25519's last), then one that runs past the list:
    // libssl reads the whole ones before it finds the last one broken.
    auto brokenShares = [&](std::size_t whole) {
        Lists l = withGroups(key, groups, whole);
        l.shares += u16(0x7777) + u16(16);
        return l;
    };
    Lists tls12Groups = withGroups(key, groups + 1, 0, false);
    tls12Groups.version = TLS1_2_VERSION;

    const std::vector<ListsCase> cases = {
        {"a browser's groups and shares, a hybrid's among them", {}, hello(browser), served},
        {"6,533 shares of a group last of 16,338, and x25519", {}, hello(manyShares), refused},
        {"5,428 shares of the last of 19,107 groups, no x25519 share", {}, hello(manySharesNoX25519), refused},
        {"supported_groups at the bound", {}, hello(withGroups(key, groups, 1)), served},
        {"supported_groups past the bound", {}, hello(withGroups(key, groups + 1, 1)), refused},
        {"TLS 1.2: supported_groups past the bound", {}, hello(tls12Groups), refused},
        {"key_share at the bound", {}, hello(withGroups(key, groups, shares)), served},
        {"key_share past the bound", {}, hello(withGroups(key, groups, shares + 1)), refused},
        {"key_share past the bound, its last share broken", {}, hello(brokenShares(shares + 1)), refused},
        {"key_share of two shares and a broken one", {}, hello(brokenShares(2)), {"alert", SSL_AD_DECODE_ERROR}},
        {"key_share of as many shares as the bound and a broken one", {}, hello(brokenShares(shares)),
         {"alert", SSL_AD_DECODE_ERROR}},
        {"signature_algorithms at the bound", {}, hello(withSchemes(schemes)), served},
        {"signature_algorithms past the bound", {}, hello(withSchemes(schemes + 1)), refused},
        {"signature_algorithms_cert at the bound", {}, hello(withCertificateSchemes(schemes)), served},
        {"signature_algorithms_cert past the bound", {}, hello(withCertificateSchemes(schemes + 1)), refused},
        {"cipher suites at the bound", {}, hello(withSuites(tls_library::helloCipherSuites)), served},
        {"cipher suites past the bound", {}, hello(withSuites(tls_library::helloCipherSuites + 1)), refused},
        {"pre_shared_key at the bound", {}, hello(withIdentities(identities)), served},
        {"pre_shared_key past the bound", {}, hello(withIdentities(identities + 1)), refused},
        {"every list at its bound", {}, hello(everyListAtItsBound(key, shares)), served},
        {"every list at its bound, x25519 not shared", {}, hello(everyListAtItsBound(key, shares, false)), retry},
        {"every list at its bound after a HelloRetryRequest", hello(everyListAtItsBound(key, shares, false)),
         hello(everyListAtItsBound(key, 1)), served},
        {"supported_groups past the bound after a HelloRetryRequest", hello(withGroups(key, groups, 1, false)),
         hello(withGroups(key, groups + 1, 1)), refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int fd = connect_to(server->port());
        Wire wire;
        if (!c.first.empty()) {
            send_all(fd, c.first);
            ASSERT_EQ(read_reply(fd, wire), retry);
        }
        send_all(fd, c.hello);
        EXPECT_EQ(read_reply(fd, wire), c.reply);
        close(fd);
    }
}

}  // namespace

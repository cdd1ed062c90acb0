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
// together (a hello of 64 KiB of them cost the loop about fifteen x25519
// handshakes).
//
// Nor lists longer than any client's: libssl looks each key share's group
// up in the whole of supported_groups, and a hello filling a turn with
// one-byte shares cost the loop about a hundred x25519 handshakes in one
// step. Each of its lists libssl reads entry by entry is refused past its
// bound in tls_library.h, in the second ClientHello after a HelloRetryRequest
// too.

#include "tests/web_frontend/hand_made_hello.h"
#include "tests/web_frontend/kit_test_support.h"

#include "web/frontend/tls_library.h"

#include <openssl/ocsp.h>
#include <openssl/tls1.h>
#include <openssl/x509v3.h>

namespace {

using namespace kit_test;
using namespace hand_made_hello;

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

// A hand-made hello in its records.
std::string hello(const Lists& l) { return inRecords(helloOf(l)); }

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
// shares cost the loop about a hundred x25519 handshakes in one step.
TEST_F(KitGroups, TheServerRefusesListsNoClientSends) {
    files.make(certificate, "rsa:2048");
    start();
    serve_in_background();
    const Reply served{"ServerHello", x25519}, retry{"HelloRetryRequest", x25519},
        refused{"alert", SSL_AD_HANDSHAKE_FAILURE};
    const std::string key = publicShare("X25519");
    const std::size_t groups = tls_library::helloGroups, shares = tls_library::helloKeyShares,
                      schemes = tls_library::helloSignatureAlgorithms, identities = tls_library::helloPskIdentities;
    auto withSchemes = [&](std::size_t n) {
        Lists l = withGroups(x25519, key, 1, 1);
        l.schemes = fillerThen(n, browsersSchemes);
        return l;
    };
    auto withCertificateSchemes = [&](std::size_t n) {
        Lists l = withGroups(x25519, key, 1, 1);
        l.certificateSchemes = fillerThen(n, {rsaPkcs1Sha256});
        return l;
    };
    auto withSuites = [&](std::size_t n) {
        Lists l = withGroups(x25519, key, 1, 1);
        l.suites = fillerThen(n, browsersSuites);
        return l;
    };
    auto withIdentities = [&](std::size_t n) {
        Lists l = withGroups(x25519, key, 1, 1);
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
    std::vector<std::uint16_t> last;
    for (int k = 0; k < 5428; ++k) {
        last.push_back(static_cast<std::uint16_t>(0x7000 + k));
        manySharesNoX25519.shares += shareOf(last.back(), "\x01");
    }
    last.push_back(x25519);
    manySharesNoX25519.groups = fillerThen(13678 + last.size(), last);
    // `whole` shares (x25519's last), then one that runs past the list:
    // libssl reads the whole ones before it finds the last one broken.
    auto brokenShares = [&](std::size_t whole) {
        Lists l = withGroups(x25519, key, groups, whole);
        l.shares += u16(0x7777) + u16(16);
        return l;
    };
    Lists tls12Groups = withGroups(x25519, key, groups + 1, 0, false);
    tls12Groups.versions.clear();  // TLS 1.2

    const std::vector<ListsCase> cases = {
        {"a browser's groups and shares, a hybrid's among them", {}, hello(browser), served},
        {"6,533 shares of a group last of 16,338, and x25519", {}, hello(manyShares), refused},
        {"5,428 shares of the last of 19,107 groups, no x25519 share", {}, hello(manySharesNoX25519), refused},
        {"supported_groups at the bound", {}, hello(withGroups(x25519, key, groups, 1)), served},
        {"supported_groups past the bound", {}, hello(withGroups(x25519, key, groups + 1, 1)), refused},
        {"TLS 1.2: supported_groups past the bound", {}, hello(tls12Groups), refused},
        {"key_share at the bound", {}, hello(withGroups(x25519, key, groups, shares)), served},
        {"key_share past the bound", {}, hello(withGroups(x25519, key, groups, shares + 1)), refused},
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
        {"every list at its bound", {}, hello(everyListAtItsBound(x25519, key, shares)), served},
        {"every list at its bound, x25519 not shared", {}, hello(everyListAtItsBound(x25519, key, shares, false)),
         retry},
        {"every list at its bound after a HelloRetryRequest", hello(everyListAtItsBound(x25519, key, shares, false)),
         hello(everyListAtItsBound(x25519, key, 1)), served},
        {"supported_groups past the bound after a HelloRetryRequest", hello(withGroups(x25519, key, groups, 1, false)),
         hello(withGroups(x25519, key, groups + 1, 1)), refused},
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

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

#include "tests/web_frontend/kit_test_support.h"

#include "web/frontend/tls_library.h"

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

// Reads the server's records until the reply is known: an alert; a TLS 1.3
// ServerHello's key_share; under TLS 1.2 the curve of its ServerKeyExchange.
Reply read_reply(int fd) {
    std::string wire, handshake;
    std::size_t used = 0;
    char buffer[16384];
    for (;;) {
        while (wire.size() - used >= 5 && wire.size() - used >= 5 + at(wire, used + 3, 2)) {
            unsigned type = at(wire, used, 1), length = at(wire, used + 3, 2);
            std::string body = wire.substr(used + 5, length);
            used += 5 + length;
            if (type == SSL3_RT_ALERT) return {"alert", static_cast<int>(at(body, 1, 1))};
            if (type != SSL3_RT_HANDSHAKE) return {"record of type " + std::to_string(type)};
            handshake += body;
            // Each whole handshake message in turn.
            std::size_t m = 0;
            while (handshake.size() - m >= 4 && handshake.size() - m >= 4 + at(handshake, m + 1, 3)) {
                unsigned messageType = at(handshake, m, 1), messageLength = at(handshake, m + 1, 3);
                std::string message = handshake.substr(m + 4, messageLength);
                m += 4 + messageLength;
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
            handshake.erase(0, m);
        }
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return {n == 0 ? "closed unanswered" : std::string("no answer: ") + std::strerror(errno)};
        wire.append(buffer, static_cast<std::size_t>(n));
    }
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

}  // namespace

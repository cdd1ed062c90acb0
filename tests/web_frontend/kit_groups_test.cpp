// The server, not the client, picks what a TLS handshake's key exchange
// costs: it offers X25519, P-256 and P-384 alone, under TLS 1.3 and 1.2. A
// ClientHello made in memory (as a client that offers one group would make
// it) is sent whole, and the server's first flight is read raw: a
// ServerHello of one of ours, a HelloRetryRequest asking for one of ours,
// or a handshake_failure alert. A finite-field share of 8192 bits cost the
// loop about 0.13 s of work for each ClientHello that offered it.

#include "tests/web_frontend/kit_test_support.h"

#include <openssl/tls1.h>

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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.offered) + (c.version == TLS1_3_VERSION ? " over TLS 1.3" : " over TLS 1.2"));
        ASSERT_EQ(SSL_CTX_set1_groups_list(files.client, c.offered), 1);
        ASSERT_EQ(SSL_CTX_set_min_proto_version(files.client, c.version), 1);
        ASSERT_EQ(SSL_CTX_set_max_proto_version(files.client, c.version), 1);
        int fd = connect_to(server->port());
        send_client_hello(fd, files.client);
        EXPECT_EQ(read_reply(fd), c.reply);
        close(fd);
    }
}

}  // namespace

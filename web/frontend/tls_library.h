#ifndef MORDIVAL_WEB_FRONTEND_TLS_LIBRARY_H
#define MORDIVAL_WEB_FRONTEND_TLS_LIBRARY_H

// libssl for the web front end's HTTPS listener, opened when the front end
// starts with a certificate: no other mode of the installer needs TLS on a
// listening socket, and a server may hold only the run-time library (no
// unversioned libssl.so). The header gives the types.

#include <openssl/ssl.h>

#include <cstddef>
#include <string>

// The libssl functions the front end calls (libcrypto's error queue and BIOs are reached
// through libssl, which depends on it).
struct TlsFunctions {
    const SSL_METHOD* (*serverMethod)();                              // TLS_server_method
    SSL_CTX* (*contextNew)(const SSL_METHOD* method);                  // SSL_CTX_new
    void (*contextFree)(SSL_CTX* context);                            // SSL_CTX_free
    long (*contextControl)(SSL_CTX* context, int command, long larg, void* parg);  // SSL_CTX_ctrl
    uint64_t (*setOptions)(SSL_CTX* context, uint64_t options);                   // SSL_CTX_set_options
    int (*setCipherList)(SSL_CTX* context, const char* list);                   // SSL_CTX_set_cipher_list
    int (*useCertificateChainFile)(SSL_CTX* context, const char* file);            // SSL_CTX_use_certificate_chain_file
    int (*usePrivateKeyFile)(SSL_CTX* context, const char* file, int type);        // SSL_CTX_use_PrivateKey_file
    int (*checkPrivateKey)(const SSL_CTX* context);                   // SSL_CTX_check_private_key
    void (*setClientHelloCallback)(SSL_CTX* context, SSL_client_hello_cb_fn callback,
                                   void* argument);                   // SSL_CTX_set_client_hello_cb
    int (*clientHelloExtension)(SSL* ssl, unsigned type, const unsigned char** data,
                                std::size_t* length);                 // SSL_client_hello_get0_ext
    std::size_t (*clientHelloCiphers)(SSL* ssl, const unsigned char** data);  // SSL_client_hello_get0_ciphers
    SSL* (*sslNew)(SSL_CTX* context);                                 // SSL_new
    void (*sslFree)(SSL* ssl);                                        // SSL_free
    void (*setBio)(SSL* ssl, BIO* readBio, BIO* writeBio);            // SSL_set_bio
    long (*control)(SSL* ssl, int command, long larg, void* parg);    // SSL_ctrl
    void (*setMessageCallback)(SSL_CTX* context,
                               void (*callback)(int writing, int version, int contentType, const void* buffer,
                                                std::size_t length, SSL* ssl, void* argument));  // SSL_CTX_set_msg_callback
    int (*version)(const SSL* ssl);                                   // SSL_version
    int (*getShutdown)(const SSL* ssl);                               // SSL_get_shutdown
    void (*setShutdown)(SSL* ssl, int mode);                          // SSL_set_shutdown
    int (*accept)(SSL* ssl);                                          // SSL_accept
    int (*read)(SSL* ssl, void* buffer, int length);                  // SSL_read
    int (*hasPending)(const SSL* ssl);                                // SSL_has_pending
    int (*peek)(SSL* ssl, void* buffer, int length);                  // SSL_peek
    int (*write)(SSL* ssl, const void* buffer, int length);           // SSL_write
    int (*getError)(const SSL* ssl, int result);                      // SSL_get_error
    int (*shutdown)(SSL* ssl);                                        // SSL_shutdown
    unsigned long (*lastError)();                                     // ERR_get_error
    void (*errorText)(unsigned long code, char* text, std::size_t length);  // ERR_error_string_n
    void (*clearErrors)();                                            // ERR_clear_error
    // A BIO of the front end's own between libssl and the socket (transport.h).
    int (*bioNewIndex)();                                             // BIO_get_new_index
    BIO_METHOD* (*bioMethodNew)(int type, const char* name);          // BIO_meth_new
    void (*bioMethodFree)(BIO_METHOD* method);                        // BIO_meth_free
    int (*bioMethodSetWrite)(BIO_METHOD* method, int (*write)(BIO*, const char*, int));  // BIO_meth_set_write
    int (*bioMethodSetRead)(BIO_METHOD* method, int (*read)(BIO*, char*, int));          // BIO_meth_set_read
    int (*bioMethodSetControl)(BIO_METHOD* method, long (*control)(BIO*, int, long, void*));  // BIO_meth_set_ctrl
    BIO* (*bioNew)(const BIO_METHOD* method);                         // BIO_new
    void (*bioSetData)(BIO* bio, void* data);                         // BIO_set_data
    void* (*bioGetData)(BIO* bio);                                    // BIO_get_data
    void (*bioSetInit)(BIO* bio, int init);                           // BIO_set_init
    void (*bioSetFlags)(BIO* bio, int flags);                         // BIO_set_flags
    void (*bioClearFlags)(BIO* bio, int flags);                       // BIO_clear_flags
};

namespace tls_library {

// The shared object the front end uses.
extern const char* const fileName;

// The TLS 1.2 suites the listener offers: ECDHE key exchange with an AEAD
// cipher only (no CBC, no static RSA), the usual profile for browsers of the
// last years.
extern const char* const tls12Ciphers;

// The key exchanges the listener offers, for TLS 1.3 and 1.2 alike: the
// elliptic curves every browser speaks, each a handshake of a millisecond or
// two. Left to the client, a finite-field share of 8192 bits would cost the
// server a hundred times an X25519 one.
extern const char* const groups;

// What a ClientHello may bring, taken together, of the two extensions whose
// distinguished names the server would read and never use (it has one
// certificate and asks for no client's): certificate_authorities, the
// authorities the client trusts, and status_request, its OCSP responders
// and request extensions. libssl parses every name in them, part by part,
// before any key exchange: 64 KiB of names of the smallest parts cost the
// loop about fifteen x25519 handshakes, 16 KiB of them about four and a
// half (what a P-384 handshake costs). Browsers send no
// certificate_authorities and a status_request of 5 bytes; a client set up
// to name every authority it trusts sends Debian's whole store in 14,842
// bytes (144 names).
constexpr std::size_t helloNamesBytes = 16 * 1024;

// How many entries a ClientHello's lists may hold. libssl looks entries of
// one list up in another one at a time: each key share's group in the
// client's supported_groups, each of its own signature schemes and suites
// in the client's, its certificate's signature in
// signature_algorithms_cert, each pre_shared_key identity among its
// tickets. A hello filling a turn (64 KiB) with one-byte key shares and
// unassigned groups cost the loop about a hundred x25519 handshakes in one
// step. So the entries are counted, not the bytes: a post-quantum hybrid
// share is about 1.2 KB, and a client of three such shares is a client
// like any other.
// Each bound is what clients send with room to spare. Every list at its
// bound at once costs the loop about four and a half x25519 handshakes in
// one step with an x25519 share, three and a half of them the names'
// bound above, and about eight with a P-384 share (7.4 to 8.9 measured;
// under TLS 1.2 about five and a half), whose key exchange alone costs
// four and a half: in the front end's own process (heap_state.h), against
// an x25519 handshake of a server that has served others before. A names'
// bound of 8 KiB would make that six, and refuse a client told to name the
// authorities of a whole trust store of more than about 80 (Java's with
// jdk.tls.client.enableCAExtension, OpenSSL's with RequestCAFile), so it
// stays. Left unbounded: supported_versions (127 entries at most, as cheap
// as two) and the count of extensions (a turn of empty ones costs 1.7
// handshakes; libssl 3.0 shows the callback only the ones it knows).
//
// supported_groups: browsers name 4 to 10 groups (GREASE, a hybrid,
// X25519, the NIST curves, finite fields), OpenSSL's client 10, and one
// told to offer every group OpenSSL knows about 45.
constexpr std::size_t helloGroups = 64;
// key_share: browsers send 1 to 3 shares (GREASE, a hybrid, X25519), other
// clients 1 or 2; each costs its client a key of its own.
constexpr std::size_t helloKeyShares = 8;
// signature_algorithms and signature_algorithms_cert, each: browsers name 8
// to 11 schemes, OpenSSL's client 28, and OpenSSL knows about 40. A turn of
// them cost 2 x25519 handshakes.
constexpr std::size_t helloSignatureAlgorithms = 64;
// pre_shared_key: a client resuming a session sends the one ticket it was
// given; OpenSSL's may add an external key's identity. Each identity is
// tried as a ticket of the server's: a turn of them cost 2.1 handshakes.
constexpr std::size_t helloPskIdentities = 8;
// Cipher suites: browsers offer about 16, OpenSSL's client 31, and one told
// to offer every suite OpenSSL knows 161. 32,767 of them cost 4.5
// handshakes.
constexpr std::size_t helloCipherSuites = 256;

// The listener context's ClientHello callback (SSL_CTX_set_client_hello_cb,
// its argument this process's TlsFunctions), called before libssl reads
// the hello's extensions, for the second ClientHello after a
// HelloRetryRequest too: a hello bringing more than helloNamesBytes of the
// two, or a list of more entries than its bound above, is refused at once
// with a handshake_failure alert. The hello is well formed, so not
// decode_error or illegal_parameter: as with a key exchange of another
// group, the server will not take what it offers. A list cut short by its
// data is counted up to where it breaks, and the rest left to libssl.
int checkClientHello(SSL* ssl, int* alert, void* functions);

// libssl for this process: the first caller opens it; later calls get the
// same answer. nullptr when the library cannot be used, with the reason in
// `failure`.
const TlsFunctions* get(std::string& failure);

// The texts of libssl's queued errors, joined with "; " (the queue is
// emptied), or "unknown reason".
std::string errorQueueText(const TlsFunctions& tls);

}  // namespace tls_library

#endif

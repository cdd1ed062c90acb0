#include "web/frontend/tls_library.h"

#include "common/shared_library.h"

namespace tls_library {

const char* const fileName = "libssl.so.3";

const char* const tls12Ciphers =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:"
    "ECDHE-RSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

const char* const groups = "X25519:P-256:P-384";

namespace {

bool open(const char* file, TlsFunctions& functions, std::string& failure) {
    return shared_library::open_table(file, functions, failure, [&](void* library, TlsFunctions& f) {
        using shared_library::resolve;
        return resolve(library, file, "TLS_server_method", f.serverMethod, failure) &&
               resolve(library, file, "SSL_CTX_new", f.contextNew, failure) &&
               resolve(library, file, "SSL_CTX_free", f.contextFree, failure) &&
               resolve(library, file, "SSL_CTX_ctrl", f.contextControl, failure) &&
               resolve(library, file, "SSL_CTX_set_options", f.setOptions, failure) &&
               resolve(library, file, "SSL_CTX_set_cipher_list", f.setCipherList, failure) &&
               resolve(library, file, "SSL_CTX_use_certificate_chain_file", f.useCertificateChainFile, failure) &&
               resolve(library, file, "SSL_CTX_use_PrivateKey_file", f.usePrivateKeyFile, failure) &&
               resolve(library, file, "SSL_CTX_check_private_key", f.checkPrivateKey, failure) &&
               resolve(library, file, "SSL_CTX_set_client_hello_cb", f.setClientHelloCallback, failure) &&
               resolve(library, file, "SSL_client_hello_get0_ext", f.clientHelloExtension, failure) &&
               resolve(library, file, "SSL_client_hello_get0_ciphers", f.clientHelloCiphers, failure) &&
               resolve(library, file, "SSL_new", f.sslNew, failure) &&
               resolve(library, file, "SSL_free", f.sslFree, failure) &&
               resolve(library, file, "SSL_set_bio", f.setBio, failure) &&
               resolve(library, file, "SSL_ctrl", f.control, failure) &&
               resolve(library, file, "SSL_CTX_set_msg_callback", f.setMessageCallback, failure) &&
               resolve(library, file, "SSL_version", f.version, failure) &&
               resolve(library, file, "SSL_get_shutdown", f.getShutdown, failure) &&
               resolve(library, file, "SSL_set_shutdown", f.setShutdown, failure) &&
               resolve(library, file, "SSL_accept", f.accept, failure) &&
               resolve(library, file, "SSL_read", f.read, failure) &&
               resolve(library, file, "SSL_has_pending", f.hasPending, failure) &&
               resolve(library, file, "SSL_peek", f.peek, failure) &&
               resolve(library, file, "SSL_write", f.write, failure) &&
               resolve(library, file, "SSL_get_error", f.getError, failure) &&
               resolve(library, file, "SSL_shutdown", f.shutdown, failure) &&
               resolve(library, file, "ERR_get_error", f.lastError, failure) &&
               resolve(library, file, "ERR_error_string_n", f.errorText, failure) &&
               resolve(library, file, "ERR_clear_error", f.clearErrors, failure) &&
               resolve(library, file, "BIO_get_new_index", f.bioNewIndex, failure) &&
               resolve(library, file, "BIO_meth_new", f.bioMethodNew, failure) &&
               resolve(library, file, "BIO_meth_free", f.bioMethodFree, failure) &&
               resolve(library, file, "BIO_meth_set_write", f.bioMethodSetWrite, failure) &&
               resolve(library, file, "BIO_meth_set_read", f.bioMethodSetRead, failure) &&
               resolve(library, file, "BIO_meth_set_ctrl", f.bioMethodSetControl, failure) &&
               resolve(library, file, "BIO_new", f.bioNew, failure) &&
               resolve(library, file, "BIO_set_data", f.bioSetData, failure) &&
               resolve(library, file, "BIO_get_data", f.bioGetData, failure) &&
               resolve(library, file, "BIO_set_init", f.bioSetInit, failure) &&
               resolve(library, file, "BIO_set_flags", f.bioSetFlags, failure) &&
               resolve(library, file, "BIO_clear_flags", f.bioClearFlags, failure);
    });
}

}  // namespace

const TlsFunctions* get(std::string& failure) {
    static auto* library = new shared_library::Lazy<TlsFunctions>;
    return library->get(
        [](TlsFunctions& functions, std::string& reason) { return open(fileName, functions, reason); }, failure);
}

namespace {

// A ClientHello extension's data, read without ever going past its end. A
// list that runs past its length is libssl's to answer (decode_error); the
// entries counted here are the whole ones before that, which libssl would
// read one by one before it found the rest broken.
struct Data {
    const unsigned char* at = nullptr;
    const unsigned char* end = nullptr;

    std::size_t size() const { return static_cast<std::size_t>(end - at); }
    bool has(std::size_t n) const { return size() >= n; }
    std::size_t take2() {
        std::size_t v = static_cast<std::size_t>(at[0]) << 8 | at[1];
        at += 2;
        return v;
    }
    // The list behind a two-byte length here, cut short where the data ends.
    Data list() {
        if (!has(2)) return {end, end};
        std::size_t length = take2();
        return {at, has(length) ? at + length : end};
    }
};

// The form of a list's entries: `before` bytes, then, when `sized`, a
// vector of a two-byte length, then `after` bytes.
struct Form {
    std::size_t before;
    bool sized;
    std::size_t after;
};
constexpr Form twoByteValue{2, false, 0};  // a group, a signature scheme
constexpr Form keyShare{2, true, 0};       // its group, then its key
constexpr Form pskIdentity{0, true, 4};    // the identity, then its age

// How many whole entries of `form` a list holds, counted no further than
// one past `most`.
std::size_t entries(Data list, Form form, std::size_t most) {
    std::size_t n = 0;
    while (n <= most && list.has(form.before + (form.sized ? 2 : 0))) {
        list.at += form.before;
        std::size_t length = form.sized ? list.take2() : 0;
        if (!list.has(length + form.after)) break;
        list.at += length + form.after;
        ++n;
    }
    return n;
}

// The lists of a ClientHello that libssl looks up entry by entry in other
// lists, and the most entries each may hold (tls_library.h).
const struct {
    unsigned extension;
    Form form;
    std::size_t most;
} listBounds[] = {
    {TLSEXT_TYPE_supported_groups, twoByteValue, helloGroups},
    {TLSEXT_TYPE_key_share, keyShare, helloKeyShares},
    {TLSEXT_TYPE_signature_algorithms, twoByteValue, helloSignatureAlgorithms},
    {TLSEXT_TYPE_signature_algorithms_cert, twoByteValue, helloSignatureAlgorithms},
    {TLSEXT_TYPE_psk, pskIdentity, helloPskIdentities},
};

// The extensions whose names count together against helloNamesBytes.
const unsigned nameExtensions[] = {TLSEXT_TYPE_certificate_authorities, TLSEXT_TYPE_status_request};

bool overABound(const TlsFunctions& tls, SSL* ssl) {
    // An extension's data; none when the hello has not brought it.
    auto extension = [&](unsigned type) {
        const unsigned char* bytes = nullptr;
        std::size_t length = 0;
        if (tls.clientHelloExtension(ssl, type, &bytes, &length) != 1) return Data{};
        return Data{bytes, bytes + length};
    };
    std::size_t names = 0;
    for (unsigned type : nameExtensions) names += extension(type).size();
    if (names > helloNamesBytes) return true;
    for (const auto& bound : listBounds)
        if (entries(extension(bound.extension).list(), bound.form, bound.most) > bound.most) return true;
    const unsigned char* suites = nullptr;
    return tls.clientHelloCiphers(ssl, &suites) / 2 > helloCipherSuites;
}

}  // namespace

int checkClientHello(SSL* ssl, int* alert, void* functions) {
    if (!overABound(*static_cast<const TlsFunctions*>(functions), ssl)) return SSL_CLIENT_HELLO_SUCCESS;
    *alert = SSL_AD_HANDSHAKE_FAILURE;
    return SSL_CLIENT_HELLO_ERROR;
}

std::string errorQueueText(const TlsFunctions& tls) {
    std::string text;
    while (unsigned long code = tls.lastError()) {
        char buffer[256];
        tls.errorText(code, buffer, sizeof buffer);
        if (!text.empty()) text += "; ";
        text += buffer;
    }
    return text.empty() ? "unknown reason" : text;
}

}  // namespace tls_library

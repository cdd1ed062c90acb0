#ifndef MORDIVAL_COMMON_CRYPTO_LIBRARY_H
#define MORDIVAL_COMMON_CRYPTO_LIBRARY_H

// libcrypto's message digests, opened the first time a digest is taken:
// queries and most runs never take one, and linking the library would make
// every start map and relocate it. The header gives the types.

#include <openssl/evp.h>

#include <cstddef>
#include <string>

// The libcrypto functions the programs call.
struct CryptoFunctions {
    EVP_MD_CTX* (*newContext)();                 // EVP_MD_CTX_new
    void (*freeContext)(EVP_MD_CTX* context);   // EVP_MD_CTX_free
    int (*resetContext)(EVP_MD_CTX* context);   // EVP_MD_CTX_reset
    const EVP_MD* (*md5)();                      // EVP_md5
    const EVP_MD* (*digestByName)(const char* name);  // EVP_get_digestbyname
    int (*digestInit)(EVP_MD_CTX* context, const EVP_MD* type, ENGINE* engine);  // EVP_DigestInit_ex
    int (*digestUpdate)(EVP_MD_CTX* context, const void* data, std::size_t length);  // EVP_DigestUpdate
    int (*digestFinal)(EVP_MD_CTX* context, unsigned char* digest, unsigned int* length);  // EVP_DigestFinal_ex
    unsigned long (*lastError)();                                           // ERR_get_error
    void (*errorText)(unsigned long code, char* text, std::size_t length);  // ERR_error_string_n
};

namespace crypto_library {

// The shared object the programs use.
extern const char* const fileName;

// Opens `file` and resolves every function of the table. On failure the
// library is closed again and `failure` names the file and tells the
// loader's reason.
bool open(const char* file, CryptoFunctions& functions, std::string& failure);

// libcrypto for this process: the first caller, whatever thread, opens it;
// later calls get the same answer. nullptr when the library cannot be used,
// with the reason in `failure`.
const CryptoFunctions* get(std::string& failure);

}  // namespace crypto_library

#endif

#include "common/crypto_library.h"

#include "common/shared_library.h"

namespace crypto_library {

const char* const fileName = "libcrypto.so.3";

bool open(const char* file, CryptoFunctions& functions, std::string& failure) {
    return shared_library::open_table(file, functions, failure, [&](void* library, CryptoFunctions& f) {
        using shared_library::resolve;
        return resolve(library, file, "EVP_MD_CTX_new", f.newContext, failure) &&
               resolve(library, file, "EVP_MD_CTX_free", f.freeContext, failure) &&
               resolve(library, file, "EVP_MD_CTX_reset", f.resetContext, failure) &&
               resolve(library, file, "EVP_md5", f.md5, failure) &&
               resolve(library, file, "EVP_get_digestbyname", f.digestByName, failure) &&
               resolve(library, file, "EVP_DigestInit_ex", f.digestInit, failure) &&
               resolve(library, file, "EVP_DigestUpdate", f.digestUpdate, failure) &&
               resolve(library, file, "EVP_DigestFinal_ex", f.digestFinal, failure) &&
               resolve(library, file, "ERR_get_error", f.lastError, failure) &&
               resolve(library, file, "ERR_error_string_n", f.errorText, failure);
    });
}

const CryptoFunctions* get(std::string& failure) {
    // Never destroyed: a digest of another thread may still run while the
    // process ends.
    static auto* library = new shared_library::Lazy<CryptoFunctions>;
    return library->get(
        [](CryptoFunctions& functions, std::string& reason) { return open(fileName, functions, reason); }, failure);
}

}  // namespace crypto_library

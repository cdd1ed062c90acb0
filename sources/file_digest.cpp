#include "sources/file_digest.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/crypto_library.h"
#include "common/error.h"
#include "common/strutil.h"

bool file_digest(const std::string& path, std::string type, std::string& digest) {
    std::string failure;
    const CryptoFunctions* crypto = crypto_library::get(failure);
    if (!crypto) throw error(4, 1, 1, 2) << failure;
    to_lower(type);
    if (type == "sha") type = "sha1";
    const EVP_MD* md = crypto->digestByName(type.c_str());
    if (!md) return false;
    std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(path.c_str(), "rbe"), &std::fclose);
    if (!in) throw error(4, 1, 1, 2) << std::strerror(errno);
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(crypto->newContext(), crypto->freeContext);
    if (!context || crypto->digestInit(context.get(), md, nullptr) != 1)
        throw error(4, 1, 1, 2) << "the " << type << " digest cannot be started";
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0)
        if (crypto->digestUpdate(context.get(), buffer, n) != 1)
            throw error(4, 1, 1, 2) << "the " << type << " digest failed";
    if (std::ferror(in.get())) throw error(4, 1, 1, 2) << std::strerror(errno);
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (crypto->digestFinal(context.get(), bytes, &length) != 1)
        throw error(4, 1, 1, 2) << "the " << type << " digest failed";
    static const char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        text += hex[bytes[i] >> 4];
        text += hex[bytes[i] & 0x0F];
    }
    digest.swap(text);
    return true;
}

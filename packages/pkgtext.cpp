/*
 * Converts MD5 digests and whole numbers between text and binary form. The functions share no
 * state, and a refused text leaves by exception. Text read by md5_from_text and written back by
 * md5_to_text comes out in lower case and cut to 32 digits.
 */
#include "packages/pkgtext.h"

#include <cerrno>
#include <cstdlib>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/error.h"
#include "common/hex_digit.h"

void md5_from_text(const std::string& text, unsigned char digest[16]) {
    if (text.size() != 32 && text.size() != 64)
        throw error(3, 1, 1, 3) << "MD5 string size is not 32- " << static_cast<long long>(text.size()) << " "
                                << text;
    // A bad digit may turn up after earlier bytes are built, so they wait here until the loop has
    // passed.
    unsigned char bytes[16];
    for (int i = 0; i < 32; ++i) {
        const char c = text[static_cast<std::size_t>(i)];
        const int v = hexValue(c);
        if (v < 0) {
            const int code = static_cast<unsigned char>(c);
            Log::Record(2, true) << "MD5 string contains non-hex symbol: " << code;
            throw error(3, 1, 1, 3) << "MD5 string contains non-hex symbol: " << c << " (" << code << ")";
        }
        // Even positions give the high half: "a7" stores 0xa0, then ORs in 7 for 0xa7.
        if (i % 2 == 0)
            bytes[i / 2] = static_cast<unsigned char>(v << 4);
        else
            bytes[i / 2] = static_cast<unsigned char>(bytes[i / 2] | v);
    }
    for (int i = 0; i < 16; ++i) digest[i] = bytes[i];
}

std::string md5_to_text(const unsigned char digest[16]) {
    static const char hex[] = "0123456789abcdef";
    std::string s(32, '0');
    for (int i = 0; i < 16; ++i) {
        s[static_cast<std::size_t>(2 * i)] = hex[digest[i] >> 4];
        s[static_cast<std::size_t>(2 * i + 1)] = hex[digest[i] & 0x0F];
    }
    return s;
}

std::int64_t to_int64(const std::string& text) {
    if (text.empty()) return 0;
    const std::string::size_type first = (text[0] == '+' || text[0] == '-') ? 1 : 0;
    // Checked beforehand because strtoll skips leading blanks and stops quietly at trailing text;
    // a lone sign fails here too.
    bool wellFormed = first < text.size() && text.find_first_not_of("0123456789", first) == std::string::npos;
    long long value = 0;
    if (wellFormed) {
        // strtoll sets errno on overflow but does not clear it on success.
        errno = 0;
        value = std::strtoll(text.c_str(), nullptr, 10);
        wellFormed = errno == 0;
    }
    if (!wellFormed) throw error() << Messages::get("err_non_digit");
    return static_cast<std::int64_t>(value);
}

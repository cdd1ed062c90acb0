/*
 * Draws random bytes from the kernel, writes them as hexadecimal tokens and compares two texts
 * without stopping at the first difference.
 */
#include "common/random_token.h"

#include "common/error.h"

#include <cerrno>
#include <cstring>
#include <sys/random.h>

std::string random_bytes(std::size_t n) {
    std::string out(n, '\0');
    std::size_t done = 0;
    while (done < n) {
        // getrandom may deliver fewer bytes than asked, so each round requests only the rest.
        const ssize_t got = getrandom(&out[done], n - done, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            // Building the error message could change errno.
            const int saved = errno;
            throw error(4, 1, 1, 2) << "Cannot read random bytes from the system: " << std::strerror(saved);
        }
        done += static_cast<std::size_t>(got);
    }
    return out;
}

std::string random_token(std::size_t bytes) {
    static const char digits[] = "0123456789abcdef";
    const std::string raw = random_bytes(bytes);
    std::string out;
    out.reserve(raw.size() * 2);
    for (unsigned char c : raw) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

bool constant_time_equal(const std::string& a, const std::string& b) {
    // Every byte of the longer text is looked at, whatever the shorter holds.
    const std::size_t n = a.size() > b.size() ? a.size() : b.size();
    // Unequal lengths start at 1, because the zero padding below would otherwise make "a" equal to
    // "a" followed by a NUL byte. volatile keeps the compiler from cutting the loop short.
    volatile unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff = diff | static_cast<unsigned char>(x ^ y);
    }
    return diff == 0;
}

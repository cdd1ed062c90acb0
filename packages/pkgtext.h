#ifndef MORDIVAL_PACKAGES_PKGTEXT_H
#define MORDIVAL_PACKAGES_PKGTEXT_H

// Text forms of package data shared by packages, file dependencies and the
// package cache records: digests and whole numbers.

#include <cstdint>
#include <string>

// Reads a digest text of 32 or 64 hexadecimal digits (either case); the first
// 32 digits are the 16 bytes written to `digest`, the rest of a 64-digit text
// (a longer digest of newer package tools) is ignored. Another length throws
// `error` class 3 "MD5 string size is not 32- <length> <text>", a character
// that is not a hexadecimal digit "MD5 string contains non-hex symbol: ...".
// Nothing is written to `digest` when the text is refused.
void md5_from_text(const std::string& text, unsigned char digest[16]);

// 32 lower-case hexadecimal digits.
std::string md5_to_text(const unsigned char digest[16]);

// A base-10 integer: an optional sign and digits making up the whole text,
// within 64 bits. The empty text is 0. Anything else throws `error` with
// "err_non_digit".
std::int64_t to_int64(const std::string& text);

#endif

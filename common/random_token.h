#ifndef MORDIVAL_COMMON_RANDOM_TOKEN_H
#define MORDIVAL_COMMON_RANDOM_TOKEN_H

// Secrets from the operating system's random source: session ids, form
// tokens, the web secret, certificate serials. Nothing here falls back to a
// weaker source: when the kernel cannot give random bytes, the caller gets an
// error instead of a guessable secret.

#include <cstddef>
#include <string>

// n bytes from getrandom(2). Throws error when the source fails.
std::string random_bytes(std::size_t n);

// The lower-case hexadecimal form of random_bytes(bytes): 32 characters for
// the default 128 bits.
std::string random_token(std::size_t bytes = 16);

// Whether the two texts are equal, in a time that depends on their lengths
// only, never on where they first differ. For comparing a secret a peer sent
// with the one we hold.
bool constant_time_equal(const std::string& a, const std::string& b);

#endif

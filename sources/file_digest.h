#ifndef MORDIVAL_SOURCES_FILE_DIGEST_H
#define MORDIVAL_SOURCES_FILE_DIGEST_H

#include <string>

// Puts into `digest` the digest of the file's contents as lower-case
// hexadecimal digits, by the name a repository index gives its algorithm
// ("sha256", "sha" for SHA-1, "md5"; any case). Returns false, `digest`
// untouched, when the algorithm is unknown. Throws error, whose one message
// is the reason alone, when the file cannot be read or digested or libcrypto
// cannot be used: a digest that could not be taken never passes for a file
// without one.
bool file_digest(const std::string& path, std::string type, std::string& digest);

#endif

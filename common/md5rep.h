#ifndef MORDIVAL_COMMON_MD5REP_H
#define MORDIVAL_COMMON_MD5REP_H

// MD5 digests of files and memory, and the pooled 16-byte digest records that
// the package model keeps for every file dependency.

#include <cstddef>

struct evp_md_ctx_st;
struct CryptoFunctions;

// The running state of one digest. A fresh context is ready for md5_update;
// md5_init starts it over. The first context opens libcrypto; a library that
// cannot be used is an `error` that tells why.
struct Md5Context {
    Md5Context();
    ~Md5Context();
    Md5Context(const Md5Context&) = delete;
    Md5Context& operator=(const Md5Context&) = delete;

    const CryptoFunctions* crypto;
    evp_md_ctx_st* evp;
};

const std::size_t md5_digest_length = 16;
const std::size_t md5_text_length = 33;  // 32 hexadecimal digits and the NUL

void md5_init(Md5Context& context);
void md5_update(Md5Context& context, const void* data, std::size_t length);
// Writes the 16 digest bytes and clears the context.
void md5_final(unsigned char* digest, Md5Context& context);
// The digest as 32 lower-case hexadecimal digits. With a null buffer the text
// goes into a new malloc'ed 33-byte block that the caller frees; null when
// that allocation fails.
char* md5_hex_end(Md5Context& context, char* text);
// The digest text of a file's contents (into text, as md5_hex_end), or null
// when the file cannot be opened or read; errno then tells why.
char* md5_file(const char* path, char* text);

// The 16-byte digest of a file dependency. Records are carved out of large
// zero-filled blocks and never given back: a repository holds one per file
// of every package it has read. The package model's DependencyFile names this
// type as its md5rep_t.
struct md5rep_t {
    unsigned char digest[16];

    static void* operator new(std::size_t size);
    static void operator delete(void* slot);
};

#endif

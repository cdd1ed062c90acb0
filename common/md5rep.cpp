/*
 * Computes MD5 digests through a table of libcrypto functions and hands out memory for 16-byte
 * digest records. A context takes the table and an EVP context when it is constructed; data goes
 * in through md5_update, and md5_final, directly or through md5_hex_end, ends the digest. After
 * that md5_init has to run before the context takes more data. A digest call that fails ends in
 * digestFailure, which throws. The record pool is independent of the digests and has its own lock.
 */
#include "common/md5rep.h"

#include "common/Log.h"
#include "common/crypto_library.h"
#include "common/error.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

namespace {

[[noreturn]] void digestFailure(const CryptoFunctions& crypto, const char* step) {
    char reason[256] = "";
    crypto.errorText(crypto.lastError(), reason, sizeof reason);
    throw error(4, 1, 1, 3) << "MD5 digest " << step << " failed: " << reason;
}

const CryptoFunctions* cryptoLibrary() {
    std::string failure;
    const CryptoFunctions* crypto = crypto_library::get(failure);
    if (!crypto) throw error(4, 1, 1, 3) << "MD5 digest start failed: " << failure;
    return crypto;
}

}  // namespace

// crypto is declared before evp and so is set first, which newContext relies on. When
// cryptoLibrary throws there is nothing to free yet.
Md5Context::Md5Context() : crypto(cryptoLibrary()), evp(crypto->newContext()) {
    if (!evp) throw std::bad_alloc();
    try {
        md5_init(*this);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so evp has to be
        // freed here.
        crypto->freeContext(evp);
        throw;
    }
}

Md5Context::~Md5Context() { crypto->freeContext(evp); }

void md5_init(Md5Context& context) {
    const CryptoFunctions& crypto = *context.crypto;
    if (crypto.digestInit(context.evp, crypto.md5(), nullptr) != 1) digestFailure(crypto, "start");
}

void md5_update(Md5Context& context, const void* data, std::size_t length) {
    if (context.crypto->digestUpdate(context.evp, data, length) != 1) digestFailure(*context.crypto, "update");
}

void md5_final(unsigned char* digest, Md5Context& context) {
    unsigned int length = 0;
    // digest must have room for 16 bytes: the length is compared only after the library has
    // written them.
    if (context.crypto->digestFinal(context.evp, digest, &length) != 1 || length != md5_digest_length)
        digestFailure(*context.crypto, "completion");
    // Leave nothing of the message behind; md5_init makes the context usable again.
    context.crypto->resetContext(context.evp);
}

char* md5_hex_end(Md5Context& context, char* text) {
    if (!text) {
        text = static_cast<char*>(std::malloc(md5_text_length));
        // Returns before md5_final, so the digest is still unfinished and the context keeps its
        // state.
        if (!text) return nullptr;
    }
    unsigned char digest[md5_digest_length];
    md5_final(digest, context);
    static const char hex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < md5_digest_length; ++i) {
        // High half first: byte 0x3f becomes '3' and then 'f'.
        text[2 * i] = hex[digest[i] >> 4];
        text[2 * i + 1] = hex[digest[i] & 0x0f];
    }
    text[2 * md5_digest_length] = '\0';
    return text;
}

char* md5_file(const char* path, char* text) {
    // Constructed before the file is opened, so an exception from the constructor leaves no open
    // file behind.
    Md5Context context;
    FILE* file = std::fopen(path, "rbe");
    if (!file) return nullptr;

    unsigned char buffer[8192];
    bool readFailed = false;
    int readErrno = 0;
    try {
        for (;;) {
            // A short count means end of file or an error. A file of 10000 bytes arrives as 8192
            // and 1808; one of exactly 8192 takes a second read that returns 0 and adds nothing.
            std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
            if (got > 0) md5_update(context, buffer, got);
            if (got < sizeof buffer) {
                // A digest of part of a file must never pass for the digest of
                // the file: a caller would accept a damaged download with it.
                if (std::ferror(file)) {
                    readFailed = true;
                    // Kept because fclose may change errno before the caller gets to read it.
                    readErrno = errno;
                }
                break;
            }
        }
    } catch (...) {
        std::fclose(file);
        throw;
    }
    std::fclose(file);
    if (readFailed) {
        errno = readErrno;
        return nullptr;
    }
    return md5_hex_end(context, text);
}

// ---- pooled digest records ----

static_assert(sizeof(md5rep_t) == 16, "a digest record is its 16 bytes");

namespace {

const std::size_t slotsPerBlock = 16384;

// Guards nextSlot and slotsLeft, which must change together.
std::mutex slotMutex;
md5rep_t* nextSlot = nullptr;
std::size_t slotsLeft = 0;

}  // namespace

void* md5rep_t::operator new(std::size_t size) {
    // A derived class would inherit this operator and could ask for a larger size, which would run
    // into the neighbouring slot.
    if (size != sizeof(md5rep_t)) throw internalError("md5rep", 9);
    std::lock_guard<std::mutex> lock(slotMutex);
    if (slotsLeft == 0) {
        // One block is 16384 * 16 = 262144 bytes. If this throws, slotsLeft is still 0 and the
        // next call tries again.
        void* block = ::operator new(slotsPerBlock * sizeof(md5rep_t));
        std::memset(block, 0, slotsPerBlock * sizeof(md5rep_t));
        nextSlot = static_cast<md5rep_t*>(block);
        slotsLeft = slotsPerBlock;
    }
    --slotsLeft;
    return nextSlot++;
}

void md5rep_t::operator delete(void*) {
    // Slots are never reused. This runs only when a record's construction
    // fails; standard output may be carrying an XML document, so the trace
    // goes to the debug log.
    Log::Record(3, true) << "void DependencyFile::md5rep_t::operator delete ";
}

#include "common/intern_string.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace {

// Pool chunks. Small texts are packed one after another; a chunk's tail that
// cannot take the next text is abandoned.
const std::size_t chunkSize = 65536;

// The pool and its index are reached from the installation thread and the
// web wizard's request handling alike.
std::mutex poolMutex;
char* cursor = nullptr;
std::size_t bytesLeft = 0;

void* allocateLocked(std::size_t n) {
    if (n > chunkSize) {
        // Larger than any chunk: it gets a block of its own and the current
        // chunk stays in use for the texts that follow.
        return ::operator new(n);
    }
    if (bytesLeft < n) {
        cursor = static_cast<char*>(::operator new(chunkSize));
        bytesLeft = chunkSize;
    }
    char* result = cursor;
    char* chunkEnd = cursor + bytesLeft;
    std::uintptr_t next = (reinterpret_cast<std::uintptr_t>(cursor + n) + 3) & ~std::uintptr_t(3);
    std::uintptr_t end = reinterpret_cast<std::uintptr_t>(chunkEnd);
    if (next > end) next = end;
    cursor = reinterpret_cast<char*>(next);
    bytesLeft = end - next;
    return result;
}

// The index: a chained hash set of the pooled texts with the classic string
// hash and prime bucket counts.
const std::size_t primes[] = {
    5ul,         53ul,         97ul,         193ul,       389ul,       769ul,        1543ul,
    3079ul,      6151ul,       12289ul,      24593ul,     49157ul,     98317ul,      196613ul,
    393241ul,    786433ul,     1572869ul,    3145739ul,   6291469ul,   12582917ul,   25165843ul,
    50331653ul,  100663319ul,  201326611ul,  402653189ul, 805306457ul, 1610612741ul, 3221225473ul,
    4294967291ul};

struct Entry {
    Entry* next;
    const char* text;
};

std::size_t hashText(const char* text) {
    std::size_t h = 0;
    for (const signed char* p = reinterpret_cast<const signed char*>(text); *p; ++p)
        h = 5 * h + static_cast<std::size_t>(static_cast<long>(*p));
    return h;
}

std::size_t nextPrime(std::size_t n) {
    for (std::size_t p : primes)
        if (p >= n) return p;
    return primes[sizeof primes / sizeof primes[0] - 1];
}

struct Index {
    std::vector<Entry*> buckets = std::vector<Entry*>(193, nullptr);
    std::size_t entries = 0;

    void reserveOneMore() {
        std::size_t wanted = entries + 1;
        if (wanted <= buckets.size()) return;
        std::size_t count = nextPrime(wanted);
        if (count <= buckets.size()) return;
        std::vector<Entry*> grown(count, nullptr);
        for (Entry* head : buckets) {
            while (head) {
                Entry* entry = head;
                head = head->next;
                std::size_t b = hashText(entry->text) % count;
                entry->next = grown[b];
                grown[b] = entry;
            }
        }
        buckets.swap(grown);
    }
};

// Never destroyed: a name may still be interned or looked up while other
// static objects are torn down at exit.
Index& index() {
    static Index* theIndex = new Index;
    return *theIndex;
}

}  // namespace

void* pool_alloc(std::size_t n) {
    std::lock_guard<std::mutex> lock(poolMutex);
    return allocateLocked(n);
}

const char* intern_string(const char* text) {
    if (!text) return nullptr;
    std::lock_guard<std::mutex> lock(poolMutex);
    Index& set = index();
    std::size_t h = hashText(text);
    for (Entry* e = set.buckets[h % set.buckets.size()]; e; e = e->next)
        if (std::strcmp(e->text, text) == 0) return e->text;

    std::size_t length = std::strlen(text) + 1;
    char* copy = static_cast<char*>(allocateLocked(length));
    std::memcpy(copy, text, length);

    set.reserveOneMore();
    std::size_t b = h % set.buckets.size();
    set.buckets[b] = new Entry{set.buckets[b], copy};
    ++set.entries;
    return copy;
}

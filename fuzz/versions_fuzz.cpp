// Version texts: two texts (split at the first NUL) parsed by both rules and
// compared. Besides crashes, a version must equal itself (the Debian rule
// answers -255 for a text it cannot read).

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/error.h"
#include "fuzz/fuzz_support.h"
#include "packages/Version.h"

namespace {

template <class V>
void compareAll(const std::string& a, const std::string& b) {
    try {
        const V left(a);
        const int self = left.compare(left);
        if (self != 0 && self != -255) std::abort();
        const V right(b);
        left.compare(right);
        right.compare(left);
        left.toString();
        left.format();
    } catch (const error&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const std::vector<std::string> texts = fuzz::split(data, size, std::string(1, '\0'), 2);
    compareAll<Version>(texts[0], texts[1]);
    compareAll<DebVersion>(texts[0], texts[1]);
    return 0;
}

// The extension catalog feed's JSON body.

#include <cstdint>
#include <string>

#include "common/error.h"
#include "extensions/ExtCatalogFeed.h"
#include "fuzz/fuzz_support.h"

// Parses the whole input as one text; a thrown `error` counts as a normal refusal, while any other
// exception escapes as a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    try {
        ExtCatalogFeed::parse(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const error&) {
    }
    return 0;
}

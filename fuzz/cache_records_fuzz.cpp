// Package cache records (the tag-line records of installed packages), read
// record by record as the repository reads them. Each package is freed again:
// a repository keeps its packages for the life of the process, which would
// make every run slower than the last. File dependencies still come from a
// pool that is never given back: run with -detect_leaks=0.

#include <stdio.h>

#include <cctype>
#include <cstdint>
#include <memory>
#include <string>

#include "common/error.h"
#include "fuzz/fuzz_support.h"
#include "packages/Package.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    std::string text(reinterpret_cast<const char*>(data), size);
    if (text.empty()) return 0;  // fmemopen wants a buffer
    FILE* in = ::fmemopen(&text[0], text.size(), "r");
    if (!in) return 0;
    try {
        int lineCounter = 0;
        int c;
        while ((c = std::fgetc(in)) != EOF) {
            if (std::isspace(c)) continue;  // blank lines between records
            std::ungetc(c, in);
            std::unique_ptr<Package> package(Package::createFromCache(in, lineCounter));
            package->name();
            package->version().toString();
        }
    } catch (const error&) {
    }
    ::fclose(in);
    return 0;
}

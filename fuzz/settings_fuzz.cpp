// The rc file and options.ini: the same input through both line readers.

#include <cstdint>
#include <map>
#include <sstream>
#include <string>

#include "common/error.h"
#include "driver/Options.h"
#include "fuzz/fuzz_support.h"

// Drives both settings parsers, each from a fresh stream, so the second one sees the whole input
// even when the first stops early or throws. A thrown error counts as a normal rejection.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    // The explicit size keeps NUL bytes and needs no terminator in the input.
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::istringstream in(text);
        std::string name, value;
        try {
            while (Options::parseRcLine(in, name, value)) {
            }
        } catch (const error&) {
        }
    }
    {
        std::istringstream in(text);
        std::map<std::string, std::map<std::string, std::string>> sections;
        try {
            Options::readSettingsSections(in, sections, true);
        } catch (const error&) {
        }
    }
    return 0;
}

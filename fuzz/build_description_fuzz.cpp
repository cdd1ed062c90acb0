// Build descriptions: the input is the description file.

#include <cstdint>
#include <string>

#include "catalog/BuildInfFile.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const std::string path =
        fuzz::writeFile("build.inf3", std::string(reinterpret_cast<const char*>(data), size));
    try {
        BuildInfFile description(path, "build.inf3");
    } catch (const error&) {
    } catch (const tinybind::err&) {
    }
    return 0;
}

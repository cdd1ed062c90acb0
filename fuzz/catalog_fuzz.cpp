// The product catalog: the input is products.inf3; whatever follows a
// "\n--8<--\n" line becomes p.inf3, which the catalog can name as a product or
// add-on file. A catalog that asks for a newer installer is an answer, not a
// fault.

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "catalog/BuildManager.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "fuzz/fuzz_support.h"
#include "patches/SelfUpgrade.h"
#include "sources/FileFetcher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const std::vector<std::string> files = fuzz::split(data, size, "\n--8<--\n", 2);
    fuzz::writeFile("source/products.inf3", files[0]);
    fuzz::writeFile("source/p.inf3", files[1]);
    try {
        FileFetcher fetcher(fuzz::workDir() + "source/", fuzz::workDir() + "target/");
        fetcher.quiet = true;
        BuildManager catalog(fetcher, "products.inf3");
    } catch (const error&) {
    } catch (const tinybind::err&) {
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
    }
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::system(("mkdir -p " + fuzz::workDir() + "source " + fuzz::workDir() + "target").c_str());
    return 0;
}

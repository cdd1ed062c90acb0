// Build descriptions: the input is the description file. An accepted
// description hands its packages to whoever loads it, here the target; a
// description that asks for a newer installer is an answer, not a fault.

#include <cstdint>
#include <string>
#include <vector>

#include "catalog/BuildInfFile.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "fuzz/fuzz_support.h"
#include "packages/Package.h"
#include "patches/SelfUpgrade.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const std::string path =
        fuzz::writeFile("build.inf3", std::string(reinterpret_cast<const char*>(data), size));
    try {
        BuildInfFile description(path, "build.inf3");
        std::vector<const std::vector<Package*>*> lists = {
            &description.bootstrapper_packages, &description.update_packages, &description.thirdparty_packages,
            &description.ext_catalog_packages};
        for (const BuildInfFile::component_ptr& c : description.components) {
            lists.push_back(&c->packages);
            lists.push_back(&c->bootstrapper_packages);
        }
        for (const std::vector<Package*>* list : lists)
            for (Package* p : *list) delete p;
    } catch (const error&) {
    } catch (const tinybind::err&) {
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
    }
    return 0;
}

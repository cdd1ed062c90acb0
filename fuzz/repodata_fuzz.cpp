// Repository metadata: the input is repodata/repomd.xml; what follows a
// "\n--8<--\n" line is the primary list, and what follows a second one the
// file list (both named by a repomd.xml that points at
// repodata/primary.xml and repodata/filelists.xml).

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/tinybind.h"
#include "fuzz/fuzz_support.h"
#include "packages/Repository.h"
#include "sources/SourceRepodata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const std::vector<std::string> files = fuzz::split(data, size, "\n--8<--\n", 3);
    fuzz::writeFile("repo/repodata/repomd.xml", files[0]);
    fuzz::writeFile("repo/repodata/primary.xml", files[1]);
    fuzz::writeFile("repo/repodata/filelists.xml", files[2]);
    try {
        Repository repository;
        SourceRepodata source(&repository, fuzz::workDir() + "repo/", "", "", fuzz::workDir() + "target/");
        source.doGetBrief();
        source.doGetFull();
    } catch (const error&) {
    } catch (const tinybind::err&) {
    }
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::system(("mkdir -p " + fuzz::workDir() + "repo/repodata " + fuzz::workDir() + "target").c_str());
    return 0;
}

// The installed-package read as a run of the installer does it: this
// machine's package database through SourceSysDeb into a Repository, in a
// process of its own, so that scripts/bench.sh can time it whole next to
// `dpkg-query -W`.
//
//     installed_bench [LOG]     the log goes to LOG (default /tmp/installed_bench.log)
//
// Prints the number of packages read.

#include <cstdio>

#include "common/Log.h"
#include "packages/Repository.h"
#include "packages/SourceSysDeb.h"

int main(int argc, char** argv) {
    Log::open(argc > 1 ? argv[1] : "/tmp/installed_bench.log", true);
    Repository repo;
    SourceSysDeb system(&repo);
    repo.readBrief();
    std::printf("%zu installed packages\n", repo.pkgList.size());
    return 0;
}

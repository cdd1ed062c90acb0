#ifndef MORDIVAL_SOURCES_PRODUCTINF3FILEGUARD_H
#define MORDIVAL_SOURCES_PRODUCTINF3FILEGUARD_H

// A build description file (".inf3") of the update source, fetched for one
// run and watched: when the run fails, the guard fetches the file again and,
// when it has changed, tells the administrator that the update source
// published a new build meanwhile (the failure may be gone with it) and
// raises newBuildAvailable, on which the console wizard offers to start over.
//
// The catalog loader makes one guard per loaded build and keeps them, held
// by shared pointers, in a list that its driver releases at the end of the
// run; the build description is read from localPath.

#include <atomic>
#include <string>

#include "sources/FileFetcher.h"

class ProductInf3FileGuard {
public:
    // Fetches the file through a copy of `fetcher` (always downloaded from a
    // network source; used in place from a local one) and records its digest.
    // Throws the fetcher's errors, and "err_md5_pre" when the digest of the
    // copy cannot be computed.
    ProductInf3FileGuard(const FileFetcher& fetcher, const std::string& fileName);
    // While a failure propagates (and the run is not being cancelled), the
    // re-check; otherwise nothing. Never throws.
    ~ProductInf3FileGuard();
    ProductInf3FileGuard(const ProductInf3FileGuard&) = delete;
    ProductInf3FileGuard& operator=(const ProductInf3FileGuard&) = delete;

    // Fetches the file again and, when it changed, says so and raises
    // newBuildAvailable. For a driver that handles a failure and goes on
    // (the destructor's check comes only when the guard goes). Never throws;
    // true when this file changed.
    bool checkForNewBuild() noexcept;

    FileFetcher fetcher;    // the guard's own copy
    std::string fileName;   // relative to the update source
    std::string localPath;  // where the fetched file is
    std::string md5;        // 32 lower-case hexadecimal digits

private:
    bool recheck();
};

// Set by a guard that found a changed build description. The console wizard
// clears it when it reads the catalog again, so that only a build published
// after that is offered.
extern std::atomic<bool> newBuildAvailable;

#endif

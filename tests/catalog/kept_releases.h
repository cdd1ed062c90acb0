#ifndef MORDIVAL_TESTS_CATALOG_KEPT_RELEASES_H
#define MORDIVAL_TESTS_CATALOG_KEPT_RELEASES_H

// In a catalog the releases own their builds and a build only points back to
// its release. A test that makes a release by hand and keeps nothing but its
// builds hands the release to keepRelease, which holds it, as the catalog
// would, until the test program ends.

#include <memory>
#include <vector>

#include "catalog/Release.h"

namespace catalog_test {

inline const std::shared_ptr<Release>& keepRelease(const std::shared_ptr<Release>& release) {
    static std::vector<std::shared_ptr<Release>> kept;
    kept.push_back(release);
    return release;
}

}  // namespace catalog_test

#endif

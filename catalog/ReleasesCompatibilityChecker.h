#ifndef MORDIVAL_CATALOG_RELEASESCOMPATIBILITYCHECKER_H
#define MORDIVAL_CATALOG_RELEASESCOMPATIBILITYCHECKER_H

// Checks the selected releases pair by pair before anything is loaded:
// products that must not share a server (an error), and releases that
// declare a better partner version than the one selected (a warning).
//
//     ReleasesCompatibilityChecker checker(catalog, repository);
//     catalog.accept(checker);
//     if (checker.isError()) throw error(2, 1, 1, 1) << checker.incompatible.str();

#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "catalog/BuildManager.h"

class Repository;

class ReleasesCompatibilityChecker : public BuildManager::Visitor {
public:
    struct Recommendation {
        std::string productId;
        std::string productName;
        std::string bestVersion;      // the version part
        std::string selectedVersion;  // the version part
    };
    struct Entry {
        std::string productId;
        std::string productName;
        std::string version;  // of the selected release, the version part
        std::vector<Recommendation> recommendations;
    };

    std::ostringstream recommendation;  // starts with a line break when not empty
    std::vector<Entry> recommendations;
    std::ostringstream incompatible;    // line breaks between lines only

    ReleasesCompatibilityChecker(BuildManager& catalog, Repository& repository);
    ~ReleasesCompatibilityChecker() override;

    void visitRelease(const ReleasePtr& release) override;

    bool isError() const;
    // Whether some release of a's product in the catalog names b's product in
    // its best-with links. Internal error when both are of one product.
    bool isBestWith(const Release& a, const Release& b);
    void reportBest(const Release& primary, const Release& secondary);
    void reportIncompatible(const Release& primary, const Release& secondary);

private:
    BuildManager& catalog_;
    Repository& repository_;  // kept for callers' symmetry; the check does not read it
    // (product id, partner product id) of every best-with link in the
    // catalog, gathered on the first question so that each pair costs a lookup.
    std::set<std::pair<std::string, std::string>> bestWithPairs_;
    bool pairsReady_ = false;
};

#endif

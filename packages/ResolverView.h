#ifndef MORDIVAL_PACKAGES_RESOLVERVIEW_H
#define MORDIVAL_PACKAGES_RESOLVERVIEW_H

// The resolver's window on a repository.
//
// A resolution changes its repository in one way only: it adds dummy removers
// (Repository::addRemoverFor), which join the package list and the obsoletes
// relation. A trial resolution must see the repository as it is plus its own
// removers, and must leave the caller's repository untouched. Copying the
// whole repository for every trial would cost its full size each time; a
// layer over it costs only what the trial adds:
//
//   - the top view writes through to the repository;
//   - a trial's view is a layer over its parent's view; the removers it makes
//     live in the layer, and every lookup sees the parent's answer followed by
//     the layer's additions, in the order a copied repository would give.
//
// Everything else (names, provides, conflicts, requirers, installed packages)
// is read from the repository itself: removers never take part in those
// indexes, since Repository::addRemoverFor marks none of them stale.
//
// Also here: the identity order over package objects, a fixed total order
// (first registration; a repository's packages in list order) that the
// resolver uses for its black list and its last tie-break, so that runs are
// reproducible, unlike an order of addresses.
//
// Defined in packages/ResolverView.cpp.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "packages/Package.h"
#include "packages/Repository.h"

// The position of the package in the process-wide identity order; a package
// seen for the first time is placed after all others.
std::uint64_t package_identity(const Package* p);
// Places the packages not yet ordered, in the order given.
void package_identity_register(const std::vector<Package*>& packages);

struct PackageIdentityLess {
    bool operator()(const Package* a, const Package* b) const {
        return a != b && package_identity(a) < package_identity(b);
    }
};

class ResolverView {
public:
    // The top view: removers go into the repository itself.
    explicit ResolverView(Repository& repository);
    // A layer over parent (which must outlive it).
    explicit ResolverView(ResolverView& parent);
    ResolverView(const ResolverView&) = delete;
    ResolverView& operator=(const ResolverView&) = delete;

    Repository& repository() const { return base_; }
    bool isLayer() const { return parent_ != nullptr; }

    // Package count of the repository as this view sees it.
    std::size_t packageCount() const;
    // Number of removers visible here (the repository's and every layer's).
    std::size_t removerCount() const;
    // The removers made by the layers (outermost first); empty for the top view.
    std::vector<Package*> layerRemovers() const;

    // The remover of the name: an existing one (repository or any layer),
    // else a new one, in the repository for the top view and in this layer
    // otherwise. `created` tells whether it is new.
    Package* addRemoverFor(const std::string& name, bool* created = nullptr);

    // Who obsoletes q: the repository's answer, then the layers' removers.
    std::vector<Package*> getObsoleters(const Package* q);
    // What p obsoletes (for a layer's remover, what it obsoleted when made).
    std::vector<Package*> getObsoletedBy(const Package* p);

private:
    const std::vector<Package*>* ownObsoleters(const Package* q) const;
    const std::vector<Package*>* ownObsoletedBy(const Package* p) const;
    Package* findRemover(const std::string& name) const;

    Repository& base_;
    ResolverView* parent_;
    std::map<std::string, Package*> removers_;
    std::vector<Package*> removerList_;
    std::unordered_map<const Package*, std::vector<Package*>> obsoleters_;   // q -> this layer's removers
    std::unordered_map<const Package*, std::vector<Package*>> obsoletedBy_;  // this layer's remover -> qs
};

#endif

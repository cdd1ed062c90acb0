/*
 * Numbers packages in a process-wide order of first sight, and answers questions about obsoletes
 * and dummy removers for a stack of trial layers over one repository. A call on a layer climbs
 * through parent_ until the top view reads base_. Counts and obsoleter lists then gain each
 * layer's own part on the way back, while a search for one remover stops at the first layer that
 * knows it. Only addRemoverFor changes a view, and it fills the maps and removerList_ together so
 * that these answers agree.
 */
#include "packages/ResolverView.h"

#include <mutex>
#include <unordered_set>

#include "common/Log.h"
#include "packages/resolver_log.h"

// ---- identity order ----

namespace {

struct IdentityTable {
    std::mutex mutex;
    std::unordered_map<const Package*, std::uint64_t> number;
};

IdentityTable& identityTable() {
    // Never deleted, so code that runs during static destruction can still ask for a number. The
    // key is an address, so a number means its package only while that package is alive.
    static IdentityTable* table = new IdentityTable;  // lives as long as the packages do
    return *table;
}

}  // namespace

std::uint64_t package_identity(const Package* p) {
    IdentityTable& t = identityTable();
    // Held over both the search and the insertion; otherwise two threads could give two packages
    // the same number.
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.number.find(p);
    if (it != t.number.end()) return it->second;
    const std::uint64_t n = t.number.size();
    t.number.emplace(p, n);
    return n;
}

void package_identity_register(const std::vector<Package*>& packages) {
    IdentityTable& t = identityTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    // The size is read before the insertion and emplace ignores a known key, so numbers stay
    // dense: A, B, A, C on an empty table gives 0, 1, 2 for A, B, C.
    for (const Package* p : packages) t.number.emplace(p, t.number.size());
}

// ---- the view ----

ResolverView::ResolverView(Repository& repository) : base_(repository), parent_(nullptr) {}

ResolverView::ResolverView(ResolverView& parent) : base_(parent.base_), parent_(&parent) {}

std::size_t ResolverView::packageCount() const {
    // removerList_ stays empty in the top view, whose removers go into the repository, so no
    // remover is counted twice.
    return (parent_ ? parent_->packageCount() : base_.pkgList.size()) + removerList_.size();
}

std::size_t ResolverView::removerCount() const {
    return (parent_ ? parent_->removerCount() : base_.removers.size()) + removerList_.size();
}

std::vector<Package*> ResolverView::layerRemovers() const {
    std::vector<Package*> all = parent_ ? parent_->layerRemovers() : std::vector<Package*>();
    all.insert(all.end(), removerList_.begin(), removerList_.end());
    return all;
}

Package* ResolverView::findRemover(const std::string& name) const {
    auto own = removers_.find(name);
    if (own != removers_.end()) return own->second;
    if (parent_) return parent_->findRemover(name);
    auto known = base_.removers.find(name);
    return known == base_.removers.end() ? nullptr : known->second;
}

Package* ResolverView::addRemoverFor(const std::string& name, bool* created) {
    if (created) *created = false;
    if (Package* existing = findRemover(name)) return existing;
    if (!parent_) {
        Package* remover = base_.addRemoverFor(name);
        package_identity(remover);
        if (created) *created = true;
        return remover;
    }

    // What the repository would make, kept in this layer.
    Package* remover = new Package("dummy_obsoleter_" + name, "0.0");
    remover->setType('d');
    remover->setFileName("dummy_remover_for_" + name);
    remover->addObsolete(name);
    // Creates the entry even if no target follows, so getObsoletedBy answers for this remover
    // here, with an empty list, and does not ask the parent. The reference survives later
    // insertions into the map.
    std::vector<Package*>& targets = obsoletedBy_[remover];
    std::unordered_set<const Package*> entered;
    for (const DependencyPtr& obsolete : remover->obsoletesList()) {
        for (Package* q : base_.obsoleteTargets(obsolete)) {
            if (q->name() == remover->name()) continue;
            // A package reached through more than one obsolete is entered once, which keeps both
            // directions of the relation free of duplicates.
            if (!entered.insert(q).second) continue;
            targets.push_back(q);
            obsoleters_[q].push_back(remover);
        }
    }
    RLOG(3) << "addRemoverFor: add package for obsolete " << name;
    removers_[name] = remover;
    removerList_.push_back(remover);
    package_identity(remover);
    if (created) *created = true;
    return remover;
}

const std::vector<Package*>* ResolverView::ownObsoleters(const Package* q) const {
    auto it = obsoleters_.find(q);
    return it == obsoleters_.end() ? nullptr : &it->second;
}

const std::vector<Package*>* ResolverView::ownObsoletedBy(const Package* p) const {
    auto it = obsoletedBy_.find(p);
    return it == obsoletedBy_.end() ? nullptr : &it->second;
}

std::vector<Package*> ResolverView::getObsoleters(const Package* q) {
    std::vector<Package*> all;
    if (parent_) {
        all = parent_->getObsoleters(q);
    } else {
        Repository::PackageRange r = base_.getObsoleters(q);
        all.assign(r.begin(), r.end());
    }
    if (const std::vector<Package*>* own = ownObsoleters(q)) all.insert(all.end(), own->begin(), own->end());
    return all;
}

std::vector<Package*> ResolverView::getObsoletedBy(const Package* p) {
    // A remover belongs to the one layer that made it, so its own entry is the whole answer and
    // nothing from the parent is added.
    if (const std::vector<Package*>* own = ownObsoletedBy(p)) return *own;
    if (parent_) return parent_->getObsoletedBy(p);
    Repository::PackageRange r = base_.getObsoletedBy(p);
    return std::vector<Package*>(r.begin(), r.end());
}

// Checks against installed packages: installing a package must not leave an
// installed package with a requirement nothing meets, nor keep a conflict
// with one. Each broken relation is repaired, in a fixed order, by a
// "solution": a synthetic requirement whose resolvers are the acceptable
// repair packages, settled like any other requirement. Removing the installed
// package is the last resort.

#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "common/error.h"
#include "messages/format.h"
#include "packages/PkgManager.h"
#include "packages/PkgManagerImpl.h"

using pkgmanager_detail::printed;

namespace {

// Problems already reported in this process: each warning is written once,
// the repair is attempted every time.
struct ReportedProblems {
    // Guards the three sets below. The first... helpers hold it for a single insert and release it
    // before the caller writes its warning.
    std::mutex mutex;
    PkgManager::DependencySet upgradeBreakages;
    PkgManager::DependencySet obsoleteBreakages;
    // Keyed by name alone, so another version of the same package brings no second warning. Both
    // conflict checks share the set: a name reported in one direction stays quiet in the other.
    std::set<std::string> conflictNames;
};

// Created on the first call and never deleted, so the sets stay usable even while other static
// objects are destroyed at exit.
ReportedProblems& reported() {
    static ReportedProblems* problems = new ReportedProblems;  // for the whole process
    return *problems;
}

// The second member of the insert result is true only when the entry was not in the set yet, so
// testing and marking are one step under the lock.
bool firstUpgradeBreakage(const DependencyPtr& d) {
    ReportedProblems& r = reported();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.upgradeBreakages.insert(d).second;
}

bool firstObsoleteBreakage(const DependencyPtr& d) {
    ReportedProblems& r = reported();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.obsoleteBreakages.insert(d).second;
}

bool firstConflict(const std::string& name) {
    ReportedProblems& r = reported();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.conflictNames.insert(name).second;
}

// The label only describes the repair. The caller adds the acceptable packages as resolvers and
// then hands the result to completeSolution.
DependencyPtr synthetic(const std::string& label) { return DependencyPtr(new DependencyLogical(label, nullptr)); }

// Asks for resolvers by rising index until a null one marks the end. The result is a snapshot, so
// callers walk a fixed list whatever their loop bodies do to the requirement.
std::vector<DependencyPtr> resolversOf(const DependencyPtr& d) {
    std::vector<DependencyPtr> all;
    for (unsigned k = 0;; ++k) {
        DependencyPtr r = d->getResolver(k);
        if (!r) break;
        all.push_back(r);
    }
    return all;
}

// Callers loop over this copy because the repairs in their loop bodies can add removers and
// necessary packages; the set of packages to visit is fixed beforehand.
std::vector<Package*> copyOf(const Repository::PackageRange& range) {
    return std::vector<Package*>(range.begin(), range.end());
}

bool sameArch(const Package* a, const Package* b) { return std::strcmp(a->arch(), b->arch()) == 0; }

}  // namespace

// True means the repair has been taken up, not that it is settled: when selectBestResolvers cannot
// decide yet, the requirement is deferred and the caller still stops trying other repairs. False
// means there was no candidate at all, and the caller goes on to its next kind of repair.
bool PkgManager::completeSolution(const DependencyPtr& s, bool added) {
    if (!added) return false;
    if (!selectBestResolvers(s, level, true)) deferDependency(s);
    return true;
}

// Equal names match, and so do two four-letter names of the form i?86: "i586" and "i686" are
// compatible, "i686" and "x86_64" are not. The second character is not checked.
bool PkgManager::archCompatible(const std::string& x, const std::string& y) {
    if (x == y) return true;
    auto i86 = [](const std::string& a) { return a.size() == 4 && a[0] == 'i' && a[2] == '8' && a[3] == '6'; };
    return i86(x) && i86(y);
}

// Looks for the same name and version as pkg in another architecture that still meets d. With pkg
// foo 2.0 x86_64, a resolver owned by foo 2.0 i686 is accepted, while one owned by foo 1.0 i686 is
// not.
bool PkgManager::archModeSolution(const DependencyPtr& d, Package* pkg) {
    const DependencyPtr s = synthetic(printed(*d) + " of " + pkg->fullName() + " for arch_mode_solution");
    bool added = false;
    for (const DependencyPtr& r : resolversOf(d)) {
        Package* owner = r->master();
        if (isBlack(owner, false)) continue;
        if (owner->name() != pkg->name() || !version_equal(owner->version(), pkg->version()) || sameArch(owner, pkg))
            continue;
        // Adds the very provision that meets d, not the owner's selfProvide, since other
        // provisions of the owner say nothing about d.
        s->addResolver(r);
        added = true;
    }
    return completeSolution(s, added);
}

// The ">=" appears only in the label. Candidates must have exactly the version of pkg, in whatever
// architecture, so the caller picks the target version beforehand with findNewerNonBlackPackage.
bool PkgManager::upgradeModeSolution(Package* pkg) {
    const DependencyPtr s =
        synthetic(std::string(pkg->name()) + " >= " + pkg->version().toString() + " for upgrade_mode_solution");
    const std::vector<Package*> same = copyOf(repository.findByName(pkg->name()));
    if (!same.empty()) RLOG(3) << "Upgrade mode solution: select from packages:";
    bool added = false;
    for (Package* b : same) {
        if (isBlack(b, false)) continue;
        RLOG(3) << " " << *b;
        if (!version_equal(b->version(), pkg->version())) continue;
        // The self-provide stands for the package as a whole, so choosing this resolver chooses
        // that build.
        s->addResolver(b->selfProvide());
        added = true;
    }
    return completeSolution(s, added);
}

// Keeps the requirer and looks for another package to meet d. The accepted resolvers are added to
// a clone, so this narrowed choice is settled apart from d itself.
bool PkgManager::replaceModeSolution(const DependencyPtr& d, Package* oldPkg, Package* newPkg) {
    RLOG(3) << "   try search replace mode solution. select from:";
    const DependencyPtr s = d->clone();
    bool added = false;
    for (const DependencyPtr& r : resolversOf(d)) {
        Package* g = r->master();
        if (isBlack(g, false)) continue;
        bool take;
        if (g->name() == oldPkg->name()) {
            // With old foo 1.0 i586 and new foo 2.0 x86_64, the first test takes foo 2.0 i686 and
            // the second takes foo 1.5 i686. Refused are foo 1.0 i586, the version being replaced,
            // and foo 2.0 x86_64, which fails both tests on its architecture.
            take = (version_equal(g->version(), newPkg->version()) && !sameArch(g, newPkg)) ||
                   (version_greater(g->version(), oldPkg->version()) && archCompatible(g->arch(), oldPkg->arch()));
        } else {
            // A package of another name is accepted on the strength of resolving d alone; its
            // version and architecture are not compared.
            take = true;
        }
        if (!take) continue;
        RLOG(3) << *r;
        s->addResolver(r);
        added = true;
    }
    if (!added) {
        RLOG(3) << "<nothing>, return false";
        return false;
    }
    return completeSolution(s, true);
}

// Replaces pkg by a package that obsoletes it. Installed obsoleters are passed over, because
// choosing one would bring in nothing new.
bool PkgManager::obsoleteModeSolution(Package* pkg) {
    RLOG(3) << "   try obsoleteModeSolution, select from:";
    const std::vector<Package*> obsoleters = obsoletersOf(pkg);
    if (obsoleters.empty()) {
        RLOG(3) << "<nothing>, return false";
        return false;
    }
    const DependencyPtr s = synthetic("obsolete_mode_solution for " + std::string(pkg->name()));
    bool candidates = false;
    bool added = false;
    for (Package* q : obsoleters) {
        if (isBlack(q, false)) continue;
        if (q->type() == 's') {
            RLOG(3) << " [skip_system]" << *q;
            continue;
        }
        RLOG(3) << "  " << *q;
        // Set before the obsoletes are compared, so it only decides which log line is written. If
        // no entry matches pkg, added stays false and completeSolution returns false.
        candidates = true;
        for (const DependencyPtr& obsolete : q->obsoletesList()) {
            if (obsolete->isSatisfiedBy(*pkg)) {
                s->addResolver(obsolete);
                added = true;
                // One matching entry is enough to make q a candidate; going on could list the same
                // package several times.
                break;
            }
        }
    }
    if (!candidates) {
        RLOG(3) << "   obsoleteModeSolution- none obsoleters found, false.";
        return false;
    }
    RLOG(3) << " with selectBestResolvers.";
    return completeSolution(s, added);
}

// Throws when removals are not allowed; the checks catch that only to log the context and pass it
// on. A requested package gets no remover, and the call then returns normally.
void PkgManager::removeModeSolution(Package* pkg) {
    if (!options_.removePackagesTree) throw error(5, 1, 1, 2) << msgf("err_deps_badpkg", pkg->fullName());
    if (!isRequested(pkg)) createRemover(pkg->name());
}

void PkgManager::createRemover(const std::string& name) {
    bool created = false;
    Package* remover = view_.addRemoverFor(name, &created);
    // Only a newly made remover is noted, with the current step, so that a restart can mark the
    // steps whose reads it touches. This comes before the append so that the note exists even if
    // the append throws.
    if (created && replay_->active) replay_->newRemovers.emplace_back(remover, replay_->step());
    try {
        appendNecessaryPackage(remover);
    } catch (const error&) {
        RLOG(1) << "Could not create remover for " << name;
        throw;
    }
}

// True only if p requires o and every resolver of every requirement of p is the same build as o. A
// single resolver from elsewhere, even for an unrelated requirement, makes it false; a requirement
// without resolvers does not count against it.
bool PkgManager::dependsOnlyOn(Package* p, Package* o) {
    if (!p->requiresPackage(o)) return false;
    for (const DependencyPtr& require : p->requiresList()) {
        for (const DependencyPtr& r : resolversOf(require)) {
            const Package* owner = r->master();
            // Compares name, version and architecture rather than the pointer, so a repository
            // copy of the installed build counts as o too.
            if (owner->name() != o->name() || !version_equal(owner->version(), o->version()) || !sameArch(owner, o))
                return false;
        }
    }
    return true;
}

// Finds the installed older builds that pkg would replace and passes each of their installed
// requirers to fixHardwiredDependency. Builds of an incompatible architecture are left out, as pkg
// does not take their place.
void PkgManager::findIndirectHardwiredDeps(Package* pkg) {
    RLOG(3) << "  find indirect hardwired dependencies for " << *pkg;
    for (Package* q : copyOf(repository.findByName(pkg->name()))) {
        if (q->type() != 's') continue;
        if (q->version().compare(pkg->version()) >= 0) continue;  // neither greater nor equal
        if (!archCompatible(q->arch(), pkg->arch())) continue;
        bool any = false;
        for (Package* r : copyOf(repository.getRequirers(q))) {
            if (r->type() != 's') continue;
            any = true;
            try {
                fixHardwiredDependency(pkg, q, r);
            } catch (const error&) {
                RLOG(1) << "Failed to check whether it is necessary to upgrade " << *r << " along with upgrade of "
                        << *q << " by " << *pkg;
                throw;
            }
        }
        if (!any) RLOG(2) << "  No packages that requires older version, skipped";
    }
}

// Tries repairs from the mildest to the harshest: another architecture of the new package, a newer
// requirer, another provider, an obsoleter of the requirer, and finally its removal. The first
// success ends the work on this requirer; after a removal the loop goes on to the next
// requirement.
void PkgManager::fixHardwiredDependency(Package* newPkg, Package* oldPkg, Package* requirer) {
    const std::vector<DependencyPtr> requires(requirer->requiresList());
    for (const DependencyPtr& d : requires) {
        // Only requirements that the old package meets and the new one does not are broken by the
        // upgrade.
        if (!oldPkg->isProviding(d.get()) || newPkg->isProviding(d.get())) continue;
        RLOG(3) << "Hardwired package detected: dependency '" << *d << "' of package " << *requirer
                << " is resolved by old " << *oldPkg << " but not resolved by necessary " << *newPkg;
        try {
            if (archModeSolution(d, newPkg)) return;
        } catch (const error&) {
            RLOG(1) << "Upgrade of " << *requirer << " is necessary, but " << *d << " is resolved "
                    << " only by " << *oldPkg << " package";
            throw;
        }

        // If nothing newer exists, or it is refused below, control falls through to the repairs
        // that follow.
        if (Package* newer = findNewerNonBlackPackage(requirer)) {
            RLOG(3) << "  newer non-blacklisted found: " << *newer;
            // A newer requirer that pins the old version again (a requirement
            // that only packages of the library's name meet, none of them the
            // new one) would not help.
            bool acceptable = true;
            for (const DependencyPtr& e : newer->requiresList()) {
                bool ownedByNew = false;
                bool allOfName = true;
                for (const DependencyPtr& r : resolversOf(e)) {
                    if (isBlack(r->master(), true)) continue;
                    if (r->master() == newPkg) ownedByNew = true;
                    // Compares the name of the resolving provision, not of its owner. One usable
                    // resolver under another name is enough to clear the flag.
                    if (r->name() != newPkg->name()) allOfName = false;
                }
                // With new foo 2.0, a requirement resolved only by foo 1.0 refuses the newer
                // requirer. So does one whose resolvers are all black-listed or that has none,
                // because both flags then keep their starting values.
                if (!ownedByNew && allOfName) {
                    acceptable = false;
                    break;
                }
            }
            if (acceptable && upgradeModeSolution(newer)) return;
        }
        if (replaceModeSolution(d, oldPkg, newPkg)) return;
        if (obsoleteModeSolution(requirer)) return;

        if (firstUpgradeBreakage(d))
            RLOG(2) << "Unresolved dependency: necessary package " << *newPkg << " has older version " << *oldPkg
                    << ". After upgrade we will have unresolved dependency '" << *d << "' of package " << *requirer
                    << ", add to removable list " << requirer->name();
        try {
            removeModeSolution(requirer);
        } catch (const error&) {
            RLOG(1) << "A dependency problem is found: an older version of required package " << *newPkg
                    << " is installed (" << *oldPkg << ") "
                    << ". After upgrade procedure the dependency '" << *d << "' of package " << *requirer
                    << " will be unresolved. Try to add to removable list " << requirer->name();
            throw;
        }
    }
}

// Walks from each installed package that pkg obsoletes to its installed requirers, and repairs
// each requirement which that package satisfied and nothing necessary takes over.
void PkgManager::findIndirectObsoletesDeps(Package* pkg) {
    RLOG(3) << "  find indirect obsoletes dependency for " << *pkg;
    const std::vector<Package*> obsoleted = view_.getObsoletedBy(pkg);
    if (obsoleted.empty()) {
        RLOG(3) << "    this package have no obsoletes";
        return;
    }
    for (Package* o : obsoleted) {
        if (o->type() != 's') {
            RLOG(3) << "    skip not system " << *o;
            continue;
        }
        RLOG(3) << "    fix all requires for " << *o;
        for (Package* r : copyOf(repository.getRequirers(o))) {
            if (r->type() != 's') continue;
            const std::vector<DependencyPtr> requires(r->requiresList());
            for (const DependencyPtr& d : requires) {
                if (!d->isSatisfiedBy(*o)) continue;

                bool stillMet = false;
                for (const DependencyPtr& provide : repository.regenProvides(d)) {
                    Package* owner = provide->master();
                    // Only a provider already in the necessary list counts. One that is merely
                    // installed or available does not end the search here; it can still be chosen
                    // later by replaceModeSolution.
                    if (owner != o && d->matches(provide) && inNecessaryList(owner)) {
                        stillMet = true;
                        break;
                    }
                }
                if (stillMet) continue;

                bool replaced = false;
                for (Package* obsoleter : obsoletersOf(r)) {
                    // If a necessary package that is not yet installed obsoletes r, then r itself
                    // goes away and its requirement no longer matters.
                    if (!inNecessaryList(obsoleter)) continue;
                    if (obsoleter->type() == 's') {
                        RLOG(3) << " [skip-system]" << *obsoleter;
                    } else {
                        RLOG(3) << "      There is obsoleter " << *obsoleter << " for " << *r << " in necessaryList";
                        replaced = true;
                    }
                }
                if (replaced) {
                    RLOG(3) << "      so no need to fix " << *r;
                    continue;
                }

                RLOG(3) << "      fix obsoleted requires '" << *d << "' from " << *r;
                Package* newer = findNewerNonBlackPackage(r);
                bool fixed = false;
                // A newer version that depends on nothing but o would need the obsoleted package
                // again, so it is not tried.
                if (newer && !dependsOnlyOn(newer, o)) {
                    RLOG(2) << "We also need to install " << *newer << " because " << *pkg << " obsoletes " << *o
                            << " which is needed for " << *r;
                    fixed = upgradeModeSolution(newer);
                }
                // Unlike in fixHardwiredDependency, an obsoleter of the requirer is tried before
                // another provider. Changing the order changes which packages get chosen.
                if (fixed || obsoleteModeSolution(r)) continue;
                if (replaceModeSolution(d, o, pkg)) continue;

                if (firstObsoleteBreakage(d))
                    RLOG(2) << "Unresolved obsoletes: necessary package " << *pkg << " obsoletes package " << *o
                            << ". After installation of necessary package we will have the dependency '" << *d
                            << "' of package " << *r << " unresolved, add to removable " << r->name();
                try {
                    removeModeSolution(r);
                } catch (const error&) {
                    RLOG(1) << "A dependency problem is found: the required package " << *pkg << " obsoletes " << *o
                            << " package."
                            << ". After installation the dependency '" << *d << "' of package " << *r
                            << " will be unresolved. Try to add to removable " << r->name();
                    throw;
                }
            }
        }
    }
}

// Handles installed packages that getConflicts reports for pkg. There is no requirement to meet in
// another way, so the repairs are a newer version, an obsoleter, or removal.
void PkgManager::findIndirectConflicts(Package* pkg) {
    RLOG(3) << "  find indirect conflicts dependency for " << *pkg;
    for (Package* c : copyOf(repository.getConflicts(pkg))) {
        if (c->type() != 's') continue;
        RLOG(3) << "Found conflict with " << *c;
        Package* newer = findNewerNonBlackPackage(c);
        // The newer version must itself be free of the conflict, or the upgrade would only move
        // the problem. The tests run left to right, so a null newer never reaches isConflicting.
        bool fixed = newer && !repository.isConflicting(pkg, newer) && upgradeModeSolution(newer);
        if (fixed || obsoleteModeSolution(c)) continue;
        if (firstConflict(c->name()))
            RLOG(2) << "Unresolved conflict: necessary package " << *pkg << " conflicts with " << *c
                    << ". There is no upgrade solution or obsoleter for " << c->name() << ", adding to removable list "
                    << c->name();
        try {
            removeModeSolution(c);
        } catch (const error&) {
            RLOG(1) << "A dependency problem is found: required package " << *pkg << " conflicts with " << *c
                    << ". No upgrade or obsolete solution was found for " << c->name() << ". Try to add "
                    << c->name() << " to removable list.";
            throw;
        }
    }
}

// The same repairs for the opposite direction, where the installed package is the one that
// declares the conflict.
void PkgManager::findIndirectBackConflicts(Package* pkg) {
    RLOG(3) << "  find indirect back conflicts for " << *pkg;
    for (Package* c : copyOf(repository.getConflictedBy(pkg))) {
        if (c->type() != 's') continue;
        Package* newer = findNewerNonBlackPackage(c);
        bool fixed = newer && !repository.isConflicting(pkg, newer) && upgradeModeSolution(newer);
        if (fixed || obsoleteModeSolution(c)) continue;
        if (firstConflict(c->name()))
            RLOG(2) << "Unresolved conflict: the other package " << *c << " conflicts with necessary package " << *pkg
                    << ". There is no upgrade or obsoleter solution,"
                    << " add to removable list " << c->name();
        try {
            removeModeSolution(c);
        } catch (const error&) {
            RLOG(1) << "A dependency problem was found: the package " << *c << " conflicts with required package "
                    << *pkg << ". No upgrade or obsolete solution was found."
                    << " Try to add " << c->name() << " to removable list";
            throw;
        }
    }
}

// Keeps the architectures of a package at one version. If foo 1.0 is installed for i686 and x86_64
// and pkg is foo 2.0 x86_64, the set holds only i686, and foo 2.0 i686 is added as well.
void PkgManager::findIndirectArchDeps(Package* pkg) {
    RLOG(3) << "  find indirect arch deps for " << *pkg;
    const std::vector<Package*> same = copyOf(repository.findByName(pkg->name()));
    std::set<std::string> archs;
    for (const Package* q : same) {
        if (q->type() != 's' || sameArch(q, pkg)) continue;
        if (q->version().compare(pkg->version()) < 0) archs.insert(q->arch());
    }
    if (archs.empty()) return;
    for (Package* p : same) {
        if (isBlack(p, false)) continue;
        // The architecture of pkg is never in the set, so pkg is not appended again. If no build
        // matches, nothing is added and no error is raised.
        if (!version_equal(p->version(), pkg->version()) || !archs.count(p->arch())) continue;
        appendNecessaryPackage(p);
    }
}

// Provider choice: which of the packages that meet a requirement to take, and
// the trial resolutions that settle the hardest choices.

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/intern_string.h"
#include "packages/PkgManager.h"
#include "packages/PkgManagerImpl.h"
#include "packages/Source.h"

using pkgmanager_detail::printed;

// Tries to settle d at decision level lvl. True means nothing is left to do: d was already
// resolved, its providers were handed to appendNecessaryPackage, or it is an rpmlib capability
// with no candidate. False means this level could not decide, and in that case nothing has been
// appended. The double loop sets each usable provider against the others, with cmpPriority for
// packages of one name and smartGravity for different names.
bool PkgManager::selectBestResolvers(const DependencyPtr& d, int lvl, bool skipResolvedTest) {
    TraceScope trace(TraceScope::enabled() ? "selectBestResolvers: resolve '" + printed(*d) + "'" : std::string());
    if (!skipResolvedTest && resolvedDependencies.count(d)) {
        RLOG(3) << "selectBestResolvers: resolve '" << *d << "': is already resolved, skipped.";
        return true;
    }
    // Shared ending for a kept answer and a fresh choice. The dependency is noted as resolved
    // before the appends, so the mark already stands while appendNecessaryPackage runs, and it is
    // not taken back here if an append throws.
    auto settle = [&](const std::vector<Package*>& chosen) {
        noteResolved(d);
        for (Package* candidate : chosen) {
            try {
                appendNecessaryPackage(candidate);
            } catch (const error&) {
                RLOG(1) << "Could not add package " << *candidate << "to the list of required packages.";
                throw;
            }
        }
        return true;
    };
    DeferredMemo& memo = *deferredMemo_;
    if (memo.given) {
        // Chosen by a kept answer of the deferred walk (no line is written
        // on the way to the choice).
        const std::vector<Package*> chosen = *memo.given;
        // The pointer is cleared before settle runs, so a kept answer serves a single call and
        // cannot be taken for the answer to a later dependency.
        memo.given = nullptr;
        return settle(chosen);
    }
    Package* owner = d->master();
    RLOG(3) << "selectBestResolvers: resolve '" << *d << "' from " << owner->nameVersion() << " ~" << owner->type()
            << " on level " << lvl << ":";

    std::vector<DependencyPtr> resolvers;
    // Resolvers are numbered from 0 and a null result marks the end. One package may own several
    // of them, so the same master can occur at more than one index.
    for (unsigned k = 0;; ++k) {
        DependencyPtr r = d->getResolver(k);
        if (!r) break;
        resolvers.push_back(r);
    }
    // The black list does not change while the providers are compared, so
    // each provider's status is asked once.
    std::vector<char> black(resolvers.size());
    // Passing true asks for the status without the log line. The line is written later, by the
    // second isBlack call with false, at the point where the provider is skipped.
    for (std::size_t k = 0; k < resolvers.size(); ++k) black[k] = isBlack(resolvers[k]->master(), true);

    std::vector<Package*> candidates;
    int usable = 0;
    for (std::size_t i = 0; i < resolvers.size(); ++i) {
        Package* currBest = resolvers[i]->master();
        if (black[i]) {
            isBlack(currBest, false);  // its log line
            RLOG(3) << " skip.";
            continue;
        }
        ++usable;
        RLOG(3) << "  currBest: " << *currBest << " ~" << currBest->type() << " (provides '" << *resolvers[i]
                << "')";
        // A tie does not end the inner loop, because a later provider may still reject currBest.
        // If A ties with B but loses to C, A is simply rejected and its tie no longer matters.
        bool tie = false;
        bool rejected = false;
        for (std::size_t k = 0; k < resolvers.size() && !rejected; ++k) {
            Package* currTest = resolvers[k]->master();
            // The comparison is by package, not by index, so a package that provides the
            // dependency twice does not compete with itself. It can then enter candidates twice.
            if (currTest == currBest) continue;
            if (black[k]) {
                RLOG(3) << " skip.";
                continue;
            }
            RLOG(3) << "    currTest: " << *currTest << " ~" << currTest->type() << " (provides '" << *resolvers[k]
                    << "')";
            // Names are interned, so comparing the pointers is enough. Versions of one package are
            // ranked without regard to lvl; only differently named packages depend on the level.
            if (currTest->name() == currBest->name()) {
                const int c = cmpPriority(currBest, currTest);
                if (c > 0) continue;
                if (c < 0) {
                    // A full draw between packages of one name goes to the lower index. With
                    // equals at 0 and 2, the pass for i=0 sees 0 >= 2 fail and keeps the package,
                    // while the pass for i=2 sees 2 >= 0 and rejects it, so exactly one of the
                    // pair survives.
                    rejected = true;
                } else if (i >= k) {
                    RLOG(3) << "      reject currBest by index.";
                    rejected = true;
                } else {
                    RLOG(3) << "      select currBest by index.";
                }
                continue;
            }
            const int g = smartGravity(d, currBest, currTest, lvl);
            if (g > 0) {
                RLOG(3) << "      select currBest by smartGravity().";
            } else if (g < 0) {
                RLOG(3) << "      reject currBest by smartGravity().";
                rejected = true;
            } else {
                RLOG(3) << "      packages are equal on this level";
                tie = true;
            }
        }
        if (rejected) continue;
        // An undecided provider ends the whole attempt, even if earlier ones are already in
        // candidates. Since appending is left to settle, returning here leaves the necessary list
        // as it was.
        if (tie) {
            RLOG(3) << "selectBestResolvers: can't resolve '" << *d << "' on this level (" << lvl << ")";
            return false;
        }
        RLOG(3) << "  package " << *currBest << " is scheduled for addition to necessaryList";
        candidates.push_back(currBest);
    }

    // Reached when each provider was black or rejected, or when there was none. An rpmlib
    // capability counts as met without a package. With no usable provider the requirement is
    // hopeless and is reported through blackListMasterAndThrowUnhappy; with usable but rejected
    // ones the level is merely undecided.
    if (candidates.empty()) {
        if (isRpmlibCapability(printed(*d))) return true;
        if (usable == 0) blackListMasterAndThrowUnhappy(d);
        return false;
    }
    // Records the choice together with how much had been read up to this point. It must come
    // before settle, whose appends would change the list size and could add reads. The pointer is
    // cleared first so that a later selection does not overwrite the record.
    if (DeferredMemo::Decision* decision = memo.decision) {
        memo.decision = nullptr;
        decision->reached = true;
        decision->candidates = candidates;
        decision->black = evalBlack_ ? evalBlack_->size() : 0;
        decision->names = evalNames_ ? evalNames_->size() : 0;
        decision->readsAll = evalReadsAll_;
        decision->trialCalls = memo.trialCalls;
        decision->listSize = necessaryList.size();
        decision->removers = view_.removerCount();
    }
    return settle(candidates);
}

namespace {

// Logs which side a criterion favoured and hands c back unchanged, so callers can return the
// result directly. Zero writes nothing.
int decided(int c, const char* criterion) {
    if (c > 0)
        RLOG(3) << "      select currBest by cmpPriority (" << criterion << ")";
    else if (c < 0)
        RLOG(3) << "      reject currBest by cmpPriority (" << criterion << ")";
    return c;
}

// A package without a source counts as not downloadable.
bool downloadable(const Package* p) { return p->source() && p->source()->downloadable(); }

}  // namespace

// Ranks two packages of the same name: positive favours currBest, negative currTest, zero leaves
// the choice to the index rule in selectBestResolvers. The first criterion that differs decides,
// so their order is the policy. A package that was requested beats one that was not before any
// version is looked at.
int PkgManager::cmpPriority(Package* currBest, Package* currTest) {
    const bool bestRequested = isRequested(currBest);
    const bool testRequested = isRequested(currTest);
    if (bestRequested && !testRequested) return decided(1, "requested");
    if (testRequested && !bestRequested) return decided(-1, "requested");
    if (bestRequested && testRequested) {
        if (const int c = currBest->version().compare(currTest->version())) return decided(c, "requested version");
    }
    // One package of type 'b' is enough to put the version ahead of the directory and architecture
    // rules, whatever upgradeSystemPackages says. Equal versions fall through to those rules.
    if (currBest->type() == 'b' || currTest->type() == 'b') {
        if (const int c = currBest->version().compare(currTest->version())) return decided(c, "requested version");
    }
    // The option decides whether version or package type comes first. Take currBest of type 's' at
    // version 1.0 and currTest of type 'r' at 2.0, neither requested: with the option on, the
    // version comparison is negative and currTest wins; with it off, dirPriority returns 1 and
    // currBest stays.
    if (options_.upgradeSystemPackages) {
        if (const int c = currBest->version().compare(currTest->version())) return decided(c, "version (1)");
        if (const int c = archPriority(currBest, currTest)) return decided(c, "arch priority (2)");
        if (const int c = dirPriority(currBest, currTest)) return decided(c, "dir priority (3)");
    } else {
        if (const int c = dirPriority(currBest, currTest)) return decided(c, "dir priority (1)");
        if (const int c = currBest->version().compare(currTest->version())) return decided(c, "version (2)");
        if (const int c = archPriority(currBest, currTest)) return decided(c, "arch priority (3)");
    }
    const bool bestDownloadable = downloadable(currBest);
    const bool testDownloadable = downloadable(currTest);
    if (bestDownloadable && !testDownloadable) {
        RLOG(3) << "      select currBest by cmpPriority (source downloadable)";
        return 1;
    }
    if (testDownloadable && !bestDownloadable) {
        RLOG(3) << "      select currTest by cmpPriority (source downloadable)";
        return -1;
    }
    return 0;
}

// Ranks by package type alone. Types 'd' and 'z' must not get here, and they are tested before the
// equality check, so even two packages of type 'd' raise the internal error instead of returning
// 0.
int PkgManager::dirPriority(const Package* a, const Package* b) {
    if (a->type() == 'd') throw internalError("PkgManager", 2357);
    if (b->type() == 'd') throw internalError("PkgManager", 2358);
    if (a->type() == 'z') throw internalError("PkgManager", 2360);
    if (b->type() == 'z') throw internalError("PkgManager", 2361);
    if (a->type() == b->type()) return 0;
    // The list runs from strongest to weakest, and the first kind that matches either side wins.
    // For 'b' against 'u' the second step finds 'b' and returns 1 if a has it, -1 if b has it. A
    // listed type beats an unlisted one, and two different unlisted types draw.
    for (const char kind : {'s', 'b', 'r', 'u', 't'}) {
        if (a->type() == kind) return 1;
        if (b->type() == kind) return -1;
    }
    return 0;
}

// Gives the architecture that packages are matched against. On an i386 system this is i686, so an
// i686 package is the exact match there. An empty os_arch is an error, not a default.
std::string PkgManager::osArch() const {
    if (os_arch.empty()) throw error(3, 1, 1, 3) << "os_arch is not defined in packages resolver";
    if (os_arch == "i386") return "i686";
    return os_arch;
}

// An exact match with the system wins; otherwise only two names starting with 'i' are ranked.
// Equal architectures return before osArch is called, so that case works even while os_arch is
// unset.
int PkgManager::archPriority(const Package* a, const Package* b) {
    const char* x = a->arch();
    const char* y = b->arch();
    if (std::strcmp(x, y) == 0) return 0;
    const std::string system = osArch();
    if (system == x) return 1;
    if (system == y) return -1;
    if (system == "powerpc") return 0;
    // Compares byte by byte, then by length if one name begins with the other. With a system of
    // i686, i586 against i386 differs at '5' and '3' and gives 1, so the higher x86 generation is
    // taken.
    if (x[0] == 'i' && y[0] == 'i') {
        const std::size_t lx = std::strlen(x);
        const std::size_t ly = std::strlen(y);
        const int c = std::memcmp(x, y, lx < ly ? lx : ly);
        if (c) return c > 0 ? 1 : -1;
        return lx > ly ? 1 : (lx < ly ? -1 : 0);
    }
    return 0;
}

// Returns the slot for the kept level 2 answers about p. The whole table is dropped as soon as the
// generation or the list length differs from the stamp, because the answers depend on what is in
// the list. Do not hold the reference across such a change: clear() destroys the slot.
PkgManager::Facts& PkgManager::factsOf(Package* p) {
    index();
    if (factsStamp_.generation != generation_ || factsStamp_.listSize != necessaryList.size()) {
        facts_.clear();
        factsStamp_ = FalseStamp{generation_, necessaryList.size(), 0};
    }
    return facts_[p];
}

namespace {

// Collects the names a kept answer looks up while it is worked out.
class FactsReadScope {
public:
    // Points the slot at reads for the lifetime of the scope and restores the former target at the
    // end, also when the work throws. Both references must outlive the scope.
    FactsReadScope(std::vector<const char*>*& slot, std::vector<const char*>& reads) : slot_(slot), saved_(slot) {
        slot_ = &reads;
    }
    ~FactsReadScope() { slot_ = saved_; }
    FactsReadScope(const FactsReadScope&) = delete;
    FactsReadScope& operator=(const FactsReadScope&) = delete;

private:
    std::vector<const char*>*& slot_;
    std::vector<const char*>* saved_;
};

}  // namespace

// Works an answer out once and remembers the names it looked up. When the answer is reused, those
// names are noted again, so the recorded reads are the same as if the work had been redone.
// Without that, a trial would look independent of names it relied on, and runTrial could reuse its
// outcome wrongly. The work must not cause factsOf to clear the table that holds answer.
template <class Work>
int PkgManager::keptAnswer(KeptAnswer& answer, Work work) {
    if (!answer.known) {
        FactsReadScope scope(factsReads_, answer.read);
        answer.value = work();
        answer.known = true;
    } else {
        for (const char* name : answer.read) noteListRead(name);
    }
    return answer.value;
}

// Checks conflicts declared in both directions, by p and against p. A package of type 's' counts
// whether or not it is in the necessary list.
bool PkgManager::conflictsWithSystemOrNecessary(Package* p) {
    for (const Package* q : repository.getConflicts(p))
        if (q->type() == 's' || inNecessaryList(q)) return true;
    for (const Package* q : repository.getConflictedBy(p))
        if (q->type() == 's' || inNecessaryList(q)) return true;
    return false;
}

// Counts the requirements of p for which no provider is of type 's' or in the necessary list. One
// such provider is enough, and a requirement without any resolver counts as missing.
int PkgManager::countMissingRequirements(Package* p) {
    int missing = 0;
    for (const DependencyPtr& require : p->requiresList()) {
        bool met = false;
        for (unsigned k = 0; !met; ++k) {
            const DependencyPtr provide = require->getResolver(k);
            if (!provide) break;
            const Package* owner = provide->master();
            met = owner->type() == 's' || inNecessaryList(owner);
        }
        if (!met) ++missing;
    }
    return missing;
}

// Compares two differently named providers: positive favours currBest, negative currTest, zero is
// a draw. The necessary list is consulted at each level; beyond that a level applies its own tests
// and does not repeat those of the lower ones.
int PkgManager::smartGravity(const DependencyPtr& d, Package* currBest, Package* currTest, int lvl) {
    const bool inBest = nameInNecessaryList(currBest->name());
    const bool inTest = nameInNecessaryList(currTest->name());
    if (inBest && !inTest) {
        RLOG(3) << "      select currBest: it is already in necessaryList.";
        return 1;
    }
    if (inTest && !inBest) {
        RLOG(3) << "      reject currBest: currTest is already in necessaryList.";
        return -1;
    }
    if (lvl <= 1) return 0;

    if (lvl == 2) {
        // Being installed favours a package only while nothing in the necessary list removes it.
        // If both are installed, the first two tests are skipped and the removal tests below
        // decide.
        const bool bestInst = repository.findNewest(currBest->name()) != nullptr;
        const bool testInst = repository.findNewest(currTest->name()) != nullptr;
        const bool bestRemoved = removerInNecessaryList(currBest->name());
        const bool testRemoved = removerInNecessaryList(currTest->name());
        if (bestInst && !testInst && !bestRemoved) {
            RLOG(3) << "      select currBest: it has some version already installed.";
            return 1;
        }
        if (testInst && !bestInst && !testRemoved) {
            RLOG(3) << "      reject currBest: currTest has some version already installed.";
            return -1;
        }
        if (testInst && testRemoved) {
            RLOG(3) << "      select currBest: currTest is obsoleted and installed.";
            return 1;
        }
        if (bestInst && bestRemoved) {
            RLOG(3) << "      reject currBest: currBest is obsoleted and installed.";
            return -1;
        }
        // Each provider meets every other one of the requirement: its answers
        // are kept while the list stays as it is.
        auto conflicts = [this](Package* p) {
            return keptAnswer(factsOf(p).conflicts, [&] { return conflictsWithSystemOrNecessary(p) ? 1 : 0; }) != 0;
        };
        auto missing = [this](Package* p) {
            return keptAnswer(factsOf(p).missing, [&] { return countMissingRequirements(p); });
        };
        const bool bestConflicts = conflicts(currBest);
        const bool testConflicts = conflicts(currTest);
        if (testConflicts && !bestConflicts) {
            RLOG(3) << "      select currBest: currTest conflicts with system or necessary package.";
            return 1;
        }
        if (bestConflicts && !testConflicts) {
            RLOG(3) << "      reject currBest: currBest conflicts with system or necessary package.";
            return -1;
        }
        const int bestMissing = missing(currBest);
        const int testMissing = missing(currTest);
        // Only zero against non-zero matters here. 0 against 3 decides, while 1 against 5 is a
        // draw and is left to another level.
        if (bestMissing == 0 && testMissing != 0) {
            RLOG(3) << "      select currBest: we can install it without any packages.";
            return 1;
        }
        if (testMissing == 0 && bestMissing != 0) {
            RLOG(3) << "      reject currBest: we can install currTest without any packages.";
            return -1;
        }
        return 0;
    }

    if (lvl == 3) {
        const bool bestPreferred = preferredInterned_.count(currBest->name()) != 0;
        const bool testPreferred = preferredInterned_.count(currTest->name()) != 0;
        if (bestPreferred && !testPreferred) {
            RLOG(3) << "      select currBest: it is a preferred package.";
            return 1;
        }
        if (testPreferred && !bestPreferred) {
            RLOG(3) << "      reject currBest: currTest is a preferred package.";
            return -1;
        }
        return 0;
    }

    if (lvl == 4) {
        // Both names are in the list already (else the test above decided):
        // a trial that appends either one again only repeats the list, and
        // its nested trials meet the same question again without end. Adding
        // a package that is there changes nothing, so the two are equal here.
        if (inBest && inTest) {
            RLOG(3) << "      both packages are already in necessaryList: no trial.";
            return 0;
        }
        return preResolve(currBest, currTest);
    }

    // Level 5 and above.
    if (dynamic_cast<const DependencyLogical*>(d.get())) {
        // Finds the first versioned logical provide of a package that satisfies d. Provides
        // without a version are passed over because there would be nothing to compare.
        auto satisfying = [&d](const Package* p) -> const DependencyLogical* {
            for (const DependencyPtr& provide : p->providesList()) {
                const DependencyLogical* logical = dynamic_cast<const DependencyLogical*>(provide.get());
                if (logical && logical->version() && d->matches(provide)) return logical;
            }
            return nullptr;
        };
        const DependencyLogical* pb = satisfying(currBest);
        const DependencyLogical* pt = satisfying(currTest);
        // Having a matching versioned provide beats having none; with one on each side the higher
        // version wins, so 2.0 beats 1.5. If neither has one, or the versions are equal, c stays 0
        // and the number of requirements decides.
        int c = 0;
        if (pb && !pt)
            c = 1;
        else if (pt && !pb)
            c = -1;
        else if (pb && pt)
            c = pb->version()->compare(*pt->version());
        if (c > 0) {
            RLOG(3) << "      select currBest: satisfying logical provide has higher version.";
            return 1;
        }
        if (c < 0) {
            RLOG(3) << "      reject currBest: satisfying logical provide of currTest has higher version.";
            return -1;
        }
    }
    // Last resort: the package with the shorter list of requirements wins, whether or not those
    // are already met. 3 against 5 selects currBest, and equal counts remain a draw.
    const std::size_t bestCount = currBest->requiresList().size();
    const std::size_t testCount = currTest->requiresList().size();
    if (bestCount < testCount) {
        RLOG(3) << "      select currBest: currTest has more dependencies.";
        return 1;
    }
    if (testCount < bestCount) {
        RLOG(3) << "      reject currBest: currTest has less dependencies.";
        return -1;
    }
    return 0;
}

// Resolves the necessary list once with each package added and compares the results. A failed
// branch loses; after that fewer removals win, and only with equal removals do fewer installs
// count. Both totals include the shared list, so its part cancels out: with 4 removals against 3,
// currBest is rejected however few packages it installs.
int PkgManager::preResolve(Package* currBest, Package* currTest) {
    TrialOutcome first, second;
    {
        pkgmanager_detail::DepthScope depth;
        first = runTrial(currBest, nullptr, ReasonPtr());
        // Once the first trial has failed the verdict is fixed, so the second is not run and its
        // outcome keeps its default value.
        if (!first.failed) second = runTrial(currTest, nullptr, ReasonPtr());
    }
    if (first.failed) {
        RLOG(3) << "      reject currBest by resolving of branch error.";
        return -1;
    }
    if (second.failed) {
        RLOG(3) << "      select currBest by resolving of currTest branch error.";
        return 1;
    }
    if (first.stats.removals < second.stats.removals) {
        RLOG(3) << "      select currBest: less packages to remove.";
        return 1;
    }
    if (first.stats.removals > second.stats.removals) {
        RLOG(3) << "      reject currBest: more packages to remove.";
        return -1;
    }
    if (first.stats.updateInstalls < second.stats.updateInstalls) {
        RLOG(3) << "      select currBest: less packages to install.";
        return 1;
    }
    if (first.stats.updateInstalls > second.stats.updateInstalls) {
        RLOG(3) << "      reject currBest: more packages to install.";
        return -1;
    }
    return 0;
}

// ---- trial resolutions ----

std::shared_ptr<const PkgManager::BlackSnapshot> PkgManager::blackSnapshot() {
    // The snapshot is rebuilt only when the generation has moved; until then callers receive the
    // same object. runTrial relies on this to recognise an unchanged black list by comparing
    // pointers, so a change to the black list must come with a new generation. Memo entries share
    // ownership and keep older snapshots alive.
    if (!blackSnapshot_ || blackSnapshotGeneration_ != generation_) {
        auto snapshot = std::make_shared<BlackSnapshot>();
        snapshot->list.reserve(blackList_.size());
        for (const auto& entry : blackList_) snapshot->list.push_back(entry.first);
        snapshot->set.insert(snapshot->list.begin(), snapshot->list.end());
        blackSnapshot_ = std::move(snapshot);
        blackSnapshotGeneration_ = generation_;
    }
    return blackSnapshot_;
}


// One trial: a resolver of its own over a layer of this resolver's view, with
// a copy of the black list, on the parent's list plus one package
// (incremental), or on the start list with one package black-listed. Its
// outcome depends only on what it read, so a trial that would read the same is
// answered from the memo: a trial on the start list when everything is the
// same, a trial on the list when its entry still holds (GrowingEntry). Its
// reads still count as this resolver's reads.
PkgManager::TrialOutcome PkgManager::runTrial(Package* appended, Package* extraBlack, const ReasonPtr& reason) {
    // Counted before the memo is consulted, so trials answered from it are included.
    ++deferredMemo_->trialCalls;
    if (replay_->active) replay_->trials.emplace_back(replay_->step(), view_.removerCount());

    TrialMemo& memo = *memo_;
    // Architecture and preferred packages influence the choices made in a trial but are not part
    // of the memo's keys. When either changes, the whole memo has to go.
    if (memo.arch != os_arch || memo.preferred != preferredKey_) {
        memo.clear();
        memo.arch = os_arch;
        memo.preferred = preferredKey_;
    }
    // Passes what a trial read on to this resolver, whether the outcome is fresh or from the memo.
    // If the trial read the whole list, the flags say so and the single names need not be merged.
    auto adopt = [this, appended](const TrialOutcome& o) {
        for (const Package* p : o.queried) noteBlackQuery(p);
        // A trial on the start list depends on all of this resolver's list.
        if (o.readsAll || !appended) {
            readsAll_ = true;
            evalReadsAll_ = true;
        } else if (o.reads) {
            if (listReads_) listReads_->insert(o.reads->begin(), o.reads->end());
            if (evalNames_) evalNames_->insert(evalNames_->end(), o.reads->begin(), o.reads->end());
        }
    };

    index();
    const std::shared_ptr<const BlackSnapshot> black = blackSnapshot();
    const std::size_t repositoryRemovers = repository.removers.size();
    const std::vector<Package*> layerRemovers = view_.layerRemovers();

    TrialKey key;
    if (appended) {
        auto known = memo.growing.find(appended);
        if (known != memo.growing.end()) {
            const ListIndex& ix = index();
            // Entries are searched from the newest back. To be reused, an entry needs the same
            // removers and a list that still begins with the one the trial saw; if the trial read
            // the entire list, the length must match too.
            for (auto e = known->second.rbegin(); e != known->second.rend(); ++e) {
                if (e->repositoryRemovers != repositoryRemovers || e->layerRemovers != layerRemovers) continue;
                if (necessaryList.size() < e->listSize) continue;
                if (e->outcome.readsAll && necessaryList.size() != e->listSize) continue;
                // The list is the first logLen entries of its log.
                const bool sameLog = ix.log && ix.logLen >= e->listSize && ix.log->beginsAs(*e->log, e->listSize);
                if (!sameLog && !std::equal(e->log->list.begin(),
                                            e->log->list.begin() + static_cast<std::ptrdiff_t>(e->listSize),
                                            necessaryList.begin()))
                    continue;
                bool same = true;
                // Checks the packages added since the trial. With listSize 10 and a list of 12
                // now, these are indexes 10 and 11. The entry fails if the trial had asked about
                // one of their names. For type 'd' the name of the first obsolete counts as well,
                // interned because the set holds pointers.
                for (std::size_t i = e->listSize; i < necessaryList.size() && same; ++i) {
                    const Package* p = necessaryList[i];
                    same = !e->outcome.reads->count(p->name());
                    if (same && p->type() == 'd') {
                        if (DependencyPtr o = p->getObsolete(0)) same = !e->outcome.reads->count(intern_string(o->name()));
                    }
                }
                if (!same) continue;
                if (e->black != black) {
                    // A package black then or now but not both must not be
                    // one whose status the trial asked about.
                    for (const Package* p : black->list)
                        if (!e->black->set.count(p) && e->queried->count(p)) same = false;
                    for (const Package* p : e->black->list)
                        if (!black->set.count(p) && e->queried->count(p)) same = false;
                    if (!same) continue;
                }
                RLOG(3) << "trial resolution: outcome known";
                TrialOutcome now = e->outcome;
                // Statistics add up over the list: the part before the trial's
                // own packages is the list as it is now.
                const Statistics current = index().total();
                // Example: the list had 2 removals at the time, the trial ended with 3, and the
                // list has 4 now. The trial's own share is 3 - 2 = 1, so the result is 4 + 1 = 5.
                // fillTotals must follow, since the totals depend on the shifted fields.
                const Statistics& was = e->listStats;
                now.stats.updateInstalls = current.updateInstalls + (now.stats.updateInstalls - was.updateInstalls);
                now.stats.updateUpgrades = current.updateUpgrades + (now.stats.updateUpgrades - was.updateUpgrades);
                now.stats.removals = current.removals + (now.stats.removals - was.removals);
                now.stats.updateSize = current.updateSize + (now.stats.updateSize - was.updateSize);
                now.stats.buildInstalls = current.buildInstalls + (now.stats.buildInstalls - was.buildInstalls);
                now.stats.buildUpgrades = current.buildUpgrades + (now.stats.buildUpgrades - was.buildUpgrades);
                now.stats.buildSize = current.buildSize + (now.stats.buildSize - was.buildSize);
                fillTotals(now.stats);
                adopt(now);
                return now;
            }
        }
    } else {
        // A trial on the start list is looked up by its full input: start list, black list, extra
        // black package and removers. There is no partial match as for growing lists.
        key.extraBlack = extraBlack;
        key.list = startWithoutBlack();
        key.black = black->list;
        key.repositoryRemovers = repositoryRemovers;
        key.layerRemovers = layerRemovers;
        auto known = memo.table.find(key);
        if (known != memo.table.end()) {
            RLOG(3) << "trial resolution: outcome known";
            adopt(known->second);
            return known->second;
        }
    }

    TrialOutcome outcome;
    // Both collections are declared outside the block because the trial writes to them through
    // pointers and they are still needed after it has been destroyed.
    std::unordered_set<const Package*> queried;
    auto reads = std::make_shared<std::unordered_set<const char*>>();
    {
        ResolverView layer(view_);
        std::vector<Package*> trialList;
        if (appended) {
            trialList.reserve(necessaryList.size() + 1);
            trialList = necessaryList;
            trialList.push_back(appended);
        } else {
            trialList = key.list;
        }
        PkgManager trial(layer, trialList, options_, *this, appended ? StartOf::ParentList : StartOf::ParentStart,
                         appended);
        // The trial works on copies, so what it black-lists does not reach this resolver. The
        // collectors are attached before resolving starts, so that the reads made from then on are
        // recorded.
        trial.blackList_ = blackList_;
        trial.blackSet_ = blackSet_;
        trial.queryCollector_ = &queried;
        trial.listReads_ = reads.get();
        try {
            // Black-listing belongs inside the try, so that an error of class 5 raised by it
            // counts as a failed trial too.
            if (extraBlack) trial.addBlackPackage(extraBlack, reason);
            trial.findNecessaryPackages(appended != nullptr);
            // calculateStatistics, from the sums the index keeps.
            outcome.stats = trial.index().total();
            fillTotals(outcome.stats);
        } catch (const error& e) {
            // Class 5 means this branch cannot be resolved, which is a valid outcome and is stored
            // like a success. Other errors pass through and leave nothing in the memo.
            if (e.cls != 5) throw;
            outcome.failed = true;
            outcome.errorText = e.text();
        }
        // Read after the try block, so it is also set for a failed trial, whose outcome depends on
        // its reads just the same.
        outcome.readsAll = trial.readsAll_;
    }
    outcome.queried.assign(queried.begin(), queried.end());
    outcome.reads = reads;
    adopt(outcome);

    // Keeps the memo bounded by emptying it completely. This has to happen before the reference
    // into memo.growing is taken below, which clear() would invalidate.
    if (memo.table.size() + memo.growingEntries >= TrialMemo::capacity || memo.stored > TrialMemo::storedLimit)
        memo.clear();
    if (appended) {
        std::vector<GrowingEntry>& entries = memo.growing[appended];
        // The oldest entry is at the front and makes room, in line with the search above that
        // starts from the newest.
        if (entries.size() >= TrialMemo::entriesPerPackage) {
            entries.erase(entries.begin());
            --memo.growingEntries;
        }
        GrowingEntry entry;
        entry.log = listLog();
        // The size leaves out the appended package, which went into trialList and not into
        // necessaryList. The later prefix check and the statistics shift both count from this
        // point.
        entry.listSize = necessaryList.size();
        entry.listStats = index().total();
        entry.black = black;
        entry.queried = std::make_shared<const std::unordered_set<const Package*>>(queried.begin(), queried.end());
        entry.repositoryRemovers = repositoryRemovers;
        entry.layerRemovers = layerRemovers;
        entry.outcome = outcome;
        memo.stored += reads->size() + queried.size() + 1;
        entries.push_back(std::move(entry));
        ++memo.growingEntries;
    } else {
        // The size is taken before the key is moved into the table, after which key.list could no
        // longer be relied on.
        memo.stored += key.list.size() + 1;
        memo.table.emplace(std::move(key), outcome);
    }
    return outcome;
}

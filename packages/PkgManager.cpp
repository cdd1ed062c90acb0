// The resolver's state, main loop, black list and statistics; its memory
// across restarts is in PkgManagerRestarts.cpp.

#include "packages/PkgManager.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

#include "common/Messages.h"
#include "common/error.h"
#include "common/intern_string.h"
#include "common/termination.h"
#include "driver/Options.h"
#include "messages/format.h"
#include "packages/PkgManagerImpl.h"

using pkgmanager_detail::printed;

PkgManager::Options PkgManager::Options::fromRunOptions() {
    const ::Options& run = ::Options::instance();
    Options o;
    o.mode = 1;
    o.upgradeSystemPackages = run.upgradeSystemPackages;
    o.removePackagesTree = run.forceRemovePackagesTree;
    return o;
}

// ---- construction ----

// Generations are unique in the process: one names one stretch of a
// resolver's state in which the black list stays and the necessary list only
// grows, whichever resolver it belongs to.
std::uint64_t PkgManager::nextGeneration() {
    // Raised before it is returned, so the first generation is 1; the atomic counter keeps
    // resolvers on different threads from getting the same one.
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

// The top resolver has no parent and makes its own view and trial memo. view_ is bound to
// *ownView_, so ownView_ must be declared before view_ in the class. startList_ keeps the list as
// it was handed in, because necessaryList grows during a pass and resetToStart() has to find the
// beginning again.
PkgManager::PkgManager(Repository& repo, std::vector<Package*>& list, const Options& options)
    : repository(repo),
      necessaryList(list),
      level(1),
      options_(options),
      ownView_(new ResolverView(repo)),
      view_(*ownView_),
      parent_(nullptr),
      memo_(std::make_shared<TrialMemo>()),
      startList_(list),
      startOf_(StartOf::Own),
      startAppended_(nullptr),
      index_(new ListIndex),
      replay_(new Replay),
      queryCollector_(nullptr),
      listReads_(nullptr),
      readsAll_(false),
      generation_(nextGeneration()) {
    deferredMemo_.reset(new DeferredMemo);
    startSet_.insert(startList_.begin(), startList_.end());
    // The repository's order is the creation order of its packages: the
    // identity order follows it for everything met so far.
    package_identity_register(repo.pkgList);
    // The identity breaks ties: it is the last step of selectBlackPackage() and the sort key in
    // blackListUnresolved().
    package_identity_register(list);
}

// A resolver on top of a parent shares the parent's trial memo and copies its preferred names, but
// has an index, replay and generation of its own. startSet_ is not filled here; inStart() goes by
// startOf_ and may ask the parent, so the parent must outlive this object and its list must not
// change meanwhile.
PkgManager::PkgManager(ResolverView& layer, std::vector<Package*>& list, const Options& options, PkgManager& parent,
                       StartOf start, const Package* appended)
    : repository(layer.repository()),
      necessaryList(list),
      level(1),
      os_arch(parent.os_arch),
      options_(options),
      view_(layer),
      parent_(&parent),
      memo_(parent.memo_),
      startList_(list),
      preferredNames_(parent.preferredNames_),
      preferredInterned_(parent.preferredInterned_),
      preferredKey_(parent.preferredKey_),
      startOf_(start),
      startAppended_(appended),
      index_(new ListIndex),
      replay_(new Replay),
      queryCollector_(nullptr),
      listReads_(nullptr),
      readsAll_(false),
      generation_(nextGeneration()) {
    deferredMemo_.reset(new DeferredMemo);
    if (start == StartOf::ParentList) {
        // The list is the parent's list and one more package: index only that.
        ListIndex& ix = *index_;
        // index() first brings the parent's index up to its list, so baseLen and the base agree.
        // With 40 entries in the parent and 41 here, indexed starts at 40 and only position 40
        // goes into the own part, as own position 0.
        ix.base = &parent.index();
        ix.baseLen = parent.necessaryList.size();
        ix.indexed = ix.baseLen;
        ix.last = ix.baseLen ? necessaryList[ix.baseLen - 1] : nullptr;
    }
}

// Tells whether p belongs to the packages the resolution began with. ParentStart takes the
// parent's start less what the parent has black-listed, and may climb through several parents.
// isRequested() rests on this, so the answer can decide whether black-listing p is fatal.
bool PkgManager::inStart(const Package* p) const {
    switch (startOf_) {
    case StartOf::Own:
        return startSet_.count(p) != 0;
    case StartOf::ParentList:
        // The answer rests on the list, so it is noted like other list reads. inFrozenList() does
        // not refresh the parent's index, which has to be current already.
        noteListRead(p->name());
        return p == startAppended_ || parent_->inFrozenList(p);
    case StartOf::ParentStart:
        return parent_->inStart(p) && !parent_->blackSet_.count(p);
    }
    return false;
}

PkgManager::~PkgManager() = default;

// The key is each name followed by a newline, in the sorted order of the set, so equal sets give
// equal keys and {ab} differs from {a, b}. All three forms have to be replaced together.
void PkgManager::setPreferredPackageNames(const std::set<std::string>& names) {
    preferredNames_ = names;
    preferredInterned_.clear();
    preferredKey_.clear();
    for (const std::string& n : names) {
        preferredInterned_.insert(intern_string(n));
        preferredKey_ += n;
        preferredKey_ += '\n';
    }
}

void PkgManager::addRequestedPackages(const std::vector<Package*>& packages) {
    requestedPackages_.insert(requestedPackages_.end(), packages.begin(), packages.end());
    requestedSet_.insert(packages.begin(), packages.end());
}

// ---- settled requirements ----

std::size_t PkgManager::SettledSet::count(const DependencyPtr& d) const {
    // Being in at_ is not enough: entries from before a cut stay in the map, so settledAt() has to
    // confirm the place.
    const auto it = at_.find(d);
    return it != at_.end() && settledAt(*it) ? 1 : 0;
}

void PkgManager::SettledSet::clear() {
    at_.clear();
    order_.clear();
    live_ = 0;
}

// Returns true when d becomes settled and false when it already was. After settling A, B, C and a
// cut to live_ 1, inserting B finds it in order_[1] without a hash lookup and live_ becomes 2.
// Inserting D instead puts D's entry into order_[1]. order_ stores the addresses of map entries,
// so at_ must keep its entries in place as it grows.
bool PkgManager::SettledSet::insert(const DependencyPtr& d) {
    Places::value_type* entry;
    if (live_ < order_.size() && order_[live_]->first == d) {
        // The same requirement settled again where it was before the cut (a
        // restart that follows the previous pass): found without hashing.
        entry = order_[live_];
    } else {
        auto it = at_.find(d);
        if (it == at_.end()) it = at_.emplace(d, live_).first;
        entry = &*it;
    }
    if (settledAt(*entry)) return false;
    entry->second = live_;
    if (live_ < order_.size())
        order_[live_] = entry;
    else
        order_.push_back(entry);
    ++live_;
    return true;
}

// ---- the necessary-list index ----

namespace {

// What the package adds to the statistics (PkgManager::countInto).
pkgmanager_detail::Share shareOf(Repository& repository, const Package* p) {
    using pkgmanager_detail::Share;
    // These rules must stay the same as in countInto(): index() sums the shares as the list grows,
    // calculateStatistics() counts the list afresh, and the two results have to match.
    Share share;
    const Package::type_t kind = p->type();
    if (kind == 'd') {
        if (p->getObsolete(0)) share.counter = Share::Removals;
        return share;
    }
    if (kind != 'b' && kind != 'u') return share;
    const bool installed = repository.findNewest(p->name()) != nullptr;
    share.size = p->fileSize() > 0 ? static_cast<std::uint64_t>(p->fileSize()) : 0;
    if (kind == 'u')
        share.counter = installed ? Share::UpdateUpgrades : Share::UpdateInstalls;
    else
        share.counter = installed ? Share::BuildUpgrades : Share::BuildInstalls;
    return share;
}

}  // namespace

// Brings the index up to the present list and returns it. A change from outside is noticed only by
// a shorter list or by another entry at the last indexed position, so code must not swap an entry
// further inside. For an unchanged list the call costs little more than this test.
PkgManager::ListIndex& PkgManager::index() {
    ListIndex& ix = *index_;
    if (necessaryList.size() < ix.indexed || (ix.indexed > 0 && necessaryList[ix.indexed - 1] != ix.last)) {
        // Changed by the caller: index it anew, and forget what was learnt
        // about the old list.
        ix.reset();
        generation_ = nextGeneration();
    }
    while (ix.indexed < necessaryList.size()) {
        const std::size_t at = ix.indexed;
        Package* p = necessaryList[at];
        ix.logPush(p);
        // Position within this index's own part: with a base of 40, list position 41 is own
        // position 1.
        const std::size_t own = at - ix.baseLen;
        const char* obsoleted = nullptr;
        if (p->type() == 'd') {
            if (DependencyPtr o = p->getObsolete(0)) obsoleted = intern_string(o->name());
        }
        if (own < ix.written.size() && ix.written[own] == p) {
            // Back where it was before the list was cut: still indexed there.
        } else {
            if (own < ix.written.size()) {
                // Another package takes over the position.
                const Package* was = ix.written[own];
                ListIndex::erasePosition(ix.byName[was->name()], at);
                if (was->type() == 'd') {
                    if (DependencyPtr o = was->getObsolete(0))
                        ListIndex::erasePosition(ix.removers[intern_string(o->name())], at);
                }
                ix.written[own] = p;
                ix.shares[own] = shareOf(repository, p);
            } else {
                ix.written.push_back(p);
                // The share is worked out once and kept, so a cut can take it off again without
                // asking the repository.
                ix.shares.push_back(shareOf(repository, p));
            }
            ListIndex::insertPosition(ix.byName[p->name()], at);
            if (obsoleted) ListIndex::insertPosition(ix.removers[obsoleted], at);
        }
        // Needed also for an entry that was still filed, because truncateNecessary() took its
        // share out of the sums.
        ix.shares[own].addTo(ix.sums, 1);
        ++ix.indexed;
        if (deferredMemo_->valid) {
            // Undecided deferred requirements that read this name, or the name a remover takes
            // away, may be decidable now and must be asked again.
            memoTouched(p->name());
            if (obsoleted) memoTouched(obsoleted);
        }
    }
    ix.last = ix.indexed ? necessaryList[ix.indexed - 1] : nullptr;
    return ix;
}

std::shared_ptr<const PkgManager::ListLog> PkgManager::listLog() {
    ListIndex& ix = index();
    // The log starts as a full copy of the list, so it is made on first request. logLen is how far
    // log and list agree; truncateNecessary() lowers it, and selectDeferred() tests it before
    // giving a kept answer again.
    if (!ix.log) {
        ix.log = std::make_shared<ListLog>();
        ix.log->list = necessaryList;
        ix.logLen = necessaryList.size();
    }
    return ix.log;
}

// Looks in the index as it stands and does not refresh it, which lets const code call it; the
// index must be current beforehand.
bool PkgManager::inFrozenList(const Package* p) const {
    return index_->any(p->name(), [&](std::size_t at) { return necessaryList[at] == p; });
}

bool PkgManager::inNecessaryList(const Package* p) {
    noteListRead(p->name());
    index();
    return inFrozenList(p);
}

bool PkgManager::nameInNecessaryList(const char* internedName) {
    noteListRead(internedName);
    return index().any(internedName, [](std::size_t) { return true; });
}

// Counts dummies in the list that obsolete the name, not packages of that name.
bool PkgManager::removerInNecessaryList(const char* internedName) {
    noteListRead(internedName);
    return index().removerCount(internedName) > 0;
}

// Tells whoever is collecting that an answer depended on the entries of this name; a null
// collector is skipped. A list read not noted here would let a remembered answer outlive a change
// that concerns it. The pointer itself is stored, so the string must be interned.
void PkgManager::noteListRead(const char* internedName) const {
    if (listReads_) listReads_->insert(internedName);
    if (evalNames_) evalNames_->push_back(internedName);
    if (factsReads_) factsReads_->push_back(internedName);
}

// The first index() notices a change made by the caller before the push can hide it, for instance
// by bringing a shortened list back to its old length. The second one files the new entry.
void PkgManager::pushNecessary(Package* p) {
    index();
    necessaryList.push_back(p);
    index();
}

// size must not be above the present length. The usual path leaves generation_ alone, so a caller
// that goes on resolving has to start a new one itself, as resetToStart() does; a cut into the
// parent's part starts one here.
void PkgManager::truncateNecessary(std::size_t size) {
    ListIndex& ix = index();
    if (ix.log) ix.logLen = std::min(size, ix.logLen);
    if (size < ix.baseLen) {
        // Below the parent's part: the list is indexed on its own from now on.
        necessaryList.resize(size);
        ix.reset();
        generation_ = nextGeneration();
        index();
        return;
    }
    // The statistics of what stays are added up anew when that is less work
    // than taking away what goes (a restart usually keeps a short beginning).
    // The positions past the new end stay indexed (ListIndex).
    const std::size_t own = size - ix.baseLen;
    const std::size_t end = ix.indexed - ix.baseLen;
    // With 100 own entries, a cut to 10 adds up 10 shares from zero, and a cut to 80 takes 20
    // away; both ways lead to the same sums.
    if (own < end - own) {
        ix.sums = Statistics();
        for (std::size_t at = 0; at < own; ++at) ix.shares[at].addTo(ix.sums, 1);
    } else {
        for (std::size_t at = own; at < end; ++at) ix.shares[at].addTo(ix.sums, -1);
    }
    necessaryList.resize(size);
    ix.indexed = size;
    ix.last = size ? necessaryList.back() : nullptr;
}

// ---- shared operations ----

bool PkgManager::isBlack(Package* pkg, bool quiet) {
    // Noted before the answer is known, because a result may rest on the package not being black
    // as much as on its being so.
    noteBlackQuery(pkg);
    if (blackSet_.count(pkg)) {
        if (!quiet) RLOG(3) << " [black blacklisted] " << *pkg;
        return true;
    }
    // A 'z' package counts as black without being in blackSet_, so code that reads blackSet_
    // directly has to test the type as well to get the same answer.
    if (pkg->type() == 'z') {
        if (!quiet) RLOG(3) << " [black REMOVED] " << *pkg;
        return true;
    }
    if (resolver_log_enabled(resolver_log_level(3)) && repository.unresolvedRequires.count(pkg))
        RLOG(3) << " [error: non black but unresolved] " << *pkg;
    return false;
}

// The start list counts as requested too. addBlackPackage() makes black-listing such a package
// fatal, with one exception, and selectBlackPackage() prefers to keep it.
bool PkgManager::isRequested(const Package* pkg) const { return requestedSet_.count(pkg) != 0 || inStart(pkg); }

// best begins as pkg, so a candidate must be strictly newer to count, and null means there is
// none. For pkg 1.0 with candidates 1.1, 1.2 and a black 1.3, the result is 1.2.
Package* PkgManager::findNewerNonBlackPackage(Package* pkg) {
    RLOG(3) << "findNewerNonBlackPackage: for " << *pkg;
    Package* best = pkg;
    const Repository::PackageRange same = repository.findByName(pkg->name());
    const std::vector<Package*> candidates(same.begin(), same.end());
    for (Package* p : candidates) {
        if (isBlack(p, false)) continue;
        if (version_greater(p->version(), best->version())) best = p;
    }
    return best == pkg ? nullptr : best;
}

// Another Package object with the same name, version and architecture counts as present, and pkg
// is then not added; inNecessaryList(pkg), which compares objects, can stay false after this call.
void PkgManager::appendToNecessaryList(Package* pkg) {
    noteListRead(pkg->name());
    const bool present = index().any(pkg->name(), [&](std::size_t at) {
        const Package* p = necessaryList[at];
        return version_equal(pkg->version(), p->version()) && std::strcmp(pkg->arch(), p->arch()) == 0;
    });
    if (!present) pushNecessary(pkg);
}

void PkgManager::deferDependency(const DependencyPtr& d) {
    if (deferredNames_.count(d)) {
        RLOG(3) << *d << " is already in deffered list, skip";
        return;
    }
    pushDeferred(d);
}

void PkgManager::dumpPackageList(int logLevel, const std::vector<Package*>& list) {
    const int level = resolver_log_level(logLevel);
    if (!resolver_log_enabled(level)) return;
    for (Package* p : list) Log::Record(level, true) << " (" << p->type() << ") " << p->nameVersion();
}

// ---- the main loop ----

void PkgManager::findNecessaryPackages(bool incremental) {
    // Runs passes until one finishes. unhappy ends a pass after a black-listing, and the next pass
    // works with the longer black list. In incremental mode the first pass starts at the last list
    // entry, and that package turning black ends the search with an error. On success
    // necessaryList holds the result.
    TraceScope trace("findNecessaryPackages");
    if (necessaryList.empty()) throw error(3, 0, 0, 2) << "start packages list for resolver is empty";
    RLOG(2) << "PkgManager: start resolving packages";

    std::size_t passLimit = view_.packageCount();
    // The limit counts passes: with 2 packages it is 3, so passes 0, 1 and 2 may run, and a
    // failure of pass 2 ends in err_bad_deps.
    if (passLimit <= 3) passLimit = 3;

    // The replay records exist for this call only.
    struct Activation {
        Replay& r;
        explicit Activation(Replay& replay) : r(replay) {
            r.reset();
            r.active = true;
        }
        // Done in a destructor because the loop is left by return as well as by exceptions.
        ~Activation() {
            r.active = false;
            r.reset();
        }
    } activation(*replay_);
    generation_ = nextGeneration();
    deferredMemo_->clear();
    // Answers outlive a pass but not a call: resetToStart() uses clear() alone, which leaves them
    // for the next pass.
    deferredMemo_->answers.clear();

    // Steps of a pass can be kept for the next one only when the pass began
    // where every later pass begins: the start list, nothing deferred or
    // settled, from the first package.
    bool resumable = !incremental && defferedList_.empty() && resolvedDependencies.empty() &&
                     necessaryList == startWithoutBlack();

    Package* lastStart = nullptr;
    std::size_t i = 0;
    bool resolvePhase = false;
    if (incremental) {
        i = necessaryList.size() - 1;
        lastStart = necessaryList.back();
    }

    for (std::size_t pass = 0;; ++pass) {
        check_canceled();
        RLOG(2) << "findNecessaryPackages(): start pass " << pass;
        try {
            runPass(i, resolvePhase);
            RLOG(2) << "=== Package resolving sucessfuly ends ===";
            dumpPackageList(2, necessaryList);
            return;
        } catch (const unhappy&) {
            RLOG(1) << "Unhappy caught; try to resolve again.";
        }
        // The next pass goes over the whole list again.
        readsAll_ = true;

        // The same test as isBlack(), without its log lines and noted query; the isBlack() call
        // further down brings those.
        const bool lastStartBlack = lastStart && (blackSet_.count(lastStart) || lastStart->type() == 'z');
        // The loop is about to throw in this case, so the state goes back to the start list
        // instead of being prepared for another pass.
        const bool ending = lastStartBlack || pass + 1 == passLimit;
        // A start package that was black-listed (one that a newer package of
        // its name may replace) leaves the start of every later pass, so no
        // step of this pass can be kept.
        bool startChanged = false;
        for (const Package* p : replay_->newBlack) startChanged = startChanged || inStart(p);
        if (resumable && !ending && !startChanged) {
            resumeNextPass(i, resolvePhase);
        } else {
            resetToStart(lastStart);
            i = 0;
            resolvePhase = false;
        }
        resumable = true;

        if (lastStart && isBlack(lastStart, false)) {
            RLOG(2) << "Can't find solution with predictionally for package " << lastStart->fullName()
                    << ": it was added to blacklist";
            throw error(5, 1, 1, 3) << Messages::get("err_deps_nochance");
        }
        if (pass + 1 == passLimit) {
            RLOG(1) << "passCount is reached passLimit";
            throw error(5, 1, 1, 3) << Messages::get("err_bad_deps");
        }
    }
}

// Defines the beginning of a pass for both the resumable test and resetToStart(), so the two must
// keep using it. The order of startList_ is kept.
std::vector<Package*> PkgManager::startWithoutBlack() const {
    std::vector<Package*> start;
    start.reserve(startList_.size());
    for (Package* p : startList_)
        if (!blackSet_.count(p)) start.push_back(p);
    return start;
}

// Alternates between two phases. The walk hands entry i to findRequiredFor(); that may append to
// the list, so the end is tested anew each time. At the end one deferred requirement is settled,
// and the walk goes on with what it added: with 3 entries walked and a deferred requirement that
// adds a fourth, i is 3 and the fourth is walked next. The pass ends when a resolve step leaves no
// unwalked entry and nothing deferred.
void PkgManager::runPass(std::size_t i, bool resolvePhase) {
    for (;;) {
        if (!resolvePhase && i >= necessaryList.size()) resolvePhase = true;
        if (checkpoint(i, resolvePhase)) continue;  // applied as recorded; i and resolvePhase moved on
        if (!resolvePhase) {
            findRequiredFor(necessaryList[i]);
            ++i;
            continue;
        }
        resolveDefferedDependencies();
        resolvePhase = false;
        if (i < necessaryList.size() || !defferedList_.empty()) continue;
        return;
    }
}

// Puts the state back to the beginning of a pass, while the black list and the memo's kept answers
// survive. Deferred list, settled set, replay and deferred marks all describe the same progress,
// so they are dropped together.
void PkgManager::resetToStart(Package* lastStart) {
    // Black-listed start packages stay out: a requested package is only ever
    // black-listed without failing the resolution when a newer package of
    // its name replaces it, and installing both would be wrong.
    const std::vector<Package*> start = startWithoutBlack();
    // The list begins with the start list (unless one of those was just
    // black-listed): keep that part instead of indexing it again.
    std::size_t keep = 0;
    while (keep < start.size() && keep < necessaryList.size() && necessaryList[keep] == start[keep]) ++keep;
    // If the start was A, B, C and B is newly black, the new start is A, C: keep is 1, the list is
    // cut to A and C is pushed.
    truncateNecessary(keep);
    for (std::size_t i = keep; i < start.size(); ++i) pushNecessary(start[i]);
    if (lastStart) appendToNecessaryList(lastStart);
    defferedList_.clear();
    deferredNames_.clear();
    resolvedDependencies.clear();
    replay_->reset();
    deferredMemo_->clear();
    generation_ = nextGeneration();
}

void PkgManager::findRequiredFor(Package* pkg) {
    TraceScope trace(TraceScope::enabled() ? "findRequiredFor " + pkg->fullName() : std::string());
    // An 's' package is not followed at all: neither its requirements nor the indirect searches
    // below.
    if (pkg->type() == 's') return;
    RLOG(2) << "Find directly required packages for " << pkg->fullName();

    for (unsigned k = 0;; ++k) {
        const DependencyPtr d = pkg->getRequire(k);
        if (!d) break;
        try {
            // False means undecided at this level, not impossible. Both constructors set level to
            // 1, where the requirement is deferred; above 4 its owner is black-listed instead.
            if (!selectBestResolvers(d, level, false)) {
                if (level > 4) {
                    blackListMasterAndThrowUnhappy(d);
                } else {
                    RLOG(3) << "Will try to resolve it later, put to deffered list";
                    deferDependency(d);
                }
            }
        } catch (const error&) {
            RLOG(1) << "Problem occured during searching directly resolved dependencies for '" << *d
                    << "' of package " << *pkg << " ";
            throw;
        }
    }

    // The indirect searches, in this order; a failure names the search.
    static const struct {
        // Pointers to member functions let one loop give each search the same error logging. A
        // search that throws keeps the later ones from running.
        void (PkgManager::*find)(Package*);
        const char* during;
        const char* after;
    } searches[] = {
        {&PkgManager::findIndirectHardwiredDeps, "searching indirect dependencies for package ", ""},
        {&PkgManager::findIndirectObsoletesDeps,
         "search indirect dependencies produced by obsolete tags for package ", ""},
        {&PkgManager::findIndirectConflicts, "searching conflicts for package ", " "},
        {&PkgManager::findIndirectBackConflicts, "searching reverse-conflicts for package ", ""},
        {&PkgManager::findIndirectArchDeps, "searching other arch for package ", ""},
    };
    for (const auto& search : searches) {
        try {
            (this->*search.find)(pkg);
        } catch (const error&) {
            RLOG(1) << "Problem occured during " << search.during << *pkg << search.after;
            throw;
        }
    }
}

// Settles at most one deferred requirement per call. The entries are tried at level 1 before any
// is tried at level 2, so an easy one goes ahead of an earlier, harder one: if X needs level 3 and
// Y level 1, Y is settled and X waits for a later call. The quiet path and the logging path below
// must choose the same entry; the quiet one saves repeated comparisons.
void PkgManager::resolveDefferedDependencies() {
    TraceScope trace("resolveDefferedDependencies");
    RLOG(3) << "Resolve deffered dependencies.";
    if (defferedList_.empty()) return;
    index();
    DeferredMemo& memo = *deferredMemo_;
    // Undecided marks hold for one generation and an unchanged remover count; otherwise the memo
    // starts over.
    if (!memo.valid || memo.generation != generation_ || memo.removers != view_.removerCount()) memoReset();
    if (!resolver_log_enabled(3)) {
        // An entry undecided at a level is passed over without a word: only
        // the others are asked, in the list's order.
        std::vector<DeferredMemo::Entry*> ask;
        for (int lvl = 1; lvl < DeferredMemo::levels; ++lvl) {
            const unsigned bit = 1u << lvl;
            ask.clear();
            std::vector<DeferredMemo::Entry*>& queued = memo.toAsk[lvl];
            for (DeferredMemo::Entry* e : queued) {
                // Entries that are gone or marked undecided again fall out here. The rest are
                // sorted by position below, since the queue need not follow the list's order.
                e->queued &= ~bit;
                if (!e->gone && !(e->undecided & bit)) ask.push_back(e);
            }
            queued.clear();
            std::sort(ask.begin(), ask.end(), [](const DeferredMemo::Entry* a, const DeferredMemo::Entry* b) {
                return a->position < b->position;
            });
            // Still to be asked should one of them throw.
            for (DeferredMemo::Entry* e : ask) memo.queue(e, lvl);
            for (DeferredMemo::Entry* e : ask) {
                const std::size_t k = e->position;
                if (selectDeferred(k, lvl)) {
                    // Returns at once, since settling may have added packages that runPass() has
                    // to walk before other deferred requirements are judged.
                    eraseDeferred(k);
                    return;
                }
            }
        }
        // At the last level the first entry either is settled or ends the pass, because
        // blackListMasterAndThrowUnhappy() does not return; the loop never gets to a second entry.
        for (std::size_t k = 0; k < defferedList_.size(); ++k) {
            if (selectDeferred(k, DeferredMemo::levels)) {
                eraseDeferred(k);
                return;
            }
            blackListMasterAndThrowUnhappy(defferedList_[k]);
        }
        return;
    }
    for (int lvl = 1; lvl <= 5; ++lvl) {
        for (std::size_t k = 0; k < defferedList_.size(); ++k) {
            if (selectDeferred(k, lvl)) {
                eraseDeferred(k);
                return;
            }
            if (lvl == 5) blackListMasterAndThrowUnhappy(defferedList_[k]);
        }
    }
}

// selectBestResolvers for the deferred entry at `position`, or its remembered
// answer when it was found undecided at this level and nothing it read has
// changed since (DeferredMemo). An undecided answer has no effect besides its
// reads, so giving it again without the comparisons changes nothing else.
bool PkgManager::selectDeferred(std::size_t position, int lvl) {
    DeferredMemo& memo = *deferredMemo_;
    // The deferred list does not change while its entry is asked.
    const DependencyPtr& d = defferedList_[position];
    DeferredMemo::Entry* e = memo.slots[position];
    // The last level is not remembered, because failing there ends in an exception.
    const bool remembered = lvl < DeferredMemo::levels;
    if (remembered && (e->undecided & (1u << lvl))) {
        RLOG(3) << "selectBestResolvers: '" << *d << "' is still undecided on level " << lvl;
        return false;
    }

    // Marks the entry undecided at this level until one of the names (any
    // entry of the list when readsAll) joins the list, and records for the
    // restarts what the answer read.
    auto remember = [&](const std::vector<const char*>& names, bool readsAll, bool trial,
                        std::shared_ptr<const std::vector<const Package*>> black) {
        // The serial tells the watches of this answer from those of an earlier answer for the same
        // entry and level.
        e->undecided |= 1u << lvl;
        e->serial[lvl] = ++memo.serial;
        const DeferredMemo::Watch watch{e, lvl, e->serial[lvl]};
        if (readsAll) {
            memo.anyChange.push_back(watch);
        } else {
            for (const char* name : names) memo.byName[name].push_back(watch);
        }
        if (replay_->active) {
            Replay::MemoRecord m;
            m.from = m.to = replay_->step();
            m.open = true;
            m.trial = trial;
            m.removers = view_.removerCount();
            m.black = std::move(black);
            replay_->memoRecords.push_back(std::move(m));
            e->record[lvl] = replay_->memoRecords.size();
        }
    };

    // Whether an undecided answer of an earlier step or pass would come out
    // the same now (DeferredMemo::Answer).
    auto holds = [&](const DeferredMemo::Answer& a) {
        // An answer without a log was never filled in. The list must still begin with the listSize
        // entries the answer saw, no package whose state it read may have been black-listed since,
        // and no name it read may have a new entry or another remover count. For an answer given
        // at size 50 that read N, N at position 12 is no obstacle but N at 55 is one. An answer
        // that read the whole list needs the same size.
        if (!a.log || a.removers != view_.removerCount()) return false;
        const ListIndex& ix = index();
        const std::size_t size = necessaryList.size();
        if (a.readsAll ? size != a.listSize : size < a.listSize) return false;
        if (!ix.log || ix.logLen < a.listSize || !ix.log->beginsAs(*a.log, a.listSize)) return false;
        for (std::size_t k = a.blackSeen; k < memo.blackOrder.size(); ++k)
            if (std::binary_search(a.black->begin(), a.black->end(), memo.blackOrder[k])) return false;
        if (a.readsAll || size == a.listSize) return true;
        for (std::size_t n = 0; n < a.names.size(); ++n) {
            const bool joined = ix.any(a.names[n], [&](std::size_t at) { return at >= a.listSize; });
            if (joined || ix.removerCount(a.names[n]) != a.removersOf[n]) return false;
        }
        return true;
    };

    // Answers of earlier passes are kept by the top resolver (a trial's list
    // would have to be copied for them), and given again only where working
    // them out would write nothing.
    const bool kept = !parent_ && !resolver_log_enabled(3);
    if (kept && !resolvedDependencies.count(d)) {
        auto found = memo.answers.find(d.get());
        if (found != memo.answers.end() && holds(found->second.at[lvl])) {
            DeferredMemo::Answer& a = found->second.at[lvl];
            // The reads the comparisons would make.
            for (const Package* p : *a.black) noteBlackQuery(p);
            if (a.readsAll) readsAll_ = true;
            for (std::size_t t = 0; t < a.trials; ++t) {
                // Counted as if the trials had run, so the replay and the trial count see the same
                // as after a real comparison.
                ++memo.trialCalls;
                if (replay_->active) replay_->trials.emplace_back(replay_->step(), view_.removerCount());
            }
            // It holds from here as it did from where it was given.
            a.log = listLog();
            a.listSize = necessaryList.size();
            a.blackSeen = memo.blackOrder.size();
            if (a.settled) {
                // A settled answer still has to add its packages, so selectBestResolvers() runs
                // with the remembered candidates in memo.given. The guard clears given even when
                // the adding throws; otherwise the next requirement would be handed these
                // candidates.
                struct Given {
                    DeferredMemo& memo;
                    ~Given() { memo.given = nullptr; }
                } given{memo};
                memo.given = &a.candidates;
                return selectBestResolvers(d, lvl, false);
            }
            remember(a.names, a.readsAll, a.trials > 0, a.black);
            return false;
        }
    }

    std::vector<const Package*> black;
    std::vector<const char*> names;
    // Sends the noted reads into the local vectors and puts the previous collectors back on
    // leaving, also by exception, so an evaluation further out goes on collecting into its own.
    struct Collect {
        PkgManager& m;
        std::vector<const Package*>* black;
        std::vector<const char*>* names;
        bool all;
        Collect(PkgManager& manager, std::vector<const Package*>* b, std::vector<const char*>* n)
            : m(manager), black(manager.evalBlack_), names(manager.evalNames_), all(manager.evalReadsAll_) {
            m.evalBlack_ = b;
            m.evalNames_ = n;
            m.evalReadsAll_ = false;
        }
        ~Collect() {
            m.evalBlack_ = black;
            m.evalNames_ = names;
            m.evalReadsAll_ = all;
        }
    };
    const std::size_t trialsBefore = memo.trialCalls;
    bool settled;
    bool readsAll;
    DeferredMemo::Decision decision;
    {
        Collect collect(*this, &black, &names);
        struct Watching {
            DeferredMemo& memo;
            ~Watching() { memo.decision = nullptr; }
        } watching{memo};
        if (kept) memo.decision = &decision;
        settled = selectBestResolvers(d, lvl, false);
        readsAll = evalReadsAll_;
    }
    if (settled && decision.reached) {
        // The packages chosen, with what the choice read (the adding that
        // followed read more, but it is done again whenever the answer is
        // given).
        black.resize(decision.black);
        names.resize(decision.names);
        // The test for kept answers uses binary_search on black, which needs it sorted.
        std::sort(black.begin(), black.end());
        black.erase(std::unique(black.begin(), black.end()), black.end());
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        DeferredMemo::Answer& a = memo.answers[d.get()].at[lvl];
        a.asked = d;
        a.log = listLog();
        // The size at the time of the choice, not now: the adding may have lengthened the list
        // since, and those entries were no part of the choice.
        a.listSize = decision.listSize;
        a.blackSeen = memo.blackOrder.size();
        a.removers = decision.removers;
        a.black = std::make_shared<const std::vector<const Package*>>(std::move(black));
        a.readsAll = decision.readsAll;
        a.removersOf.clear();
        if (!a.readsAll) {
            const ListIndex& ix = index();
            for (const char* name : names) {
                std::size_t n = 0;
                // Returning false keeps the visit going through the positions, and only removers
                // that the choice could see are counted.
                ix.anyRemover(name, [&](std::size_t at) {
                    if (at < decision.listSize) ++n;
                    return false;
                });
                a.removersOf.push_back(n);
            }
        }
        a.names = std::move(names);
        a.trials = decision.trialCalls - trialsBefore;
        a.settled = true;
        a.candidates = std::move(decision.candidates);
        return true;
    }
    if (settled || !remembered) return settled;

    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    const std::size_t trials = memo.trialCalls - trialsBefore;
    if (!kept) {
        // A trial resolver, or one that logs, marks the entry for its own deferred memo and stores
        // no answer for later passes.
        remember(names, readsAll, trials > 0, std::make_shared<const std::vector<const Package*>>(std::move(black)));
        return false;
    }
    std::sort(black.begin(), black.end());
    black.erase(std::unique(black.begin(), black.end()), black.end());
    DeferredMemo::Answer& a = memo.answers[d.get()].at[lvl];
    a.asked = d;
    a.log = listLog();
    // An undecided answer added nothing, so the present list is the one it read.
    a.listSize = necessaryList.size();
    a.blackSeen = memo.blackOrder.size();
    a.removers = view_.removerCount();
    a.black = std::make_shared<const std::vector<const Package*>>(std::move(black));
    a.readsAll = readsAll;
    a.removersOf.clear();
    if (!readsAll) {
        const ListIndex& ix = index();
        for (const char* name : names) a.removersOf.push_back(ix.removerCount(name));
    }
    a.names = std::move(names);
    a.trials = trials;
    a.settled = false;
    a.candidates.clear();
    remember(a.names, a.readsAll, a.trials > 0, a.black);
    return false;
}

// Returns true when pkg passed the checks and was handed on for adding, false when the same name,
// version and architecture is there already. A clash usually ends in an exception from
// appendBlackPackage(), after which the pass starts again; the loop goes on only if the chosen
// package was black before.
bool PkgManager::appendNecessaryPackage(Package* pkg) {
    TraceScope trace(TraceScope::enabled() ? "appendNecessaryPackage: " + pkg->fullName() + " ~" + pkg->type()
                                           : std::string());
    // The entries the walk over the list can stop at: those of pkg's name and
    // those in conflict with pkg in either direction; every other entry
    // passes unnoticed. They are visited in list order.
    std::vector<std::size_t> at;
    {
        noteListRead(pkg->name());
        const ListIndex& ix = index();
        ix.any(pkg->name(), [&](std::size_t position) {
            at.push_back(position);
            return false;
        });
        auto addPartners = [&](const Repository::PackageRange& partners) {
            for (const Package* q : partners) {
                if (q->name() == pkg->name()) continue;
                noteListRead(q->name());
                ix.any(q->name(), [&](std::size_t position) {
                    if (necessaryList[position] == q) at.push_back(position);
                    return false;
                });
            }
        };
        addPartners(repository.getConflicts(pkg));
        addPartners(repository.getConflictedBy(pkg));
        // A pair in conflict both ways would be visited twice without this, and the partners were
        // not collected in list order.
        std::sort(at.begin(), at.end());
        at.erase(std::unique(at.begin(), at.end()), at.end());
    }

    for (std::size_t position : at) {
        Package* P = necessaryList[position];
        if (P == pkg) {
            RLOG(3) << *pkg << " is already in list, skip.";
            return false;
        }
        if (P->name() == pkg->name()) {
            if (version_equal(pkg->version(), P->version())) {
                if (std::strcmp(pkg->arch(), P->arch()) == 0) {
                    RLOG(3) << *pkg << " skipped, same name-ver-arch is already in list.";
                    return false;
                }
                continue;
            }
            const ReasonPtr reason = std::make_shared<ReasonClash>(pkg, P);
            RLOG(2) << " - there is another package '" << *P << "'"
                    << " with same name in necessaryList";
            // The older one goes: pkg 1.0 against P 1.2 black-lists pkg, while pkg 1.3 black-lists
            // P.
            appendBlackPackage(version_less(pkg->version(), P->version()) ? pkg : P, reason);
            continue;
        }
        if (!repository.isConflicting(pkg, P) && !repository.isConflicting(P, pkg)) continue;
        RLOG(2) << " - conflicts with " << *P << " which is already in necessaryList";
        const ReasonPtr reason = std::make_shared<ReasonClash>(P, pkg);
        try {
            const int v = selectBlackPackage(P, pkg, reason);
            if (v == 0) {
                RLOG(2) << "appendNecessaryPackage(): add to black list " << *P << " by selectBlackPackage().";
                appendBlackPackage(P, reason);
            } else if (v == 1) {
                RLOG(2) << "appendNecessaryPackage(): add to black list " << *pkg << " by selectBlackPackage().";
                appendBlackPackage(pkg, reason);
            } else {
                RLOG(1) << "Can't select which of conflicting packages add to blacklist: " << *P << " or " << *pkg
                        << ": adding them both.";
                appendBlackPackage(P, reason);
                appendBlackPackage(pkg, reason);
            }
        } catch (const error&) {
            RLOG(1) << "Unable to install both " << *P << " and " << *pkg << " because they conflict with each other.";
            throw;
        }
    }
    RLOG(3) << *pkg << " added.";
    appendToNecessaryList(pkg);
    return true;
}

// Returns which of the two to black-list: 0 for P, 1 for pkg, 2 when neither can be singled out.
// The first difference decides, in this order: requested, a failing trial, fewer removals, fewer
// installs, identity. The trials run only if neither package is requested.
int PkgManager::selectBlackPackage(Package* P, Package* pkg, const ReasonPtr& reason) {
    const bool requestedP = isRequested(P);
    const bool requestedPkg = isRequested(pkg);
    if (requestedP && requestedPkg) {
        RLOG(1) << "selectBlackPackage: both packages is requested to be installed";
        return 2;
    }
    if (requestedP) {
        RLOG(3) << "  selectBlackPackage: package " << *P << " is requested to install";
        return 1;
    }
    if (requestedPkg) {
        RLOG(3) << "  selectBlackPackage: package " << *pkg << " is requested to install";
        return 0;
    }
    RLOG(3) << "selectBlackPackage: " << *P << " or " << *pkg << ": select with pre-resolving";

    TrialOutcome withP, withPkg;
    {
        pkgmanager_detail::DepthScope depth;
        // Each trial is given the rival: withP gets pkg and withPkg gets P, so withP shows how
        // things go if P stays. This is why a failure of withP returns 0.
        withP = runTrial(nullptr, pkg, reason);
        withPkg = runTrial(nullptr, P, reason);
    }
    if (withP.failed) RLOG(3) << "Resolving fake1 ends with error: " << withP.errorText;
    if (withPkg.failed) RLOG(3) << "Resolving fake2 ends with error: " << withPkg.errorText;

    if (withP.failed && withPkg.failed) {
        RLOG(2) << "selectBlackPackage: both branch of resolving ends with error";
        return 2;
    }
    if (withP.failed) {
        RLOG(3) << "  selectBlackPackage: resolving with " << *P << " ends with error.";
        return 0;
    }
    if (withPkg.failed) {
        RLOG(3) << "  selectBlackPackage: resolving with " << *pkg << " ends with error.";
        return 1;
    }
    // If keeping P removes 2 packages and keeping pkg removes 5, P stays and 1 is returned.
    if (withP.stats.totalRemovals < withPkg.stats.totalRemovals) {
        RLOG(3) << "  selectBlackPackage: with " << *P << " less packages to remove.";
        return 1;
    }
    if (withPkg.stats.totalRemovals < withP.stats.totalRemovals) {
        RLOG(3) << "  selectBlackPackage: with " << *pkg << " less packages to remove.";
        return 0;
    }
    // More installs count against a package: 10 with P against 7 with pkg returns 0, so P goes.
    if (withP.stats.installs > withPkg.stats.installs) {
        RLOG(3) << "  selectBlackPackage: with " << *P << " great packages to install.";
        return 0;
    }
    if (withPkg.stats.installs > withP.stats.installs) {
        RLOG(3) << "  selectBlackPackage: with " << *pkg << " great packages to install.";
        return 1;
    }
    RLOG(3) << "  selectBlackPackage: compare by index.";
    // The package with the lower identity is black-listed. Identity follows the order of
    // registration, not addresses, so the choice does not depend on where the objects lie in
    // memory.
    return package_identity(P) > package_identity(pkg) ? 1 : 0;
}

// ---- black-listing ----

void PkgManager::addBlackPackage(Package* pkg, const ReasonPtr& reason) {
    TraceScope trace(TraceScope::enabled() ? "addBlackPackage " + pkg->fullName() : std::string());
    if (isBlack(pkg, false)) {
        RLOG(3) << "already in blacklisted, skip";
        return;
    }
    // These records belong together: blackList_ holds the reason, blackSet_ answers lookups,
    // blackOrder shows selectDeferred() what was added since an answer, and newBlack tells the
    // main loop whether a start package was hit. The new generation ends the deferred memo's
    // undecided marks.
    blackList_[pkg] = reason;
    blackSet_.insert(pkg);
    deferredMemo_->blackOrder.push_back(pkg);
    generation_ = nextGeneration();
    if (replay_->active) replay_->newBlack.push_back(pkg);
    RLOG(3) << "addBlackPackage: " << pkg->nameVersion() << " (#" << package_identity(pkg) << ")";

    if (!isRequested(pkg)) return;
    RLOG(1) << "The requested package \"" << pkg->name() << "\" could not be installed: " << *reason;
    if (const ReasonClash* clash = dynamic_cast<const ReasonClash*>(reason.get())) {
        // A clash reason must name the black-listed package first and the other one second;
        // blackSamePackages() builds it that way.
        if (clash->second == pkg) throw internalError("PkgManager", 2836);
        // The exception for requested packages: foo 1.0 may go without failing the resolution if
        // foo 1.1 displaces it, while foo 0.9 or a package of another name leads to the error
        // below.
        if (clash->second->name() == pkg->name() && version_greater(clash->second->version(), pkg->version())) {
            RLOG(1) << "Allow to replace build package" << *pkg << "\n  with newer package " << *clash->second;
            return;
        }
    }
    RLOG(2) << "    ---- start dependency problems explanation -----";
    std::set<Package*> visited;
    explainProblem(pkg, visited);
    RLOG(2) << "    ---- end dependency problems explanation -----";
    throw error(5, 1, 1, 3) << msgf("err_deps_resolve_build", pkg->fullName());
}

// Collects into newBlacks the packages with pkg's name, version and architecture, pkg itself
// included when the repository lists it. Nothing is black-listed yet; appendBlackPackage() does
// that with the result. Packages already collected or black are passed over.
void PkgManager::blackSamePackages(BlackList& newBlacks, Package* pkg, const ReasonPtr& reason) {
    TraceScope trace(TraceScope::enabled() ? "blackSamePackages for " + pkg->fullName() : std::string());
    RLOG(3) << "DEBUG: blackSamePackages " << *pkg << " because \"" << *reason << "\"";
    const Repository::PackageRange same = repository.findByName(pkg->name());
    const std::vector<Package*> copies(same.begin(), same.end());
    for (Package* q : copies) {
        if (!version_equal(q->version(), pkg->version()) || std::strcmp(q->arch(), pkg->arch()) != 0) continue;
        if (newBlacks.count(q)) {
            RLOG(3) << "it is already in newBlacks list, skipping.";
            continue;
        }
        if (isBlack(q, false)) {
            RLOG(3) << "it is already in blackList, skipping.";
            continue;
        }
        if (const ReasonUnresolved* unresolved = dynamic_cast<const ReasonUnresolved*>(reason.get())) {
            RLOG(3) << "Debug: PkgManager::blackSamePackages: find " << *unresolved->dependency << " in " << *q;
            // The copy's own requirement object goes into the reason, so that it refers to the
            // copy and not to pkg. A copy without an equal requirement does not share the problem
            // and is left out.
            DependencyPtr own;
            for (const DependencyPtr& require : q->requiresList()) {
                if (require->equals(unresolved->dependency)) {
                    own = require;
                    break;
                }
            }
            if (!own) {
                RLOG(3) << "Debug: package " << *q << " not black listed!";
                continue;
            }
            newBlacks[q] = std::make_shared<ReasonUnresolved>(own);
        } else if (const ReasonClash* clash = dynamic_cast<const ReasonClash*>(reason.get())) {
            // pkg may be on either side of the clash; the other side is picked out and put second,
            // the order addBlackPackage() checks for.
            Package* other = pkg == clash->first ? clash->second : clash->first;
            newBlacks[q] = std::make_shared<ReasonClash>(q, other);
        } else if (dynamic_cast<const ReasonReport*>(reason.get())) {
            newBlacks[q] = reason;
        } else {
            RLOG(2) << "DEBUG: reason is undefined type";
        }
    }
}

// Black-lists pkg, its copies and the packages that can no longer be satisfied without them, then
// throws unhappy; it returns only when pkg was black already. addBlackPackage() may throw its own
// error on the way, when a requested package is hit.
void PkgManager::appendBlackPackage(Package* pkg, const ReasonPtr& reason) {
    TraceScope trace(TraceScope::enabled() ? "appendBlackPackage " + pkg->fullName() : std::string());
    if (isBlack(pkg, true)) {
        RLOG(3) << " DEBUG: something wrong happened. " << *pkg << " is already in black list!";
        return;
    }
    BlackList newBlacks;
    blackSamePackages(newBlacks, pkg, reason);
    for (const auto& entry : newBlacks)
        if (entry.first != pkg) RLOG(2) << "Black list package " << *entry.first << " too (same name,ver,arch)";

    while (!newBlacks.empty()) {
        // newBlacks is a work list that grows inside the loop. An entry is taken out before it is
        // handled, and packages that are black are not put in again, so the loop comes to an end.
        Package* P = newBlacks.begin()->first;
        const ReasonPtr r = newBlacks.begin()->second;
        newBlacks.erase(newBlacks.begin());
        RLOG(2) << "Migrating " << *P << " to blacklist ";
        addBlackPackage(P, r);

        const Repository::PackageRange requirers = repository.getRequirers(P);
        const std::vector<Package*> dependents(requirers.begin(), requirers.end());
        for (Package* q : dependents) {
            for (const DependencyPtr& d : std::vector<DependencyPtr>(q->requiresList())) {
                if (!d->isSatisfiedBy(*P)) continue;
                // A requirer falls only if no other provider is left. If app needs lib and lib 1.0
                // turns black, a lib 2.0 that satisfies the requirement and is not black keeps
                // app. A provider with P's name, version and architecture is treated like P
                // itself.
                bool otherProvider = false;
                for (unsigned k = 0;; ++k) {
                    const DependencyPtr provide = d->getResolver(k);
                    if (!provide) break;
                    Package* owner = provide->master();
                    if (isBlack(owner, true)) continue;
                    if (owner->name() != P->name() || !version_equal(owner->version(), P->version()) ||
                        std::strcmp(owner->arch(), P->arch()) != 0) {
                        otherProvider = true;
                        break;
                    }
                }
                if (otherProvider || isBlack(q, true)) continue;
                RLOG(2) << "Add package " << *q << " to black list"
                        << " because its dependency '" << *d << "' resolved only by black-listed package " << *P
                        << ".";
                newBlacks[q] = std::make_shared<ReasonUnresolved>(d);
            }
        }
    }
    RLOG(2) << "appendBlackPackage: throw unhappy exception";
    dumpPackageList(3, necessaryList);
    // The list was built with packages that are black now, so findNecessaryPackages() has to run
    // another pass.
    throw unhappy();
}

// Does not return. Normally appendBlackPackage() throws unhappy and another pass can follow. A 'd'
// owner is not black-listed, and for an owner that was black already appendBlackPackage() returns;
// both cases end in the error at the bottom.
void PkgManager::blackListMasterAndThrowUnhappy(const DependencyPtr& d) {
    TraceScope trace("blackListMasterAndThrowUnhappy");
    Package* m = d->master();
    RLOG(2) << "selectBestResolvers(): Can't find solution for '" << *d << "' of " << *m << ".";
    if (m->type() != 'd') {
        RLOG(2) << "Add " << *m << " to black list";
        try {
            appendBlackPackage(m, std::make_shared<ReasonUnresolved>(d));
        } catch (const error&) {
            RLOG(1) << "Solution for dependency '" << *d << "' is not available.";
            throw;
        }
    }
    throw error(5, 1, 1, 2) << "Can't find solution for '" << printed(*d) << "' of " << m->fullName() << ".";
}

void PkgManager::blackListUnresolved() {
    RLOG(2) << "Add packages with unresolved deps to blacklist";
    // In the repository's order, not the map's (addresses): the first requested
    // package black-listed is the one the error names, and that must not change
    // from one run to the next.
    std::vector<std::pair<Package*, DependencyPtr>> unresolved(repository.unresolvedRequires.begin(),
                                                               repository.unresolvedRequires.end());
    std::stable_sort(unresolved.begin(), unresolved.end(),
                     [](const std::pair<Package*, DependencyPtr>& a, const std::pair<Package*, DependencyPtr>& b) {
                         return PackageIdentityLess()(a.first, b.first);
                     });
    // addBlackPackage() does not follow the requirers and throws no unhappy, unlike
    // appendBlackPackage(); an error comes only if a requested package is among the unresolved
    // ones.
    for (const auto& entry : unresolved) addBlackPackage(entry.first, std::make_shared<ReasonUnresolved>(entry.second));
}

// ---- statistics ----

// What one package of the list adds to the statistics (sign 1) or takes
// away from them (sign -1).
void PkgManager::countInto(Statistics& stats, const Package* p, int sign) {
    // Leaves the totals alone, so fillTotals() has to run after the last call. Types other than
    // 'd', 'b' and 'u' count nowhere.
    const Package::type_t kind = p->type();
    if (kind == 'd') {
        if (p->getObsolete(0)) stats.removals += sign;
        return;
    }
    if (kind != 'b' && kind != 'u') return;
    const bool installed = repository.findNewest(p->name()) != nullptr;
    const std::uint64_t size = p->fileSize() > 0 ? static_cast<std::uint64_t>(p->fileSize()) : 0;
    if (kind == 'u') {
        (installed ? stats.updateUpgrades : stats.updateInstalls) += sign;
        // size is unsigned, so -size wraps round and adding it subtracts: 100 plus -30 gives 70.
        // Sign -1 is meant for a package that was counted before.
        stats.updateSize += sign > 0 ? size : -size;
    } else {
        (installed ? stats.buildUpgrades : stats.buildInstalls) += sign;
        stats.buildSize += sign > 0 ? size : -size;
    }
}

void PkgManager::fillTotals(Statistics& stats) {
    stats.installs = stats.buildInstalls + stats.updateInstalls;
    stats.upgrades = stats.buildUpgrades + stats.updateUpgrades;
    stats.totalRemovals = stats.buildRemovals + stats.removals;
    stats.totalSize = stats.buildSize + stats.updateSize;
}

// Counts the whole list anew without the index, replacing whatever stats held.
void PkgManager::calculateStatistics(Statistics& stats) {
    stats = Statistics();
    for (Package* p : necessaryList) countInto(stats, p, 1);
    fillTotals(stats);
}

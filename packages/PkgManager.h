#ifndef MORDIVAL_PACKAGES_PKGMANAGER_H
#define MORDIVAL_PACKAGES_PKGMANAGER_H

// The installer's own dependency resolver.
//
// Given a repository whose requires have been resolved (Repository::resolve)
// and a list of packages that must be installed, PkgManager extends the list
// into the complete set to install, upgrade or remove (removals are the
// repository's dummy removers) such that every requirement of every listed
// package is met by a listed or an installed package and no two listed
// packages clash. Packages that cannot be used go on a black list with a
// Reason; every black-listing restarts the resolution, and the black list is
// what the resolver remembers from one pass to the next. When a requested
// package cannot be installed, the chain of reasons becomes the numbered
// dependency report.
//
// Calling order:
//     PkgManager resolver(repository, packages, PkgManager::Options::fromRunOptions());
//     resolver.os_arch = Opsys::instance().arch;          // before any comparison
//     resolver.setPreferredPackageNames(names);           // the builds' preferred packages
//     resolver.blackListUnresolved();
//     resolver.findNecessaryPackages(false);               // packages now holds the result
//     resolver.calculateStatistics(statistics);
//     ... on `error`: resolver.dependencyReport()
// The install-group step instead sets `level` to 5, calls addRequestedPackages
// and then findRequiredFor directly, catching `unhappy`, emptying the list and
// `resolvedDependencies`, and calling again.
//
// The preferred package names of the loaded builds are input: the caller hands
// them over with setPreferredPackageNames (the catalog keeps the process-wide
// set; the resolver only reads its copy).
//
// Cost. The resolution is defined by restarts from the start list and by trial
// resolutions on copies of the repository; it is carried out without either,
// with the same results, reasons and reports:
//   - a restart goes back only to the first step of the previous pass that
//     read something the new black-listing (or a new remover) changed; from
//     there the previous pass is followed: steps whose reads are unchanged
//     have their recorded effects applied again, changed ones run again, and
//     the first one that comes out differently ends the following (undo logs of
//     the lists make going back cheap);
//   - a trial works on a layer over the repository (ResolverView) that holds
//     the removers the trial makes, and starts from an index layered over the
//     parent's; its outcome is kept with what it read (the list's beginning,
//     the names it looked up, the black statuses it asked about) and reused
//     while none of that has changed;
//   - a deferred requirement that stays undecided is not compared again while
//     nothing it can see has changed;
//   - membership tests on the necessary list use an index by name instead of
//     scans, and conflicts are looked up in the repository's relations instead
//     of testing every pair.
// Inside a trial every log record is a debug record (level 3).
//
// One thread uses a resolver; resolutions must not run concurrently in one
// process (the warning sets below are process-wide).
//
// Defined in packages/PkgManager.cpp (state, main loop, black list,
// statistics), packages/PkgManagerSelect.cpp (provider choice and trials),
// packages/PkgManagerReport.cpp (explanations and the report) and
// packages/PkgManagerChecks.cpp (checks against installed packages).

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "packages/Dependency.h"
#include "packages/Package.h"
#include "packages/Reason.h"
#include "packages/Repository.h"
#include "packages/ResolverView.h"

class PkgManager {
public:
    // Thrown by appendBlackPackage after a black-listing; findNecessaryPackages
    // turns it into the next pass, and the install-group step retries on it.
    // One that escapes to the program body is a fault that it reports as such.
    class unhappy {};

    struct Options {
        int mode = 1;                       // every rule here is that of mode 1
        bool upgradeSystemPackages = false;  // version before directory kind in cmpPriority
        bool removePackagesTree = false;     // allow removing installed packages

        // Mode 1 with the two flags of the run's options
        // (upgrade-system-packages, force-remove-packages-tree).
        static Options fromRunOptions();
    };

    struct Statistics {
        int updateInstalls = 0;
        int updateUpgrades = 0;
        int removals = 0;
        std::uint64_t updateSize = 0;
        int buildInstalls = 0;
        int buildUpgrades = 0;
        int buildRemovals = 0;
        std::uint64_t buildSize = 0;
        int installs = 0;
        int upgrades = 0;
        int totalRemovals = 0;
        std::uint64_t totalSize = 0;
    };

    typedef std::map<Package*, ReasonPtr, PackageIdentityLess> BlackList;

    struct DependencyEquals {
        bool operator()(const DependencyPtr& a, const DependencyPtr& b) const { return a->equals(b); }
    };
    typedef std::unordered_set<DependencyPtr, DependencyHash, DependencyEquals> DependencySet;

    // The requirements settled in the current pass, as a set of equal
    // requirements, in the order they were settled. A restart cuts them back
    // to a beginning at no cost: the ones past it stay where they were and
    // count again when the same requirement is settled there again, as it is
    // when the restart follows the previous pass.
    class SettledSet {
    public:
        // Whether a requirement equal to d is settled.
        std::size_t count(const DependencyPtr& d) const;
        std::size_t size() const { return live_; }
        bool empty() const { return live_ == 0; }
        void clear();
        // Settles d; false when an equal one is settled already.
        bool insert(const DependencyPtr& d);
        // Keeps the first n settled.
        void cutTo(std::size_t n) {
            if (n < live_) live_ = n;
        }

    private:
        typedef std::unordered_map<DependencyPtr, std::size_t, DependencyHash, DependencyEquals> Places;
        bool settledAt(const Places::value_type& entry) const {
            return entry.second < live_ && order_[entry.second] == &entry;
        }
        Places at_;                                   // each requirement ever settled: its last place
        std::vector<Places::value_type*> order_;  // by place: the requirement put there last
        std::size_t live_ = 0;                        // places [0, live_) are settled
    };

    // Stores the three and copies necessaryList as the start list; level 1.
    PkgManager(Repository& repository, std::vector<Package*>& necessaryList, const Options& options);
    ~PkgManager();
    PkgManager(const PkgManager&) = delete;
    PkgManager& operator=(const PkgManager&) = delete;

    // ---- state the callers read or set ----

    Repository& repository;                // not owned
    std::vector<Package*>& necessaryList;  // the caller's list: start packages in, result out
    int level;                             // level of direct requirements (1; the install-group step sets 5)
    std::string os_arch;                   // architecture of the running system; must be set by the caller
    SettledSet resolvedDependencies;       // settled in the current pass
    std::list<std::string> problemReports;  // written by the failure explanation

    const Options& options() const { return options_; }
    const std::vector<Package*>& startList() const { return startList_; }
    const std::vector<Package*>& requestedPackages() const { return requestedPackages_; }
    const std::vector<DependencyPtr>& defferedList() const { return defferedList_; }
    const BlackList& blackList() const { return blackList_; }

    void setPreferredPackageNames(const std::set<std::string>& names);
    const std::set<std::string>& preferredPackageNames() const { return preferredNames_; }

    // ---- the calling order ----

    void addRequestedPackages(const std::vector<Package*>& packages);
    // Black-lists every package of the repository's unresolvedRequires.
    void blackListUnresolved();
    // The main loop; `incremental` is for the trial resolutions.
    void findNecessaryPackages(bool incremental);
    // One package's requirements and the checks against installed packages.
    void findRequiredFor(Package* pkg);
    void calculateStatistics(Statistics& stats);
    // The heading and the first three problems; the rest goes to the log.
    std::string dependencyReport();

    // ---- operations shared by the parts of the resolver ----

    bool isBlack(Package* pkg, bool quiet);
    bool isRequested(const Package* pkg) const;
    Package* findNewerNonBlackPackage(Package* pkg);
    void appendToNecessaryList(Package* pkg);
    void deferDependency(const DependencyPtr& d);
    void dumpPackageList(int logLevel, const std::vector<Package*>& list);
    void resolveDefferedDependencies();
    // Whether pkg was added.
    bool appendNecessaryPackage(Package* pkg);
    // 0: black-list P, 1: black-list pkg, 2: both.
    int selectBlackPackage(Package* P, Package* pkg, const ReasonPtr& reason);
    void addBlackPackage(Package* pkg, const ReasonPtr& reason);
    void blackSamePackages(BlackList& newBlacks, Package* pkg, const ReasonPtr& reason);
    // Ends by throwing unhappy unless pkg was black already.
    void appendBlackPackage(Package* pkg, const ReasonPtr& reason);
    void blackListMasterAndThrowUnhappy(const DependencyPtr& d);

    // ---- provider choice ----

    bool selectBestResolvers(const DependencyPtr& d, int level, bool skipResolvedTest = false);
    // Positive: currBest preferred; negative: currTest; 0: equal.
    int cmpPriority(Package* currBest, Package* currTest);
    int smartGravity(const DependencyPtr& d, Package* currBest, Package* currTest, int level);
    int dirPriority(const Package* a, const Package* b);
    int archPriority(const Package* a, const Package* b);
    std::string osArch() const;
    int preResolve(Package* currBest, Package* currTest);
    bool conflictsWithSystemOrNecessary(Package* p);
    int countMissingRequirements(Package* p);

    // ---- explanations ----

    void explainProblem(Package* pkg, std::set<Package*>& visited);
    void explainClash(Package* a, Package* b);

    // ---- checks against installed packages ----

    void findIndirectHardwiredDeps(Package* pkg);
    void findIndirectObsoletesDeps(Package* pkg);
    void findIndirectConflicts(Package* pkg);
    void findIndirectBackConflicts(Package* pkg);
    void findIndirectArchDeps(Package* pkg);
    void fixHardwiredDependency(Package* newPkg, Package* oldPkg, Package* requirer);
    bool archModeSolution(const DependencyPtr& d, Package* pkg);
    bool upgradeModeSolution(Package* pkg);
    bool replaceModeSolution(const DependencyPtr& d, Package* oldPkg, Package* newPkg);
    bool obsoleteModeSolution(Package* pkg);
    void removeModeSolution(Package* pkg);
    void createRemover(const std::string& name);
    static bool archCompatible(const std::string& x, const std::string& y);
    bool dependsOnlyOn(Package* p, Package* o);

private:
    struct TrialOutcome;
    struct TrialKey;
    struct TrialKeyHash;
    struct TrialMemo;
    struct GrowingEntry;
    struct BlackSnapshot;
    struct Replay;
    struct ListIndex;
    struct ListLog;
    struct DeferredMemo;
    // An answer smartGravity works out about a provider, kept while the list
    // is unchanged, with the names whose place in the list it looked up:
    // whoever takes the kept answer has read those names too.
    struct KeptAnswer {
        bool known = false;
        int value = 0;
        std::vector<const char*> read;
    };
    struct Facts {
        KeptAnswer conflicts;  // conflicts with the system or the list (0 or 1)
        KeptAnswer missing;    // requirements nothing installed or listed provides
    };
    struct FalseStamp {
        std::uint64_t generation = 0;
        std::size_t listSize = 0;
        std::size_t removers = 0;
    };

    // What a trial's start list is, as its parent sees it.
    enum class StartOf {
        Own,           // the top resolver: its own start list
        ParentList,    // the parent's necessary list and one package after it
        ParentStart,   // the parent's start list without its black packages
    };

    // A trial resolver over a layer of the parent's view; `list` is what
    // `start` says.
    PkgManager(ResolverView& layer, std::vector<Package*>& list, const Options& options, PkgManager& parent,
               StartOf start, const Package* appended);

    void runPass(std::size_t i, bool resolvePhase);
    bool checkpoint(std::size_t& i, bool& resolvePhase);
    bool sameAsPrevious(std::size_t k, std::size_t i, bool resolvePhase) const;
    void applyPrevious(std::size_t k, std::size_t& i, bool& resolvePhase);
    void resumeNextPass(std::size_t& i, bool& resolvePhase);
    void restoreTo(std::size_t index, std::size_t& i, bool& resolvePhase, const std::vector<DependencyPtr>& settled);
    void resetToStart(Package* lastStart);
    std::vector<Package*> startWithoutBlack() const;

    // The deferred walk's memory of undecided entries.
    bool selectDeferred(std::size_t position, int level);
    void memoReset();
    void memoTouched(const char* internedName);
    void closeMemoRecords(std::size_t last);
    void inheritMemoRecords(std::size_t last);
    bool completeSolution(const DependencyPtr& s, bool added);
    // A trial on the necessary list plus `appended` (incremental), or, when
    // appended is null, on the start list with extraBlack black-listed.
    TrialOutcome runTrial(Package* appended, Package* extraBlack, const ReasonPtr& reason);
    bool inStart(const Package* p) const;
    std::shared_ptr<const BlackSnapshot> blackSnapshot();
    void countInto(Statistics& stats, const Package* p, int sign);
    static void fillTotals(Statistics& stats);
    Facts& factsOf(Package* p);
    template <class Work>
    int keptAnswer(KeptAnswer& answer, Work work);

    // Reads of state that a new black-listing or a new remover can change.
    void noteBlackQuery(const Package* p);
    void noteObsoletersQuery(const Package* q);
    std::vector<Package*> obsoletersOf(const Package* q);
    void noteResolved(const DependencyPtr& d);
    void pushDeferred(const DependencyPtr& d);
    void eraseDeferred(std::size_t position);

    // Reads of the necessary list by name, recorded for a trial's outcome.
    void noteListRead(const char* internedName) const;
    static std::uint64_t nextGeneration();

    // The necessary-list index.
    ListIndex& index();
    bool inNecessaryList(const Package* p);
    bool inFrozenList(const Package* p) const;  // without bringing the index up to date
    std::shared_ptr<const ListLog> listLog();
    bool nameInNecessaryList(const char* internedName);
    bool removerInNecessaryList(const char* internedName);
    void pushNecessary(Package* p);
    void truncateNecessary(std::size_t size);

    Options options_;
    std::unique_ptr<ResolverView> ownView_;
    ResolverView& view_;
    PkgManager* parent_;
    std::shared_ptr<TrialMemo> memo_;

    std::vector<Package*> startList_;
    std::vector<Package*> requestedPackages_;
    std::unordered_set<const Package*> requestedSet_;  // addRequestedPackages
    std::unordered_set<const Package*> startSet_;      // the start list, for StartOf::Own
    std::vector<DependencyPtr> defferedList_;
    std::unordered_set<DependencyPtr, DependencyHash, DependencySameName> deferredNames_;
    BlackList blackList_;
    std::unordered_set<const Package*> blackSet_;  // the black list's keys, for hash lookups
    std::set<std::string> preferredNames_;
    std::unordered_set<const char*> preferredInterned_;
    std::string preferredKey_;  // the preferred names in one text, for the trial memo
    std::shared_ptr<const BlackSnapshot> blackSnapshot_;
    std::uint64_t blackSnapshotGeneration_ = 0;
    StartOf startOf_;
    const Package* startAppended_;

    std::unique_ptr<ListIndex> index_;
    std::unique_ptr<Replay> replay_;
    std::unordered_set<const Package*>* queryCollector_;
    // For a trial: the names whose place in the list it looked up, and
    // whether it went over the whole list (a later pass, a trial on the start
    // list) so that its outcome depends on all of it.
    std::unordered_set<const char*>* listReads_;
    bool readsAll_;
    std::uint64_t generation_;
    std::unique_ptr<DeferredMemo> deferredMemo_;
    // While a deferred entry is asked: what it reads, for its memo.
    std::vector<const Package*>* evalBlack_ = nullptr;
    std::vector<const char*>* evalNames_ = nullptr;
    bool evalReadsAll_ = false;
    std::unordered_map<const Package*, Facts> facts_;
    std::vector<const char*>* factsReads_ = nullptr;  // while a kept answer is worked out
    FalseStamp factsStamp_;
};

#endif

#ifndef MORDIVAL_PACKAGES_PKGMANAGERIMPL_H
#define MORDIVAL_PACKAGES_PKGMANAGERIMPL_H

// The resolver's private bookkeeping, shared by its .cpp files only.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/Log.h"
#include "packages/PkgManager.h"
#include "packages/resolver_log.h"

// A copy of the necessary list that trial outcomes refer to (ListIndex::log).
// A log made from the first entries of another one knows it, and of the logs
// before that, so that a list can be known to begin as an older log does
// without comparing the entries.
//
// Every restart of a long resolution makes one such log, and a trial
// remembered in an early pass may still be asked about in the last one: the
// chain is kept as long as the list itself (each link costs about what two
// entries of the copied list do), with at least `minAncestors` for short lists.
struct PkgManager::ListLog {
    static constexpr std::size_t minAncestors = 64;
    std::vector<Package*> list;
    std::uint64_t id = nextId();
    // Nearest first: the id of an older log and how many first entries this
    // one has in common with it.
    std::vector<std::pair<std::uint64_t, std::size_t>> ancestors;

    static std::uint64_t nextId() {
        static std::atomic<std::uint64_t> counter{0};
        return ++counter;
    }
    // This log was made from the first `common` entries of `parent`; its own
    // list is filled in already.
    void descend(const ListLog& parent, std::size_t common) {
        const std::size_t most = std::max(minAncestors, list.size() / 2);
        ancestors.reserve(std::min(parent.ancestors.size() + 1, most));
        ancestors.emplace_back(parent.id, common);
        for (const auto& a : parent.ancestors) {
            if (ancestors.size() >= most) break;
            ancestors.emplace_back(a.first, std::min(a.second, common));
        }
    }
    // Whether this log's first n entries are known to be those of `older`.
    bool beginsAs(const ListLog& older, std::size_t n) const {
        if (&older == this) return n <= list.size();
        for (const auto& a : ancestors)
            if (a.first == older.id) return a.second >= n;
        return false;
    }
};

namespace pkgmanager_detail {

// What one entry adds to the statistics: one to a counter and its size.
struct Share {
    enum Counter : unsigned char { None, Removals, UpdateInstalls, UpdateUpgrades, BuildInstalls, BuildUpgrades };
    Counter counter = None;
    std::uint64_t size = 0;

    void addTo(PkgManager::Statistics& s, int sign) const {
        switch (counter) {
        case None:
            return;
        case Removals:
            s.removals += sign;
            return;
        case UpdateInstalls:
        case UpdateUpgrades:
            (counter == UpdateInstalls ? s.updateInstalls : s.updateUpgrades) += sign;
            s.updateSize += sign > 0 ? size : -size;
            return;
        case BuildInstalls:
        case BuildUpgrades:
            (counter == BuildInstalls ? s.buildInstalls : s.buildUpgrades) += sign;
            s.buildSize += sign > 0 ? size : -size;
            return;
        }
    }
};

}  // namespace pkgmanager_detail

// The necessary list by name: positions of each name, and how many removers
// of each obsoleted name it holds. Kept in step with the list by the
// resolver's own appends and truncations; a list that the caller changed
// behind the resolver's back (the install-group step empties it between
// attempts) is noticed and indexed anew.
//
// A trial's list begins with its parent's whole list, which does not change
// while the trial runs: the trial's index holds only its own positions and
// looks up the rest in the parent's index (`base`, covering [0, baseLen)),
// so that starting a trial costs nothing in the length of the list.
struct PkgManager::ListIndex {
    // Own positions (>= baseLen) by name, and positions of the removers by
    // the name each obsoletes, ascending. Cutting the list takes nothing out:
    // a position past the end stays with the package last indexed there
    // (`written`) and counts again when the same package comes back to it,
    // as it does when a restart follows the previous pass; a different
    // package there takes it over. Lookups stop at the end of the list.
    std::unordered_map<const char*, std::vector<std::size_t>> byName;
    std::unordered_map<const char*, std::vector<std::size_t>> removers;
    std::vector<Package*> written;  // by own position, up to the longest the list has been
    std::vector<pkgmanager_detail::Share> shares;  // of `written`
    // The statistics of the own positions, kept as entries come and go, so
    // that a trial's statistics cost nothing in the length of the list.
    Statistics sums;
    // A copy of the whole list, made once a trial outcome refers to it.
    // The list is its first logLen entries; entries before that are never
    // written again, so an outcome that refers to the log and a length within
    // logLen refers to the list as it still begins. Cutting the list only
    // shortens logLen; when the list grows again with the same packages (as a
    // pass that follows the previous one does) the log needs no change, and
    // only a different package makes a new log from the kept part.
    std::shared_ptr<ListLog> log;
    std::size_t logLen = 0;

    void logPush(Package* p) {
        if (!log) return;
        if (logLen < log->list.size()) {
            if (log->list[logLen] != p) {
                auto fresh = std::make_shared<ListLog>();
                fresh->list.assign(log->list.begin(), log->list.begin() + static_cast<std::ptrdiff_t>(logLen));
                fresh->list.push_back(p);
                fresh->descend(*log, logLen);
                log = std::move(fresh);
            }
        } else {
            log->list.push_back(p);
        }
        ++logLen;
    }
    std::size_t indexed = 0;  // the list's length as indexed
    const Package* last = nullptr;
    const ListIndex* base = nullptr;
    std::size_t baseLen = 0;

    // Puts `position` into its place in an ascending list of positions
    // (usually the end), or takes it out.
    static void insertPosition(std::vector<std::size_t>& at, std::size_t position) {
        auto it = at.end();
        while (it != at.begin() && *(it - 1) > position) --it;
        at.insert(it, position);
    }
    static void erasePosition(std::vector<std::size_t>& at, std::size_t position) {
        for (auto it = at.end(); it != at.begin();) {
            if (*--it == position) {
                at.erase(it);
                return;
            }
        }
    }

    // Calls f with each position in the list of the name (any), or of a
    // remover of the name (anyRemover), own ones first, until f returns true;
    // whether it did.
    template <class F>
    bool any(const char* name, F f) const {
        return anyIn(&ListIndex::byName, name, f);
    }
    template <class F>
    bool anyRemover(const char* name, F f) const {
        return anyIn(&ListIndex::removers, name, f);
    }
    std::size_t removerCount(const char* name) const {
        std::size_t n = 0;
        anyRemover(name, [&n](std::size_t) {
            ++n;
            return false;
        });
        return n;
    }
    // The statistics of the whole indexed list (totals not filled in).
    Statistics total() const {
        Statistics t;
        for (const ListIndex* ix = this; ix; ix = ix->base) {
            t.updateInstalls += ix->sums.updateInstalls;
            t.updateUpgrades += ix->sums.updateUpgrades;
            t.removals += ix->sums.removals;
            t.updateSize += ix->sums.updateSize;
            t.buildInstalls += ix->sums.buildInstalls;
            t.buildUpgrades += ix->sums.buildUpgrades;
            t.buildSize += ix->sums.buildSize;
        }
        return t;
    }
    template <class F>
    bool anyIn(std::unordered_map<const char*, std::vector<std::size_t>> ListIndex::*table, const char* name,
               F f) const {
        for (const ListIndex* ix = this; ix; ix = ix->base) {
            auto it = (ix->*table).find(name);
            if (it == (ix->*table).end()) continue;
            for (std::size_t position : it->second) {
                if (position >= ix->indexed) break;
                if (f(position)) return true;
            }
        }
        return false;
    }
    void reset() {
        sums = Statistics();
        log.reset();
        logLen = 0;
        byName.clear();
        removers.clear();
        written.clear();
        shares.clear();
        indexed = 0;
        last = nullptr;
        base = nullptr;
        baseLen = 0;
    }
};

// What a pass has done, so that the next pass redoes only what a new
// black-listing can have changed instead of everything from the start list.
//
// A pass is a sequence of steps (one findRequiredFor, or one
// resolveDefferedDependencies); before each step a checkpoint records the
// loop position, the sizes of the append-only lists and the positions of the
// undo logs. During the step every read of state that a later black-listing or
// a later remover may change is recorded with it:
//   - the black status of a package (isBlack, also inside trials);
//   - the obsoleters of a package (a remover made later joins them);
//   - a trial (its repository layer counts the removers).
// When a step throws unhappy, the steps whose reads the new black packages or
// new removers touch are marked; every other step read exactly what it would
// read in a pass from the start list. The next pass goes back to the first
// marked step and goes on from there, the previous pass beside it: a marked
// step is run again; an unmarked one, while everything so far came out as
// before, has its recorded effects applied again (the packages it appended,
// its deferrals and settled requirements, its reads) instead of being run. The
// first step that comes out differently ends the following, and from there on
// every step runs. So every step either runs or is known to do exactly what
// it did, and the pass ends as one from the start list would.
struct PkgManager::Replay {
    // The last step (by checkpoint id) that recorded a read of each package:
    // asked for nearly every black-status read of a pass, so an open-address
    // table of pointers rather than a node per package. Ids start at 1, so
    // 0 means "never".
    class StepStamps {
    public:
        std::uint64_t& operator[](const Package* p) {
            if (2 * (used_ + 1) > slots_.size()) grow();
            Slot& s = find(p);
            if (!s.package) {
                s.package = p;
                ++used_;
            }
            return s.step;
        }
        void clear() {
            slots_.clear();
            used_ = 0;
        }

    private:
        struct Slot {
            const Package* package = nullptr;
            std::uint64_t step = 0;
        };
        Slot& find(const Package* p) {
            const std::size_t mask = slots_.size() - 1;
            std::size_t at = (reinterpret_cast<std::uintptr_t>(p) >> 4) * 0x9e3779b97f4a7c15ull >> 20 & mask;
            while (slots_[at].package && slots_[at].package != p) at = (at + 1) & mask;
            return slots_[at];
        }
        void grow() {
            std::vector<Slot> old(std::max<std::size_t>(64, 2 * slots_.size()));
            old.swap(slots_);
            for (const Slot& s : old)
                if (s.package) find(s.package) = s;
        }
        std::vector<Slot> slots_;  // a power of two in size, at most half full
        std::size_t used_ = 0;
    };
    struct Checkpoint {
        std::size_t i;
        std::size_t listSize;
        std::size_t deferredOps;
        std::size_t resolvedLog;
        bool resolvePhase;
        std::uint64_t id;  // unique for the life of the resolver
    };
    struct DeferredOp {
        bool push;  // else erase
        std::size_t position;
        DependencyPtr dependency;
        bool operator==(const DeferredOp& o) const {
            return push == o.push && position == o.position && dependency == o.dependency;
        }
    };
    struct Reads {
        std::vector<const Package*> black;
        std::vector<const Package*> obsoleters;
    };
    // A deferred requirement found undecided at some level, and the steps
    // [from, to] that went by that answer without asking again (see
    // DeferredMemo). Those steps depend on what the answer read as much as
    // the step that asked.
    struct MemoRecord {
        std::size_t from;
        std::size_t to;
        bool open;      // still in use: `to` grows with the pass
        bool trial;     // a trial resolution took part (it sees the removers)
        std::size_t removers;
        std::shared_ptr<const std::vector<const Package*>> black;
    };
    // The previous pass, as far as it went.
    struct Previous {
        bool following = false;
        std::vector<Checkpoint> checkpoints;
        std::vector<Reads> reads;
        std::vector<char> marked;
        std::vector<Package*> list;
        std::vector<DeferredOp> deferredOps;
        std::vector<DependencyPtr> resolvedLog;
        std::vector<std::pair<std::size_t, std::size_t>> trials;
        std::vector<MemoRecord> memoRecords;
        std::size_t resumedAt = 0;  // the first step of the pass that follows this one
    };

    bool active = false;
    std::vector<Checkpoint> checkpoints;
    std::vector<Reads> reads;  // one per checkpoint
    std::vector<char> applied;  // one per checkpoint: applied from the previous pass, not run
    StepStamps blackReadIn;  // last step (id) that recorded it
    StepStamps obsoletersReadIn;
    std::vector<std::pair<std::size_t, std::size_t>> trials;    // step, removers seen
    std::vector<std::pair<Package*, std::size_t>> newRemovers;  // remover, step
    std::vector<Package*> newBlack;
    std::vector<DeferredOp> deferredOps;
    std::vector<DependencyPtr> resolvedLog;
    std::vector<MemoRecord> memoRecords;
    bool lastStepRan = false;  // the step before the newest checkpoint was run, not applied
    std::uint64_t nextId = 0;
    Previous previous;
    Previous spare;  // a dropped previous pass, for its buffers

    // Follows the previous pass no more.
    void dropPrevious() {
        spare = std::move(previous);
        previous = Previous();
    }
    std::size_t step() const { return checkpoints.empty() ? 0 : checkpoints.size() - 1; }
    // While recording, adds the package to the current step's list of such
    // reads, once per step (readIn remembers the step that has it).
    void noteRead(StepStamps& readIn,
                  std::vector<const Package*> Reads::*list, const Package* p) {
        if (!active || checkpoints.empty()) return;
        std::uint64_t& in = readIn[p];
        if (in == checkpoints.back().id) return;
        in = checkpoints.back().id;
        (reads.back().*list).push_back(p);
    }
    void reset() {
        checkpoints.clear();
        reads.clear();
        applied.clear();
        blackReadIn.clear();
        obsoletersReadIn.clear();
        trials.clear();
        newRemovers.clear();
        newBlack.clear();
        deferredOps.clear();
        resolvedLog.clear();
        memoRecords.clear();
        lastStepRan = false;
        previous = Previous();
        spare = Previous();
    }
};

// What the deferred walk knows about its entries. resolveDefferedDependencies
// asks every deferred requirement, level by level, until one is settled, and
// each call settles at most one; asking all of them again at every call would
// cost the length of the list each time. An entry found undecided at a level
// stays undecided while nothing it read changes: within a pass the black list
// is fixed and the necessary list only grows, so it is asked again only when
// a package of a name it looked up joins the list (or, for an answer that
// went over the whole list, when any package does), when a requirement equal
// to it is settled, or when a remover is made.
struct PkgManager::DeferredMemo {
    static constexpr int levels = 5;  // levels 1 to 4 are remembered
    struct Entry {
        unsigned undecided = 0;                 // bit per level
        unsigned queued = 0;                    // bit per level: in toAsk
        bool gone = false;                      // taken out of the deferred list
        std::size_t position = 0;               // in the deferred list
        std::uint64_t serial[levels] = {};      // of the answer now held at each level
        std::size_t record[levels] = {};        // its MemoRecord + 1, 0 when none
    };
    struct Watch {
        Entry* entry;
        int level;
        std::uint64_t serial;
    };

    // An answer as it was given in some pass, undecided or the packages to
    // add, with everything it read: it holds in a later pass too (a restart
    // clears the memory above)
    // while the list still begins with the entries it saw and nothing of the
    // names it looked up joined after them, none of the packages whose black
    // status it asked about was black-listed since, and the removers are the
    // same. Such an answer is given again without the comparisons. Only where
    // the comparisons write no log lines: at level 3 every answer is worked
    // out, so that its lines are written.
    struct Answer {
        DependencyPtr asked;                   // keeps the key alive
        std::shared_ptr<const ListLog> log;    // null: no answer
        std::size_t listSize = 0;
        std::size_t blackSeen = 0;             // black-listings before it (blackOrder)
        std::size_t removers = 0;
        std::shared_ptr<const std::vector<const Package*>> black;  // sorted, no repeats
        std::vector<const char*> names;        // sorted, no repeats
        std::vector<std::size_t> removersOf;   // removers of each name in the list then
        bool readsAll = false;
        std::size_t trials = 0;                // trial resolutions asked for
        bool settled = false;                  // else undecided
        std::vector<Package*> candidates;      // of a settled one, to be added
    };
    struct Answers {
        Answer at[levels + 1];
    };
    // While an entry is asked: where its comparisons ended, when they chose
    // the packages to add (the reads collected up to there are theirs).
    struct Decision {
        bool reached = false;
        std::vector<Package*> candidates;
        std::size_t black = 0;  // reads collected up to it
        std::size_t names = 0;
        bool readsAll = false;
        std::size_t trialCalls = 0;
        std::size_t listSize = 0;
        std::size_t removers = 0;
    };
    Decision* decision = nullptr;
    // Packages chosen by a kept answer, to be added instead of compared.
    const std::vector<Package*>* given = nullptr;
    std::unordered_map<const Dependency*, Answers> answers;  // emptied only with the resolution
    std::vector<const Package*> blackOrder;                 // black-listed packages, in order
    std::size_t trialCalls = 0;                             // runTrial calls so far

    // By level: every entry not undecided there (and some that are since),
    // so that a walk that writes no line for an undecided entry asks only
    // these instead of going over the whole list.
    std::vector<Entry*> toAsk[levels];

    bool valid = false;
    std::uint64_t generation = 0;
    std::size_t removers = 0;
    std::uint64_t serial = 0;
    std::deque<Entry> pool;      // stable addresses for the watches
    std::vector<Entry*> slots;   // one per deferred entry, in its order
    std::unordered_map<const char*, std::vector<Watch>> byName;
    std::vector<Watch> anyChange;
    std::unordered_multimap<DependencyPtr, Entry*, DependencyHash, PkgManager::DependencyEquals> byValue;

    // The answer at this level no longer holds: the entry is asked again, and
    // the steps that went by it end with the current one.
    void forget(Entry* e, int level, Replay& replay) {
        const unsigned bit = 1u << level;
        if (!(e->undecided & bit)) return;
        e->undecided &= ~bit;
        queue(e, level);
        if (e->record[level] && replay.active) {
            Replay::MemoRecord& r = replay.memoRecords[e->record[level] - 1];
            if (r.open) {
                r.to = replay.step();
                r.open = false;
            }
        }
        e->record[level] = 0;
    }
    void queue(Entry* e, int level) {
        const unsigned bit = 1u << level;
        if (e->queued & bit) return;
        e->queued |= bit;
        toAsk[level].push_back(e);
    }
    // A new entry at the end of the deferred list.
    void add(const DependencyPtr& d) {
        pool.emplace_back();
        Entry* e = &pool.back();
        e->position = slots.size();
        slots.push_back(e);
        byValue.emplace(d, e);
        for (int level = 1; level < levels; ++level) queue(e, level);
    }
    void fire(std::vector<Watch>& watches, Replay& replay) {
        for (const Watch& w : watches)
            if (w.entry->serial[w.level] == w.serial) forget(w.entry, w.level, replay);
        watches.clear();
    }

    void clear() {
        valid = false;
        pool.clear();
        slots.clear();
        byName.clear();
        anyChange.clear();
        byValue.clear();
        for (std::vector<Entry*>& q : toAsk) q.clear();
    }
};

// The outcome of one trial resolution.
struct PkgManager::TrialOutcome {
    bool failed = false;    // ended in an `error` of class 5
    std::string errorText;  // its text
    Statistics stats;
    std::vector<const Package*> queried;  // packages whose black status it read
    // What it read of the list it was given: the names it looked up, or all.
    std::shared_ptr<const std::unordered_set<const char*>> reads;
    bool readsAll = false;
};

// The black list at one generation, as a list and as a set.
struct PkgManager::BlackSnapshot {
    std::vector<const Package*> list;  // in identity order
    std::unordered_set<const Package*> set;
};

// A trial on the parent's list plus one package, with what it depended on:
// the parent's list as it was (the first listSize entries of log), the black
// list, the removers. The same trial later has the same outcome when the list
// still begins with those entries, whatever follows has names the trial never
// looked up (a trial that went over the whole list needs the very same list),
// and no package whose black status it asked about has changed status.
struct PkgManager::GrowingEntry {
    std::shared_ptr<const ListLog> log;
    std::size_t listSize = 0;
    Statistics listStats;                 // the statistics of that list
    std::shared_ptr<const BlackSnapshot> black;  // the black list
    std::shared_ptr<const std::unordered_set<const Package*>> queried;
    std::size_t repositoryRemovers = 0;
    std::vector<Package*> layerRemovers;
    TrialOutcome outcome;
};

// A trial on the start list with one package black-listed: everything its
// outcome depends on besides what is fixed for the whole resolution
// (repository indexes, options, os_arch, preferred names).
struct PkgManager::TrialKey {
    const Package* extraBlack = nullptr;
    std::vector<Package*> list;
    std::vector<const Package*> black;
    std::size_t repositoryRemovers = 0;
    std::vector<Package*> layerRemovers;

    bool operator==(const TrialKey& o) const {
        return extraBlack == o.extraBlack && repositoryRemovers == o.repositoryRemovers && list == o.list &&
               black == o.black && layerRemovers == o.layerRemovers;
    }
};

struct PkgManager::TrialKeyHash {
    std::size_t operator()(const TrialKey& k) const {
        std::size_t h = 0x9e3779b97f4a7c15ull;
        auto mix = [&h](const void* p) { h = (h ^ std::hash<const void*>()(p)) * 0x100000001b3ull; };
        mix(k.extraBlack);
        for (const Package* p : k.list) mix(p);
        mix(nullptr);
        for (const Package* p : k.black) mix(p);
        mix(nullptr);
        for (const Package* p : k.layerRemovers) mix(p);
        return h ^ k.repositoryRemovers;
    }
};

// Trial outcomes of one resolution, shared by the resolver and its trials.
struct PkgManager::TrialMemo {
    // Emptied when full (outcomes are only ever recomputed): by entries, and
    // by the list entries the keys hold.
    static const std::size_t capacity = 4096;
    static const std::size_t storedLimit = std::size_t(1) << 22;
    std::size_t stored = 0;
    std::string arch;       // os_arch and the preferred names the outcomes were made with
    std::string preferred;
    std::unordered_map<TrialKey, TrialOutcome, TrialKeyHash> table;  // trials on a start list
    std::unordered_map<const Package*, std::vector<GrowingEntry>> growing;  // by the appended package
    std::size_t growingEntries = 0;
    static const std::size_t entriesPerPackage = 8;

    void clear() {
        table.clear();
        growing.clear();
        growingEntries = 0;
        stored = 0;
    }
};

namespace pkgmanager_detail {

inline std::string printed(const Dependency& d) {
    std::ostringstream out;
    d.print(out);
    return out.str();
}

// The log nesting depth, one deeper for the life of the object.
class DepthScope {
public:
    DepthScope() { ++Log::depth; }
    ~DepthScope() { --Log::depth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
};

}  // namespace pkgmanager_detail

#endif

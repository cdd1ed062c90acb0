#ifndef MORDIVAL_PACKAGES_PKGMANAGERIMPL_H
#define MORDIVAL_PACKAGES_PKGMANAGERIMPL_H

// The resolver's private bookkeeping, shared by its .cpp files only.

#include <cstddef>
#include <cstdint>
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
    std::unordered_map<const char*, std::vector<std::size_t>> byName;  // positions >= baseLen
    std::unordered_map<const char*, std::size_t> removers;
    // The statistics of the own positions, kept as entries come and go, so
    // that a trial's statistics cost nothing in the length of the list.
    Statistics sums;
    std::size_t indexed = 0;
    const Package* last = nullptr;
    const ListIndex* base = nullptr;
    std::size_t baseLen = 0;

    // Calls f with each position of the name (own ones first) until f
    // returns true; whether it did.
    template <class F>
    bool any(const char* name, F f) const {
        for (const ListIndex* ix = this; ix; ix = ix->base) {
            auto it = ix->byName.find(name);
            if (it == ix->byName.end()) continue;
            for (std::size_t position : it->second)
                if (f(position)) return true;
        }
        return false;
    }
    std::size_t removerCount(const char* name) const {
        std::size_t n = 0;
        for (const ListIndex* ix = this; ix; ix = ix->base) {
            auto it = ix->removers.find(name);
            if (it != ix->removers.end()) n += it->second;
        }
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
    void reset() {
        sums = Statistics();
        byName.clear();
        removers.clear();
        indexed = 0;
        last = nullptr;
        base = nullptr;
        baseLen = 0;
    }
};

// What a pass has done, so that the next pass can start from the last point
// that a new black-listing leaves unchanged instead of from the start list.
//
// A pass is a sequence of steps (one findRequiredFor, or one
// resolveDefferedDependencies); before each step a checkpoint records the
// sizes of the append-only lists and the positions of the undo logs. During
// the pass every read of state that a later black-listing or a later remover
// may change is recorded with the step that made it first:
//   - the black status of a package (isBlack, also inside trials);
//   - the obsoleters of a package (a remover made later joins them);
//   - a trial (its repository layer counts the removers).
// When a step throws unhappy, the earliest step whose recorded reads the new
// black packages or new removers touch is the first that may differ; every
// step before it reads exactly what a pass from the start list would read
// and so does exactly the same, and the pass resumes there.
struct PkgManager::Replay {
    struct Checkpoint {
        std::size_t i;
        std::size_t listSize;
        std::size_t deferredOps;
        std::size_t resolvedLog;
        bool resolvePhase;
    };
    struct DeferredOp {
        bool push;  // else erase
        std::size_t position;
        DependencyPtr dependency;
    };

    bool active = false;
    std::vector<Checkpoint> checkpoints;
    std::unordered_map<const Package*, std::size_t> firstBlackQuery;
    std::unordered_map<const Package*, std::size_t> firstObsoletersQuery;
    std::vector<std::pair<std::size_t, std::size_t>> trials;  // step, removers seen
    std::vector<std::pair<Package*, std::size_t>> newRemovers;  // remover, step
    std::vector<Package*> newBlack;
    std::vector<DeferredOp> deferredOps;
    std::vector<DependencyPtr> resolvedLog;

    std::size_t step() const { return checkpoints.empty() ? 0 : checkpoints.size() - 1; }
    void reset() {
        checkpoints.clear();
        firstBlackQuery.clear();
        firstObsoletersQuery.clear();
        trials.clear();
        newRemovers.clear();
        newBlack.clear();
        deferredOps.clear();
        resolvedLog.clear();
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
    // For a trial on the parent's list: that list's length and statistics then.
    std::size_t listSize = 0;
    Statistics listStats;
};

// A trial on the parent's list plus one package, by the parent's generation
// (in which its list only grows and its black list stays) instead of by the
// whole list: the same trial later in the generation has the same outcome
// when the packages appended meanwhile have names the trial never looked up.
struct PkgManager::GrowingKey {
    std::uint64_t generation = 0;
    const Package* appended = nullptr;
    std::size_t repositoryRemovers = 0;
    std::vector<Package*> layerRemovers;

    bool operator==(const GrowingKey& o) const {
        return generation == o.generation && appended == o.appended && repositoryRemovers == o.repositoryRemovers &&
               layerRemovers == o.layerRemovers;
    }
};

struct PkgManager::GrowingKeyHash {
    std::size_t operator()(const GrowingKey& k) const {
        std::size_t h = std::hash<std::uint64_t>()(k.generation) * 0x9e3779b97f4a7c15ull;
        h ^= std::hash<const void*>()(k.appended) + 0x7f4a7c15ull + (h << 6) + (h >> 2);
        for (const Package* p : k.layerRemovers) h = (h ^ std::hash<const void*>()(p)) * 0x100000001b3ull;
        return h ^ k.repositoryRemovers;
    }
};

// Everything a trial's outcome depends on besides what is fixed for the whole
// resolution (repository indexes, options, os_arch, preferred names).
struct PkgManager::TrialKey {
    bool incremental = false;
    const Package* extraBlack = nullptr;
    std::vector<Package*> list;
    std::vector<const Package*> black;
    std::size_t repositoryRemovers = 0;
    std::vector<Package*> layerRemovers;

    bool operator==(const TrialKey& o) const {
        return incremental == o.incremental && extraBlack == o.extraBlack &&
               repositoryRemovers == o.repositoryRemovers && list == o.list && black == o.black &&
               layerRemovers == o.layerRemovers;
    }
};

struct PkgManager::TrialKeyHash {
    std::size_t operator()(const TrialKey& k) const {
        std::size_t h = k.incremental ? 0x9e3779b97f4a7c15ull : 0x7f4a7c159e3779b9ull;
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
    std::string settings;                       // os_arch and preferred names they were made with
    std::unordered_map<TrialKey, TrialOutcome, TrialKeyHash> table;
    std::unordered_map<GrowingKey, TrialOutcome, GrowingKeyHash> growing;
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

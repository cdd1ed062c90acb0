// The resolver's memory across restarts: what each step of a pass read and
// did, so that the next pass, after a restart, applies the steps that nothing
// changed for as recorded instead of working them out again; and what the
// deferred walk settled, kept while what it read stays the same.

#include "packages/PkgManager.h"

#include <algorithm>
#include <unordered_set>

#include "common/intern_string.h"
#include "packages/PkgManagerImpl.h"

// ---- recorded reads ----

void PkgManager::noteBlackQuery(const Package* p) {
    replay_->noteRead(replay_->blackReadIn, &Replay::Reads::black, p);
    if (queryCollector_) queryCollector_->insert(p);
    if (evalBlack_) evalBlack_->push_back(p);
    if (parent_) parent_->noteBlackQuery(p);
}

void PkgManager::noteObsoletersQuery(const Package* q) {
    replay_->noteRead(replay_->obsoletersReadIn, &Replay::Reads::obsoleters, q);
}

std::vector<Package*> PkgManager::obsoletersOf(const Package* q) {
    noteObsoletersQuery(q);
    return view_.getObsoleters(q);
}

void PkgManager::noteResolved(const DependencyPtr& d) {
    if (!resolvedDependencies.insert(d)) return;
    if (replay_->active) replay_->resolvedLog.push_back(d);
    // A deferred entry equal to it counts as settled from now on.
    DeferredMemo& memo = *deferredMemo_;
    if (!memo.valid) return;
    const auto equal = memo.byValue.equal_range(d);
    for (auto it = equal.first; it != equal.second; ++it)
        for (int lvl = 1; lvl < DeferredMemo::levels; ++lvl) memo.forget(it->second, lvl, *replay_);
}

void PkgManager::pushDeferred(const DependencyPtr& d) {
    defferedList_.push_back(d);
    deferredNames_.insert(d);
    if (replay_->active) replay_->deferredOps.push_back({true, defferedList_.size() - 1, d});
    DeferredMemo& memo = *deferredMemo_;
    if (memo.valid) memo.add(d);
}

void PkgManager::eraseDeferred(std::size_t position) {
    DependencyPtr d = defferedList_[position];
    defferedList_.erase(defferedList_.begin() + static_cast<std::ptrdiff_t>(position));
    deferredNames_.erase(d);
    if (replay_->active) replay_->deferredOps.push_back({false, position, d});
    DeferredMemo& memo = *deferredMemo_;
    if (memo.valid) {
        DeferredMemo::Entry* e = memo.slots[position];
        for (int lvl = 1; lvl < DeferredMemo::levels; ++lvl) memo.forget(e, lvl, *replay_);
        e->gone = true;
        memo.slots.erase(memo.slots.begin() + static_cast<std::ptrdiff_t>(position));
        for (std::size_t k = position; k < memo.slots.size(); ++k) memo.slots[k]->position = k;
        const auto equal = memo.byValue.equal_range(d);
        for (auto it = equal.first; it != equal.second; ++it) {
            if (it->second == e) {
                memo.byValue.erase(it);
                break;
            }
        }
    }
}

// ---- the deferred walk's memory ----

void PkgManager::memoTouched(const char* internedName) {
    DeferredMemo& memo = *deferredMemo_;
    if (!memo.anyChange.empty()) memo.fire(memo.anyChange, *replay_);
    auto it = memo.byName.find(internedName);
    if (it != memo.byName.end()) memo.fire(it->second, *replay_);
}

// Ends every record still in use with step `last`.
void PkgManager::closeMemoRecords(std::size_t last) {
    for (Replay::MemoRecord& r : replay_->memoRecords) {
        if (!r.open) continue;
        r.to = std::max(r.from, last);
        r.open = false;
    }
}

// While the previous pass was followed up to step `last`, the steps applied
// from it went by the answers it had remembered: those records hold for this
// pass too, as far as it followed. (A step that was run made records of its
// own.)
void PkgManager::inheritMemoRecords(std::size_t last) {
    Replay& r = *replay_;
    const Replay::Previous& was = r.previous;
    if (!was.following || r.applied.empty()) return;
    last = std::min(last, r.applied.size() - 1);
    // appliedBefore[k]: how many of the deferred walks before step k were
    // applied (only walks go by remembered answers).
    std::vector<std::size_t> appliedBefore(r.applied.size() + 1, 0);
    for (std::size_t k = 0; k < r.applied.size(); ++k)
        appliedBefore[k + 1] = appliedBefore[k] + (r.applied[k] && r.checkpoints[k].resolvePhase ? 1 : 0);
    for (const Replay::MemoRecord& m : was.memoRecords) {
        if (m.to < was.resumedAt || m.from > last) continue;
        const std::size_t from = std::max(m.from, was.resumedAt);
        const std::size_t to = std::min(m.to, last);
        if (appliedBefore[to + 1] == appliedBefore[from]) continue;
        Replay::MemoRecord kept = m;
        kept.from = from;
        kept.to = to;
        kept.open = false;
        r.memoRecords.push_back(std::move(kept));
    }
}

// Forgets every remembered answer and starts anew from the deferred list as
// it is.
void PkgManager::memoReset() {
    DeferredMemo& memo = *deferredMemo_;
    if (replay_->active) closeMemoRecords(replay_->step());
    memo.clear();
    memo.valid = true;
    memo.generation = generation_;
    memo.removers = view_.removerCount();
    for (const DependencyPtr& d : defferedList_) memo.add(d);
}

// ---- following the previous pass ----

// Records the start of the next step; when the previous pass is being
// followed, first checks that the step just run came out as it did then, and
// applies the next step as recorded when nothing it read has changed. True
// when the step was applied (i and resolvePhase then say where the next one
// begins).
bool PkgManager::checkpoint(std::size_t& i, bool& resolvePhase) {
    Replay& r = *replay_;
    Replay::Previous& was = r.previous;
    const std::size_t k = r.checkpoints.size();
    if (was.following && r.lastStepRan && !sameAsPrevious(k, i, resolvePhase)) {
        RLOG(3) << "findNecessaryPackages(): step " << k - 1 << " came out differently, the rest runs anew";
        inheritMemoRecords(k - 1);
        r.dropPrevious();
    }
    r.checkpoints.push_back({i, necessaryList.size(), r.deferredOps.size(), r.resolvedLog.size(), resolvePhase,
                             ++r.nextId});
    r.reads.emplace_back();
    r.applied.push_back(0);
    r.lastStepRan = true;
    if (!was.following) return false;
    // The last recorded step is the one that threw: it has no end to apply.
    if (k + 1 >= was.checkpoints.size()) {
        inheritMemoRecords(k);
        r.dropPrevious();
        return false;
    }
    if (was.marked[k]) return false;
    r.applied.back() = 1;
    applyPrevious(k, i, resolvePhase);
    r.lastStepRan = false;
    return true;
}

// Whether the state at the start of step k (after step k - 1 was run) is the
// one the previous pass had there: the same position and the same effects.
bool PkgManager::sameAsPrevious(std::size_t k, std::size_t i, bool resolvePhase) const {
    const Replay& r = *replay_;
    const Replay::Previous& was = r.previous;
    if (k >= was.checkpoints.size()) return false;
    const Replay::Checkpoint& then = was.checkpoints[k];
    const Replay::Checkpoint& from = r.checkpoints[k - 1];
    if (then.i != i || then.resolvePhase != resolvePhase || then.listSize != necessaryList.size() ||
        then.deferredOps != r.deferredOps.size() || then.resolvedLog != r.resolvedLog.size())
        return false;
    return std::equal(necessaryList.begin() + static_cast<std::ptrdiff_t>(from.listSize), necessaryList.end(),
                      was.list.begin() + static_cast<std::ptrdiff_t>(from.listSize)) &&
           std::equal(r.deferredOps.begin() + static_cast<std::ptrdiff_t>(from.deferredOps), r.deferredOps.end(),
                      was.deferredOps.begin() + static_cast<std::ptrdiff_t>(from.deferredOps)) &&
           std::equal(r.resolvedLog.begin() + static_cast<std::ptrdiff_t>(from.resolvedLog), r.resolvedLog.end(),
                      was.resolvedLog.begin() + static_cast<std::ptrdiff_t>(from.resolvedLog));
}

// Does again what step k of the previous pass did, from its records.
void PkgManager::applyPrevious(std::size_t k, std::size_t& i, bool& resolvePhase) {
    Replay& r = *replay_;
    Replay::Previous& was = r.previous;
    const Replay::Checkpoint& from = was.checkpoints[k];
    const Replay::Checkpoint& to = was.checkpoints[k + 1];
    if (!queryCollector_ && !parent_ && !evalBlack_ && !r.reads.empty() && r.reads.back().black.empty() &&
        r.reads.back().obsoleters.empty()) {
        // Nobody else hears of these reads: the step's own list, already
        // without repeats, is what noting them one by one would make. The
        // previous pass needs it no more (each step is applied once).
        r.reads.back() = std::move(was.reads[k]);
    } else {
        for (const Package* p : was.reads[k].black) noteBlackQuery(p);
        for (const Package* q : was.reads[k].obsoleters) noteObsoletersQuery(q);
    }
    // Trials are recorded in step order.
    auto trial = std::lower_bound(was.trials.begin(), was.trials.end(), std::make_pair(k, std::size_t(0)));
    for (; trial != was.trials.end() && trial->first == k; ++trial) r.trials.push_back(*trial);
    for (std::size_t at = from.listSize; at < to.listSize; ++at) pushNecessary(was.list[at]);
    for (std::size_t at = from.deferredOps; at < to.deferredOps; ++at) {
        const Replay::DeferredOp& op = was.deferredOps[at];
        if (op.push)
            pushDeferred(op.dependency);
        else
            eraseDeferred(op.position);
    }
    for (std::size_t at = from.resolvedLog; at < to.resolvedLog; ++at) noteResolved(was.resolvedLog[at]);
    i = to.i;
    resolvePhase = to.resolvePhase;
}

// After a pass that threw unhappy: marks the steps that the change can have
// affected, goes back to the first of them, and keeps the pass to follow.
void PkgManager::resumeNextPass(std::size_t& i, bool& resolvePhase) {
    Replay& r = *replay_;
    const std::size_t steps = r.checkpoints.size();
    std::vector<char> marked(steps, 0);
    if (steps) marked[steps - 1] = 1;  // the step that threw
    const std::unordered_set<const Package*> black(r.newBlack.begin(), r.newBlack.end());
    for (std::size_t k = 0; k < steps; ++k)
        for (const Package* p : r.reads[k].black)
            if (black.count(p)) marked[k] = 1;
    // A remover made during the pass is among the obsoleters from the start
    // of the next one: reads of those obsoleters made before it existed
    // would now answer differently.
    for (const auto& made : r.newRemovers) {
        const std::vector<Package*> hit = view_.getObsoletedBy(made.first);
        const std::unordered_set<const Package*> obsoleted(hit.begin(), hit.end());
        for (std::size_t k = 0; k <= made.second && k < steps; ++k)
            for (const Package* q : r.reads[k].obsoleters)
                if (obsoleted.count(q)) marked[k] = 1;
    }
    // A trial sees every remover of the repository (its pass limit counts
    // them, its own removal plans reuse them).
    const std::size_t removers = view_.removerCount();
    for (const auto& trial : r.trials)
        if (trial.second < removers && trial.first < steps) marked[trial.first] = 1;
    // The deferred walks that went by a remembered answer depend on what it
    // read.
    if (steps) {
        inheritMemoRecords(steps - 1);
        closeMemoRecords(steps - 1);
    }
    std::vector<long> depth(steps + 1, 0);
    for (const Replay::MemoRecord& m : r.memoRecords) {
        if (m.from >= steps) continue;
        bool touched = m.trial && m.removers < removers;
        for (std::size_t at = 0; !touched && at < m.black->size(); ++at) touched = black.count((*m.black)[at]) != 0;
        if (!touched) continue;
        ++depth[m.from];
        --depth[std::min(m.to, steps - 1) + 1];
    }
    long open = 0;
    for (std::size_t k = 0; k < steps; ++k) {
        open += depth[k];
        if (open > 0 && r.checkpoints[k].resolvePhase) marked[k] = 1;
    }
    const std::size_t first =
        static_cast<std::size_t>(std::find(marked.begin(), marked.end(), 1) - marked.begin());

    // The records of an earlier pass that is followed no more: their buffers
    // take this pass's records without being allocated (and their memory
    // touched for the first time) again.
    Replay::Previous was = std::move(r.spare);
    r.spare = Replay::Previous();
    was.following = true;
    // A pass is usually a little longer than the one before: room to spare,
    // so that the buffers are not made anew at every restart.
    auto roomFor = [](auto& buffer, std::size_t n) {
        if (buffer.capacity() >= n) return;
        buffer.clear();
        buffer.reserve(n + n / 4);
    };
    roomFor(was.checkpoints, r.checkpoints.size());
    roomFor(was.list, necessaryList.size());
    roomFor(was.deferredOps, r.deferredOps.size());
    roomFor(was.trials, r.trials.size());
    roomFor(was.memoRecords, r.memoRecords.size());
    was.checkpoints = r.checkpoints;
    // Only the steps from `first` on are followed; this pass's records of them
    // are cut off below anyway. The kept steps' reads go back into the pass.
    std::swap(was.reads, r.reads);
    r.reads.clear();
    roomFor(r.reads, steps);
    for (std::size_t k = 0; k < first; ++k) r.reads.push_back(std::move(was.reads[k]));
    was.marked = std::move(marked);
    was.list = necessaryList;
    was.deferredOps = r.deferredOps;
    // The settled requirements go over whole; restoreTo puts the kept ones
    // back.
    std::swap(was.resolvedLog, r.resolvedLog);
    r.resolvedLog.clear();
    was.trials = r.trials;
    was.memoRecords = r.memoRecords;
    was.resumedAt = first;
    restoreTo(first, i, resolvePhase, was.resolvedLog);
    r.previous = std::move(was);
    RLOG(3) << "findNecessaryPackages(): the next pass keeps " << first << " steps of this one and follows the "
            << steps - first << " after them";
}

// `settled` is the pass's log of settled requirements, taken out of the
// replay records (which hold none meanwhile).
void PkgManager::restoreTo(std::size_t index, std::size_t& i, bool& resolvePhase,
                           const std::vector<DependencyPtr>& settled) {
    Replay& r = *replay_;
    const Replay::Checkpoint cp = r.checkpoints[index];
    truncateNecessary(cp.listSize);
    while (r.deferredOps.size() > cp.deferredOps) {
        const Replay::DeferredOp op = r.deferredOps.back();
        r.deferredOps.pop_back();
        if (op.push) {
            defferedList_.pop_back();
            deferredNames_.erase(op.dependency);
        } else {
            defferedList_.insert(defferedList_.begin() + static_cast<std::ptrdiff_t>(op.position), op.dependency);
            deferredNames_.insert(op.dependency);
        }
    }
    // The set holds exactly the logged requirements, in the same order (each
    // was logged when it joined).
    const std::size_t keep = cp.resolvedLog;
    if (resolvedDependencies.size() == settled.size()) {
        resolvedDependencies.cutTo(keep);
    } else {
        resolvedDependencies.clear();
        for (std::size_t at = 0; at < keep; ++at) resolvedDependencies.insert(settled[at]);
    }
    r.resolvedLog.assign(settled.begin(), settled.begin() + static_cast<std::ptrdiff_t>(keep));
    r.checkpoints.resize(index);
    r.reads.resize(index);
    r.applied.resize(index);
    while (!r.trials.empty() && r.trials.back().first >= index) r.trials.pop_back();
    // Remembered answers: the kept steps keep theirs, the rest go.
    std::vector<Replay::MemoRecord> kept;
    for (Replay::MemoRecord& m : r.memoRecords) {
        if (m.from >= index) continue;
        if (m.open || m.to >= index) m.to = index - 1;
        m.open = false;
        kept.push_back(std::move(m));
    }
    r.memoRecords = std::move(kept);
    deferredMemo_->clear();
    r.newBlack.clear();
    r.newRemovers.clear();
    r.lastStepRan = false;
    r.dropPrevious();
    generation_ = nextGeneration();
    i = cp.i;
    resolvePhase = cp.resolvePhase;
}

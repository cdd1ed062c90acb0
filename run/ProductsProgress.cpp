/*
 * Keeps a stage for each package and sums the stages into a state and percentage per release on
 * request. Constructors and destructors maintain a process-wide registry, through which instance()
 * finds the one live object. Packages have to be registered before their stages can change,
 * because updates for unknown names are dropped. Nothing is cached: get_progress() recomputes the
 * figures from the package map on each call, under the same mutex that the writers take.
 */
#include "run/ProductsProgress.h"

#include <map>
#include <mutex>
#include <set>

#include "common/Log.h"
#include "common/error.h"

namespace {

// One mutex for all objects: the web wizard's command loop reads the figures
// while the installation thread writes them.
std::mutex& progressMutex() {
    static std::mutex m;
    return m;
}

// Callers hold progressMutex() while they use the returned set.
std::set<ProductsProgress*>& liveObjects() {
    static std::set<ProductsProgress*> objects;
    return objects;
}

}  // namespace

ProductsProgress::ProductsProgress() {
    std::lock_guard<std::mutex> guard(progressMutex());
    liveObjects().insert(this);
    Log::Record(3, true) << "ProductsProgress::ProductsProgress(): _instance=" << static_cast<const void*>(this);
}

ProductsProgress::~ProductsProgress() {
    // A destructor must not throw: an object missing from the registry is a
    // broken invariant worth a log line, not a second exception during an
    // unwinding installation.
    try {
        // The result is carried out of the locked block so that logging happens after the mutex is
        // free.
        bool known;
        {
            std::lock_guard<std::mutex> guard(progressMutex());
            known = liveObjects().erase(this) != 0;
        }
        if (known)
            Log::Record(3, true) << "ProductsProgress::~ProductsProgress(): this=" << static_cast<const void*>(this);
        else
            Log::Record(0, true) << "ERROR: " << internalError("ProductsProgress", 23).text();
    } catch (...) {
    }
}

// The lock ends on return, so the pointer is usable only as long as the object's owner keeps it
// alive.
ProductsProgress* ProductsProgress::instance() {
    std::lock_guard<std::mutex> guard(progressMutex());
    const std::set<ProductsProgress*>& objects = liveObjects();
    if (objects.empty()) return nullptr;
    if (objects.size() > 1) throw internalError("ProductsProgress", 31);
    return *objects.begin();
}

void ProductsProgress::registerPackage(const std::shared_ptr<Release>& release, const std::string& releaseName,
                                       const std::string& name) {
    if (!release) throw internalError("ProductsProgress", 50);
    Log::Record(3, true) << "ProductsProgress::add_product_package: '" << releaseName << "': " << name;
    std::lock_guard<std::mutex> guard(progressMutex());
    packages[name] = Entry{release, stage_registered};
}

void ProductsProgress::set_progress(std::int32_t stage, const std::string& name) {
    Log::Record(3, true) << "ProductsProgress::set_progress: " << name << " stage " << stage;
    std::lock_guard<std::mutex> guard(progressMutex());
    // Using find() rather than operator[] avoids creating an entry without a release, which
    // get_progress() would then count.
    std::map<std::string, Entry>::iterator it = packages.find(name);
    if (it != packages.end()) it->second.stage = stage;
}

void ProductsProgress::set_started() {
    std::lock_guard<std::mutex> guard(progressMutex());
    started = true;
}

void ProductsProgress::get_progress(std::vector<Item>& out) {
    std::lock_guard<std::mutex> guard(progressMutex());
    // With nothing registered, items already in `out` stay as they were.
    if (packages.empty()) {
        Log::Record(3, true) << "ProductsProgress::get_progress: no data for now";
        return;
    }
    struct Counts {
        bool failed = false;
        std::int32_t total = 0;
        std::int32_t done = 0;
    };
    // Keyed by the release object itself, so that two releases with equal
    // texts stay apart; the order of first appearance is kept for the items.
    std::map<const Release*, Counts> counts;
    // The map is walked by package name, so a release's place follows its alphabetically first
    // package, not the order of registration.
    std::vector<std::shared_ptr<Release>> order;
    for (const auto& entry : packages) {
        const Release* key = entry.second.release.get();
        std::map<const Release*, Counts>::iterator it = counts.find(key);
        if (it == counts.end()) {
            it = counts.emplace(key, Counts()).first;
            order.push_back(entry.second.release);
        }
        // Packages at stages 3, 1 and 0 give total 9 and done 4, hence 44 %.
        it->second.total += 3;
        // A failed package still counts in the total, but its -10000 stays out of the sum: one
        // failed and one installed package give 3 of 6, a failed release at 50 %.
        if (entry.second.stage == stage_failed)
            it->second.failed = true;
        else
            it->second.done += entry.second.stage;
    }
    // A release whose every package failed is simply a failed release (with
    // 0 %), whatever the other releases did.
    for (const std::shared_ptr<Release>& release : order) {
        const Counts& c = counts[release.get()];
        Item* item = nullptr;
        // Matching by pointer lets a caller pass the same vector again and have its items updated
        // where they are.
        for (Item& existing : out)
            if (existing.release.get() == release.get()) {
                item = &existing;
                break;
            }
        if (!item) {
            out.push_back(Item());
            item = &out.back();
            item->release = release;
        }
        // Failure outranks progress. The started flag belongs to the whole object, so it affects
        // every release still at zero points, and a fully installed release stays in progress at
        // 100 %.
        if (c.failed)
            item->state = state_failed;
        else if (c.done == 0)
            item->state = started ? state_started : state_waiting;
        else
            item->state = state_in_progress;
        std::int32_t percent;
        // set_progress() stores any number, so a negative stage other than stage_failed can bring
        // the sum below zero.
        if (c.done < 0) {
            Log::Record(1, true) << "WARNING: Internal error in ProductsProgress::get_progress(): "
                                 << "num_done[rel]=" << c.done << " - percent is negative, dropped";
            percent = 0;
        } else {
            // The product is formed in 64 bits to avoid overflow, and the division truncates. The
            // total is at least 3, since a release gets here only through a package.
            percent = static_cast<std::int32_t>(static_cast<std::int64_t>(c.done) * 100 / c.total);
            if (percent > 100) {
                Log::Record(3, true) << "DEBUG: ProductsProgress::get_progress(): percents too big- " << percent
                                     << ", strip to 100";
                percent = 100;
            }
        }
        item->percent = percent;
    }
}

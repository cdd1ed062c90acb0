/*
 * Compares each visited release that is actual, selected and not yet installed with the selected,
 * not installed releases of other products. Each pair goes through two independent tests, so it
 * can yield an error line, a recommendation, both or neither. The results pile up in the public
 * members over the whole visit and are complete only once every release has been visited. Only the
 * incompatibility text makes isError true; recommendations do not.
 */
#include "catalog/ReleasesCompatibilityChecker.h"

#include <optional>

#include "common/Log.h"
#include "common/error.h"
#include "messages/format.h"

ReleasesCompatibilityChecker::ReleasesCompatibilityChecker(BuildManager& catalog, Repository& repository)
    : catalog_(catalog), repository_(repository) {
    Log::Record(3, true) << "DEBUG: Checking selected releases for compatibility with each others.";
}

ReleasesCompatibilityChecker::~ReleasesCompatibilityChecker() = default;

bool ReleasesCompatibilityChecker::isError() const { return !incompatible.str().empty(); }

void ReleasesCompatibilityChecker::visitRelease(const ReleasePtr& r) {
    if (!r->isActual()) {
        Log::Record(3, true) << r->name << " not actual, skip check";
        return;
    }
    if (r->isCurrentlyInstalled()) {
        Log::Record(3, true) << r->name << " is currently installed, skip check";
        return;
    }
    if (!r->selected) {
        Log::Record(3, true) << r->label() << " not checked, skip check";
        return;
    }
    Log::Record(3, true) << "ReleasesCompatibilityChecker: check " << r->name;
    for (const ReleasePtr& s : catalog_.releases) {
        // Also keeps the precondition of isBestWith, which throws for two releases of one product.
        if (s->product->id == r->product->id) continue;
        if (s->isCurrentlyInstalled()) {
            Log::Record(3, true) << "  secondary " << s->name << " is current, skip";
            continue;
        }
        if (!s->selected) {
            Log::Record(3, true) << "  secondary " << s->name << " is not checked for install, skip";
            continue;
        }
        Log::Record(3, true) << "  secondary is " << s->name << " checked and current, check it";
        if (r->isIncompatibleWith(*s)) reportIncompatible(*r, *s);
        if (isBestWith(*r, *s)) reportBest(*r, *s);
    }
}

// The question has a direction: a's product must name b's. Links count from any release of a's
// product, selected or not, so a yes does not mean that a itself has such a link; reportBest copes
// with that.
bool ReleasesCompatibilityChecker::isBestWith(const Release& a, const Release& b) {
    Log::Record(3, false) << "debug: ReleasesCompatibilityChecker::isBestWith: have products " << a.label()
                          << " and " << b.label() << " any best with link?... ";
    if (a.product->id == b.product->id) throw internalError("ReleasesCompatibilityChecker", __LINE__);
    // Every pair of selected releases asks; the catalog's links are gathered
    // once instead of being walked per pair.
    if (!pairsReady_) {
        for (const ReleasePtr& release : catalog_.releases)
            for (const auto& link : release->bestWith) bestWithPairs_.emplace(release->product->id, link.first);
        pairsReady_ = true;
    }
    const bool linked = bestWithPairs_.count(std::make_pair(a.product->id, b.product->id)) != 0;
    Log::Record(3, true) << (linked ? "yes" : "no");
    return linked;
}

// Reports the highest version of s's product that r links to, unless the selected one is itself
// linked. With links to 2.0 and 3.0 and 1.0 selected, best goes from 0.0 to 2.0 to 3.0 and 3.0 is
// recommended; with 2.0 selected nothing is reported.
void ReleasesCompatibilityChecker::reportBest(const Release& r, const Release& s) {
    Log::Record(3, true) << "  ReleasesCompatibilityChecker::reportBest: here I need report that " << r.label()
                         << " fit to " << s.label();
    const Version zero("0.0");
    // Version has no assignment; the best one so far is replaced in place.
    std::optional<Version> best;
    best.emplace("0.0");
    bool exact = false;
    for (const auto& link : r.bestWith) {
        Log::Record(3, true) << "   iter: " << link.first << " - " << link.second;
        if (link.first != s.product->id) continue;
        const Version current(link.second);
        Log::Record(3, true) << "    check: currVersion=" << current;
        if (version_equal(current, s.version)) {
            Log::Record(3, true) << "   currVersion == b->ver() == " << s.version << " - bestMatch set to true";
            exact = true;
            break;
        }
        if (version_equal(*best, zero)) best.emplace(current);
        if (version_greater(current, *best)) best.emplace(current);
    }
    // A best still at zero means that r has no link to this product with a version above it.
    if (exact || version_equal(*best, zero)) return;

    std::ostringstream line;
    line << r.name << " works better with " << s.product->name << " " << best->toString() << ", but " << s.name
         << " was selected";
    Log::Record(3, true) << line.str();
    recommendation << "\n" << line.str();

    Entry* entry = nullptr;
    // One entry per product id gathers the recommendations for all its partners.
    for (Entry& e : recommendations)
        if (e.productId == r.product->id) entry = &e;
    if (!entry) {
        recommendations.push_back(Entry{r.product->id, r.product->name, r.version.version, {}});
        // Taken after the push_back, which may move the elements; the pointer is not kept beyond
        // this call.
        entry = &recommendations.back();
    }
    entry->recommendations.push_back(
        Recommendation{s.product->id, s.product->name, best->version, s.version.version});
}

void ReleasesCompatibilityChecker::reportIncompatible(const Release& r, const Release& s) {
    if (!incompatible.str().empty()) incompatible << "\n";
    incompatible << msgf("err_incompatible_products", r.product->name, s.product->name);
}

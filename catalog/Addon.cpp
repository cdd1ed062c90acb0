/*
 * Matches an add-on against releases by product id and version range. Ranges are gathered one at a
 * time by addCompatible; applicableTo then walks them in the order added and stops at the first
 * that holds the release's version. At least one range must be in place before applicableTo is
 * asked, and hasCompatibility tells whether that is so.
 */
#include "catalog/Addon.h"

#include <ostream>

#include "catalog/Release.h"
#include "common/Log.h"
#include "common/error.h"

Addon::Addon(const std::string& id_, const std::string& name_, const std::string& version_, bool lazy_)
    : id(id_), name(name_), version(version_), lazy(lazy_) {}

void Addon::addCompatible(const std::string& productId, const std::string& from, const std::string& to) {
    Log::Record(3, true) << "DEBUG: Addon::addCompatible: prod_id=" << productId << ", from=" << from
                         << ", to=" << to;
    try {
        compatibility.push_back(Compatible{productId, Version(from), Version(to)});
    } catch (error& e) {
        e.messages.push_back("Wrong addon's compat info: " + productId + "  from " + from + " to " + to);
        throw;
    }
}

bool Addon::applicableTo(const Release& release) const {
    if (compatibility.empty()) throw internalError("Addon", __LINE__);
    for (const Compatible& range : compatibility) {
        if (range.productId != release.product->id) continue;
        Log::Record(3, true) << "Addon::applicableTo: release " << release.version.toString()
                             << ", addon applicable from " << range.from.toString() << " to "
                             << range.to.toString();
        if (version_less(release.version, range.from)) {
            Log::Record(3, true) << "DEBUG: Addon::applicableTo: version too low for " << id;
            continue;
        }
        // A miss rules out this range alone: with ranges 1.0 to 1.5 and 2.0 to 2.5 for one
        // product, release 2.1 is too high for the first and still fits the second.
        if (version_greater(release.version, range.to)) {
            Log::Record(3, true) << "DEBUG: Addon::applicableTo: version too high for " << id;
            continue;
        }
        Log::Record(3, true) << "DEBUG: Addon::applicableTo: merge addon " << id << " because it fit for release "
                             << release.label();
        return true;
    }
    return false;
}

std::ostream& operator<<(std::ostream& out, const Addon& addon) { return out << addon.id; }

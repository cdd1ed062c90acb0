#ifndef MORDIVAL_CATALOG_ADDON_H
#define MORDIVAL_CATALOG_ADDON_H

// A release of an add-on product: a separately published extra whose builds
// attach to releases of other products within declared version ranges.

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "catalog/Build.h"
#include "packages/Version.h"

class Release;

class Addon {
public:
    // One admitted range of a product's release versions, both ends inclusive.
    struct Compatible {
        std::string productId;
        Version from;
        Version to;
    };

    Addon(const std::string& id, const std::string& name, const std::string& version, bool lazy);

    std::string id;
    std::string name;
    std::string version;
    bool lazy;  // listed as lazy_addon: enabled on demand
    BuildList builds;
    std::vector<Compatible> compatibility;

    // Appends a range. A version text that Version refuses throws its error
    // with "Wrong addon's compat info: ..." pushed on; earlier ranges stay.
    void addCompatible(const std::string& productId, const std::string& from, const std::string& to);
    bool hasCompatibility() const { return !compatibility.empty(); }
    // Whether some range of the release's product holds the release's
    // version. Internal error for an add-on without ranges.
    bool applicableTo(const Release& release) const;
};

typedef std::shared_ptr<Addon> AddonPtr;

// Writes the add-on's id.
std::ostream& operator<<(std::ostream& out, const Addon& addon);

#endif

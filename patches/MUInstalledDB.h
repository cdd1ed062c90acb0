#ifndef MORDIVAL_PATCHES_MUINSTALLEDDB_H
#define MORDIVAL_PATCHES_MUINSTALLEDDB_H

// The installed-patch database: which product versions the installer has
// seen installed, since when, and which patch was installed last on each.
// It lives in ~/.mordival/microupdates.xml of the real user:
//
//     <patches>
//         <product id="quarn" version="12.0.18" installed-at="20150623T141503">
//             <patch version="35" timestamp="..." installed-at="20150701T101010" />
//         </product>
//     </patches>
//
// One process-wide object, read once from the file on first use.

#include <string>
#include <vector>

#include "packages/Version.h"
#include "patches/PatchTime.h"

struct InstalledPatch {
    Version version;
    std::string timestamp;  // as the patch list gave it, never interpreted
    PatchTime installedAt;
};

struct InstalledProduct {
    std::string id;
    std::string version;  // the release's version text, compared byte for byte
    PatchTime installedAt;
    std::vector<InstalledPatch> patches;  // oldest first
};

class MUInstalledDB {
public:
    std::vector<InstalledProduct> products;
    bool changed = false;

    // The database of this process, read from microUpdatesXmlPath() on the
    // first call. When that reading throws, nothing is kept and the next call
    // tries again.
    static MUInstalledDB& instance();

    // Empty; reads the file when it exists.
    MUInstalledDB();
    // An empty database that has read nothing (for reading a file of choice).
    struct Empty {};
    explicit MUInstalledDB(Empty);

    // Adds the file's records. Throws the exceptions of the XML layer
    // (tinybind::err) and of the date conversion (std::exception), and
    // `error` for a patch without a version.
    void readXml(const std::string& path);

    // The first record of that id and version, or null.
    InstalledProduct* find(const std::string& id, const std::string& version);
    const InstalledProduct* find(const std::string& id, const std::string& version) const;
    // The record, appended when there is none; a negative-infinity time means
    // "now". Does not mark the database changed.
    InstalledProduct& prod(const std::string& id, const std::string& version, const PatchTime& time);

    // The last recorded patch of that product version, or null. Valid until
    // the database changes.
    const InstalledPatch* lastPatch(const std::string& id, const std::string& version) const;
    // When that product version was first recorded; not-a-date-time when never.
    PatchTime installedAt(const std::string& id, const std::string& version) const;
};

// ~/.mordival/microupdates.xml of the real user.
std::string microUpdatesXmlPath();

#endif

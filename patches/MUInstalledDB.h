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
#include "patches/MUPatch.h"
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

    // ---- changes ----

    // Makes sure the installed product version has a record (created "now"
    // and marked changed when missing), and remembers it as the version of
    // that product that is installed, which the next save keeps.
    void ensureProduct(const std::string& id, const std::string& version);
    // Records the patch as installed now, keeps only the newest patch record
    // of every product version, and marks the database changed. A patch is
    // only applied to the installed version of its product, which the next
    // save therefore keeps.
    void setInstalled(const MUPatch& patch);
    // Drops all but the last patch record of every product version.
    void keepLastPatches();

    // Whether the patch's product version has a record of this patch version
    // (hasPatch) or of this or a higher one (hasPatchOrNewer).
    bool hasPatch(const MUPatchWeakPtr& patch) const;
    bool hasPatchOrNewer(const MUPatchWeakPtr& patch) const;

    // ---- saving ----

    // Saves to microUpdatesXmlPath() when something changed; the changed mark
    // is cleared only by a save that succeeded, so a failed save raises its
    // `error` and the next flush tries again.
    void flush();
    // Writes the plain list and then the XML file (atomically, mode 0600).
    // Of each product id only one version is written: the installed one when
    // the run named it (ensureProduct, setInstalled), else the highest. An
    // empty database writes nothing. Throws `error` when the file's directory
    // is not a directory or cannot be created, or the file cannot be written.
    void save_db_to_file(const std::string& path);

private:
    // product id -> the version text named installed during this run
    std::vector<std::pair<std::string, std::string>> current_;
    void markCurrent(const std::string& id, const std::string& version);
};

// ~/.mordival/microupdates.xml of the real user.
std::string microUpdatesXmlPath();

// The one-line list "/var/zorvandel/installed-patches" that the error-report
// sender reads; its directory is created when missing. Throws `error` (or
// the file-system library's exception) when the directory cannot be made or
// the file not written.
void writeInstalledPatchesList(const std::string& text);

#endif

#include "driver/ReleasesReporter.h"

#include <ostream>
#include <string>

#include <tinyxml.h>

#include "catalog/BuildManager.h"
#include "common/Messages.h"
#include "driver/Options.h"
#include "patches/MUInstalledDB.h"
#include "patches/MUPatch.h"
#include "patches/MicroUpdateManager.h"

namespace {

// The release reports are the "query" view of a release's hide_tags policy.
const unsigned queryView = Release::HIDE_QUERY;

// The text form of a release version as the reports and the installed-patch
// database know it: epoch and version, without a release part.
std::string versionText(const Version& version) { return version.format(); }

void addTextChild(TiXmlElement& parent, const char* name, const std::string& text) {
    TiXmlElement child(name);
    child.InsertEndChild(TiXmlText(text));
    parent.InsertEndChild(child);
}

// "installed_patch" and "last_update" of the installed release: the last
// patch recorded for it, and the later of the time the release was first
// seen installed and the time that patch was installed.
void addInstalledPatchAttributes(TiXmlElement& element, const std::string& productId, const std::string& version) {
    const MUInstalledDB& db = MUInstalledDB::instance();
    const InstalledPatch* last = db.lastPatch(productId, version);
    PatchTime updated = db.installedAt(productId, version);
    if (last) {
        element.SetAttribute("installed_patch", last->version.toString());
        if (last->installedAt.isOrdinary() && (!updated.isOrdinary() || updated < last->installedAt))
            updated = last->installedAt;
    }
    if (updated.isOrdinary()) element.SetAttribute("last_update", updated.simpleString());
}

// "available_patch" (the newest patch for the installed release) and the
// "patches" element listing every one of them, written even when empty.
void addAvailablePatches(TiXmlElement& element, const MicroUpdateManager& patches, const std::string& productId,
                         const std::string& version) {
    if (const MUPatchPtr newest = patches.findPatch(productId, version))
        element.SetAttribute("available_patch", newest->patchVersion.toString());
    TiXmlElement list("patches");
    for (const MUPatchPtr& patch : patches.getProductPatches(productId, version)) {
        TiXmlElement item("patch");
        item.SetAttribute("version", patch->patchVersion.toString());
        if (!patch->timestamp.empty()) item.SetAttribute("timestamp", patch->timestamp);
        if (!patch->type.empty()) item.SetAttribute("type", patch->type);
        if (patch->security) item.SetAttribute("security", "true");
        if (patch->forced) item.SetAttribute("forced", "true");
        list.InsertEndChild(item);
    }
    element.InsertEndChild(list);
}

}  // namespace

ReleasesReporter::ReleasesReporter(BuildManager* catalog, MicroUpdateManager* patchManager, std::int32_t mode)
    : Reporter(0, std::string(), ""), catalog_(catalog), patchManager_(patchManager), mode_(mode) {}

std::ostream& ReleasesReporter::put(std::ostream& out) const {
    if (catalog_->releases.empty()) {
        if (mode_ == CheckUpdates)
            Reporter(0, Messages::get("releases_reporter_no_updates"), "").put(out);
        else
            Reporter(1, Messages::get("releases_reporter_list_empty"), "").put(out);
        return out;
    }
    return xmlOutput ? putXml(out) : putText(out);
}

std::ostream& ReleasesReporter::putText(std::ostream& out) const {
    out << "---  prod_id  release_id  (description) (branch) ---\n";
    for (const ReleasePtr& release : catalog_->releases) {
        out << release->product->id << ' ' << release->id << " (" << release->name << ")";
        if (release->isVisible(queryView)) out << " (" << release->stateText() << ")";
        out << '\n';
    }
    out.flush();
    return out;
}

std::ostream& ReleasesReporter::putXml(std::ostream& out) const {
    const Options& options = Options::instance();
    TiXmlElement releases("releases");
    for (const ReleasePtr& release : catalog_->releases) {
        const std::string& productId = release->product->id;
        if (!options.isProdIDSelected(productId)) continue;

        const std::string action = release->isActual() ? release->updateModeName() : std::string("none");
        if (mode_ == CheckUpdates && action == "up2date") continue;

        TiXmlElement element("release");
        element.SetAttribute("id", release->id);
        element.SetAttribute("action", action);
        if (mode_ == CheckUpdates) {
            const int grade = release->updateGrade();
            if (grade == 1) element.SetAttribute("update_grade", "minor");
            if (grade == 2) element.SetAttribute("update_grade", "major");
        }
        if (release->isCurrentlyInstalled()) {
            const std::string version = versionText(release->version);
            addInstalledPatchAttributes(element, productId, version);
            // The patches available for the installed release: only the
            // queries over the loaded component tree know them.
            if (patchManager_) addAvailablePatches(element, *patchManager_, productId, version);
        }
        addTextChild(element, "description", release->name);
        addTextChild(element, "version", versionText(release->version));
        if (!release->whp_api_version.empty()) addTextChild(element, "whp_api_version", release->whp_api_version);
        if (!release->dispatcher_api_version.empty())
            addTextChild(element, "dispatcher_api_version", release->dispatcher_api_version);
        releases.InsertEndChild(element);
    }
    writeXmlStatus(out, &releases);
    return out;
}

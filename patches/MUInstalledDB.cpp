/*
 * Holds the records of installed products and their patches in memory, loads them from an XML file
 * and writes them back. Reading and recording both go through prod(), which finds or appends a
 * record. ensureProduct() and setInstalled() also note in current_ which version this run is
 * dealing with, and set `changed` when they add something. flush() looks at that mark and hands
 * over to save_db_to_file(), which uses current_ to pick one version per product and writes a
 * plain summary as well as the XML.
 */
#include "patches/MUInstalledDB.h"

#include <memory>
#include <mutex>
#include <sstream>

#include <boost/filesystem.hpp>

#include "common/Log.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/tinybind.h"

namespace {

std::mutex instanceMutex;
MUInstalledDB* theDatabase = nullptr;

std::string attributeOf(const TiXmlElement* element, const char* name) {
    const std::string* value = element->Attribute(std::string(name));
    return value ? *value : std::string();
}

const char* const installedPatchesListPath = "/var/zorvandel/installed-patches";

}  // namespace

void writeInstalledPatchesList(const std::string& text) {
    const std::string directory = dirname_of(installedPatchesListPath);
    boost::filesystem::create_directories(directory);
    fileops::write_file_atomic(installedPatchesListPath, text, 0644);
}

namespace {

// Logs are read by people other than root; the version text of a record is
// the release's, so nothing secret is in them.
bool versionHigher(const std::string& a, const std::string& b) { return version_greater(Version(a), Version(b)); }

}  // namespace

std::string microUpdatesXmlPath() { return get_home_dir() + "/" + ".mordival/microupdates.xml"; }

MUInstalledDB& MUInstalledDB::instance() {
    // The web wizard's installation thread and the main thread may both ask
    // first; only one of them builds the database.
    std::lock_guard<std::mutex> lock(instanceMutex);
    if (!theDatabase) {
        std::unique_ptr<MUInstalledDB> built(new MUInstalledDB());
        theDatabase = built.release();  // lives until the process ends
    }
    return *theDatabase;
}

MUInstalledDB::MUInstalledDB() {
    const std::string path = microUpdatesXmlPath();
    // A missing file is no error: the database just starts empty.
    if (fileops::exists(path)) readXml(path);
}

MUInstalledDB::MUInstalledDB(Empty) {}

void MUInstalledDB::readXml(const std::string& path) {
    try {
        tinybind::Document document(path);
        TiXmlElement* root = document.rootElement("patches");
        for (TiXmlElement* p = root->FirstChildElement("product"); p; p = p->NextSiblingElement("product")) {
            const PatchTime installed = PatchTime::fromIsoString(attributeOf(p, "installed-at"));
            // Two elements with the same id and version share one record: the first one's time
            // stays and the patches are appended. The reference is good only until the next prod()
            // call, which may move the records.
            InstalledProduct& record = prod(attributeOf(p, "id"), attributeOf(p, "version"), installed);
            for (TiXmlElement* q = p->FirstChildElement("patch"); q; q = q->NextSiblingElement("patch")) {
                const PatchTime at = PatchTime::fromIsoString(attributeOf(q, "installed-at"));
                record.patches.push_back(InstalledPatch{Version(attributeOf(q, "version")),
                                                        attributeOf(q, "timestamp"), at});
            }
        }
    } catch (error& e) {
        e.messages.push_back("Can't store installed patches DB to XML file.");
        throw;
    }
}

InstalledProduct* MUInstalledDB::find(const std::string& id, const std::string& version) {
    for (InstalledProduct& record : products)
        if (record.id == id && record.version == version) return &record;
    return nullptr;
}

const InstalledProduct* MUInstalledDB::find(const std::string& id, const std::string& version) const {
    for (const InstalledProduct& record : products)
        if (record.id == id && record.version == version) return &record;
    return nullptr;
}

InstalledProduct& MUInstalledDB::prod(const std::string& id, const std::string& version, const PatchTime& time) {
    if (InstalledProduct* found = find(id, version)) return *found;
    Log::Record(3, true) << "MUInstalledDB::prod new entry";
    const PatchTime at = time.kind() == PatchTime::NegativeInfinity ? PatchTime::now() : time;
    // Appending may move the whole vector, so pointers and references from earlier find() or
    // prod() calls must not be used afterwards.
    products.push_back(InstalledProduct{id, version, at, {}});
    return products.back();
}

const InstalledPatch* MUInstalledDB::lastPatch(const std::string& id, const std::string& version) const {
    const InstalledProduct* record = find(id, version);
    if (!record || record->patches.empty()) return nullptr;
    // The last one recorded, not the highest: after patch 36 and then patch 35, this is 35.
    return &record->patches.back();
}

PatchTime MUInstalledDB::installedAt(const std::string& id, const std::string& version) const {
    const InstalledProduct* record = find(id, version);
    return record ? record->installedAt : PatchTime::notADateTime();
}

void MUInstalledDB::markCurrent(const std::string& id, const std::string& version) {
    // Keeps at most one entry per product id; a later call for the same id overwrites the version.
    for (auto& entry : current_)
        if (entry.first == id) {
            entry.second = version;
            return;
        }
    current_.emplace_back(id, version);
}

void MUInstalledDB::ensureProduct(const std::string& id, const std::string& version) {
    // Done before the early return, so that a version already on record is also remembered for the
    // next save.
    markCurrent(id, version);
    if (find(id, version)) return;
    prod(id, version, PatchTime::negativeInfinity());
    changed = true;
}

void MUInstalledDB::setInstalled(const MUPatch& patch) {
    {
        Log::Record record(3, true);
        record << "MUInstalledDB::setInstalled: append " << patch.productId << "-" << patch.productVersion << "~patch";
        std::ostringstream version;
        patch.patchVersion.print(version);
        record << version.str();
    }
    InstalledProduct& record = prod(patch.productId, patch.productVersion, PatchTime::negativeInfinity());
    // Appended before keepLastPatches() runs, which keeps the last element: the new patch survives
    // and the earlier ones go.
    record.patches.push_back(InstalledPatch{patch.patchVersion, patch.timestamp, PatchTime::now()});
    markCurrent(patch.productId, patch.productVersion);
    keepLastPatches();
    changed = true;
}

void MUInstalledDB::keepLastPatches() {
    for (InstalledProduct& record : products)
        if (record.patches.size() > 1) {
            // Copied, because clear() destroys the element that back() refers to.
            InstalledPatch last = record.patches.back();
            record.patches.clear();
            record.patches.push_back(last);
        }
}

namespace {

// Whether the patch's product version has a record of this patch version, or
// (orNewer) of this or a higher one.
bool recorded(const MUInstalledDB& db, const MUPatchWeakPtr& weak, bool orNewer) {
    // A patch object that no longer exists counts as not recorded.
    const MUPatchPtr patch = weak.lock();
    if (!patch) return false;
    const InstalledProduct* record = db.find(patch->productId, patch->productVersion);
    if (!record) return false;
    for (const InstalledPatch& installed : record->patches) {
        if (version_equal(installed.version, patch->patchVersion)) return true;
        // With only 35 on record, a query for 34 is true here but false for hasPatch(); a query
        // for 36 is false for both.
        if (orNewer && version_greater(installed.version, patch->patchVersion)) return true;
    }
    return false;
}

}  // namespace

bool MUInstalledDB::hasPatch(const MUPatchWeakPtr& patch) const { return recorded(*this, patch, false); }

bool MUInstalledDB::hasPatchOrNewer(const MUPatchWeakPtr& patch) const { return recorded(*this, patch, true); }

void MUInstalledDB::flush() {
    Log::Record(3, true) << "MUInstalledDB::flush entry";
    if (!changed) return;
    save_db_to_file(microUpdatesXmlPath());
    changed = false;
}

void MUInstalledDB::save_db_to_file(const std::string& path) {
    Log::Record(3, true) << "MUInstalledDB::save_db_to_file entry";
    if (products.empty()) return;

    const std::string directory = dirname_of(path);
    if (fileops::exists(directory) && !fileops::is_directory(directory)) {
        Log::Record(0, true) << "ERROR: path " << directory << " exists, but it is not directory";
        // Nothing was saved: the caller must not believe otherwise.
        throw error(4, 2, 2, 2) << "ERROR: path " << directory << " exists, but it is not directory";
    }
    if (!directory.empty()) fileops::create_directory(directory);

    // One version per product id: the installed one when this run named it,
    // otherwise the highest (the earliest among equals).
    std::vector<std::pair<std::string, std::string>> chosen;
    // Only a strictly higher version displaces the one chosen so far, which is why the earliest
    // wins among equals.
    for (const InstalledProduct& record : products) {
        auto it = chosen.begin();
        while (it != chosen.end() && it->first != record.id) ++it;
        if (it == chosen.end()) chosen.emplace_back(record.id, record.version);
        else if (versionHigher(record.version, it->second)) it->second = record.version;
    }
    // With 12.0.18 and 12.5.30 on record and 12.0.18 named by this run, 12.0.18 is written
    // although it is lower. The find() check matters: choosing a version without a record would
    // drop the product from the file.
    for (auto& entry : chosen)
        for (const auto& current : current_)
            if (current.first == entry.first && find(current.first, current.second)) entry.second = current.second;

    TiXmlDocument document;
    document.InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", "yes"));
    TiXmlElement root("patches");
    std::string list;
    // One pass fills both the XML tree and the summary, so they cover the same versions. Records
    // passed over stay in memory.
    for (const InstalledProduct& record : products) {
        bool keep = false;
        for (const auto& entry : chosen)
            if (entry.first == record.id && entry.second == record.version) keep = true;
        if (!keep) continue;
        TiXmlElement product("product");
        product.SetAttribute("id", record.id);
        product.SetAttribute("version", record.version);
        product.SetAttribute("installed-at", record.installedAt.isoString());
        for (const InstalledPatch& installed : record.patches) {
            TiXmlElement patch("patch");
            const std::string version = installed.version.format();
            patch.SetAttribute("version", version);
            patch.SetAttribute("timestamp", installed.timestamp);
            patch.SetAttribute("installed-at", installed.installedAt.isoString());
            // TinyXML inserts a copy, so an element must be complete before it is added: patch
            // into product, product into root, root into document.
            product.InsertEndChild(patch);
            if (!list.empty()) list += ' ';
            // Gives entries such as "quarn-12.0.18-35", separated by blanks; a product without
            // patches adds none.
            list += record.id + "-" + record.version + "-" + version;
        }
        root.InsertEndChild(product);
    }
    document.InsertEndChild(root);

    try {
        // The summary is secondary: a failure to write it is logged, and the XML file is still
        // saved.
        writeInstalledPatchesList(list);
    } catch (const error& e) {
        Log::Record(2, true) << "Unable to save installed patches summary: " << e.text();
    } catch (const std::exception& e) {
        Log::Record(2, true) << "Unable to save installed patches summary: " << e.what();
    }

    TiXmlPrinter printer;
    printer.SetIndent("    ");
    printer.SetLineBreak("\n");
    document.Accept(&printer);
    try {
        fileops::write_file_atomic(path, printer.Str(), 0600);
    } catch (error& e) {
        // Rethrown after adding the path, so flush() is left before it clears `changed`.
        e.setCodes(4, 2, 2, 2) << "Can't store installed patches DB to XML file " << path;
        throw;
    }
}

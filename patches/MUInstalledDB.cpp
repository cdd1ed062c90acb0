#include "patches/MUInstalledDB.h"

#include <memory>
#include <mutex>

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
    if (fileops::exists(path)) readXml(path);
}

MUInstalledDB::MUInstalledDB(Empty) {}

void MUInstalledDB::readXml(const std::string& path) {
    try {
        tinybind::Document document(path);
        TiXmlElement* root = document.rootElement("patches");
        for (TiXmlElement* p = root->FirstChildElement("product"); p; p = p->NextSiblingElement("product")) {
            const PatchTime installed = PatchTime::fromIsoString(attributeOf(p, "installed-at"));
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
    products.push_back(InstalledProduct{id, version, at, {}});
    return products.back();
}

const InstalledPatch* MUInstalledDB::lastPatch(const std::string& id, const std::string& version) const {
    const InstalledProduct* record = find(id, version);
    if (!record || record->patches.empty()) return nullptr;
    return &record->patches.back();
}

PatchTime MUInstalledDB::installedAt(const std::string& id, const std::string& version) const {
    const InstalledProduct* record = find(id, version);
    return record ? record->installedAt : PatchTime::notADateTime();
}

/*
 * Appends one "action" element per reported run to an XML statistics file. The constructor notes
 * the start time; report then walks the catalog and the components with two visitors that fill the
 * record lists, and save turns those lists into XML, loads or starts the document and writes it
 * back whole. Problems on the way end up in the log rather than with the caller, so the statistics
 * do not decide the outcome of a run.
 */
#include "engine/TimeReport.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <tinyxml.h>

#include "catalog/BuildManager.h"
#include "common/Log.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/tinybind.h"
#include "components/ComponentManager.h"
#include "packages/Version.h"

const char* const TimeReport::directory = "/var/log/quarn/install";
const char* const TimeReport::fileName = "qm_action_time.xml";

namespace {

// The products whose releases the statistics follow.
const char* const recordedProducts[] = {"quarn", "zqh", "zqhmn"};

bool isRecordedProduct(const std::string& id) {
    for (const char* product : recordedProducts)
        if (id == product) return true;
    return false;
}

class BuildReporter : public BuildManager::Visitor {
public:
    // Keeps a reference and appends to the caller's list, so that list must outlive the visitor.
    explicit BuildReporter(std::vector<TimeReport::ReleaseRecord>& records) : records_(records) {}
    void visitRelease(const ReleasePtr& release) override {
        if (!isRecordedProduct(release->product->id)) return;
        // A release counts if it is selected or already installed. A move from an installed 2.0 to
        // a selected 2.1 therefore leaves two records, which addReleaseElement reads as old and
        // new.
        if (!release->selected && !release->isCurrentlyInstalled()) return;
        records_.push_back(TimeReport::ReleaseRecord{release->id, release->actionName(), release->updateMode()});
    }

private:
    std::vector<TimeReport::ReleaseRecord>& records_;
};

class ComponentReporter : public ComponentManager::Visitor {
public:
    explicit ComponentReporter(std::vector<TimeReport::ComponentRecord>& records) : records_(records) {}
    void visit(QmComponent& component) override {
        const std::string name = component.qualifiedName();
        // The order of the tests matters: removal wins over a selection, and a selected component
        // is an update ("U") only if it is installed, otherwise an install ("I"). Only updates
        // carry versions, and an untouched component leaves no record.
        if (component.isMarkedForRemoval())
            records_.push_back(TimeReport::ComponentRecord{name, "R", "", ""});
        else if (component.isSelectedForInstall() && component.isInstalled())
            records_.push_back(
                TimeReport::ComponentRecord{name, "U", component.installedVersion, component.availableVersion});
        else if (component.isSelectedForInstall())
            records_.push_back(TimeReport::ComponentRecord{name, "I", "", ""});
    }

private:
    std::vector<TimeReport::ComponentRecord>& records_;
};

// Local time as eight digits, a "T" and six digits, 15 characters in all. It has no separators
// such as slashes or colons, so it also serves as part of a file name in loadOrStart.
std::string localTimestamp() {
    const std::time_t now = std::time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char text[32] = {0};
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &local);
    return text;
}

// Takes the records by value, so the sort leaves the caller's list in its order.
void addReleaseElement(TiXmlElement& action, std::vector<TimeReport::ReleaseRecord> records, bool withComponents) {
    // Highest release first, the ids compared as versions.
    std::stable_sort(records.begin(), records.end(),
                     [](const TimeReport::ReleaseRecord& a, const TimeReport::ReleaseRecord& b) {
                         return version_order(Version(b.id), Version(a.id)) < 0;
                     });
    TiXmlElement release("release");
    if (!withComponents) {
        // A patch application, or a run that changed no component.
        if (records.empty()) throw std::runtime_error("unexpected releases quantity");
        // Only the highest release is named here; further records are ignored, unlike in the
        // branch below, which accepts one or two.
        release.SetAttribute("version", records.front().id);
        release.SetAttribute("mode", "mu_install");
    } else {
        // Tested before the plain single-record case, which would otherwise catch it: the one
        // release is written as the new version, with an empty old one.
        if (records.size() == 1 && records.front().updateMode == 1) {
            release.SetAttribute("version", "");
            release.SetAttribute("new_version", records.front().id);
        } else if (records.size() == 1) {
            release.SetAttribute("version", records.front().id);
        } else if (records.size() == 2) {
            // After the sort the lower release is at index 1: records 2.0 and 2.1 give version 2.0
            // and new_version 2.1.
            release.SetAttribute("version", records[1].id);
            release.SetAttribute("new_version", records[0].id);
        } else {
            throw std::runtime_error("unexpected releases quantity");
        }
        // With two records this is the action of the higher release. Only "up2date" is renamed;
        // other actions are written as they are.
        const std::string mode = records.front().action;
        release.SetAttribute("mode", mode == "up2date" ? std::string("update") : mode);
    }
    action.InsertEndChild(release);
}

// Reads the file through the guarded XML parse (a file cut short may end
// inside a UTF-8 character); why it cannot be read, empty when it could.
std::string parseFile(TiXmlDocument& document, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "it cannot be read";
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return "it cannot be read";
    try {
        tinybind::parseText(document, bytes.str());
    } catch (const tinybind::err& e) {
        return e.text;
    }
    return std::string();
}

// The statistics file as it stands, or a fresh document when there is none.
// A file that is there but cannot be read as statistics is not overwritten:
// it is kept aside under a new name, with a warning, and a new one starts.
void loadOrStart(TiXmlDocument& document, const std::string& path) {
    // Clears first, because a failed parse or a foreign root element may have left nodes in the
    // document.
    auto fresh = [&document]() {
        document.Clear();
        document.InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", "yes"));
        document.InsertEndChild(TiXmlElement("reports"));
    };
    if (!fileops::exists(path)) {
        fresh();
        return;
    }
    std::string why;
    if (fileops::is_directory(path)) {
        why = "it is a directory";
    } else if (!(why = parseFile(document, path)).empty()) {
        // kept aside below
    } else if (!document.RootElement() || document.RootElement()->ValueStr() != "reports") {
        why = "it holds no \"reports\" element";
    }
    // The parsed document stays as it is, so the new entry joins the earlier ones.
    if (why.empty()) return;

    std::string aside = path + ".broken-" + localTimestamp();
    // Tries the plain timestamp first, then the endings ".1", ".2" and so on until a name is free,
    // since rename would replace an existing file.
    for (int n = 1; fileops::exists(aside); ++n) aside = path + ".broken-" + localTimestamp() + "." + std::to_string(n);
    // Throwing here leaves save before it writes, so the old file stays in place.
    if (std::rename(path.c_str(), aside.c_str()) != 0)
        throw std::runtime_error("cannot keep the unreadable " + path + " aside as " + aside);
    Log::Record(0, true) << "Warning: the time statistics file " << path << " could not be read (" << why
                         << "); it was kept as " << aside << " and a new one was started.";
    fresh();
}

}  // namespace

TimeReport::TimeReport() : startTime(std::time(nullptr)) {}

void TimeReport::report(BuildManager* catalog, ComponentManager* components, bool success) {
    try {
        // Whole seconds of wall-clock time since the constructor ran, so the object has to be
        // created when the run starts.
        duration = static_cast<int>(std::time(nullptr) - startTime);
        status = success ? "success" : "failed";
        // Emptied so that a repeated call does not report the earlier records again.
        releaseRecords.clear();
        componentRecords.clear();
        if (!catalog) throw std::invalid_argument("no product catalog");
        BuildReporter releases(releaseRecords);
        catalog->accept(releases);
        // Without a component manager the list stays empty, and save treats the run as one that
        // changed no component.
        if (components) {
            ComponentReporter changes(componentRecords);
            components->visit(changes);
        }
        save();
    } catch (const std::exception& e) {
        Log::Record(2, true) << "Unable to save time statistics to file - " << e.what();
    } catch (...) {
        Log::Record(2, true) << "Unable to save time statistics to log file: unexpected error";
    }
}

void TimeReport::save() {
    TiXmlElement action("action");
    action.SetAttribute("version", "1.0.0");
    action.SetAttribute("timestamp", localTimestamp());
    action.SetAttribute("duration", duration);
    action.SetAttribute("status", status);
    // Done before the file is touched: an unexpected number of releases throws here and leaves the
    // statistics as they were.
    addReleaseElement(action, releaseRecords, !componentRecords.empty());
    TiXmlElement list("components");
    for (const ComponentRecord& record : componentRecords) {
        TiXmlElement component("component");
        component.SetAttribute("name", record.name);
        component.SetAttribute("mode", record.change);
        if (record.change == "U") {
            component.SetAttribute("from", record.from);
            component.SetAttribute("to", record.to);
        }
        // TinyXML inserts a copy, so each element must be complete before it is added to its
        // parent; the same holds for the list and the action.
        list.InsertEndChild(component);
    }
    action.InsertEndChild(list);

    const std::string dir = directory;
    // The directory is not created; where it is absent, the run goes unrecorded apart from a log
    // line.
    if (!fileops::exists(dir) || !fileops::is_directory(dir)) {
        Log::Record(2, true) << "Unable to save time statistics: missed directory " << dir;
        return;
    }
    const std::string path = dir + "/" + fileName;
    TiXmlDocument document;
    loadOrStart(document, path);
    // The root exists at this point: loadOrStart either found a "reports" element, made one or
    // threw.
    document.RootElement()->InsertEndChild(action);

    TiXmlPrinter printer;
    printer.SetIndent("    ");
    document.Accept(&printer);
    try {
        // The whole document is rewritten, earlier entries included, and only its owner may read
        // or write it. An `error` is caught here so that its own text reaches the log.
        fileops::write_file_atomic(path, printer.Str(), 0600);
    } catch (const error& e) {
        Log::Record(2, true) << "Unable to save time statistics to file: " << e.text();
    }
}

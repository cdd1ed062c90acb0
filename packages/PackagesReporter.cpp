/*
 * Turns a resolved package plan into a sorted list of install, upgrade and remove entries and
 * writes it as numbered text lines or as an XML status element. put() classifies and sorts, then
 * hands the same entries to putText() or putXml(), which leave out different ones, so the text
 * lines and the XML counters need not agree. The kind in an entry is both the sort key and the
 * index into the two label tables. Plan and repository are held by pointer and must still exist
 * when put() runs.
 */
#include "packages/PackagesReporter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <ostream>
#include <string>
#include <utility>

#include <tinyxml.h>

#include "common/Log.h"
#include "common/Messages.h"
#include "packages/Package.h"
#include "packages/Repository.h"

namespace {

typedef std::vector<std::pair<Package*, int>> entries_t;

bool isDummy(const Package* p) { return p->type() == 'd'; }

// A dummy that obsoletes something stands for a removal, not for itself.
bool isRemover(const Package* p) { return isDummy(p) && p->getObsolete(0); }

void addEntry(entries_t& entries, Package* p, int kind) {
    Log::Record(3, true) << "create pkgentry " << p->fullName() << " " << kind;
    entries.emplace_back(p, kind);
}

// Indexed by the entry kind, so both tables must keep the order INSTALL, UPGRADE, REMOVE of the
// enum.
const char* const actionNames[] = {"install", "upgrade", "remove"};
const char* const textMarks[] = {". [I] ", ". [U] ", ". [R] "};

}  // namespace

PackagesReporter::PackagesReporter(const std::vector<Package*>* plan, Repository* repository, bool xmlForm)
    : Reporter(0, std::string(), ""), plan_(plan), repository_(repository), xmlForm_(xmlForm) {}

std::ostream& PackagesReporter::put(std::ostream& out) const {
    Repository& repository = *repository_;
    // A null plan is treated as an empty one: the text form then prints only its no-packages
    // message.
    static const std::vector<Package*> none;
    const std::vector<Package*>& plan = plan_ ? *plan_ : none;

    entries_t entries;
    for (Package* p : plan) {
        if (isRemover(p)) continue;
        addEntry(entries, p, repository.findNewest(p->name()) ? UPGRADE : INSTALL);
    }
    // What the plan replaces under another name goes away with it.
    for (Package* p : plan) {
        for (Package* old : repository.getObsoletedBy(p)) {
            if (old->type() != 's') continue;
            // Names are compared by pointer, so equal names must share one string.
            const bool planned = std::any_of(plan.begin(), plan.end(),
                                             [old](const Package* q) { return q->name() == old->name(); });
            if (!planned) addEntry(entries, old, REMOVE);
        }
    }
    // Installs come first, then upgrades, then removals, each by name; entries of equal kind and
    // name, such as two architectures, keep the plan's order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const std::pair<Package*, int>& a, const std::pair<Package*, int>& b) {
                         if (a.second != b.second) return a.second < b.second;
                         return std::strcmp(a.first->name(), b.first->name()) < 0;
                     });
    return xmlForm_ ? putXml(out, entries) : putText(out, entries);
}

std::ostream& PackagesReporter::putText(std::ostream& out, const entries_t& entries) const {
    int written = 0;
    bool kernel = false;
    for (const std::pair<Package*, int>& entry : entries) {
        Package* p = entry.first;
        // Checked before the dummy is skipped, so a dummy that provides a kernel still brings the
        // note.
        if (entry.second != REMOVE && provides_kernel(*p)) kernel = true;
        if (entry.second == INSTALL && isDummy(p)) continue;
        ++written;
        out << std::setw(3) << std::right << written << textMarks[entry.second] << p->fullName() << '\n';
    }
    if (kernel) out << "Note: new kernel installation required" << '\n';
    if (written == 0) out << Messages::get("packages_no_reqpackages") << '\n';
    out.flush();
    return out;
}

std::ostream& PackagesReporter::putXml(std::ostream& out, const entries_t& entries) const {
    TiXmlElement system("system_packages");
    TiXmlElement kernel("kernel_packages");
    TiXmlElement build("build_packages");
    std::uint64_t systemInstall = 0, systemUpgrade = 0, removals = 0, systemBytes = 0;
    std::uint64_t kernelInstall = 0, kernelBytes = 0;
    std::uint64_t buildInstall = 0, buildUpgrade = 0, buildBytes = 0;

    for (const std::pair<Package*, int>& entry : entries) {
        Package* p = entry.first;
        const int kind = entry.second;
        // Already there: nothing to do for it.
        if (kind != REMOVE && p->type() == 's') continue;
        // Filled before its group is known; a type that fits no group below, such as a dummy that
        // provides no kernel, is dropped with the element.
        TiXmlElement element("package");
        element.SetAttribute("action", actionNames[kind]);
        element.SetAttribute("name", p->name());
        element.SetAttribute("version", p->version().format());
        element.SetAttribute("release", p->version().release);
        element.SetAttribute("arch", p->arch());
        // Zero for a negative size, which the cast would turn into a huge byte count.
        const std::uint64_t size = p->fileSize() > 0 ? static_cast<std::uint64_t>(p->fileSize()) : 0;
        element.SetAttribute("size", std::to_string(size));
        if (kind == REMOVE) {
            // Removals of every type land in the system group and add nothing to its bytes.
            ++removals;
            system.InsertEndChild(element);
        } else if (provides_kernel(*p)) {
            // A kernel counts as an install even when its kind is UPGRADE.
            ++kernelInstall;
            kernelBytes += size;
            kernel.InsertEndChild(element);
        } else if (p->type() == 'b') {
            ++(kind == UPGRADE ? buildUpgrade : buildInstall);
            buildBytes += size;
            build.InsertEndChild(element);
        } else if (p->type() == 'u') {
            ++(kind == UPGRADE ? systemUpgrade : systemInstall);
            systemBytes += size;
            system.InsertEndChild(element);
        }
    }
    system.SetAttribute("install_num", std::to_string(systemInstall));
    system.SetAttribute("upgrade_num", std::to_string(systemUpgrade));
    system.SetAttribute("remove_num", std::to_string(removals));
    system.SetAttribute("bytes", std::to_string(systemBytes));
    kernel.SetAttribute("install_num", std::to_string(kernelInstall));
    kernel.SetAttribute("bytes", std::to_string(kernelBytes));
    build.SetAttribute("install_num", std::to_string(buildInstall));
    build.SetAttribute("upgrade_num", std::to_string(buildUpgrade));
    build.SetAttribute("remove_num", "0");
    build.SetAttribute("bytes", std::to_string(buildBytes));

    TiXmlElement packages("packages");
    // TinyXML stores a copy, so the attributes have to be set before this point.
    packages.InsertEndChild(system);
    packages.InsertEndChild(kernel);
    packages.InsertEndChild(build);
    writeXmlStatus(out, &packages);
    return out;
}

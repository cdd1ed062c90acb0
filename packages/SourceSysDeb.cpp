/*
 * Feeds the packages that dpkg-query lists into the repository and looks up single installed
 * versions. The bulk read turns the command's output into records in memory, then hands them to
 * the repository as a stream; a failure there reaches the caller as an error. The single lookup
 * reports failure as an empty string instead.
 */
#include "packages/SourceSysDeb.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/Messages.h"
#include "common/SystemCmd.h"
#include "common/error.h"
#include "packages/Repository.h"
#include "packages/tools.h"
#include "run/Progress.h"

SourceSysDeb::SourceSysDeb(Repository* repository) : Source(repository) {}

SourceSysDeb::~SourceSysDeb() = default;

void SourceSysDeb::doGetBrief() {
    const std::string& title = Messages::get("check_system_packages");
    Progress::step("check_system_packages", title);
    Log::Record(0, true) << title;
    Log::Record(1, true) << "DebRepository: readSystemPackagesBrief: execute " << pkgtools::dpkgBriefQuery;
    try {
        SystemCmd cmd(pkgtools::dpkgBriefQuery, SystemCmd::read_output, false);
        std::string records = pkgtools::installedDebRecords(cmd.file);
        if (!records.empty()) {
            // The stream reads directly from records, which is declared earlier and so outlives
            // it. The check for empty above is needed because fmemopen may refuse a size of zero.
            std::unique_ptr<FILE, int (*)(FILE*)> in(fmemopen(&records[0], records.size(), "r"), &std::fclose);
            if (!in) throw error(4, 2, 2, 2) << "dpkg-query command failed";
            repository->addFromCache(in.get(), 's', Repository::dups_append, this);
        }
        // Waits only after the output has been taken, since a child blocked on a full pipe would
        // never exit.
        int status = cmd.wait();
        cmd.close();
        if (status != 0) throw error(4, 2, 2, 2) << "dpkg-query command failed";
    } catch (error& e) {
        e.messages.emplace_back();
        e << Messages::get("err_deb_info_brief");
        // Rethrows the caught object itself, so the caller gets the original cause together with
        // the text added here.
        throw;
    }
}

void SourceSysDeb::doGetFull() {}

namespace {

bool isInstalledStatus(const std::string& status) {
    // A held package is as installed as any other: "hold" is only the
    // administrator's wish that it stay at its version.
    return status == "install ok installed" || status == "hold ok installed";
}

}  // namespace

std::string SourceSysDeb::getPkgVersionFromSystemDirectly(const std::string& packageName) {
    std::vector<std::string> lines;
    try {
        lines = get_command_output(pkgtools::dpkgStatusAndVersion(packageName), "");
    } catch (const error&) {
        lines.clear();
    }
    // Expects the status line and then the version. A failed command has left no lines, and a
    // status such as "deinstall ok config-files" does not match, so both count as not installed.
    if (lines.size() == 2 && isInstalledStatus(lines[0])) {
        // The Debian revision follows the last "-"; the upstream version may
        // hold hyphens of its own. An epoch stays.
        std::string version = lines[1];
        // Searches from the end: "1:2.4-rc1-3" becomes "1:2.4-rc1", and "2.0", with no hyphen,
        // stays whole.
        std::string::size_type dash = version.rfind('-');
        if (dash != std::string::npos) version.erase(dash);
        Log::Record(3, true) << "DEBUG: SourceSysDeb::getPkgVersionFromSystemDirectly " << packageName << " version "
                             << version << " installed in system";
        return version;
    }
    Log::Record(3, true) << "DEBUG: SourceSysDeb::getPkgVersionFromSystemDirectly " << packageName
                         << " not installed in system";
    return std::string();
}

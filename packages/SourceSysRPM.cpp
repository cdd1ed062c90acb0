/*
 * Feeds the packages that rpm lists into the repository and looks up single installed versions.
 * The brief read parses the command's output as it arrives, while the full read collects it in
 * memory, writes it to cacheFile and parses it from there. Failures of either read reach the
 * caller as errors with a localized text, whereas the single lookup answers with an empty string.
 */
#include "packages/SourceSysRPM.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/Messages.h"
#include "common/SystemCmd.h"
#include "common/error.h"
#include "common/fileops.h"
#include "packages/Repository.h"
#include "packages/tools.h"
#include "run/Progress.h"

const char* const SourceSysRPM::cacheFile = "/tmp/mordival_system_packages.cache";

SourceSysRPM::SourceSysRPM(Repository* repository) : Source(repository) {}

SourceSysRPM::~SourceSysRPM() = default;

void SourceSysRPM::doGetBrief() {
    const std::string& title = Messages::get("check_system_packages");
    Progress::step("check_system_packages", title);
    Log::Record(0, true) << title;
    try {
        SystemCmd cmd(pkgtools::rpmBriefList, SystemCmd::read_output, false);
        repository->addFromCache(cmd.file, 's', Repository::dups_append, this);
        cmd.close();
    } catch (error& e) {
        e.setCodes(4, 1, 1, 2) << Messages::get("err_rpm_info_brief");
        throw;
    }
}

void SourceSysRPM::doGetFull() {
    const std::string& title = Messages::get("read_system_packages");
    Progress::step("read_system_packages", title);
    Log::Record(0, true) << title;
    try {
        // The list is written beside the fixed name and renamed over it, so
        // a file or link that someone else put at the name in /tmp is
        // replaced rather than written through, and no reader ever sees a
        // half-written list.
        std::ostringstream list;
        // The whole output is collected before the file is touched, so if rpm fails, an earlier
        // cache file stays as it was.
        exec_checked(pkgtools::rpmFullList, false, true, &list);
        fileops::write_file_atomic(cacheFile, list.str(), 0644);
    } catch (error& e) {
        e.setCodes(4, 1, 1, 2) << Messages::get("err_rpm_info_full");
        throw;
    }

    Log::Record(1, true) << "read cache file";
    int fd = fileops::open_fixed_name(cacheFile, O_RDONLY);
    FILE* in = fd < 0 ? nullptr : fdopen(fd, "r");
    if (!in) {
        // When fdopen fails, the descriptor is still ours to close; once it succeeds, the stream
        // owns it and fclose closes both.
        if (fd >= 0) ::close(fd);
        throw error(4, 1, 1, 2) << Messages::get("err_rpm_info_full_read");
    }
    try {
        // The brief list may already have entered these packages, hence dups_replace where
        // doGetBrief passes dups_append.
        repository->addFromCache(in, 's', Repository::dups_replace, this);
    } catch (...) {
        std::fclose(in);
        throw;
    }
    // Reached only when parsing succeeded, because the handler above closes the stream and
    // rethrows; the stream is thus closed exactly once on either path.
    if (std::fclose(in) != 0) throw error(4, 1, 1, 2) << Messages::get("err_rpm_info_full_read_done");
}

std::string SourceSysRPM::getPkgVersionFromSystemDirectly(const std::string& packageName) {
    std::vector<std::string> lines;
    try {
        lines = get_command_output(pkgtools::rpmInstalledVersion(packageName), "");
    } catch (const error&) {
        lines.clear();
    }
    // Two lines, as for a package installed in two versions at once, give no single answer and end
    // like none at all, in an empty string.
    if (lines.size() == 1) {
        Log::Record(3, true) << "DEBUG: SourceSysRPM::getPkgVersionFromSystemDirectly " << packageName << " version "
                             << lines[0] << " installed in system";
        return lines[0];
    }
    Log::Record(3, true) << "DEBUG: SourceSysRPM::getPkgVersionFromSystemDirectly " << packageName
                         << " not installed in system";
    return std::string();
}

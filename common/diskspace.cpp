#include "common/diskspace.h"

#include "common/Log.h"
#include "common/Messages.h"
#include "messages/format.h"

#include <sys/statfs.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <vector>

namespace {

void logStatfsFailure(int savedErrno) {
    Log::Record(0, true) << Messages::get("err_get_free_space") << std::strerror(savedErrno);
}

// The path with its last component taken off: the directory that will hold it.
std::string parentOf(const std::string& path) {
    std::string::size_type end = path.find_last_not_of('/');
    if (end == std::string::npos) return "/";
    std::string::size_type slash = path.rfind('/', end);
    if (slash == std::string::npos) return ".";
    std::string::size_type keep = path.find_last_not_of('/', slash);
    if (keep == std::string::npos) return "/";
    return path.substr(0, keep + 1);
}

// statfs of the path, or of its nearest existing parent when the path does not
// exist yet: the installation creates such a directory on its parent's file
// system, so that is where the space is taken from.
bool statfsNearest(const std::string& path, struct statfs& info) {
    std::string probe = path;
    for (;;) {
        if (::statfs(probe.c_str(), &info) == 0) {
            if (probe != path)
                Log::Record(3, true) << "Free space for " << path << " is taken from " << probe;
            return true;
        }
        int statErrno = errno;
        std::string parent = parentOf(probe);
        if ((statErrno != ENOENT && statErrno != ENOTDIR) || parent == probe) {
            logStatfsFailure(statErrno);
            return false;
        }
        probe = parent;
    }
}

double mebibytes(std::uint64_t kib) { return static_cast<double>(kib) * (1.0 / 1024); }

}  // namespace

std::int64_t free_space(const std::string& path) {
    struct statfs info;
    if (::statfs(path.c_str(), &info) != 0) {
        logStatfsFailure(errno);
        return 0;
    }
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(info.f_bsize) / 1024 *
                                      static_cast<std::uint64_t>(info.f_bavail));
}

void group_by_filesystem(const std::list<std::string>& paths, std::list<FilesystemGroup>& groups) {
    // Identifiers of the groups this call makes, in the same order.
    std::vector<std::pair<fsid_t, FilesystemGroup*>> made;
    for (const std::string& path : paths) {
        struct statfs info;
        if (!statfsNearest(path, info)) continue;

        FilesystemGroup* group = nullptr;
        for (auto& known : made)
            if (std::memcmp(&known.first, &info.f_fsid, sizeof(fsid_t)) == 0) group = known.second;
        if (group) {
            group->dirs.push_back(path);
            continue;
        }
        FilesystemGroup fresh;
        fresh.dirs.push_back(path);
        // Whole multiples of 1024 blocks only: a conservative figure for the check.
        fresh.free_kib = static_cast<std::uint64_t>(info.f_bavail) / 1024 * static_cast<std::uint64_t>(info.f_bsize);
        groups.push_back(fresh);
        made.emplace_back(info.f_fsid, &groups.back());
    }
}

bool check_disk_space(const SpaceRequirements& required, std::ostream& out) {
    std::list<std::string> paths;
    for (const auto& entry : required) paths.push_back(entry.first);
    std::list<FilesystemGroup> groups;
    group_by_filesystem(paths, groups);

    bool enough = true;
    for (const FilesystemGroup& group : groups) {
        out << Messages::get("diskspace_page_required_in_dirs");
        std::uint64_t sum = 0;
        for (const std::string& dir : group.dirs) {
            std::uint64_t kib = required.at(dir);
            if (kib == 0) continue;
            out << msgf("diskspace_page_dir_required", dir, mebibytes(kib));
            sum += kib;
        }
        out << msgf("diskspace_page_total_required", mebibytes(sum), mebibytes(group.free_kib));
        if (group.free_kib < sum) {
            out << msgf("diskspace_page_need_free", mebibytes(sum - group.free_kib));
            enough = false;
        }
        out << "\n";
        out.flush();
    }
    return enough;
}

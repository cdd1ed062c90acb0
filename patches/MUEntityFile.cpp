#include "patches/MUEntityFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/fileops.h"
#include "sources/FileFetcher.h"

std::vector<std::string> patchedFiles;

namespace {

const int maskOverlapLine = 136;
const int userLookupLine = 77;
const int groupLookupLine = 110;

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Follows symbolic links, so a dangling link counts as missing.
bool existsFollowingLinks(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The id of the user (or group) of that name through the re-entrant lookup,
// growing the buffer while the system says it is too small; false when there
// is no such entry.
template <class Entry, class Id>
bool lookUp(int (*lookup)(const char*, Entry*, char*, size_t, Entry**), const std::string& name, Id Entry::*idField,
            Id& id, int errorLine) {
    std::vector<char> buffer(4096);
    for (;;) {
        Entry entry;
        Entry* found = nullptr;
        const int rc = lookup(name.c_str(), &entry, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc != 0 && rc != ENOENT && rc != ESRCH && rc != EBADF && rc != EPERM)
            throw internalError("MUEntityFile", errorLine);
        if (!found) return false;
        id = found->*idField;
        return true;
    }
}

}  // namespace

MUEntityFile::MUEntityFile(FileFetcher& fetcher_, const std::string& name_, const std::string& target_,
                           const std::string& md5_, bool createNew_)
    : fetcher(fetcher_), name(name_), target(target_), md5(md5_), createNew(createNew_) {}

void MUEntityFile::setPermissions(const std::string& owner_, const std::string& group_, unsigned setMask_,
                                  unsigned clearMask_) {
    owner = owner_;
    group = group_;
    setMask = setMask_;
    clearMask = clearMask_;
}

void MUEntityFile::prepare() {
    if (createNew) {
        const std::string::size_type slash = target.rfind('/');
        const std::string directory = slash == std::string::npos ? std::string() : target.substr(0, slash);
        if (!isDirectory(directory.empty() && slash == 0 ? std::string("/") : directory)) {
            state = Skipped;
            Log::Record(3, true) << "Skip '" << target << "' creation, directory does not exist";
            return;
        }
    } else if (!existsFollowingLinks(target)) {
        state = Skipped;
        Log::Record(3, true) << "Skip '" << target << "' replacement, it does not exist";
        return;
    }
    parseUnixPermissions();
    fetchedPath = fetcher.getFile(name, md5);
    state = Prepared;
}

void MUEntityFile::parseUnixPermissions() {
    mode = 0644;
    uid = -1;
    gid = -1;
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0) {
        mode = st.st_mode;
        uid = static_cast<int>(st.st_uid);
        gid = static_cast<int>(st.st_gid);
    }
    if (setMask & clearMask) throw internalError("MUEntityFile", maskOverlapLine);
    mode = (mode | setMask) & ~clearMask;
    if (!owner.empty()) {
        uid_t id = 0;
        if (!lookUp<struct passwd, uid_t>(::getpwnam_r, owner, &::passwd::pw_uid, id, userLookupLine))
            throw error(4, 2, 2, 2) << "User named '" << owner << "' does not exist on this system.";
        uid = static_cast<int>(id);
    }
    if (!group.empty()) {
        gid_t id = 0;
        if (!lookUp<struct group, gid_t>(::getgrnam_r, group, &::group::gr_gid, id, groupLookupLine))
            throw error(4, 2, 2, 2) << "Group named '" << group << "' does not exist on this system.";
        gid = static_cast<int>(id);
    }
    Log::Record(3, true) << "DEBUG: parseUnixPermissions: mode=0" << std::oct << mode << std::dec << ", uid=" << uid
                         << ", gid=" << gid;
}

void MUEntityFile::apply() {
    if (fetchedPath.empty()) {
        Log::Record(3, true) << "Skipping file " << target;
        state = Skipped;
        return;
    }
    Log::Record(2, true) << "Patching file " << target;
    state = Failed;
    replaceFileAtomically(fetchedPath);
    state = Applied;
}

void MUEntityFile::replaceFileAtomically(const std::string& source) {
    const std::string::size_type slash = target.rfind('/');
    std::string temp = (slash == std::string::npos ? std::string() : target.substr(0, slash)) + "/updateXXXXXX";
    std::vector<char> pattern(temp.begin(), temp.end());
    pattern.push_back('\0');
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) throw error(4, 2, 2, 2) << "Can't generate unique file name with mkstemp: " << std::strerror(errno);
    ::close(fd);
    temp = pattern.data();
    fileops::copy_contents(source, temp);
    if (uid != -1 || gid != -1) {
        if (::chown(temp.c_str(), static_cast<uid_t>(uid), static_cast<gid_t>(gid)) != 0)
            throw error(4, 2, 2, 2) << "Can't change file ownership for " << temp << ": " << std::strerror(errno);
    }
    if (::chmod(temp.c_str(), static_cast<mode_t>(mode & 07777)) != 0)
        throw error(4, 2, 2, 2) << "Can't change file mode for " << temp << ": " << std::strerror(errno);
    if (::rename(temp.c_str(), target.c_str()) != 0)
        throw error(4, 2, 2, 2) << "Can't overwrite " << target << ": " << std::strerror(errno);
    patchedFiles.push_back(target);
}

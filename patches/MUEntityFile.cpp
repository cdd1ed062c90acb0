/*
 * Replaces or creates one product file as a step that can be taken back while the patch is still
 * running. prepare() vets the target, settles owner and mode, and fetches the new content, leaving
 * its results in resolvedTarget, uid, gid, mode and fetchedPath. apply() works from those fields,
 * so prepare() and, before it, setPermissions() have to run first; an empty fetchedPath marks an
 * item to skip. The replacement leaves a backup name behind, which undo() renames back and
 * commit() deletes.
 */
#include "patches/MUEntityFile.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/fileops.h"
#include "common/product_trees.h"
#include "patches/MUPatch.h"
#include "sources/FileFetcher.h"

namespace {

// Each throw site hands internalError its own number; lookUp serves users and groups through one
// throw, so its callers pass the number that tells them apart.
const int maskOverlapLine = 136;
const int userLookupLine = 77;
const int groupLookupLine = 110;

std::string systemText() { return std::strerror(errno); }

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
    // The entry's strings point into this buffer, but only the numeric id is copied out. On ERANGE
    // the size doubles: 4096, 8192, 16384 and so on.
    std::vector<char> buffer(4096);
    for (;;) {
        Entry entry;
        Entry* found = nullptr;
        const int rc = lookup(name.c_str(), &entry, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // The lookup returns its error number, and systems differ in what they return for an
        // unknown name. The four codes listed go on to the `found` test; others mean that the
        // lookup itself failed.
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

void MUEntityFile::checkTarget(const std::string& path) {
    if (!is_clean_product_path(path))
        throw error(1, 1, 1, 3) << "The patch target '" << path
                                << "' is not a file inside the product's directories /opt/qsd and /usr/local/qsd.";
}

void MUEntityFile::prepare() {
    checkTarget(target);
    // A directory of the tree that is a symbolic link could send the write
    // anywhere; whoever can change those directories must not steer root.
    const std::string link = symlinked_directory_in_product_tree(target);
    if (!link.empty())
        throw error(1, 1, 1, 3) << "The patch target '" << target << "' lies below the symbolic link '" << link
                                << "'; it is not replaced.";

    if (createNew) {
        // checkTarget has established an absolute path, so a slash is found. Only the directory
        // must exist: with createNew, a file already there is replaced.
        const std::string::size_type slash = target.rfind('/');
        if (!isDirectory(target.substr(0, slash))) {
            state = Skipped;
            Log::Record(3, true) << "Skip '" << target << "' creation, directory does not exist";
            return;
        }
    } else if (!existsFollowingLinks(target)) {
        state = Skipped;
        Log::Record(3, true) << "Skip '" << target << "' replacement, it does not exist";
        return;
    }

    resolvedTarget = target;
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // Replacing the link by a file would make a file with the link's
        // 0777: the file it points to is patched instead, when it is ours.
        char real[PATH_MAX];
        // realpath fails on a dangling link, so such a target ends in an error even with
        // createNew. Its result is checked again because the link may lead out of the product
        // trees.
        if (!::realpath(target.c_str(), real))
            throw error(4, 2, 2, 2) << "Can't resolve the link " << target << ": " << systemText();
        resolvedTarget = real;
        if (product_tree_of(resolvedTarget).empty())
            throw error(1, 1, 1, 3) << "The patch target '" << target << "' is a link to '" << resolvedTarget
                                    << "', outside the product's directories; it is not replaced.";
    }
    if (::lstat(resolvedTarget.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        throw error(1, 1, 1, 3) << "The patch target '" << resolvedTarget << "' is not a regular file.";

    parseUnixPermissions();
    fetchedPath = fetcher.getFile(name, md5);
    state = Prepared;
}

void MUEntityFile::parseUnixPermissions() {
    mode = 0644;
    // chown takes -1 as "leave unchanged"; it remains when the file does not exist yet and the
    // patch names no owner or group.
    uid = -1;
    gid = -1;
    const std::string& file = resolvedTarget.empty() ? target : resolvedTarget;
    struct stat st;
    if (::lstat(file.c_str(), &st) == 0) {
        mode = st.st_mode;
        uid = static_cast<int>(st.st_uid);
        gid = static_cast<int>(st.st_gid);
    }
    if (setMask & clearMask) throw internalError("MUEntityFile", maskOverlapLine);
    // A target of 0664 with setMask 0100 and clearMask 0020 becomes 0764, then 0744. The file type
    // bits that st_mode also carries are cut off at the chmod.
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
    // Set before the attempt, so an exception from the replacement leaves the item marked as
    // failed.
    state = Failed;
    replaceFileAtomically(fetchedPath);
    state = Applied;
}

namespace {

// A new, empty file of a unique name from the template, closed; its name.
std::string makeUniqueFile(const std::string& pattern) {
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) throw error(4, 2, 2, 2) << "Can't generate unique file name with mkstemp: " << systemText();
    ::close(fd);
    return name.data();
}

// Removes the file when the scope ends, unless released.
class RemoveUnlessKept {
public:
    explicit RemoveUnlessKept(const std::string& path) : path_(path) {}
    ~RemoveUnlessKept() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    void keep() { path_.clear(); }

private:
    std::string path_;
};

}  // namespace

void MUEntityFile::replaceFileAtomically(const std::string& source) {
    const std::string& file = resolvedTarget.empty() ? target : resolvedTarget;
    const std::string directory = file.substr(0, file.rfind('/'));
    // Made in the target's own directory because rename() works only within one file system. Until
    // that rename the target keeps its old content.
    const std::string temp = makeUniqueFile(directory + "/updateXXXXXX");
    RemoveUnlessKept removeTemp(temp);
    fileops::copy_contents(source, temp);
    if (uid != -1 || gid != -1) {
        if (::chown(temp.c_str(), static_cast<uid_t>(uid), static_cast<gid_t>(gid)) != 0)
            throw error(4, 2, 2, 2) << "Can't change file ownership for " << temp << ": " << systemText();
    }
    // Comes after the chown, because a change of owner can clear the set-user-ID and set-group-ID
    // bits.
    if (::chmod(temp.c_str(), static_cast<mode_t>(mode & 07777)) != 0)
        throw error(4, 2, 2, 2) << "Can't change file mode for " << temp << ": " << systemText();

    // The old file stays reachable under a second name until the patch ends,
    // so a later failing item can put it back.
    std::string backup;
    struct stat st;
    if (::lstat(file.c_str(), &st) == 0) {
        // This only finds a free name: link() refuses an existing one, so the placeholder is
        // deleted first. The hard link then preserves the old file itself, with owner and mode,
        // when the rename takes its first name away.
        backup = makeUniqueFile(directory + "/.backupXXXXXX");
        ::unlink(backup.c_str());
        if (::link(file.c_str(), backup.c_str()) != 0)
            throw error(4, 2, 2, 2) << "Can't keep the old " << file << " aside: " << systemText();
    }
    RemoveUnlessKept removeBackup(backup);

    if (::rename(temp.c_str(), file.c_str()) != 0)
        throw error(4, 2, 2, 2) << "Can't overwrite " << file << ": " << systemText();
    // The temporary name is used up by the rename, while the backup must outlive this call for
    // undo() or commit().
    removeTemp.keep();
    removeBackup.keep();
    backupPath = backup;
    replaced = true;
    patchedFiles.push_back(file);
}

void MUEntityFile::undo() noexcept {
    if (!replaced) return;
    const std::string& file = resolvedTarget.empty() ? target : resolvedTarget;
    // Without a backup there was no file before the patch, so undoing means deleting the new one.
    if (!backupPath.empty()) {
        if (::rename(backupPath.c_str(), file.c_str()) != 0) {
            // Taken before logging, which may change errno. The catch-all below is needed because
            // an exception leaving a noexcept method ends the process.
            const std::string reason = systemText();
            try {
                Log::Record(0, true) << "Can't restore " << file << " from " << backupPath << ": " << reason;
            } catch (...) {
            }
        }
    } else {
        ::unlink(file.c_str());
    }
    backupPath.clear();
    replaced = false;
}

void MUEntityFile::commit() noexcept {
    if (!backupPath.empty()) ::unlink(backupPath.c_str());
    backupPath.clear();
}

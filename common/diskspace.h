#ifndef MORDIVAL_COMMON_DISKSPACE_H
#define MORDIVAL_COMMON_DISKSPACE_H

// Free space of file systems and the disk-space check before an installation.

#include <cstdint>
#include <iosfwd>
#include <list>
#include <map>
#include <string>

// Space an installation needs, in kibibytes, by directory (ordered by path).
typedef std::map<std::string, std::uint64_t> SpaceRequirements;

// The directories that lie on one file system, with its free space.
struct FilesystemGroup {
    std::list<std::string> dirs;  // in the order they were met
    std::uint64_t free_kib;       // available to unprivileged users
};

// Free space of the file system holding path, in kibibytes; 0 (and a level-0
// log record) when it cannot be asked.
std::int64_t free_space(const std::string& path);

// Appends to groups one group per file system that holds some of paths. A
// directory that does not exist yet is counted on the file system of its
// nearest existing parent, where it will be created; a path that cannot be
// asked at all is logged and left out.
void group_by_filesystem(const std::list<std::string>& paths, std::list<FilesystemGroup>& groups);

// Writes per file system what is needed where, what is available and what
// must be freed; true when every file system has enough space.
bool check_disk_space(const SpaceRequirements& required, std::ostream& out);

#endif

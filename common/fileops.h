#ifndef MORDIVAL_COMMON_FILEOPS_H
#define MORDIVAL_COMMON_FILEOPS_H

// The one gateway to the local file system for everything that is not a plain
// stream read or write. Operations that change something leave a debug trace in
// the log and report failures as `error` (class 4, system) with a catalog text
// naming the path and the system's reason. The queries never fail: a file-system
// error makes them answer false.

#include <cstdint>
#include <ctime>
#include <string>
#include <sys/types.h>

// Path strings; none of these touches the file system.

// The part after the last '/'; the whole path without '/'; "" when it ends with '/'.
std::string basename_of(const std::string& path);
// The part before the last '/'; "" when there is none or it is the first character.
std::string dirname_of(const std::string& path);
// Appends `c` unless it already ends the text; "" becomes the character alone.
void append_slash(std::string& path, char c = '/');
// Removes every trailing `c`.
void rstrip_char(std::string& path, char c = '/');

// The home directory of the effective user; "/root" (or "/" when that is missing)
// for a user without a password entry. Computed once, then cached.
std::string get_home_dir();

namespace fileops {

std::string normalize(const std::string& path);

// True when the path is local (not http:// or ftp://) and exists, links followed.
bool exists(const std::string& path);
bool is_directory(const std::string& path);
// Exists and is anything but a directory (regular file, device, FIFO, socket).
bool is_file(const std::string& path);

// These let the file-system library's own exception through (a missing file, say).
std::uint64_t file_size(const std::string& path);
std::time_t last_write_time(const std::string& path);
std::uint64_t remove_all(const std::string& path);
void rename(const std::string& oldPath, const std::string& newPath);

// Removes a file, an empty directory or a link to an existing file; a missing
// path is no failure. "err_rmfile2" when the removal fails.
void remove(const std::string& path);

// Creates every missing directory along the path (mode 0755, umask applies).
// False when the path already existed, true when something was created.
bool create_directory(const std::string& path);

// Replaces the destination by a copy of the source. The copy is written beside
// the destination and renamed over it, so the destination is never half-written.
void copy_file(const std::string& source, const std::string& destination);

// A durable byte copy: the destination holds the source's bytes and has reached
// the disk. An existing regular destination keeps its mode and owner; it is
// replaced in one step, so a failure leaves it as it was.
void copy_contents(const std::string& source, const std::string& destination);

// The file exists with length 0 afterwards (an existing file keeps its mode).
void create_empty_file(const std::string& path);

// The one way to write a file that must never be seen half-written (settings,
// databases, lists, certificates, programs): the content goes to a new file in
// the target's directory, reaches the disk, gets its owner and mode, and is then
// renamed over the target. On failure the target is untouched, the temporary file
// is gone, and an `error` names the target. An owner or group of -1 is left alone.
void write_file_atomic(const std::string& path, const std::string& content, mode_t mode,
                       uid_t owner = static_cast<uid_t>(-1), gid_t group = static_cast<gid_t>(-1));

// Opens a file whose fixed name lives in a directory that others may write
// (/tmp): never through a symbolic link; a file that `flags` asks to create is
// created exclusively, and an existing one is only accepted when it is a regular
// file with a single link owned by the effective user (O_TRUNC is applied after
// that check). The descriptor is close-on-exec. Returns -1 with errno set on
// failure (EPERM for a file that is not ours).
int open_fixed_name(const std::string& path, int flags, mode_t mode = 0600);

}  // namespace fileops

#endif

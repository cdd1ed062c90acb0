#include "common/fileops.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>
#include <dirent.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>
#include <boost/system/system_error.hpp>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/error.h"
#include "messages/format.h"

namespace bfs = boost::filesystem;

namespace {

std::string errnoText(int err) {
    char buf[256];
    return strerror_r(err, buf, sizeof buf);
}

// Failures of the byte copies and of the atomic write: trying again later may help.
error ioError(const char* prefix, const char* key, const std::string& path, int err) {
    error e(4, 2, 1, 2);
    e << prefix << msgf(key, path, errnoText(err));
    return e;
}

bool writeAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        ssize_t n = ::write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

ssize_t readSome(int fd, char* buffer, std::size_t length) {
    for (;;) {
        ssize_t n = ::read(fd, buffer, length);
        if (n >= 0 || errno != EINTR) return n;
    }
}

// A descriptor closed when the scope ends unless somebody closed it first.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int d) : fd(d) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    // Closes and reports the result of close(2).
    bool close() {
        int d = fd;
        fd = -1;
        return ::close(d) == 0;
    }
};

const char kTempLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The temporary files this process is writing right now: the clean-up of
// leftovers must never take one of them.
struct TempRegistry {
    std::mutex lock;
    std::set<std::string> paths;
};

TempRegistry& tempRegistry() {
    static TempRegistry* registry = new TempRegistry;  // never destroyed: writers may run at exit
    return *registry;
}

// Whether `name` is "." + base + "." and six letters of the temporary names.
bool isTempNameOf(const std::string& name, const std::string& base) {
    const std::string prefix = "." + base + ".";
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::string::size_type i = prefix.size(); i < name.size(); ++i)
        if (!std::strchr(kTempLetters, name[i]) || name[i] == '\0') return false;
    return true;
}

// Removes what a killed writer of the same target left in its directory: a
// complete temporary file that never got renamed would otherwise lie there
// forever. Only regular files of our own user go, never one this process is
// writing; the instance lock keeps other installers from writing meanwhile.
void removeLeftoversOf(const std::string& dir, const std::string& base, const std::set<std::string>& writing) {
    const std::string where = dir.empty() ? std::string(".") : dir;
    const int fd = ::open(where.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* entries = ::fdopendir(fd);
    if (!entries) {
        ::close(fd);
        return;
    }
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        if (!isTempNameOf(name, base) || writing.count(dir + name)) continue;
        struct stat st;
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) stale.push_back(name);
    }
    for (const std::string& name : stale) {
        if (::unlinkat(fd, name.c_str(), 0) == 0)
            Log::Record(3, true) << "fileops: removed " << dir << name << ", left by an interrupted write";
    }
    ::closedir(entries);  // closes fd
}

// A new file beside its target that becomes the target by rename. Until then it
// is removed again when the scope ends, so a failure leaves no litter behind.
class TempBeside {
public:
    // Creates the file exclusively with `mode` (the umask applies). False with
    // errno set when no file could be created.
    bool create(const std::string& target, mode_t mode) {
        target_ = target;
        std::string::size_type slash = target.rfind('/');
        std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
        std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
        // Room for the suffix within the usual 255-byte name limit.
        if (base.size() > 200) base.resize(200);
        TempRegistry& registry = tempRegistry();
        std::lock_guard<std::mutex> hold(registry.lock);
        removeLeftoversOf(dir, base, registry.paths);
        const char* const letters = kTempLetters;
        const std::size_t letterCount = sizeof kTempLetters - 1;
        static std::atomic<unsigned> counter{0};
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::uint64_t v = 0;
            if (getrandom(&v, sizeof v, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof v)) {
                v = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                    (static_cast<std::uint64_t>(::getpid()) << 32) ^ (counter++ * 0x9E3779B97F4A7C15ull);
            }
            std::string name = dir + "." + base + ".";
            for (int i = 0; i < 6; ++i) {
                name += letters[v % letterCount];
                v /= letterCount;
            }
            int d = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
            if (d >= 0) {
                fd_.fd = d;
                path_ = name;
                registry.paths.insert(name);
                return true;
            }
            if (errno != EEXIST) return false;
        }
        errno = EEXIST;
        return false;
    }

    ~TempBeside() {
        if (!path_.empty()) ::unlink(path_.c_str());
        forget();
    }

    int fd() const { return fd_.fd; }

    // Makes the written file durable and puts it in place of the target.
    void commit(const std::string& reportedPath) {
        if (::fsync(fd_.fd) != 0) throw ioError("[fsync] ", "err_filewrite2", reportedPath, errno);
        if (!fd_.close()) throw ioError("[close] ", "err_filewrite2", reportedPath, errno);
        if (::rename(path_.c_str(), target_.c_str()) != 0)
            throw ioError("[rename] ", "err_filewrite2", reportedPath, errno);
        forget();
        path_.clear();
        // The new name must reach the disk too; a failure here leaves the file in
        // place and complete, so it is not reported.
        std::string::size_type slash = target_.rfind('/');
        std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : target_.substr(0, slash);
        Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (d.fd >= 0) ::fsync(d.fd);
    }

private:
    // Takes the file out of the registry of files being written.
    void forget() {
        if (path_.empty()) return;
        TempRegistry& registry = tempRegistry();
        std::lock_guard<std::mutex> hold(registry.lock);
        registry.paths.erase(path_);
    }

    Fd fd_;
    std::string path_;
    std::string target_;
};

// Copies the bytes of `source` into a new file that replaces `destination`.
// `keepExisting` makes an existing regular destination lend its mode and owner to
// the new file and writes through a symbolic link instead of replacing it.
void copyReplacing(const std::string& source, const std::string& destination, bool keepExisting) {
    Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0) throw ioError("", "err_fileread1", source, errno);

    std::string target = destination;
    bool keepAttributes = false;
    struct stat old;
    if (keepExisting) {
        struct stat link;
        if (::lstat(destination.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            char* resolved = ::realpath(destination.c_str(), nullptr);
            if (resolved) {
                target = resolved;
                std::free(resolved);
            }
        }
        keepAttributes = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    }

    TempBeside out;
    if (!out.create(target, 0666)) throw ioError("", "err_filewrite1", destination, errno);

    char buffer[4096];
    for (;;) {
        ssize_t n = readSome(in.fd, buffer, sizeof buffer);
        if (n < 0) throw ioError("", "err_fileread2", source, errno);
        if (n == 0) break;
        if (!writeAll(out.fd(), buffer, static_cast<std::size_t>(n)))
            throw ioError("", "err_filewrite2", destination, errno);
    }

    if (keepAttributes) {
        // Owner first: a change of owner clears the set-id bits that the mode restores.
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(out.fd(), old.st_uid, old.st_gid) != 0)
            throw ioError("[chown] ", "err_filewrite2", destination, errno);
        if (::fchmod(out.fd(), old.st_mode & 07777) != 0)
            throw ioError("[chmod] ", "err_filewrite2", destination, errno);
    }
    out.commit(destination);

    if (!in.close()) throw ioError("[close] ", "err_fileread2", source, errno);
}

std::mutex homeMutex;
std::string homeCache;

}  // namespace

std::string basename_of(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string dirname_of(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return std::string();
    return path.substr(0, slash);
}

void append_slash(std::string& path, char c) {
    if (path.empty() || path.back() != c) path += c;
}

void rstrip_char(std::string& path, char c) {
    std::string::size_type keep = path.find_last_not_of(c);
    path.erase(keep == std::string::npos ? 0 : keep + 1);
}

std::string get_home_dir() {
    std::lock_guard<std::mutex> lock(homeMutex);
    if (!homeCache.empty()) return homeCache;

    uid_t uid = ::geteuid();
    Log::Record(3, true) << "DEBUG: get_home_dir: myUID=" << uid;
    errno = 0;
    struct passwd* own = ::getpwuid(uid);
    int lookupErrno = errno;
    Log::Record(3, true) << "DEBUG: get_home_dir: myPWD=" << reinterpret_cast<std::uintptr_t>(own);
    if (!own) Log::Record(3, true) << "DEBUG: get_home_dir: Can't get getpwuid: " << errnoText(lookupErrno);

    std::string answer;
    ::setpwent();
    for (;;) {
        struct passwd* entry = ::getpwent();
        Log::Record(3, true) << "DEBUG: get_home_dir: passwdLine=" << static_cast<const void*>(entry);
        if (!entry) {
            if (fileops::exists("/root")) {
                answer = "/root";
                Log::Record(3, true) << "DEBUG: get_home_dir: passwdLine is NULL, return /root";
            } else {
                answer = "/";
                Log::Record(3, true) << "DEBUG: get_home_dir: passwdLine is NULL, return /";
            }
            break;
        }
        if (entry->pw_uid == uid) {
            const char* home = entry->pw_dir ? entry->pw_dir : "";
            Log::Record(3, true) << "DEBUG: get_home_dir: passwdLine not NULL, get value " << home;
            answer.assign(home, strnlen(home, 4095));
            break;
        }
    }
    ::endpwent();
    Log::Record(3, true) << "DEBUG: get_home_dir: return " << answer;
    homeCache = answer;
    return answer;
}

namespace fileops {

std::string normalize(const std::string& path) { return path; }

bool exists(const std::string& path) {
    Log::Record record(3, true);
    record << "fileops::exists: " << path;
    if (path.compare(0, 7, "http://") == 0 || path.compare(0, 6, "ftp://") == 0) {
        record << "no (not local)";
        return false;
    }
    try {
        bfs::file_status st = bfs::status(path);
        bool found = bfs::exists(st);
        record << (found ? " - yes" : " - no");
        return found;
    } catch (const bfs::filesystem_error& e) {
        record << " -  " << e.what();
        return false;
    }
}

bool is_directory(const std::string& path) {
    try {
        return bfs::is_directory(bfs::status(path));
    } catch (const bfs::filesystem_error& e) {
        Log::Record(3, true) << e.what();
        return false;
    }
}

bool is_file(const std::string& path) {
    try {
        if (!bfs::exists(bfs::status(path))) return false;
        return !bfs::is_directory(bfs::status(path));
    } catch (const bfs::filesystem_error& e) {
        Log::Record(3, true) << e.what();
        return false;
    }
}

std::uint64_t file_size(const std::string& path) { return bfs::file_size(path); }

std::time_t last_write_time(const std::string& path) { return bfs::last_write_time(path); }

void remove(const std::string& path) {
    Log::Record(3, true) << "fileops::remove(" << path << ")";
    if (!bfs::exists(bfs::status(path))) return;
    try {
        bfs::remove(path);
    } catch (const boost::system::system_error& e) {
        throw error(4, 1, 1, 2) << msgf("err_rmfile2", path, e.code().message());
    }
}

std::uint64_t remove_all(const std::string& path) {
    Log::Record(3, true) << "fileops::remove_all(" << path << ")";
    return bfs::remove_all(path);
}

void rename(const std::string& oldPath, const std::string& newPath) {
    Log::Record(3, true) << "fileops::rename(" << oldPath << ", " << newPath << ")";
    bfs::rename(oldPath, newPath);
}

bool create_directory(const std::string& path) {
    Log::Record(3, true) << "fileops::create_directory(" << path << ")";
    if (exists(path)) return false;

    // Every prefix that ends before a '/' (but not the root's own '/') and the
    // whole path, in order from the top. An empty path is tried as it is, so that
    // mkdir gives the reason it cannot be made.
    for (std::string::size_type end = path.empty() ? 0 : 1; end <= path.size(); ++end) {
        if (end < path.size() && path[end] != '/') continue;
        std::string prefix = path.substr(0, end);
        struct stat st;
        if (::stat(prefix.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        if (::mkdir(prefix.c_str(), 0755) != 0) {
            int err = errno;
            Log::Record(1, true) << "Can't create directory " << path << ": error in create " << prefix << ": "
                                 << errnoText(err);
            throw error(4, 1, 1, 2) << msgf("err_mkdir", path, errnoText(err));
        }
    }
    return true;
}

void copy_file(const std::string& source, const std::string& destination) {
    Log::Record(3, true) << "fileops::copy_file(" << source << ", " << destination << ")";
    if (!exists(source)) throw error(4, 1, 1, 2) << msgf("err_copy1", source);
    if (is_directory(source)) throw error(4, 1, 1, 2) << msgf("err_copy2", source, destination);
    // Removing the destination first would destroy a source that is the same file.
    struct stat from, to;
    if (::stat(source.c_str(), &from) == 0 && ::stat(destination.c_str(), &to) == 0 && from.st_dev == to.st_dev &&
        from.st_ino == to.st_ino)
        return;
    remove(destination);
    // The removal is complete when remove() returns; a destination that is
    // there again was made anew by somebody else meanwhile.
    if (exists(destination)) throw error(4, 1, 1, 2) << msgf("err_copy3", source, destination);
    copyReplacing(source, destination, false);
}

void copy_contents(const std::string& source, const std::string& destination) {
    copyReplacing(source, destination, true);
}

void create_empty_file(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw ioError("", "err_filewrite1", path, errno);
    ::close(fd);
}

void write_file_atomic(const std::string& path, const std::string& content, mode_t mode, uid_t owner,
                       gid_t group) {
    Log::Record(3, true) << "fileops::write_file_atomic(" << path << ")";
    TempBeside out;
    if (!out.create(path, 0600)) throw ioError("", "err_filewrite1", path, errno);
    if (!writeAll(out.fd(), content.data(), content.size())) throw ioError("", "err_filewrite2", path, errno);
    // Owner first: a change of owner clears the set-id bits that the mode sets.
    if ((owner != static_cast<uid_t>(-1) || group != static_cast<gid_t>(-1)) && ::fchown(out.fd(), owner, group) != 0)
        throw ioError("[chown] ", "err_filewrite2", path, errno);
    if (::fchmod(out.fd(), mode) != 0) throw ioError("[chmod] ", "err_filewrite2", path, errno);
    out.commit(path);
}

int open_fixed_name(const std::string& path, int flags, mode_t mode) {
    flags |= O_NOFOLLOW | O_CLOEXEC;
    bool truncate = (flags & O_TRUNC) != 0;
    flags &= ~O_TRUNC;
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (flags & O_CREAT) {
            int fd = ::open(path.c_str(), flags | O_EXCL, mode);
            if (fd >= 0) return fd;
            if (errno != EEXIST || (flags & O_EXCL)) return -1;
        }
        int fd = ::open(path.c_str(), flags & ~O_CREAT);
        if (fd < 0) {
            // Removed between the two opens: create it after all.
            if (errno == ENOENT && (flags & O_CREAT)) continue;
            return -1;
        }
        struct stat st;
        if (::fstat(fd, &st) != 0) {
            int err = errno;
            ::close(fd);
            errno = err;
            return -1;
        }
        if (!S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != ::geteuid()) {
            ::close(fd);
            errno = EPERM;
            return -1;
        }
        if (truncate && ::ftruncate(fd, 0) != 0) {
            int err = errno;
            ::close(fd);
            errno = err;
            return -1;
        }
        return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace fileops

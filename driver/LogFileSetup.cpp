#include "driver/LogFileSetup.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/Log.h"
#include "common/error.h"
#include "common/fileops.h"
#include "driver/Options.h"

namespace driver {

namespace {

std::string formatLocalTime(std::time_t when, const char* format) {
    struct tm local;
    localtime_r(&when, &local);
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, format, &local);
    return std::string(text, length);
}

std::string randomHexDigits(int count) {
    static const char digits[] = "0123456789abcdef";
    unsigned char bytes[16];
    std::string text;
    while (static_cast<int>(text.size()) < count) {
        ssize_t got = getrandom(bytes, sizeof bytes, 0);
        if (got <= 0) {
            if (got < 0 && errno == EINTR) continue;
            // Without the random source fall back to something that differs
            // between calls; O_EXCL still refuses to overwrite.
            static unsigned counter = 0;
            const unsigned value = static_cast<unsigned>(getpid()) * 2654435761u + (++counter) * 40503u +
                                   static_cast<unsigned>(std::time(nullptr));
            for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(value >> (i % 4 * 8));
            got = sizeof bytes;
        }
        for (ssize_t i = 0; i < got && static_cast<int>(text.size()) < count; ++i) text += digits[bytes[i] & 0xf];
    }
    return text;
}

bool writeAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

enum CopyResult { Copied, NameTaken, CopyFailed };

// Copies what `source` holds into a new file at `target` (mode 0600); never
// replaces an existing file. A failed copy leaves no target behind.
CopyResult copyToNewFile(int source, const std::string& target) {
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) return errno == EEXIST ? NameTaken : CopyFailed;
    bool ok = ::lseek(source, 0, SEEK_SET) == 0;
    char buffer[65536];
    while (ok) {
        const ssize_t got = ::read(source, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            ok = false;
        } else if (got == 0) {
            break;
        } else {
            ok = writeAll(out, buffer, static_cast<std::size_t>(got));
        }
    }
    if (::close(out) != 0) ok = false;
    if (!ok) ::unlink(target.c_str());
    return ok ? Copied : CopyFailed;
}

// A backup beside logPath under a name nobody has taken.
bool copyToBackup(int source, const std::string& logPath, std::time_t start) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const CopyResult result = copyToNewFile(source, logBackupName(logPath, start));
        if (result != NameTaken) return result == Copied;
    }
    return false;
}

// The old log at linkPath, when it is a regular file we may take over: opened
// without following a link, and only when it is the same file that lstat saw,
// owned by us and not linked from elsewhere (a hard link to some other file of
// ours would otherwise be copied into the log and lose a name). -1 otherwise.
int openOwnRegularFile(const std::string& path, const struct stat& seen) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != seen.st_dev || st.st_ino != seen.st_ino ||
        st.st_uid != ::geteuid() || st.st_nlink != 1) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool pathTaken(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

}  // namespace

std::string logFileNameFor(std::time_t start, bool separateLogs) {
    if (!separateLogs) return "mordival3.log";
    return formatLocalTime(start, "mordival3_%F_%H%M.log");
}

std::string logBackupName(const std::string& logPath, std::time_t start) {
    return logPath + formatLocalTime(start, ".backup_%F_%H%M%S") + "." + randomHexDigits(8);
}

void prepareCompatibilityLink(const std::string& linkPath, const std::string& logPath, std::time_t start) {
    struct stat seen;
    if (::lstat(linkPath.c_str(), &seen) == 0 && S_ISREG(seen.st_mode)) {
        // An installer of the time before the log directory wrote its log
        // here; keep what it holds.
        bool rescued = false;
        const int fd = openOwnRegularFile(linkPath, seen);
        if (fd >= 0) {
            const bool copied =
                pathTaken(logPath) ? copyToBackup(fd, logPath, start) : copyToNewFile(fd, logPath) == Copied;
            ::close(fd);
            // In the sticky /tmp only the owner (us) can remove or rename the
            // file, so the name still means the file we copied.
            rescued = copied && ::unlink(linkPath.c_str()) == 0;
        }
        if (!rescued) Log::Record(0, true) << "Unable to backup " << linkPath << ". Skip it";
    }

    struct stat target;
    if (::stat(linkPath.c_str(), &target) != 0 && errno == ENOENT) {
        // symlink() never follows an existing name: a dangling link that
        // somebody left makes it fail, and that link stays as it is.
        if (::symlink(logPath.c_str(), linkPath.c_str()) != 0)
            Log::Record(0, true) << "Unable to create compatibility symlink in /tmp for : " << logPath;
    }
}

void setupLogFile(std::time_t start) {
    if (!Log::fileName().empty()) return;
    const Options& options = Options::instance();

    const std::string directory(logDirectory);
    if (!fileops::is_directory(directory)) {
        if (!fileops::create_directory(directory))
            throw error(2, 1, 1, 3) << "Unable to create directory: " << directory;
    }
    if (::chmod(directory.c_str(), 0700) != 0) {
        const int saved = errno;
        throw error(4, 1, 1, 2) << "Unable to set the mode 0700 of directory " << directory << ": "
                                << std::strerror(saved);
    }

    const std::string name = logFileNameFor(start, options.separateLogs);
    const std::string logPath = directory + "/" + name;
    const std::string linkPath = std::string(compatibilityLinkDirectory) + "/" + name;

    prepareCompatibilityLink(linkPath, logPath, start);

    // A log left by an older installer may be readable by others; ours is not.
    struct stat st;
    if (::lstat(logPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 07777) != 0600)
        ::chmod(logPath.c_str(), 0600);

    Log::open(logPath, options.truncateLog);
}

}  // namespace driver

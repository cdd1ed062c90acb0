#include "run/InstanceLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include <boost/format.hpp>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/error.h"

namespace {

// Shared by every InstanceLock of the process. The count includes the slots
// being waited for, so that no thread closes the file (which would drop every
// record lock of the process) while another one is blocked on it.
std::mutex lockMutex;
int lockFd = -1;  // -1: not open
int heldCount = 0;

std::string systemErrorText(int err) { return std::strerror(err); }

// A catalog text with its "%s" placeholders filled in order. A text that has
// fewer placeholders than values (a catalog still without the key) keeps what
// it has rather than throwing in the middle of reporting a failure.
std::string fillMessage(const char* key, const std::string& first, const std::string& second = std::string()) {
    boost::format f(Messages::get(key));
    f.exceptions(boost::io::no_error_bits);
    f % first % second;
    return f.str();
}

error lockError(int cls, int repeat, int sysState, int support, const char* key, int err) {
    error e(cls, repeat, sysState, support);
    e << fillMessage(key, InstanceLock::path, systemErrorText(err));
    return e;
}

struct flock byteLock(short type, int slot) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = slot;
    fl.l_len = 1;
    return fl;
}

}  // namespace

void InstanceLock::checkSlot(int slot) {
    if (static_cast<unsigned>(slot) > 2u) {
        error e(3, 1, 1, 3);
        e << Messages::get("err_bad_semnum");
        throw e;
    }
}

// Called with lockMutex held.
void InstanceLock::openFile() {
    // The name is fixed and /tmp is writable by everybody: never follow a link
    // planted there, and refuse a file that somebody else could have prepared
    // (a peer that can write it could also hold its bytes).
    int fd = ::open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw lockError(4, 1, 1, 2, "err_lock_file", errno);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        int err = errno;
        ::close(fd);
        throw lockError(4, 1, 1, 2, "err_lock_file", err);
    }
    if (!S_ISREG(st.st_mode) || st.st_uid != 0 || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        ::close(fd);
        Log::Record(1, true) << "Warning: the lock file " << path
                             << " is not a regular file owned by root without group or other write permission";
        throw lockError(4, 1, 1, 2, "err_lock_file", EPERM);
    }
    lockFd = fd;
}

// Called with lockMutex held.
void InstanceLock::closeFile() {
    int fd = lockFd;
    // The descriptor is gone after close() whatever it reports (Linux never
    // retries it), so forget it first: closing it again later could hit a
    // descriptor that another part of the program has opened meanwhile.
    lockFd = -1;
    if (::close(fd) != 0) {
        int err = errno;
        std::string text = fillMessage("err_lock_shutdown", path);
        Log::Record(1, true) << text << systemErrorText(err);
        error e(4, 1, 1, 1);
        e << text;
        throw e;
    }
}

int InstanceLock::lockSlot(int slot) {
    checkSlot(slot);
    struct flock fl = byteLock(F_WRLCK, slot);
    while (::fcntl(lockFd, F_SETLKW, &fl) != 0) {
        if (errno == EINTR) {
            errno = 0;
            continue;
        }
        throw lockError(4, 2, 1, 2, "err_lock_failed", errno);
    }
    return 0;
}

int InstanceLock::tryLockSlot(int slot) {
    checkSlot(slot);
    struct flock fl = byteLock(F_WRLCK, slot);
    while (::fcntl(lockFd, F_SETLK, &fl) != 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EACCES) return 1;
        throw lockError(4, 2, 1, 2, "err_lock_failed", errno);
    }
    return 0;
}

void InstanceLock::unlockSlot(int slot) {
    checkSlot(slot);
    struct flock fl = byteLock(F_UNLCK, slot);
    while (::fcntl(lockFd, F_SETLK, &fl) != 0) {
        if (errno == EINTR) continue;
        throw lockError(4, 1, 1, 2, "err_unlock_failed", errno);
    }
}

void InstanceLock::acquire(int slot, bool wait) {
    slot_ = slot;
    checkSlot(slot);
    {
        std::lock_guard<std::mutex> guard(lockMutex);
        if (lockFd < 0) openFile();
        ++heldCount;  // keeps the file open while this thread waits below
    }
    try {
        // The waiting lock runs outside the mutex: other threads must be able
        // to release their slots (and the holder we wait for may be ourselves
        // in another process that needs nothing from us, or a peer that takes
        // a while).
        if (wait) {
            lockSlot(slot);
        } else if (tryLockSlot(slot) == 1) {
            error e(4, 2, 1, 1);
            e << Messages::get("err_lock_locked");
            throw e;
        }
    } catch (...) {
        std::lock_guard<std::mutex> guard(lockMutex);
        if (--heldCount == 0) {
            try {
                closeFile();
            } catch (const error&) {
                // Already logged; the reason the slot could not be taken is
                // what the caller needs to see.
            }
        }
        throw;
    }
    held_ = true;
}

void InstanceLock::release() {
    if (!held_) return;
    std::lock_guard<std::mutex> guard(lockMutex);
    if (lockFd < 0) return;
    unlockSlot(slot_);
    held_ = false;
    if (--heldCount == 0) closeFile();
}

pid_t InstanceLock::test(int slot) {
    checkSlot(slot);
    std::lock_guard<std::mutex> guard(lockMutex);
    if (lockFd < 0) openFile();
    struct flock fl = byteLock(F_WRLCK, slot);
    while (::fcntl(lockFd, F_GETLK, &fl) != 0) {
        if (errno == EINTR) continue;
        throw lockError(4, 2, 1, 2, "err_lock_test", errno);
    }
    if (fl.l_type == F_UNLCK) return 0;
    return fl.l_pid;
}

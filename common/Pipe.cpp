/*
 * Wraps pipe2 so that each descriptor has one owner: an end is closed once or handed out by a
 * release, and -1 in its slot then makes later closes skip it.
 */
#include "common/Pipe.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "common/error.h"

Pipe::Pipe() {
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        // Saved first, because building the error may itself change errno.
        const int err = errno;
        fds[0] = fds[1] = -1;
        throw error(4, 2, 1, 1) << "Pipe: Can't create pipe: " << std::strerror(err);
    }
}

Pipe::~Pipe() {
    for (int& fd : fds) {
        // The result is ignored, since throwing from a destructor would end the process.
        if (fd != -1) ::close(fd);
        fd = -1;
    }
}

int Pipe::in() const {
    if (fds[1] == -1) throw error(3, 2, 1, 3) << "Pipe: in() end is already closed";
    return fds[1];
}

int Pipe::out() const {
    if (fds[0] == -1) throw error(3, 2, 1, 3) << "Pipe: out() end is already closed";
    return fds[0];
}

void Pipe::closeIn() {
    if (fds[1] == -1) return;
    const int fd = fds[1];
    fds[1] = -1;  // Linux releases the descriptor even when close reports a failure
    if (::close(fd) != 0) {
        const int err = errno;
        throw error(4, 2, 1, 1) << "Pipe: " << static_cast<const void*>(this) << " Can't close in fd " << fd << ":"
                                << std::strerror(err);
    }
}

void Pipe::closeOut() {
    if (fds[0] == -1) return;
    const int fd = fds[0];
    // Cleared before close, so if the throw below unwinds, the destructor can't close a number
    // another thread has since reused.
    fds[0] = -1;
    if (::close(fd) != 0) {
        const int err = errno;
        throw error(4, 2, 1, 1) << "Pipe: " << static_cast<const void*>(this) << " Can't close out fd " << fd << ":"
                                << std::strerror(err);
    }
}

int Pipe::releaseIn() {
    // Throws if the end is already closed or released, so -1 is never returned.
    const int fd = in();
    fds[1] = -1;
    return fd;
}

int Pipe::releaseOut() {
    const int fd = out();
    fds[0] = -1;
    return fd;
}

#ifndef MORDIVAL_RUN_INSTANCELOCK_H
#define MORDIVAL_RUN_INSTANCELOCK_H

// One slot of the single-instance lock: a one-byte fcntl write lock on the
// lock file. Record locks vanish with their process, so a crashed installer
// never leaves a stale lock, and F_GETLK names the process that holds a byte.
//
//   slot 0  a working installer            taken without waiting
//   slot 1  the status server              taken without waiting
//   slot 2  every reader and writer of the shared status area, from
//           attaching to detaching         taken with waiting
//
// The open lock file and the number of held slots are shared by every
// InstanceLock of the process (record locks belong to the process, not to a
// descriptor), and guarded so that threads may take and give back slots at
// the same time. Within one process a slot is not exclusive: taking a byte the
// process already holds succeeds at once, and the first release frees it for
// other processes.

#include <sys/types.h>

class InstanceLock {
public:
    static constexpr const char* path = "/tmp/qsd-installer.lock";

    InstanceLock() = default;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes `slot` for this process. With `wait` blocks until the slot is free
    // (a signal does not end the wait); without it throws "err_lock_locked" when
    // another process holds it.
    void acquire(int slot, bool wait);

    // Gives back the slot this object took; closes the lock file when the
    // process holds no slot any more. Does nothing when this object holds none.
    void release();

    // 0 when no other process holds `slot`, else the id of one that does. The
    // caller's own hold reads as free. Leaves the lock file open.
    static pid_t test(int slot);

    int slot() const { return slot_; }
    bool held() const { return held_; }

private:
    static void openFile();
    static void closeFile();
    static int lockSlot(int slot);
    static int tryLockSlot(int slot);
    static void unlockSlot(int slot);
    static void checkSlot(int slot);

    int slot_ = 0;
    bool held_ = false;
};

#endif

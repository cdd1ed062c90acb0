#ifndef MORDIVAL_RUN_PROGRESS_H
#define MORDIVAL_RUN_PROGRESS_H

// Stage and step progress of an installation, published in the shared status
// area for the status server and --query-status.

#include <mutex>
#include <string>

#include "run/InstanceLock.h"
#include "run/StatusRecord.h"

// One access to the shared status area: attach, work on record(), detach.
// While attached the handle holds lock slot 2, so other processes never see a
// half-written record, and a process-wide mutex, so other threads of this
// process do not either (the lock byte does not exclude them). A handle that
// goes out of scope still attached detaches.
class StatusArea {
public:
    StatusArea() = default;
    ~StatusArea();
    StatusArea(const StatusArea&) = delete;
    StatusArea& operator=(const StatusArea&) = delete;

    // Takes lock slot 2 (waiting), then gets the segment, creating it when
    // missing, and maps it. When no segment can be had the handle works on a
    // copy private to this process (logged; progress is then invisible to
    // others). Throws when the segment exists but cannot be mapped, and passes
    // on the lock's errors; the lock is not held after a throw.
    void attach();

    // The record to read or write: the mapped segment, or the private copy.
    StatusRecord& record();

    // Unmaps the segment (a failure is only logged) and gives back lock slot 2.
    void detach();

    // Marks the attached segment for deletion; the system destroys it when the
    // last process has unmapped it. Only the status server does this, when it
    // ends.
    void remove();

    // True while mapped to the segment (not when working on the private copy).
    bool attached() const { return segmentId_ >= 0; }

private:
    InstanceLock lock_;
    std::unique_lock<std::recursive_mutex> threadGuard_;
    int segmentId_ = -1;  // -1: not attached (0 is a valid segment id)
    StatusRecord* mapped_ = nullptr;
};

// The writers' side: every call attaches, writes and detaches; nothing is kept
// between calls.
class Progress {
public:
    // Starts a stage: 0 "init", 1 "prep", 2 "resolv", 3 "download", 4 "inst".
    // Resets the step part and the end flags; a number above 4 keeps the
    // previous stage id and title.
    static void stage(unsigned stage, unsigned steps);
    // Advances one step of the current stage.
    static void step(const std::string& id, const std::string& title);
    // The run has ended successfully.
    static void finish();
    // The run has ended with a failure described by `text`.
    static void fail(const std::string& text);
    // The cookie the status server checks requests against. Unlike the others
    // this passes its failures on: the server's starter must know.
    static void setCookie(const std::string& cookie);
};

#endif

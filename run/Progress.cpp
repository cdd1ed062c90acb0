#include "run/Progress.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cerrno>
#include <cstring>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/error.h"

void copyBounded(char* field, const std::string& text, unsigned size) {
    if (size == 0) return;
    std::size_t n = text.size() < size ? text.size() : size - 1;
    // As strncpy: the copy stops at a zero byte inside the text and the rest
    // of the n bytes become zero.
    std::size_t copied = ::strnlen(text.c_str(), n);
    std::memcpy(field, text.data(), copied);
    std::memset(field + copied, 0, n - copied + 1);
}

std::string fieldText(const char* field, std::size_t size) { return std::string(field, ::strnlen(field, size)); }

namespace {

// Serializes the threads of this process around the record; the lock byte
// only keeps other processes out.
std::recursive_mutex areaMutex;

// The record used when the segment cannot be had. Allocated once, never freed:
// handles of every later access in the process share it.
StatusRecord* localCopy = nullptr;

struct StageEntry {
    const char* id;
    const char* titleKey;
};

const StageEntry stageTable[] = {
    {"init", "progress_stage_init"},
    {"prep", "progress_stage_prep"},
    {"resolv", "progress_stage_resolv"},
    {"download", "progress_stage_download"},
    {"inst", "install_start"},
};
constexpr unsigned lastStage = 4;

std::string systemErrorText(int err) { return std::strerror(err); }

// The segment under the key, created when missing. Only a segment that root
// made, that root owns, that nobody else may touch and that has the record's
// size is trusted: the key is well known, so anybody could have prepared one
// to feed us a record or to read the cookie. Such a segment is removed and a
// fresh one made. Returns -1 with errno set when there is none to be had.
int findOrCreateSegment() {
    for (int attempt = 0; attempt < 3; ++attempt) {
        int id = ::shmget(kStatusAreaKey, 0, 0);
        if (id >= 0) {
            struct shmid_ds ds;
            if (::shmctl(id, IPC_STAT, &ds) != 0) return -1;
            if (ds.shm_perm.uid == 0 && ds.shm_perm.cuid == 0 && (ds.shm_perm.mode & 077) == 0 &&
                ds.shm_segsz == kStatusAreaSize)
                return id;
            Log::Record(1, true) << "Warning: removing the shm segment " << id << " of the status area: owner "
                                 << ds.shm_perm.uid << ", creator " << ds.shm_perm.cuid << ", mode 0" << std::oct
                                 << (ds.shm_perm.mode & 0777) << std::dec << ", size " << ds.shm_segsz;
            if (::shmctl(id, IPC_RMID, nullptr) != 0) return -1;
            continue;
        }
        if (errno != ENOENT) return -1;
        id = ::shmget(kStatusAreaKey, kStatusAreaSize, IPC_CREAT | IPC_EXCL | 0600);
        if (id >= 0 || errno != EEXIST) return id;
        // Somebody made one between our two calls: look at it again.
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

StatusArea::~StatusArea() {
    if (!threadGuard_.owns_lock()) return;
    try {
        detach();
    } catch (const error& e) {
        Log::Record(0, true) << "Warning: status area not released: " << e.text();
    } catch (const std::exception& e) {
        Log::Record(0, true) << "Warning: status area not released: " << e.what();
    } catch (...) {
        Log::Record(0, true) << "Warning: status area not released";
    }
}

void StatusArea::attach() {
    if (threadGuard_.owns_lock()) throw internalError("StatusArea", __LINE__);
    std::unique_lock<std::recursive_mutex> guard(areaMutex);
    lock_.acquire(2, true);

    int id = findOrCreateSegment();
    if (id < 0) {
        int err = errno;
        Log::Record(0, true) << "Error: Can't create/access to shm segment: " << systemErrorText(err);
        Log::Record(0, true) << "Remove status reporter feature will unavailable.";
        segmentId_ = -1;
        mapped_ = nullptr;
        if (!localCopy) localCopy = new StatusRecord();
        threadGuard_ = std::move(guard);
        return;
    }

    void* address = ::shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        int err = errno;
        try {
            lock_.release();
        } catch (const error& e) {
            Log::Record(0, true) << "Warning: " << e.text();
        }
        error e(4, 1, 1, 2);
        e << "Can't access to shm segment: " << systemErrorText(err);
        throw e;
    }
    segmentId_ = id;
    mapped_ = static_cast<StatusRecord*>(address);
    threadGuard_ = std::move(guard);
}

StatusRecord& StatusArea::record() {
    if (segmentId_ < 0 && localCopy) return *localCopy;
    if (!mapped_) throw internalError("StatusArea", __LINE__);
    return *mapped_;
}

void StatusArea::detach() {
    if (segmentId_ >= 0 && mapped_) {
        if (::shmdt(mapped_) != 0) {
            int err = errno;
            Log::Record(0, true) << "Warning: shmdt error: " << systemErrorText(err);
        }
    }
    segmentId_ = -1;
    mapped_ = nullptr;
    // The thread guard goes on every way out, also when the lock reports an
    // error: the next access of another thread must not wait forever.
    std::unique_lock<std::recursive_mutex> guard(std::move(threadGuard_));
    lock_.release();
}

void StatusArea::remove() {
    if (segmentId_ < 0) return;
    if (::shmctl(segmentId_, IPC_RMID, nullptr) != 0) {
        int err = errno;
        Log::Record(0, true) << "Warning: can't set delete flag for shm: " << systemErrorText(err);
    }
}

void Progress::stage(unsigned stage, unsigned steps) {
    try {
        // Looked up before attaching: the catalog may log, and the lock should
        // be held only for the copy.
        std::string title;
        if (stage <= lastStage) title = Messages::get(stageTable[stage].titleKey);

        StatusArea area;
        area.attach();
        StatusRecord& r = area.record();
        r.stage = stage;
        r.stage_n = lastStage;
        r.finished = 0;
        r.failed = 0;
        r.step = 0;
        r.step_n = steps;
        copyBounded(r.step_id, std::string(), sizeof r.step_id);
        copyBounded(r.step_title, std::string(), sizeof r.step_title);
        if (stage <= lastStage) {
            copyBounded(r.stage_id, stageTable[stage].id, sizeof r.stage_id);
            copyBounded(r.stage_title, title, sizeof r.stage_title);
        }
        std::uint32_t stageNow = r.stage, stageLast = r.stage_n, stepCount = r.step_n;
        std::string stageTitle = fieldText(r.stage_title, sizeof r.stage_title);
        area.detach();

        Log::Record(3, true) << "Progress::stage: --- " << stageNow << "/" << stageLast << " (" << stepCount
                             << " steps) " << stageTitle;
    } catch (...) {
        Log::Record(2, true) << "Progress::stage() was interrupted by exception";
    }
}

void Progress::step(const std::string& id, const std::string& title) {
    try {
        StatusArea area;
        area.attach();
        StatusRecord& r = area.record();
        r.step = r.step + 1;
        if (r.step_n < r.step) r.step_n = r.step;
        copyBounded(r.step_id, id, sizeof r.step_id);
        copyBounded(r.step_title, title, sizeof r.step_title);
        std::uint32_t stepNow = r.step, stepCount = r.step_n;
        area.detach();

        Log::Record(3, true) << "Progress::step: " << stepNow << "/" << stepCount << " " << title;
    } catch (...) {
        Log::Record(2, true) << "Progress::step() was interrupted by exception";
    }
}

void Progress::finish() {
    try {
        StatusArea area;
        area.attach();
        StatusRecord& r = area.record();
        r.finished = 1;
        r.failed = 0;
        area.detach();
    } catch (...) {
        Log::Record(2, true) << "Progress::finish() was interrupted by exception";
    }
}

void Progress::fail(const std::string& text) {
    try {
        StatusArea area;
        area.attach();
        StatusRecord& r = area.record();
        r.finished = 1;
        r.failed = 1;
        copyBounded(r.error, text, sizeof r.error);
        area.detach();
    } catch (...) {
        Log::Record(2, true) << "Progress::fail() was interrupted by exception";
    }
}

void Progress::setCookie(const std::string& cookie) {
    StatusArea area;
    area.attach();
    copyBounded(area.record().cookie, cookie, kStatusCookieBound);
    area.detach();
}

#ifndef MORDIVAL_TESTS_ENGINE_SUPPORT_H
#define MORDIVAL_TESTS_ENGINE_SUPPORT_H

// Shared pieces of the engine tests: the sandbox guard, a second process on
// pipes, and readers of what the kernel says about the status area.

#include <fcntl.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "run/StatusRecord.h"

namespace engine_test {

// The lock file, port 10108 and the System V key are fixed machine-wide: the
// suites that use them run only inside tests/sandbox.sh (see the *_test.sh
// wrappers), whose host name says where we are.
inline bool inSandbox() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return false;
    return std::string(name) == "mordival-sandbox";
}

#define ENGINE_SANDBOX_ONLY()                                                                 \
    do {                                                                                      \
        if (!::engine_test::inSandbox()) GTEST_SKIP() << "runs inside tests/sandbox.sh only"; \
    } while (0)

inline std::string scriptPath(const char* name) {
    return std::string(MORDIVAL_SOURCE_DIR) + "/tests/engine/" + name;
}

// A child process with its standard input and output on pipes.
class Child {
public:
    explicit Child(const std::vector<std::string>& argv) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork");
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            execvp(args[0], args.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toChild_ = in[1];
        fromChild_ = fdopen(out[0], "r");
    }
    ~Child() {
        closeInput();
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            wait();
        }
        if (fromChild_) fclose(fromChild_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    std::string readLine() {
        char buf[65536];
        if (!fgets(buf, sizeof buf, fromChild_)) return std::string();
        std::string line(buf);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        return line;
    }
    void writeLine(const std::string& line) {
        const std::string text = line + "\n";
        if (::write(toChild_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            throw std::runtime_error("write to child");
    }
    void closeInput() {
        if (toChild_ >= 0) close(toChild_);
        toChild_ = -1;
    }
    int wait() {
        int status = 0;
        if (pid_ > 0) {
            while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            pid_ = -1;
        }
        return status;
    }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    FILE* fromChild_ = nullptr;
};

// Runs `body` in a forked child of this process and returns what it wrote to
// the given descriptor: a second process that shares nothing with us but
// what the kernel shares (record locks, shared memory).
template <class F>
std::string fromChildProcess(F body) {
    int p[2];
    if (pipe2(p, O_CLOEXEC) != 0) return "<pipe failed>";
    pid_t pid = fork();
    if (pid == 0) {
        close(p[0]);
        body(p[1]);
        _exit(0);
    }
    close(p[1]);
    std::string out;
    char buf[8192];
    ssize_t n;
    while ((n = read(p[0], buf, sizeof buf)) > 0) out.append(buf, n);
    close(p[0]);
    int status;
    waitpid(pid, &status, 0);
    return out;
}

inline void writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += n;
    }
}

// Another process's view of lock slots 0..2: "free" or "busy" each.
inline std::string probeSlots() {
    return fromChildProcess([](int out) {
        std::string states;
        int fd = open("/tmp/qsd-installer.lock", O_WRONLY | O_CLOEXEC);
        for (int slot = 0; slot < 3; ++slot) {
            struct flock fl = {};
            fl.l_type = F_WRLCK;
            fl.l_whence = SEEK_SET;
            fl.l_start = slot;
            fl.l_len = 1;
            if (fd < 0 || fcntl(fd, F_GETLK, &fl) != 0)
                states += "error";
            else
                states += fl.l_type == F_UNLCK ? "free" : "busy";
            states += slot < 2 ? " " : "";
        }
        writeAll(out, states);
    });
}

// The status area as another process reads it, at the published byte
// offsets of the record: field name to value ("absent" when there is no
// segment under the key).
using AreaFields = std::map<std::string, std::string>;

inline AreaFields readAreaFromOutside() {
    const size_t size = 20564;
    std::string raw = fromChildProcess([size](int out) {
        int id = shmget(321456, 0, 0);
        if (id < 0) return;
        void* a = shmat(id, nullptr, SHM_RDONLY);
        if (a == reinterpret_cast<void*>(-1)) return;
        writeAll(out, std::string(static_cast<const char*>(a), size));
    });
    AreaFields f;
    if (raw.size() != size) {
        f["absent"] = "";
        return f;
    }
    auto number = [&raw](size_t off) {
        uint32_t v;
        std::memcpy(&v, raw.data() + off, 4);
        return std::to_string(v);
    };
    auto text = [&raw](size_t off, size_t len) {
        std::string field = raw.substr(off, len);
        return field.substr(0, field.find('\0'));
    };
    f["stage"] = number(0);
    f["stage_n"] = number(4);
    f["stage_id"] = text(8, 80);
    f["stage_title"] = text(88, 4096);
    f["step"] = number(4184);
    f["step_n"] = number(4188);
    f["step_id"] = text(4192, 80);
    f["step_title"] = text(4272, 4096);
    f["finished"] = std::to_string(static_cast<unsigned char>(raw[8368]));
    f["failed"] = std::to_string(static_cast<unsigned char>(raw[8369]));
    f["error"] = text(8370, 8096);
    f["cookie"] = text(16466, 4098);
    f["cookie_tail"] = raw.substr(16466 + 4095, 3);
    return f;
}

// The kernel's view of the segment under the status key.
struct SegmentInfo {
    bool present = false;
    int shmid = -1;
    unsigned perms = 0;
    unsigned long size = 0;
    unsigned uid = 0, cuid = 0;
};

inline SegmentInfo segmentInfo() {
    SegmentInfo info;
    std::ifstream in("/proc/sysvipc/shm");
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::istringstream f(line);
        long key;
        int shmid;
        unsigned perms, nattch, uid, gid, cuid;
        unsigned long size;
        long cpid, lpid;
        f >> key >> shmid >> std::oct >> perms >> std::dec >> size >> cpid >> lpid >> nattch >> uid >> gid >> cuid;
        if (key != kStatusAreaKey) continue;
        info.present = true;
        info.shmid = shmid;
        info.perms = perms & 0777;
        info.size = size;
        info.uid = uid;
        info.cuid = cuid;
    }
    return info;
}

inline void removeSegment() {
    int id = shmget(kStatusAreaKey, 0, 0);
    if (id >= 0) shmctl(id, IPC_RMID, nullptr);
}

// Polls `done` until it holds or `limit` has passed; the result of the last poll.
template <class F>
bool eventually(F done, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace engine_test

#endif

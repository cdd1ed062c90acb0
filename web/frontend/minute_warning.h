#ifndef MORDIVAL_WEB_FRONTEND_MINUTE_WARNING_H
#define MORDIVAL_WEB_FRONTEND_MINUTE_WARNING_H

// A warning of the web front end whose cause can repeat as fast as visitors
// bring it about (accepting fails for want of descriptors, answers that
// never come, PAM that cannot be used): written to the installer's log at
// most once a minute, with how often it happened since the line before.
// One thread's own: not shared between threads.

#include "common/Log.h"

#include <chrono>
#include <string>
#include <utility>

namespace http_kit {

class MinuteWarning {
public:
    using Clock = std::chrono::steady_clock;

    // Each line starts with `prefix` and goes to the log at `level`.
    explicit MinuteWarning(std::string prefix = "Warning: web front end: ", int level = 1)
        : prefix_(std::move(prefix)), level_(level) {}

    void note(const std::string& text, Clock::time_point now = Clock::now()) {
        ++count_;
        if (written_ && now - last_ < std::chrono::minutes(1)) return;
        Log::Record record(level_, true);
        record << prefix_ << text;
        if (count_ > 1) record << " (" << count_ << " times since the last such warning)";
        written_ = true;
        last_ = now;
        count_ = 0;
    }

private:
    std::string prefix_;
    int level_;
    bool written_ = false;
    Clock::time_point last_;
    unsigned long count_ = 0;
};

}  // namespace http_kit

#endif

#ifndef MORDIVAL_WEB_FRONTEND_MINUTE_WARNING_H
#define MORDIVAL_WEB_FRONTEND_MINUTE_WARNING_H

// A warning of the HTTP server's loop whose cause can repeat as fast as
// visitors bring it about (accepting fails for want of descriptors, answers
// that never come): written to the installer's log at most once a minute,
// with how often it happened since the line before. The loop's own: not
// shared between threads.

#include "common/Log.h"

#include <chrono>
#include <string>

namespace http_kit {

class MinuteWarning {
public:
    using Clock = std::chrono::steady_clock;

    void note(const std::string& text, Clock::time_point now = Clock::now()) {
        ++count_;
        if (written_ && now - last_ < std::chrono::minutes(1)) return;
        Log::Record record(1, true);
        record << "Warning: web front end: " << text;
        if (count_ > 1) record << " (" << count_ << " times since the last such warning)";
        written_ = true;
        last_ = now;
        count_ = 0;
    }

private:
    bool written_ = false;
    Clock::time_point last_;
    unsigned long count_ = 0;
};

}  // namespace http_kit

#endif

#include "run/ReportLog.h"

#include <mutex>
#include <sstream>

#include "common/Log.h"

namespace {

struct Collected {
    std::mutex mutex;
    std::ostringstream text;
};

Collected& collected() {
    static Collected c;
    return c;
}

}  // namespace

void logAndReport(ReportLog& handle, const std::string& text) {
    // Nothing to say (a null C string): no "~empty" record either.
    if (text.empty()) return;
    if (handle.level >= 0) {
        // The callers put their own line ends in. A text that ends one is
        // written as a record that ends its line, so that the log's next
        // record starts a fresh, time-stamped line; the bytes are the same.
        if (text.back() == '\n') {
            Log::Record record(handle.level, true);
            if (text.size() > 1) record << text.substr(0, text.size() - 1);
        } else {
            Log::Record(handle.level, false) << text;
        }
    }
    Collected& c = collected();
    std::lock_guard<std::mutex> guard(c.mutex);
    c.text << text;
}

ReportLog& operator<<(ReportLog& handle, const std::string& text) {
    logAndReport(handle, text);
    return handle;
}

ReportLog& operator<<(ReportLog& handle, const char* text) {
    logAndReport(handle, text ? std::string(text) : std::string());
    return handle;
}

ReportLog& operator<<(ReportLog& handle, std::ostream& (*manip)(std::ostream&)) {
    std::ostringstream os;
    os << manip;
    logAndReport(handle, os.str());
    return handle;
}

std::string collectedReportText() {
    Collected& c = collected();
    std::lock_guard<std::mutex> guard(c.mutex);
    return c.text.str();
}

std::string takeCollectedReportText() {
    Collected& c = collected();
    std::lock_guard<std::mutex> guard(c.mutex);
    std::string text = c.text.str();
    c.text.str(std::string());
    c.text.clear();
    return text;
}

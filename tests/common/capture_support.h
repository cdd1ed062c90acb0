#ifndef MORDIVAL_TESTS_COMMON_CAPTURE_SUPPORT_H
#define MORDIVAL_TESTS_COMMON_CAPTURE_SUPPORT_H

// Catching what the code under test says: the log file sink's text, and the
// text of the `error` a call throws.

#include <cstddef>
#include <ostream>
#include <sstream>
#include <string>

#include "common/Log.h"
#include "common/error.h"

namespace test_support {

// Collects what reaches the log file sink (debug level included) while it exists.
class FileLogCapture {
public:
    FileLogCapture() : savedStream_(Log::stream), savedLevel_(Log::fileLevel) {
        Log::stream = &text_;
        Log::fileLevel = 3;
    }
    ~FileLogCapture() {
        Log::stream = savedStream_;
        Log::fileLevel = savedLevel_;
    }
    FileLogCapture(const FileLogCapture&) = delete;
    FileLogCapture& operator=(const FileLogCapture&) = delete;

    std::string text() const { return text_.str(); }
    bool has(const std::string& part) const { return text_.str().find(part) != std::string::npos; }
    std::size_t count(const std::string& part) const {
        std::size_t n = 0;
        const std::string all = text_.str();
        for (std::size_t at = all.find(part); at != std::string::npos; at = all.find(part, at + 1)) ++n;
        return n;
    }
    // Position of the first occurrence, npos when absent.
    std::size_t at(const std::string& part) const { return text_.str().find(part); }

private:
    std::ostringstream text_;
    std::ostream* savedStream_;
    int savedLevel_;
};

// The text of the `error` that `body` throws, "" when it throws none.
template <class F>
std::string errorText(F body) {
    try {
        body();
    } catch (const error& e) {
        return e.text();
    }
    return std::string();
}

}  // namespace test_support

#endif

#ifndef MORDIVAL_TESTS_EXTENSIONS_EXTENSION_LOG_SUPPORT_H
#define MORDIVAL_TESTS_EXTENSIONS_EXTENSION_LOG_SUPPORT_H

// The extension tests read what the code logs down to its debug lines: the
// log goes to a file of the test's own, with nothing on standard error, and
// the termination state is cleared around each test.

#include <string>

#include "tests/common/process_test_support.h"

class ExtensionLogTest : public ProcessTest {
protected:
    void SetUp() override {
        ProcessTest::SetUp();
        Log::stderrLevel = -1;
        Log::fileLevel = 3;
        Log::open(dir + "/extensions.log", true);
    }

    std::string logText() {
        Log::stream->flush();
        return readFile(dir + "/extensions.log");
    }
    bool logHas(const std::string& text) { return logText().find(text) != std::string::npos; }
    int logCount(const std::string& text) {
        const std::string log = logText();
        int n = 0;
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }
};

#endif

#ifndef MORDIVAL_TESTS_CONSOLE_CONSOLE_TEST_SUPPORT_H
#define MORDIVAL_TESTS_CONSOLE_CONSOLE_TEST_SUPPORT_H

// The console pages read standard input and write standard output: a test
// gives them its typed lines as a string and reads back what they printed.
// The log goes to a private file so that a test can tell what reached it.

#include <iostream>
#include <sstream>
#include <string>

#include "common/Log.h"
#include "common/Messages.h"
#include "console/TextDialog.h"
#include "tests/common/log_test_support.h"

class ConsoleTest : public LogStateTest {
protected:
    void SetUp() override {
        LogStateTest::SetUp();
        Log::stderrLevel = -1;
        Log::fileLevel = 3;
        Log::open(dir + "/console.log", true);
        savedIn_ = std::cin.rdbuf();
        savedOut_ = std::cout.rdbuf();
        std::cout.rdbuf(output_.rdbuf());
        TextDialog::noClear = true;
    }

    void TearDown() override {
        std::cin.rdbuf(savedIn_);
        std::cin.clear();
        std::cout.rdbuf(savedOut_);
        LogStateTest::TearDown();
    }

    // What the administrator types, lines ended by "\n".
    void type(const std::string& lines) {
        input_.clear();
        input_.str(lines);
        std::cin.rdbuf(input_.rdbuf());
        std::cin.clear();
    }

    std::string printed() const { return output_.str(); }
    void forget() { output_.str(std::string()); }

    std::string logText() {
        std::ifstream in(dir + "/console.log");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static const std::string& text(const char* key) { return Messages::get(key); }

    // The input left unread.
    std::string unread() {
        std::string rest;
        std::getline(std::cin, rest, '\0');
        return rest;
    }

    std::stringstream input_;
    std::ostringstream output_;

private:
    std::streambuf* savedIn_ = nullptr;
    std::streambuf* savedOut_ = nullptr;
};

// Counts the occurrences of a text.
inline int occurrences(const std::string& haystack, const std::string& needle) {
    int count = 0;
    for (std::string::size_type at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + needle.size()))
        ++count;
    return count;
}

#endif

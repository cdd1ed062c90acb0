#ifndef MORDIVAL_TESTS_CONSOLE_CONSOLE_TEST_SUPPORT_H
#define MORDIVAL_TESTS_CONSOLE_CONSOLE_TEST_SUPPORT_H

// The console pages read standard input and write standard output: a test
// gives them its typed lines as a string and reads back what they printed.
// The log goes to a private file so that a test can tell what reached it.

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "common/Log.h"
#include "common/Messages.h"
#include "console/TextDialog.h"
#include "tests/common/log_test_support.h"

// Standard input and output of the pages, for as long as it lives: what the
// test types and what the pages print.
class Terminal {
public:
    Terminal() : savedIn_(std::cin.rdbuf()), savedOut_(std::cout.rdbuf()) {
        std::cout.rdbuf(output_.rdbuf());
        TextDialog::noClear = true;
    }
    ~Terminal() {
        std::cin.rdbuf(savedIn_);
        std::cin.clear();
        std::cout.rdbuf(savedOut_);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // What the administrator types, lines ended by "\n".
    void type(const std::string& lines) {
        input_.clear();
        input_.str(lines);
        std::cin.rdbuf(input_.rdbuf());
        std::cin.clear();
    }
    std::string printed() const { return output_.str(); }
    void forget() { output_.str(std::string()); }

private:
    std::streambuf* savedIn_;
    std::streambuf* savedOut_;
    std::stringstream input_;
    std::ostringstream output_;
};

class ConsoleTest : public LogStateTest {
protected:
    void SetUp() override {
        LogStateTest::SetUp();
        Log::stderrLevel = -1;
        Log::fileLevel = 3;
        Log::open(dir + "/console.log", true);
        terminal_.reset(new Terminal());
    }

    void TearDown() override {
        terminal_.reset();
        LogStateTest::TearDown();
    }

    void type(const std::string& lines) { terminal_->type(lines); }
    std::string printed() const { return terminal_->printed(); }
    void forget() { terminal_->forget(); }

    std::string logText() {
        std::ifstream in(dir + "/console.log");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static const std::string& text(const char* key) { return Messages::get(key); }

    // The typed input that no reader took.
    std::string unread() {
        std::string rest;
        std::getline(std::cin, rest, '\0');
        std::cin.clear();
        return rest;
    }

    std::unique_ptr<Terminal> terminal_;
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

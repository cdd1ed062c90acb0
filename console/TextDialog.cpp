/*
 * Gives the text pages their input and output: headers, prompts, one-key actions and readers for
 * strings, numbers, files, addresses and passwords. The readers print a prompt, take a whole line
 * from cin, and ask again until the line is acceptable; for most of them an empty line means the
 * default. When input ends, throwUserLost() raises an error, so no loop spins on a closed stream.
 * readAction() and the hidden reader also handle a pending stop request, and must do so before
 * they treat a failed read as lost input.
 */
#include "console/TextDialog.h"

#include <termios.h>
#include <unistd.h>

#include <boost/regex.hpp>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/strutil.h"
#include "common/termination.h"

bool TextDialog::noClear = false;

namespace {

// The buffer standard input had when the program started. Reading through any
// other buffer (a test's string) is no terminal read.
std::streambuf* const standardInputBuffer = std::cin.rdbuf();

[[noreturn]] void throwUserLost() { throw error(4, 2, 1, 1) << Messages::get("err_user_lost"); }

// One line, newline consumed and not kept; the end of input ends the wizard.
std::string readLine() {
    std::string line;
    std::getline(std::cin, line);
    // getline() sets the fail state only when it could take nothing, so a last line without a
    // newline is still accepted.
    if (std::cin.fail()) throwUserLost();
    return line;
}

void printPrompt(const std::string& prompt, const std::string& shownDefault) {
    std::cout << prompt;
    if (!shownDefault.empty()) std::cout << " [" << shownDefault << "]";
    std::cout << ": " << std::flush;
}

void printLine(const std::string& text) { std::cout << text << "\n" << std::flush; }

// Switches the terminal's echo off for as long as it lives; the settings come
// back on every way out, an exception or a signal's interruption included.
class EchoOff {
public:
    EchoOff() {
        if (tcgetattr(STDIN_FILENO, &saved_) != 0)
            throw error(4, 1, 1, 2) << "Unable to read the terminal settings of standard input.";
        struct termios quiet = saved_;
        // Only the echo bit goes; the terminal still collects and edits whole lines, so Backspace
        // and Enter work as usual.
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        if (tcsetattr(STDIN_FILENO, TCSANOW, &quiet) != 0)
            throw error(4, 1, 1, 2) << "Unable to switch the terminal's echo off.";
    }
    ~EchoOff() { tcsetattr(STDIN_FILENO, TCSANOW, &saved_); }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    struct termios saved_;
};

bool matchesWhole(const boost::regex& pattern, const std::string& text) { return boost::regex_match(text, pattern); }

const boost::regex& domainPattern() {
    // Needs at least one dot with text on both sides: "a.b" matches, "localhost" and "a." do not.
    static const boost::regex pattern(".+(\\..+)+");
    return pattern;
}

// The readers with a check share one shape: an empty line is the default,
// unchecked; a line that fails the check is asked again.
template <class Check>
std::string readChecked(const std::string& prompt, const std::string& defaultText, Check check,
                        const char* messageKey) {
    for (;;) {
        printPrompt(prompt, defaultText);
        const std::string line = readLine();
        if (line.empty()) return defaultText;
        if (check(line)) return line;
        printLine(Messages::get(messageKey));
    }
}

}  // namespace

void TextDialog::drawHeader(const std::string& title) {
    if (noClear) {
        std::cout << "\n\n\n\n\n";
    } else {
        // clear writes to the terminal from its own process, so text still held in cout would
        // otherwise appear after the screen is cleared.
        std::cout << std::flush;
        // A failing "clear" only leaves the old page on the screen.
        if (std::system("clear") != 0) std::cout << "\n";
    }
    std::cout << title << "\n" << std::string(79, '=') << "\n\n";
}

// Turns a line into an action. An empty line gives the default letter, a single letter is made
// upper case, and a line that does not start with a letter becomes a number. Longer words and
// numbers beyond 32 bits are refused and read again, so the caller gets only a letter or a number
// that fits.
TextDialog::Action TextDialog::readAction(char defaultLetter) {
    for (;;) {
        std::cout << std::flush;
        // A stop asked for before the read starts would not interrupt it.
        if (take_pending_termination()) check_canceled();
        std::string line;
        std::getline(std::cin, line);
        // This test comes before the one for a failed read, because an interrupted read also looks
        // like the end of input. Both cin and stdin keep their end and error marks, so they are
        // cleared before the stop is handled; otherwise a later prompt could not read.
        if (take_pending_termination()) {
            std::cin.clear();
            clearerr(stdin);
            check_canceled();
        }
        if (std::cin.fail()) throwUserLost();
        Action action;
        if (line.empty()) {
            action.letter = defaultLetter;
            return action;
        }
        // The first byte decides; a byte of a multi-byte character is no
        // letter of ours and reads as a number (0).
        const unsigned char first = static_cast<unsigned char>(line[0]);
        if (!std::isalpha(first)) {
            errno = 0;
            // Reading stops at the first character that is not part of the number: "12" gives 12,
            // and "?" gives 0, which the pages treat as an unknown choice.
            const long number = std::strtol(line.c_str(), nullptr, 10);
            // A long can be wider than 32 bits: 3000000000 may convert without ERANGE and still
            // not fit the action's number.
            if (errno == ERANGE || number > INT32_MAX || number < INT32_MIN) {
                printLine(Messages::get("wizard_invalid_input"));
                continue;
            }
            action.isNumber = true;
            action.number = static_cast<std::int32_t>(number);
            return action;
        }
        if (line.size() == 1) {
            action.letter = static_cast<char>(std::toupper(first));
            return action;
        }
        printLine(Messages::get("wizard_invalid_input"));
    }
}

std::string TextDialog::readString(const std::string& prompt, const std::string& defaultText) {
    printPrompt(prompt, defaultText);
    const std::string line = readLine();
    return line.empty() ? defaultText : line;
}

namespace {

// Switches the echo off, then shows the prompt: an answer typed the moment
// the prompt shows is never echoed.
std::string hiddenLineAfter(const std::string& prompt) {
    // With a replaced buffer there is no terminal to silence, so the line is read in the plain
    // way.
    if (std::cin.rdbuf() != standardInputBuffer) {
        std::cout << prompt << std::flush;
        return readLine();
    }
    if (!isatty(STDIN_FILENO))
        throw error(2, 1, 1, 1) << "A password is read only from a terminal, where it is not shown as it is typed; "
                                   "standard input is not a terminal.";
    std::string line;
    {
        // The inner block ends the object's life right after the read, so the echo is back before
        // any of the checks below can throw.
        EchoOff quiet;
        std::cout << prompt << std::flush;
        std::getline(std::cin, line);
    }
    if (take_pending_termination()) {
        std::cin.clear();
        clearerr(stdin);
        check_canceled();
    }
    if (std::cin.fail()) throwUserLost();
    return line;
}

}  // namespace

std::string TextDialog::readHiddenLine() { return hiddenLineAfter(std::string()); }

// Asks twice and returns only when both entries agree; a mismatch starts again from the first
// prompt. Enter takes the default without a second entry, and with no default it just repeats the
// question. The default is shown as [***], so its text never reaches the screen.
std::string TextDialog::readPassword(const std::string& prompt, const std::string& defaultText) {
    for (;;) {
        std::string shown = prompt;
        if (!defaultText.empty()) shown += " [***]";
        const std::string first = hiddenLineAfter(shown + ": ");
        // The Enter that ended the hidden line was not echoed either.
        std::cout << "\n";
        if (first.empty()) {
            if (!defaultText.empty()) return defaultText;
            continue;
        }
        const std::string second = hiddenLineAfter(Messages::get("retype_password"));
        std::cout << "\n";
        if (first == second) return first;
        printLine(Messages::get("err_passwds_missmatch"));
    }
}

std::int32_t TextDialog::readNumber(const std::string& prompt, std::int32_t defaultValue) {
    for (;;) {
        // noDefault is a reserved value: no brackets are shown, and an empty line goes to to_int()
        // like any other text. That one number can therefore not be offered as a default.
        printPrompt(prompt, defaultValue == noDefault ? std::string() : std::to_string(defaultValue));
        const std::string line = readLine();
        if (line.empty() && defaultValue != noDefault) return defaultValue;
        try {
            return to_int(line);
        } catch (const error&) {
            printLine(Messages::get("wizard_invalid_input"));
        }
    }
}

float TextDialog::readFloat(const std::string& prompt, float defaultValue) {
    for (;;) {
        std::cout << prompt << " [" << defaultValue << "]: " << std::flush;
        const std::string line = readLine();
        if (line.empty()) return defaultValue;
        std::istringstream in(line);
        float value = 0;
        // Only the start of the line has to be a number: "2.5 GB" gives 2.5.
        if (in >> value) return value;
        printLine(Messages::get("err_not_float_number"));
    }
}

int TextDialog::readItemNumber(const std::string& title, const std::vector<std::string>& items, int defaultIndex) {
    // With one item there is nothing to choose, so index 0 comes back without a question. An empty
    // list gives 0 too, so the caller must make sure that there is an item before using the
    // result.
    if (items.size() < 2) return 0;
    for (;;) {
        std::cout << title << "\n";
        for (std::size_t i = 0; i < items.size(); ++i) std::cout << i + 1 << ") " << items[i] << "\n";
        std::cout << Messages::get("select_item_number") << std::flush;
        const std::string line = readLine();
        // A default of -1 means none. Any other value is returned as it is, without a range check,
        // and the prompt does not show it.
        if (defaultIndex != -1 && line.empty()) return defaultIndex;
        int number = 0;
        try {
            number = to_int(line);
        } catch (const error&) {
            printLine(Messages::get("err_non_digit"));
            continue;
        }
        if (number < 1 || static_cast<std::size_t>(number) > items.size()) {
            printLine(Messages::get("wizard_no_item_num"));
            continue;
        }
        // The list is numbered from 1 but the result counts from 0: typing 2 returns 1.
        return number - 1;
    }
}

std::string TextDialog::readFile(const std::string& prompt, const std::string& defaultText, bool mustExist) {
    for (;;) {
        printPrompt(prompt, defaultText);
        const std::string line = readLine();
        if (line.empty()) return defaultText;
        // Only a typed path is tested; the default above is returned even when mustExist is set
        // and the path is missing.
        if (!mustExist || fileops::exists(line)) return line;
        printLine(Messages::get("wizard_no_such_file"));
    }
}

// Prints and logs the text, then waits for Enter. The result is the first character typed, or a
// newline character when the line was empty.
char TextDialog::showMessage(const std::string& text) {
    std::cout << "\n\n" << text << "\n";
    Log::Record(1, true) << text;
    std::cout << Messages::get("message_press_enter") << " " << std::flush;
    // The whole line: what was typed before Enter must not answer the next
    // question.
    std::string line;
    std::getline(std::cin, line);
    if (std::cin.fail()) throwUserLost();
    return line.empty() ? '\n' : line[0];
}

bool TextDialog::isDomainName(const std::string& text) { return matchesWhole(domainPattern(), text); }

std::string TextDialog::readDomainName(const std::string& prompt, const std::string& defaultText) {
    return readChecked(prompt, defaultText, [](const std::string& line) { return isDomainName(line); },
                       "err_not_domain");
}

std::string TextDialog::readHostName(const std::string& prompt, const std::string& defaultText) {
    static const boost::regex address("\\d+\\.\\d+\\.\\d+\\.\\d+");
    return readChecked(
        prompt, defaultText,
        [](const std::string& line) { return isDomainName(line) || matchesWhole(address, line); },
        "err_not_hostname");
}

std::string TextDialog::readUrl(const std::string& prompt, const std::string& defaultText) {
    static const boost::regex url("\\w+://.+/.*");
    return readChecked(prompt, defaultText, [](const std::string& line) { return matchesWhole(url, line); },
                       "err_not_url");
}

std::string TextDialog::readEmail(const std::string& prompt, const std::string& defaultText) {
    // Only text on both sides of an "@" is asked for, so "a@b" passes.
    static const boost::regex email(".+@.+");
    return readChecked(prompt, defaultText, [](const std::string& line) { return matchesWhole(email, line); },
                       "err_not_email");
}

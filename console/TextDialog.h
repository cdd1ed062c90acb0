#ifndef MORDIVAL_CONSOLE_TEXTDIALOG_H
#define MORDIVAL_CONSOLE_TEXTDIALOG_H

// The console wizard's page framework: the routines every console page calls
// on itself to draw its frame and to read and check the administrator's
// answers. Every answer is one line of standard input taken as typed; the
// end of input is the error "err_user_lost", which ends the wizard. Output
// goes to standard output.

#include <cstdint>
#include <string>
#include <vector>

class TextDialog {
public:
    // --no-clear, or rc "CLEAR_SCREEN" = no: a page scrolls in below the old one
    // instead of clearing the screen. Set before the wizard starts, read-only after.
    static bool noClear;

    static const std::int32_t noDefault = INT32_MIN;

    struct Action {
        bool isNumber = false;
        std::int32_t number = 0;
        char letter = 0;
    };

    void drawHeader(const std::string& title);
    // A one-letter action (upper-cased) or a number; the default letter for
    // an empty line. A pending SIGINT or SIGHUP throws the cancellation.
    Action readAction(char defaultLetter);
    std::string readString(const std::string& prompt, const std::string& defaultText);
    // One line from the terminal with its echo off. Refused when standard
    // input is no terminal: a secret is never read where it would be echoed.
    std::string readHiddenLine();
    std::string readPassword(const std::string& prompt, const std::string& defaultText);
    std::int32_t readNumber(const std::string& prompt, std::int32_t defaultValue);
    float readFloat(const std::string& prompt, float defaultValue);
    int readItemNumber(const std::string& title, const std::vector<std::string>& items, int defaultIndex);
    std::string readFile(const std::string& prompt, const std::string& defaultText, bool mustExist);
    // Shows the text, logs it and waits for Enter; the rest of the line typed
    // there is consumed with it. Returns the first character of that line
    // ('\n' for an empty one).
    char showMessage(const std::string& text);

    static bool isDomainName(const std::string& text);
    std::string readDomainName(const std::string& prompt, const std::string& defaultText);
    std::string readHostName(const std::string& prompt, const std::string& defaultText);
    std::string readUrl(const std::string& prompt, const std::string& defaultText);
    std::string readEmail(const std::string& prompt, const std::string& defaultText);
};

#endif

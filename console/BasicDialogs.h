#ifndef MORDIVAL_CONSOLE_BASICDIALOGS_H
#define MORDIVAL_CONSOLE_BASICDIALOGS_H

// The small dialogs of the whole wizard: the welcome page, a yes/no question,
// a strong yes/no question that takes only the full word for yes, a message
// that waits for Enter, and a free-text prompt.

#include <string>

#include "console/Dialog.h"
#include "console/TextDialog.h"

class DlgHello : public Dialog {};

class DlgYesNo : public Dialog {
public:
    explicit DlgYesNo(const std::string& question) : question(question) {}
    std::string question;
};

class DlgStrongYesNo : public Dialog {
public:
    explicit DlgStrongYesNo(const std::string& question) : question(question) {}
    std::string question;
};

class DlgMessage : public Dialog {
public:
    explicit DlgMessage(const std::string& text) : text(text) {}
    std::string text;
};

class DlgPrompt : public Dialog {
public:
    DlgPrompt(const std::string& prompt, const std::string& defaultValue)
        : prompt(prompt), defaultValue(defaultValue) {}
    std::string prompt;
    std::string defaultValue;
    std::string value;  // the answer, once the dialog has run
};

class TextDlgHello : public DlgHello, public TextDialog {
public:
    int run() override;
};

class TextDlgYesNo : public DlgYesNo, public TextDialog {
public:
    using DlgYesNo::DlgYesNo;
    int run() override;
};

class TextDlgStrongYesNo : public DlgStrongYesNo, public TextDialog {
public:
    using DlgStrongYesNo::DlgStrongYesNo;
    int run() override;
};

class TextDlgMessage : public DlgMessage, public TextDialog {
public:
    using DlgMessage::DlgMessage;
    int run() override;
};

class TextDlgPrompt : public DlgPrompt, public TextDialog {
public:
    using DlgPrompt::DlgPrompt;
    int run() override;
};

#endif

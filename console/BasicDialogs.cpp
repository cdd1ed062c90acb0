/*
 * Runs the simple text dialogs of the console. The hello page and both yes/no questions repeat
 * until they get an answer they accept, while message and prompt run once and return DONE. A
 * prompt leaves its text in `value`, to be read from the dialog after run().
 */
#include "console/BasicDialogs.h"

#include <iostream>
#include <memory>

#include "common/Messages.h"

Dialog::~Dialog() = default;
DlgMaker::~DlgMaker() = default;

int TextDlgHello::run() {
    for (;;) {
        drawHeader(Messages::get("hello_page_hdr"));
        std::cout << Messages::get("hello_page_body1") << "\n\n"
                  << Messages::get("hello_page_body2") << "\n\n"
                  << Messages::get("hello_page_body3") << "\n\n"
                  << Messages::get("hello_page_bottom");
        const Action action = readAction('N');
        if (!action.isNumber && action.letter == 'N') return NEXT;
        if (!action.isNumber && action.letter == 'Q') return QUIT;
        showMessage(Messages::get("wizard_listed_only"));
    }
}

int TextDlgYesNo::run() {
    for (;;) {
        std::cout << std::endl << question << "\n\n" << Messages::get("yesno_bottom");
        // A blank matches neither answer, so if it comes back the question is asked again.
        const Action action = readAction(' ');
        if (!action.isNumber && action.letter == 'Y') return YES;
        if (!action.isNumber && action.letter == 'N') return NO;
        showMessage(Messages::get("wizard_listed_only"));
    }
}

int TextDlgStrongYesNo::run() {
    std::cout << std::endl << question << std::endl;
    for (;;) {
        const std::string answer = readString(Messages::get("strong_yesno_bottom"), "N");
        // Consent needs exactly "Yes": "y" or "yes" asks again, while refusal is accepted in four
        // spellings.
        if (answer == "Yes") return YES;
        if (answer == "n" || answer == "N" || answer == "No" || answer == "no") return NO;
        std::cout << Messages::get("wizard_listed_only") << std::endl;
    }
}

int TextDlgMessage::run() {
    showMessage(text);
    return DONE;
}

int TextDlgPrompt::run() {
    value = readString(prompt, defaultValue);
    return DONE;
}

namespace {

// Takes ownership: the dialog is deleted on return and also when run() throws, so only the result
// code outlives it.
int runAndFree(Dialog* made) {
    std::unique_ptr<Dialog> dialog(made);
    return dialog->run();
}

}  // namespace

int askYesNo(const std::string& question) { return runAndFree(TextDlgMaker().makeYesNo(question)); }

int askStrongYesNo(const std::string& question) { return runAndFree(TextDlgMaker().makeStrongYesNo(question)); }

void showMessageDialog(const std::string& text) { runAndFree(TextDlgMaker().makeMessage(text)); }

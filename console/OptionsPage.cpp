/*
 * Reports how many components have their settings complete and asks for the values, one component
 * at a time. draw stores in mode which case applies, and run reads it to decide what a letter
 * means, so each action needs a draw before it. The asking is done by Asker, a visitor passed to
 * params, which asks for confirmation after each component and can have the pass restarted from it
 * through its redo flag and restartParam.
 */
#include "console/OptionsPage.h"

#include <iostream>

#include "common/Messages.h"
#include "components/ParamTypes.h"
#include "components/QmComponent.h"
#include "messages/format.h"

void TextDlgOptions::draw() {
    drawHeader(Messages::get("options_page_hdr"));
    const int needing = params->countComponentsWithSettings();
    const int complete = params->countCompleteComponents();
    std::cout << needing << Messages::get("options_page_body1");
    // Tested first, so zero needing components also count as NONE_DEFINED. With 5 needing and 3
    // complete, the last branch reports 2 left.
    if (complete == 0) {
        std::cout << Messages::get("options_page_body3") << "\n" << Messages::get("options_page_bottom");
        mode = NONE_DEFINED;
    } else if (complete == needing) {
        std::cout << Messages::get("options_page_body4") << "\n" << Messages::get("options_page_bottom3");
        mode = ALL_DEFINED;
    } else {
        std::cout << msgf("options_page_body2", needing - complete) << Messages::get("options_page_bottom2");
        mode = SOME_DEFINED;
    }
}

int TextDlgOptions::askParameters(bool undefinedOnly) {
    Asker asker(undefinedOnly);
    params->accept(asker, ParamPtr(), true);
    // Each redo starts a new pass at restartParam. The component is cleared so that the first
    // setting counts as a new owner and prints its heading, and the flag is cleared because visit
    // ignores settings while it is set.
    while (asker.redo) {
        asker.component = nullptr;
        asker.componentNumber = 0;
        asker.redo = false;
        // Asked again from the component's first setting, whatever it holds.
        asker.undefinedOnly = false;
        params->accept(asker, asker.restartParam, true);
    }
    return NEXT;
}

int TextDlgOptions::run() {
    for (;;) {
        draw();
        const Action action = readAction('N');
        // A number becomes 0, which matches no case. Letters that do not fit the mode break out of
        // the switch to the same message, and the page is drawn again.
        switch (action.isNumber ? 0 : action.letter) {
        case 'N':
            if (mode == ALL_DEFINED) return NEXT;
            return askParameters(false);
        case 'U':
            if (mode == ALL_DEFINED) return askParameters(false);
            if (mode == SOME_DEFINED) return askParameters(true);
            break;
        case 'R':
            if (mode == ALL_DEFINED) return askParameters(false);
            break;
        case 'L': return PREVIOUS;
        case 'Q': return QUIT;
        default: break;
        }
        showMessage(Messages::get("wizard_listed_only"));
    }
}

// Confirms the previous component when the owner changes, so the settings of one component have to
// arrive together. If that confirmation asks for a redo, the return comes before restartParam is
// replaced, so it still points into the component to be repeated.
void TextDlgOptions::Asker::visit(const ParamPtr& param) {
    if (redo) return;
    // A setting is skipped when it is both marked as set and holds a value; one of the two is not
    // enough.
    if (undefinedOnly && param->valueSet && param->hasValue()) return;
    QmComponent* owner = &*param->getComponents().front();
    if (owner != component) {
        if (component) {
            confirmComponent();
            if (redo) return;
        }
        ++componentNumber;
        component = owner;
        restartParam = param;
        std::cout << "\n\n" << componentNumber << ") Component: " << owner->displayName() << "\n\n";
    }
    ask(*param);
}

// The last component has no successor to trigger its confirmation in visit, so it happens here,
// unless a redo has already cut the pass short.
void TextDlgOptions::Asker::end() {
    if (!redo && component) confirmComponent();
}

void TextDlgOptions::Asker::confirmComponent() {
    for (;;) {
        std::cout << msgf("options_page_body5", component->displayName());
        const Action action = readAction('N');
        if (!action.isNumber && action.letter == 'N') return;
        if (!action.isNumber && action.letter == 'R') {
            requestRedo();
            return;
        }
        std::cout << Messages::get("wizard_listed_only") << "\n";
    }
}

// Offers the present value, else the default, else nothing, and handles the setting by its dynamic
// type. Where input is read as text, the question repeats until setValue accepts it.
void TextDlgOptions::Asker::ask(Param& param) {
    const std::string current = param.hasValue() ? param.value : (param.hasDefault ? param.getDefault() : "");
    if (ParamEnum* choice = dynamic_cast<ParamEnum*>(&param)) {
        std::cout << param.description << "\n";
        // Stays 1 if no choice matches the current value; if the second one does, N picks 2. The
        // list shows the second part of each pair, and the first part is stored.
        int defaultNumber = 1;
        for (std::size_t i = 0; i < choice->choices.size(); ++i) {
            std::cout << "  " << i + 1 << ") " << choice->choices[i].second << "\n";
            if (choice->choices[i].first == current) defaultNumber = static_cast<int>(i) + 1;
        }
        for (;;) {
            std::cout << msgf("options_page_body7", defaultNumber);
            const Action action = readAction('N');
            // Letters other than N leave this at 0, which fails the range check and repeats the
            // question.
            int number = 0;
            if (action.isNumber) number = action.number;
            else if (action.letter == 'N') number = defaultNumber;
            if (number >= 1 && number <= static_cast<int>(choice->choices.size())) {
                param.setValue(choice->choices[static_cast<std::size_t>(number) - 1].first);
                return;
            }
            std::cout << Messages::get("wizard_listed_only") << "\n";
        }
    }
    if (dynamic_cast<ParamBool*>(&param)) {
        std::cout << param.description << "\n";
        // Stored true and false are offered as yes and no; other text is offered unchanged.
        std::string offered = current == "true" ? "yes" : current == "false" ? "no" : current;
        while (!param.setValue(readString(param.name, offered))) std::cout << param.getErrorText() << "\n";
        return;
    }
    // Prints a heading for the group and stores nothing.
    if (dynamic_cast<SubParams*>(&param)) {
        std::cout << "\n\n --- " << param.description << " ---\n\n";
        return;
    }
    // Shown but not asked: the default, or an empty text without one, replaces the current value.
    if (dynamic_cast<ParamStatic*>(&param)) {
        const std::string text = param.hasDefault ? param.getDefault() : std::string();
        std::cout << "\n" << param.description << "\n" << param.name << ": " << text << "\n\n";
        param.setValue(text);
        return;
    }
    // Stored in the same way as a static setting, but without printing anything.
    if (dynamic_cast<ParamHidden*>(&param)) {
        param.setValue(param.hasDefault ? param.getDefault() : std::string());
        return;
    }
    std::cout << param.description << "\n";
    // Every secret (a password, or a setting that holds one) is read
    // without echo and never shown.
    if (dynamic_cast<ParamPassword*>(&param) || param.isSecret()) {
        while (!param.setValue(readPassword(param.name, current))) std::cout << param.getErrorText() << "\n";
        return;
    }
    while (!param.setValue(readString(param.name, current))) std::cout << param.getErrorText() << "\n";
}

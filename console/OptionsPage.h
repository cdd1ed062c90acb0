#ifndef MORDIVAL_CONSOLE_OPTIONSPAGE_H
#define MORDIVAL_CONSOLE_OPTIONSPAGE_H

// The custom configuration page: the settings that the components being
// installed need, asked component by component in a way that suits each
// setting's type. The values stay in the settings themselves.

#include "common/checked_pointer.h"
#include "components/ParamManager.h"
#include "console/Dialog.h"
#include "console/TextDialog.h"

class DlgOptions : public Dialog {
public:
    explicit DlgOptions(ParamManager* params) : params(params) {}
    checked_pointer<ParamManager> params;
};

class TextDlgOptions : public DlgOptions, public TextDialog {
public:
    enum Mode : int { ALL_DEFINED = 0, NONE_DEFINED = 1, SOME_DEFINED = 2 };

    class Asker : public ParamManager::Visitor, public TextDialog {
    public:
        explicit Asker(bool undefinedOnly) : undefinedOnly(undefinedOnly) {}
        void visit(const ParamPtr& param) override;
        void end() override;
        void requestRedo() { redo = true; }
        void confirmComponent();
        void ask(Param& param);

        QmComponent* component = nullptr;
        int componentNumber = 0;
        ParamPtr restartParam;
        bool redo = false;
        // "Specify undefined parameters only": settings that have a value
        // already are passed over.
        bool undefinedOnly;
    };

    explicit TextDlgOptions(ParamManager* params) : DlgOptions(params) {}
    int run() override;
    void draw();
    int askParameters(bool undefinedOnly);

    int mode = NONE_DEFINED;
};

#endif

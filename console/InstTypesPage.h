#ifndef MORDIVAL_CONSOLE_INSTTYPESPAGE_H
#define MORDIVAL_CONSOLE_INSTTYPESPAGE_H

// The installation types page: one type per chosen product, and with L the
// wish to see the component page afterwards.

#include <string>
#include <utility>
#include <vector>

#include "common/checked_pointer.h"
#include "components/InstTypes.h"
#include "console/Dialog.h"
#include "console/TextDialog.h"

class DlgInstTypes : public Dialog {
public:
    typedef std::vector<std::pair<std::string, std::string>> selections_t;  // (product id, type name)

    explicit DlgInstTypes(InstTypes* types);
    // The chosen type of the product; a missing product gets an empty one.
    std::string& selectionOf(const std::string& productId);

    checked_pointer<InstTypes> types;
    selections_t selections;
    bool viewComponents = false;
};

class TextDlgInstTypes : public DlgInstTypes, public TextDialog {
public:
    explicit TextDlgInstTypes(InstTypes* types) : DlgInstTypes(types) {}
    int run() override;
    void draw();
    void choose(int number);

    std::string currentProduct;

private:
    void drawTypes(const ProductInstTypes& product, int number);
};

#endif

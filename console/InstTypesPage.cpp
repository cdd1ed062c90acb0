/*
 * Keeps one chosen installation type per product and lets the administrator change it by number.
 * The loop in run draws the page, reads an action, and either passes a number to choose or returns
 * a result code; draw and choose share currentProduct and must number the lines alike. The letters
 * L and N both go on, and viewComponents tells them apart.
 */
#include "console/InstTypesPage.h"

#include <iomanip>
#include <iostream>

#include "common/Messages.h"
#include "messages/format.h"

// Preselects the first type of each product; a product without types starts with an empty name.
DlgInstTypes::DlgInstTypes(InstTypes* given) : types(given) {
    for (const ProductInstTypes& product : types->instTypes)
        selections.emplace_back(product.productId, product.types.empty() ? std::string() : product.types[0].name);
}

// The reference stays good until a missing product is appended, since growing the vector can move
// its entries.
std::string& DlgInstTypes::selectionOf(const std::string& productId) {
    for (std::pair<std::string, std::string>& selection : selections)
        if (selection.first == productId) return selection.second;
    selections.emplace_back(productId, std::string());
    return selections.back().second;
}

void TextDlgInstTypes::drawTypes(const ProductInstTypes& product, int number) {
    const std::string& chosen = selectionOf(product.productId);
    for (const InstType& type : product.types)
        std::cout << std::setw(2) << number++ << ". (" << (type.name == chosen ? "*" : " ") << ") " << type.name
                  << "\n       " << type.description << "\n\n";
}

void TextDlgInstTypes::draw() {
    const ProductInstTypes& focus = types->findInstallTypes(currentProduct);
    if (selections.size() == 1) {
        drawHeader(msgf("insttypes_page_hdr1", focus.productName));
        std::cout << Messages::get("insttypes_page_body") << "\n\n";
        drawTypes(focus, 1);
    } else {
        drawHeader(Messages::get("insttypes_page_hdr"));
        std::cout << Messages::get("insttypes_page_body") << "\n\n";
        int number = 1;
        // Products take the first numbers and the types follow: with three products, the types of
        // the current one start at 4.
        for (const ProductInstTypes& product : types->instTypes) {
            const std::string& chosen = selectionOf(product.productId);
            std::cout << std::setw(2) << number++ << ". (" << (product.productId == currentProduct ? "*" : " ")
                      << ") " << product.productName << " (" << product.findInstallType(chosen).name
                      << " installation)\n";
        }
        std::cout << "\n" << msgf("insttypes_page_hdr1", focus.productName) << ":\n\n";
        drawTypes(focus, number);
    }
    std::cout << "\n" << Messages::get("insttypes_page_bottom");
}

// With three products, 2 switches to the second product and 5 gives index 5 - 4 = 1, its second
// type. Numbers out of range change nothing, and the page is simply drawn again.
void TextDlgInstTypes::choose(int number) {
    const int productCount = static_cast<int>(types->instTypes.size());
    int first = 1;
    if (selections.size() >= 2) {
        if (number >= 1 && number <= productCount) {
            currentProduct = types->instTypes[number - 1].productId;
            return;
        }
        first = productCount + 1;
    }
    const ProductInstTypes& focus = types->findInstallTypes(currentProduct);
    const int index = number - first;
    if (index >= 0 && index < static_cast<int>(focus.types.size()))
        selectionOf(currentProduct) = focus.types[index].name;
}

int TextDlgInstTypes::run() {
    viewComponents = false;
    // Without products there is nothing to ask, so the page is passed over undrawn.
    if (selections.empty()) return NEXT;
    currentProduct = selections.front().first;
    for (;;) {
        draw();
        const Action action = readAction('N');
        if (action.isNumber) {
            choose(action.number);
            continue;
        }
        switch (action.letter) {
        case 'L': viewComponents = true; return NEXT;
        case 'N': viewComponents = false; return NEXT;
        case 'P': return PREVIOUS;
        case 'Q': return QUIT;
        default: showMessage(Messages::get("wizard_listed_only"));
        }
    }
}

#ifndef MORDIVAL_CONSOLE_RELEASESPAGE_H
#define MORDIVAL_CONSOLE_RELEASESPAGE_H

// The release page: the products that have a build for this system, under
// each chosen product its releases, at most one release chosen per product.
// The choice lives in the catalog's selected flags.

#include <string>
#include <vector>

#include "console/Dialog.h"
#include "console/TextDialog.h"

class Release;

class DlgReleases : public Dialog {
public:
    DlgReleases(BuildManager* catalog, Repository* repository) : catalog(catalog), repository(repository) {}
    // Something chosen, upgrades confirmed, the choice compatible; shows its
    // own messages and questions.
    bool canContinue();

    BuildManager* catalog;
    Repository* repository;
};

class TextDlgReleases : public DlgReleases, public TextDialog {
public:
    struct Item {
        Release* release = nullptr;  // null on a product line
        bool marked = false;
        std::string productId;  // set on a product line only
        std::string productName;
    };

    TextDlgReleases(BuildManager* catalog, Repository* repository);
    int run() override;
    void draw();
    void toggle(int number);
    void askFeedback();

    std::vector<Item> items;
};

#endif

/*
 * Runs the release page, where the user marks products and picks a release for each. The page's
 * lines are in items, a product line followed by its releases, built once in the constructor; the
 * picks themselves go to the catalog through selectRelease() and deselectProduct(). draw() and
 * toggle() walk items with the same counting rule, so a typed number finds the line that was shown
 * with it. run() returns NEXT only after canContinue() has agreed, and the feedback question comes
 * after that.
 */
#include "console/ReleasesPage.h"

#include <iostream>
#include <map>
#include <sstream>

#include "catalog/BuildManager.h"
#include "catalog/ReleasesCompatibilityChecker.h"
#include "common/Log.h"
#include "common/Messages.h"
#include "common/Opsys.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "messages/format.h"
#include "run/Feedback.h"

bool DlgReleases::canContinue() {
    std::map<std::string, ReleasePtr> chosen;
    for (const ReleasePtr& release : catalog->releases) {
        if (!release->selected) continue;
        // emplace() does not replace an existing key, so a second selected release of the same
        // product ends in an internal error. Past this loop there is one entry per product.
        if (!chosen.emplace(release->product->id, release).second) throw internalError("DlgReleases", 33);
    }
    if (chosen.empty()) {
        showMessageDialog(Messages::get("releases_no_selected"));
        return false;
    }
    // The upgrade questions come one product at a time, in the order of the product ids, and
    // before the compatibility check. Any answer but YES returns false at once, and run() then
    // shows the page again with the choice unchanged.
    for (const std::pair<const std::string, ReleasePtr>& entry : chosen) {
        const Release& release = *entry.second;
        if (release.updateMode() != Release::MODE_UPDATE) continue;
        const std::string question = Messages::get("releases_upgrade_request1") + release.product->name + " " +
                                     catalog->installedReleaseVersion(release.product->id) +
                                     Messages::get("releases_upgrade_request2");
        if (askYesNo(question) != YES) return false;
    }
    Log::Record(3, true) << "DlgReleases::canContinue: ReleasesCompatibilityChecker";
    checked_pointer<Repository> checkedRepository(repository);
    ReleasesCompatibilityChecker checker(*catalog, *checkedRepository);
    catalog->accept(checker);
    if (checker.isError()) {
        Log::Record(3, true) << "DlgReleases::canContinue: bwc.isError()";
        showMessageDialog(checker.incompatible.str() + "\n");
        return false;
    }
    // An incompatible choice has already returned above, so what is left is advice: the user may
    // go on in spite of it, and no text means no question.
    const std::string warning = checker.recommendation.str();
    if (!warning.empty()) {
        Log::Record(3, true) << "DlgReleases::canContinue: bwc.isWarning()";
        return askYesNo(warning + "\n\n" + Messages::get("question_continue")) == YES;
    }
    return true;
}

TextDlgReleases::TextDlgReleases(BuildManager* catalog, Repository* repository) : DlgReleases(catalog, repository) {
    const Opsys os = Opsys::instance();
    std::string lastProduct;
    for (const ReleasePtr& release : catalog->releases) {
        if (!release->hasSupportedBuild(os)) continue;
        const std::string& productId = release->product->id;
        // A product line is added whenever the id differs from that of the last supported release.
        // This relies on the catalog keeping a product's releases next to each other; the order A,
        // B, A would give product A two lines.
        if (productId != lastProduct) {
            const std::string installed = catalog->installedReleaseId(productId);
            Item product;
            product.marked = !installed.empty();
            product.productId = productId;
            product.productName = release->product->name;
            items.push_back(product);
            // For an installed product the first supported release is picked as a start. If the
            // loop later meets the installed release itself, that one is picked instead; if the
            // installed release has no supported build it was skipped above, and the first pick
            // stays.
            if (!installed.empty()) catalog->selectRelease(productId, release->id);
        }
        Item line;
        line.release = release.get();
        items.push_back(line);
        if (release->isCurrentlyInstalled()) catalog->selectRelease(productId, release->id);
        lastProduct = productId;
    }
}

void TextDlgReleases::draw() {
    drawHeader(Messages::get("releases_page_hdr"));
    if (catalog->releases.empty()) {
        std::ostringstream os;
        Opsys::instance().describe(os);
        std::cout << msgf("releases_no_avail", os.str()) << "\n\n\n" << Messages::get("releases_page_bottom");
        return;
    }
    std::cout << Messages::get("releases_page_body") << "\n";
    // Only printed lines use up a number: product lines, and releases under a marked product.
    // toggle() must count in the same way, so a change to one loop has to be made in the other
    // too.
    int number = 1;
    bool productMarked = false;
    for (const Item& item : items) {
        if (!item.productId.empty()) {
            productMarked = item.marked;
            std::cout << "\n" << number++ << ". [" << (item.marked ? "*" : " ") << "] " << item.productName << "\n";
        } else if (productMarked) {
            std::cout << "  " << number++ << ". " << (item.release->selected ? "(*) " : "( ) ") << item.release->name;
            if (item.release->isVisible(1)) std::cout << " (" << item.release->stateText() << ")";
            std::cout << "\n";
        }
    }
    std::cout << "\n" << Messages::get("releases_page_bottom");
}

void TextDlgReleases::toggle(int number) {
    int counter = 1;
    bool productMarked = false;
    for (Item& item : items) {
        const bool isProduct = !item.productId.empty();
        if (isProduct) productMarked = item.marked;
        if (!isProduct && !productMarked) continue;
        // Take an unmarked product A with two releases, then a marked product B with two. The page
        // shows A as 1, B as 2 and B's releases as 3 and 4. For the number 3 the loop counts A and
        // B, passes over A's hidden releases without counting them, and stops at B's first
        // release. Zero, negative and too large numbers match no line and end at the message
        // below.
        if (counter++ != number) continue;
        if (isProduct && item.marked) {
            catalog->deselectProduct(item.productId);
            item.marked = false;
        } else if (isProduct) {
            item.marked = true;
            // The product's first release that this system can take, or the
            // installed one.
            const Opsys os = Opsys::instance();
            bool chosen = false;
            // The loop does not stop at the first match, because an installed release further on
            // has to take its place.
            for (const ReleasePtr& release : catalog->releases) {
                if (release->product->id != item.productId) continue;
                if ((!chosen && release->hasSupportedBuild(os)) || release->isCurrentlyInstalled()) {
                    catalog->selectRelease(item.productId, release->id);
                    chosen = true;
                }
            }
        } else {
            if (!item.release) throw internalError(__FILE__, __LINE__) << "bad item object";
            catalog->selectRelease(item.release->product->id, item.release->id);
        }
        return;
    }
    showMessage(Messages::get("wizard_no_item_num"));
}

void TextDlgReleases::askFeedback() {
    if (!feedbackConsentUndecided()) return;
    std::cout << std::endl;
    // Enter alone returns the default "Yes" and so gives consent. Once the consent is decided, the
    // test at the top keeps the question from coming up again.
    const std::string answer = readString(Messages::get("ask_customer_feedback"), "Yes");
    setFeedbackConsent(answer == "Yes" || answer == "yes" || answer == "1" || answer == "y" || answer == "Y");
}

int TextDlgReleases::run() {
    for (;;) {
        draw();
        const Action action = readAction('N');
        if (action.isNumber) {
            toggle(action.number);
            continue;
        }
        switch (action.letter) {
        case 'P': return PREVIOUS;
        case 'Q': return QUIT;
        case 'N':
            if (canContinue()) {
                askFeedback();
                return NEXT;
            }
            break;
        default: showMessage(Messages::get("wizard_listed_only"));
        }
    }
}

/*
 * Runs the two text pages that come before an installation, one for disk space and one for the
 * package summary, each as a loop that redraws, reads one action and then acts on it or returns
 * NEXT, PREVIOUS or QUIT. The summary's counts are made once, in the constructor, and draw() only
 * prints them. Going on needs a check: confirmKernel() on the summary page, hasEnoughSpace() on
 * the disk space page. The full package list is built as a string first and then handed to a
 * pager, or printed directly when no pager starts.
 */
#include "console/PackagePages.h"

#include <cstdio>
#include <iostream>
#include <sstream>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/SystemCmd.h"
#include "common/error.h"
#include "common/fileops.h"
#include "packages/Package.h"
#include "packages/PackagesReporter.h"
#include "packages/Repository.h"

DlgPackages::DlgPackages(const std::vector<Package*>* packages, Repository* repository, bool kernelInList)
    : packages(packages), repository(repository), kernelInList(kernelInList) {
    // A package lands in at most one count, and the order of the tests decides which. A 'd'
    // package with an obsolete entry, a package whose name the repository finds and a non-'d'
    // package it does not find give 1 removed, 1 upgraded and 1 new. A 'd' package that passes
    // neither of the first two tests is not counted, so the sum can be less than the size of the
    // list.
    for (Package* p : *packages) {
        if (p->type() == 'd' && p->getObsolete(0)) {
            ++removeCount;
        } else if (repository->findNewest(p->name())) {
            ++upgradeCount;
        } else if (p->type() != 'd') {
            ++newCount;
        }
    }
}

bool DlgPackages::confirmKernel() {
    if (!kernelInList) return true;
    std::string question = Messages::get("kernel_in_install_list");
    for (const Package* p : *packages)
        if (provides_kernel(*p)) question += p->fullName() + "\n";
    question += Messages::get("kernel_update_question");
    return askStrongYesNo(question) == YES;
}

void TextDlgPackages::draw() {
    drawHeader(Messages::get("packages_page_hdr"));
    std::cout << Messages::get("packages_page_body1") << newCount << Messages::get("packages_page_body2") << "\n"
              << Messages::get("packages_page_body3") << upgradeCount << Messages::get("packages_page_body4") << "\n";
    if (removeCount > 0)
        std::cout << Messages::get("packages_page_body5") << removeCount << Messages::get("packages_page_body6")
                  << "\n";
    if (kernelInList) std::cout << Messages::get("packages_install_kernel") << "\n";
    std::cout << "\n\n" << Messages::get("packages_page_bottom");
}

namespace {

bool lessAvailable() {
    SystemCmd check("less --version", SystemCmd::read_output, false);
    char buffer[256];
    // The output is read to its end and dropped; only the exit status tells whether less can be
    // used.
    while (std::fgets(buffer, sizeof buffer, check.file)) {
    }
    return check.wait() == 0;
}

// Writes the text into the pager's standard input; the pager may be quit
// before it has read everything, which is no failure.
bool pipeTo(const char* command, const std::string& text) {
    // Text still held in cout has to reach the terminal before the pager starts writing there.
    std::cout << std::flush;
    FILE* pager = popen(command, "we");
    // popen() starts a shell, so a command that does not exist still gives a stream here. That is
    // why the caller tests for each pager before piping to it.
    if (!pager) return false;
    std::fwrite(text.data(), 1, text.size(), pager);
    pclose(pager);
    return true;
}

}  // namespace

void TextDlgPackages::showPackageList() {
    try {
        std::ostringstream list;
        PackagesReporter(packages, repository, false).put(list);
        const std::string text = list.str();
        // The wizard runs as root: the pager may neither run commands nor
        // open other files.
        if (lessAvailable() &&
            pipeTo("LESSSECURE=1 less -m -C -Pm\"Use arrow keys for navigation and 'q' to return to installer\"",
                   text))
            return;
        if (fileops::is_file("/bin/more") && pipeTo("LESSSECURE=1 more -d", text)) {
            showMessageDialog(std::string());
            return;
        }
        Log::Record(0, true) << Messages::get("err_no_pagers");
        std::cout << text << std::endl;
        showMessageDialog(std::string());
    } catch (error& e) {
        e.setCodes(4, 1, 1, 2) << Messages::get("err_show_pkglist");
        throw;
    }
}

int TextDlgPackages::run() {
    for (;;) {
        draw();
        const Action action = readAction('N');
        switch (action.isNumber ? 0 : action.letter) {
        case 'N':
            if (confirmKernel()) return NEXT;
            break;
        case 'L': return PREVIOUS;
        case 'Q': return QUIT;
        case 'S': showPackageList(); break;
        default: showMessage(Messages::get("wizard_listed_only"));
        }
    }
}

bool DlgDiskSpace::hasEnoughSpace() {
    std::ostringstream discarded;
    return check_disk_space(requirements, discarded);
}

void TextDlgDiskSpace::draw() {
    drawHeader(Messages::get("diskspace_page_hdr"));
    check_disk_space(requirements, std::cout);
    std::cout << "\n" << Messages::get("diskspace_page_bottom");
}

int TextDlgDiskSpace::run() {
    for (;;) {
        draw();
        const Action action = readAction('N');
        switch (action.isNumber ? 0 : action.letter) {
        case 'P': return PREVIOUS;
        case 'Q': return QUIT;
        case 'N':
            // When space is short the loop draws the page again, and draw() repeats the check and
            // prints its new result.
            if (hasEnoughSpace()) return NEXT;
            break;
        default: showMessage(Messages::get("wizard_listed_only"));
        }
    }
}

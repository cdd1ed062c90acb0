#ifndef MORDIVAL_CONSOLE_PACKAGEPAGES_H
#define MORDIVAL_CONSOLE_PACKAGEPAGES_H

// The last pages before the installation: the disk space each file system
// needs, and the summary of the package changes with the full list in a
// pager and a strong confirmation before a new kernel.

#include <vector>

#include "common/diskspace.h"
#include "console/Dialog.h"
#include "console/TextDialog.h"

class DlgPackages : public Dialog {
public:
    DlgPackages(const std::vector<Package*>* packages, Repository* repository, bool kernelInList);
    bool confirmKernel();

    const std::vector<Package*>* packages;
    Repository* repository;
    int newCount = 0;
    int upgradeCount = 0;
    int removeCount = 0;
    bool kernelInList;
};

class DlgDiskSpace : public Dialog {
public:
    explicit DlgDiskSpace(const SpaceRequirements& requirements) : requirements(requirements) {}
    // Measured anew each time, so space freed meanwhile counts.
    bool hasEnoughSpace();

    SpaceRequirements requirements;
};

class TextDlgPackages : public DlgPackages, public TextDialog {
public:
    using DlgPackages::DlgPackages;
    int run() override;
    void draw();
    void showPackageList();
};

class TextDlgDiskSpace : public DlgDiskSpace, public TextDialog {
public:
    using DlgDiskSpace::DlgDiskSpace;
    int run() override;
    void draw();
};

#endif

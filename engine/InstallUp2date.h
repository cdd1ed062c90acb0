#ifndef MORDIVAL_ENGINE_INSTALLUP2DATE_H
#define MORDIVAL_ENGINE_INSTALLUP2DATE_H

// The back end of the older Red Hat Enterprise Linux releases: up2date
// resolves and downloads by itself. The resolved list is the selection's
// packages as they are; the installation runs up2date twice, first for the
// ordinary packages, then for the product's update and hotfix packages.

#include <string>

#include "engine/Installer.h"

class InstallUp2date : public Installer {
public:
    // Which names packageNames takes.
    enum NameClass { AllNames = 0, OrdinaryNames = 1, UpdateNames = 2 };

    InstallUp2date(Repository* repository, ComponentManager* componentManager,
                   SystemSpecificConfigurator* configurator);
    ~InstallUp2date() override;

    cpkgs_t& resolve() override;
    // Progress, "prep" actions, the two up2date runs, "post" actions; a
    // list that removes packages is refused first (refuseRemovals).
    void install(bool systemOnly) override;

    // up2date cannot remove packages: a list holding removals (other than
    // of extensions) is refused with a user error naming them.
    static void refuseRemovals(const cpkgs_t& list, Repository& repository);

    // The names of the class as command words, each quoted and followed by
    // one blank, in list order. Extension packages and dummies are not
    // up2date's; a name outside the package-name grammar is an `error`.
    static std::string packageNames(const cpkgs_t& list, NameClass which);

protected:
    using Installer::installPackages;
    void installPackages(cpkgs_t& list, bool skipBuildPackages) override;
};

#endif

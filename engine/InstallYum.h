#ifndef MORDIVAL_ENGINE_INSTALLYUM_H
#define MORDIVAL_ENGINE_INSTALLYUM_H

// The back end of Red Hat-family systems where yum is in charge: yum's own
// solver decides the package set. The driver script that the yum
// configurator writes runs twice: in solve mode, to learn which installed
// packages yum would remove (each gets a dummy remover in the resolved
// list), and in perform mode, once for the whole set, which yum downloads
// and installs in one transaction.

#include <set>
#include <string>

#include "common/checked_pointer.h"
#include "engine/Installer.h"

class YumConfigurator;

class InstallYum : public Installer {
public:
    typedef std::set<std::string> names_t;

    // The configurator must be the yum configurator.
    InstallYum(Repository* repository, ComponentManager* componentManager, SystemSpecificConfigurator* configurator);
    ~InstallYum() override;

    cpkgs_t& resolve() override;

    // The names to install and to remove that the list stands for. Extension
    // packages are not yum's; a dummy remover stands for the removal of the
    // package it obsoletes. A name outside the package-name grammar is an
    // `error`.
    void collectNames(const cpkgs_t& list, names_t& installNames, names_t& removeNames);
    // The driver script's command line for the mode ("-s" or "-p").
    std::string buildCommand(const std::string& mode, const names_t& installNames, const names_t& removeNames);

protected:
    using Installer::installPackages;
    void installPackages(cpkgs_t& list, bool skipBuildPackages) override;
    // yum fetches the packages itself.
    void downloadPackages() override;

private:
    YumConfigurator& yumConfigurator();
};

#endif

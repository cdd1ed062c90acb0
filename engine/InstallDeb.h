#ifndef MORDIVAL_ENGINE_INSTALLDEB_H
#define MORDIVAL_ENGINE_INSTALLDEB_H

// The back end of Debian and Ubuntu systems: apt-get decides the package set
// (its simulated plan is read back into the resolved list: a package for
// every "Inst"/"Conf" line, the repository's dummy remover for every
// "Remv"/"Purg" line) and installs it in one run, downloading the packages
// itself. Made by the APT configurator after it has prepared APT's sources
// and keys.

#include <string>

#include "common/checked_pointer.h"
#include "engine/Installer.h"

class DebianAPTConfigurator;

class InstallDeb : public Installer {
public:
    // The configurator must be the APT configurator ("err_deb_initobj"), and
    // apt-get must be installed ("err_no_apt").
    InstallDeb(Repository* repository, ComponentManager* componentManager, SystemSpecificConfigurator* configurator);
    ~InstallDeb() override;

    cpkgs_t& resolve() override;

    // apt-get's package arguments for the list, each quoted and followed by a
    // blank: name=version for build packages, name- for removals, the name
    // otherwise; nothing for extension packages and other dummies.
    std::string packageArguments(const cpkgs_t& list, bool skipBuildPackages);
    // apt-get with the run's settings and the target release of the base
    // component's build.
    std::string aptGetCommand();
    // Pre-answers the license questions of the old runtime packages.
    void presetDebconfAnswers();

    // One line of apt-get's simulated plan. Returns false for other lines.
    struct PlanLine {
        std::string action;   // "Inst", "Conf", "Remv" or "Purg"
        std::string name;     // without the ":arch" qualifier
        std::string version;  // the version the action leads to; "" when unknown
    };
    static bool parsePlanLine(const std::string& line, PlanLine& out);

protected:
    using Installer::installPackages;
    void installPackages(cpkgs_t& list, bool skipBuildPackages) override;
    // apt-get fetches the packages itself.
    void downloadPackages() override;

private:
    // Lets dpkg finish what an interrupted run left unpacked or
    // half-configured before apt-get runs; an `error` naming the command when
    // it cannot.
    void finishInterruptedRun();

    checked_pointer<DebianAPTConfigurator> aptConfigurator;
};

#endif

#ifndef MORDIVAL_ENGINE_INSTALLRPM_H
#define MORDIVAL_ENGINE_INSTALLRPM_H

// The back end that decides the package set with the installer's own
// resolver and installs it with the base's group-by-group loop.

#include <set>

#include "components/ComponentManager.h"
#include "engine/Installer.h"

class InstallRPM : public Installer {
public:
    InstallRPM(Repository* repository, ComponentManager* componentManager, SystemSpecificConfigurator* configurator);
    ~InstallRPM() override;

    cpkgs_t& resolve() override;

    // Lowers the build packages of components that are not selected to the
    // kind of extra-repository packages ('t'), so that the resolver takes them
    // only when nothing else provides what is needed. The work is done when
    // the visitor is destroyed.
    class NotCheckedToUpdates : public ComponentManager::Visitor {
    public:
        explicit NotCheckedToUpdates(Repository* repository);
        ~NotCheckedToUpdates() override;
        void visit(QmComponent& component) override;

    private:
        Repository* repository;
        std::set<Package*> selectedPackages;
        std::set<Package*> allPackages;
    };
};

#endif

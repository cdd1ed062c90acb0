#ifndef MORDIVAL_EXTENSIONS_EXTCATALOGINSTALLER_H
#define MORDIVAL_EXTENSIONS_EXTCATALOGINSTALLER_H

// The extension side of an installation. The resolved package list holds
// system packages and panel extensions side by side; this installer picks the
// extension work out of it and does it with the panel's extension utility:
//
//     ExtCatalogInstaller extensions(repository);
//     extensions.removePackages(packages);    // before the package tool runs
//     ... the package tool, the post-installation actions ...
//     extensions.installPackages(packages);   // unless system packages only
//
// One extension that fails does not stop the others or the installation: the
// failure is logged as a warning and kept in failures(), so that the run can
// say at its end which extensions failed (failureError()) instead of
// claiming success. removed() names the extensions
// already uninstalled, for an error that ends the installation afterwards.

#include <string>
#include <vector>

#include "common/checked_pointer.h"
#include "packages/Repository.h"

class ExtCatalogPackage;
class error;

class ExtCatalogInstaller {
public:
    // One utility run that did not succeed.
    struct Failure {
        bool install;        // true: install or upgrade; false: removal
        std::string name;    // the package name ("ext-" and the code)
        int status;          // the utility's exit status
        std::string reason;  // what it wrote to its standard error
    };

    // The repository is not owned; it is used to find installed extensions.
    explicit ExtCatalogInstaller(Repository* repository);

    // Uninstalls the extensions that the list's dummy removers stand for.
    void removePackages(const cpkgs_t& packages);
    // Installs or upgrades the extension packages of the list that are not
    // installed yet.
    void installPackages(const cpkgs_t& packages);

    // One extension each; a null package does nothing. A utility run that
    // fails is logged and recorded; one that cannot be run, dies of a signal
    // or is canceled throws `error`.
    void uninstallExtension(ExtCatalogPackage* p);
    void installExtension(ExtCatalogPackage* p);

    const std::vector<Failure>& failures() const { return failures_; }
    // The names of the extensions uninstalled so far, in order.
    const std::vector<std::string>& removed() const { return removed_; }

    // Adds to an error that ends the installation a line naming the
    // extensions already uninstalled (nothing when there are none): they
    // stay removed whatever else is rolled back.
    void noteRemoved(error& e) const;

    // A text for the end of the run naming every failed extension and why,
    // one per line; empty when none failed.
    std::string failureSummary() const;
    // The error that ends a run whose extension steps failed: it names every
    // failed extension and why.
    error failureError() const;

    checked_pointer<Repository> repository;

private:
    std::vector<Failure> failures_;
    std::vector<std::string> removed_;
};

#endif

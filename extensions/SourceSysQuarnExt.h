#ifndef MORDIVAL_EXTENSIONS_SOURCESYSQUARNEXT_H
#define MORDIVAL_EXTENSIONS_SOURCESYSQUARNEXT_H

// The panel extensions installed on the server, as a package source.
//
// It has no package list of its own. Its brief read walks the extension
// catalog packages the repository already holds, asks the panel's extension
// utility whether each is installed and in which version, and adds an
// installed ('s') copy of every installed one. The resolver then weighs that
// copy against the catalog entry like any installed package against an
// available one.
//
//     SourceSysQuarnExt source(&repository, &components);
//     repository.readBrief();   // runs the utility once per catalog extension
//
// Nothing is downloaded from here and nothing is cached between reads: every
// brief read asks the utility again.

#include <string>
#include <vector>

#include "packages/Source.h"

class ComponentManager;
class ExtCatalogPackage;
class Package;
class Repository;

class SourceSysQuarnExt : public Source {
public:
    // The panel's extension utility.
    static const char* const extensionUtility;

    // Registers in the repository. A null component manager is accepted
    // here; the brief read refuses to run without one.
    SourceSysQuarnExt(Repository* repository, ComponentManager* componentManager);
    ~SourceSysQuarnExt() override;

    // Installed extensions have no file to fetch.
    void downloadPackage(Package* p) override;
    bool downloadable() const override;

    // Adds the installed copies of the repository's catalog extensions. A
    // null component manager, and a utility run that dies of a signal, exits
    // with 255 or is canceled, throw `error`; then nothing is added.
    void doGetBrief() override;
    // The brief read already gives all that is known.
    void doGetFull() override;

    // Appends the installed copy of the catalog package to `list` when the
    // utility reports the extension installed.
    void detectInstalled(ExtCatalogPackage* catalogPackage, std::vector<Package*>& list);

    // The installed version the utility reports for the package's code; ""
    // for a null package, an extension that is not installed, or a question
    // that failed (logged as a warning).
    static std::string detectExtension(const ExtCatalogPackage* catalogPackage);

    // Runs every "detection" child of the package's element and stores each
    // value found as the package property the child's "property" names. The
    // detectors' attributes may refer to the package's properties; in a
    // "command-line" the values are put in as quoted shell words.
    static void process(Package& package);
    // Appends one action sequence per "actions" child of the package's
    // element to the package's actions.
    static void parseActions(Package& package);

    ComponentManager* componentManager;  // not owned; only checked for presence
};

#endif

#ifndef MORDIVAL_SOURCES_SOURCEDIRECTORY_H
#define MORDIVAL_SOURCES_SOURCEDIRECTORY_H

// A local directory tree of RPM files given as an additional source
// ("directory"). The brief read asks rpm for the identity of every regular
// file below the directory whose name ends in ".rpm" and registers it as a
// package of kind 'u' that keeps the path of its file; nothing is downloaded.
//
// File names are the administrator's and the packagers' and may hold any
// character: they reach find and rpm quoted, each as one argument.

#include <string>

#include "packages/Source.h"

class SourceDirectory : public Source {
public:
    // Registers in the repository; reads nothing yet.
    SourceDirectory(Repository* repository, const std::string& path);
    ~SourceDirectory() override;

    void doGetBrief() override;
    void doGetFull() override;

    // As the additional source named it: not normalised.
    std::string path;
};

#endif

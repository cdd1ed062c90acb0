#ifndef MORDIVAL_SOURCES_SOURCEQUARN_H
#define MORDIVAL_SOURCES_SOURCEQUARN_H

// The product's own package sources: one directory of a loaded build on the
// update source (update server, mirror or local directory). A build has its
// main source (SourceDistQuarn, kind 'b': the build's packages) and may have
// two more SourceQuarn: its operating-system updates (kind 'u', the
// description's updates_dir) and its third-party packages (kind 't',
// thirdparty_dir).
//
// The full package records come from the directory's gzip-compressed headers
// file (package cache records); package files are fetched with their MD5
// checked.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "catalog/Build.h"
#include "packages/Source.h"
#include "sources/FileFetcher.h"

class SourceQuarn : public Source {
public:
    // Registers the source in the repository. The build must be loaded (its
    // description read). A kind other than 'b', 'u', 't', or a description
    // without the kind's directory, is the internal error of SourceQuarn.
    SourceQuarn(Repository* repository, const FileFetcher& fetcher, const BuildPtr& build, char kind);
    ~SourceQuarn() override;

    // Fetches an RPM package's file (MD5 checked) and points the package at
    // the local copy. Other packages, and packages of size 0, are left alone.
    void downloadPackage(Package* p) override;
    bool downloadable() const override { return true; }
    // "QuarnSource_" kind '_' release id.
    std::ostream& name(std::ostream& out) const override;
    void doGetBrief() override;
    // Reads the packages of the headers file; nothing without one.
    void doGetFull() override;

    void setGpgCheck(bool check, const std::string& key);

    FileFetcher fetcher;        // offset at the build's package directory
    std::weak_ptr<Build> build;
    std::string headersFile;    // relative to the package directory
    std::int32_t kind;
    std::string releaseId;
    bool gpgCheck = false;
    std::string gpgKey;
};

class SourceDistQuarn : public SourceQuarn {
public:
    SourceDistQuarn(Repository* repository, const FileFetcher& fetcher, const BuildPtr& build);
    ~SourceDistQuarn() override;
};

#endif

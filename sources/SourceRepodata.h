#ifndef MORDIVAL_SOURCES_SOURCEREPODATA_H
#define MORDIVAL_SOURCES_SOURCEREPODATA_H

// A yum-style RPM repository given as an additional source ("repodata" or
// "repomd"): over the network or in a local directory, described by
// repodata/repomd.xml, which names the primary package list and the file list.
//
// Construction reads repomd.xml; the brief read registers every package of the
// primary list (kind 'u', with its provides, requires, conflicts and
// obsoletes); the full read adds the files each package carries; a package to
// be installed is fetched into the target directory under its path in the
// repository.
//
// Every path the metadata names (list locations, package locations) is
// relative to the repository and may not leave it: an absolute path or one
// with a ".." component is refused with an `error`.

#include <set>
#include <map>
#include <string>

#include "packages/Source.h"
#include "sources/FileFetcher.h"

class Opsys;
class TiXmlElement;

namespace tinybind {
struct ElementRef;
}

class SourceRepodata : public Source {
public:
    // Registers in the repository and reads repomd.xml from `location` (any
    // form SourceUrl takes). `user` and `password`, when a user is given, go
    // with every transfer. Downloaded files land below `targetDir`.
    SourceRepodata(Repository* repository, const std::string& location, const std::string& user,
                   const std::string& password, const std::string& targetDir);
    ~SourceRepodata() override;

    void downloadPackage(Package* p) override;
    bool downloadable() const override;
    void doGetBrief() override;
    void doGetFull() override;

    FileFetcher fetcher;
    std::string primaryHref;    // relative to the repository; "" until repomd.xml names one
    std::string filelistsHref;
    // The packages of the primary list by their checksum (not owned).
    std::map<std::string, Package*> packagesByChecksum;

private:
    // Checksums of primary list entries the repository did not take (an
    // ignore pattern): the file list names them too, and must not fail on them.
    std::set<std::string> refusedChecksums_;
};

// One dependency text from an "rpm:entry" element: the name, and with flags
// the operator, then "epoch:" when given, the version, "-" and the release.
// `repositoryUrl` names the repository in the errors.
std::string dependencyText(const tinybind::ElementRef& entry, const std::string& repositoryUrl);

// Whether a package of that name keeps an epoch of 0 in its version on that
// system: some packages of old CentOS releases were published with an
// explicit 0 epoch that the installed versions carry too.
bool repodataKeepsZeroEpoch(const Opsys& system, const std::string& packageName);

#endif

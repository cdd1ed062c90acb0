#ifndef MORDIVAL_SOURCES_MIRROR_H
#define MORDIVAL_SOURCES_MIRROR_H

// Copies chosen builds of the update source into the target directory, at the
// same paths they have on the source, so that the target directory can serve
// as an update source itself:
//
//     Mirror mirror(fetcher, options.mirrorTargets);
//     catalog.accept(mirror);   // matches the targets; fetches nothing
//     mirror.mirrorBuilds();    // fetches
//
// A build is named by its release id and the file name of its build
// description. With it go the builds of the add-ons that apply to its release
// and fit its system. What a build needs: its description (and the ones it
// includes), the package files of its components, bootstrappers, updates and
// thirdparty sections with their headers files, the yum repodata of its
// package directories or, for a Debian build, the APT repository its
// description names (Release files, the indexes of its architecture and the
// package files those list), its patch lists and the files they name.
//
// Files with a known digest are fetched only when the copy in the target
// directory is missing or differs, so a second run over the same directory
// transfers what changed on the source and the small files that carry no
// digest (descriptions, headers files, Release files, patch lists).

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "catalog/BuildManager.h"
#include "sources/FileFetcher.h"

class BuildInfFile;
class Package;

class Mirror : public BuildManager::Visitor {
public:
    typedef std::vector<std::pair<std::string, std::string>> targets_t;  // (release id, build name)

    FileFetcher fetcher;
    targets_t pendingTargets;  // the targets the walk has not found yet
    ReleasePtr currentRelease;
    std::map<ReleasePtr, std::vector<BuildPtr>> buildsToMirror;
    std::set<BuildPtr> addons_to_mirror;

    Mirror(const FileFetcher& fetcher, const targets_t& targets);
    ~Mirror() override;

    void visitRelease(const ReleasePtr& release) override;
    // Throws "err_build_notfound" when a target of this release names no
    // build of it.
    void leaveRelease(const ReleasePtr& release) override;
    // Throws "err_rel_notfound" when a target names no release of the
    // catalog; otherwise notes the add-on's builds for the mirrored ones.
    void visitAddon(const AddonPtr& addon) override;
    void visitBuild(const BuildPtr& build) override;

    // After the walk: the same release check as visitAddon (a catalog without
    // add-ons has not made it), then every build found, each once. Throws the
    // first failure; the files fetched before stay.
    void mirrorBuilds();

private:
    void refuseUnknownReleases() const;
};

// The working object for one build description (or one that a description
// includes).
class BuildMirror {
public:
    FileFetcher fetcher;
    std::shared_ptr<BuildInfFile> description;
    std::string buildDirectory;  // of the description's path; "" when none
    // The directory that the APT repository named by apt_source lies in (the
    // directory of the catalog file that lists the build); the installer
    // points APT there too.
    std::string aptBase;

    // Fetches the description at `path` (below the fetcher's offset) and
    // reads it.
    BuildMirror(const FileFetcher& fetcher, const std::string& path, const std::string& aptBase = std::string());

    // The deepest chain of descriptions including each other that is
    // mirrored. Real descriptions include one or two levels; the mirror
    // follows an include by recursion, and its stack lasts for some ten
    // thousand.
    static constexpr int maxIncludeDepth = 256;
    ~BuildMirror();
    BuildMirror(const BuildMirror&) = delete;
    BuildMirror& operator=(const BuildMirror&) = delete;

    void mirror();
    void mirrorDebianIndex();
    void mirrorPackages();
    void mirrorUpdates();
    void mirrorThirdparty();
    void mirrorRepodata();

private:
    // The descriptions of one walk from a build description through what it
    // includes, by their paths on the source: each is mirrored once however
    // often it is included.
    struct Walk;

    BuildMirror(const FileFetcher& fetcher, const std::string& path, const std::string& aptBase,
                const std::shared_ptr<Walk>& walk, int depth);
    void mirrorIncluded(const std::string& path);

    std::shared_ptr<Walk> walk_;
    int depth_ = 0;  // of includes above this description

    void fetchPackage(const FileFetcher& where, Package* p);
    // The packages and the headers file of a package directory.
    void mirrorSection(const std::string& directory, const std::vector<Package*>& packages,
                       const std::string& headersFile);
    void mirrorRepodataDirectory(const std::string& directory);
};

// Fetches the patch list at `path` and every file its patches name, from the
// list's directory.
void mirrorPatchList(const FileFetcher& fetcher, const std::string& path);

// The 16 digest bytes as 32 lower-case hexadecimal digits.
std::string md5ToHex(const unsigned char digest[16]);

#endif

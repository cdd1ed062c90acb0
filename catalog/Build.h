#ifndef MORDIVAL_CATALOG_BUILD_H
#define MORDIVAL_CATALOG_BUILD_H

// One operating-system-specific build of a catalog release or add-on, and the
// choice of the build that serves a given system.

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "components/ComponentRecords.h"

class BuildInfFile;
class Opsys;
class Package;
class Release;

namespace Bootstrapper {
class Action;
}

// A build's way back to its release. It does not keep the release alive: the
// catalog owns its releases and each release its builds, so an owning pointer
// back would keep a replaced catalog in memory for good. Reads like a pointer;
// once the release is gone it reads as empty, and going through it throws the
// internal error.
class ReleaseLink {
public:
    ReleaseLink() = default;
    ReleaseLink(const std::shared_ptr<Release>& release) : release_(release) {}
    ReleaseLink& operator=(const std::shared_ptr<Release>& release) {
        release_ = release;
        return *this;
    }

    std::shared_ptr<Release> lock() const { return release_.lock(); }
    explicit operator bool() const { return !release_.expired(); }
    std::shared_ptr<Release> operator->() const { return held(); }
    Release& operator*() const { return *held(); }

private:
    std::shared_ptr<Release> held() const;

    std::weak_ptr<Release> release_;
};

class Build {
public:
    // The owning release (empty for an add-on's build until the build loader
    // attaches it), the OS texts, the environment, the config path relative to
    // the update source, the deprecated flag.
    Build(const std::shared_ptr<Release>& release, const std::string& os_name, const std::string& os_vendor,
          const std::string& os_version, const std::string& os_arch, const std::string& os_release_name,
          const std::string& environment, const std::string& config, bool deprecated);

    ReleaseLink release;  // replaced by changeParent
    std::string os_name;
    std::string os_vendor;
    std::string os_version;
    std::string os_arch;
    std::string os_release_name;  // set for a single-build catalog and by the build loader
    std::string environment;
    std::string config;         // the build description, relative to the update source
    std::string baseDirectory;  // the product file's directory, "" when it has none
    bool deprecated;
    std::vector<std::string> patches;  // patch lists, relative to the update source

    // What the build loader takes from the build description when it loads
    // the build.
    std::shared_ptr<BuildInfFile> inf;  // the parsed description; empty until loaded
    std::string parametersFile;         // where the product's setting values are exported
    bool gpgcheck = false;              // the package tool checks the packages' signatures
    std::string gpgPublicKey;
    bool uninstallSupport = false;
    std::vector<BuildInfExamine> examine;        // with their script directory set
    std::vector<Package*> bootstrapperPackages;  // not owned
    std::vector<std::shared_ptr<Bootstrapper::Action>> bootstrapperActions;

    // Appends "build for <name> <vendor> <version> <arch>", " under <env>" when
    // there is an environment and " (<config>)" when there is a config; returns
    // the stream.
    std::ostream& description(std::ostream& out) const;
    std::string description() const;

    // Whether a system described by `os` can run this build (the strict OS
    // match; the environment is not compared).
    bool matches(const Opsys& os) const;

    // Attaches the build to another release, logging the move when it had one.
    void changeParent(const std::shared_ptr<Release>& newRelease);
};

typedef std::shared_ptr<Build> BuildPtr;

// The builds of a release or add-on in catalog order; the order settles ties.
class BuildList : public std::vector<BuildPtr> {
public:
    // The build that serves `os` best: among the matching builds the last one
    // whose version and environment equal the system's exactly, else the first
    // matching one; empty when none matches. The deprecated flag plays no part.
    BuildPtr getBestBuild(const Opsys& os) const;
};

// The release's best build for `os`, with log lines around the choice; empty
// when the release has no build for that system.
BuildPtr SelectBestBuild(const std::shared_ptr<Release>& release, const Opsys& os);
BuildPtr SelectBestBuild(const Release& release, const Opsys& os);

#endif

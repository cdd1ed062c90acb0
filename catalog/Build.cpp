/*
 * Describes builds in text and picks the one that serves a given system. SelectBestBuild hands the
 * release's list to getBestBuild, which asks each build through matches and keeps one candidate as
 * it goes. An empty pointer, not an exception, means that no build fits. A build reaches its
 * release through a weak link, so somebody else must keep that release alive.
 */
#include "catalog/Build.h"

#include <sstream>

#include "catalog/Release.h"
#include "common/Log.h"
#include "common/Opsys.h"
#include "common/error.h"

Build::Build(const std::shared_ptr<Release>& release_, const std::string& os_name_, const std::string& os_vendor_,
             const std::string& os_version_, const std::string& os_arch_, const std::string& os_release_name_,
             const std::string& environment_, const std::string& config_, bool deprecated_)
    : release(release_),
      os_name(os_name_),
      os_vendor(os_vendor_),
      os_version(os_version_),
      os_arch(os_arch_),
      os_release_name(os_release_name_),
      environment(environment_),
      config(config_),
      deprecated(deprecated_) {}

std::shared_ptr<Release> ReleaseLink::held() const {
    // Locking gives the caller of operator-> a share in the release until its expression ends, so
    // the release cannot vanish in the middle of a call.
    std::shared_ptr<Release> release = release_.lock();
    if (!release) throw internalError("Build", __LINE__);
    return release;
}

std::ostream& Build::description(std::ostream& out) const {
    out << "build for " << os_name << " " << os_vendor << " " << os_version << " " << os_arch;
    if (!environment.empty()) out << " under " << environment;
    if (!config.empty()) out << " (" << config << ")";
    return out;
}

std::string Build::description() const {
    std::ostringstream out;
    description(out);
    return out.str();
}

bool Build::matches(const Opsys& os) const {
    return Opsys(os_name, os_vendor, os_version, os_arch, environment).matches(os, false);
}

void Build::changeParent(const std::shared_ptr<Release>& newRelease) {
    // A link whose release is already gone tests false too, so the log line, which would throw on
    // going through it, is skipped.
    if (release) {
        Log::Record(3, true) << "DEBUG: Build (addon?) " << description() << " change parent from "
                             << release->label() << " to " << (newRelease ? newRelease->label() : std::string());
    }
    release = newRelease;
}

BuildPtr BuildList::getBestBuild(const Opsys& os) const {
    {
        std::ostringstream text;
        os.describe(text);
        Log::Record(3, true) << "DEBUG: BuildList::getBestBuild for " << text.str();
    }
    BuildPtr best;
    for (const BuildPtr& build : *this) {
        if (!build->matches(os)) {
            Log::Record(3, true) << "DEBUG: " << build->description() << " is not compatible";
            continue;
        }
        // The first match is taken as it is, and a later one replaces it only on exact equality.
        // If A matches loosely and B and C exactly, best goes from A to B to C; if only A is
        // exact, it stays A.
        if (!best || (build->os_version == os.version() && build->environment == os.environment())) best = build;
    }
    return best;
}

BuildPtr SelectBestBuild(const Release& release, const Opsys& os) {
    Log::Record(3, true) << "Select best build of " << release.id << " for current OS";
    BuildPtr build = release.builds.getBestBuild(os);
    // A release without a build for this system has nothing to select; the
    // caller gets an empty answer rather than a build that is not there.
    if (!build) {
        Log::Record(2, true) << "The SelectBestBuild function has found no build of " << release.id
                             << " for this system.";
        return build;
    }
    Log::Record(2, true) << "The SelectBestBuild function has selected the build " << build->config
                         << " for installation.";
    return build;
}

BuildPtr SelectBestBuild(const std::shared_ptr<Release>& release, const Opsys& os) {
    if (!release) throw internalError("Build", __LINE__);
    return SelectBestBuild(*release, os);
}

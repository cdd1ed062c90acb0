/*
 * Ties a package source to its repository for the source's whole life and drops its packages when
 * it goes or reloads. Derived classes supply the reading through doGetBrief and doGetFull.
 */
#include "packages/Source.h"

#include <ostream>

#include "common/Log.h"
#include "common/error.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "packages/SourceSysDeb.h"
#include "packages/SourceSysRPM.h"

Source::Source(Repository* repository_) : repository(repository_), briefLoaded(false), fullLoaded(false) {
    repository->sources.insert(this);
}

Source::~Source() {
    repository->sources.erase(this);
    // An exception leaving a destructor would end the program, so failures are only logged.
    try {
        forgetPackages();
    } catch (const error& e) {
        Log::Record(1, true) << "Error while a package source was forgetting its packages: " << e.text();
    } catch (const std::exception& e) {
        Log::Record(1, true) << "Error while a package source was forgetting its packages: " << e.what();
    }
}

void Source::downloadPackage(Package*) {}

bool Source::downloadable() const { return false; }

std::ostream& Source::name(std::ostream& out) const {
    return out << "Package_source_" << static_cast<const void*>(this);
}

void Source::forgetPackages() {
    // Marks first and purges afterwards, so the list is not changed while it is being walked.
    for (Package* p : repository->pkgList) {
        if (p->source() == this) p->setType('z');
    }
    repository->purgeRemovedPackages();
}

void Source::reloadBrief() {
    // Must come before the read, or the old entries would stand beside the new ones.
    forgetPackages();
    doGetBrief();
    briefLoaded = true;
    fullLoaded = false;
}

std::string get_installed_version(Repository* repository, const std::string& packageName) {
    for (Source* s : repository->sources) {
        // The first system source decides: even its empty answer is returned without asking
        // another.
        if (SourceSysRPM* rpm = dynamic_cast<SourceSysRPM*>(s)) return rpm->getPkgVersionFromSystemDirectly(packageName);
        if (SourceSysDeb* deb = dynamic_cast<SourceSysDeb*>(s)) return deb->getPkgVersionFromSystemDirectly(packageName);
    }
    return std::string();
}

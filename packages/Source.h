#ifndef MORDIVAL_PACKAGES_SOURCE_H
#define MORDIVAL_PACKAGES_SOURCE_H

// Where a set of packages comes from. Every package reaches the repository
// through a Source: the installed system (SourceSysRPM, SourceSysDeb), the
// update server, a distribution medium, repository metadata, a local
// directory, the loaded builds, saved package lists, the extension catalog.
//
// A source registers itself in its repository when it is made and leaves it
// when it is destroyed, taking its packages along (they are marked removed and
// purged from the package list, but stay alive). Its packages enter the
// repository only when the repository asks: Repository::readBrief for the
// brief list (names, versions, provides), Repository::readFull for the full
// one (requires, files, conflicts and obsoletes as well).

#include <iosfwd>
#include <string>

class Package;
class Repository;

class Source {
public:
    // Registers the source in the repository (not owned; must outlive it).
    explicit Source(Repository* repository);
    // Leaves the repository and forgets the source's packages there.
    virtual ~Source();
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    // Fetches the package file; the base fetches nothing.
    virtual void downloadPackage(Package* p);
    // Whether downloadPackage fetches anything; the base answers false.
    virtual bool downloadable() const;
    // "Package_source_" and the object's address.
    virtual std::ostream& name(std::ostream& out) const;
    // Read the brief and the full package list into the repository.
    virtual void doGetBrief() = 0;
    virtual void doGetFull() = 0;

    // Marks every package of the repository's list that came from this source
    // as removed ('z') and purges them from the list.
    void forgetPackages();
    // Forgets the packages and reads the brief list again.
    void reloadBrief();

    Repository* repository;
    bool briefLoaded;  // the brief list has been read
    bool fullLoaded;   // the full list has been read
};

// The installed version of one package as the system's package tool reports
// it, asked through the first installed-system source of the repository; ""
// when the package is not installed or the repository has no such source.
std::string get_installed_version(Repository* repository, const std::string& packageName);

#endif

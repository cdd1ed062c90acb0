#ifndef MORDIVAL_PACKAGES_REPOSITORY_H
#define MORDIVAL_PACKAGES_REPOSITORY_H

// Every package the installer knows about: the installed ones, the product's,
// the update and repository-metadata ones, extension catalog items and the
// dummies the system makes itself, each brought in by a Source.
//
// On top of the package list the repository keeps lazily rebuilt indexes:
// packages by name and all provides of all packages (keyed by capability
// name or file path), both sorted arrays searched by halving; who conflicts
// with and who obsoletes whom; and every package's requires resolved against
// the provides. Changing the list only marks the indexes stale; the next
// lookup rebuilds what it needs, so a burst of additions costs one rebuild.
//
// The repository holds packages and sources by plain pointer and destroys
// neither: packages dropped from the list stay alive because the resolver's
// lists, its reasons and the indexes may still point at them. Copying a
// repository copies every member (stale marks included) and shares the
// packages and sources.
//
// One thread uses a repository at a time; it takes no locks. Long rebuilds
// and reads poll the cancellation checkpoint.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "packages/Dependency.h"
#include "packages/Package.h"

class Source;

// A sequence of non-owning package pointers: resolved lists, install lists,
// install groups.
typedef std::vector<Package*> cpkgs_t;

class Repository {
public:
    // How Repository::addFromCache treats a record of a package that the
    // source has already delivered.
    enum dups_mode_t {
        dups_append = 0,   // every record is a package of its own
        dups_replace = 2,  // a full record replaces the brief one of the same
                           // name, version and architecture from the same source
    };

    // The packages of one lookup, in a fixed order; iterate with range-for.
    class PackageRange {
    public:
        typedef std::vector<Package*>::const_iterator const_iterator;
        PackageRange() = default;
        PackageRange(const_iterator b, const_iterator e) : begin_(b), end_(e) {}
        const_iterator begin() const { return begin_; }
        const_iterator end() const { return end_; }
        bool empty() const { return begin_ == end_; }
        std::size_t size() const { return static_cast<std::size_t>(end_ - begin_); }

    private:
        const_iterator begin_{};
        const_iterator end_{};
    };

    // The provides that share one key (capability name or file path), the
    // last added first. Callers still test each with Dependency::matches for
    // versions.
    class ProvideRange {
    public:
        typedef std::vector<DependencyPtr>::const_iterator const_iterator;
        ProvideRange() = default;
        ProvideRange(const_iterator b, const_iterator e) : begin_(b), end_(e) {}
        const_iterator begin() const { return begin_; }
        const_iterator end() const { return end_; }
        bool empty() const { return begin_ == end_; }

    private:
        const_iterator begin_{};
        const_iterator end_{};
    };

    // All provides of a package list, grouped by key: capability names
    // first, each group in the reverse of the order the packages and their
    // provides were added, then file paths the same way. Each group is found
    // by halving over a parallel array of keys (the interned name, or the
    // interned directory and base name).
    class ProvidesIndex {
    public:
        // Replaces what was there by the provides of the packages; polls the
        // cancellation checkpoint between packages.
        void assign(const std::vector<Package*>& packages);
        // The group sharing the dependency's key; empty for none.
        ProvideRange find(const Dependency& dependency) const;
        void clear();

    private:
        std::vector<DependencyPtr> provides_;  // the named ones, then the files
        std::vector<const char*> names_;       // the key of each named one
        std::vector<std::pair<const char*, const char*>> paths_;  // of each file, after the named ones
    };

    // One relation between packages (P conflicts with Q, P obsoletes Q, ...):
    // for each P the Qs in the order entered, with a hash set of the pairs so
    // that "each pair once" costs no scan.
    class Relation {
    public:
        // Enters P -> Q unless the pair is there already; true when entered.
        bool addOnce(const Package* p, Package* q);
        // Enters P -> Q even when the pair is there already.
        void add(const Package* p, Package* q);
        bool contains(const Package* p, const Package* q) const;
        PackageRange get(const Package* p) const;
        void clear();

    private:
        struct PairHash {
            std::size_t operator()(const std::pair<const Package*, const Package*>& k) const {
                return std::hash<const void*>()(k.first) * 31u + std::hash<const void*>()(k.second);
            }
        };
        std::unordered_map<const Package*, std::vector<Package*>> targets_;
        std::unordered_set<std::pair<const Package*, const Package*>, PairHash> pairs_;
    };

    // A relation made in one go and only read afterwards: all pairs in one
    // array grouped by P, and a sorted table of where each P's group starts.
    // Holds the requirers of every provider of a large index at a fraction
    // of what a hash-based Relation would take.
    class FrozenRelation {
    public:
        // The pairs keys[k] -> values[v] for each (k, v) of `pairs`; each
        // key's values stay in the order given. Replaces what was there.
        void assign(const std::vector<const Package*>& keys, const std::vector<Package*>& values,
                    const std::deque<std::pair<std::uint32_t, std::uint32_t>>& pairs);
        PackageRange get(const Package* p) const;
        void clear();

    private:
        std::vector<Package*> targets_;
        std::vector<std::pair<const Package*, std::size_t>> starts_;  // by P's address
    };

    // Empty, all indexes stale.
    Repository();
    ~Repository();
    Repository(const Repository&) = default;
    Repository& operator=(const Repository&) = default;

    // ---- sources ----

    // Reads the brief package list of every source that has not delivered it.
    void readBrief();
    // Reads the brief list where missing, then the full list of every source
    // that has not delivered it.
    void readFull();

    // ---- adding and dropping packages ----

    // Appends the package and records its source; false (nothing changed)
    // when the package object is already listed.
    bool addPackage(Package* p, Source* source);
    // Reads package cache records to the end of the stream; each package gets
    // the kind and the source given.
    void addFromCache(FILE* in, Package::type_t kind, dups_mode_t mode, Source* source);
    // Drops every package that is not installed ('s') from the list.
    void keepSystemPackagesOnly();
    // Moves every removed package ('z') from the list into removedPackages.
    void purgeRemovedPackages();
    // The dummy package "dummy_obsoleter_<name>" that obsoletes the name, so
    // that the resolver can plan the removal of its installed packages; made
    // on the first request, the same package afterwards.
    Package* addRemoverFor(const std::string& name);

    // ---- lookups by name ----

    // The packages of that (interned) name.
    PackageRange findByName(const char* internedName);
    // The first package of the name with an equal version and that
    // architecture text; null when none.
    Package* findExact(const char* internedName, const Version& version, const std::string& arch);
    // The package of the name with the highest version (the first met among
    // equal ones); null when none.
    Package* findNewestByName(const std::string& name);
    // The same among the packages of the name that the predicate accepts.
    Package* findNewestMatching(const std::string& name, const Package::Predicate& predicate);
    // The installed package of the name with the highest version; null when
    // none is installed.
    Package* findNewest(const char* internedName);

    // ---- lookups by dependency ----

    // The cached provides sharing the dependency's key, rebuilding the cache
    // when stale.
    ProvideRange regenProvides(const DependencyPtr& dependency);
    // The package with the highest version that provides the bare capability
    // name `text`; null when none (and for a text with a relation).
    Package* findNewestProvider(const std::string& text);
    // The packages an obsolete hits: the owners of the provides it matches,
    // then the installed packages whose own name and version it matches (a
    // package may come twice).
    std::vector<Package*> obsoleteTargets(const DependencyPtr& obsolete);

    // ---- relations ----

    PackageRange getConflicts(const Package* p);     // what P conflicts with
    PackageRange getConflictedBy(const Package* q);  // who conflicts with Q
    bool isConflicting(const Package* p, const Package* q);
    PackageRange getObsoletedBy(const Package* p);  // what P obsoletes
    PackageRange getObsoleters(const Package* q);   // who obsoletes Q
    PackageRange getRequirers(const Package* p);    // whose requires P satisfies

    // ---- requires resolution ----

    // Resolves every package's requires against all provides, whatever the
    // stale mark says; returns 0.
    int resolve();
    void resolveRequires();

    // ---- download ----

    // Fetches the files of the listed packages whose source is downloadable,
    // with progress (defined with the download machinery).
    void downloadPackages(const cpkgs_t& list);

    // ---- members ----

    std::vector<Package*> pkgList;
    // For a package that is not installed, the first of its requires found
    // without provider. Filled by requires resolution, never emptied.
    std::map<Package*, DependencyPtr> unresolvedRequires;
    std::set<Source*> sources;
    std::set<Package*> removedPackages;
    std::map<std::string, Package*> removers;
    FrozenRelation requiredBy;  // providing package -> each package it satisfies
    bool requiresDirty;
    Relation conflicts;    // P -> every Q that P conflicts with
    Relation conflictedBy; // Q -> every P that conflicts with Q
    bool conflictsDirty;
    Relation obsoletes;    // P -> every Q that P obsoletes
    Relation obsoletedBy;  // Q -> every P that obsoletes Q
    bool obsoletesDirty;
    // The listed packages (removers aside) by the address of their interned
    // name, each name's packages in list order.
    std::vector<Package*> namesCache;
    bool namesDirty;
    ProvidesIndex providesCache;
    bool providesDirty;

private:
    // The members of pkgList, so that "already listed" is a hash lookup.
    std::unordered_set<const Package*> listed_;

    void markAllDirty();
    void appendPackage(Package* p);
    void updateNamesCache();
    // The packages of the name in the names cache as it stands, fresh or not.
    PackageRange cachedByName(const char* internedName) const;
    void regenConflicts();
    void regenObsoletes();
    void regenRequires();
    void addConflictsOf(Package* p);
    void addFileConflictsOf(Package* p);
    void addObsoletesOf(Package* p);
};

#endif

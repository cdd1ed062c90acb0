#include "packages/Repository.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <cstring>
#include <memory>
#include <sstream>

#include "common/Log.h"
#include "common/error.h"
#include "common/intern_string.h"
#include "common/termination.h"
#include "packages/Source.h"

// ---- Repository::Relation ----

bool Repository::Relation::addOnce(const Package* p, Package* q) {
    if (!pairs_.insert(std::make_pair(p, static_cast<const Package*>(q))).second) return false;
    targets_[p].push_back(q);
    return true;
}

void Repository::Relation::add(const Package* p, Package* q) {
    pairs_.insert(std::make_pair(p, static_cast<const Package*>(q)));
    targets_[p].push_back(q);
}

bool Repository::Relation::contains(const Package* p, const Package* q) const {
    return pairs_.count(std::make_pair(p, q)) != 0;
}

Repository::PackageRange Repository::Relation::get(const Package* p) const {
    auto it = targets_.find(p);
    if (it == targets_.end()) return PackageRange();
    return PackageRange(it->second.begin(), it->second.end());
}

void Repository::Relation::clear() {
    targets_.clear();
    pairs_.clear();
}

// ---- Repository::FrozenRelation ----

void Repository::FrozenRelation::assign(const std::vector<const Package*>& keys, const std::vector<Package*>& values,
                                       const std::deque<std::pair<std::uint32_t, std::uint32_t>>& pairs) {
    clear();
    // The keys by address, then each key's group where its rank puts it,
    // filled in the order of the pairs.
    std::vector<std::uint32_t> byAddress(keys.size());
    for (std::uint32_t k = 0; k < byAddress.size(); ++k) byAddress[k] = k;
    std::sort(byAddress.begin(), byAddress.end(),
              [&keys](std::uint32_t a, std::uint32_t b) { return std::less<const Package*>()(keys[a], keys[b]); });
    std::vector<std::size_t> next(keys.size(), 0);  // by key: where its next value goes
    for (const auto& pair : pairs) ++next[pair.first];
    starts_.reserve(keys.size());
    std::size_t start = 0;
    for (std::uint32_t k : byAddress) {
        const std::size_t count = next[k];
        if (count == 0) continue;
        starts_.emplace_back(keys[k], start);
        next[k] = start;
        start += count;
    }
    targets_.resize(pairs.size());
    for (const auto& pair : pairs) targets_[next[pair.first]++] = values[pair.second];
}

Repository::PackageRange Repository::FrozenRelation::get(const Package* p) const {
    auto it = std::lower_bound(starts_.begin(), starts_.end(), p,
                               [](const std::pair<const Package*, std::size_t>& entry, const Package* key) {
                                   return std::less<const Package*>()(entry.first, key);
                               });
    if (it == starts_.end() || it->first != p) return PackageRange();
    const std::size_t end = it + 1 == starts_.end() ? targets_.size() : (it + 1)->second;
    return PackageRange(targets_.begin() + static_cast<std::ptrdiff_t>(it->second),
                        targets_.begin() + static_cast<std::ptrdiff_t>(end));
}

void Repository::FrozenRelation::clear() {
    std::vector<Package*>().swap(targets_);
    std::vector<std::pair<const Package*, std::size_t>>().swap(starts_);
}

// ---- Repository::ProvidesIndex ----

namespace {

// The key of a file provide: its interned directory and base name.
typedef std::pair<const char*, const char*> PathKey;

bool pathLess(const PathKey& a, const PathKey& b) {
    std::less<const char*> less;
    if (a.first != b.first) return less(a.first, b.first);
    return less(a.second, b.second);
}

}  // namespace

void Repository::ProvidesIndex::assign(const std::vector<Package*>& packages) {
    clear();
    // Gathered from the last package's last provide back to the first one,
    // numbered in that order; sorting by key and number then leaves each
    // group newest first.
    std::vector<DependencyPtr> named, files;
    std::vector<std::pair<const char*, std::uint32_t>> nameOrder;
    std::vector<std::pair<PathKey, std::uint32_t>> pathOrder;
    for (auto p = packages.rbegin(); p != packages.rend(); ++p) {
        check_canceled();
        const std::vector<DependencyPtr>& provides = (*p)->providesList();
        for (auto provide = provides.rbegin(); provide != provides.rend(); ++provide) {
            if (const auto* logical = dynamic_cast<const DependencyLogical*>(provide->get())) {
                nameOrder.emplace_back(logical->internedName(), static_cast<std::uint32_t>(named.size()));
                named.push_back(*provide);
            } else if (const auto* file = dynamic_cast<const DependencyFile*>(provide->get())) {
                pathOrder.emplace_back(PathKey(file->directory(), file->baseName()),
                                       static_cast<std::uint32_t>(files.size()));
                files.push_back(*provide);
            }
        }
    }
    std::sort(nameOrder.begin(), nameOrder.end(),
              [](const std::pair<const char*, std::uint32_t>& a, const std::pair<const char*, std::uint32_t>& b) {
                  if (a.first != b.first) return std::less<const char*>()(a.first, b.first);
                  return a.second < b.second;
              });
    std::sort(pathOrder.begin(), pathOrder.end(),
              [](const std::pair<PathKey, std::uint32_t>& a, const std::pair<PathKey, std::uint32_t>& b) {
                  if (a.first != b.first) return pathLess(a.first, b.first);
                  return a.second < b.second;
              });
    provides_.reserve(named.size() + files.size());
    names_.reserve(nameOrder.size());
    for (const auto& entry : nameOrder) {
        names_.push_back(entry.first);
        provides_.push_back(std::move(named[entry.second]));
    }
    paths_.reserve(pathOrder.size());
    for (const auto& entry : pathOrder) {
        paths_.push_back(entry.first);
        provides_.push_back(std::move(files[entry.second]));
    }
}

Repository::ProvideRange Repository::ProvidesIndex::find(const Dependency& dependency) const {
    if (const auto* logical = dynamic_cast<const DependencyLogical*>(&dependency)) {
        const auto group = std::equal_range(names_.begin(), names_.end(), logical->internedName(),
                                            std::less<const char*>());
        return ProvideRange(provides_.begin() + (group.first - names_.begin()),
                            provides_.begin() + (group.second - names_.begin()));
    }
    if (const auto* file = dynamic_cast<const DependencyFile*>(&dependency)) {
        const auto group =
            std::equal_range(paths_.begin(), paths_.end(), PathKey(file->directory(), file->baseName()), pathLess);
        const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(names_.size());
        return ProvideRange(provides_.begin() + offset + (group.first - paths_.begin()),
                            provides_.begin() + offset + (group.second - paths_.begin()));
    }
    return ProvideRange();
}

void Repository::ProvidesIndex::clear() {
    std::vector<DependencyPtr>().swap(provides_);
    std::vector<const char*>().swap(names_);
    std::vector<PathKey>().swap(paths_);
}

// ---- construction ----

Repository::Repository()
    : requiresDirty(true),
      conflictsDirty(true),
      obsoletesDirty(true),
      namesDirty(true),
      providesDirty(true) {}

Repository::~Repository() = default;

void Repository::markAllDirty() {
    requiresDirty = conflictsDirty = obsoletesDirty = namesDirty = providesDirty = true;
}

// ---- sources ----

void Repository::readBrief() {
    Log::Record(1, true) << "repository: Get brief packages info for all sources";
    // A copy: a source's read must not invalidate the walk.
    const std::set<Source*> current = sources;
    for (Source* s : current) {
        if (s->briefLoaded) continue;
        s->doGetBrief();
        s->briefLoaded = true;
    }
}

void Repository::readFull() {
    Log::Record(1, true) << "repository: Get full packages info for all sources";
    const std::set<Source*> current = sources;
    for (Source* s : current) {
        if (!s->briefLoaded) {
            s->doGetBrief();
            s->briefLoaded = true;
        }
        if (!s->fullLoaded) {
            s->doGetFull();
            s->fullLoaded = true;
        }
    }
}

// ---- adding and dropping packages ----

void Repository::appendPackage(Package* p) {
    pkgList.push_back(p);
    listed_.insert(p);
}

bool Repository::addPackage(Package* p, Source* source) {
    if (listed_.count(p)) return false;
    appendPackage(p);
    p->setSource(source);
    markAllDirty();
    return true;
}

void Repository::addFromCache(FILE* in, Package::type_t kind, dups_mode_t mode, Source* source) {
    if (mode != dups_append) updateNamesCache();
    // Where a package that replaced a listed one sits in the list, and which
    // package replaced which: a second identical record in the same stream
    // then replaces the first one's package instead of adding a copy.
    std::unordered_map<const Package*, std::size_t> position;
    std::unordered_map<const Package*, Package*> replacedBy;
    if (mode != dups_append) {
        position.reserve(pkgList.size());
        for (std::size_t i = 0; i < pkgList.size(); ++i) position[pkgList[i]] = i;
    }

    int lineCounter = 0;
    for (;;) {
        int c;
        do {
            c = std::fgetc(in);
        } while (c != EOF && std::isspace(c));
        if (c == EOF) break;
        std::ungetc(c, in);
        check_canceled();

        Package* p = Package::createFromCache(in, lineCounter);
        p->setType(kind);
        p->setSource(source);

        Package* duplicate = nullptr;
        if (mode == dups_replace) {
            for (Package* e : cachedByName(p->name())) {
                if (e->source() != source || std::strcmp(e->arch(), p->arch()) != 0) continue;
                if (!version_equal(e->version(), p->version())) continue;
                duplicate = e;
                break;
            }
            // Follow earlier replacements to the package now listed.
            while (duplicate) {
                auto next = replacedBy.find(duplicate);
                if (next == replacedBy.end()) break;
                duplicate = next->second;
            }
        }

        if (duplicate && position.count(duplicate)) {
            duplicate->copyDependenciesFrom(*p);
            // The new record's dependencies name it as their master; the
            // list must hold the object they point back to.
            const std::size_t at = position[duplicate];
            pkgList[at] = p;
            listed_.erase(duplicate);
            listed_.insert(p);
            position.erase(duplicate);
            position[p] = at;
            replacedBy[duplicate] = p;
        } else {
            if (mode != dups_append) position[p] = pkgList.size();
            appendPackage(p);
        }
        // At once, not at the end: when a later record fails or the run is
        // cancelled, the packages read so far stay and must not be missing
        // from indexes that claim to be fresh. The replacing mode reads the
        // names cache directly, so marking it stale does not rebuild it.
        markAllDirty();
    }
    markAllDirty();
}

void Repository::keepSystemPackagesOnly() {
    std::vector<Package*> kept;
    kept.reserve(pkgList.size());
    for (Package* p : pkgList) {
        if (p->type() == 's')
            kept.push_back(p);
        else
            listed_.erase(p);
    }
    pkgList.swap(kept);
    markAllDirty();
}

void Repository::purgeRemovedPackages() {
    std::vector<Package*> kept;
    kept.reserve(pkgList.size());
    for (Package* p : pkgList) {
        if (p->type() == 'z') {
            removedPackages.insert(p);
            listed_.erase(p);
        } else {
            kept.push_back(p);
        }
    }
    pkgList.swap(kept);
}

Package* Repository::addRemoverFor(const std::string& name) {
    auto known = removers.find(name);
    if (known != removers.end()) return known->second;

    Package* remover = new Package("dummy_obsoleter_" + name, "0.0");
    remover->setType('d');
    remover->setFileName("dummy_remover_for_" + name);
    remover->addObsolete(name);
    appendPackage(remover);
    addObsoletesOf(remover);
    Log::Record(3, true) << "addRemoverFor: add package for obsolete " << name;
    removers[name] = remover;
    return remover;
}

// ---- lookups by name ----

namespace {

bool nameAddressLess(const Package* a, const Package* b) { return std::less<const char*>()(a->name(), b->name()); }

}  // namespace

void Repository::updateNamesCache() {
    Log::Record(2, true) << " (update package names cache) ";
    // Exactly the list's size: the cache lives as long as the repository.
    std::vector<Package*>(pkgList).swap(namesCache);
    std::stable_sort(namesCache.begin(), namesCache.end(), nameAddressLess);
    namesDirty = false;
}

Repository::PackageRange Repository::cachedByName(const char* internedName) const {
    struct NameLess {
        bool operator()(const Package* p, const char* name) const { return std::less<const char*>()(p->name(), name); }
        bool operator()(const char* name, const Package* p) const { return std::less<const char*>()(name, p->name()); }
    };
    const auto group = std::equal_range(namesCache.begin(), namesCache.end(), internedName, NameLess());
    return PackageRange(group.first, group.second);
}

Repository::PackageRange Repository::findByName(const char* internedName) {
    if (namesDirty) updateNamesCache();
    return cachedByName(internedName);
}

Package* Repository::findExact(const char* internedName, const Version& version, const std::string& arch) {
    for (Package* p : findByName(internedName)) {
        if (version_equal(p->version(), version) && arch == p->arch()) return p;
    }
    return nullptr;
}

Package* Repository::findNewestByName(const std::string& name) {
    Package* best = nullptr;
    for (Package* p : findByName(intern_string(name))) {
        if (!best || version_greater(p->version(), best->version())) best = p;
    }
    return best;
}

Package* Repository::findNewestMatching(const std::string& name, const Package::Predicate& predicate) {
    Package* best = nullptr;
    for (Package* p : findByName(intern_string(name))) {
        if (!predicate.accept(p)) continue;
        if (!best || version_greater(p->version(), best->version())) best = p;
    }
    return best;
}

Package* Repository::findNewest(const char* internedName) {
    // The last of the installed packages in ascending version order; a
    // linear scan, because a version rule is not a strict weak ordering that
    // a sort could rely on. Among equal versions the last met wins, as it
    // would after a stable sort.
    Package* best = nullptr;
    for (Package* p : findByName(internedName)) {
        if (p->type() != 's') continue;
        if (!best || version_order(p->version(), best->version()) >= 0) best = p;
    }
    return best;
}

// ---- lookups by dependency ----

Repository::ProvideRange Repository::regenProvides(const DependencyPtr& dependency) {
    if (providesDirty) {
        Log::Record(2, true) << "Regenerate packages provides cache.";
        providesCache.assign(pkgList);
        providesDirty = false;
    }
    if (!dependency) return ProvideRange();
    return providesCache.find(*dependency);
}

Package* Repository::findNewestProvider(const std::string& text) {
    DependencyPtr wanted(new DependencyLogical(text, nullptr));
    Package* best = nullptr;
    for (const DependencyPtr& provide : regenProvides(wanted)) {
        if (provide->name() != text) continue;
        Package* master = provide->master();
        if (!master || master == Dependency::dummyMaster()) continue;
        if (!best || version_greater(master->version(), best->version())) best = master;
    }
    return best;
}

// ---- conflicts ----

void Repository::regenConflicts() {
    Log::Record(2, true) << "(regen conflicts cache) ";
    conflicts.clear();
    conflictedBy.clear();
    conflictsDirty = false;
    for (Package* p : pkgList) {
        addConflictsOf(p);
        addFileConflictsOf(p);
    }
}

void Repository::addConflictsOf(Package* p) {
    for (const DependencyPtr& conflict : p->conflictsList()) {
        for (const DependencyPtr& provide : regenProvides(conflict)) {
            if (!conflict->matches(provide)) continue;
            Package* q = provide->master();
            if (conflicts.addOnce(p, q)) conflictedBy.add(q, p);
        }
    }
}

void Repository::addFileConflictsOf(Package* p) {
    for (const DependencyPtr& provide : p->providesList()) {
        const DependencyFile* file = dynamic_cast<const DependencyFile*>(provide.get());
        if (!file || file->isDirectory()) continue;
        for (const DependencyPtr& other : regenProvides(provide)) {
            const DependencyFile* otherFile = dynamic_cast<const DependencyFile*>(other.get());
            if (!otherFile) throw internalError("Repository", 535);
            Package* q = other->master();
            if (q->name() == p->name()) {
                // Two builds of one package: either the same architecture, or
                // the same version for another one (multilib pairs).
                if (std::strcmp(q->arch(), p->arch()) == 0) continue;
                if (version_equal(p->version(), q->version())) continue;
            }
            if (conflicts.contains(p, q)) continue;
            if (file->md5Text() == otherFile->md5Text() && std::strcmp(file->linkText(), otherFile->linkText()) == 0)
                continue;
            {
                Log::Record record(3, true);
                record << "Warning: packages conflict by files detected: package " << p->fullName()
                       << "\n  conflict with package " << q->fullName() << "\n  both have file ";
                std::ostringstream printed;
                file->print(printed);
                record << printed.str() << " with different md5 sum.";
            }
            conflicts.add(p, q);
            conflictedBy.add(q, p);
        }
    }
}

Repository::PackageRange Repository::getConflicts(const Package* p) {
    if (conflictsDirty) regenConflicts();
    return conflicts.get(p);
}

Repository::PackageRange Repository::getConflictedBy(const Package* q) {
    if (conflictsDirty) regenConflicts();
    return conflictedBy.get(q);
}

bool Repository::isConflicting(const Package* p, const Package* q) {
    if (conflictsDirty) regenConflicts();
    return conflicts.contains(p, q);
}

// ---- obsoletes ----

void Repository::regenObsoletes() {
    Log::Record(2, true) << "(regen obsoletes cache) ";
    obsoletes.clear();
    obsoletedBy.clear();
    obsoletesDirty = false;
    for (Package* p : pkgList) addObsoletesOf(p);
}

void Repository::addObsoletesOf(Package* p) {
    for (const DependencyPtr& obsolete : p->obsoletesList()) {
        for (Package* q : obsoleteTargets(obsolete)) {
            if (q->name() == p->name()) continue;
            if (obsoletes.addOnce(p, q)) obsoletedBy.add(q, p);
        }
    }
}

std::vector<Package*> Repository::obsoleteTargets(const DependencyPtr& obsolete) {
    std::vector<Package*> found;
    for (const DependencyPtr& provide : regenProvides(obsolete))
        if (obsolete->matches(provide)) found.push_back(provide->master());
    // dpkg lists only what a package declares under Provides, never the
    // package itself, so an installed Debian package is in the provides
    // index only by those names. An obsolete by name (the removal apt plans
    // is one) must still find it: its own provide is matched too.
    const auto* logical = dynamic_cast<const DependencyLogical*>(obsolete.get());
    if (!logical) return found;
    for (Package* q : findByName(logical->internedName()))
        if (q->type() == 's' && obsolete->matches(q->selfProvide().get())) found.push_back(q);
    return found;
}

Repository::PackageRange Repository::getObsoletedBy(const Package* p) {
    if (obsoletesDirty) regenObsoletes();
    return obsoletes.get(p);
}

Repository::PackageRange Repository::getObsoleters(const Package* q) {
    if (obsoletesDirty) regenObsoletes();
    return obsoletedBy.get(q);
}

// ---- requires ----

Repository::PackageRange Repository::getRequirers(const Package* p) {
    if (requiresDirty) resolveRequires();
    return requiredBy.get(p);
}

int Repository::resolve() {
    resolveRequires();
    return 0;
}

void Repository::resolveRequires() {
    Log::Record(3, true) << "Resolve requires dependencies in repository.";
    requiredBy.clear();
    requiresDirty = false;

    // Who requires whom, gathered first as pairs of numbers (provider, index
    // of the requirer in the list) and frozen into the index at the end (or
    // at a cancellation, with what was found so far).
    std::vector<const Package*> providers;
    std::unordered_map<const Package*, std::uint32_t> providerNumbers;
    // A deque: hundreds of thousands of pairs, gathered without a doubling
    // array's spare room or copies.
    std::deque<std::pair<std::uint32_t, std::uint32_t>> requirers;
    std::vector<Package*> masters;  // the current package's providers
    std::size_t i = 0;
    // Each provider lists a package once, whatever number of its requires it
    // satisfies.
    auto addRequirers = [&] {
        std::sort(masters.begin(), masters.end(), std::less<Package*>());
        masters.erase(std::unique(masters.begin(), masters.end()), masters.end());
        for (Package* q : masters) {
            auto number = providerNumbers.emplace(q, static_cast<std::uint32_t>(providers.size()));
            if (number.second) providers.push_back(q);
            requirers.emplace_back(number.first->second, static_cast<std::uint32_t>(i));
        }
        masters.clear();
    };
    auto freeze = [&] {
        // The numbering is done with; its room goes before the index is made.
        std::unordered_map<const Package*, std::uint32_t>().swap(providerNumbers);
        requiredBy.assign(providers, pkgList, requirers);
    };
    std::vector<DependencyPtr> found;
    // The current package's requires that it meets itself: it needs nothing
    // from outside for them. They go in one pass when the package is done (a
    // record may repeat one many times, and erasing each where it stands
    // would move all the others every time).
    std::vector<bool> inside;
    bool anyInside = false;
    auto dropInside = [&] {
        if (anyInside) pkgList[i]->removeRequires(inside);
        anyInside = false;
    };
    try {
        for (i = 0; i < pkgList.size(); ++i) {
            check_canceled();
            Package* p = pkgList[i];
            inside.assign(p->requiresList().size(), false);
            for (unsigned j = 0; DependencyPtr require = p->getRequire(j); ++j) {
                require->clearResolvers();
                found.clear();
                bool satisfiedInside = false;
                for (const DependencyPtr& provide : regenProvides(require)) {
                    if (!require->matches(provide)) continue;
                    Package* q = provide->master();
                    if (q == p) {
                        satisfiedInside = true;
                        break;
                    }
                    if (q->name() == p->name()) continue;
                    found.push_back(provide);
                }
                if (satisfiedInside) {
                    inside[j] = true;
                    anyInside = true;
                    continue;
                }
                if (found.empty()) {
                    std::ostringstream printed;
                    require->print(printed);
                    if (!isRpmlibCapability(printed.str())) {
                        Log::Record(1, true) << "Warning: unresolved requires '" << printed.str() << "' from "
                                             << p->fullName();
                        if (p->type() != 's' && !unresolvedRequires.count(p)) unresolvedRequires[p] = require;
                    }
                } else {
                    for (const DependencyPtr& provide : found) {
                        require->addResolver(provide);
                        masters.push_back(provide->master());
                    }
                }
            }
            dropInside();
            addRequirers();
        }
    } catch (...) {
        if (i < pkgList.size()) {
            dropInside();
            addRequirers();
        }
        freeze();
        throw;
    }
    freeze();
}

#ifndef MORDIVAL_TESTS_PACKAGES_RESOLVER_TEST_SUPPORT_H
#define MORDIVAL_TESTS_PACKAGES_RESOLVER_TEST_SUPPORT_H

// Small package universes for the resolver tests, a one-call resolution with
// everything a test wants to look at, and the invariants of a resolved set
// checked from the package data alone (not through the resolver's own
// lookups): every requirement of the result is met inside the result or by an
// installed package that stays, and no two packages that stay conflict.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/Log.h"
#include "common/error.h"
#include "packages/Dependency.h"
#include "packages/Package.h"
#include "packages/PkgManager.h"
#include "packages/Repository.h"
#include "tests/common/capture_support.h"

namespace resolver_test {

// One package under construction; every package provides "name = version",
// as package headers do.
class PackageDraft {
public:
    explicit PackageDraft(Package* p) : p_(p) {}
    PackageDraft& req(const std::string& t) { return p_->addRequire(t), *this; }
    PackageDraft& prov(const std::string& t) { return p_->addProvide(t), *this; }
    PackageDraft& conf(const std::string& t) { return p_->addConflict(t), *this; }
    PackageDraft& obs(const std::string& t) { return p_->addObsolete(t), *this; }
    PackageDraft& size(std::int64_t bytes) { return p_->setFileSize(bytes), *this; }
    Package* get() const { return p_; }
    operator Package*() const { return p_; }

private:
    Package* p_;
};

class Universe {
public:
    // Packages live as long as the process, as in the program.
    PackageDraft add(const std::string& name, const std::string& version, char kind = 'u', const std::string& arch = "x86_64") {
        Package* p = new Package(name, version);
        p->setType(kind);
        p->setArchExact(arch);
        p->addProvide(name + " = " + version);
        repo.addPackage(p, nullptr);
        return PackageDraft(p);
    }
    // The package of that name, version and arch (the first when several).
    Package* find(const std::string& name, const std::string& version, const std::string& arch = "x86_64") {
        for (Package* p : repo.pkgList)
            if (name == p->name() && p->hasVersion() && p->version().toString() == version && arch == p->arch())
                return p;
        ADD_FAILURE() << "no package " << name << "-" << version << "." << arch;
        return nullptr;
    }

    Repository repo;
};

struct Outcome {
    bool ok = false;
    int errorClass = 0;
    std::string errorText;
    std::vector<Package*> list;  // the resolver's result (or the list as left after a failure)
    std::string report;          // dependencyReport() when problems were written
    PkgManager::Statistics stats;

    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (Package* p : list) all.push_back(p->fullName());
        return all;
    }
    std::set<std::string> nameSet() const {
        std::vector<std::string> all = names();
        return std::set<std::string>(all.begin(), all.end());
    }
    std::set<std::string> removed() const {  // names whose removal was planned
        std::set<std::string> all;
        for (Package* p : list)
            if (p->type() == 'd' && p->getObsolete(0)) all.insert(p->getObsolete(0)->name());
        return all;
    }
};

struct Settings {
    PkgManager::Options options;
    std::string arch = "x86_64";
    std::set<std::string> preferred;
    bool blackListUnresolved = true;
};

inline Outcome resolve(Universe& u, const std::vector<Package*>& start, const Settings& s = Settings()) {
    u.repo.resolve();
    Outcome out;
    out.list = start;
    PkgManager resolver(u.repo, out.list, s.options);
    resolver.os_arch = s.arch;
    resolver.setPreferredPackageNames(s.preferred);
    try {
        if (s.blackListUnresolved) resolver.blackListUnresolved();
        resolver.findNecessaryPackages(false);
        resolver.calculateStatistics(out.stats);
        out.ok = true;
    } catch (const error& e) {
        out.errorClass = e.cls;
        out.errorText = e.text();
        if (!resolver.problemReports.empty()) out.report = resolver.dependencyReport();
    }
    return out;
}

using LogCapture = test_support::FileLogCapture;

// ---- invariants ----

// Whether an installed package q stays after the result is installed: no
// package of the result replaces it (same name, any architecture that is not
// a twin of another version) or obsoletes it.
inline bool stays(const Package* q, const std::vector<Package*>& result) {
    for (const Package* p : result) {
        if (p == q) return true;
    }
    for (const Package* p : result) {
        if (p->name() == q->name() && std::strcmp(p->arch(), q->arch()) == 0) return false;
        for (const DependencyPtr& o : p->obsoletesList()) {
            if (p->name() != q->name() && (q->isProviding(o.get()) || o->isSatisfiedBy(*q))) return false;
        }
    }
    return true;
}

// The set that exists after installation: the result and the installed
// packages that stay (dummies excluded).
inline std::vector<Package*> afterInstall(Repository& repo, const std::vector<Package*>& result) {
    std::vector<Package*> all;
    std::set<const Package*> seen;
    for (Package* p : result)
        if (p->type() != 'd' && seen.insert(p).second) all.push_back(p);
    for (Package* q : repo.pkgList)
        if (q->type() == 's' && !seen.count(q) && stays(q, result)) {
            seen.insert(q);
            all.push_back(q);
        }
    return all;
}

// Empty when the invariants hold, else the first broken one.
inline std::string checkInvariants(Repository& repo, const std::vector<Package*>& result) {
    const std::vector<Package*> present = afterInstall(repo, result);
    // Providers by capability name, for large universes.
    std::multimap<std::string, Package*> byProvide;
    for (Package* p : present)
        for (const DependencyPtr& prov : p->providesList()) byProvide.emplace(prov->name(), p);

    for (Package* p : result) {
        if (p->type() == 'd' || p->type() == 's') continue;
        for (const DependencyPtr& d : p->requiresList()) {
            bool met = false;
            auto range = byProvide.equal_range(d->name());
            for (auto it = range.first; it != range.second && !met; ++it) {
                Package* q = it->second;
                if (q != p && q->name() != p->name() && q->isProviding(d.get())) met = true;
            }
            if (!met) {
                std::ostringstream os;
                os << "requirement '" << *d << "' of " << p->fullName() << " is not met";
                return os.str();
            }
        }
    }
    for (Package* p : present) {
        for (const DependencyPtr& c : p->conflictsList()) {
            auto range = byProvide.equal_range(c->name());
            for (auto it = range.first; it != range.second; ++it) {
                Package* q = it->second;
                if (q != p && q->isProviding(c.get())) {
                    std::ostringstream os;
                    os << p->fullName() << " conflicts with " << q->fullName() << " ('" << *c << "')";
                    return os.str();
                }
            }
        }
    }
    std::map<std::string, const Package*> byNameArch;
    for (Package* p : result) {
        if (p->type() == 'd') continue;
        const std::string key = std::string(p->name()) + "." + p->arch();
        auto known = byNameArch.find(key);
        if (known != byNameArch.end() && known->second != p)
            return "two versions of " + key + ": " + known->second->fullName() + " and " + p->fullName();
        byNameArch[key] = p;
    }
    return std::string();
}

// ---- generated universes ----

// A random universe of n package names with a fixed seed: versions 1 to 3,
// some names installed in an older version, some with an i686 twin, virtual
// capabilities with several providers, versioned requirements, conflicts and
// obsoletes. Requirements point to higher-numbered names mostly, so that
// chains and diamonds form; some point back, so that cycles form too.
struct Generated {
    std::vector<Package*> start;
    Settings settings;
};

inline Generated generate(Universe& u, unsigned seed, int n, int startCount = 3) {
    std::mt19937 rng(seed);
    auto chance = [&rng](int percent) { return static_cast<int>(rng() % 100) < percent; };
    auto pick = [&rng](int count) { return static_cast<int>(rng() % static_cast<unsigned>(count)); };
    const int caps = n / 8 + 1;

    Generated g;
    g.settings.options.removePackagesTree = chance(50);
    g.settings.options.upgradeSystemPackages = chance(30);
    g.settings.blackListUnresolved = chance(70);
    for (int i = 0; i < n; ++i)
        if (chance(10)) g.settings.preferred.insert("p" + std::to_string(i));

    std::vector<Package*> candidates;
    for (int i = 0; i < n; ++i) {
        const std::string name = "p" + std::to_string(i);
        const int versions = 1 + pick(2);
        const bool installed = chance(20);
        if (installed) {
            PackageDraft old = u.add(name, "1", 's');
            if (chance(30)) old.req("p" + std::to_string(pick(n)));
        }
        for (int v = 0; v < versions; ++v) {
            const std::string version = std::to_string(installed ? 2 + v : 1 + v);
            const char kind = chance(15) ? 'b' : 'u';
            std::vector<std::string> archs{"x86_64"};
            if (chance(10)) archs.push_back("i686");
            for (const std::string& arch : archs) {
                PackageDraft p = u.add(name, version, kind, arch);
                const int requires = pick(4);
                for (int r = 0; r < requires; ++r) {
                    const int roll = pick(10);
                    if (roll < 6) {
                        const int target = i + 1 + pick(std::max(1, std::min(n - i - 1, 20)));
                        if (target < n) p.req("p" + std::to_string(target));
                    } else if (roll < 8) {
                        p.req("cap" + std::to_string(pick(caps)));
                    } else if (roll < 9) {
                        const int target = i + 1 + pick(std::max(1, std::min(n - i - 1, 20)));
                        if (target < n) p.req("p" + std::to_string(target) + " >= 2");
                    } else {
                        p.req("p" + std::to_string(pick(n)));
                    }
                }
                if (chance(25)) p.prov("cap" + std::to_string(pick(caps)));
                if (chance(5)) p.req("missing" + std::to_string(pick(5)));
                if (chance(6)) p.conf("p" + std::to_string(pick(n)));
                if (chance(3)) p.obs("p" + std::to_string(pick(n)));
                if (kind != 's') candidates.push_back(p);
            }
        }
    }
    // Start packages that do not conflict with one another: the resolver
    // takes the start list as given.
    for (int tries = 0; tries < 50 && static_cast<int>(g.start.size()) < startCount && !candidates.empty(); ++tries) {
        Package* p = candidates[static_cast<std::size_t>(pick(static_cast<int>(candidates.size())))];
        bool clash = false;
        for (Package* q : g.start) {
            if (q->name() == p->name()) clash = true;
            for (const DependencyPtr& c : p->conflictsList()) clash = clash || q->isProviding(c.get());
            for (const DependencyPtr& c : q->conflictsList()) clash = clash || p->isProviding(c.get());
        }
        if (!clash) g.start.push_back(p);
    }
    return g;
}

}  // namespace resolver_test

#endif

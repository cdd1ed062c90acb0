// The base's group-by-group installation: the resolved list is cut into
// small groups that can go in one after another (a package whose needs are
// all installed, with its twin for another architecture, or a set of
// packages that need each other), each group is handed to the group step and
// then recorded as installed, so that the next group is computed against the
// new state.

#include <algorithm>
#include <sstream>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/Opsys.h"
#include "common/error.h"
#include "common/termination.h"
#include "engine/Installer.h"
#include "packages/PkgManager.h"
#include "packages/Version.h"
#include "run/ProductsProgress.h"
#include "run/Progress.h"
#include "run/ReportLog.h"

namespace {

// The order of requirement and obsoleted entry matters below: requirers never enter the
// installation, while removers go through it as steps of their own.
bool isDummyRequirer(const Package* p) { return p->type() == 'd' && p->getRequire(0); }
bool isDummyRemover(const Package* p) { return p->type() == 'd' && p->getObsolete(0); }

// Compares pointers, so two objects for the same package count as different.
bool contains(const cpkgs_t& list, const Package* p) { return std::find(list.begin(), list.end(), p) != list.end(); }

// The first other package of the list with the same name and an equal
// version (the same package for another architecture); an installed one
// counts as none.
Package* twinOf(Package* p, const cpkgs_t& installList) {
    for (Package* candidate : installList) {
        if (candidate == p || candidate->name() != p->name()) continue;
        if (!version_equal(candidate->version(), p->version())) continue;
        // The search ends at the first match even if that one is installed; later candidates are
        // not tried.
        return candidate->type() == 's' ? nullptr : candidate;
    }
    return nullptr;
}

// How many times one package's needs are computed again after the resolver
// black-listed something before the group is given up.
const int maxGroupAttempts = 100;

}  // namespace

// Works on two sets: tiny is what the resolver may choose from, installList is what still has to
// go in. Each pass picks a group, hands it to the one-argument overload and records it with
// updateSystemRepository(), which changes the package types that the loop condition and the next
// pass read.
void Installer::installPackages(cpkgs_t& list, bool skipBuildPackages) {
    Log::Record(2, true) << "Create tiny repository only with resolved list and system packages";
    Repository tiny;
    // Taken from packages_, the whole resolved list, and not from the list argument. Because
    // nothing else but installed packages is added, the resolver cannot bring in a package that
    // the resolution did not choose.
    for (Package* p : packages_)
        if (!isDummyRequirer(p)) tiny.addPackage(p, p->source());
    for (Package* p : repository->pkgList)
        if (p->type() == 's') tiny.addPackage(p, p->source());
    tiny.resolve();
    {
        Log::Record record(3, true);
        record << "Installer::installPackages: tiny repository following:\n"
               << "Number of packages: " << tiny.pkgList.size() << "\n";
        for (const Package* p : tiny.pkgList) record << "  " << p->type() << " " << p->fullName() << "\n";
    }

    Log::Record(3, true) << "installPackages: find non-system package to installation";
    cpkgs_t installList;
    for (Package* p : list) {
        if (p->type() == 's' || isDummyRequirer(p)) continue;
        if (skipBuildPackages && p->type() == 'b') continue;
        Log::Record(3, true) << "  add to installList " << p->fullName();
        installList.push_back(p);
    }

    Progress::stage(4, static_cast<unsigned>(installList.size()));
    ProductsProgress* pp = ProductsProgress::instance();
    bool anyUninstalled = false;
    cpkgs_t group;
    while (std::any_of(installList.begin(), installList.end(), [](const Package* p) { return p->type() != 's'; })) {
        check_canceled();
        prepareInstallStep(group, installList, tiny);
        // The group step has no return value and reports through this member. It only ever sets
        // the flag, so it must be cleared before each group, or one failure would mark all later
        // groups as failed.
        groupNotInstalled_ = false;
        try {
            installPackages(group);
        } catch (const error&) {
            // The group did not go in: its packages are failed, never done.
            if (pp)
                for (Package* p : group) pp->set_progress(ProductsProgress::stage_failed, p->name());
            throw;
        }
        const bool installed = !groupNotInstalled_;
        // Stays set once a single group has failed, whatever the later groups do.
        anyUninstalled = anyUninstalled || !installed;
        if (pp)
            for (Package* p : group)
                pp->set_progress(installed ? ProductsProgress::stage_installed : ProductsProgress::stage_failed,
                                 p->name());
        // Called for a group that did not go in as well: without the new types the next pass would
        // start from the same first package again and the loop would not end.
        updateSystemRepository(group);
    }
    // The group step of the base cannot change the system. Having walked every
    // group (so that the log and the error report show them all), the run
    // must not end as if the packages were installed.
    if (anyUninstalled) throw error(6, 1, 1, 3) << Messages::get("err_no_librpm");
}

// Finds the smallest step that can go in next. Suppose A needs B and B's needs are installed: the
// group grows from A to A, B; then B turns out to be ready and becomes the group alone. A is left
// for the next call, which finds B installed. The list must hold at least one package that is not
// installed, otherwise this is an internal error.
void Installer::prepareInstallStep(cpkgs_t& installGroup, cpkgs_t& installList, Repository& tiny) {
    installGroup.clear();
    for (Package* p : installList)
        if (p->type() != 's') {
            installGroup.push_back(p);
            break;
        }
    if (installGroup.empty()) throw internalError("Installer", 200);
    Log::Record(3, true) << "DEBUG: prepareInstallStep: add init package " << installGroup.front()->nameVersion();
    bool stepReady = false;
    const PkgManager::Options options = PkgManager::Options::fromRunOptions();
    const std::string arch = Opsys::instance().arch();

    for (;;) {
        bool groupReady = false;
        // An index and a fresh size() each round, because the body appends to the group and also
        // replaces it. Packages appended here are examined in the same pass.
        for (std::size_t idx = 0; idx < installGroup.size(); ++idx) {
            Package* cur = installGroup[idx];
            Package* twin = twinOf(cur, installList);
            Log::Record(3, true) << "DEBUG: prepareInstallStep: currPackage is " << cur->nameVersion();
            if (twin) Log::Record(3, true) << "DEBUG: prepareInstallStep: currPackage2 is " << twin->nameVersion();

            cpkgs_t necessary;
            // One resolver serves all attempts for this package, so that what it black-listed in
            // one attempt still counts in the next.
            PkgManager resolver(tiny, necessary, options);
            resolver.os_arch = arch;
            resolver.level = 5;
            resolver.addRequestedPackages(installList);
            for (int attempt = 1;; ++attempt) {
                // A failed attempt may leave partial results, which must not be taken for needs of
                // the package.
                necessary.clear();
                if (!resolver.resolvedDependencies.empty()) resolver.resolvedDependencies.clear();
                try {
                    resolver.findRequiredFor(cur);
                    // Both go into the same result, so the pair is ready only when the needs of
                    // both are met.
                    if (twin) resolver.findRequiredFor(twin);
                    break;
                } catch (const PkgManager::unhappy&) {
                    // The hundredth failure in a row ends the run with an error; the 99 before it
                    // lead to another attempt.
                    if (attempt >= maxGroupAttempts) throw error(5, 1, 1, 3) << Messages::get("err_prep_group");
                    Log::Record(3, true) << "In prepareInstallGroup: resolver failed, will try again now";
                }
            }

            Log::Record(3, true) << "DEBUG: prepareInstallStep: resolve results for package(s):";
            for (Package* r : necessary)
                Log::Record(3, true) << "DEBUG: (" << r->type() << ") " << r->nameVersion();
            Log::Record(3, true) << "DEBUG: ----  end of resolving results ---- ";

            // The package and its twin do not count as open needs, since they go in together.
            const bool needsMore = std::any_of(necessary.begin(), necessary.end(), [&](const Package* r) {
                return r != cur && r != twin && r->type() != 's';
            });
            if (needsMore) {
                Log::Record(3, true) << "DEBUG: prepareInstallStep: nonsystem_found = true;  (type != SYSTEM)";
                Log::Record(3, true) << "DEBUG: prepareInstallStep: there is non-system packages in necessaryList,"
                                     << " add all non-system packages to installGroup";
                for (Package* x : necessary) {
                    if (x->type() == 's') continue;
                    if (contains(installGroup, x)) {
                        Log::Record(3, true) << "DEBUG: prepareInstallStep: " << x->fullName()
                                             << " is already in installGroup.";
                    } else {
                        installGroup.push_back(x);
                        Log::Record(3, true) << "DEBUG: prepareInstallStep: add " << x->nameVersion()
                                             << " to installGroup";
                    }
                }
            } else {
                Log::Record(3, true) << "DEBUG: prepareInstallStep: there is no non-system packages in necessaryList,"
                                     << " push only currPackage in installGroup, set groupReady flag";
                // Drops whatever else was gathered on the way here. Those packages are not lost:
                // they keep their type, and later calls come back to them.
                installGroup.assign(1, cur);
                if (twin) {
                    installGroup.push_back(twin);
                    Log::Record(3, true) << "DEBUG: prepareInstallStep: add currPackage2 " << twin->fullName()
                                         << " to installGroup";
                }
                Log::Record(3, true)
                    << "DEBUG: prepareInstallStep: groupReady = true; ( installGroup.push_back(currPackage2) )";
                groupReady = true;
            }
        }
        if (groupReady) return;
        // Reached when no package of the group was ready, which means that some of them need each
        // other. In the second pass the group holds one package and all that was found from it,
        // and it goes in as a whole.
        if (stepReady) {
            Log::Record(3, true) << "DEBUG: prepareInstallStep: stepReady, set groupReady too";
            return;
        }
        // Starting again from the last package leaves out those that only led to the cycle. If A
        // needs B, and B and C need each other, the first pass gathers A, B, C; from C the second
        // pass gathers only C and B, and A follows in a later step.
        Log::Record(3, true) << "DEBUG: prepareInstallStep: !groupReady && !stepready: "
                             << "remove all except last from installGroup, set stepReady flag";
        installGroup.assign(1, installGroup.back());
        Log::Record(3, true) << "DEBUG: prepareInstallStep: now in installGroup only " << installGroup.front()->nameVersion();
        stepReady = true;
    }
}

// Expects a group that is not empty, as prepareInstallStep() leaves it. It checks and announces
// the group and tells its outcome through groupNotInstalled_; a group that breaks a rule is an
// error, which the calling loop turns into failed progress for its packages.
void Installer::installPackages(cpkgs_t& group) {
    const bool hasRemover = std::any_of(group.begin(), group.end(), isDummyRemover);
    // A removal tied to other packages is announced with all the names in one message and skips
    // the kernel and type checks below.
    if (hasRemover && group.size() > 1) {
        std::string text = Messages::get("install_remove");
        for (const Package* p : group) text += std::string(p->name()) + " ";
        Progress::step("removing", text);
        announceStep("installing_pkglist", Messages::get("installing_pkglist"));
        for (const Package* p : group) { ReportLog handle(0); logAndReport(handle, "package " + p->fullName()); }
        Log::Record(0, true) << Messages::get("err_no_librpm");
        groupNotInstalled_ = true;
        updateSystemRepository(group);
        return;
    }
    if (hasRemover) {
        Log::Record(3, true) << "installPackages: removers found in installGroup, use 'rpm -e'";
        const std::string text = Messages::get("install_remove") + group.front()->getObsolete(0)->name();
        Progress::step("removing", text);
        announceStep("install_remove", text);
    } else {
        // Kernels must not share a group with other packages: one kernel among them makes the
        // whole group an error unless the rest are kernels too.
        const bool anyKernel = std::any_of(group.begin(), group.end(), [](const Package* p) { return provides_kernel(*p); });
        if (anyKernel) {
            if (!std::all_of(group.begin(), group.end(), [](const Package* p) { return provides_kernel(*p); }))
                throw error(5, 1, 1, 3) << Messages::get("err_kernel_depsproblem");
            Log::Record(3, true) << "installPackages: kernel installation detected, use 'rpm -i'";
        }
        std::string text = Messages::get("install_install_package");
        for (std::size_t i = 0; i < group.size(); ++i) text += (i ? ", " : "") + group[i]->fullName();
        announceStep("install_install_package", text);
    }
    try {
        Package* first = group.front();
        // Only the first package is tested, and it stands for the whole group. A dummy remover
        // passes although it is no RPM package.
        if (!dynamic_cast<RPMPackage*>(first) && !isDummyRemover(first)) {
            Log::Record(1, true) << "First package in install group is unknown type, can't install it ("
                                 << first->fullName() << ")";
            throw error(3, 1, 1, 3) << Messages::get("err_unkn_pkgtype");
        }
    } catch (const error& e) {
        // A cancel is no failure of the packages, so it leaves no entry in the error report.
        if (!termination_requested()) {
            ReportLog report(-1);
            report << "Rpm failed to install packages:" << std::endl
                   << "Error: " + e.text() << std::endl
                   << "Command line: " << std::endl
                   << "Return code: -1" << std::endl
                   << "Output:\n" << std::endl;
        }
        throw;
    }
    // Nothing here can put an RPM package onto the system: the group goes into
    // the log and the error report, and the loop ends the run as a failure.
    for (const Package* p : group) { ReportLog handle(0); logAndReport(handle, "package " + p->fullName()); }
    Log::Record(0, true) << Messages::get("err_no_librpm");
    groupNotInstalled_ = true;
}

// Brings the repository to the state after this group. The order matters: replaced packages are
// looked for while the group's own members do not yet have type 's', so that one member is not
// taken for an old package that another replaces.
void Installer::updateSystemRepository(cpkgs_t& group) {
    Log::Record(3, true) << "DEBUG: Installer::updateSystemRepository() entry:";
    for (Package* g : group)
        for (Package* o : repository->getObsoletedBy(g))
            if (o->type() == 's') {
                Log::Record(3, true) << "DEBUG: The package " << o->fullName()
                                     << " was removed from the system because it was replaced (obsoleted) with package "
                                     << g->fullName();
                o->setType('z');
            }
    for (Package* g : group)
        for (Package* x : repository->findByName(g->name()))
            if (x->type() == 's' && x != g && version_less(x->version(), g->version())) {
                Log::Record(3, true) << "DEBUG: The package " << x->fullName()
                                     << " was removed from the system because it was replaced with the newer package "
                                     << g->fullName();
                x->setType('z');
            }
    for (Package* g : group) {
        // This is what ends the loop in installPackages() and lets later groups count these
        // packages as present.
        g->setType('s');
        Log::Record(3, true) << "DEBUG: The package " << g->fullName() << " is now installed in the system";
    }
    // Runs last, after the marking, so that no package leaves the repository while the loops above
    // still walk over its packages.
    repository->purgeRemovedPackages();
}

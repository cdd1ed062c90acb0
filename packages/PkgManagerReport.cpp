// Explaining a failed resolution: the chain of reasons behind a requested
// package that had to be excluded, and the numbered report shown to the user.

#include <set>
#include <sstream>
#include <string>

#include "common/Messages.h"
#include "messages/format.h"
#include "packages/PkgManager.h"
#include "packages/PkgManagerImpl.h"

// Turns the reasons stored in the blacklist into user-readable text. explainProblem picks a
// wording by the dynamic type of the package's reason, recurses into the packages that could have
// resolved a missing dependency, and leaves clashes between two packages to explainClash. Both
// append to problemReports, which dependencyReport later joins into one string, so the explaining
// has to come first. Each level adds its own text before it recurses, so a chain reads from the
// requested package down to the root cause.
void PkgManager::explainProblem(Package* pkg, std::set<Package*>& visited) {
    TraceScope trace(TraceScope::enabled() ? "explainProblem for " + pkg->fullName() : std::string());
    auto entry = blackList_.find(pkg);
    if (entry == blackList_.end()) {
        RLOG(1) << "There is no explanation for the \"" << pkg->name() << "\" package.";
        return;
    }
    visited.insert(pkg);
    RLOG(1) << "Searching problems for the \"" << pkg->name() << "\" package.";
    const ReasonPtr reason = entry->second;

    if (const ReasonUnresolved* unresolved = dynamic_cast<const ReasonUnresolved*>(reason.get())) {
        const DependencyPtr d = unresolved->dependency;
        const std::string text = msgf("err_dep_from_pkg_unresolved", *pkg, *d);
        RLOG(1) << "    " << text;
        problemReports.push_back(text);
        // A null at index 0 means that nothing provides the dependency, so the chain ends here;
        // otherwise every provider is followed until getResolver returns null.
        if (d->getResolver(0)) {
            for (unsigned k = 0;; ++k) {
                const DependencyPtr provide = d->getResolver(k);
                if (!provide) break;
                Package* owner = provide->master();
                RLOG(1) << "    The \"" << *owner << "\" package resolves \"" << *d << "\".";
                // Without this check, packages that need each other would recurse forever. An
                // owner with no blacklist entry returns before it joins `visited`, and adds
                // nothing to the report.
                if (!visited.count(owner)) explainProblem(owner, visited);
            }
        } else {
            const std::string text2 = msgf("err_deps_install_build", *d, *pkg);
            RLOG(1) << text2;
            // The extra newline leaves a blank line in the report, as dependencyReport ends each
            // entry with one of its own.
            problemReports.push_back(text2 + "\n");
        }
    } else if (const ReasonClash* clash = dynamic_cast<const ReasonClash*>(reason.get())) {
        explainClash(clash->first, clash->second);
    } else if (const ReasonReport* report = dynamic_cast<const ReasonReport*>(reason.get())) {
        for (const std::string& line : report->lines) problemReports.push_back(line);
    } else {
        RLOG(1) << "Unknown reason type encountered.";
    }
}

void PkgManager::explainClash(Package* a, Package* b) {
    std::string text;
    // The order of the arguments matters: a 1.0 against b 2.0 of the same name is a downgrade,
    // while a 2.0 against b 1.0 is worded as a clash.
    const bool downgrade = a->name() == b->name() && version_less(a->version(), b->version());
    if (downgrade)
        text += msgf("err_pkg_downgrade", a->name(), a->version(), b->version()) + "\n";
    else
        text += msgf("err_pkg_clash", *a, *b) + "\n";

    bool fileLine = false;
    if (!downgrade) {
        // One shared file is enough to explain the clash, so both loops stop at the first match.
        // Directories don't count, since two packages may own the same one.
        for (const DependencyPtr& mine : a->providesList()) {
            const DependencyFile* file = dynamic_cast<const DependencyFile*>(mine.get());
            if (!file || file->isDirectory()) continue;
            for (const DependencyPtr& theirs : b->providesList()) {
                const DependencyFile* other = dynamic_cast<const DependencyFile*>(theirs.get());
                if (!other || other->isDirectory() || !file->sameName(other)) continue;
                text += msgf("err_pkg_fileconfl", *file) + "\n";
                fileLine = true;
                break;
            }
            if (fileLine) break;
        }
    }

    if (!downgrade && !fileLine) {
        DependencyPtr conflict;
        Package* holder = nullptr;
        // The conflicts of `a` are tried first, so `a` is named as the holder even when both
        // packages declare one.
        for (const DependencyPtr& c : a->conflictsList()) {
            if (b->isProviding(c.get())) {
                conflict = c;
                holder = a;
                break;
            }
        }
        if (!conflict) {
            for (const DependencyPtr& c : b->conflictsList()) {
                if (a->isProviding(c.get())) {
                    conflict = c;
                    holder = b;
                    break;
                }
            }
        }
        if (!conflict) {
            text += ".\n";
        } else {
            text += msgf("err_pkg_depconfl", *holder, *conflict) + "\n";
            // Why each of the two was chosen: the necessary packages whose
            // requirements only it of the two meets.
            auto reasonsFor = [&](Package* chosen, Package* other) {
                // Set once the heading is written, so a package with no telling requirement gets
                // no heading either.
                bool headed = false;
                const Repository::PackageRange requirers = repository.getRequirers(chosen);
                const std::vector<Package*> dependents(requirers.begin(), requirers.end());
                for (Package* p : dependents) {
                    if (!inNecessaryList(p)) continue;
                    for (const DependencyPtr& d : p->requiresList()) {
                        // A requirement that both packages meet doesn't explain the choice. If p
                        // requires x and y, and `chosen` provides both but `other` only x, just y
                        // is listed.
                        if (!chosen->isProviding(d.get()) || other->isProviding(d.get())) continue;
                        if (!headed) {
                            text += msgf("pkg_select_reason", *chosen) + "\n";
                            headed = true;
                        }
                        text += msgf("pkg_select_depend", *d, *p) + "\n";
                    }
                }
            };
            reasonsFor(a, b);
            reasonsFor(b, a);
        }
    }
    RLOG(1) << text;
    // The whole clash is a single entry, however many lines it has, so it takes one number in the
    // report.
    problemReports.push_back(text);
}

std::string PkgManager::dependencyReport() {
    const std::string& head = Messages::get("deps_report_head");
    std::string report = "\n\n" + head + "\n";
    RLOG(1) << "\n\n" << head;
    const std::size_t n = problemReports.size();
    std::size_t i = 0;
    for (const std::string& t : problemReports) {
        ++i;
        if (n > 1)
            RLOG(1) << i << ")" << t;
        else
            RLOG(1) << t;
        // With five entries, all five are logged, but the returned text holds only 1) to 3) and
        // then the pointer to the log file. A lone entry gets no number.
        if (i <= 3) {
            if (n > 1) report += std::to_string(i) + ") ";
            report += t + "\n";
        }
    }
    if (n > 3) report += msgf("deps_long_report", Log::fileName()) + "\n";
    return report;
}

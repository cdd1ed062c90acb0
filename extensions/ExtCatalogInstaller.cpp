/*
 * Picks the extension work out of a mixed package list and runs the panel's extension utility once
 * per chosen package, in list order. Both passes first filter into a candidate list and log it,
 * then act. A nonzero exit status is logged and stored, and the loop goes on; an error thrown by
 * the utility run leaves the loop at once, with the earlier records kept. Those records build up
 * over the object's life and feed the closing texts.
 */
#include "extensions/ExtCatalogInstaller.h"

#include <sstream>

#include "common/Log.h"
#include "common/error.h"
#include "common/intern_string.h"
#include "extensions/ExtensionUtility.h"
#include "messages/format.h"
#include "packages/Dependency.h"
#include "packages/Package.h"

namespace {

// "PREFIX name-1 name-2 " or "PREFIX (empty)".
void logCandidates(const char* prefix, const cpkgs_t& candidates) {
    std::string line = prefix;
    for (const Package* p : candidates) line += p->fullName() + " ";
    if (candidates.empty()) line += "(empty)";
    Log::Record(3, true) << line;
}

std::string packageName(const Package& p) { return p.name() ? p.name() : ""; }

}  // namespace

ExtCatalogInstaller::ExtCatalogInstaller(Repository* repository_) : repository(repository_) {}

void ExtCatalogInstaller::removePackages(const cpkgs_t& packages) {
    // The dummy removers the repository made for packages that are to go;
    // whether one stands for an extension shows only in the repository.
    cpkgs_t candidates;
    // The null test must come first, as the list may hold null entries. A remover without a first
    // obsolete is dropped here, which lets the loop below dereference that entry unchecked.
    for (Package* p : packages)
        if (p && p->type() == 'd' && p->getObsolete(0)) candidates.push_back(p);
    logCandidates("DEBUG remove extension packages: ", candidates);

    for (Package* remover : candidates) {
        const std::string name = remover->getObsolete(0)->name();
        Package* installed = repository->findNewest(intern_string(name));
        // The cast gives null both for a system package and when nothing was found, so neither
        // reaches the utility.
        if (ExtCatalogPackage* ext = dynamic_cast<ExtCatalogPackage*>(installed)) uninstallExtension(ext);
    }
}

void ExtCatalogInstaller::installPackages(const cpkgs_t& packages) {
    cpkgs_t candidates;
    for (Package* p : packages) {
        // The cast also rejects null, so the type is read only from a real package. Type 's' marks
        // the copies made for extensions already installed.
        if (!dynamic_cast<ExtCatalogPackage*>(p) || p->type() == 's') continue;
        if (p->type() == 'd' && p->getRequire(0)) continue;
        candidates.push_back(p);
    }
    logCandidates("DEBUG install extension packages: ", candidates);
    // The static cast relies on the dynamic_cast filter above.
    for (Package* p : candidates) installExtension(static_cast<ExtCatalogPackage*>(p));
}

void ExtCatalogInstaller::installExtension(ExtCatalogPackage* p) {
    if (!p) return;
    Log::Record(3, true) << "DEBUG installing extension package " << packageName(*p);
    // An install always takes the upgrade form: it does both.
    const ExtensionUtility::Result result = ExtensionUtility::run(" --upgrade-url ", p->getDownloadUrl());
    if (result.status == 0) return;
    Log::Record(1, true) << "WARNING failed to install extension package " + packageName(*p) + " (" +
                                std::to_string(result.status) + ") : " + result.errors;
    failures_.push_back(Failure{true, packageName(*p), result.status, result.errors});
}

void ExtCatalogInstaller::uninstallExtension(ExtCatalogPackage* p) {
    if (!p) return;
    Log::Record(3, true) << "DEBUG uninstalling extension package " << packageName(*p);
    const ExtensionUtility::Result result = ExtensionUtility::run(" --uninstall ", p->getCode());
    if (result.status == 0) {
        // Recorded only after status 0, so noteRemoved names just what is really gone.
        removed_.push_back(packageName(*p));
        return;
    }
    Log::Record(1, true) << "WARNING failed to remove extension package " + packageName(*p) + " (" +
                                std::to_string(result.status) + ") : " + result.errors;
    failures_.push_back(Failure{false, packageName(*p), result.status, result.errors});
}

void ExtCatalogInstaller::noteRemoved(error& e) const {
    if (removed_.empty()) return;
    std::string names;
    for (const std::string& name : removed_) names += (names.empty() ? "" : ", ") + name;
    e.messages.push_back(msgf("err_ext_removed_before_failure", names));
}

error ExtCatalogInstaller::failureError() const {
    std::string summary = failureSummary();
    // The guard matters because pop_back on an empty string is undefined.
    if (!summary.empty()) summary.pop_back();  // the message ends the line itself
    return error(4, 1, 1, 2) << msgf("err_ext_failed", summary);
}

std::string ExtCatalogInstaller::failureSummary() const {
    std::string text;
    for (const Failure& f : failures_) {
        // Trimmed on a copy: "no space\r\n" becomes "no space", and the single line break is added
        // back below.
        std::string reason = f.reason;
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
        text += msgf(f.install ? "err_ext_install_failed" : "err_ext_remove_failed", f.name, f.status, reason) +
                "\n";
    }
    return text;
}

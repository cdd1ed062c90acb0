/*
 * Hands the selection to up2date by name and judges the result by its exit status. resolve puts
 * the bootstrap packages ahead of the selection's and runs no solver; install looks for removals
 * before anything changes, then runs the prep actions, the packages and the post actions.
 * packageNames turns a list into command words, and installPackages runs one command for each pass
 * that has words.
 */
#include "engine/InstallUp2date.h"

#include <sstream>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/Messages.h"
#include "common/error.h"
#include "common/intern_string.h"
#include "common/shell_quote.h"
#include "common/termination.h"
#include "components/ComponentManager.h"
#include "engine/YumConfigurator.h"
#include "run/ProductsProgress.h"
#include "run/Progress.h"
#include "run/ReportLog.h"

namespace {

const char* const commandHead = "up2date-nox --nosig ";

// Matches by prefix, so "qsd-updates-2" counts. A name shorter than the prefix compares unequal
// and does not throw, because the comparison starts at position 0.
bool isUpdateName(const std::string& name) {
    return name.compare(0, 11, "qsd-updates") == 0 || name.compare(0, 10, "qsd-hotfix") == 0;
}

}  // namespace

InstallUp2date::InstallUp2date(Repository* repository, ComponentManager* componentManager,
                               SystemSpecificConfigurator* configurator)
    : Installer(repository, componentManager, configurator) {}

InstallUp2date::~InstallUp2date() = default;

cpkgs_t& InstallUp2date::resolve() {
    componentManager->getBootstrapperPackagesToInstall(bootstrapPackages_, *repository);
    if (!packages_.empty()) throw internalError("InstallUp2date", 30);
    packages_.insert(packages_.end(), bootstrapPackages_.begin(), bootstrapPackages_.end());
    componentManager->getPackagesToInstall(packages_, *repository,
                                           configurator.isNull() ? nullptr : &*configurator);
    return packages_;
}

void InstallUp2date::refuseRemovals(const cpkgs_t& list, Repository& repository) {
    std::string names;
    for (const Package* p : list) {
        // A dummy that obsoletes something stands for a removal, and its first obsolete entry
        // names the package that would go.
        if (p->type() != 'd' || !p->getObsolete(0)) continue;
        const std::string name = p->getObsolete(0)->name();
        // Extensions are removed by their own utility, not by up2date.
        if (dynamic_cast<ExtCatalogPackage*>(repository.findNewest(intern_string(name)))) continue;
        names += (names.empty() ? "" : ", ") + name;
    }
    if (!names.empty())
        throw error(2, 1, 1, 1) << "up2date installs packages but cannot remove them, and this change would remove: "
                                << names << ". Remove them with the system's package tool, then run the "
                                << "installation again.";
}

void InstallUp2date::install(bool systemOnly) {
    // A removal that up2date would silently leave out must not end as success.
    refuseRemovals(packages_, *repository);
    Progress::stage(4, 1);
    Progress::step("install", Messages::get("installling_pkgs"));
    // installPrep calls the virtual installPackages, so the bootstrap packages go through up2date
    // here, before the prep actions and the main list.
    installPrep();
    installPackages(packages_, systemOnly);
    installPost();
}

std::string InstallUp2date::packageNames(const cpkgs_t& list, NameClass which) {
    std::string words;
    for (const Package* p : list) {
        // Removers and other dummies stand for nothing up2date knows, and
        // extensions are not its business.
        if (p->type() == 'd' || dynamic_cast<const ExtCatalogPackage*>(p)) continue;
        const std::string name = p->name();
        // Under AllNames neither this test nor the next applies, and both kinds are kept.
        if (which == OrdinaryNames && isUpdateName(name)) continue;
        if (which == UpdateNames && !isUpdateName(name)) continue;
        if (!isPackageNameText(name))
            throw error(1, 1, 1, 3) << "'" << name << "' is not a valid package name; it is not handed to up2date.";
        // A list with nothing for up2date leaves the string empty, which installPackages takes as
        // a pass to skip.
        words += shell_quote(name) + " ";
    }
    return words;
}

void InstallUp2date::installPackages(cpkgs_t& list, bool) {
    if (ProductsProgress* pp = ProductsProgress::instance()) pp->set_started();
    // Declared outside the try so that the handler can report the command, status and output of
    // the failed pass.
    std::string command;
    int status = 0;
    std::ostringstream output;
    try {
        for (NameClass pass : {OrdinaryNames, UpdateNames}) {
            const std::string names = packageNames(list, pass);
            if (names.empty()) continue;
            command = commandHead + names;
            // Reset for each pass, or a second run that fails to start would be reported with the
            // first run's output.
            status = 0;
            output.str(std::string());
            try {
                status = exec_checked(command, true, false, &output);
            } catch (error& e) {
                e.setCodes(4, 1, 1, 2) << Messages::get("err_pkginst_up2date_exec");
                throw;
            }
            // Thrown outside the inner try, so a command that ran and failed keeps these codes
            // instead of getting 4, 1, 1, 2.
            if (status != 0) throw error(6, 1, 3, 3) << Messages::get("err_pkginst_up2date");
        }
    } catch (const error& e) {
        // After a termination request the error goes up without a report.
        if (termination_requested()) throw;
        ReportLog report(-1);
        report << "Up2data failed to install packages:" << std::endl
               << "Error: " + e.text() << std::endl
               << "Command line: " + command << std::endl
               << "Return code: " + std::to_string(status) << std::endl
               << "Output:\n" + output.str() << std::endl;
        throw;
    }
}

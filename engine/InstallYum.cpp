/*
 * Drives yum through a script in two modes that share collectNames and buildCommand. resolve runs
 * it with "-s", reads the removals from its output and adds a remover to packages_ for each valid
 * name not listed yet. installPackages later turns that list, removers included, back into names
 * and runs "-p". Removals found by the first run reach the second only through packages_, so the
 * list must be kept between them.
 */
#include "engine/InstallYum.h"

#include <sys/wait.h>

#include <algorithm>
#include <sstream>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/Messages.h"
#include "common/error.h"
#include "common/intern_string.h"
#include "common/shell_quote.h"
#include "common/termination.h"
#include "components/ComponentManager.h"
#include "driver/Options.h"
#include "engine/YumConfigurator.h"
#include "packages/Dependency.h"
#include "run/ProductsProgress.h"
#include "run/ReportLog.h"

InstallYum::InstallYum(Repository* repository, ComponentManager* componentManager,
                       SystemSpecificConfigurator* configurator)
    : Installer(repository, componentManager, configurator) {
    // Makes the base's install run the prep and post actions on a system-only run too, and pass
    // false for skipBuildPackages (true && !true).
    handlesSystemOnly = true;
}

InstallYum::~InstallYum() = default;

YumConfigurator& InstallYum::yumConfigurator() {
    // The base holds the configurator by its general type, so the yum-specific members need this
    // cast; another kind is an internal error.
    YumConfigurator* yum = dynamic_cast<YumConfigurator*>(&*configurator);
    if (!yum) throw internalError("InstallYum", 133);
    return *yum;
}

namespace {

void checkName(const std::string& name) {
    if (!isPackageNameText(name))
        throw error(1, 1, 1, 3) << "'" << name << "' is not a valid package name; it is not handed to yum.";
}

}  // namespace

// Names are added to what the sets already hold. The sets fold duplicates, so a package listed for
// two architectures gives one name.
void InstallYum::collectNames(const cpkgs_t& list, names_t& installNames, names_t& removeNames) {
    for (const Package* p : list) {
        if (dynamic_cast<const ExtCatalogPackage*>(p)) continue;
        if (p->type() == 'd' && p->getObsolete(0)) {
            const std::string name = p->getObsolete(0)->name();
            if (dynamic_cast<ExtCatalogPackage*>(repository->findNewest(intern_string(name)))) continue;
            checkName(name);
            removeNames.insert(name);
        } else {
            checkName(p->name());
            installNames.insert(p->name());
        }
    }
}

std::string InstallYum::buildCommand(const std::string& mode, const names_t& installNames,
                                     const names_t& removeNames) {
    const YumConfigurator& yum = yumConfigurator();
    // Every word that is not a constant of ours reaches the shell quoted.
    std::ostringstream command;
    // With debug off, installing a and b and removing c gives, after the repository options: the
    // mode, -l with the log file, -i a, -i b, -r c, --tries.
    command << YumConfigurator::scriptPath;
    for (const std::string& id : yum.repositoryIds()) command << " -e " << shell_quote(id);
    command << " " << mode << " -l " << shell_quote(Log::fileName());
    if (Options::instance().debug) command << " -v";
    for (const std::string& name : installNames) command << " -i " << shell_quote(name);
    for (const std::string& name : removeNames) command << " -r " << shell_quote(name);
    command << " --tries=" << Options::instance().downloadRetryCount;
    return command.str();
}

cpkgs_t& InstallYum::resolve() {
    componentManager->getBootstrapperPackagesToInstall(bootstrapPackages_, *repository);
    packages_.insert(packages_.end(), bootstrapPackages_.begin(), bootstrapPackages_.end());
    componentManager->getPackagesToInstall(packages_, *repository, &*configurator);

    names_t installNames, removeNames;
    collectNames(packages_, installNames, removeNames);
    const std::string command = buildCommand("-s", installNames, removeNames);

    // Kept apart because removals are read from standard output alone; an error line that starts
    // with "- " must not become one.
    std::ostringstream output, errors;
    try {
        std::istringstream input;
        ChildProcess child = ChildProcess::start(command, input, output, errors);
        const int status = child.pump(true);
        child.close();
        // WEXITSTATUS has a meaning only after a normal exit, so signals are ruled out first. Exit
        // code 2 is tested before the general non-zero case to get its own message.
        if (WIFSIGNALED(status) || !WIFEXITED(status)) throw error(6, 1, 3, 3) << Messages::get("err_pkginst_yum");
        if (WEXITSTATUS(status) == 2) throw error(6, 1, 1, 2) << Messages::get("err_yum_no_repos");
        if (WEXITSTATUS(status) != 0) throw error(6, 1, 3, 3) << Messages::get("err_pkginst_yum");
    } catch (const error& e) {
        ReportLog report(-1);
        report << "Yum failed to resolve packages:" << std::endl
               << "Error: " + e.text() << std::endl
               << "Command line: " + command << std::endl
               << "Input:\n" << std::endl
               << "Output:\n" + output.str() + errors.str() << std::endl;
        throw;
    }

    std::istringstream lines(output.str());
    for (std::string line; std::getline(lines, line);) {
        // "- foo" yields "foo"; lines with another start, empty ones included, are skipped.
        if (line.compare(0, 2, "- ") != 0) continue;
        const std::string name = line.substr(2);
        // What yum prints goes back to yum: it must be a name too.
        if (!isPackageNameText(name)) {
            Log::Record(2, true) << "Warning: yum named '" << name << "' for removal; not a package name, ignored";
            continue;
        }
        removeNames.insert(name);
    }
    for (const std::string& name : removeNames) {
        // The search below compares addresses, so it relies on getting the same object for a name
        // that already has a remover.
        Package* remover = repository->addRemoverFor(name);
        // A removal the selection asked for is in the list already; twice
        // would show it twice and check it twice.
        if (std::find(packages_.begin(), packages_.end(), remover) != packages_.end()) continue;
        Log::Record(2, true) << "  add to remove list " << remover->fullName();
        packages_.push_back(remover);
    }
    return packages_;
}

// The base's install calls this as its first step; being empty, it fetches nothing ahead of the
// yum run.
void InstallYum::downloadPackages() {}

void InstallYum::installPackages(cpkgs_t& list, bool) {
    std::string command;
    std::ostringstream output;
    try {
        names_t installNames, removeNames;
        collectNames(list, installNames, removeNames);
        // A list holding just extensions ends here, before progress is marked as started and
        // without running yum.
        if (installNames.empty() && removeNames.empty()) return;
        command = buildCommand("-p", installNames, removeNames);
        if (ProductsProgress* pp = ProductsProgress::instance()) pp->set_started();
        const int status = exec_checked(command, true, false, &output);
        if (status != 0) throw error(6, 1, 3, 3) << Messages::get("err_pkginst_yum");
    } catch (error& e) {
        // An interrupted run keeps its codes; for the main list the base's install then adds the
        // signal's message.
        if (termination_requested()) throw;
        e.setCodes(4, 1, 1, 2) << Messages::get("err_pkginst_yum_exec");
        ReportLog report(-1);
        report << "Yum failed to install packages:" << std::endl
               << "Error: " + e.text() << std::endl
               << "Command line: " + command << std::endl
               << "Output:\n" + output.str() << std::endl;
        throw;
    }
}

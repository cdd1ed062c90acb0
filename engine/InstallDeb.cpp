/*
 * Drives apt-get on a Debian-like system in two steps: a simulated run that settles which packages
 * change, then a real run that changes them. resolve() fills packages_ from the component manager,
 * runs the simulation and uses parsePlanLine() to turn actions not yet listed into further
 * packages or removers. installPackages() makes arguments from a list again, lets dpkg finish
 * earlier leftovers and starts apt-get. Both steps build their command with aptGetCommand() and
 * packageArguments(), so plan and installation share the same options. Failures other than a
 * cancel go into the error report with the command line and the output collected so far.
 */
#include "engine/InstallDeb.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <boost/regex.hpp>

#include "catalog/Build.h"
#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/Messages.h"
#include "common/SystemCmd.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/intern_string.h"
#include "common/shell_quote.h"
#include "common/strutil.h"
#include "common/termination.h"
#include "components/ComponentManager.h"
#include "driver/Options.h"
#include "engine/DebianAPTConfigurator.h"
#include "packages/Dependency.h"
#include "packages/tools.h"
#include "run/ProductsProgress.h"
#include "run/Progress.h"
#include "run/ReportLog.h"
#include "sources/gunzip.h"

namespace {

const char* const aptGetPath = "/usr/bin/apt-get";
// The environment settings stand before the program name, so this text has to be run by a shell.
// The noninteractive frontend and --assume-yes keep an unattended run from waiting for an answer.
// The two dpkg options settle changed configuration files: the default action where there is one,
// otherwise the file already on the system stays. With --purge a removal takes the configuration
// files too, which the plan shows as "Purg".
const char* const commandPrefix =
    "DEBIAN_FRONTEND=noninteractive LANG=C apt-get --assume-yes --show-upgraded --purge --no-reinstall "
    "-o APT::Get::List-Cleanup=true -o Dpkg::options::=--force-confdef -o Dpkg::options::=--force-confold ";
const char* const debconfAnswersName = "mordival3_debconf_answ";

// The old runtime packages whose license questions are answered before
// apt-get runs.
const char* const licensedPackages[] = {"j2re1.4", "j2sdk1.4", "sun-java6-jdk", "sun-java6-jre"};

// A dummy (type 'd') stands for its first requirement or its first obsoleted entry. The code below
// dereferences that entry without a check of its own, so one of these two tests has to come first.
bool isDummyRequirer(const Package* p) { return p->type() == 'd' && p->getRequire(0); }
bool isDummyRemover(const Package* p) { return p->type() == 'd' && p->getObsolete(0); }

}  // namespace

InstallDeb::InstallDeb(Repository* repository, ComponentManager* componentManager,
                       SystemSpecificConfigurator* configurator)
    : Installer(repository, componentManager, configurator),
      aptConfigurator(dynamic_cast<DebianAPTConfigurator*>(configurator)) {
    // A configurator of another kind makes the cast give null, and construction ends here. The
    // other methods therefore use aptConfigurator without testing it.
    if (aptConfigurator.isNull()) throw error(3, 1, 1, 3) << Messages::get("err_deb_initobj");
    if (!fileops::exists(aptGetPath)) throw error(4, 1, 1, 2) << Messages::get("err_no_apt");
}

InstallDeb::~InstallDeb() = default;

// For example, a build package foo of version 1.2-3 gives foo=1.2-3, a remover of bar gives bar-,
// and an ordinary package gives its bare name, which leaves the version to apt-get. The order of
// the tests matters: extension packages drop out before their type is looked at, and a dummy with
// both a requirement and an obsoleted entry counts as a requirer.
std::string InstallDeb::packageArguments(const cpkgs_t& list, bool skipBuildPackages) {
    std::string args;
    for (const Package* p : list) {
        std::string word;
        if (dynamic_cast<const ExtCatalogPackage*>(p)) {
            // extension packages are the base's
        } else if (isDummyRequirer(p)) {
            word = p->getRequire(0)->name();
        } else if (isDummyRemover(p)) {
            const std::string name = p->getObsolete(0)->name();
            // A name that the repository knows as an extension package must not reach apt-get as a
            // removal. If findNewest gives null, the cast gives null too and the removal is passed
            // on.
            Package* installed = repository->findNewest(intern_string(name));
            if (!dynamic_cast<ExtCatalogPackage*>(installed)) word = name + "-";
        } else if (p->type() == 'd') {
            // other dummies stand for nothing apt-get knows
        } else if (p->type() == 'b') {
            if (!skipBuildPackages) {
                word = p->name();
                // The exact version holds apt-get to the build's own package even if some source
                // offers a newer one. Without a usable version the bare name has to do.
                if (p->hasVersion() && !p->version().toString().empty()) word += "=" + p->version().toString();
            }
        } else {
            word = p->name();
        }
        // A branch that left the word empty adds nothing, not even a blank, so installPackages()
        // can tell by empty() that there is no work for apt-get.
        if (!word.empty()) args += shell_quote(word) + " ";
    }
    return args;
}

std::string InstallDeb::aptGetCommand() {
    std::ostringstream command;
    // Signatures are checked for every repository: one whose checks are off
    // (by its description or --skip-gpg-check) is marked trusted on its own
    // line of the sources list, so nothing has to be relaxed for the whole
    // transaction.
    // dpkg without a pseudo-terminal of its own stays in apt-get's process
    // group, so that a cancel's SIGTERM reaches it and the maintainer script
    // it runs, not only apt-get.
    command << commandPrefix << "-o Dpkg::Use-Pty=0"
            << " -o APT::Get::AllowUnauthenticated=false"
            << " -o Acquire::Retries=" << Options::instance().downloadRetryCount << " ";
    const std::string release = componentManager->getBaseComponent("")->build->os_release_name;
    // The quotes keep the shell from expanding the star, so that apt-get receives the pattern
    // itself.
    command << " -t " << shell_quote(release + "*") << " ";
    return command.str();
}

void InstallDeb::presetDebconfAnswers() {
    Log::Record(1, true) << "Need to install java, set default selections for j2re1.4 and j2sdk1.4";
    // The answers go through a directory only root can enter, removed with
    // everything in it whatever happens.
    PrivateTempDir directory("debconf");
    const std::string path = directory.file(debconfAnswersName);
    {
        // The stream lives only in this block: its end flushes and closes the file before
        // debconf-set-selections reads it.
        std::ofstream answers(path.c_str(), std::ios::out | std::ios::trunc);
        if (answers) {
            answers << "j2re1.4 j2re1.4/license boolean true\n"
                    << "j2sdk1.4 j2sdk1.4/license boolean true\n"
                    << "sun-java5-jre shared/accepted-sun-dlj-v1-1 boolean true\n"
                    << "\n";
        }
    }
    const int status = exec_checked("debconf-set-selections " + shell_quote(path), false, false);
    if (status != 0) throw error(4, 1, 1, 3) << Messages::get("err_deb_options");
}

void InstallDeb::downloadPackages() {}

void InstallDeb::finishInterruptedRun() {
    std::ostringstream audit;
    // The audit is judged by its text, not by its exit status: nothing but white space means that
    // no package was left half done.
    int status = exec_checked(pkgtools::dpkgAudit, false, false, &audit, &audit);
    if (audit.str().find_first_not_of(" \t\r\n") == std::string::npos) return;
    // apt-get refuses to work over such packages, and reading them as
    // installed would report success over a broken system: dpkg finishes
    // what it started, as an administrator would have it do.
    Log::Record(0, true) << "dpkg reports packages that an interrupted run left unfinished:\n"
                         << audit.str() << "Running '" << pkgtools::dpkgConfigurePending << "'.";
    std::ostringstream output;
    status = exec_checked(pkgtools::dpkgConfigurePending, true, false, &output, &output);
    std::ostringstream again;
    const int auditStatus = exec_checked(pkgtools::dpkgAudit, false, false, &again, &again);
    // All three must hold before apt-get may run: the configure command succeeded, the second
    // audit ran, and that audit had nothing left to say.
    if (status != 0 || auditStatus != 0 || again.str().find_first_not_of(" \t\r\n") != std::string::npos)
        throw error(6, 1, 3, 3) << "dpkg could not finish the packages that an interrupted run left unfinished. "
                                   "Run 'dpkg --configure -a', correct what it reports and start the installation "
                                   "again.\n"
                                << output.str() << again.str();
}

void InstallDeb::installPackages(cpkgs_t& list, bool skipBuildPackages) {
    {
        Log::Record record(3, true);
        record << "DEBUG:  installing packages: ";
        if (list.empty()) record << "(empty)";
        for (const Package* p : list) record << p->fullName() << " ";
    }
    if (list.empty()) return;
    const std::string args = packageArguments(list, skipBuildPackages);
    if (args.empty()) return;
    // The value reported as return code when a step before apt-get fails; the command line in the
    // report is then empty as well.
    int status = -1;
    std::string command;
    std::ostringstream output;
    try {
        bool licensed = false;
        for (const Package* p : list)
            for (const char* name : licensedPackages)
                if (std::string(p->name()) == name) licensed = true;
        if (licensed) presetDebconfAnswers();
        if (aptConfigurator->cdromSourceDetected())
            Log::Record(0, true) << "\n\n" << Messages::get("warn_apt_cdrom_in_source") << "\n";
        // This has to come after the early returns and before the command: a list without work
        // leaves dpkg alone, and apt-get never starts over half-configured packages.
        finishInterruptedRun();
        command = aptGetCommand() + " install " + args;
        try {
            if (ProductsProgress* pp = ProductsProgress::instance()) pp->set_started();
            status = exec_checked(command, true, false, &output);
        } catch (error& e) {
            // A cancel passes through unchanged, so that it is not presented as a failure of
            // apt-get.
            if (termination_requested()) throw;
            e.messages.emplace_back();
            e.setCodes(4, 1, 2, 2);
            e << Messages::get("err_deb_inst_exec");
            throw;
        }
        // Thrown inside the outer try, so a nonzero status reaches the report below together with
        // apt-get's output.
        if (status != 0) throw error(6, 1, 3, 3) << Messages::get("err_debinstall");
        Log::Record(3, true) << "DEBUG:  installed packages: " << args;
    } catch (const error& e) {
        if (termination_requested()) throw;
        ReportLog report(-1);
        report << "Apt failed to install packages:" << std::endl
               << "Error: " + e.text() << std::endl
               << "Command line: " + command << std::endl
               << "Return code: " + std::to_string(status) << std::endl
               << "Output:\n" + output.str() << std::endl;
        throw;
    }
}

// "Inst foo:amd64 [1.0-1] (1.0-2 Debian:11 [amd64])" gives Inst, foo and 1.0-2; "Purg bar [2.0]"
// gives Purg, bar and 2.0. The pattern is not tied to the end of the line, so what follows the
// version is ignored. When the result is false, action and name may already be filled in, so out
// counts only after true.
bool InstallDeb::parsePlanLine(const std::string& line, PlanLine& out) {
    // apt-get's simulation, one action per line:
    //   Inst name[:arch] [old version] (new version release [arch]) [...]
    //   Conf name[:arch] (version release [arch])
    //   Remv name[:arch] [version]        Purg name[:arch] [version]
    static const boost::regex pattern(
        "^(Inst|Conf|Remv|Purg) ([a-z0-9][a-z0-9+.-]*)(?::[A-Za-z0-9_-]+)?"
        "(?: \\[([A-Za-z0-9.+:~_-]+)\\])?(?: \\(([A-Za-z0-9.+:~_-]+)[ )])?");
    boost::smatch match;
    if (!boost::regex_search(line, match, pattern)) return false;
    out.action = match[1];
    out.name = match[2];
    if (out.action == "Inst" || out.action == "Conf") {
        // What gets installed is the version in parentheses; a line without
        // one is not a plan line we understand.
        if (!match[4].matched) return false;
        out.version = match[4];
    } else {
        out.version = match[3].matched ? std::string(match[3]) : std::string();
    }
    return true;
}

cpkgs_t& InstallDeb::resolve() {
    componentManager->getBootstrapperPackagesToInstall(bootstrapPackages_, *repository);
    // The list may be resolved only once per object: a second call would mix a new plan with the
    // old one.
    if (!packages_.empty()) throw internalError("InstallDeb.cpp", 83);
    packages_.insert(packages_.end(), bootstrapPackages_.begin(), bootstrapPackages_.end());
    componentManager->getPackagesToInstall(packages_, *repository,
                                           configurator.isNull() ? nullptr : &*configurator);
    if (packages_.empty()) return packages_;

    const std::string& text = Messages::get("checking_deps");
    Progress::step("checking_deps", text);
    Log::Record(0, true) << text;

    std::string command;
    std::string collected;
    try {
        // The arguments are made before the loop appends to packages_, so they hold only what the
        // product itself asked for. With --just-print nothing on the system changes.
        command = aptGetCommand() + " --just-print install " + packageArguments(packages_, false);
        // apt-get gives its reasons (unmet dependencies, an unknown target
        // release) on standard error: they belong in the error shown.
        SystemCmd apt(command + " 2>&1", SystemCmd::read_output, true);
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, apt.file)) {
            const std::string raw(buffer);
            collected += raw;
            const std::string line = trim_copy(raw);
            Log::Record(3, true) << "DEBUG: output: " << line;
            PlanLine plan;
            if (!parsePlanLine(line, plan)) continue;
            Log::Record(3, true) << "DEBUG: resolve with apt: " << plan.action << " " << plan.name;
            // Interned, so that the comparison with p->name() below can go by pointer.
            const char* name = intern_string(plan.name);
            if (plan.action == "Inst" || plan.action == "Conf") {
                // A package normally appears twice in the plan, first as Inst and later as Conf.
                // The Inst line adds it, and the Conf line finds it listed and is skipped.
                bool listed = false;
                for (const Package* p : packages_)
                    if (p->name() == name) listed = true;
                if (listed) continue;
                Package* added = new DebPackage(plan.name, plan.version);
                added->setType('u');
                Log::Record(2, true) << "  add to install list " << added->fullName();
                packages_.push_back(added);
            } else {
                // A removal that the product asked for is already in the list as a dummy remover;
                // only those apt-get adds on its own need a new one.
                bool listed = false;
                for (const Package* p : packages_)
                    if (isDummyRemover(p) && p->getObsolete(0)->name() == plan.name) listed = true;
                if (listed) continue;
                Package* remover = repository->addRemoverFor(plan.name);
                Log::Record(2, true) << "  add to remove list " << remover->fullName();
                packages_.push_back(remover);
            }
        }
        apt.close();
    } catch (const error& e) {
        ReportLog(-1) << "Apt failed to resolve packages:" << std::endl
                      << "Error: " + e.text() << std::endl
                      << "Command line: " + command << std::endl
                      << "Output:\n" + collected << std::endl;
        Log::Record(0, true) << "---X--- `apt-get` output ---------------------\n"
                             << collected << "\n"
                             << "---------------------- `apt-get` output ---X---";
        // Checked before the details are collected, so that a cancelled run starts no further
        // commands.
        if (termination_requested()) throw;
        ReportLog(0) << Messages::get("process_collecting_error_details") << std::endl;
        std::ostringstream sources;
        ReportLog(1) << "Sources list:\n";
        exec_checked("cat /etc/apt/sources.list", false, false, &sources);
        ReportLog(-1) << sources.str() << std::endl;
        std::ostringstream installed;
        ReportLog(1) << "Installed in system packages:\n";
        exec_checked("dpkg -l", false, false, &installed);
        ReportLog(-1) << installed.str() << std::endl;
        // Replaces the caught error, whose text is already in the report, by one that shows the
        // user apt-get's own reasons.
        throw error(5, 1, 1, 3) << Messages::get("err_installation_stopped") << "\n\n"
                                << Messages::get("err_installation_stopped_apt_error") << "\n" << collected;
    }
    return packages_;
}

// The console wizard (run mode 0): leads the administrator through the pages
// from the welcome page to the installation and, between the pages, takes the
// steps of the installation road that the answers call for.
//
// The valid-through index is the highest page whose work still holds. A page
// that finds the index below its number redoes its work (loading, checking,
// making its dialog anew); a page whose answer changed lowers the index to
// the page before it, so that every later page redoes its work when the
// wizard next passes there.

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "catalog/BuildManager.h"
#include "common/Log.h"
#include "common/Messages.h"
#include "common/SecretMask.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/hostinfo.h"
#include "common/strutil.h"
#include "common/termination.h"
#include "components/ComponentManager.h"
#include "components/ParamManager.h"
#include "console/Dialog.h"
#include "console/InstTypesPage.h"
#include "console/ComponentsPage.h"
#include "console/ReleasesPage.h"
#include "console/SourcePages.h"
#include "driver/BuildingBlocks.h"
#include "driver/Drivers.h"
#include "driver/InstallSteps.h"
#include "driver/Options.h"
#include "driver/PackageManagers.h"
#include "driver/ProxyExport.h"
#include "driver/ReportError.h"
#include "engine/ComponentsExamine.h"
#include "engine/Installer.h"
#include "run/Progress.h"
#include "run/ReportLog.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "patches/MicroUpdateManager.h"
#include "patches/SelfUpgrade.h"
#include "sources/ProductInf3FileGuard.h"
#include "sources/SourceUrl.h"

namespace driver {

namespace {

// The numbers are order and index at once: runPage() moves by adding or subtracting 1, the
// valid-through index is compared with them, and dialogs_ is sized and indexed by them.
// INSTALLATION therefore has to stay the highest. Slot 0 of dialogs_ holds no dialog, and a
// valid-through index of 0 means that no page's work is done yet.
enum : int {
    WELCOME = 1,
    SOURCE = 2,
    PROXY = 3,
    RELEASES = 4,
    BUILDS = 5,
    INSTALLATION_TYPES = 6,
    COMPONENTS = 7,
    DISK_SPACE = 8,
    SETTINGS = 9,
    PACKAGES = 10,
    INSTALLATION = 11,
};

// Shows the caution of every selected release that has one.
class CautionCollector : public BuildManager::Visitor {
public:
    explicit CautionCollector(DlgMaker& maker) : maker_(maker) {}
    // Called through the catalog's accept() in builds(). The messages come one after another, each
    // waiting for its dialog to finish, and the dialog's result is ignored: a caution informs but
    // cannot stop the wizard.
    void visitRelease(const ReleasePtr& release) override {
        if (!release) throw internalError(__FILE__, __LINE__);
        if (!release->selected) return;
        const std::string caution = release->getCaution();
        if (caution.empty()) return;
        std::unique_ptr<Dialog> message(maker_.makeMessage(caution));
        message->run();
    }

private:
    DlgMaker& maker_;
};

// Puts a blank before every name, the first included: "a" and "b" give " 'a' 'b'". The log texts
// that use it therefore end in a colon without a blank, and an empty list adds nothing.
std::string quotedList(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += " '" + name + "'";
    return text;
}

std::string joined(const std::vector<std::string>& names, const char* separator) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : separator) + name;
    return text;
}

std::string componentList(const std::vector<QmComponent*>& components) {
    std::string text;
    for (const QmComponent* component : components)
        text += (text.empty() ? "" : ", ") + component->description + " (" + component->name + ")";
    return text;
}

// The reverse of the copy that proxy() makes from the options. Only the port changes its type,
// from the downloader's signed number to the unsigned one of the settings.
ProxySettings proxySettingsOf(const Downloader::Proxy& proxy) {
    ProxySettings settings;
    settings.host = proxy.host;
    settings.port = static_cast<std::uint32_t>(proxy.port);
    settings.user = proxy.user;
    settings.password = proxy.password;
    return settings;
}

}  // namespace

// Stands outside the unnamed namespaces, so it has external linkage and other source files can
// link to it.
std::set<std::string> componentPageProducts(BuildManager* catalog);

// The products the component page offers: those of new installations and of
// releases that are up to date already.
std::set<std::string> componentPageProducts(BuildManager* catalog) {
    checked_pointer<BuildManager> checked(catalog);
    // A set, so that two selected releases of one product give a single entry. Of the selected
    // releases, only those in update mode are left out.
    std::set<std::string> products;
    for (const ReleasePtr& release : checked->releases)
        if (release->selected && release->updateMode() != Release::MODE_UPDATE) products.insert(release->product->id);
    return products;
}

namespace {

class Wizard {
public:
    // Members are initialised in the order of their declaration, so options_ must stay declared
    // before run_, whose arguments are read from it.
    Wizard() : options_(Options::instance()), run_(options_.source.str(), options_.targetDirectory) {}

    void work();

private:
    typedef std::unique_ptr<Dialog> DialogPtr;

    // One page; false ends the wizard normally.
    bool runPage();

    bool welcome();
    void source();
    void proxy();
    void releases();
    void builds();
    void installationTypes();
    bool components();
    void diskSpace();
    void settings();
    void packages();
    void installation();

    // Loads the catalog from the run's source; on failure shows why and
    // returns false.
    bool loadCatalog();
    [[noreturn]] void upgradeInstaller();
    // The dialogs that point into what a reset drops go first.
    void dropDialogsFrom(int page);

    // Handles an error that reached the page loop: false lets it leave the
    // wizard, true goes on at the source page.
    bool recover(error& e);

    const Options& options_;
    TextDlgMaker maker_;
    RunObjects run_;
    int page_ = WELCOME;
    int result_ = 0;
    // Starts at 0, which welcome() takes as the sign that its host name check is still to be made.
    int validThrough_ = 0;
    SourceUrl source_;
    std::string target_;
    Downloader::Proxy appliedProxy_;
    // The answers on which the present work rests, here and in the other accepted members. A page
    // may skip its work only if its answer equals the accepted one and the index also says that
    // the work still holds; either test alone is not enough.
    std::vector<std::string> acceptedReleases_;
    DlgInstTypes::selections_t acceptedTypes_;
    // True when the last accepted types page also asked to view the components. The component page
    // may then have altered the preset selections, so the same types must be applied again even
    // though the answer looks unchanged.
    bool customisedBefore_ = false;
    std::vector<std::string> acceptedComponents_;
    // The products that the component page offers. installationTypes() fills it, and components()
    // shows no page when it is empty.
    std::set<std::string> productsToCustomise_;
    // Declared last: the dialogs point into the run's objects and go first.
    DialogPtr dialogs_[INSTALLATION + 1];
};

// The given page is included, and empty slots do no harm. Call it before the step that replaces
// the objects, not after, or the dialogs would for a while point at freed ones.
void Wizard::dropDialogsFrom(int page) {
    for (int i = page; i <= INSTALLATION; ++i) dialogs_[i].reset();
}

// Called from the handlers of loadCatalog() and builds(). Both rely on it never coming back, since
// the code after their handlers assumes that loading succeeded.
[[noreturn]] void Wizard::upgradeInstaller() {
    SelfUpgrade::download(source_);
    // The proxy in force for the whole process: the options' one when the
    // proxy page was never shown (a local source), else the page's.
    SelfUpgrade::restart(SelfUpgrade::get_arguments_with_state("textUI", source_, target_,
                                                               proxySettingsOf(Downloader::proxy()),
                                                               run_.catalog.get()));
}

void Wizard::work() {
    Progress::stage(1, 10);
    Progress::step("check_system_packages", Messages::get("check_system_packages"));
    source_ = options_.source;
    target_ = options_.targetDirectory;
    setReportSourceUrl(source_.str());

    if (options_.interactionModeSet) {
        // A newer installer taking over from a wizard that upgraded it.
        if (options_.releaseSelections.empty()) {
            // With the index at PROXY, releases() loads the catalog itself, so nothing has to be
            // loaded here.
            page_ = RELEASES;
            validThrough_ = PROXY;
        } else {
            run_.resetPreferences();
            loadBuildManager(run_.source, run_.target, run_.repository, run_.fetcher, run_.catalog);
            dialogs_[RELEASES].reset(maker_.makeReleases(run_.catalog.get(), run_.repository.get()));
            // The selection made here counts as the accepted answer. The index at RELEASES then
            // makes builds() load the descriptions at once, without showing the release page,
            // while the dialog made above is ready if the administrator goes back.
            selectCurrentRelease(run_.catalog.get());
            acceptedReleases_ = run_.catalog->selectedReleaseIds();
            page_ = BUILDS;
            validThrough_ = RELEASES;
        }
        // builds() shows no dialog of its own and leaves result_ as it finds it. Without NEXT here
        // the loop would not advance past that page.
        result_ = Dialog::NEXT;
    }

    for (;;) {
        try {
            if (!runPage()) return;
        } catch (error& e) {
            // The error is caught by reference and thrown on with a bare throw, so what recover()
            // changes in it through prefer_cancel() is also seen by the caller.
            if (!recover(e)) throw;
        }
        if (page_ > INSTALLATION) return;
    }
}

bool Wizard::recover(error& e) {
    prefer_cancel(e);
    // Mark 1 is what this wizard puts on an error when the administrator chose to stop. Such a
    // stop, like a requested termination, is neither written to the report log nor sent here.
    if (!termination_requested() && e.marks.count(1) == 0) {
        ReportLog(-1) << "ERROR: " << "\n" << e.report() << "\n";
        sendErrorReport(e.text());
    }
    // The termination test comes first, so that a run asked to end does not fetch the build
    // descriptions again.
    if (termination_requested() || !run_.newBuildAvailable()) {
        Progress::fail(e.report());
        return false;
    }
    std::cout << e.report() << std::endl;
    if (askYesNo(Messages::get("install_again")) != Dialog::YES) return false;
    Log::Record(2, true)
        << "The product configuration was changed. This could happen because there is a new version available.";
    // The catalog and everything after it are read again.
    validThrough_ = std::min(validThrough_, static_cast<int>(PROXY));
    // Example: after a failure with the index at 8 it drops to 3. Unchanged answers on the source
    // and proxy pages leave it there, and releases(), finding it not above PROXY, reads the
    // catalog anew. An index already below 3 is not raised.
    page_ = SOURCE;
    return true;
}

// Runs the current page and then turns result_ into a move. A page that shows no dialog keeps the
// result of the page before it, so it is passed in the direction the wizard was already going.
bool Wizard::runPage() {
    switch (page_) {
    case WELCOME:
        if (!welcome()) return false;
        break;
    case SOURCE: source(); break;
    case PROXY: proxy(); break;
    case RELEASES: releases(); break;
    case BUILDS: builds(); break;
    case INSTALLATION_TYPES: installationTypes(); break;
    case COMPONENTS:
        if (!components()) return false;
        break;
    case DISK_SPACE: diskSpace(); break;
    case SETTINGS: settings(); break;
    case PACKAGES: packages(); break;
    case INSTALLATION:
        installation();
        return false;
    default: throw internalError(__FILE__, __LINE__);
    }
    switch (result_) {
    case Dialog::NEXT: ++page_; break;
    case Dialog::PREVIOUS:
        // The disk space page answers NEXT by itself while its work holds, so stepping back from
        // SETTINGS to it would bounce forward again. Going back from 9 or 10 therefore leads
        // straight to 7; from 8 it leads to 7 by the plain subtraction.
        page_ = (page_ == PACKAGES || page_ == SETTINGS) ? COMPONENTS : page_ - 1;
        break;
    case Dialog::QUIT: return false;
    // Any other result, such as a NO left by components(), keeps the page number, and the same
    // page runs again.
    default: break;
    }
    return true;
}

bool Wizard::welcome() {
    if (!dialogs_[WELCOME]) dialogs_[WELCOME].reset(maker_.makeHello());
    result_ = dialogs_[WELCOME]->run();
    // The host name is checked only on the first NEXT; later passes find the index above 0.
    // Refusing to go on after a failed check ends the wizard without an error.
    if (result_ != Dialog::NEXT || validThrough_ != 0) return true;
    try {
        check_hostname();
    } catch (const error& e) {
        Log::Record(1, true) << "Hostname check failed: " << e.text();
        if (askStrongYesNo(Messages::get("hostname_check_failed")) != Dialog::YES) return false;
        set_env("QUARN_DISABLE_HOSTNAME_CHECKING", "1");
    }
    validThrough_ = WELCOME;
    return true;
}

void Wizard::source() {
    if (!dialogs_[SOURCE]) dialogs_[SOURCE].reset(maker_.makeSource(source_.str(), target_));
    result_ = dialogs_[SOURCE]->run();
    if (result_ != Dialog::NEXT) return;
    DlgSource& page = dynamic_cast<DlgSource&>(*dialogs_[SOURCE]);
    // Equal answers alone do not suffice: on the first pass the index is still WELCOME, and the
    // source has yet to be recorded and logged. With a changed answer the index ends at SOURCE, so
    // an earlier 8 becomes 2 and the catalog is loaded again.
    if (page.source == source_ && page.targetDir == target_ && validThrough_ > WELCOME) return;
    if (page.source != source_ || page.targetDir != target_) validThrough_ = WELCOME;
    source_ = page.source;
    target_ = page.targetDir;
    setReportSourceUrl(source_.str());
    // A source URL may carry a user and a password.
    Log::Record(2, true) << "Sources page: source=" << maskUrlUserInfo(source_.str()) << ", target_dir=" << target_;
    validThrough_ = SOURCE;
}

void Wizard::proxy() {
    // A local source needs no proxy. result_ stays untouched, so the page is passed both forwards
    // and backwards, and the index may stay at SOURCE, which still makes releases() load the
    // catalog.
    if (isLocalPath(source_)) return;
    if (!dialogs_[PROXY]) {
        Downloader::Proxy given;
        given.host = options_.proxy.host;
        given.port = static_cast<std::int32_t>(options_.proxy.port);
        given.user = options_.proxy.user;
        given.password = options_.proxy.password;
        // The options only fill in the dialog when it is first made. Later visits reuse it and
        // show what was entered last.
        dialogs_[PROXY].reset(maker_.makeProxy(given));
    }
    result_ = dialogs_[PROXY]->run();
    if (result_ != Dialog::NEXT) return;
    const Downloader::Proxy& chosen = dynamic_cast<DlgProxy&>(*dialogs_[PROXY]).proxy;
    if (chosen == appliedProxy_ && validThrough_ > SOURCE) return;
    if (chosen != appliedProxy_) validThrough_ = SOURCE;
    appliedProxy_ = chosen;
    applyProxySettings(chosen.host, chosen.port, chosen.user, chosen.password);
    // The user and the password stay out of the log.
    Log::Record(2, true) << "Proxy page: proxy host is '" << chosen.host << "', proxy port is " << chosen.port;
    validThrough_ = PROXY;
}

bool Wizard::loadCatalog() {
    // The order matters: the dialogs point into the catalog and the tree, so they go before
    // resetPreferences() drops those. The new source and target must be in the run before
    // loadBuildManager() reads them.
    dropDialogsFrom(RELEASES);
    run_.resetPreferences();
    run_.source = source_.str();
    run_.target = target_;
    try {
        loadBuildManager(run_.source, run_.target, run_.repository, run_.fetcher, run_.catalog);
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        upgradeInstaller();
    } catch (const error& e) {
        // A load failure is shown and reported by the return value instead of being thrown, so it
        // does not pass through recover() and the administrator can correct the source.
        std::unique_ptr<Dialog> message(maker_.makeMessage(e.report()));
        message->run();
        return false;
    }
    // What the server has now is read: a new build found before is news no
    // longer, and only a build that changes after this may be offered again.
    ::newBuildAvailable = false;
    acceptedReleases_.clear();
    dialogs_[RELEASES].reset(maker_.makeReleases(run_.catalog.get(), run_.repository.get()));
    return true;
}

void Wizard::releases() {
    if (validThrough_ <= PROXY && !loadCatalog()) {
        // Back to the source page, whatever the result was.
        page_ = SOURCE;
        result_ = 0;
        return;
    }
    // Shown on every pass through this page, also when the catalog was kept from an earlier one.
    for (const std::string& notice : run_.catalog->warnings) {
        std::unique_ptr<Dialog> message(maker_.makeMessage(notice));
        message->run();
    }
    result_ = dialogs_[RELEASES]->run();
    if (result_ != Dialog::NEXT) return;
    const std::vector<std::string> selected = run_.catalog->selectedReleaseIds();
    // Example: with the index at 8 and the same releases it stays 8, and builds() has nothing to
    // do. With other releases it falls to 3 and is then set to 4, so builds() loads the new
    // selection.
    if (selected == acceptedReleases_ && validThrough_ > PROXY) return;
    if (selected != acceptedReleases_) validThrough_ = PROXY;
    acceptedReleases_ = selected;
    Log::Record(2, true) << "Product page: selected releases:" << quotedList(selected);
    for (const ReleasePtr& release : run_.catalog->releases)
        if (release->selected) ReportError::set_product_version(release->product->id, release->version.format());
    validThrough_ = RELEASES;
}

void Wizard::builds() {
    // Also the way back: once the builds are loaded, PREVIOUS from the types page passes here
    // without work and reaches the release page.
    if (validThrough_ > RELEASES) return;
    // loadSelectedBuilds() drops the old tree, settings and installer, into which the dialogs of
    // the later pages point.
    dropDialogsFrom(INSTALLATION_TYPES);
    try {
        loadSelectedBuilds(run_);
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        upgradeInstaller();
    }
    CautionCollector cautions(maker_);
    run_.catalog->accept(cautions);
    addPackageSources(run_);
    configurePackageSystem(run_);
    const std::string problem = configurationCheckResult(run_.configurator.get());
    if (!problem.empty() && askYesNo(problem + "\n" + Messages::get("question_continue")) != Dialog::YES) {
        error stop(1, 1, 1, 2);
        stop << Messages::get("err_stopped_by_user");
        // Lets recover() tell this stop from a real failure, so that no error report is sent for
        // it.
        stop.marks.insert(1);
        throw stop;
    }
    validThrough_ = BUILDS;
}

void Wizard::installationTypes() {
    ComponentManager& tree = *run_.components;
    if (validThrough_ <= BUILDS) {
        dropDialogsFrom(INSTALLATION_TYPES);
        // Has to come before the dialog is made, because it settles which components are installed
        // and which choices remain in the tree that the dialog is given.
        prepareComponentTree(run_);
        if (tree.getBaseComponent(std::string())->installMode == QmComponent::UPGRADE) tree.selectBaseComponent();
        dialogs_[INSTALLATION_TYPES].reset(maker_.makeInstTypes(0, &tree));
    }
    DlgInstTypes& page = dynamic_cast<DlgInstTypes&>(*dialogs_[INSTALLATION_TYPES]);
    // No product has a type to choose, so the page is passed in the current direction. The index
    // is not raised; components() treats BUILDS like INSTALLATION_TYPES and makes its dialog anew.
    if (page.selections.empty()) {
        productsToCustomise_ = componentPageProducts(run_.catalog.get());
        return;
    }
    result_ = page.run();
    if (result_ != Dialog::NEXT) return;
    const bool unchanged = page.selections == acceptedTypes_ && !page.viewComponents && !customisedBefore_;
    // After a new tree was prepared the index is at most BUILDS, so even unchanged choices are
    // applied: the new tree does not have them yet.
    if (unchanged && validThrough_ > BUILDS) return;
    validThrough_ = BUILDS;
    acceptedTypes_ = page.selections;
    productsToCustomise_ = componentPageProducts(run_.catalog.get());
    customisedBefore_ = false;
    for (const std::pair<std::string, std::string>& choice : page.selections) {
        Log::Record(2, true) << "Installation types page: product: " << choice.first
                             << ", installation type: " << choice.second;
        // Everything of the product is unselected first, so that nothing chosen by an earlier type
        // remains beside the new one.
        tree.selectAllOfProduct(tree.nodes, QmComponent::UNSELECTED, choice.first, false);
        selectComponentsByInstallationType(&tree, choice.second, choice.first);
        if (tree.findInstallTypes(choice.first).findInstallType(choice.second).kind == InstType::CUSTOM)
            productsToCustomise_.insert(choice.first);
        else
            productsToCustomise_.erase(choice.first);
        // Has to follow the test above: a product with a preset type was just erased from the set,
        // and the wish to view the components puts it back.
        if (page.viewComponents) {
            productsToCustomise_.insert(choice.first);
            customisedBefore_ = true;
        }
    }
    setReportComponents(run_.catalog.get(), &tree);
    validThrough_ = INSTALLATION_TYPES;
}

bool Wizard::components() {
    ComponentManager& tree = *run_.components;
    if (validThrough_ <= INSTALLATION_TYPES || !dialogs_[COMPONENTS]) {
        // The old dialog is freed first. With the next line alone the new one would be made while
        // the old one still existed.
        dialogs_[COMPONENTS].reset();
        dialogs_[COMPONENTS].reset(maker_.makeComponents(&tree, run_.catalog.get()));
    }
    if (productsToCustomise_.empty()) {
        // Skipped: passed in the direction the wizard was going.
        if (result_ != Dialog::NEXT) return true;
    } else {
        DlgComponents& page = dynamic_cast<DlgComponents&>(*dialogs_[COMPONENTS]);
        page.offeredProducts = productsToCustomise_;
        result_ = page.run();
        if (result_ != Dialog::NEXT) return true;
    }
    // Also reached with NEXT when the page was skipped, so that the presets chosen on the types
    // page are examined and resolved as well.
    const std::vector<std::string> selected = tree.getSelection();
    if (selected == acceptedComponents_ && validThrough_ > INSTALLATION_TYPES) return true;
    if (selected != acceptedComponents_) validThrough_ = INSTALLATION_TYPES;
    acceptedComponents_ = selected;
    Log::Record(2, true) << "The following components were selected:" << quotedList(selected);

    // From here to the plan the order is fixed: the add-ons bring in their package sources before
    // the packages are resolved, and the settings get their values for the final selection.
    activateAddons(run_);
    run_.examine = makeExamination(run_);
    if (!options_.skipComponentsCheck && !run_.examine->doPreExamine()) {
        const std::string results = ExamineResultFormatter().format(run_.examine->preResults());
        const int answer = askStrongYesNo(Messages::get("examine_unpassed") + "\n" + results + "\n" +
                                          Messages::get("examine_skip_yesno") + "\n" +
                                          Messages::get("question_continue"));
        // Recorded and sent whatever the answer was, before a refusal throws.
        ReportLog(-1) << Messages::get("examine_unpassed") << "\n" << results << "\n"
                      << "User continued installation: " << (answer == Dialog::NO ? "No" : "Yes") << "\n";
        sendErrorReport(Messages::get("examine_unpassed") + "\n");
        if (answer != Dialog::YES) {
            error stop(4, 1, 1, 2);
            stop << Messages::get("err_stopped_by_user") << Messages::get("err_examine_stopped");
            stop.marks.insert(1);
            throw stop;
        }
        result_ = answer;
    }
    prepareSettings(run_);
    // resolvePackages() empties the installer slot, and the package dialog points at the old
    // installer's package list, so it must be gone by then.
    dropDialogsFrom(DISK_SPACE);
    std::vector<Package*>& plan = resolvePackages(run_);

    // Nothing to install ends the wizard here as a success: pending patches are applied, and the
    // guards are dropped since nothing is left to re-check.
    if (plan.empty()) {
        const InstallOutcome outcome = applyPatchesOnly(run_, true);
        Log::Record(0, true) << Messages::get(outcome.patchesApplied ? "install_ok" : "components_allready_installed");
        Log::Record(2, true) << installationTimeText(outcome);
        run_.releaseGuards();
        return false;
    }

    // Clears a consent given on an earlier pass, so that it cannot carry over to another
    // selection.
    run_.patches->setForceReinstall(false);
    if (!run_.patches->needsPatch(std::string()) && run_.patches->isPatchUnsafe()) {
        result_ = askYesNo(Messages::get("confirm_reinstallation_of_old_patch"));
        if (result_ == Dialog::YES) {
            Log::Record(3, true) << "DEBUG: old patch reinstallation is confirmed";
            run_.patches->setForceReinstall(true);
        } else {
            Log::Record(3, true) << "DEBUG: old patch reinstallation is cancelled";
        }
    }
    run_.installer->checkPackageSet(options_.holdPackages);

    // Additional installations are only announced, whereas removals below need consent. A denied
    // removal cannot be consented to, so it gets a message instead of a question.
    const std::vector<std::string> added = tree.needAlsoInstall(plan);
    if (!added.empty()) showMessageDialog(Messages::get("need_also_message") + joined(added, ", "));
    bool denied = false;
    const std::vector<QmComponent*> removed = tree.needAlsoRemove(plan, *run_.repository, &denied);
    if (!removed.empty()) {
        if (denied) {
            showMessageDialog(Messages::get("components_deny_implicit_remove") + "\n" + componentList(removed));
            result_ = Dialog::NO;
        } else {
            result_ = askYesNo(Messages::get("need_also_remove_message") + "\n" + componentList(removed)) ==
                              Dialog::YES
                          ? Dialog::NEXT
                          : Dialog::NO;
        }
        if (result_ == Dialog::NO) {
            // The component page comes again, made anew.
            dialogs_[COMPONENTS].reset();
            acceptedComponents_.clear();
            validThrough_ = INSTALLATION_TYPES;
            return true;
        }
    } else if (result_ == Dialog::YES) {
        result_ = Dialog::NEXT;
    }
    validThrough_ = COMPONENTS;
    if (result_ == Dialog::NO) {
        // The old patch is not to be reinstalled: the selection is asked
        // again, and the same answer goes on without the question.
        return true;
    }
    result_ = Dialog::NEXT;
    return true;
}

void Wizard::diskSpace() {
    // Reached again with the same components, the page is passed without a new calculation.
    // Leaving it by PREVIOUS keeps the index at COMPONENTS, so the space is calculated afresh next
    // time.
    if (validThrough_ > COMPONENTS) {
        result_ = Dialog::NEXT;
        return;
    }
    // With the check switched off the requirements are empty, which is handled like a plan that
    // needs no space: the page is not shown.
    const SpaceRequirements needed = options_.checkDiskSpace ? spaceRequirements(run_) : SpaceRequirements();
    dialogs_[DISK_SPACE].reset(maker_.makeDiskSpace(needed));
    if (needed.empty()) {
        validThrough_ = DISK_SPACE;
        result_ = Dialog::NEXT;
        return;
    }
    result_ = dialogs_[DISK_SPACE]->run();
    if (result_ == Dialog::NEXT) validThrough_ = DISK_SPACE;
}

void Wizard::settings() {
    // The wizard arrives here with NEXT from the disk space page, and that result carries it on to
    // the package page.
    if (run_.params->countComponentsWithSettings() == 0) {
        Log::Record(3, true) << "DEBUG: Skipping the component options page because no components need to be set up";
        return;
    }
    // Neither this page nor the package page raises the index, so both make their dialogs anew on
    // each pass.
    if (validThrough_ <= DISK_SPACE || !dialogs_[SETTINGS]) {
        Log::Record(2, true) << "Custom configuration page: create";
        dialogs_[SETTINGS].reset();
        dialogs_[SETTINGS].reset(maker_.makeOptions(run_.params.get(), run_.repository.get()));
    }
    result_ = dialogs_[SETTINGS]->run();
    Log::Record(2, true) << "Custom configuration page: close";
}

void Wizard::packages() {
    if (validThrough_ <= SETTINGS || !dialogs_[PACKAGES]) {
        dialogs_[PACKAGES].reset();
        dialogs_[PACKAGES].reset(maker_.makePackages(&run_.installer->packages(), run_.repository.get(),
                                                     run_.installer->hasKernelToInstall()));
    }
    result_ = dialogs_[PACKAGES]->run();
}

void Wizard::installation() {
    validThrough_ = INSTALLATION;
    const InstallOutcome outcome = installWithPatches(run_);
    Log::Record(2, true) << installationTimeText(outcome);
    // Failed extensions leave the rest installed, but the run says so.
    if (outcome.extensionFailure) throw error(*outcome.extensionFailure);
    Log::Record(0, true) << Messages::get("install_ok");
    fileops::remove("/tmp/mordival_system_packages.cache");
    run_.releaseGuards();
}

}  // namespace

// The wizard is a temporary, so its dialogs and then the run's objects are destroyed before this
// function returns, and also when work() throws.
void work_interactive() { Wizard().work(); }

}  // namespace driver

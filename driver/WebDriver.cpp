// The web wizard's back end (run mode 2): the installer process answers the
// front end's XML commands on its local socket, one per connection. Each turn
// of the loop first does the work the previous command asked for (the
// pending work), then answers that command, then waits for the next one; so
// whatever the work adds (release lists, warnings, errors) goes out with the
// reply of the command that asked for it. The installation and the download
// of a newer installer run in threads of their own (WebDriverJobs).

#include <algorithm>
#include <chrono>
#include <exception>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "catalog/BuildLoader.h"
#include "catalog/BuildManager.h"
#include "catalog/ReleasesCompatibilityChecker.h"
#include "common/Log.h"
#include "common/Messages.h"
#include "common/SecretMask.h"
#include "common/diskspace.h"
#include "common/error.h"
#include "common/strutil.h"
#include "common/termination.h"
#include "common/tinybind.h"
#include "components/ComponentManager.h"
#include "components/ComponentsChangeset.h"
#include "components/ParamManager.h"
#include "components/QmComponent.h"
#include "driver/BuildingBlocks.h"
#include "driver/Drivers.h"
#include "driver/InstallSteps.h"
#include "driver/Options.h"
#include "driver/PackageManagers.h"
#include "driver/ProxyExport.h"
#include "driver/ReportError.h"
#include "driver/WebDriverJobs.h"
#include "engine/ComponentsExamine.h"
#include "engine/Installer.h"
#include "run/Progress.h"
#include "messages/format.h"
#include "packages/Repository.h"
#include "patches/MicroUpdateManager.h"
#include "patches/SelfUpgrade.h"
#include "sources/DownloadUrl.h"
#include "sources/Downloader.h"
#include "sources/FileFetcher.h"
#include "sources/SourceUrl.h"
#include "web/backend/BackendProtocol.h"
#include "web/backend/WebInterface.h"
#include "web/backend/WebUiTransport.h"

namespace driver {

namespace {

// The configurator check text last warned about in this process: one text
// is shown once, however often the selection is rebuilt.
std::string lastConfigurationWarning;

// How long a product icon's download may take before it is given up.
const long kIconSeconds = 10;

// The pages of the wizard reached since the last reset; the last is current.
class WebUiPageList {
public:
    // Goes back to a list holding just the start page. The list is left non-empty here, so
    // current() has a page to name for a refused command.
    void reset() {
        pages_.assign(1, "releases");
        Log::Record(3, true) << "web_ui: pages: reset";
    }
    // Adds the page unless it was already reached. Naming an earlier page does not move back to
    // it: with releases, components and params reached, setCurrent("components") leaves params
    // current. A caller that wants to go back calls reset() first and then builds the list up
    // again.
    void setCurrent(const std::string& page) {
        Log::Record(3, true) << "web_ui: pages: set current: " << page << "(" << pages_ << ")";
        if (contains(page)) {
            Log::Record(3, true) << "web_ui: pages: set current: " << page << " skipped (" << pages_ << ")";
            return;
        }
        pages_.push_back(page);
    }
    std::string current() const { return pages_.empty() ? std::string() : pages_.back(); }
    // The gate for page-bound commands. It asks whether the page was reached since the last reset,
    // not whether it is the current one, so a command for components is still accepted when
    // examine has been reached after it.
    bool contains(const std::string& page) const {
        return std::find(pages_.begin(), pages_.end(), page) != pages_.end();
    }

private:
    std::vector<std::string> pages_{"releases"};
};

// The failure of a pending-work step, kept until the next initialisation.
struct WebUiStickyError {
    // The pages reached at the moment of the failure. selectComponents() reads them to decide
    // whether a new component selection may replace the error.
    WebUiPageList pages;
    std::string text;

    void reset() {
        pages = WebUiPageList();
        text.clear();
    }
    // Rethrows the kept failure to the command that needs what failed. The text stays set
    // afterwards, so later commands get the same answer until reset() is called.
    void raiseIfSet() const {
        if (text.empty()) return;
        // The kept text ends its last message with a line feed, as every
        // error's text does; the new error ends it with its own.
        std::string message = text;
        if (message.back() == '\n') message.pop_back();
        throw error(3, 1, 1, 3) << message;
    }
};

// A command that does not belong to the wizard's present page.
struct bad_page {};

// The caution texts of the selected releases.
class CautionCollector : public BuildManager::Visitor {
public:
    // Collects in the catalog's visiting order; releases that are not selected or have an empty
    // caution add nothing.
    void visitRelease(const ReleasePtr& release) override {
        if (release->selected && !release->getCaution().empty()) texts.push_back(release->getCaution());
    }
    std::vector<std::string> texts;
};

// Whether some component is to be installed, upgraded or removed.
class ChangeFinder : public ComponentManager::Visitor {
public:
    void visit(QmComponent& component) override {
        if (component.selection == QmComponent::SELECTED || component.selection == QmComponent::REMOVE) found = true;
    }
    bool found = false;
};

// Drops the entries of password settings that came back as the mask we sent:
// the stored value stays (or the default, when none was stored).
class KeepMaskedSecrets : public ParamManager::Visitor {
public:
    // Keeps a reference and edits the caller's map in place, so the map must outlive the visitor.
    explicit KeepMaskedSecrets(ParamManager::settings_map& values) : values_(values) {}
    void visit(const ParamPtr& param) override {
        // A setting without components has no product to look its value up under, and front() on
        // an empty list would be undefined, so it is skipped.
        if (!param->isSecret() || param->components.empty()) return;
        const std::string product = param->getComponents().front()->productId();
        auto productValues = values_.find(product);
        if (productValues == values_.end()) return;
        auto entry = productValues->second.find(param->id);
        // Only an entry equal to the mask is touched; a password the user really typed goes on
        // unchanged.
        if (entry == productValues->second.end() || entry->second != BackendProtocol::kPasswordMask) return;
        // With no stored value and a default, the default takes the mask's place. Otherwise the
        // entry is taken out of the map, so the loader that runs next finds nothing for this
        // setting and cannot store the mask as its value.
        if (!param->hasValue() && param->hasDefault)
            entry->second = param->getDefault();
        else
            productValues->second.erase(entry);
    }

private:
    ParamManager::settings_map& values_;
};

// Copies the checker's findings into the protocol's own records, so the reply does not depend on
// the checker, which lives just for one selectReleases() call.
std::vector<BestWithRecord> bestWithRecords(const ReleasesCompatibilityChecker& checker) {
    std::vector<BestWithRecord> records;
    for (const ReleasesCompatibilityChecker::Entry& entry : checker.recommendations) {
        BestWithRecord record{entry.productId, entry.productName, entry.version, {}};
        for (const ReleasesCompatibilityChecker::Recommendation& advice : entry.recommendations)
            record.advices.push_back({advice.productId, advice.productName, advice.bestVersion, advice.selectedVersion});
        records.push_back(record);
    }
    return records;
}

// Holds the wizard's state between commands. Handlers mostly check a command and store its request
// in the members below; pendingWork() consumes these before the reply leaves. One thread runs
// both, and the installation thread works on the same run objects, which is why most handlers
// refuse to touch them while job_ is set.
class WebDriver {
public:
    WebDriver();
    ~WebDriver();
    void loop();

private:
    // One turn's pieces.
    void pendingWork();
    void handle(const std::string& text);
    void dispatch(const tinybind::ElementRef& root, const std::string& name);
    void answerFromSelfUpgrade(const std::string& name);

    // Command handlers.
    void getReleasesList();
    void setPreferences(const tinybind::ElementRef& root);
    void getComponentsForUpdate();
    void progress(bool delta);
    void productIcon(const tinybind::ElementRef& root);
    void cancel();
    void clearAll();

    // Pending-work steps.
    void initialise();
    void selectReleases();
    void loadSelection();
    void presetInstallationTypes();
    void sendReleaseListStep();
    void componentsForUpdateStep();
    void selectComponents();
    void examine();
    void settings();
    void settingValues();
    void startInstallationJob();

    // A step failed: logged, kept as the sticky error, and (when asked)
    // answered as an error.
    void stepFailed(const error& e, bool reply);
    // Runs one step and turns what escapes it into a kept failure or the start of an installer
    // download.
    void guarded(void (WebDriver::*step)());
    void startSelfUpgrade();
    void requireNoJob() const;
    void requireLoaded() const;
    // Differs from testing job_ alone: a finished job stays in job_ until dropJob(), so its result
    // and log can still be asked for. Exit and the wait loop care about a running job, most
    // commands about any job.
    bool jobRunning() const { return job_ && !job_->finished; }
    void dropJob();
    void clearAnswers();

    const Options& options_;
    // Declared before job_, which is given a reference to it and so has to go first.
    RunObjects run_;
    WebUiPageList pages_;
    WebUiStickyError sticky_;
    std::unique_ptr<BackendProtocol> protocol_;
    std::unique_ptr<WebUiTransport> transport_;
    std::unique_ptr<WebInterface> web_;
    // Once set it is kept for the rest of the run: pendingWork() then does nothing, and handle()
    // answers from the download's status.
    std::shared_ptr<SelfUpgradeJob> upgrade_;
    std::unique_ptr<InstallationThread> job_;
    // The releases as the progress page names them, taken when the job
    // starts: the job computes their states again while the page asks.
    std::vector<ProgressProduct> progressProducts_;

    // A start page from the options. The first initialise() uses it and empties it, so a later
    // initialisation begins at the releases page.
    std::string pageOverride_;
    // Product icons by address, downloaded once a run: the wizard's pages
    // ask for them again and again, and a slow icon server must not make
    // every page wait. A failed download is kept as its error text.
    struct CachedIcon {
        std::string bytes;
        std::string failure;
    };
    // Keyed by address, so a product's active and disabled icons are separate entries. Both good
    // downloads and failures stay for the whole run.
    std::map<std::string, CachedIcon> icons_;
    // The browser's session, handed only to an installer that replaces us.
    std::string sessionId_;

    // Lives from product_selection until presetInstallationTypes() has applied the installation
    // types. selectReleases() empties it earlier when the administrator has to read something
    // first, and that is what holds the later step back.
    std::vector<ProductSelection> requestedReleases_;
    std::vector<ProductComponentSelection> requestedComponents_;
    // The selection last answered with its dependency changes. Receiving the same selection again
    // counts as agreement to them.
    std::vector<ProductComponentSelection> previousComponents_;
    // Products whose components came from an installation type rather than from a customised
    // choice; sent along with the component tree.
    std::vector<std::string> presetProducts_;
    ParamManager::settings_map paramValues_;

    // One-turn request flags: a handler or an earlier step sets one, and the step it belongs to
    // clears it before working, so a failing step is not repeated every turn.
    bool sendReleaseList_ = false;
    bool componentsForUpdate_ = false;
    // The old-patch question has been answered for the present selection; selectComponents() then
    // does not ask again.
    bool patchAnswered_ = false;
    bool componentsSelected_ = false;
    bool preExaminePassed_ = false;
    bool startInstallation_ = false;
    bool forceOldPatch_ = false;
    bool exitRequested_ = false;

    // The parsed command. The element references passed to the handlers point into this document,
    // so they must not be kept past the command.
    TiXmlDocument request_;
};

WebDriver::WebDriver()
    : options_(Options::instance()), run_(Options::instance().source.str(), Options::instance().targetDirectory) {
    protocol_.reset(new BackendProtocol());
    transport_.reset(new WebUiTransport(WebUiTransport::BackEnd));
    web_.reset(new WebInterface());
    setReportSourceUrl(maskUrlUserInfo(run_.source));
    pageOverride_ = options_.webUiDefaultPage;
}

// Takes the pieces down in a chosen order, with the job last. An exception must not leave a
// destructor, so whatever is thrown here is logged instead.
WebDriver::~WebDriver() {
    try {
        web_.reset();
        transport_.reset();
        protocol_.reset();
        upgrade_.reset();
        // The process does not end while an installation runs.
        job_.reset();
    } catch (...) {
        Log::Record(1, true) << "Error: the web interface did not stop cleanly";
    }
}

// Refuses for a finished job too, since its objects stay in use for the result pages until the job
// is dropped.
void WebDriver::requireNoJob() const {
    if (job_) throw error(3, 1, 1, 3) << "background installation task in progress";
}

// The component tree exists only after loadSelection() has succeeded for the selected releases.
void WebDriver::requireLoaded() const {
    if (!run_.components) throw error(3, 1, 1, 3) << "releases not selected yet";
}

// These answers were given for one particular selection, so callers forget them whenever the
// releases, source or target they belong to change.
void WebDriver::clearAnswers() {
    forceOldPatch_ = false;
    preExaminePassed_ = false;
    patchAnswered_ = false;
}

// The job goes first because it works on the run objects reset in the next line.
void WebDriver::dropJob() {
    job_.reset();
    run_.resetAll();
    protocol_->forgetBuildFiles();
}

// A later failure replaces the kept one. The pages are copied, not referenced, so the snapshot
// stays as it was when the step failed even if the wizard moves on.
void WebDriver::stepFailed(const error& e, bool reply) {
    Log::Record(0, true) << "Error: " << e.text();
    sticky_.pages = pages_;
    sticky_.text = e.text();
    // The first turn works before any command has come, so there is no reply
    // to carry the error: the sticky error alone brings it to the first
    // command that needs what failed.
    if (reply && protocol_->hasReply()) protocol_->sendError(e.text(), e.className());
}

void WebDriver::startSelfUpgrade() { upgrade_ = startSelfUpgradeTask(run_.source); }

// Ends in one of two ways: by return after an accepted exit command, or by the timeout exception
// when no request comes and no installation is running.
void WebDriver::loop() {
    bool answerDue = false;
    for (;;) {
        pendingWork();
        // Sent after pendingWork(), so the reply carries both the handler's answer and whatever
        // the steps added. No answer is due in the first turn, nor after a timeout during an
        // installation, because no command has come.
        if (answerDue) transport_->sendAnswer(protocol_->reply());
        protocol_->newReply();
        answerDue = true;
        try {
            transport_->waitRequest();
        } catch (const WebUiTransport::timeout&) {
            // Nobody is there, but an installation still runs: wait on.
            if (jobRunning()) {
                answerDue = false;
                continue;
            }
            throw;
        }
        handle(transport_->getRequest());
        // An ordinary command is not answered here: the next turn does its work and then sends the
        // reply.
        if (!exitRequested_) continue;
        if (jobRunning()) {
            protocol_->sendError("Unable to exit now. Background job is active", "user");
            // The refusal is sent by the next turn, and the driver goes on as before.
            exitRequested_ = false;
            continue;
        }
        // The front end learns that we go before we go.
        transport_->sendAnswer(protocol_->reply());
        return;
    }
}

// Every exception of a command ends as an error, a bad-page or an upgrade answer, so a malformed
// or refused command does not end the loop and a reply is still sent.
void WebDriver::handle(const std::string& text) {
    // The request can carry the proxy password or password settings, so the log gets the masked
    // form.
    Log::Record(3, true) << "DEBUG: web_ui: command arrives:\n" << maskRequestForLog(text);
    Log::Record(3, true) << "  =======";
    exitRequested_ = false;
    try {
        tinybind::parseText(request_, text);
        TiXmlElement* root = request_.RootElement();
        if (!root) throw error(3, 1, 1, 3) << "no XML root node in request package";
        if (root->ValueStr() != "request")
            throw error(3, 1, 1, 3) << "XML root node in request must have named 'request'.";
        const tinybind::ElementRef rootRef(root);
        const tinybind::ElementRef command = tinybind::firstChild(rootRef, "command");
        const std::string name = tinybind::attribute(command, "value");
        // Stored before the upgrade check, so the session is known even when the command is then
        // answered from the download of a newer installer.
        if (name == "get_releases_list") sessionId_ = tinybind::attribute(command, "session_id");
        if (upgrade_) {
            answerFromSelfUpgrade(name);
            return;
        }
        dispatch(rootRef, name);
    } catch (const bad_page&) {
        // Answers with the page the wizard is really on instead of with an error text.
        protocol_->sendBadPage(pages_.current());
    } catch (const tinybind::err& e) {
        protocol_->sendError(e.text, "user");
    } catch (const error& e) {
        protocol_->sendError(e.text(), e.className());
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        // A command may itself discover that a newer installer is needed. The download starts in
        // the background and this and the following commands are answered from it.
        startSelfUpgrade();
        protocol_->sendPrepareSelfUpgrade();
    } catch (const std::exception& e) {
        protocol_->sendError(std::string("Unexpected exception caught: ") + e.what(), "internal");
    } catch (...) {
        protocol_->sendError("Unexpected exception caught", "internal");
    }
}

// Answers each command by the state of the download. While it runs the command itself is not
// carried out; after a failure every further command gets the same error, except set_locale.
void WebDriver::answerFromSelfUpgrade(const std::string& name) {
    if (name == "set_locale") return;  // answered "ok", the language stays
    switch (upgrade_->status.load()) {
    case SelfUpgradeJob::Running: protocol_->sendPrepareSelfUpgrade(); return;
    case SelfUpgradeJob::Failed:
        protocol_->sendError(Messages::get("err_self_upgrade_failed") + upgrade_->errorText, upgrade_->errorClass);
        return;
    default: break;
    }
    protocol_->sendStartSelfUpgrade();
    // Sent from here and not by loop(), because the restart below replaces this process. The pause
    // comes before the front end is stopped, which gives the answer time to get through.
    transport_->sendAnswer(protocol_->reply());
    std::this_thread::sleep_for(std::chrono::seconds(2));
    web_.reset();
    // Source, target, proxy and catalog go along as arguments, so the new installer continues with
    // the choices made here instead of the defaults.
    const Downloader::Proxy proxy = Downloader::proxy();
    ProxySettings settings;
    settings.host = proxy.host;
    settings.port = static_cast<std::uint32_t>(proxy.port);
    settings.user = proxy.user;
    settings.password = proxy.password;
    const std::vector<std::string> arguments =
        SelfUpgrade::get_arguments_with_state("webUI", SourceUrl(run_.source), run_.target, settings, run_.catalog.get());
    // The new installer's front end finds the browser's session here.
    set_env("QM_WEB_UI_SESSION_ID", sessionId_);
    SelfUpgrade::restart(arguments);
}

// Routes one command. A branch that returns without writing leaves the reply as newReply() made
// it, to which the steps of the next turn may still add. The usual order of checks is the kept
// failure, the loaded tree, then the page, so the first cause is the one reported.
void WebDriver::dispatch(const tinybind::ElementRef& root, const std::string& name) {
    if (name == "ping") return;
    if (name == "get_current_page") {
        protocol_->sendCurrentPage(pages_.current());
        return;
    }
    if (name == "set_locale") {
        requireNoJob();
        const std::string locale = protocol_->parseSetLocale(root);
        Log::Record(3, true) << "DEBUG: web_ui: set locale command. Try to set new locale: " << locale;
        Messages::setLocale(locale);
        return;
    }
    if (name == "get_releases_list") {
        Log::Record(3, true) << "DEBUG: web_ui: get_releases_list command arrives.";
        getReleasesList();
        return;
    }
    if (name == "get_preferences") {
        // The source is locked while it is still the one the run started with and that is not the
        // default. Started with the default, it stays open to change. setPreferences() works out
        // the same condition for itself.
        const bool locked = run_.source == options_.source.str() && run_.source != Options::defaultSourceUrl;
        protocol_->sendPreferences(run_.source, locked, run_.target, Downloader::proxy());
        return;
    }
    if (name == "set_preferences") {
        requireNoJob();
        setPreferences(root);
        return;
    }
    if (name == "product_selection") {
        requireNoJob();
        // Releases cannot be chosen while an earlier step's failure stands; it is reported instead
        // of the selection being stored.
        sticky_.raiseIfSet();
        requestedReleases_ = protocol_->parseProductSelection(root);
        {
            Log::Record record(3, true);
            record << "DEBUG: web_ui: product_selection:";
            for (const ProductSelection& selection : requestedReleases_) record << " " << describe(selection);
        }
        // Choosing releases makes every later page out of date; presetInstallationTypes() adds the
        // components page again once the new tree is there.
        pages_.reset();
        return;
    }
    if (name == "get_components_list") {
        sticky_.raiseIfSet();
        requireLoaded();
        // The job works on the tree; it is not read under its feet.
        if (job_) throw bad_page();
        protocol_->sendComponents(run_.components.get(), presetProducts_);
        // Reset before setCurrent(), because setCurrent() alone would not go back from examine or
        // params. Afterwards the list is exactly releases, components.
        pages_.reset();
        pages_.setCurrent("components");
        return;
    }
    if (name == "get_components_for_update") {
        sticky_.raiseIfSet();
        if (job_) throw bad_page();
        getComponentsForUpdate();
        return;
    }
    if (name == "component_selection") {
        requireNoJob();
        // The selection is accepted from the params page as well, so the administrator can step
        // back and change it.
        if (!pages_.contains("components") && !pages_.contains("params")) throw bad_page();
        Log::Record(3, true) << "DEBUG: web_ui: component_select = wur.parseComponentSelection(root)  - before";
        requestedComponents_ = protocol_->parseComponentSelection(root);
        Log::Record(3, true) << "DEBUG: web_ui: component_select = wur.parseComponentSelection(root)  - after";
        // A true result means the request held an answer to the old-patch question; forceOldPatch_
        // then holds what was chosen.
        if (protocol_->parseReinstallOldPatchAnswer(root, forceOldPatch_)) patchAnswered_ = true;
        // Coming back from the settings: leaving params in the list would let set_component_params
        // through before the new selection has been examined.
        if (pages_.contains("params")) {
            pages_.reset();
            pages_.setCurrent("components");
        }
        return;
    }
    if (name == "get_pre_examine") {
        sticky_.raiseIfSet();
        requireLoaded();
        if (!pages_.contains("examine")) throw bad_page();
        if (!run_.examine) throw internalError("WebDriver.cpp", __LINE__);
        protocol_->sendExamineWarnings(*run_.examine);
        return;
    }
    if (name == "set_pre_examine") {
        sticky_.raiseIfSet();
        requireLoaded();
        if (!pages_.contains("examine")) throw bad_page();
        if (!run_.examine) throw internalError("WebDriver.cpp", __LINE__);
        requireNoJob();
        // If accepted, the settings step runs in the next turn's pending work, before this command
        // is answered.
        preExaminePassed_ = protocol_->parseExamineAnswer(root, *run_.examine);
        return;
    }
    if (name == "get_components_settings") {
        sticky_.raiseIfSet();
        requireLoaded();
        if (job_) throw bad_page();
        protocol_->sendComponentParams(run_.params.get());
        // Rebuilds the list as releases, components, params. Components has to stay in it so that
        // component_selection and a new try after a failure remain possible.
        pages_.reset();
        pages_.setCurrent("components");
        pages_.setCurrent("params");
        return;
    }
    if (name == "set_component_params") {
        requireNoJob();
        if (!pages_.contains("params")) throw bad_page();
        paramValues_ = protocol_->parseProductSettings(root);
        return;
    }
    if (name == "get_progress" || name == "get_progress_delta") {
        if (!job_) throw bad_page();
        progress(name == "get_progress_delta");
        return;
    }
    if (name == "get_log") {
        if (!job_) throw bad_page();
        // A log far beyond what a page can show is cut to its end.
        const int size = std::min(protocol_->parseCommandSize(root), 16 << 20);
        protocol_->sendLog(job_->console.get_log(size > 0 ? size : 0));
        return;
    }
    if (name == "get_product_icon") {
        productIcon(root);
        return;
    }
    if (name == "cancel") {
        if (!job_) throw bad_page();
        cancel();
        return;
    }
    if (name == "clear") {
        if (job_) throw bad_page();
        clearAll();
        return;
    }
    if (name == "exit") {
        // Just a wish at this point: loop() decides, since a running installation forbids the
        // exit.
        exitRequested_ = true;
        return;
    }
    if (name == "another_command") throw error(3, 1, 1, 3) << "not implemented yet";
    throw error(3, 1, 1, 3) << "Unknown command '" << name << "'";
}

// Also the way out of a finished installation: it drops the job and all run objects, so the wizard
// starts over.
void WebDriver::getReleasesList() {
    // Without a catalog there is nothing to list, so the kept failure is answered at once. With a
    // catalog, sendReleaseListStep() reports it.
    if (!run_.fetcher || !run_.catalog) sticky_.raiseIfSet();
    if (job_) {
        if (!job_->finished) throw bad_page();
        // The first request after the end is sent back to the result page once, unless
        // get_progress has already seen the end. Example: the job ends while nobody looks; the
        // first get_releases_list sets the flag and is refused, the second cleans up.
        if (!job_->final_status_asked) {
            job_->final_status_asked = true;
            throw bad_page();
        }
        Log::Record(3, true) << "DEBUG: web_ui: clean-up bg_installation_job and all objects.";
        pages_.reset();
        presetProducts_.clear();
        dropJob();
        clearAnswers();
    }
    sendReleaseList_ = true;
}

void WebDriver::setPreferences(const tinybind::ElementRef& root) {
    const tinybind::ElementRef element = tinybind::firstChild(root, "preferences");
    WebPreferences preferences;
    // Filled with the present values first, so whatever the parser leaves untouched compares as
    // unchanged below.
    preferences.source = run_.source;
    preferences.targetDir = run_.target;
    preferences.proxy = Downloader::proxy();
    const bool locked = run_.source == options_.source.str() && run_.source != Options::defaultSourceUrl;
    if (!protocol_->parsePreferences(preferences, element, locked)) return;
    bool changed = false;
    if (!preferences.source.empty() && preferences.source != run_.source) {
        // Stored in the form SourceUrl writes, the same form the options' source has in the lock
        // comparison. If the address makes SourceUrl throw, none of the new preferences has been
        // applied yet.
        run_.source = SourceUrl(preferences.source).str();
        setReportSourceUrl(maskUrlUserInfo(run_.source));
        changed = true;
    }
    if (!preferences.targetDir.empty() && preferences.targetDir != run_.target) {
        run_.target = preferences.targetDir;
        changed = true;
    }
    const Downloader::Proxy current = Downloader::proxy();
    const Downloader::Proxy& wanted = preferences.proxy;
    // A new proxy counts as a change even with the same source and target, so the catalog is
    // fetched again through it.
    if (wanted.host != current.host || wanted.port != current.port || wanted.user != current.user ||
        wanted.password != current.password)
        changed = true;
    if (changed) {
        // Drops what was read for the old source or target; with no fetcher left, pendingWork()
        // initialises again before this command is answered.
        run_.resetPreferences();
        protocol_->forgetBuildFiles();
        clearAnswers();
    }
    applyProxySettings(wanted.host, wanted.port, wanted.user, wanted.password);
    pages_.reset();
}

// Replaces the present choice by the installed releases and leaves the answer to
// componentsForUpdateStep(), which runs after loadSelection() has built their tree.
void WebDriver::getComponentsForUpdate() {
    // Raises the real cause first, if one was kept; the general message in the next line is for
    // when there is none.
    if (!run_.catalog) sticky_.raiseIfSet();
    if (!run_.catalog) throw error(3, 1, 1, 3) << "releases not selected yet";
    BuildManager& catalog = *run_.catalog;
    const std::vector<std::string> before = catalog.selectedReleaseIds();
    catalog.deselectAllReleases();
    for (const ReleasePtr& release : catalog.releases)
        if (release->isCurrentlyInstalled()) catalog.selectRelease(release->product->id, release->id);
    // An unchanged selection keeps its tree. Otherwise the tree must go, because loadSelection()
    // does nothing while one exists.
    if (catalog.selectedReleaseIds() != before) {
        run_.resetSelection();
        clearAnswers();
    }
    componentsForUpdate_ = true;
}

void WebDriver::progress(bool delta) {
    Log::Record(3, true) << "DEBUG: web_ui: begin of 'get_progress' command processing.";
    // The delta form sends the lines since the last request, quoted for a script; the full form
    // sends the initial log as HTML with line breaks.
    const std::string console =
        delta ? quote_for_script(job_->console.get_new_lines()) : nl2br(job_->console.get_initial_log());
    const bool finished = job_->finished;
    const bool succeeded = job_->succeeded;
    // The end is told only when this answer carries at most two characters of console text, the
    // length of an empty quoted string. A delta with 40 characters therefore still says
    // unfinished, and the front end asks again and gets the last output before it hears of the
    // end.
    protocol_->sendProgress(console, finished && console.size() <= 2, succeeded, progressProducts_);
    Log::Record(3, true) << "DEBUG: web_ui: bg_installation_job: finished = " << finished;
    if (finished) {
        // A cancel leaves the termination request set. It is withdrawn once the job is over, so
        // that it does not stop the wizard's later work.
        reset_termination();
        job_->final_status_asked = true;
        Log::Record(3, true) << "DEBUG: web_ui: bg_installation_job->final_status_asked = true in get_progress.";
    }
    Log::Record(3, true) << "DEBUG: web_ui: end of 'get_progress' command processing.";
}

void WebDriver::productIcon(const tinybind::ElementRef& root) {
    if (!run_.catalog) throw internalError("WebDriver.cpp", __LINE__);
    const ProductIconRequest request = protocol_->parseProductEnabled(root);
    const ProductPtr product = run_.catalog->getProduct(request.prodId);
    if (!product) throw error(3, 1, 1, 1) << "There is no product '" << request.prodId << "' in the catalog.";
    const std::string& url = request.enabled ? product->activeIcon : product->disabledIcon;
    if (url.empty()) throw error(3, 1, 1, 1) << "A URL for a product icon is not defined.";
    // Looked up by address before any download, so each address is fetched at most once in a run,
    // whether that succeeds or fails with an error.
    auto cached = icons_.find(url);
    if (cached == icons_.end()) {
        CachedIcon icon;
        try {
            // The administrator's pages wait for the answer (the front end
            // has one worker): a slow icon server costs them 10 s once, and
            // the page then draws the default icon.
            TransferLimits limits;
            // The same limit serves for connecting and for the whole transfer, so the connection
            // time counts within the total.
            limits.connectTimeout = kIconSeconds;
            limits.totalTime = kIconSeconds;
            DownloadUrl download(url, limits);
            icon.bytes.assign(download.data(), download.size());
        } catch (const error& e) {
            // Kept and thrown again below for each request of this address, without another wait
            // for the server.
            icon.failure = e.text();
        }
        cached = icons_.emplace(url, std::move(icon)).first;
    }
    if (!cached->second.failure.empty()) throw error(3, 1, 1, 1) << cached->second.failure;
    protocol_->sendData(cached->second.bytes);
}

void WebDriver::cancel() {
    request_termination(0);
    // Looks 21 times with a second between looks: at once, then after 1, 2 and so on up to 20
    // seconds. No other command is answered meanwhile. If the job is still running after that, the
    // request to stop stays in force and the administrator is told it has not taken effect yet.
    for (int look = 0; look < 21; ++look) {
        if (job_->finished) return;
        if (look < 20) std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    protocol_->sendError(Messages::get("not_canceled_yet"), "user");
}

void WebDriver::clearAll() {
    // dispatch() has already refused the command if a job exists, so here this resets the run
    // objects and the remembered build files.
    dropJob();
    pages_.reset();
    presetProducts_.clear();
    clearAnswers();
}

// ---- pending work ----

void WebDriver::pendingWork() {
    // Once a newer installer is being fetched, every command is answered from
    // that download and none is carried out, so there is no work to do; and
    // the catalog read again would start another download in place of this
    // one, so that a failed download would not stay reported.
    if (upgrade_) return;
    // Tried again in each turn until a repository exists, so a passing failure does not need a
    // restart of the wizard.
    if (!run_.repository) {
        Log::Record(3, true) << "DEBUG: web_ui: initialization: create repository.";
        try {
            run_.ensureRepository();
        } catch (const error& e) {
            stepFailed(e, false);
        }
    }
    // The steps run in the order of the wizard's road, each testing what the ones before it left
    // behind. One command can thus pass several of them in a turn: an accepted preset can go from
    // the release choice to the examination, and on to the installation if nothing needs an
    // answer.
    if (!run_.fetcher && run_.repository) guarded(&WebDriver::initialise);
    guarded(&WebDriver::selectReleases);
    guarded(&WebDriver::loadSelection);
    guarded(&WebDriver::presetInstallationTypes);
    guarded(&WebDriver::sendReleaseListStep);
    guarded(&WebDriver::componentsForUpdateStep);
    guarded(&WebDriver::selectComponents);
    // The steps above look at the kept failure themselves: some report it, and selectComponents()
    // can clear it. That is why this test stands after them; nothing below may run on a failed
    // state.
    if (!sticky_.text.empty()) return;
    guarded(&WebDriver::examine);
    guarded(&WebDriver::settings);
    guarded(&WebDriver::settingValues);
    guarded(&WebDriver::startInstallationJob);
}

// Each step answers its own `error`s; whatever else leaves one (a malformed
// description's XML error, a failure of the standard library) fails the step
// the same way instead of ending the back end.
void WebDriver::guarded(void (WebDriver::*step)()) {
    try {
        (this->*step)();
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        startSelfUpgrade();
    } catch (const tinybind::err& e) {
        stepFailed(error(3, 1, 1, 3) << e.text, true);
    } catch (const std::exception& e) {
        stepFailed(error(3, 1, 1, 3) << "Unexpected exception caught: " << e.what(), true);
    }
}

void WebDriver::initialise() {
    // Each new attempt starts clean: the old failure, choices and setting values belonged to the
    // catalog that is being replaced.
    sticky_.reset();
    requestedComponents_.clear();
    paramValues_.clear();
    pages_.reset();
    presetProducts_.clear();
    try {
        Progress::stage(0, 0);
        if (!pageOverride_.empty()) {
            pages_.setCurrent(pageOverride_);
            pageOverride_.clear();
        }
        run_.resetSelection();
        Log::Record(3, true) << "DEBUG: web_ui: create FileFetcher, source=" << maskUrlUserInfo(run_.source);
        protocol_->forgetBuildFiles();
        loadBuildManager(run_.source, run_.target, run_.repository, run_.fetcher, run_.catalog);
        Log::Record(3, true) << "DEBUG: web_ui: select current releases";
        // Starts from what is on the machine, so loadSelection() can build the tree of the
        // installed releases in this same turn.
        for (const ReleasePtr& release : run_.catalog->releases)
            if (release->isCurrentlyInstalled()) run_.catalog->selectRelease(release->product->id, release->id);
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        run_.resetPreferences();
        startSelfUpgrade();
    } catch (const error& e) {
        // Without a catalog the next turn tries again.
        run_.resetPreferences();
        // Without a reply here the failure is told once, by the release list step or by the
        // command that raises it.
        stepFailed(e, false);
    }
}

void WebDriver::selectReleases() {
    if (!sticky_.text.empty() || !run_.catalog || requestedReleases_.empty()) return;
    try {
        // Agreement to dependency changes does not carry over to a new product selection, even one
        // that names the same releases.
        previousComponents_.clear();
        Log::Record(3, true) << "DEBUG: web_ui: select requested releases";
        BuildManager& catalog = *run_.catalog;
        const std::vector<std::string> before = catalog.selectedReleaseIds();
        catalog.deselectAllReleases();
        for (const ProductSelection& selection : requestedReleases_)
            catalog.selectRelease(selection.id, selection.release_id);
        const std::vector<std::string> now = catalog.selectedReleaseIds();
        // The requests are kept on this path, so presetInstallationTypes() still applies their
        // installation types to the existing tree. It is also how a warned selection is accepted,
        // as its releases are still selected when it comes a second time.
        if (now == before) {
            Log::Record(3, true) << "DEBUG: web_ui:  builds selection not changed";
            return;
        }
        Log::Record(3, true) << "DEBUG: web_ui: builds selection changed: new selection is " << now
                             << ", re-create objects";
        // Removes the old tree so that loadSelection() builds one for the new releases.
        run_.resetSelection();
        forceOldPatch_ = false;
        run_.repository->keepSystemPackagesOnly();
        ReleasesCompatibilityChecker checker(catalog, *run_.repository);
        catalog.accept(checker);
        const std::string incompatible = checker.incompatible.str();
        // Recommendations stop the road once: the releases stay selected but the requests are
        // emptied, so no preset is applied. The same product_selection sent again finds the
        // selection unchanged and goes through without this check.
        if (!checker.recommendations.empty()) {
            protocol_->sendReleases(catalog, *run_.fetcher);
            protocol_->sendBestWithInfo(bestWithRecords(checker));
            requestedReleases_.clear();
        } else if (!incompatible.empty()) {
            requestedReleases_.clear();
            // Incompatible releases are deselected, so sending the same choice again counts as a
            // change and is refused again. With nothing selected, loadSelection() builds no tree.
            catalog.deselectAllReleases();
            protocol_->sendReleases(catalog, *run_.fetcher);
            protocol_->sendWarning(incompatible);
        } else {
            CautionCollector cautions;
            catalog.accept(cautions);
            if (!cautions.texts.empty()) {
                protocol_->sendReleases(catalog, *run_.fetcher);
                for (const std::string& text : cautions.texts) protocol_->sendWarning(text);
                // Cautions work like recommendations: shown once, and passed by sending the same
                // selection again.
                requestedReleases_.clear();
            }
        }
        preExaminePassed_ = false;
        patchAnswered_ = false;
    } catch (const error& e) {
        // Answered but not kept as the sticky error, so the administrator can simply choose other
        // releases.
        protocol_->sendError(e.text(), e.className());
        requestedReleases_.clear();
    }
}

void WebDriver::loadSelection() {
    // Runs whenever a catalog has no tree, whoever removed it, and so serves new selections,
    // updates and fresh initialisations alike.
    if (!sticky_.text.empty() || !run_.catalog || run_.components) return;
    BuildManager& catalog = *run_.catalog;
    const std::vector<std::string> selected = catalog.selectedReleaseIds();
    if (selected.empty()) return;
    try {
        Log::Record(3, true) << "DEBUG: web_ui: load builds from selected releases: " << selected;
        for (const ReleasePtr& release : catalog.releases)
            if (release->selected) ReportError::set_product_version(release->product->id, release->version.format());
        loadSelectedBuilds(run_);
        addPackageSources(run_);
        configurePackageSystem(run_);
        const std::string check = configurationCheckResult(run_.configurator.get());
        // Compared with the last text shown only. The texts A, A give one warning and A, B, A give
        // three; an empty result in between is not remembered, so A, empty, A gives one.
        if (!check.empty() && check != lastConfigurationWarning) {
            protocol_->addWarning(check);
            lastConfigurationWarning = check;
        }
        prepareComponentTree(run_);
        ComponentManager& components = *run_.components;
        // The base is selected and required whenever it has something to
        // do: to be installed, or to be upgraded. An up-to-date base is left
        // alone: selected, it would make every choice a change, and a choice
        // that changes nothing could never be told so.
        const int baseMode = components.getBaseComponent(std::string())->installMode;
        // Must come before the upgrade and requirement marking below, which then take the base
        // into account.
        if (baseMode == QmComponent::INSTALL || baseMode == QmComponent::UPGRADE) components.selectBaseComponent();
        {
            ComponentManager::MarkComponentsForUpgrade upgrade{std::vector<std::string>()};
            components.visit(upgrade);
            upgrade.resolve(components);
        }
        {
            ComponentManager::MarkNeedForRequired need(components);
            components.visit(need);
        }
        // Gives a later error report the new catalog and tree in place of those from the previous
        // selection.
        setReportComponents(run_.catalog.get(), run_.components.get());
    } catch (const BuildLoader::ErrLoadRelease& e) {
        // The exception holds a weak reference. The locked one keeps the release alive while it is
        // taken out of the catalog, and is empty if the release is already gone.
        const ReleasePtr failed = e.release.lock();
        run_.resetSelection();
        // Another source need not offer the installed release. It is dropped from the catalog
        // instead of failing the wizard, and the next turn loads whatever is still selected. Two
        // such releases take two turns.
        if (run_.source != Options::defaultSourceUrl && failed && failed->isCurrentlyInstalled()) {
            Log::Record(2, true) << "Info: Recover on error during working without current release in repository."
                                 << " (Error was: " << e.text() << ")";
            catalog.removeRelease(failed);
            return;
        }
        stepFailed(e, true);
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        run_.resetSelection();
        startSelfUpgrade();
    } catch (const error& e) {
        run_.resetSelection();
        // No report is sent for an error that follows a cancel or carries mark 1; it is still
        // shown to the administrator.
        if (!termination_requested() && e.marks.count(1) == 0) {
            ReportLog(-1) << "ERROR: " << e.report();
            sendErrorReport(e.text());
        }
        stepFailed(e, true);
    }
}

void WebDriver::presetInstallationTypes() {
    if (!sticky_.text.empty() || !run_.components || requestedReleases_.empty()) return;
    try {
        Log::Record(3, true) << "DEBUG: web_ui: select components by product install types preset";
        presetProducts_.clear();
        bool custom = false;
        // One customised product holds all of them back: with one preset and one customised, the
        // preset one is listed in presetProducts_, but the wizard waits on the components page for
        // both.
        for (const ProductSelection& selection : requestedReleases_) {
            if (!selection.installation_type.empty())
                selectComponentsByInstallationType(run_.components.get(), selection.installation_type, selection.id);
            if (selection.customize || selection.installation_type == "Custom")
                custom = true;
            else
                presetProducts_.push_back(selection.id);
        }
        pages_.setCurrent("components");
        if (!custom) {
            activateAddons(run_);
            // With nothing left to choose, the selection counts as made and examine() follows in
            // this turn.
            componentsSelected_ = true;
        }
        setReportComponents(run_.catalog.get(), run_.components.get());
    } catch (const error& e) {
        stepFailed(e, true);
    }
    // Cleared after a failure too, so the presets are not applied again in the next turn over the
    // administrator's own choice.
    requestedReleases_.clear();
}

void WebDriver::sendReleaseListStep() {
    if (!sendReleaseList_) return;
    sendReleaseList_ = false;
    // An answer without its list would look like an empty catalog.
    if (!sticky_.text.empty()) {
        protocol_->sendError(sticky_.text, "internal");
        return;
    }
    try {
        Log::Record(3, true) << "DEBUG: web_ui: cmd_get_releases, send release list.";
        if (!run_.fetcher || !run_.catalog) throw internalError("WebDriver.cpp", __LINE__);
        protocol_->sendReleases(*run_.catalog, *run_.fetcher);
        // The catalog's notices go out with each list, not just the first one.
        for (const std::string& notice : run_.catalog->warnings) protocol_->sendWarning(notice);
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        startSelfUpgrade();
        protocol_->sendPrepareSelfUpgrade();
    } catch (const error& e) {
        stepFailed(e, true);
    }
}

void WebDriver::componentsForUpdateStep() {
    if (!componentsForUpdate_) return;
    componentsForUpdate_ = false;
    try {
        // A kept failure raised here is caught below and stored again by stepFailed(). Dropping
        // one line feed in raiseIfSet() keeps its text from growing on the way.
        sticky_.raiseIfSet();
        requireLoaded();
        protocol_->sendComponents(run_.components.get(), presetProducts_);
        if (!job_) {
            pages_.reset();
            pages_.setCurrent("components");
        }
    } catch (const error& e) {
        stepFailed(e, true);
    }
}

void WebDriver::selectComponents() {
    if (!run_.components || requestedComponents_.empty()) return;
    // A failure from after the components page, such as in the examination, may be mended by
    // another selection, so it is cleared below. One from before that page has to stay, since no
    // choice of components can help it.
    if (!sticky_.text.empty() && !sticky_.pages.contains("components")) return;
    try {
        sticky_.reset();
        Log::Record(3, true) << "DEBUG: web_ui: select specified components";
        ComponentManager& components = *run_.components;
        for (const ProductComponentSelection& selection : requestedComponents_) {
            // Every product named in the request is unselected first, so components missing from
            // its new lists do not keep an earlier choice. Products not named keep their states.
            components.selectAllOfProduct(components.nodes, QmComponent::UNSELECTED, selection.productId, false);
            {
                ComponentManager::MarkSpecifiedNamesComponents install(components, selection.productId,
                                                                       selection.install, QmComponent::SELECTED);
                components.visit(install);
            }
            {
                ComponentManager::MarkSpecifiedNamesComponents remove(components, selection.productId,
                                                                      selection.remove, QmComponent::REMOVE);
                components.visit(remove);
            }
        }
        run_.changeset.reset(new ComponentsChangeset());
        ComponentsChangeset& changeset = *run_.changeset;
        // The explicit choices are recorded before dependencies are resolved, so that the
        // changeset can tell what was asked for from what follows from it.
        components.getCurrentChanges(&changeset);
        components.resolveComponents(&changeset);
        activateAddons(run_);
        {
            // A trial resolution shows which components the chosen packages would push out. Only
            // those without a decision are marked for removal; a choice already in the changeset
            // is not overwritten.
            std::unique_ptr<Installer> installer = makeShortLivedInstaller(run_);
            const std::vector<Package*>& resolved = installer->resolve();
            for (QmComponent* component : components.needAlsoRemove(resolved, *run_.repository))
                if (changeset.getChange(component) == ComponentsChangeset::REQ_UNSPECIFIED)
                    changeset.setChange(component, ComponentsChangeset::REQ_REMOVE);
        }
        // Example: a selection that pulls in one more component is answered with the changes and
        // remembered; sent again unchanged, it is applied. If a component would be removed or
        // there is a conflict, repeating it brings the same answer, so the selection has to be
        // changed.
        if (changeset.hasDependencyChanges() || !changeset.conflicts.empty()) {
            // Removals and conflicts always come back to the administrator:
            // the web wizard never removes a component on its own.
            if (changeset.removedByDependencies().empty() && changeset.conflicts.empty() &&
                requestedComponents_ == previousComponents_) {
                components.applyChangeset(&changeset);
            } else {
                protocol_->sendComponents(run_.components.get(), presetProducts_);
                protocol_->sendComponentsDependenciesInfo(run_.components.get(), changeset);
                previousComponents_ = requestedComponents_;
                requestedComponents_.clear();
                return;
            }
        }
        requestedComponents_.clear();
        previousComponents_.clear();
        if (!patchAnswered_) {
            Log::Record(3, true)
                << "DEBUG: web_ui: pre-resolve packages to check for conflicts and whether patch is needed";
            std::unique_ptr<Installer> installer = makeShortLivedInstaller(run_);
            // With no packages to install there is no patch to ask about.
            if (!installer->resolve().empty()) {
                MicroUpdateManager& patches = *run_.patches;
                // Asked with the force switched off, so an earlier answer does not colour the
                // check; startInstallationJob() turns it on if the administrator agreed.
                patches.setForceReinstall(false);
                if (!patches.needsPatch(std::string()) && patches.isPatchUnsafe()) {
                    protocol_->sendConfirmReinstallOldPatch(true);
                    // Leaves componentsSelected_ unset, so the road stops here. The requests are
                    // already emptied: the administrator's answer comes with a new
                    // component_selection, which runs through this step again.
                    return;
                }
            }
        }
        componentsSelected_ = true;
    } catch (const error& e) {
        // A selection that failed is dropped, or it would be tried again in every turn.
        requestedComponents_.clear();
        stepFailed(e, true);
    }
}

void WebDriver::examine() {
    if (!componentsSelected_ || !run_.components) return;
    try {
        ChangeFinder changes;
        run_.components->visit(changes);
        // Stops a selection that neither installs, upgrades nor removes anything before the
        // examination and the installation are started for nothing.
        if (!changes.found) {
            componentsSelected_ = false;
            error nothing(2, 1, 1, 1);
            nothing << Messages::get("components_allready_installed");
            // The mark loadSelection() tests for before it sends an error report: there is nothing
            // to report about here.
            nothing.marks.insert(1);
            throw nothing;
        }
        componentsSelected_ = false;
        run_.examine = makeExamination(run_);
        pages_.setCurrent("examine");
        // With the check skipped, doPreExamine() is not run at all, but the examination object
        // exists for the commands that read it. When issues are found, the road waits on the
        // examine page until set_pre_examine lets it go on.
        if (options_.skipComponentsCheck || run_.examine->doPreExamine()) {
            preExaminePassed_ = true;
        } else {
            const std::string results = ExamineResultFormatter().format(run_.examine->preResults());
            ReportLog(-1) << Messages::get("examine_unpassed") << "\n" << results << "\n";
            sendErrorReport(Messages::get("examine_unpassed") + "\n");
        }
    } catch (const error& e) {
        stepFailed(e, true);
    }
}

void WebDriver::settings() {
    if (!preExaminePassed_ || !run_.components) return;
    // Used up before the work, so the settings are prepared once for each passed examination.
    preExaminePassed_ = false;
    try {
        Log::Record(3, true) << "DEBUG: web_ui: pre examine passed, go to params page.";
        prepareSettings(run_);
        ParamManager& params = *run_.params;
        // Counts components whose settings still lack answers: 3 with settings and 3 complete give
        // 0 and the installation starts in this turn; 3 and 2 give 1 and the wizard shows the
        // params page.
        if (params.countComponentsWithSettings() - params.countCompleteComponents() < 1) {
            Log::Record(3, true) << "DEBUG: web_ui: all comp params have answer, jump to installation.";
            startInstallation_ = true;
        } else {
            pages_.setCurrent("params");
        }
    } catch (const error& e) {
        stepFailed(e, true);
    }
}

void WebDriver::settingValues() {
    if (!run_.components || paramValues_.empty()) return;
    try {
        Log::Record(3, true) << "DEBUG: web_ui: apply 'component_params' values from user.";
        ParamManager& params = *run_.params;
        {
            // Has to run before the loader, which would otherwise take the mask for the new
            // password.
            KeepMaskedSecrets keep(paramValues_);
            params.accept(keep, ParamPtr(), true);
        }
        ParamManager::ParamLoader loader(paramValues_);
        params.accept(loader, ParamPtr(), true);
        paramValues_.clear();
        // At least one value was refused. The settings are sent again and the installation does
        // not start, so the administrator can correct them on the same page.
        if (!loader.refusalText().empty()) {
            Log::Record(3, true) << "DEBUG: web_ui: error while processing component_params, stay on params page.";
            protocol_->sendComponentParams(run_.params.get());
        } else {
            startInstallation_ = true;
        }
    } catch (const error& e) {
        paramValues_.clear();
        stepFailed(e, true);
    }
}

void WebDriver::startInstallationJob() {
    if (!startInstallation_ || job_) return;
    // Cleared before the checks: after a refusal, such as too little disk space, the start has to
    // be asked for again.
    startInstallation_ = false;
    try {
        Log::Record(3, true) << "DEBUG: web_ui: start background installation job here.";
        setReportComponents(run_.catalog.get(), run_.components.get());
        Progress::stage(2, 3);
        if (options_.checkDiskSpace) {
            std::ostringstream text;
            // Refused as the console refuses: not enough space, no start.
            const bool enough = check_disk_space(spaceRequirements(run_), text);
            // Logged whether or not the space suffices; the same text becomes the error when it
            // does not.
            Log::Record(0, true) << text.str();
            if (!enough) throw error(4, 1, 1, 1) << text.str();
        }
        if (forceOldPatch_) run_.patches->setForceReinstall(true);
        // Made here, in the driver's thread: the job resolves with it.
        makeInstaller(run_);
        if (!run_.catalog) throw internalError("WebDriver.cpp", __LINE__);
        progressProducts_ = BackendProtocol::progressProducts(*run_.catalog);
        // From here until the job is dropped, the run objects are shared with the thread, and the
        // handlers' job checks keep the wizard from changing them.
        job_.reset(new InstallationThread(run_));
        job_->start();
        Log::Record(0, true) << "Installation started in background";
        pages_.setCurrent("installation");
    } catch (const error& e) {
        // Just kept, not added to the reply; the commands that raise the sticky error bring it to
        // the front end.
        stepFailed(e, false);
    }
}

}  // namespace

// Returns after an accepted exit command. When no request comes and nothing is being installed,
// the transport's timeout leaves as an exception for the caller.
void web_ui() {
    WebDriver driver;
    driver.loop();
}

}  // namespace driver

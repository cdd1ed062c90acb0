#ifndef MORDIVAL_WEB_BACKEND_BACKENDPROTOCOL_H
#define MORDIVAL_WEB_BACKEND_BACKENDPROTOCOL_H

// The back end's side of the web wizard's documents. A request is
//     <request><command value="NAME" .../> ...arguments... </request>
// and every answer is
//     <mordival status="ok|warning|error|bad_values|bad_page|prepare_self_upgrade|start_self_upgrade"
//               [error_message=".." error_class=".."]> ...content... <warning>text</warning>* </mordival>
// The web driver makes one BackendProtocol per run, starts a reply for every
// command (newReply), lets the command's handler fill it through the
// operations below and hands reply() to the transport.
//
// Secrets never travel back to the browser: the proxy password and the
// values of password settings are sent as kPasswordMask when one is stored,
// and the mask sent back unchanged keeps the stored value.

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/tinybind.h"
#include "sources/Downloader.h"

class BuildInfFile;
class BuildManager;
class ComponentManager;
class ComponentsChangeset;
class ComponentsExamine;
class FileFetcher;
class ParamManager;
class Release;

// One product choice of "product_selection".
struct ProductSelection {
    std::string id;
    std::string release_id;
    std::string installation_type;  // empty when not given
    bool customize = false;
};
std::string describe(const ProductSelection& selection);  // "id-release(type, customize=1)"

// A release as the progress page names it, taken from the catalog when the
// installation starts: the job computes the releases' states again while the
// page is asked for, so the page never reads them.
struct ProgressProduct {
    const Release* release;  // which one; never read through
    bool selected;
    std::string id, name, action, version;
    std::string actionFailure;  // why the action is unknown, raised when shown
};

// The payload of "get_product_icon".
struct ProductIconRequest {
    std::string prodId;
    bool enabled = false;
};

// The values of one "set_preferences", filled with the current ones first.
struct WebPreferences {
    std::string source;
    std::string targetDir;
    Downloader::Proxy proxy;
    std::string portsUse;
    std::string portsTarball;
    std::string cvsupFrom;
    std::string masterSiteOverride;
    std::string portsTarget;
};

// The choices of "component_selection" for one product.
struct ProductComponentSelection {
    std::string productId;
    std::vector<std::string> install;
    std::vector<std::string> remove;
    bool operator==(const ProductComponentSelection& other) const {
        return productId == other.productId && install == other.install && remove == other.remove;
    }
};

// A product whose chosen release works better with another version of a
// second product (from the release compatibility check).
struct BestWithAdvice {
    std::string productId;
    std::string description;
    std::string version;
    std::string insteadOf;
};
struct BestWithRecord {
    std::string productId;
    std::string description;
    std::string version;
    std::vector<BestWithAdvice> advices;
};

class BackendProtocol {
public:
    // What a stored secret is shown as.
    static const char* const kPasswordMask;

    BackendProtocol();
    ~BackendProtocol();
    BackendProtocol(const BackendProtocol&) = delete;
    BackendProtocol& operator=(const BackendProtocol&) = delete;

    // Core.
    void newReply();
    TiXmlDocument& reply();  // with the pending warnings attached where allowed
    // Whether a reply is being built: not before the first command.
    bool hasReply() const { return reply_ != nullptr; }
    tinybind::ElementRef replyRoot();
    void sendOk() {}
    void sendError(const std::string& message, const std::string& errorClass);
    void sendPrepareSelfUpgrade();
    void sendStartSelfUpgrade();
    void sendCurrentPage(const std::string& page);
    void sendBadPage(const std::string& currentPage);
    void setStatus(const std::string& status);
    std::string status();
    void addWarning(const std::string& text);
    void sendWarning(const std::string& text);
    bool acceptsWarnings();
    void attachWarnings();
    const std::list<std::string>& pendingWarnings() const { return warnings_; }
    std::string parseSetLocale(const tinybind::ElementRef& root);
    int parseCommandSize(const tinybind::ElementRef& root);

    // Progress, log and binary data.
    static std::vector<ProgressProduct> progressProducts(const BuildManager& catalog);
    void sendProgress(const std::string& console, bool finished, bool succeeded,
                      const std::vector<ProgressProduct>& products);
    void sendLog(const std::string& text);
    void sendData(const std::string& bytes);

    // Products and releases.
    void sendReleases(const BuildManager& catalog, FileFetcher& fetcher);
    void addInstallationTypes(TiXmlElement* releaseElement, const Release& release, FileFetcher& fetcher);
    std::vector<ProductSelection> parseProductSelection(const tinybind::ElementRef& root);
    ProductIconRequest parseProductEnabled(const tinybind::ElementRef& root);
    // The build descriptions read for the release list are kept for the run
    // of one fetcher; a new fetcher (another source) reads them again.
    void forgetBuildFiles();

    // Preferences.
    void sendPreferences(const std::string& source, bool locked, const std::string& targetDir,
                         const Downloader::Proxy& proxy);
    // A locked source (the one the options named) is refused when the
    // request would change it.
    bool parsePreferences(WebPreferences& preferences, const tinybind::ElementRef& element,
                          bool sourceLocked = false);

    // Component settings.
    void sendComponentParams(ParamManager* params);
    std::map<std::string, std::map<std::string, std::string>> parseProductSettings(const tinybind::ElementRef& root);

    // Examination and advice.
    void sendExamineWarnings(const ComponentsExamine& examine);
    bool parseExamineAnswer(const tinybind::ElementRef& root, const ComponentsExamine& examine);
    void sendComponentsDependenciesInfo(ComponentManager* components, const ComponentsChangeset& changeset);
    void sendBestWithInfo(const std::vector<BestWithRecord>& records);
    void sendConfirmReinstallOldPatch(bool needsConfirm);
    bool parseReinstallOldPatchAnswer(const tinybind::ElementRef& root, bool& confirm);

    // Component lists and selection.
    void sendComponents(ComponentManager* components, const std::vector<std::string>& hiddenProducts);
    std::vector<ProductComponentSelection> parseComponentSelection(const tinybind::ElementRef& root);

    class ParamSender;
    class ComponentSender;
    class ChildCursor;

private:
    std::unique_ptr<TiXmlDocument> reply_;
    std::list<std::string> warnings_;
    const FileFetcher* buildFilesFetcher_ = nullptr;
    std::map<std::string, std::shared_ptr<BuildInfFile>> buildFiles_;  // config path -> parsed description
};

// Walks the child elements named `name` (any name when empty) of an element.
class BackendProtocol::ChildCursor {
public:
    ChildCursor(const tinybind::ElementRef& parent, const std::string& name);
    explicit operator bool() const { return current_ != nullptr; }
    TiXmlElement* operator->() const { return current_; }
    TiXmlElement* get() const { return current_; }
    ChildCursor& operator++();

private:
    std::string name_;
    TiXmlElement* current_;
};

// Appends a plain text child (the printer escapes it).
void appendText(TiXmlElement* element, const std::string& text);

// The first child element named `name` whose attribute `attr` is `value`.
TiXmlElement* findChildElement(TiXmlElement* parent, const std::string& name, const std::string& attr,
                               const std::string& value);

// A text as one double-quoted JSON string literal. It carries plain text:
// the page that reads it adds the text as text, so markup characters stay as
// they are and only the literal's own characters are escaped.
std::string quote_for_script(const std::string& text);

// A request's text as the log may show it: the document as the back end reads
// it, with the values of the attributes that can carry secrets (values of
// settings, passwords, user names, session ids, secrets) replaced by "***";
// a text that is not well-formed XML only by its length.
std::string maskRequestForLog(const std::string& text);

#endif

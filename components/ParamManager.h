#ifndef MORDIVAL_COMPONENTS_PARAMMANAGER_H
#define MORDIVAL_COMPONENTS_PARAMMANAGER_H

// The component settings of a run.
//
// One manager per run: the driver constructs it before the build loader, the
// loader hands it each component's settings element (loadSettings), the
// drivers and wizards give values (loadFromOptions, the wizards' own
// visitors), the console and unattended drivers export the values into each
// product's parameters file right before the installation (exportToFiles),
// and destroying the manager writes ~/.mordival/options.ini and removes the
// exported files.
//
// The newest manager is the current one (expandText reads it); a manager that
// goes while it is current leaves no current manager behind.
//
// Walks: accept() calls a Visitor for every setting in order, nested settings
// after their parent; a setting that has a value exposes only the branch of
// that value.

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalog/Build.h"
#include "components/Param.h"

class ComponentManager;
class QmComponent;
class TiXmlElement;

class ParamManager {
public:
    // product id -> setting id -> value text, as Options keeps them.
    typedef std::map<std::string, std::map<std::string, std::string>> settings_map;

    class Visitor;
    class ParamLoader;
    class ParamFileSaver;
    class ParamFileExport;

    // The settings file lives in the home directory of the running user.
    ParamManager();
    // The same for another home directory.
    explicit ParamManager(const std::string& homeDir);
    // Writes the settings file and removes the files this manager exported.
    // Never throws: a failure is logged.
    ~ParamManager();

    ParamManager(const ParamManager&) = delete;
    ParamManager& operator=(const ParamManager&) = delete;

    // The current manager, null when there is none.
    static ParamManager* current();

    // ---- Settings descriptions. ----

    // Creates the settings of one component from its settings element. Bad
    // description content is an `error` of class 1; settings filed before the
    // failure stay filed.
    void loadSettings(checked_pointer<QmComponent> component, TiXmlElement* settings);
    // One "setting" or "group" element, filed at top level (no parent) or in
    // the parent's branch `key`.
    void create(checked_pointer<QmComponent> component, TiXmlElement* element, const ParamPtr& parent,
                const std::string& key);
    ParamPtr createSetting(checked_pointer<QmComponent> component, TiXmlElement* element);
    // The text of the sub-node `name` for the catalog language: the last one
    // whose "lang" equals the locale name without its suffix, else the first.
    static std::string get_localized_text_from_subnode(TiXmlElement* element, const std::string& name);

    // ---- Walks and counts. ----

    // Walks every setting; with a start setting, the visitor hears only that
    // setting and what follows it. With `skip`, top-level settings of
    // unselected or installed components are left out with all below them.
    void accept(Visitor& visitor, const ParamPtr& start = ParamPtr(), bool skip = false);
    // Distinct owners of the active, writable top-level settings.
    int countComponentsWithSettings() const;
    // Owners whose active, writable top-level settings all have values.
    int countCompleteComponents() const;
    // Called by the drivers before loadFromOptions; nothing to do.
    void prepare(ComponentManager& components);

    // ---- Variables. ----

    // Built-in variables, then references to top-level settings (their value,
    // else default, else ""); the first setting of an id answers. A
    // reference met again while its own default is being expanded stays as
    // it is.
    void expandParamReferences(std::string& text) const;
    // Expansion through the current manager; the text unchanged without one.
    static std::string expandText(const std::string& text);
    // The default of `param` expanded through the current manager. Inside
    // it, a reference to a setting whose default is being expanded (the
    // setting itself, or one that led to it) stays as written.
    //
    // What a default expands to is kept and handed out again until a value,
    // a default, the catalog locale or the current manager changes, or a
    // setting appears with a name the text referred to in vain; a default
    // that met a reference left as written is expanded anew each time (it
    // reads differently from inside other defaults). An expansion longer
    // than expandedDefaultLimit bytes, or defaults referring to each other
    // more than expansionDepthLimit deep, are an `error` of class 1 naming
    // the setting, as other bad content of a build description is.
    static std::string expandDefault(const Param& param);
    static constexpr std::string::size_type expandedDefaultLimit = 64 * 1024;
    static constexpr std::size_t expansionDepthLimit = 256;
    // A setting's value changed: kept expansions are void.
    static void valuesChanged();
    // The default of `param` changed: kept expansions are void if it was
    // ever expanded (a setting being filled was not: loading a component
    // keeps what other components' defaults expanded to).
    static void defaultChanged(const Param& param);

    // ---- Values. ----

    // Sets the settings from Options' component settings; one `error`
    // (2, 1, 1, 1) listing every refused value.
    void loadFromOptions();
    // The same from a given map.
    void loadFromSettings(const settings_map& settings);
    // Rewrites ~/.mordival/options.ini with the values of the active,
    // writable, regular settings; sections of products without such values
    // are kept as the file had them. Called by the destructor.
    void saveToFile();
    // Writes the values into each product's parameters file; the files are
    // removed when the manager goes. An `error` (4, 1, 1, 2) names the files
    // that could not be written, after every other file was written.
    void exportToFiles();

    // The path of the settings file.
    std::string settingsFilePath() const;

    // The parameters file that a build's description names ("" for none);
    // the build loader records it for each release build it loads.
    void setParametersFile(const BuildPtr& build, const std::string& path);
    // The parameters file of the component's build; "" when none is recorded.
    std::string parametersFileOf(const QmComponent& component) const;

    ParamList params;                        // top-level settings, in creation order
    std::vector<std::string> exportedFiles;  // written by the latest export

private:
    // A file this manager wrote: only that file is removed at the end, never
    // something that took its name later. The open descriptor keeps the
    // file's identity (its inode cannot be reused while it is open).
    struct written_t {
        std::string path;
        dev_t device;
        ino_t inode;
        int descriptor;
    };

    void acceptParam(Visitor& visitor, const ParamPtr& param, const ParamPtr& start, bool& reporting);
    // Expands `text` into `out`; false when `out` would grow beyond `limit`.
    bool expandInto(const std::string& text, std::string& out, std::string::size_type limit) const;
    std::string expandedDefault(const Param& param) const;
    // Expands the default of `param` and of every setting below it, so that
    // a default that expands beyond the bounds refuses the description now.
    void checkDefaults(const Param& param) const;
    void removeExportedFiles();

    std::string homeDir_;
    std::map<std::weak_ptr<Build>, std::string, std::owner_less<std::weak_ptr<Build>>> parametersFiles_;
    std::vector<written_t> written_;  // every export of the run, newest identity per path
    std::unordered_map<std::string, const Param*> byId_;  // the first top-level setting of each id
    // Names that expansions looked up without finding a setting; a setting
    // that takes one of them voids the kept expansions that met one.
    mutable std::set<std::string> unknownNames_;
    mutable std::mutex unknownNamesMutex_;
};

// The walk's callbacks; each does nothing unless overridden.
class ParamManager::Visitor {
public:
    virtual ~Visitor();
    virtual void begin();
    virtual void visit(const ParamPtr& param);
    virtual void enterSubParams(const ParamPtr& param);
    virtual void enterBranch(const ParamPtr& param, const std::string& key);
    virtual void leaveBranch(const ParamPtr& param, const std::string& key);
    virtual void leaveSubParams(const ParamPtr& param);
    virtual void end();
};

// Offers values of a settings map to the settings it visits; refused values
// are collected, one line each.
class ParamManager::ParamLoader : public ParamManager::Visitor {
public:
    // `settings` is not copied: it must outlive the loader.
    explicit ParamLoader(const settings_map& settings);
    void visit(const ParamPtr& param) override;
    // The refusals, one line per refused value; empty when all were taken.
    std::string refusalText() const { return refusals.str(); }

    const settings_map& settings;
    std::ostringstream refusals;
};

// Collects the values that the settings file keeps; its destructor writes the
// file at `path` (never throwing).
//
// The file must read back as it was written: only setting ids and product ids
// that the start-up reader accepts are written (others are left out with a log
// line), and a value is written in double quotes with a backslash before each
// backslash and double quote; a value with a line break cannot be written.
// Products without collected values keep their sections as the file had them;
// a file that cannot be read is not replaced, and an unchanged content is not
// written again.
class ParamManager::ParamFileSaver : public ParamManager::Visitor {
public:
    explicit ParamFileSaver(const std::string& path);
    ~ParamFileSaver() override;
    void visit(const ParamPtr& param) override;

    // The file's new content: the collected sections, and the sections of
    // `kept` (the file as read) for products without collected values.
    std::string compose(const settings_map& kept) const;
    // Reads the current file into `kept`; false (logged) when it exists but
    // cannot be read or parsed.
    bool readCurrent(settings_map& kept, std::string& content, bool& exists) const;
    // Merges with the current file and replaces it.
    void write();

    std::map<std::string, ParamList> products;  // product id -> settings, in walk order
    std::string path;
};

// Collects the values of each product for its parameters file.
class ParamManager::ParamFileExport : public ParamManager::Visitor {
public:
    // One parameters file. The content is gathered in memory and written in
    // one step by write(), so a product never sees half a file.
    class file_t {
    public:
        file_t(const std::string& product, const std::string& path);
        ~file_t();
        file_t(const file_t&) = delete;
        file_t& operator=(const file_t&) = delete;

        // Writes the gathered lines with mode 0600 (nothing for a file that
        // was refused or has no path) and opens the written file to keep its
        // identity. Throws the `error` of the write.
        void write();
        // Hands the descriptor of the written file over (-1 when none).
        int releaseDescriptor();

        std::string product;
        std::string path;
        std::ostringstream stream;  // the gathered lines
        // Why the path was refused (a link, a directory, not absolute ...);
        // empty when it may be written.
        std::string refusal;
        bool written = false;
        dev_t device = 0;  // the identity of the written file
        ino_t inode = 0;

    private:
        int descriptor_ = -1;  // the written file, open; closed by the destructor unless released
    };

    // The parameters file of each product comes from `manager`.
    explicit ParamFileExport(const ParamManager& manager);
    void visit(const ParamPtr& param) override;
    std::vector<std::string> fileNames() const;

    const ParamManager& manager;
    std::vector<std::shared_ptr<file_t>> files;  // in opening order
};

#endif

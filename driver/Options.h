#ifndef MORDIVAL_DRIVER_OPTIONS_H
#define MORDIVAL_DRIVER_OPTIONS_H

// The one settings record of a run of zorvandel_installer.
//
// It is built once at start-up, on the main thread, from (in this order) the
// built-in defaults, the rc file ".mordivalrc", three environment variables,
// the component settings file ~/.mordival/options.ini and the command line;
// then the "WEB_SECRET" rule narrows the release tiers and the consistency
// checks close the construction. Later sources override earlier ones member
// by member.
//
// Afterwards the record is read-only: everything reads it through
// Options::instance(), the web wizard's installation thread included, so
// nothing may change it once instance() has returned it.
//
// The program body hands the command line over before the first instance():
//     Options::saveCommandLine(argc, argv);
//     const Options& options = Options::instance();   // may throw `error`
//
// A few switches that the command line sets are process-wide values of their
// own subsystems, not members here: the XML output switch and the status
// prefix (run/XmlOutput.h), the operating-system overrides (Opsys::override_*)
// and the console wizard's no-clear flag (TextDialog::noClear).

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sources/SourceUrl.h"

class error;

// The proxy of every transfer. An empty host means that no proxy was configured.
struct ProxySettings {
    std::string host;
    std::uint32_t port = 3128;
    std::string user;
    std::string password;
};

class Options {
public:
    // Values of `mode`.
    enum RunMode : std::int32_t {
        Console = 0,
        Unattended = 1,
        Web = 2,
        Mirroring = 3,
        Service = 4,
        ShowVersion = 5,
        ShowBinaryVersion = 6,
        Usage = 7,
        ShowSourceTypes = 8,
        ShowSources = 9,
        QueryStatus = 10,
    };

    // Values of `action`; every action also puts `mode` to Unattended.
    enum UnattendedAction : std::int32_t {
        NoAction = 0,
        CheckUpdates = 1,
        ShowAllReleases = 2,
        ShowOsList = 3,
        ShowReleases = 4,
        ShowInstallationTypes = 5,
        ShowComponents = 6,
        ShowPackages = 7,
        ChangeComponents = 8,
        EnableFeedback = 9,
        DisableFeedback = 10,
        SetFeedbackProduct = 11,
        SetFeedbackGroupId = 12,
    };

    struct ReleaseSelection {
        enum Kind : std::uint32_t {
            Latest = 0,   // the newest release for this operating system
            Current = 1,  // the release installed on this server
            ById = 2,     // the release named by releaseId
        };
        std::string productId;
        std::uint32_t kind = Latest;
        std::string releaseId;  // empty unless kind is ById
    };

    struct ComponentSelection {
        enum Mode : std::uint32_t {
            NoSelection = 0,
            Everything = 1,        // install every component
            RemoveEverything = 2,  // remove every component
            UpgradeInstalled = 3,  // upgrade the installed ones, only of `classes` when given
            InstallationType = 4,  // the components of `installationType`
            Named = 5,             // install `install`, remove `remove`
        };
        std::uint32_t mode = NoSelection;
        std::vector<std::string> install;
        std::vector<std::string> remove;
        std::vector<std::string> classes;
        std::string installationType;
    };

    // An extra package source (--add-source, rc "ADDITIONAL_SOURCE"); the source
    // manager accepts the types "repodata", "repomd" and "directory".
    struct AdditionalSource {
        std::string type;
        std::int32_t priority = 0;
        std::string url;
        std::string user;
        std::string password;
    };

    // What a build reads of the process besides the command line. The program
    // takes it from the process (ofProcess); any other caller may describe
    // another home and environment.
    struct Environment {
        std::string homeDir;                          // the real user's home directory
        std::map<std::string, std::string> variables;  // the environment, name to value

        // get_home_dir() and the process's environment variables.
        static Environment ofProcess();
        // The value of a variable, or null when it is not set (an empty value is set).
        const std::string* find(const std::string& name) const;
    };

    // One entry of the long-option table: name and argument (0 none, 1 required,
    // 2 optional, as getopt_long counts them).
    struct LongOption {
        const char* name;
        int argument;
    };

    // The base URL of the update server: the default `source`. Downloads that
    // fail with 404 from under this URL are reported as needing support.
    static const char* const defaultSourceUrl;

    // ---- The record. ----

    // product id -> setting name -> value (options.ini, --set-option)
    std::map<std::string, std::map<std::string, std::string>> componentSettings;
    std::int32_t mode;    // a RunMode
    std::int32_t action;  // an UnattendedAction
    std::vector<ReleaseSelection> releaseSelections;               // in command-line order
    std::map<std::string, ComponentSelection> componentSelections;  // by product id, "" included
    SourceUrl source;
    bool useQuarnUpdates;
    std::vector<AdditionalSource> additionalSources;  // at most one entry per url
    std::string targetDirectory;
    std::vector<std::string> releaseTiers;  // empty: no cropping by tiers
    bool releaseTiersDefault;               // the tiers were never set explicitly
    std::vector<std::string> selectedReleaseIds;
    ProxySettings proxy;
    bool truncateLog;
    bool separateLogs;
    std::string notifyEmail;
    bool debug;
    bool checkDiskSpace;
    bool noDaemon;
    std::string webUiDefaultPage;
    bool skipCleanup;
    bool selfUpgrade;
    bool showHiddenComponents;
    std::string extCatalogUrl;
    std::vector<std::string> holdPackages;  // package name patterns
    bool skipComponentsCheck;
    bool allowKernelInstall;
    bool disableMajorUpdates;
    bool installSystemOnly;
    bool allowUp2date;
    bool upgradeSystemPackages;
    bool forceRemovePackagesTree;
    bool showOptions;
    bool removeEverything;
    bool interactiveUninstall;
    std::int32_t useYum;  // 0 no, 1 yes, 2 decide from the operating system
    std::string sslCertificate;
    bool withoutSsl;
    bool browserEnabled;
    std::vector<std::pair<std::string, std::string>> mirrorTargets;  // (release id, OS id)
    std::vector<std::string> packagesToRemove;
    bool reinstallPatch;
    bool skipPatch;
    std::string feedbackProduct;
    std::string feedbackGroupId;
    std::string statusCookie;
    bool interactionModeSet;
    std::int32_t downloadRetryCount;  // at least 1
    bool skipGpgCheck;

    // ---- Construction. ----

    // Defaults only, for the home directory of the process. This is what
    // instance() hands out after a failed build.
    Options();
    // Defaults only, for the given environment's home directory.
    explicit Options(const Environment& environment);
    // The full build from the process: rc file, environment, options.ini and the
    // command-line words (words[0] is the program path). Throws `error`.
    Options(int argc, char** argv);
    // The full build from the given words and environment. Throws `error`.
    Options(const std::vector<std::string>& words, const Environment& environment);

    // The record of this process, built on the first call from the saved command
    // line. When that build throws an `error`, the defaults-only record takes its
    // place and the error goes on to the caller; later calls return that record.
    static Options& instance();

    // The command-line words of the process, kept for instance() and for the
    // service mode's command. Called by the program body before instance().
    static void saveCommandLine(int argc, char** argv);
    static std::vector<std::string> savedCommandLine();

    // ---- Values, setters and parsers shared by the sources. ----

    void setDefaults();
    // Replaces the tiers by the comma-separated list (empty: no tiers) and marks
    // them explicit.
    void setReleaseTiers(const std::string& list);
    void addReleaseSelection(std::uint32_t kind, const std::string& productId,
                             const std::string& releaseId = std::string());
    bool isProdIDSelected(const std::string& productId) const;
    // The whole text as a positive 32-bit number; otherwise a copy of `failure`.
    static std::int32_t parseNumber(const std::string& value, const error& failure);
    // "type,priority,url[,user,password]"; with passwordFromEnvironment the fifth
    // field names the environment variable that holds the password.
    void parseAddSource(const std::string& definition, bool passwordFromEnvironment);
    void addHoldPackages(const std::string& value);
    // A proxy port: the whole text, 1 to 65535; `origin` names the option or key.
    static std::uint32_t parsePort(const std::string& value, const std::string& origin);

    // ---- The command line. ----

    // All words after words[0]. Throws `error` for unknown options, stray words,
    // refused combinations and bad values.
    void parseOptions(const std::vector<std::string>& words);
    void setCommand(const std::string& name, std::int32_t newMode);
    void setAction(const std::string& name, std::int32_t newAction);
    void setComponentAction(const std::string& productId, const std::string& name, std::uint32_t newMode);
    void parseUiMode(const std::string& name, const std::string& value);
    void parseSetOption(const std::string& productId, const std::string& text);
    // The saved words, each quoted for /bin/sh and followed by a blank.
    std::string quotedCommandLine() const;
    // The command that starts the detached web-mode instance of the service mode.
    std::string serviceModeCommand() const;
    static const std::vector<LongOption>& longOptions();

    // ---- rc file, environment, options.ini, final rules. ----

    void readRcFile();
    std::string findRcFile() const;
    // Reads lines until one NAME=value line has been parsed (true) or the stream
    // ends (false). Blank and comment lines are skipped. Throws on a bad line.
    static bool parseRcLine(std::istream& in, std::string& name, std::string& value);
    // The sections of an options.ini file: "[product id]" headers (blanks
    // dropped), NAME=value lines below them, '#' comment lines. With `log`
    // every header and line is logged, the values of secrets masked. A line
    // before the first header throws.
    static void readSettingsSections(std::istream& in, std::map<std::string, std::map<std::string, std::string>>& into,
                                     bool log);
    // "yes"/"YES" and "no"/"NO" only.
    static bool parseBool(const std::string& name, const std::string& value);
    void readEnvironment();
    void readComponentSettings();
    void applyWebSecret();
    void checkConsistency();

    const Environment& environment() const { return environment_; }

private:
    void applyRcSetting(const std::string& name, const std::string& value);

    Environment environment_;
    // The words the record was built from (program path first).
    std::vector<std::string> words_;
    // The names of the options that last set the run mode (mode options, action
    // options, --set-user-interaction-mode), the action and a component selection
    // mode: the refusal messages name them.
    std::string modeOption_;
    std::string actionOption_;
    std::string componentOption_;
};

#endif

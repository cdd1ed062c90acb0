// The command line of zorvandel_installer: the option table, the run-mode,
// action and component-selection rules, and the service mode's command.

#include <getopt.h>

#include <mutex>
#include <sstream>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/Opsys.h"
#include "common/SecretMask.h"
#include "common/error.h"
#include "common/shell_quote.h"
#include "common/strutil.h"
#include "console/TextDialog.h"
#include "driver/Options.h"
#include "messages/format.h"
#include "run/XmlOutput.h"

namespace {

// What one parse carries from one option to the next.
struct ParseState {
    // Stays empty until the option is seen. Options before it are then filed under the empty
    // product id, which parseSetOption turns into "quarn".
    std::string productId;  // --select-product-id: the product of the options after it
    std::string releaseId;  // the last --select-release-id, which --mirror-os pairs with
};

using Handler = void (*)(Options&, ParseState&, const std::string& name, const std::string& arg);

// One row ties the name and argument kind that getopt_long needs to the function that carries the
// option out. A row's position is its identity: getoptTable keeps the order, so the index that
// getopt_long reports also finds the handler.
struct OptionEntry {
    const char* name;
    int argument;  // no_argument, required_argument, optional_argument
    // A plain function pointer: the lambdas in the table must not capture, and reach everything
    // through their parameters. The name passed in is the one that conflict messages quote.
    Handler apply;
};

// Handlers call setComponentAction for the same product before they use this, so a clash of
// selection modes throws before anything is added to the lists.
Options::ComponentSelection& selectionOf(Options& o, const ParseState& s) { return o.componentSelections[s.productId]; }

// For options that are still accepted but have no effect beyond this warning, so that old scripts
// keep running.
void deprecated(const std::string& name) { Log::Record(1, true) << msgf("warn_deprecated_option", name); }

// The mode and the start page are decided separately: a run with WEB_SECRET set keeps its mode but
// still takes the page. Without the secret, setCommand throws if another command was given before.
void serviceMode(Options& o, const std::string& name, const std::string& arg) {
    const std::string* secret = o.environment().find("WEB_SECRET");
    if (secret && !secret->empty()) {
        // The detached web-mode instance runs with our words; there the secret
        // is set and its own --web-interface decides the mode.
        Log::Record(2, true) << "DEBUG: ignore option --service-mode because environment variable "
                             << "WEB_SECRET" << " is already set.";
    } else {
        o.setCommand(name, Options::Service);
    }
    // The argument is optional, so getopt_long takes it only in the form --service-mode=update,
    // which gives "update_components". In "--service-mode update" the second word is a stray
    // argument, and parseOptions rejects it at the end. Any other value leaves the page empty and
    // the default untouched.
    std::string page;
    if (arg == "update")
        page = "update_components";
    else if (arg == "components")
        page = "components";
    if (!page.empty()) {
        o.webUiDefaultPage = page;
        // The page must reach the web-mode instance that this run starts.
        set_env("QM_WEB_UI_DEFAULT_PAGE_OVERRIDE", page);
    }
}

// The table, in the order of the help text's groups. Options whose handlers are
// the same (usage/help, branch/tier, skip-branch-filter/all-versions) are
// synonyms.
#define OPT(optionName, argumentKind)                                                               \
    optionName, argumentKind, []([[maybe_unused]] Options & o, [[maybe_unused]] ParseState & s, \
                                 [[maybe_unused]] const std::string& name, [[maybe_unused]] const std::string& arg)
// clang-format off
const OptionEntry optionTable[] = {
    // Source, target and proxy
    {OPT("source-type", required_argument) { }},
    {OPT("source", required_argument) { o.source = SourceUrl(arg); }},
    {OPT("target", required_argument) { o.targetDirectory = arg; }},
    {OPT("add-source", required_argument) { o.parseAddSource(arg, true); }},
    {OPT("disable-quarn-sys-updates", no_argument) { o.useQuarnUpdates = false; }},
    {OPT("proxy-host", required_argument) { o.proxy.host = arg; }},
    {OPT("proxy-port", required_argument) { o.proxy.port = Options::parsePort(arg, "option --proxy-port"); }},
    {OPT("proxy-user", required_argument) { o.proxy.user = arg; }},
    {OPT("proxy-password", required_argument) { o.proxy.password = arg; }},
    // Queries and reports
    {OPT("query-status", no_argument) { o.setCommand(name, Options::QueryStatus); xmlStatusTaskPrefix = "query_"; }},
    {OPT("check-updates", no_argument) { o.setAction(name, Options::CheckUpdates); o.addReleaseSelection(Options::ReleaseSelection::Current, s.productId); }},
    {OPT("show-all-releases", no_argument) { o.setAction(name, Options::ShowAllReleases); o.addReleaseSelection(Options::ReleaseSelection::Current, s.productId); }},
    {OPT("show-os-list", no_argument) { o.setAction(name, Options::ShowOsList); }},
    {OPT("show-releases", no_argument) { o.setAction(name, Options::ShowReleases); o.addReleaseSelection(Options::ReleaseSelection::Current, s.productId); }},
    {OPT("show-installation-types", no_argument) { o.setAction(name, Options::ShowInstallationTypes); }},
    {OPT("show-components", no_argument) { o.setAction(name, Options::ShowComponents); }},
    {OPT("show-options", no_argument) { o.showOptions = true; }},
    {OPT("show-packages", no_argument) { o.setAction(name, Options::ShowPackages); }},
    {OPT("show-additional-source-types", no_argument) { o.setCommand(name, Options::ShowSourceTypes); }},
    {OPT("show-additional-sources", no_argument) { o.setCommand(name, Options::ShowSources); }},
    {OPT("mirror-os", required_argument) {
        // setCommand lets this option repeat. Each use pairs its system with the last release id
        // before it: --select-release-id R --mirror-os A --mirror-os B records (R, A) and (R, B).
        // With no release id before it there is nothing to pair, hence the error.
        o.setCommand(name, Options::Mirroring);
        if (s.releaseId.empty()) throw error(2, 1, 1, 2) << Messages::get("err_mirror_order");
        o.mirrorTargets.emplace_back(s.releaseId, arg);
    }},
    // Components
    {OPT("installation-type", required_argument) {
        // The usual order for component options: setAction checks the run's action,
        // setComponentAction the product's selection mode, and then the value is stored. A
        // conflict throws at the first or second step, before the value is kept.
        o.setAction(name, Options::ChangeComponents);
        o.setComponentAction(s.productId, name, Options::ComponentSelection::InstallationType);
        selectionOf(o, s).installationType = arg;
    }},
    {OPT("install-component", required_argument) {
        o.setAction(name, Options::ChangeComponents);
        // Named is also the mode of --remove-component, so one product can have components
        // installed and removed in the same run.
        o.setComponentAction(s.productId, name, Options::ComponentSelection::Named);
        selectionOf(o, s).install.push_back(arg);
        xmlStatusTaskPrefix = "install_";
    }},
    {OPT("install-everything", no_argument) {
        o.setAction(name, Options::ChangeComponents);
        o.setComponentAction(s.productId, name, Options::ComponentSelection::Everything);
        xmlStatusTaskPrefix = "install_";
    }},
    {OPT("upgrade-installed-components", no_argument) {
        o.setAction(name, Options::ChangeComponents);
        o.setComponentAction(s.productId, name, Options::ComponentSelection::UpgradeInstalled);
    }},
    {OPT("include-components-from-class", required_argument) {
        o.setAction(name, Options::ChangeComponents);
        // Shares its mode with --upgrade-installed-components, so the two combine for one product,
        // while --install-component for that product would be a conflict.
        o.setComponentAction(s.productId, name, Options::ComponentSelection::UpgradeInstalled);
        selectionOf(o, s).classes.push_back(arg);
    }},
    {OPT("remove-component", required_argument) {
        o.setAction(name, Options::ChangeComponents);
        // Removal refers to what is installed, so the current release is selected here without the
        // user having to ask for it.
        o.addReleaseSelection(Options::ReleaseSelection::Current, s.productId);
        o.setComponentAction(s.productId, name, Options::ComponentSelection::Named);
        selectionOf(o, s).remove.push_back(arg);
        xmlStatusTaskPrefix = "install_";
    }},
    {OPT("remove-package", required_argument) {
        o.setAction(name, Options::ChangeComponents);
        // Sets no component mode, so package removal can go with any component selection of the
        // same product.
        o.addReleaseSelection(Options::ReleaseSelection::Current, s.productId);
        o.packagesToRemove.push_back(arg);
    }},
    {OPT("force-remove-packages-tree", no_argument) { o.forceRemovePackagesTree = true; }},
    {OPT("remove-everything", no_argument) {
        o.setAction(name, Options::ChangeComponents);
        o.addReleaseSelection(Options::ReleaseSelection::Current, s.productId);
        o.setComponentAction(s.productId, name, Options::ComponentSelection::RemoveEverything);
        // Kept apart from the product's selection mode because checkConsistency needs it to accept
        // --interactive-uninstall.
        o.removeEverything = true;
    }},
    {OPT("interactive-uninstall", no_argument) { o.interactiveUninstall = true; }},
    {OPT("set-option", required_argument) { o.parseSetOption(s.productId, arg); }},
    // Releases
    {OPT("select-product-id", required_argument) { s.productId = arg; }},
    {OPT("select-release-id", required_argument) {
        // The id is kept in three ways: as a release selection of the current product, as the
        // partner of later --mirror-os options, and in the list of all ids given. A second use
        // replaces the partner but adds to the list.
        o.addReleaseSelection(Options::ReleaseSelection::ById, s.productId, arg);
        s.releaseId = arg;
        o.selectedReleaseIds.push_back(arg);
    }},
    {OPT("select-release-latest", no_argument) { o.addReleaseSelection(Options::ReleaseSelection::Latest, s.productId); }},
    {OPT("select-release-current", no_argument) { o.addReleaseSelection(Options::ReleaseSelection::Current, s.productId); }},
    {OPT("branch", required_argument) { o.setReleaseTiers(arg); }},
    {OPT("tier", required_argument) { o.setReleaseTiers(arg); }},
    {OPT("skip-branch-filter", no_argument) { o.setReleaseTiers(std::string()); }},
    {OPT("all-versions", no_argument) { o.setReleaseTiers(std::string()); }},
    // Output and operating system
    {OPT("enable-xml-output", no_argument) { xmlOutput = true; }},
    {OPT("override-os-name", required_argument) { Opsys::override_name = arg; }},
    {OPT("override-os-vendor", required_argument) { Opsys::override_vendor = arg; }},
    {OPT("override-os-version", required_argument) { Opsys::override_version = arg; }},
    {OPT("override-os-arch", required_argument) { Opsys::override_arch = arg; }},
    {OPT("override-environment", required_argument) { Opsys::override_environment = arg; }},
    // Installation behaviour
    {OPT("install-system-only", no_argument) { o.installSystemOnly = true; }},
    {OPT("allow-kernel-install", no_argument) { o.allowKernelInstall = true; }},
    {OPT("disable-major-updates", no_argument) { o.disableMajorUpdates = true; }},
    {OPT("upgrade-system-packages", no_argument) { o.upgradeSystemPackages = true; }},
    {OPT("use-existing-ports", no_argument) { }},
    {OPT("no-cvsup", no_argument) { deprecated(name); }},
    {OPT("supfile-or-url", required_argument) { deprecated(name); }},
    {OPT("cvsup-host", required_argument) { }},
    {OPT("reinstall-patch", no_argument) { o.reinstallPatch = true; }},
    {OPT("skip-patch", no_argument) { o.skipPatch = true; }},
    {OPT("download-retry-count", required_argument) {
        o.downloadRetryCount = Options::parseNumber(arg, error(2, 1, 1, 2) << Messages::get("err_retry_arg"));
    }},
    {OPT("skip-gpg-check", no_argument) { o.skipGpgCheck = true; }},
    {OPT("skip-components-check", no_argument) { o.skipComponentsCheck = true; }},
    {OPT("skip-cleanup", no_argument) { o.skipCleanup = true; }},
    {OPT("disable-self-upgrade", no_argument) { o.selfUpgrade = false; }},
    {OPT("no-space-check", no_argument) { o.checkDiskSpace = false; }},
    {OPT("show-hidden-components", no_argument) { o.showHiddenComponents = true; }},
    {OPT("ext-catalog-url", required_argument) { o.extCatalogUrl = arg; }},
    // Run modes and the web wizard
    {OPT("web-interface", no_argument) { o.setCommand(name, Options::Web); }},
    {OPT("console-interface", no_argument) { o.setCommand(name, Options::Console); }},
    {OPT("set-user-interaction-mode", required_argument) { o.parseUiMode(name, arg); }},
    {OPT("service-mode", optional_argument) { serviceMode(o, name, arg); }},
    {OPT("ssl-cert", required_argument) { o.sslCertificate = arg; }},
    {OPT("without-ssl", no_argument) { o.withoutSsl = true; }},
    {OPT("with-ssl", no_argument) { o.withoutSsl = false; }},
    {OPT("disable-browser", no_argument) { o.browserEnabled = false; }},
    {OPT("version", no_argument) { o.setCommand(name, Options::ShowVersion); }},
    {OPT("print-version-of-this-binary", no_argument) { o.setCommand(name, Options::ShowBinaryVersion); }},
    {OPT("usage", no_argument) { o.setCommand(name, Options::Usage); }},
    {OPT("help", no_argument) { o.setCommand(name, Options::Usage); }},
    // Console, logging and feedback
    {OPT("no-clear", no_argument) { TextDialog::noClear = true; }},
    {OPT("truncate-log", no_argument) { o.truncateLog = true; }},
    {OPT("separate-logs", no_argument) { o.separateLogs = true; }},
    {OPT("no-daemon", no_argument) { o.noDaemon = true; }},
    {OPT("notify-email", required_argument) { o.notifyEmail = arg; }},
    {OPT("debug", no_argument) { o.debug = true; }},
    {OPT("enable-feedback", no_argument) { o.setAction(name, Options::EnableFeedback); }},
    {OPT("disable-feedback", no_argument) { o.setAction(name, Options::DisableFeedback); }},
    {OPT("set-feedback-product", required_argument) { o.setAction(name, Options::SetFeedbackProduct); o.feedbackProduct = arg; }},
    {OPT("set-feedback-group-id", required_argument) { o.setAction(name, Options::SetFeedbackGroupId); o.feedbackGroupId = arg; }},
};
// clang-format on
#undef OPT

// Computed from the array, so a new row needs no count adjusted. It is an int because
// getopt_long's indices are ints.
constexpr int tableSize = static_cast<int>(sizeof optionTable / sizeof optionTable[0]);

// Synonyms share one code, so that getopt_long treats them as one option.
struct Synonym {
    const char* name;
    // Must be the name of a row in optionTable. codeOf adds 256 to whatever indexOf returns, so a
    // misspelt name would give 256 - 1 = 255 without any error.
    const char* sameAs;
};
const Synonym synonyms[] = {{"help", "usage"}, {"tier", "branch"}, {"all-versions", "skip-branch-filter"}};

// Compares whole names and returns -1 if there is none. parseOptions uses it to map the short
// options to their long rows.
int indexOf(const char* name) {
    for (int i = 0; i < tableSize; ++i)
        if (std::string(optionTable[i].name) == name) return i;
    return -1;
}

// Codes start at 256 to stay clear of the character codes that getopt_long returns for short
// options and errors, such as 'h' or '?'. Row 0 gets 256, row 1 gets 257, and "help" gets the code
// of "usage".
int codeOf(int index) {
    for (const Synonym& synonym : synonyms)
        if (std::string(optionTable[index].name) == synonym.name) return 256 + indexOf(synonym.sameAs);
    return 256 + index;
}

// Must keep the order of optionTable, because parseOptions uses getopt_long's index on that table.
// The null flag makes getopt_long return the code instead of storing it somewhere.
std::vector<struct option> getoptTable() {
    std::vector<struct option> table;
    for (int i = 0; i < tableSize; ++i)
        table.push_back({optionTable[i].name, optionTable[i].argument, nullptr, codeOf(i)});
    // getopt_long is given no length: it stops at this row of zeros, and without it would read
    // past the end.
    table.push_back({nullptr, 0, nullptr, 0});
    return table;
}

// getopt_long keeps its position in globals.
std::mutex getoptMutex;

}  // namespace

// Gives other code the names and argument kinds without the handlers. The list is built on the
// first call and shared from then on; the language makes that first construction thread-safe.
const std::vector<Options::LongOption>& Options::longOptions() {
    static const std::vector<LongOption> names = [] {
        std::vector<LongOption> list;
        for (const OptionEntry& entry : optionTable) list.push_back({entry.name, entry.argument});
        return list;
    }();
    return names;
}

// Handlers run one by one in the order of the words, so a later option can override an earlier one
// and selections apply to what follows them. An error stops the run midway, with the earlier
// options already applied to this object.
void Options::parseOptions(const std::vector<std::string>& words) {
    words_ = words;
    // getopt_long takes word 0 as the program name and starts at word 1. quotedCommandLine also
    // needs a word 0, as the command to run.
    if (words_.empty()) words_.push_back("zorvandel_installer");

    // getopt_long moves the words that are not options behind the options: it
    // gets its own copy of the word list, the saved one keeps its order.
    std::vector<std::string> storage(words_);
    // getopt_long wants pointers to writable characters. They point into storage, which must
    // therefore not grow or be destroyed while argv is in use.
    std::vector<char*> argv;
    for (std::string& word : storage) argv.push_back(&word[0]);
    // By convention argv ends with a null pointer that argc does not count, so argc is taken from
    // storage and not from argv.
    argv.push_back(nullptr);
    const int argc = static_cast<int>(storage.size());
    const std::vector<struct option> table = getoptTable();

    // Held until the function returns, since optind and optarg are read between and after the
    // calls. The handlers run under it too, and the mutex is not recursive: no handler may parse
    // another command line.
    std::lock_guard<std::mutex> lock(getoptMutex);
    ParseState state;
    optind = 0;  // a full restart of getopt_long's scan
    opterr = 1;  // its own diagnostics go to standard error
    for (;;) {
        // Reset in every round, because getopt_long writes it for long options and not for short
        // ones. A value left from the round before would make -h run the previous long option
        // again.
        int longIndex = -1;
        const int code = ::getopt_long(argc, argv.data(), "hv", table.data(), &longIndex);
        if (code == -1) break;
        int entry = -1;
        std::string name;
        if (longIndex >= 0) {
            entry = longIndex;
            // Taken from the table and not from the typed word: getopt_long accepts unique
            // abbreviations, so --notify arrives here as "notify-email".
            name = optionTable[entry].name;
        } else if (code == 'h') {
            // The short form borrows the long option's handler but passes its own spelling, so
            // that a conflict message quotes what the user typed.
            entry = indexOf("help");
            name = "-h";
        } else if (code == 'v') {
            entry = indexOf("version");
            name = "-v";
        }
        // Reached for '?', for example after an unknown option. getopt_long has by then named the
        // offending word on standard error, so this message need not.
        if (entry < 0) throw error(2, 1, 1, 2) << Messages::get("err_unkn_option");
        // optarg is null for an option without an argument. Handlers get an empty string then, and
        // cannot tell --service-mode from --service-mode=.
        optionTable[entry].apply(*this, state, name, optarg ? std::string(optarg) : std::string());
    }
    // With the stray words moved to the end, optind is now the index of the first of them. They
    // are all listed in one error, masked because a mistyped source URL may hold a user name and
    // password.
    if (optind < argc) {
        error e(0, 0, 0, 0);
        e << Messages::get("err_unkn_arg");
        for (int i = optind; i < argc; ++i) e << maskUrlUserInfo(argv[i]) << "\n";
        throw e;
    }
}

// Console stands for "no command chosen yet", so any command may replace it. After that a second
// command throws, even the same one twice: --usage --version fails and names both. Mirroring is
// the exception, since each --mirror-os adds a target.
void Options::setCommand(const std::string& name, std::int32_t newMode) {
    if (newMode == Mirroring && mode == Mirroring) return;
    if (mode != Console) throw error(2, 1, 1, 2) << msgf("err_cmd_override", name, modeOption_);
    mode = newMode;
    modeOption_ = name;
}

// Every action runs unattended. A command that follows an action therefore fails in setCommand,
// where the mode is no longer Console and modeOption_ names the action.
void Options::setAction(const std::string& name, std::int32_t newAction) {
    mode = Unattended;
    modeOption_ = name;
    if (action == ChangeComponents && newAction == ShowPackages) {
        // The package report of a selection is asked for: report, don't install.
        action = ShowPackages;
    } else if (action == ShowPackages && newAction == ChangeComponents) {
        // Likewise, in the other order.
    } else if (action == NoAction || action == newAction) {
        // The same action may come again, which is what lets --install-component be given several
        // times. Two different ones, such as --check-updates and --show-releases, end in the error
        // below.
        action = newAction;
        actionOption_ = name;
    } else {
        throw error(2, 1, 1, 2) << msgf("err_cmd_override", name, actionOption_);
    }
}

// Each product has one selection mode. For one product --install-component followed by
// --install-everything throws; with a --select-product-id for another product between them both
// are accepted. Repeating a mode is fine and lets the lists grow.
void Options::setComponentAction(const std::string& productId, const std::string& name, std::uint32_t newMode) {
    ComponentSelection& selection = componentSelections[productId];
    if (selection.mode != ComponentSelection::NoSelection && selection.mode != newMode)
        throw error(2, 1, 1, 2) << msgf("err_cmd_override", name, componentOption_);
    selection.mode = newMode;
    componentOption_ = name;
}

// The values are case-sensitive. The mode is set directly, without setCommand's conflict check, so
// this option replaces a mode chosen earlier.
void Options::parseUiMode(const std::string& name, const std::string& value) {
    if (value == "textUI") {
        mode = Console;
    } else if (value == "webUI") {
        mode = Web;
    } else {
        throw error(3, 1, 1, 2) << "Invalid argument for option --" << name << "=" << value;
    }
    modeOption_ = name;
    // Records that the user chose the mode explicitly, which the value of mode cannot show:
    // Console is also what it holds when no command was given.
    interactionModeSet = true;
}

// The argument follows the rc file's syntax, so quotes and '#' work as they do there: name="a b" #
// note stores "a b". The result goes into the same map as the sections of options.ini.
void Options::parseSetOption(const std::string& productId, const std::string& text) {
    const std::string product = productId.empty() ? "quarn" : productId;
    std::istringstream line(text);
    std::string name;
    std::string value;
    // A blank or comment text stores nothing and is no error, while a malformed one throws from
    // the line parser. A repeated name keeps its last value.
    if (parseRcLine(line, name, value)) componentSettings[product][name] = value;
}

// Built from the saved words, so the order is the user's own and word 0 comes first as the
// command. Values are not masked here, so the text may contain a password given as an option.
std::string Options::quotedCommandLine() const {
    // The service mode runs this through /bin/sh: every word is quoted for the
    // shell, so that no word of ours is ever expanded or split there.
    std::string text;
    for (const std::string& word : words_) text += shell_quote(word) + " ";
    return text;
}

// The added options come last, so --with-ssl overrides a --without-ssl among our own words. Those
// words still include --service-mode: the new instance must have WEB_SECRET set, or that option
// would set the mode first and --web-interface would throw as a second command.
std::string Options::serviceModeCommand() const {
    return quotedCommandLine() + " --web-interface --with-ssl --disable-browser";
}

/*
 * Gathers the checking scripts declared by the selected components and their builds, runs them and
 * keeps the failures for display. The constructor walks the components with a visitor, and
 * addExamination sorts what it finds into a pre and a post list according to scope and mode. The
 * do... methods announce the step through begin, then let runList fetch and run one list, so a
 * later question about results reads what the last run left. The formatter turns those results
 * into indented text.
 */
#include "engine/ComponentsExamine.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstring>
#include <sys/wait.h>

#include <set>
#include <sstream>

#include "catalog/Build.h"
#include "catalog/Release.h"
#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/Messages.h"
#include "common/SecretMask.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/shell_quote.h"
#include "common/strutil.h"
#include "common/termination.h"
#include "components/ComponentManager.h"
#include "messages/format.h"
#include "run/Progress.h"
#include "sources/FileFetcher.h"
#include "sources/SourceUrl.h"
#include "sources/safe_path.h"

// Digests, base directory and context are left out of the comparison: two builds that declare the
// same check with the same options count as one, and addExamination keeps the one that came first.
bool Examination::sameAs(const Examination& other) const {
    return scope == other.scope && name == other.name && script == other.script && launcher == other.launcher &&
           options == other.options;
}

namespace {

// The context stays empty here; addExamination fills it in on the stored copy.
Examination fromDeclaration(const BuildInfExamine& declared) {
    Examination e;
    e.scope = declared.scope;
    e.name = declared.name;
    e.script = declared.script;
    e.launcher = declared.launcher;
    e.options = declared.options;
    e.md5 = declared.md5;
    e.launcherMd5 = declared.launcher_md5;
    e.baseDirectory = declared.script_dir;
    return e;
}

// The examination mode of a build, from its release's update mode.
int modeOfRelease(const Release& release) {
    // Update modes 2 and 3 both count as an upgrade. Any value outside 1 to 4 becomes mode_none,
    // for which listFor finds no list, so the build's examinations are dropped.
    switch (release.updateMode()) {
        case 1: return ComponentsExamine::mode_install;
        case 2:
        case 3: return ComponentsExamine::mode_upgrade;
        case 4: return ComponentsExamine::mode_up2date;
        default: return ComponentsExamine::mode_none;
    }
}

// Feeds the owner during the component walk. It keeps a reference to the owner, so it must not
// outlive it; the constructor uses it as a local.
class Collector : public ComponentManager::Visitor {
public:
    explicit Collector(ComponentsExamine& owner) : owner(owner) {}

    void visit(QmComponent& component) override {
        if (!component.isSelectedForInstall() || component.installMode == QmComponent::UP2DATE) return;
        Build* build = component.build.get();
        // Several components can share one build. The insert succeeds only at the first of them,
        // so the build's own examinations are offered once, before those of that component. The
        // build and its release must exist, as both are dereferenced unchecked.
        if (handled.insert(build).second) {
            const int mode = modeOfRelease(*build->release);
            for (const BuildInfExamine& declared : build->examine)
                owner.addExamination(fromDeclaration(declared), mode, build->release->name);
        }
        // The component's own mode goes in as a plain number and is compared with the mode_
        // constants, so the two numberings have to agree.
        for (const BuildInfExamine& declared : component.examine)
            owner.addExamination(fromDeclaration(declared), component.installMode, component.name);
    }

private:
    ComponentsExamine& owner;
    std::set<const Build*> handled;
};

// Which list a scope belongs to in a mode: 1 pre, 2 post, 0 none.
int listFor(const std::string& scope, int mode) {
    // The mode 0 in a rule is a wildcard and not one of the mode_ constants, which start at 1.
    struct Rule {
        const char* scope;
        int list;
        int mode;  // 0: any mode but "none"
    };
    static const Rule rules[] = {
        {"pre_upgrade", 1, ComponentsExamine::mode_upgrade},  {"pre_install", 1, ComponentsExamine::mode_install},
        {"pre_any", 1, 0},                                     {"post_upgrade", 2, ComponentsExamine::mode_upgrade},
        {"post_install", 2, ComponentsExamine::mode_install}, {"post_any", 2, 0},
    };
    for (const Rule& rule : rules) {
        if (scope != rule.scope) continue;
        // For example, post_any with mode_up2date gives 2, while pre_install with mode_upgrade
        // gives 0. Each scope has a single rule, so a mode that does not fit ends the search.
        if (rule.mode == 0 ? mode != ComponentsExamine::mode_none : mode == rule.mode) return rule.list;
        return 0;
    }
    return 0;
}

}  // namespace

// The walk calls back into addExamination, which is possible here because the lists are already
// constructed when the body runs.
ComponentsExamine::ComponentsExamine(ComponentManager* components, FileFetcher* fetcher_) : fetcher(fetcher_) {
    Collector collector(*this);
    checked_pointer<ComponentManager>(components)->visit(collector);
}

// An unknown scope is dropped without a message, just like one that does not fit the mode. The
// order of the calls becomes the order of execution.
void ComponentsExamine::addExamination(const Examination& examination, int mode, const std::string& context) {
    const int which = listFor(examination.scope, mode);
    if (which == 0) return;
    std::vector<Examination>& list = which == 1 ? preList_ : postList_;
    for (const Examination& known : list)
        if (known.sameAs(examination)) return;
    list.push_back(examination);
    list.back().context = context;
    Log::Record(2, true) << "Examination added: " << examination.name << ", context=" << context
                         << ", script=" << examination.baseDirectory << examination.script << ", launcher="
                         << (examination.launcher.empty() ? std::string()
                                                          : examination.baseDirectory + examination.launcher)
                         << ", options=" << examination.options;
}

// False means there is nothing to run, which the callers report as success. The caller's name
// serves the log only; stepId identifies the progress step.
bool ComponentsExamine::begin(const std::vector<Examination>& list, const char* caller, const char* stepId) {
    if (list.empty()) {
        Log::Record(1, true) << "ComponentsExamine::" << caller << ": no components for examination";
        return false;
    }
    const std::string& text = Messages::get("examine_perform");
    Progress::step(stepId, text);
    Log::Record(0, true) << text;
    return true;
}

bool ComponentsExamine::doPreExamine() {
    if (!begin(preList_, "doPreExamine", "examine_presetup")) return true;
    runList(preList_, preResults_);
    return preResults_.empty();
}

bool ComponentsExamine::doPostExamine() {
    if (!begin(postList_, "doPostExamine", "examine_postsetup")) return true;
    runList(postList_, postResults_);
    return postResults_.empty();
}

// Failures that are not critical still end up in preResults_, so a caller can show them as
// warnings after a true result.
bool ComponentsExamine::doPreExamineAndCheckForCriticalIssues() {
    if (!begin(preList_, "doPreExamineAndCheckForCriticalIssues", "examine_presetup")) return true;
    runList(preList_, preResults_);
    for (const ExamineResult& result : preResults_)
        if (result.critical) return false;
    return true;
}

// A local main URL decides at once, without a look at the mirrors. Otherwise a single mirror that
// is not HTTPS is enough for false.
bool ComponentsExamine::sourceIsTrusted() const {
    if (isLocalPath(fetcher->mainUrl)) return true;
    // TLS verification is always on: a file fetched over HTTPS is the
    // source's own.
    for (const std::string& base : fetcher->mirrors)
        if (base.compare(0, 8, "https://") != 0) return false;
    return !fetcher->mirrors.empty();
}

// The exception is caught in runList, so a refusal becomes a failed examination and the rest of
// the list still runs. User information in the URL is masked because the text is shown and logged.
void ComponentsExamine::refuseUncheckedOverPlainTransfer(const std::string& name, const std::string& md5) const {
    if (!md5.empty() || sourceIsTrusted()) return;
    throw error(1, 1, 1, 2) << "The build description gives no MD5 checksum for the checking script '" << name
                            << "', and the update source " << maskUrlUserInfo(fetcher->mirrors.front())
                            << " is neither a local directory nor an HTTPS server: the script is not run.";
}

void ComponentsExamine::runList(const std::vector<Examination>& list, std::vector<ExamineResult>& results) {
    // A repeated run starts afresh instead of adding to the failures of the previous one.
    results.clear();
    for (const Examination& examination : list) {
        // Declared outside the try block so that the handler can tell whether the script had been
        // fetched when the error occurred.
        std::string scriptPath;
        try {
            // The names come from a downloaded description: they must stay
            // inside the build's directory.
            checkRelativePath(examination.script);
            if (!examination.launcher.empty()) checkRelativePath(examination.launcher);
            // The scripts run as root: one without a digest to check is taken
            // only from where nobody on the way can change it.
            refuseUncheckedOverPlainTransfer(examination.script, examination.md5);
            if (!examination.launcher.empty())
                refuseUncheckedOverPlainTransfer(examination.launcher, examination.launcherMd5);
            scriptPath = fetcher->getFile(examination.baseDirectory + examination.script, examination.md5);
            std::string program = scriptPath;
            // The options are the script's arguments, never shell text.
            std::string arguments;
            // Splitting first and quoting each word afterwards keeps the word boundaries: --min "2
            // GB" stays two arguments, and a semicolon or dollar sign reaches the script as plain
            // text.
            for (const std::string& word : split_quoted(examination.options)) arguments += " " + shell_quote(word);
            // With a launcher, the launcher is the program and the script its first argument,
            // ahead of the options. Only the program gets the execute permission and the label
            // below.
            if (!examination.launcher.empty()) {
                program = fetcher->getFile(examination.baseDirectory + examination.launcher, examination.launcherMd5);
                arguments = " " + shell_quote(scriptPath) + arguments;
            }
            if (::chmod(program.c_str(), S_IRWXU) != 0) {
                // Saved at once, since building the error message may itself change errno.
                const int err = errno;
                throw error(4, 1, 1, 2) << "Can't make " << program << " executable: " << std::strerror(err);
            }
            // The SELinux label matters only where SELinux is on; elsewhere
            // chcon fails, which changes nothing.
            try {
                exec_checked("chcon system_u:object_r:bin_t:s0 " + shell_quote(program), false, false);
            } catch (const error& e) {
                // A requested termination must not pass for a harmless chcon failure.
                if (termination_requested()) throw;
                Log::Record(3, true) << "DEBUG: chcon failed: " << e.text();
            }
            const std::string command = shell_quote(program) + arguments;
            std::istringstream noInput;
            std::ostringstream output, errors;
            ChildProcess child = ChildProcess::start(command, noInput, output, errors);
            const int status = child.pump(false);
            const bool startFailed = child.startFailed();
            child.close();
            // A child that could not be started counts as 255, a failure that is not critical. One
            // that did not exit normally has no exit status, so its raw wait status, which is not
            // zero, marks the failure.
            const int code = startFailed ? 255 : WIFEXITED(status) ? WEXITSTATUS(status) : status;
            Log::Record(2, true) << "Examination executed [" << command << "] with code " << code << "\n Output:\n"
                                 << output.str() << "\n Error:\n" << errors.str();
            if (code != 0) {
                ExamineResult result;
                result.name = examination.name;
                result.output = output.str();
                result.error = errors.str();
                result.critical = code == 2;
                results.push_back(result);
            }
        } catch (const error& e) {
            // A requested termination ends the whole run; any other error is charged to this
            // examination alone and the loop goes on.
            if (termination_requested()) throw;
            const std::string shown =
                scriptPath.empty() ? basename_of(examination.baseDirectory + examination.script) : scriptPath;
            // The critical flag keeps its default of false, so a script that could not be fetched
            // or launched does not by itself make the critical check fail.
            ExamineResult result;
            result.name = examination.name;
            result.error = msgf("err_examine_launch_failed", shown) + "\n" + e.text();
            results.push_back(result);
        }
    }
}

ExamineResultFormatter::~ExamineResultFormatter() = default;

// Virtual so that a derived formatter can change the look of a line; format adds the line break
// itself.
std::string ExamineResultFormatter::formatLine(const std::string& line) { return "  " + trim_copy(line); }

// Only the error text is shown, not the standard output. A result whose error is empty yields just
// its name, and an empty list yields an empty string.
std::string ExamineResultFormatter::format(const std::vector<ExamineResult>& results) {
    std::string text;
    for (const ExamineResult& result : results) {
        text += result.name + "\n";
        std::istringstream lines(result.error);
        std::string line;
        while (std::getline(lines, line)) text += formatLine(line) + "\n";
    }
    return text;
}

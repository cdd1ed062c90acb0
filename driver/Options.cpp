/*
 * Builds the one settings record of the process and hands it out. The full constructor starts from
 * the defaults and lets each later source write over the earlier ones, while instance() runs that
 * build under a mutex and publishes the result through an atomic pointer. The command line has to
 * be saved before the first instance() call, because the build reads the words only once. The
 * setters and parsers in the second half report bad input by throwing.
 */
#include "driver/Options.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/SecretMask.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/strutil.h"
#include "messages/format.h"

extern char** environ;

const char* const Options::defaultSourceUrl = "http://autoinstall.quarn.example/";

namespace {

std::mutex instanceMutex;
std::atomic<Options*> currentOptions{nullptr};
std::vector<std::string> commandLineWords;  // guarded by instanceMutex

}  // namespace

// ---- Environment ----

Options::Environment Options::Environment::ofProcess() {
    Environment environment;
    environment.homeDir = get_home_dir();
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text(*entry);
        const std::string::size_type eq = text.find('=');
        if (eq == std::string::npos) continue;
        // The split is at the first '=', so "A=b=c" gives A the value "b=c"; emplace keeps the
        // first entry when a name occurs twice.
        environment.variables.emplace(text.substr(0, eq), text.substr(eq + 1));
    }
    return environment;
}

const std::string* Options::Environment::find(const std::string& name) const {
    auto found = variables.find(name);
    return found == variables.end() ? nullptr : &found->second;
}

// ---- Construction ----

Options::Options() : Options(Environment::ofProcess()) {}

Options::Options(const Environment& environment)
    : source(defaultSourceUrl),
      useQuarnUpdates(true),
      releaseTiersDefault(true),
      environment_(environment) {
    // environment_ must be filled by now, because the default target directory is derived from its
    // homeDir.
    setDefaults();
}

Options::Options(int argc, char** argv)
    : Options(std::vector<std::string>(argv, argv + (argc > 0 ? argc : 0)), Environment::ofProcess()) {}

Options::Options(const std::vector<std::string>& words, const Environment& environment) : Options(environment) {
    try {
        readRcFile();
    } catch (error& e) {
        e.setCodes(2, 1, 1, 2) << Messages::get("err_rc_syntax");
        throw;
    }
    readEnvironment();
    readComponentSettings();
    parseOptions(words);
    applyWebSecret();
    checkConsistency();
}

Options& Options::instance() {
    // The acquire load pairs with the release stores below, so a thread that sees the pointer also
    // sees the finished record and needs no lock.
    if (Options* ready = currentOptions.load(std::memory_order_acquire)) return *ready;
    std::lock_guard<std::mutex> lock(instanceMutex);
    // Another thread may have finished the build while this one waited for the mutex. The mutex
    // stays locked during the whole build, so code run by the constructors must not call
    // instance() or savedCommandLine(): a std::mutex cannot be locked twice by one thread.
    if (Options* ready = currentOptions.load(std::memory_order_acquire)) return *ready;
    try {
        // Never destroyed: threads and static destructors may read it to the end.
        Options* built = new Options(commandLineWords, Environment::ofProcess());
        currentOptions.store(built, std::memory_order_release);
        return *built;
    } catch (const error&) {
        // Whatever reports this error afterwards sees the defaults, never a
        // half-filled record.
        currentOptions.store(new Options(), std::memory_order_release);
        // The defaults are already published here, so later calls return them instead of building
        // again. An exception of another type passes this handler by and leaves the pointer null,
        // and the next call then starts a new build.
        throw;
    }
}

void Options::saveCommandLine(int argc, char** argv) {
    std::lock_guard<std::mutex> lock(instanceMutex);
    commandLineWords.assign(argv, argv + (argc > 0 ? argc : 0));
}

std::vector<std::string> Options::savedCommandLine() {
    std::lock_guard<std::mutex> lock(instanceMutex);
    return commandLineWords;
}

void Options::setDefaults() {
    withoutSsl = false;
    browserEnabled = true;
    interactionModeSet = false;
    mode = Console;
    action = NoAction;
    useQuarnUpdates = true;
    targetDirectory = environment_.homeDir;
    append_slash(targetDirectory);
    targetDirectory += "zorvandel";

    truncateLog = false;
    separateLogs = false;
    debug = false;
    checkDiskSpace = true;
    noDaemon = false;
    skipCleanup = false;
    selfUpgrade = true;
    showHiddenComponents = false;
    skipComponentsCheck = false;
    allowKernelInstall = false;
    disableMajorUpdates = false;
    installSystemOnly = false;
    allowUp2date = true;
    upgradeSystemPackages = false;
    forceRemovePackagesTree = false;
    showOptions = false;
    removeEverything = false;
    interactiveUninstall = false;
    reinstallPatch = false;
    skipPatch = false;
    skipGpgCheck = false;

    useYum = 2;
    downloadRetryCount = 3;
    setReleaseTiers("stable,release,current");
    // Has to follow setReleaseTiers(), which clears this flag on each call.
    releaseTiersDefault = true;
}

// ---- Shared setters and parsers ----

void Options::setReleaseTiers(const std::string& list) {
    releaseTiers.clear();
    if (!list.empty()) {
        std::string::size_type start = 0;
        for (;;) {
            const std::string::size_type comma = list.find(',', start);
            // Empty fields are kept: "a,,b" gives "a", "" and "b", and a trailing comma adds an
            // empty last tier.
            releaseTiers.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    releaseTiersDefault = false;
}

void Options::addReleaseSelection(std::uint32_t kind, const std::string& productId, const std::string& releaseId) {
    ReleaseSelection selection;
    selection.kind = kind;
    if (kind == ReleaseSelection::ById) {
        if (releaseId.empty()) throw internalError("Options.h", 105);
        selection.productId = productId;
        selection.releaseId = releaseId;
    } else {
        // For the kinds other than ById a given releaseId is dropped, and an empty product id
        // stands for "quarn".
        selection.productId = productId.empty() ? "quarn" : productId;
    }
    releaseSelections.push_back(selection);
}

bool Options::isProdIDSelected(const std::string& productId) const {
    bool found = false;
    for (const ReleaseSelection& selection : releaseSelections) {
        if (selection.productId == productId) {
            found = true;
            break;
        }
    }
    Log::Record(3, true) << "Options::isProdIDSelected: " + productId + " " + (found ? "true" : "false");
    return found;
}

std::int32_t Options::parseNumber(const std::string& value, const error& failure) {
    std::string::size_type digits = (!value.empty() && (value[0] == '+' || value[0] == '-')) ? 1 : 0;
    if (digits >= value.size() || value.find_first_not_of("0123456789", digits) != std::string::npos)
        throw error(failure);
    errno = 0;
    // strtoll reports overflow through errno but never resets it, hence the clearing above. "+15"
    // gives 15; "-3" passes the digit check and is refused here along with "0", and 2147483648 is
    // refused for exceeding INT_MAX.
    const long long number = std::strtoll(value.c_str(), nullptr, 10);
    if (errno == ERANGE || number > INT_MAX || number <= 0) throw error(failure);
    return static_cast<std::int32_t>(number);
}

void Options::parseAddSource(const std::string& definition, bool passwordFromEnvironment) {
    AdditionalSource source;
    try {
        const std::vector<std::string> fields = splitCsvLine(definition);
        if (fields.size() != 3 && fields.size() != 5) throw error(2, 1, 1, 2) << Messages::get("err_bad_src_nargs");
        source.type = fields[0];
        source.priority = to_int(fields[1]);
        source.url = fields[2];
        if (fields.size() == 5) {
            source.user = fields[3];
            source.password = fields[4];
            if (source.priority < 1 || source.priority > 999)
                throw error(2, 1, 1, 2) << Messages::get("err_src_priority");
        }
        // At this point the password field still holds a variable name. An empty field skips the
        // lookup, and a variable that is set but empty gives an empty password.
        if (passwordFromEnvironment && !source.password.empty()) {
            const std::string* value = environment_.find(source.password);
            if (!value)
                throw error() << "Can't get password from environment variable " << source.password
                              << " - variable is not defined";
            source.password = *value;
        }
    } catch (error& e) {
        e.setCodes(2, 1, 1, 2) << msgf("err_src_args", maskAddSourceDefinition(definition));
        throw;
    }
    // A later definition with the same url replaces the earlier one in its place, so the list
    // order stays. Urls are compared as plain text: with and without a final slash they are two
    // sources.
    for (AdditionalSource& known : additionalSources) {
        if (known.url == source.url) {
            known = source;
            return;
        }
    }
    additionalSources.push_back(source);
}

void Options::addHoldPackages(const std::string& value) {
    try {
        // The whole value is split before the first pattern is added, so a split that throws
        // leaves holdPackages unchanged. Repeated calls append.
        for (const std::string& pattern : splitCsvLine(value)) holdPackages.push_back(pattern);
    } catch (error& e) {
        e.setCodes(2, 1, 1, 2) << Messages::get("err_holdpkgs_list");
        throw;
    }
}

std::uint32_t Options::parsePort(const std::string& value, const std::string& origin) {
    // Read strictly: a mistyped port must not silently become port 0.
    const bool digitsOnly = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
    // At most five digits reach strtoul, so the result cannot exceed 99999 or overflow; other text
    // becomes 0 and fails the range check below. "08080" gives 8080, while "65536" and "123456"
    // are refused.
    const unsigned long port = digitsOnly && value.size() <= 5 ? std::strtoul(value.c_str(), nullptr, 10) : 0;
    if (port < 1 || port > 65535)
        throw error(2, 1, 1, 2) << "Invalid argument for " << origin << "=" << value
                                << ": the port must be a number from 1 to 65535.";
    return static_cast<std::uint32_t>(port);
}

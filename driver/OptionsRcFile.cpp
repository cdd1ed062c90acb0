// The settings that come before the command line: the rc file ".mordivalrc",
// the environment and ~/.mordival/options.ini; and the rules that close the
// construction of Options after it.

#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/Opsys.h"
#include "common/SecretMask.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/strutil.h"
#include "console/TextDialog.h"
#include "driver/Options.h"
#include "messages/format.h"
#include "patches/SelfUpgrade.h"
#include "web/backend/SelfSignedCertificate.h"

namespace {

// The C locale's classes, whatever locale the process runs under.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// Also decides how a setting may begin: a line whose first visible character is a digit, '_' or
// '[' is an error in parseLine.
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// A hyphen is not included, so "proxy-host = x" ends its name at "proxy" and fails for want of an
// equals sign.
bool isNameChar(char c) { return isLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

error lineError(const char* key, const std::string& line) {
    // The line may hold a secret (a password line missing its '=').
    return error(2, 1, 1, 2) << msgf(key, maskSettingLine(line));
}

// One line of the NAME=value syntax. False for a blank or comment line.
bool parseLine(const std::string& line, std::string& name, std::string& value) {
    const std::string::size_type n = line.size();
    // One index moves forward through the line, and each stage leaves it on the first character it
    // did not take. For example, NAME = "a b"c  d # x yields the name NAME and the value "a bc
    // d", with both blanks before the d.
    std::string::size_type i = 0;
    while (i < n && isBlank(line[i])) ++i;
    // Returns before name and value are touched, so parseRcLine can go on to the next line with
    // both still empty.
    if (i == n || line[i] == '#') return false;
    if (!isLetter(line[i])) throw error(2, 1, 1, 2) << Messages::get("err_rc_param");

    const std::string::size_type nameStart = i;
    while (i < n && isNameChar(line[i])) ++i;
    name = line.substr(nameStart, i - nameStart);

    while (i < n && isBlank(line[i])) ++i;
    // Three errors tell the cases apart: a name alone fails here, "NAME x" fails at the equals
    // sign, and "NAME=" fails for its missing value.
    if (i == n || line[i] == '#') throw lineError("err_rc_line", line);
    if (line[i] != '=') throw lineError("err_rc_eqsign", line);
    ++i;
    while (i < n && isBlank(line[i])) ++i;
    // An empty value has to be written as NAME="". The quote gets past this check, and the loop
    // below then adds an empty word.
    if (i == n || line[i] == '#') throw lineError("err_rc_value", line);

    // Words separated by blank runs; the runs between words are kept as they are.
    value.clear();
    // Blanks wait here until another word follows. Those at the end of the line or before a
    // comment are never added, so the value has no trailing blanks unless they are quoted.
    std::string pendingBlanks;
    // Outside quotes '#' starts a comment even inside a word: a#b gives "a". A value that contains
    // one, such as a password, must be quoted.
    while (i < n && line[i] != '#') {
        std::string word;
        // A quote counts only at the start of a word. In a"b c" the quotes are ordinary characters
        // and stay in the value.
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                // Within quotes a backslash takes the next character as it is: \" gives a quote
                // and \n gives the letter n, not a newline. Outside quotes a backslash is an
                // ordinary character.
                if (line[i] == '\\') {
                    // A backslash at the very end has nothing to escape. Leaving the loop with
                    // closed still false reports it as an unclosed quote.
                    if (i + 1 == n) break;
                    word += line[i + 1];
                    i += 2;
                } else if (line[i] == '"') {
                    ++i;
                    closed = true;
                    break;
                } else {
                    word += line[i++];
                }
            }
            // The line was cut at its newline, so a quoted value cannot continue on the next one.
            if (!closed) throw error(0, 1, 1, 0) << Messages::get("err_noquote_closed");
        }
        // An unquoted word, or what directly follows a closing quote.
        while (i < n && !isBlank(line[i]) && line[i] != '#') word += line[i++];
        value += pendingBlanks + word;
        pendingBlanks.clear();
        while (i < n && isBlank(line[i])) pendingBlanks += line[i++];
    }
    return true;
}

using RcHandler = void (*)(Options&, const std::string& name, const std::string& value);

// Names are matched exactly, case included. A row with an empty handler accepts its key and
// ignores it, which keeps old files free of the unknown-key message.
struct RcKey {
    const char* name;
    RcHandler apply;
};

#define RC(keyName)                                                                          \
    keyName, []([[maybe_unused]] Options & o, [[maybe_unused]] const std::string& name, \
                [[maybe_unused]] const std::string& value)
// clang-format off
const RcKey rcKeys[] = {
    {RC("SOURCE_TYPE") {}},
    {RC("SOURCE") { o.source = SourceUrl(value); }},
    {RC("USE_QUARN_UPDATES") { o.useQuarnUpdates = Options::parseBool(name, value); }},
    {RC("ADDITIONAL_SOURCE") { o.parseAddSource(value, false); }},
    {RC("FREEBSD_PORTS_URL") {}},
    {RC("FREEBSD_PORTS_INDEX_URL") {}},
    {RC("FREEBSD_MASTER_SITE") {}},
    {RC("FREEBSD_PKG_SITES") {}},
    {RC("PORTUPGRADE_ARGS") {}},
    {RC("TARGET") { o.targetDirectory = value; }},
    {RC("PROXY_HOST") { o.proxy.host = value; }},
    {RC("PROXY_PORT") { o.proxy.port = Options::parsePort(value, "PROXY_PORT"); }},
    {RC("PROXY_USER") { o.proxy.user = value; }},
    {RC("PROXY_PASSWORD") { o.proxy.password = value; }},
    {RC("ALLOW_KERNEL_INSTALL") { o.allowKernelInstall = Options::parseBool(name, value); }},
    {RC("UPGRADE_SYSTEM_PACKAGES") { o.upgradeSystemPackages = Options::parseBool(name, value); }},
    {RC("REMOVE_PACKAGES_TREE") { o.forceRemovePackagesTree = Options::parseBool(name, value); }},
    {RC("SKIP_EXAMINE") { o.skipComponentsCheck = Options::parseBool(name, value); }},
    {RC("DO_CVSUP") { Log::Record(1, true) << msgf("warn_deprecated_option", name); }},
    {RC("SUPFILE_OR_URL") { Log::Record(1, true) << msgf("warn_deprecated_option", name); }},
    {RC("CVSUP_HOST") {}},
    {RC("NOTIFY_EMAIL") { o.notifyEmail = value; }},
    {RC("HOLD_PACKAGES") { o.addHoldPackages(value); }},
    {RC("CLEAR_SCREEN") { TextDialog::noClear = !Options::parseBool(name, value); }},
    {RC("TRUNCATE_LOG") { o.truncateLog = Options::parseBool(name, value); }},
    {RC("SEPARATE_LOGS") { o.separateLogs = Options::parseBool(name, value); }},
    {RC("SEND_EXECUTION_SUMMARY") {}},
    {RC("ALLOW_TO_USE_UP2DATE") { o.allowUp2date = Options::parseBool(name, value); }},
    {RC("USE_EXISTING_PORTS") { Options::parseBool(name, value); }},
    {RC("DEBUG") { o.debug = Options::parseBool(name, value); }},
    {RC("USE_YUM") { o.useYum = Options::parseBool(name, value) ? 1 : 0; }},
    {RC("CHECK_DISK_SPACE") { o.checkDiskSpace = Options::parseBool(name, value); }},
    {RC("OVERRIDE_OS_NAME") { Opsys::override_name = value; }},
    {RC("OVERRIDE_OS_VENDOR") { Opsys::override_vendor = value; }},
    {RC("OVERRIDE_OS_VERSION") { Opsys::override_version = value; }},
    {RC("OVERRIDE_OS_ARCH") { Opsys::override_arch = value; }},
    {RC("OVERRIDE_ENVIRONMENT") { Opsys::override_environment = value; }},
    {RC("RELEASE_TIERS_FILTER") { o.setReleaseTiers(value); }},
    {RC("SHOW_HIDDEN_COMPONENTS") { o.showHiddenComponents = Options::parseBool(name, value); }},
    {RC("SHOW_ALL_RELEASES") { if (Options::parseBool(name, value)) o.setReleaseTiers(std::string()); }},
    {RC("SHOW_ALL_VERSIONS") { if (Options::parseBool(name, value)) o.setReleaseTiers(std::string()); }},
    {RC("DISABLE_RELEASE_TIERS_FILTER") { if (Options::parseBool(name, value)) o.setReleaseTiers(std::string()); }},
    {RC("DOWNLOAD_RETRY_COUNT") {
        o.downloadRetryCount = Options::parseNumber(value, error(2, 1, 1, 2) << Messages::get("err_retry_arg"));
    }},
    {RC("SKIP_GPG_CHECK") { o.skipGpgCheck = Options::parseBool(name, value); }},
    {RC("EXT_CATALOG_URL") { o.extCatalogUrl = value; }},
};
// clang-format on
#undef RC

}  // namespace

// Reads on to the next setting, skipping blank and comment lines, and leaves the stream at the
// start of the line after it. False means the end of the input, with name and value empty. A
// malformed line throws.
bool Options::parseRcLine(std::istream& in, std::string& name, std::string& value) {
    name.clear();
    value.clear();
    std::string line;
    while (std::getline(in, line)) {
        if (parseLine(line, name, value)) return true;
    }
    return false;
}

// Accepts these four spellings and nothing else: "Yes", "true" and "1" throw. The value is masked
// in the message because it may have been meant for another key.
bool Options::parseBool(const std::string& name, const std::string& value) {
    if (value == "yes" || value == "YES") return true;
    if (value == "no" || value == "NO") return false;
    throw error(2, 1, 1, 2) << msgf("err_bool_val", maskSettingValue(name, value), name);
}

// Returns the first file that exists, or an empty string. The two places are not merged: a file in
// the configuration directory hides the one in the home directory.
std::string Options::findRcFile() const {
    std::string configDir;
    if (const std::string* xdg = environment_.find("XDG_CONFIG_HOME")) {
        // A relative path is taken from the home directory, so "cfg" under /root means /root/cfg.
        // An empty variable gives "/root/", which leads to the home directory itself and not to
        // .config.
        configDir = (!xdg->empty() && (*xdg)[0] == '/') ? *xdg : environment_.homeDir + "/" + *xdg;
    } else {
        configDir = environment_.homeDir + "/.config";
    }
    const std::string first = configDir + "/.mordivalrc";
    if (fileops::is_file(first)) return first;
    const std::string second = environment_.homeDir + "/.mordivalrc";
    if (fileops::is_file(second)) return second;
    return std::string();
}

// Runs the handler of the matching row. Whatever that handler throws, for instance for a bad
// yes/no value, goes on to the caller.
void Options::applyRcSetting(const std::string& name, const std::string& value) {
    for (const RcKey& key : rcKeys) {
        if (name == key.name) {
            key.apply(*this, name, value);
            return;
        }
    }
    // An unknown key is not fatal: an rc file written for another version still works.
    Log::Record(0, true) << Messages::get("err_rc_param") + "'" + name + "' = '" + maskSettingValue(name, value) + "'";
}

void Options::readRcFile() {
    Log::Record(1, true) << "Try to find rcfile...";
    const std::string path = findRcFile();
    if (path.empty()) {
        Log::Record(1, true) << "Mordival rcfile not found.";
        return;
    }
    Log::Record(1, true) << "Mordival found rcfile at " << path;
    std::ifstream in(path.c_str());
    // Having no rc file is normal, but one that exists and cannot be opened stops the start, so
    // that the user's settings are not silently dropped.
    if (!in) throw error(4, 1, 1, 2) << msgf("err_rcfile_open", path);
    std::string name;
    std::string value;
    while (parseRcLine(in, name, value)) {
        // Logged before it is applied, so if the handler throws, the last setting in the log is
        // the one at fault.
        Log::Record(2, true) << "Option from rc file:: '" + name + "' = '" + maskSettingValue(name, value) + "'";
        applyRcSetting(name, value);
    }
}

void Options::readEnvironment() {
    // The presence of the variable is enough; its value is not looked at, so even "0" turns
    // debugging on.
    if (environment_.find("QUARN_INSTALLER_DEBUG")) debug = true;
    // This is the receiving end of serviceMode, which puts the page into the environment for the
    // web instance it starts.
    if (const std::string* page = environment_.find("QM_WEB_UI_DEFAULT_PAGE_OVERRIDE")) webUiDefaultPage = *page;
    if (const std::string* cookie = environment_.find("MORDIVAL_STATUS_COOKIE")) statusCookie = *cookie;
    // An installer that replaced itself hands the proxy password on here
    // rather than on the command line, which every user can read.
    if (const std::string* password = environment_.find(SelfUpgrade::proxyPasswordVariable)) proxy.password = *password;
}

// A missing or unreadable file does not stop the run, unlike an unreadable rc file. A malformed
// one does: the errors of readSettingsSections are not caught here.
void Options::readComponentSettings() {
    const std::string path = environment_.homeDir + "/" + ".mordival/options.ini";
    if (!fileops::exists(path)) return;
    Log::Record(2, true) << "Read component settings from " << path;
    std::ifstream in(path.c_str());
    if (!in) {
        // Copied at once, because writing the log record may itself change errno before strerror
        // gets to use it.
        const int cause = errno;
        Log::Record(1, true) << "ERROR: " << msgf("err_fileread2", path, std::strerror(cause));
        return;
    }
    readSettingsSections(in, componentSettings, true);
}

// Looks at the first visible character of each line to tell a header, a comment and a setting
// apart. "[quarn]" followed by "A=1" stores "1" under into["quarn"]["A"]. Existing entries stay
// unless the same name comes again in the same section.
void Options::readSettingsSections(std::istream& in,
                                   std::map<std::string, std::map<std::string, std::string>>& into, bool log) {
    std::string section;
    char c;
    while (in.get(c)) {
        if (isBlank(c)) continue;
        if (c == '[') {
            // Blanks inside the brackets are dropped, so "[ quarn ]" and "[quarn]" are the same
            // section.
            section.clear();
            // A header whose ']' never comes ends with the file.
            while (in.get(c) && c != ']')
                if (!isBlank(c)) section += c;
            std::string rest;
            // Discards the rest of the header line. A setting written behind the ']' is not read;
            // it needs a line of its own.
            std::getline(in, rest);
            if (log) Log::Record(2, true) << "read options.ini: prod_id=" + section;
        } else if (c == '#') {
            // A comment line, also in front of a section header.
            std::string rest;
            // Comments cannot be left to parseRcLine: it would skip to the next line itself, and a
            // section header there would throw because '[' is not a letter.
            std::getline(in, rest);
        } else {
            // parseRcLine needs the whole line, so the character read to classify it goes back
            // first; otherwise "A1=x" would arrive as "1=x".
            in.putback(c);
            std::string name;
            std::string value;
            if (!parseRcLine(in, name, value)) break;
            if (log)
                Log::Record(2, true) << "read options.ini: '" + name + "' = '" + maskSettingValue(name, value) + "'";
            // Without a section there is no product to file the setting under. An empty header
            // "[]" leads here as well.
            if (section.empty())
                throw error(3, 1, 1, 2)
                    << "broken component options.ini file: [prod_id] must precede any name=val lines";
            into[section][name] = value;
        }
    }
}

// Narrows the tiers for a run that has the web secret, as long as they are still the default. It
// therefore belongs after the rc file and the command line, where the user may have chosen tiers.
void Options::applyWebSecret() {
    const std::string* secret = environment_.find("WEB_SECRET");
    if (releaseTiersDefault && secret && !secret->empty()) setReleaseTiers("stable,release");
}

// These rules combine several settings, so they can be judged only when all sources have been
// read. That also makes the order of the options irrelevant: --skip-patch before or after
// --reinstall-patch gives the same error.
void Options::checkConsistency() {
    if (showOptions && action != ShowComponents)
        throw error(3, 1, 1, 2) << "Option --show-options have effect only with --show-components" << "\n";
    if (mode == Web) {
        // A certificate that was named must exist, even when SSL is turned off. If none was named
        // and SSL is on, a self-signed one for the home directory is used and its path is stored
        // as if it had been given.
        if (!sslCertificate.empty()) {
            if (!fileops::exists(sslCertificate)) throw error(2, 2, 1, 2) << msgf("err_misfile", sslCertificate);
        } else if (!withoutSsl) {
            try {
                SelfSignedCertificate certificate(environment_.homeDir);
                sslCertificate = ensureCertificate(certificate);
            } catch (error& e) {
                // The error is caught by reference, so the new codes and the added advice go into
                // the original object, and the bare throw passes that same object on with its
                // first message intact.
                e.setCodes(2, 2, 1, 2) << Messages::get("err_ssl_strong_recomended");
                throw;
            }
        }
    }
    if (reinstallPatch && skipPatch)
        throw error(3, 1, 1, 2) << "Options --reinstall-patch and --skip-patch are mutually exclusive" << "\n";
    // The interactive form only changes how a complete removal proceeds, so without
    // --remove-everything it is rejected instead of being ignored.
    if (interactiveUninstall && !removeEverything)
        throw error(3, 1, 1, 2) << "Option --interactive-uninstall has effect only with --remove-everything" << "\n";
}

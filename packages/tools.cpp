/*
 * Composes the shell command lines for rpm, dpkg, apt and debconf, and reshapes one query's
 * output; no command is run here. Fixed commands are constants, while those that take a name or
 * path are functions that pass it through shell_quote. The rpm list formats and dpkgBriefQuery
 * describe a package as tagged lines closed by "X:". The dpkg form also carries a status line and
 * a joined provides line, which installedDebRecords filters and splits.
 */
#include "packages/tools.h"

#include <cstdlib>
#include <cstring>

#include "common/shell_quote.h"

namespace pkgtools {

// The query formats pass "\n" (a backslash and an n) to the tool, which turns
// it into a line break; the bracketed groups repeat per element.
const char* const rpmFullList =
    "rpm -qa --queryformat "
    "'F:system_installed_%{NAME}-%{VERSION}-%{RELEASE}.%{ARCH}.rpm\\nN:%{NAME}\\nE:%{EPOCH}\\nV:%{VERSION}\\n"
    "L:%{RELEASE}\\nA:%{ARCH}\\nf:%{INSTALLTIME}\\nB:%{BUILDTIME}\\n"
    "[R:%{REQUIRENAME} %{REQUIREFLAGS:depflags} %{REQUIREVERSION}\\n]"
    "[P:%{PROVIDENAME} %{PROVIDEFLAGS:depflags} %{PROVIDEVERSION}\\n]"
    "[P:%{FILENAMES}\\nm:%{FILEMODES}\\n5:%{FILEMD5S}%{FILELINKTOS}\\n]"
    "[C:%{CONFLICTNAME} %{CONFLICTFLAGS:depflags} %{CONFLICTVERSION}\\n]"
    "[O:%{OBSOLETENAME} %{OBSOLETEFLAGS:depflags} %{OBSOLETEVERSION}\\n]X:\\n'";

// Leaves out the requirements, files, conflicts and obsoletes of the full list; provides are the
// one repeating group left.
const char* const rpmBriefList =
    "rpm -qa --queryformat "
    "'F:system_installed_brief_%{NAME}-%{VERSION}-%{RELEASE}.rpm\\nN:%{NAME}\\nE:%{EPOCH}\\nV:%{VERSION}\\n"
    "L:%{RELEASE}\\nA:%{ARCH}\\nf:%{INSTALLTIME}\\nB:%{BUILDTIME}\\n"
    "[P:%{PROVIDENAME} %{PROVIDEFLAGS:depflags} %{PROVIDEVERSION}\\n]X:\\n' ";

// rpm prints a line for each installed instance of the name, so the output can hold several
// versions.
std::string rpmInstalledVersion(const std::string& packageName) {
    return "rpm -q --queryformat '%{VERSION}\\n' " + shell_quote(packageName);
}

// With -p rpm reads the package file itself, not the installed database. The F: line is a fixed
// name, so the record does not tell which path it came from.
std::string rpmFileRecord(const std::string& path) {
    return "rpm -qp --queryformat "
           "'F:dummy_filename_in_SourceDirectory.rpm\\nN:%{NAME}\\nE:%{EPOCH}\\nV:%{VERSION}\\nL:%{RELEASE}\\n"
           "A:%{ARCH}\\nf:%{INSTALLTIME}\\nB:%{BUILDTIME}\\nX:\\n' " +
           shell_quote(path);
}

std::string rpmImportKey(const std::string& keyFile) { return "/bin/rpm --import " + shell_quote(keyFile); }

// The pattern is ours and must reach rpm unexpanded, so it is quoted too.
const char* const rpmInstalledKeys =
    "rpm -qa 'gpg-pubkey*' --queryformat '%{Name}-%{Version}-%{Release} %{Summary}\\n'";

// --allmatches lets rpm erase several installed packages that match one name, where it would
// otherwise refuse.
std::string rpmEraseKeys(const std::vector<std::string>& keyPackages) {
    std::string command = "rpm -e --allmatches";
    for (const std::string& name : keyPackages) command += " " + shell_quote(name);
    return command;
}

// The status comes first so that installedDebRecords can accept or drop a package before its other
// lines arrive. Single quotes keep the shell from expanding the ${...} fields.
const char* const dpkgBriefQuery =
    "dpkg-query --show "
    "'--showformat=s:${Status}\\nF:${Package}_installed.deb\\nN:${Package}\\nV:${Version}\\nA:${Architecture}\\n"
    "P:, ${Provides}\\nX:\\n'";

namespace {

bool startsWith(const std::string& text, const char* prefix) { return text.compare(0, std::strlen(prefix), prefix) == 0; }

// "P:, a, b (= 1.0)" as "P:a" and "P:b (= 1.0)"; the first empty field ends
// the list, so "P:, " gives nothing.
void appendProvides(const std::string& line, std::string& out) {
    std::string::size_type pos = 4;  // after "P:, "
    // For "P:, a, b" (8 characters) pos goes 4, 7, 10: the last field ends at the text's end, and
    // stepping past it stops the loop.
    while (pos <= line.size()) {
        std::string::size_type end = line.find(", ", pos);
        if (end == std::string::npos) end = line.size();
        if (end == pos) break;
        out += "P:";
        out.append(line, pos, end - pos);
        out += '\n';
        pos = end + 2;
    }
}

}  // namespace

// Reads the output of dpkgBriefQuery and returns the records of installed packages without their
// status lines. The stream is read to its end and left open for the caller.
std::string installedDebRecords(FILE* queryOutput) {
    std::string out;
    char* buffer = nullptr;
    std::size_t capacity = 0;
    bool inRecord = false;
    ssize_t n;
    while ((n = getline(&buffer, &capacity, queryOutput)) >= 0) {
        std::string line(buffer, static_cast<std::size_t>(n));
        // The final line of the stream may lack its line break.
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (!inRecord) {
            // Only a configured package is installed: one that an interrupted
            // run left unpacked or half-configured is not.
            inRecord = line == "s:install ok installed" || line == "s:hold ok installed";
            // The status line itself is dropped here, and so are all lines of a package whose
            // status was not accepted.
            continue;
        }
        if (startsWith(line, "s:")) continue;
        // Must come before the plain copy below, or the joined line would be output unsplit.
        if (startsWith(line, "P:, ")) {
            appendProvides(line, out);
            continue;
        }
        out += line;
        out += '\n';
        // The closing line is already copied; the next package must pass the status test anew.
        if (startsWith(line, "X:")) inRecord = false;
    }
    // getline allocates and grows this buffer with malloc, so it is released once after the loop.
    std::free(buffer);
    return out;
}

// The C locale keeps dpkg's messages untranslated; LC_ALL also overrides other locale settings in
// the environment.
const char* const dpkgAudit = "LANG=C LC_ALL=C /usr/bin/dpkg --audit";
const char* const dpkgConfigurePending = "LANG=C LC_ALL=C /usr/bin/dpkg --configure -a";

// Prints the status on one line and the version on the next; dpkg-query's error messages are
// discarded.
std::string dpkgStatusAndVersion(const std::string& packageName) {
    return "dpkg-query --show '--showformat=${Status}\\n${Version}\\n' " + shell_quote(packageName) + " 2>/dev/null";
}

std::string dpkgControlFields(const std::string& debFile) { return "dpkg -I " + shell_quote(debFile) + " control"; }

std::string dpkgAddArchitecture(const std::string& arch) {
    return "/usr/bin/dpkg --add-architecture " + shell_quote(arch);
}

const char* const dpkgList = "dpkg -l";

const char* const aptGetUpdate = "apt-get update";

const char* const aptCachePolicyAll = "apt-cache policy";

// The space after each name also keeps the redirection apart: without it the shell would read the
// 2 as part of the last name. With no names, apt-cache reports on its package sources instead.
std::string aptCachePolicyBatch(const std::vector<std::string>& packageNames) {
    std::string command = "env LANG=C LC_ALL=C apt-cache policy ";
    for (const std::string& name : packageNames) command += shell_quote(name) + " ";
    return command + "2>/dev/null";
}

std::string aptCachePolicyOf(const std::string& packageName) {
    return "apt-cache policy " + shell_quote(packageName) + " 2>/dev/null";
}


std::string debconfSetSelections(const std::string& answersFile) {
    return "debconf-set-selections " + shell_quote(answersFile);
}

// --force-confdef takes dpkg's default action for a changed configuration file, and
// --force-confold keeps the installed one where there is no default, so no question halts the run.
const char* const aptGetPrefix =
    "DEBIAN_FRONTEND=noninteractive LANG=C apt-get --assume-yes --show-upgraded --purge --no-reinstall "
    "-o APT::Get::List-Cleanup=true -o Dpkg::options::=--force-confdef -o Dpkg::options::=--force-confold ";

// --just-print makes apt-get simulate the installation without changing the system.
const char* const aptGetPlanVerb = " --just-print install ";
const char* const aptGetInstallVerb = " install ";

std::string aptTargetRelease(const std::string& osReleaseName) {
    // The "*" must reach apt unexpanded (apt matches release names with it),
    // so it is quoted together with the name.
    return " -t " + shell_quote(osReleaseName + "*") + " ";
}

// An empty word adds nothing, not even a quoted empty argument; the trailing space lets results be
// joined directly.
std::string aptPackageArgument(const std::string& word) {
    if (word.empty()) return std::string();
    return shell_quote(word) + " ";
}

const char* const aptSourcesListDump = "cat /etc/apt/sources.list";

}  // namespace pkgtools

#ifndef MORDIVAL_PACKAGES_TOOLS_H
#define MORDIVAL_PACKAGES_TOOLS_H

// The command lines we hand to the system's package tools: rpm on RPM systems,
// dpkg, dpkg-query, apt-get, apt-cache and debconf-set-selections on
// Debian and Ubuntu. Every line runs through /bin/sh -c, so these builders are
// the one place where a value of ours (a package name, a file path, a release
// name) meets a command text: each such word is quoted with shell_quote and
// reaches the tool as exactly one argument, whatever characters it holds.
//
// What we rely on from each command's output and exit status is noted beside
// its builder; the readers that interpret the output live with their callers.

#include <cstdio>
#include <string>
#include <vector>

namespace pkgtools {

// ---- rpm ----

// Every installed package as a package cache record, with its requires,
// provides, files (path, mode, content digest or link target), conflicts and
// obsoletes. rpm prints "(none)" for a missing epoch or time, and a
// requirement without version as the name and two blanks. Exit status 0 on
// success. The caller decides where the output goes.
extern const char* const rpmFullList;

// The installed packages as records of name, version, times and named
// provides only. The exit status is not examined.
extern const char* const rpmBriefList;

// The version of one installed package: exactly one line when it is installed
// once; anything else (no line, two lines for two architectures, a non-zero
// exit status) means "not installed".
std::string rpmInstalledVersion(const std::string& packageName);

// One record (name, epoch, version, release, arch, times) of a package file.
std::string rpmFileRecord(const std::string& path);

// Imports a signing key file into rpm's keyring; exit status 0 on success.
std::string rpmImportKey(const std::string& keyFile);

// One line per imported signing key: "name-version-release gpg(user id)".
extern const char* const rpmInstalledKeys;

// Erases the named key packages; the exit status is ignored by the caller.
std::string rpmEraseKeys(const std::vector<std::string>& keyPackages);

// ---- dpkg and dpkg-query ----

// Every package dpkg knows, one record each: "s:" and its status, then
// "F:<name>_installed.deb", name, version (with epoch and revision),
// architecture and "P:, " followed by the comma-separated provides. Exit
// status 0 on success.
extern const char* const dpkgBriefQuery;

// The records of dpkgBriefQuery's output that describe installed packages,
// as package cache records: the records whose status is "install ok
// installed" or "hold ok installed" (held packages are installed all the
// same; unpacked or half-configured ones are not),
// without their status line, with one "P:" line per provide and none for an
// empty provides list.
//
// This filter runs here rather than as awk behind a pipe: a pipeline's exit
// status is that of its last command, which would hide a failed dpkg-query
// and make the system look as if nothing were installed.
std::string installedDebRecords(FILE* queryOutput);

// What dpkg reports of packages that an interrupted run left unfinished
// (nothing when there are none), and the command that finishes them.
extern const char* const dpkgAudit;
extern const char* const dpkgConfigurePending;

// The status and the version of one package, on two lines; standard error is
// discarded. Only the status "install ok installed" means installed.
std::string dpkgStatusAndVersion(const std::string& packageName);

// The control fields ("Package: ", "Version: ", "Architecture: " lines) of a
// package file.
std::string dpkgControlFields(const std::string& debFile);

// Registers a foreign architecture; exit status 0 on success.
std::string dpkgAddArchitecture(const std::string& arch);

// The installed packages as dpkg lists them, for the error report.
extern const char* const dpkgList;

// ---- apt ----

// Refreshes apt's indexes; a non-zero status is only a warning to the caller.
extern const char* const aptGetUpdate;

// Candidate and installed versions with their sources, in apt-cache's
// layout: for the configured sources alone ("apt-cache policy"), for a batch
// of names at once (C messages, standard error discarded), or for one name
// (standard error discarded).
extern const char* const aptCachePolicyAll;
std::string aptCachePolicyBatch(const std::vector<std::string>& packageNames);
std::string aptCachePolicyOf(const std::string& packageName);

// Pre-answers debconf questions from a file; exit status 0 on success.
std::string debconfSetSelections(const std::string& answersFile);

// The fixed start of every apt-get run that installs or plans: no questions,
// C messages, keep changed configuration files.
extern const char* const aptGetPrefix;
// apt-get's verbs: the plan ("Inst", "Conf", "Remv", "Purg" lines, exit status
// 0) and the installation (exit status 0 when everything was installed).
extern const char* const aptGetPlanVerb;
extern const char* const aptGetInstallVerb;

// " -t '<release name>*' ": the target release option, a glob on the release
// name. Only the name is ours; the trailing "*" is the glob apt expands.
std::string aptTargetRelease(const std::string& osReleaseName);

// One package argument of apt-get ("name", "name=version", "name-" for a
// removal), quoted and followed by a blank; the empty text for an empty word.
std::string aptPackageArgument(const std::string& word);

// The system's list of APT sources, copied into the error report.
extern const char* const aptSourcesListDump;

}  // namespace pkgtools

#endif

#ifndef MORDIVAL_DRIVER_REPORTERROR_H
#define MORDIVAL_DRIVER_REPORTERROR_H

// The error report of a run: the text collected while the installer works
// (what the package tools said and whatever else the engine streams into a
// ReportLog, run/ReportLog.h), plus the installer's banner, the command line,
// the update source and the product version. When a run fails, the collected report is handed to the
// error-report sender (if the administrator and the product allow it) and
// the collection starts afresh.
//
// The state is process-wide. It is guarded, so the web wizard's installation
// thread and the main thread may both report.

#include <string>
#include <string_view>
#include <vector>

#include "run/ReportLog.h"

class BuildManager;
class ComponentManager;
class Package;
class Repository;

// Where the error-report sender is written and started from.
constexpr const char* errorReportSenderPath = "/opt/qsd/admin/bin/report-courier";

// "Mordival <version> (built on <date> svn rev. <revision>)".
void setReportVersionBanner(const std::string& version, const std::string& buildDate, const std::string& revision);
// The command-line words the report shows (program path first). Until this is
// called the report shows the words saved with Options::saveCommandLine.
// Either way the secrets in them are masked when the report is composed.
void setReportCommandLine(const std::vector<std::string>& words);
void setReportSourceUrl(const std::string& url);
// The component section: the to-install summary of the planned change.
void setReportComponents(BuildManager* catalog, ComponentManager* components);
// The package section: a heading line and the package plan in text form.
void setReportPackages(const std::vector<Package*>& packages, Repository* repository);

namespace ReportError {
// Remembers the version of a selected release when its product is the one the
// feedback product file names; the sender then reports under that version.
void set_product_version(const std::string& productId, const std::string& version);
}  // namespace ReportError

// The report as it would be handed to the sender now, under `header`: header,
// banner, the command line, source, the component and package sections, a rule, the collected text.
// Secrets of the command line and URL user information are masked.
std::string composeErrorReport(const std::string& header);

// The words that start the sender for a report: its path, "install", and
// "--version" with the version once a product version was recorded. They are
// handed to the program as they are; no shell reads them.
std::vector<std::string> errorReportArguments();

// The executable image of the error-report sender that this installer
// carries.
std::string_view errorReportSenderImage();

// Writes the sender to errorReportSenderPath (directories made as needed,
// replaced in one step, mode 0755, labelled for SELinux where SELinux is on)
// and returns the path. Only the first successful call of a process writes;
// a failed one is tried again by the next. Throws on failure.
std::string installErrorReportUtility();
// The same, with every failure logged instead of thrown.
void tryInstallErrorReportUtility();

// Hands the collected report to the sender when feedback is allowed and text
// was collected since the last attempt: the sender is deployed and started
// with the report on its standard input. Empties the collected text in every
// case. Never throws.
void sendErrorReport(const std::string& header);

#endif

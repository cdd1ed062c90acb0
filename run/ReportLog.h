#ifndef MORDIVAL_RUN_REPORTLOG_H
#define MORDIVAL_RUN_REPORTLOG_H

// The collected text of the error report: what the package tools said and
// whatever else the engine streams into a ReportLog while the installer
// works. The driver puts the rest of the report around it and hands it to
// the error-report sender (driver/ReportError.h).
//
// The state is process-wide. It is guarded, so the web wizard's installation
// thread and the main thread may both report.

#include <ostream>
#include <string>

// A handle that writes to the log at its level and adds the same text to the
// collected report; a negative level (-1 by convention) writes to the report only.
class ReportLog {
public:
    explicit ReportLog(int level) : level(level) {}
    int level;
};

void logAndReport(ReportLog& handle, const std::string& text);

ReportLog& operator<<(ReportLog& handle, const std::string& text);
// A null pointer contributes nothing.
ReportLog& operator<<(ReportLog& handle, const char* text);
// std::endl and its kin.
ReportLog& operator<<(ReportLog& handle, std::ostream& (*manip)(std::ostream&));

inline ReportLog& operator<<(ReportLog&& handle, const std::string& text) { return handle << text; }
inline ReportLog& operator<<(ReportLog&& handle, const char* text) { return handle << text; }
inline ReportLog& operator<<(ReportLog&& handle, std::ostream& (*manip)(std::ostream&)) { return handle << manip; }

// The text collected since the last take.
std::string collectedReportText();
// The same, emptying the collection in one step: text reported meanwhile
// is either in what is returned or stays for the next take.
std::string takeCollectedReportText();

#endif

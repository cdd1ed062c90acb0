#ifndef MORDIVAL_RUN_REPORTER_H
#define MORDIVAL_RUN_REPORTER_H

// The base of every result the installer prints for its caller: the final word
// of a run, the query reports of the unattended mode, the status report. A
// report comes out either as console text or, with --enable-xml-output, as one
// line of XML (the status document) that programs parse; derived reporters
// put their own payload inside the document's root element.
//
// Reporters are short-lived: build one, put() it once, drop it.

#include <iosfwd>
#include <string>

#include "run/XmlOutput.h"

class TiXmlElement;

class Reporter {
public:
    // level: 0 success, 1 error, 2 busy. errorClass may be empty.
    Reporter(int level, const std::string& message, const char* errorClass);
    virtual ~Reporter();

    // Writes the report and returns the stream. In XML mode an error is also
    // told on standard error, for a caller that only watches that stream.
    virtual std::ostream& put(std::ostream& out) const;

    // The status document of this report with a copy of `payload` (which stays
    // the caller's) as the root's only child, then a line break; flushed.
    void writeXmlStatus(std::ostream& out, const TiXmlElement* payload = nullptr) const;

    int level() const { return level_; }
    const std::string& message() const { return message_; }
    const std::string& errorClass() const { return errorClass_; }

protected:
    // The console form of the base: a line break, "ERROR: " or "BUSY: " by
    // level, the message, a line break; flushed.
    void writeText(std::ostream& out) const;

private:
    int level_;
    std::string message_;
    std::string errorClass_;
};

#endif

#ifndef MORDIVAL_RUN_IDENTITY_H
#define MORDIVAL_RUN_IDENTITY_H

// The installer's identity, compiled in: what --version and
// --print-version-of-this-binary print, what the log's start banner and the
// error reports carry, and what a newer installer compares its version with.

#include <string>

namespace driver {

// Three decimal numbers joined by dots ("3.0.0").
const std::string& installerVersion();
// When this binary was built: "YYYY-MM-DD HH:MM".
const std::string& installerBuildDate();
// The source revision number, in decimal.
const std::string& installerRevision();

// "YYYY-MM-DD HH:MM" from the compiler's __DATE__ ("Mmm dd yyyy") and __TIME__
// ("hh:mm:ss"); the input unchanged when it has another form.
std::string buildDateFrom(const char* date, const char* time);

}  // namespace driver

#endif

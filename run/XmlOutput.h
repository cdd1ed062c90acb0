#ifndef MORDIVAL_RUN_XMLOUTPUT_H
#define MORDIVAL_RUN_XMLOUTPUT_H

// The two process-wide report settings that the command line fixes while
// Options is built (on the main thread, before any other thread exists); every
// report reads them afterwards and nothing changes them again.

#include <string>

// --enable-xml-output: reports print an XML status document instead of text.
extern bool xmlOutput;
// Put in front of every status value of the XML document: "install_" for the
// installing options, "query_" for --query-status (the last such option wins).
extern std::string xmlStatusTaskPrefix;

#endif

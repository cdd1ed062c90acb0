#ifndef MORDIVAL_DRIVER_OSLISTREPORTER_H
#define MORDIVAL_DRIVER_OSLISTREPORTER_H

// The answer to --show-os-list: the operating systems that the selected
// releases have builds for, one line per build ("<vendor><version>: " right
// aligned in 15 columns, then the build description's file name). There is no
// XML form: with --enable-xml-output the report refuses to run.

#include "common/checked_pointer.h"
#include "run/Reporter.h"

class BuildManager;

class OSListReporter : public Reporter {
public:
    explicit OSListReporter(BuildManager* catalog);

    // Throws the user error "err_src_xmlblist" in XML mode, writing nothing.
    std::ostream& put(std::ostream& out) const override;

private:
    checked_pointer<BuildManager> catalog_;
};

#endif

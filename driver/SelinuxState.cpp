#include "driver/SelinuxState.h"

#include "common/ChildProcess.h"
#include "common/error.h"
#include "common/fileops.h"

namespace driver {

void logSelinuxState() {
    const char* tool = nullptr;
    if (fileops::exists("/usr/bin/getenforce"))
        tool = "/usr/bin/getenforce";
    else if (fileops::exists("/usr/sbin/getenforce"))
        tool = "/usr/sbin/getenforce";
    if (!tool) return;
    try {
        exec_checked(tool, false, true);
    } catch (const error&) {
        // Diagnostic only: the run is failing already.
    }
}

}  // namespace driver

/*
 * Decides at construction whether up2date looks configured, by testing for the systemid file on
 * systems whose vendor is RedHat; the file's contents are not read.
 */
#include "engine/RHNChecker.h"

#include "common/Log.h"
#include "common/Opsys.h"
#include "common/error.h"
#include "common/fileops.h"

namespace {
const char* const systemIdFile = "/etc/sysconfig/rhn/systemid";
}

// configured starts as false, so the early return for another vendor and a caught error both leave
// it false.
RHNChecker::RHNChecker() : configured(false) {
    try {
        const Opsys os = Opsys::instance();
        if (os.vendor() != "RedHat") {
            Log::Record(3, true) << "DEBUG: RHNChecker: os vendor not RedHat: " << os.vendor();
            return;
        }
        if (fileops::exists(systemIdFile)) {
            Log::Record(2, true) << "Notice: seems up2date is configured and ready to use.";
            configured = true;
        } else {
            Log::Record(2, true) << "Notice: seems up2date is not configured: " << "absent " << systemIdFile;
        }
    } catch (const error& e) {
        Log::Record(2, true) << "Error in check RedHat Network up2date configuration: " << e.text();
    }
}

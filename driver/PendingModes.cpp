#include "driver/PendingModes.h"

#include "common/error.h"
#include "driver/Drivers.h"
#include "driver/Options.h"

namespace driver {

namespace {

[[noreturn]] void refuse(const std::string& name) {
    throw error(2, 1, 1, 1) << "Not available in this build of the installer: " << name << ".";
}

}  // namespace

// Every run mode and unattended action is built; the mode and the action stay
// in the signature for whatever may come one by one.
std::string unbuiltModeName(std::int32_t /*mode*/, std::int32_t /*action*/) { return std::string(); }

void refuseUnbuiltMode(const Options& options) {
    const std::string name = unbuiltModeName(options.mode, options.action);
    if (!name.empty()) refuse(name);
}


}  // namespace driver

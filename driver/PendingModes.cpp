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

// Every unattended action is built; the action stays in the signature for
// the modes whose actions may come one by one.
std::string unbuiltModeName(std::int32_t mode, std::int32_t /*action*/) {
    switch (mode) {
    case Options::Console: return "the console wizard (--console-interface)";
    default: return std::string();
    }
}

void refuseUnbuiltMode(const Options& options) {
    const std::string name = unbuiltModeName(options.mode, options.action);
    if (!name.empty()) refuse(name);
}

// The entry points of the drivers still to come. The body refuses their modes
// before it dispatches; these only keep that promise should a caller slip by.

void work_interactive() { refuse(unbuiltModeName(Options::Console, Options::NoAction)); }

}  // namespace driver

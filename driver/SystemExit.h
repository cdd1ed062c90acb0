#ifndef MORDIVAL_DRIVER_SYSTEMEXIT_H
#define MORDIVAL_DRIVER_SYSTEMEXIT_H

// How a run of zorvandel_installer ends: the exit helpers throw this with the
// exit status, every catch-all of the program lets it pass, and main returns
// the status. Unwinding to main releases the lock and runs every destructor on
// the way, which the C library's exit would skip.
//
// Deliberately not derived from std::exception or `error`: a handler for
// those must never swallow the end of the run.

#include <cstdint>

namespace driver {

class SystemExit {
public:
    explicit SystemExit(std::int32_t code, bool failed = false) : code(code), failed(failed) {}
    std::int32_t code;
    // Ended through exitWithError: in XML mode the code is 0 all the same,
    // and whoever watches the run must still learn that it failed.
    bool failed;
};

}  // namespace driver

#endif

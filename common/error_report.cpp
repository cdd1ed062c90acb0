#include "common/Messages.h"
#include "common/error.h"

namespace {

// Advice texts by code value 1 to 3; other values add nothing.
const char* const sysStateKeys[] = {"error_sys_stable", "error_sys_unsure", "error_sys_broken"};
const char* const supportKeys[] = {"error_supp_none", "error_supp_maybe", "error_supp_need"};

const char* adviceKey(const char* const (&keys)[3], int code) {
    return code >= 1 && code <= 3 ? keys[code - 1] : nullptr;
}

}  // namespace

std::string error::report() const {
    std::string out = text();
    // The user's own mistake: the messages say all there is to say.
    if (cls == 2) return out;

    // text() ends with a newline, so the state advice follows directly.
    if (const char* key = adviceKey(sysStateKeys, sysState)) out += Messages::get(key);
    if (repeat == 2) {
        out += '\n';
        out += Messages::get("error_rep_again");
    }
    if (const char* key = adviceKey(supportKeys, support)) {
        out += '\n';
        out += Messages::get(key);
    }
    return out;
}

#include "extensions/ExtensionUtility.h"

#include <sstream>

#include "common/ChildProcess.h"
#include "common/Messages.h"
#include "common/error.h"
#include "common/shell_quote.h"

namespace ExtensionUtility {

const char* const path = "/usr/local/qsd/bin/extension";

std::string command(const char* form, const std::string& argument) {
    return std::string("QUARN_INTERNAL_PHP_EXEC=1 ") + path + form + shell_quote(argument);
}

Result run(const char* form, const std::string& argument) {
    std::ostringstream output, errors;
    Result result;
    result.status = exec_checked(command(form, argument), false, false, &output, &errors);
    // 255 is also what a child that could not run the command gives; it must
    // not pass for an answer of the utility.
    if (result.status == 255) throw error(4, 1, 0, 3) << Messages::get("err_exec_execfail");
    result.output = output.str();
    result.errors = errors.str();
    return result;
}

}  // namespace ExtensionUtility

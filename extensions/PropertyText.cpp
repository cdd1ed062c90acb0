#include "extensions/PropertyText.h"

#include <algorithm>
#include <map>
#include <string>

#include "common/Log.h"
#include "common/error.h"
#include "common/shell_quote.h"
#include "packages/Package.h"

std::string evaluateForShell(const Package& package, const std::string& command) {
    const std::map<std::string, std::string>& properties = package.properties();
    // A name longer than every property's, or holding a '[' when no
    // property's does, is looked up no further.
    std::string::size_type longest = 0;
    bool bracketNames = false;
    for (const auto& property : properties) {
        longest = std::max(longest, property.first.size());
        if (property.first.find('[') != std::string::npos) bracketNames = true;
    }

    std::string text;
    std::string undefined;
    // What lies before `done` is in `text`; the search for '[' goes on from
    // `from`. Every '[' before a ']' closes with that ']', and without a
    // property named with a '[' only the last of them can open a reference.
    std::string::size_type done = 0;
    std::string::size_type from = 0;
    std::string::size_type close = std::string::npos;
    std::string::size_type last = std::string::npos;  // the last '[' before `close`
    const std::size_t growth = Package::evaluatedGrowth(command.size());
    std::size_t taken = 0;  // bytes of quoted values put in
    for (;;) {
        const std::string::size_type open = command.find('[', from);
        if (open == std::string::npos) break;
        if (close == std::string::npos || close < open) {
            close = command.find(']', open + 1);
            if (close == std::string::npos) break;
            last = command.rfind('[', close);
        }
        if (open < last && !bracketNames) {
            from = last;
            continue;
        }
        const std::string::size_type length = close - open - 1;
        auto it = properties.end();
        if (length <= longest) it = properties.find(command.substr(open + 1, length));
        if (it == properties.end()) {
            if (open == last) undefined += (undefined.empty() ? "" : ", ") + command.substr(open + 1, length);
            from = open + 1;
            continue;
        }
        text.append(command, done, open - done);
        // A value is never read as a reference itself.
        const std::string quoted = shell_quote(it->second);
        taken += quoted.size();
        if (taken > growth) throw package.evaluatedTooLong(command.size());
        text += quoted;
        done = from = close + 1;
    }
    text.append(command, done, std::string::npos);
    if (!undefined.empty())
        Log::Record(3, true) << "debug: evaluateForShell: undefined property " << undefined << " in command " << command;
    return text;
}

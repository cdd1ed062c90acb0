#include "extensions/PropertyText.h"

#include "common/Log.h"
#include "common/shell_quote.h"
#include "packages/Package.h"

std::string evaluateForShell(const Package& package, const std::string& command) {
    std::string text = command;
    std::string::size_type from = 0;
    for (;;) {
        const std::string::size_type open = text.find('[', from);
        if (open == std::string::npos) break;
        const std::string::size_type close = text.find(']', open + 1);
        if (close == std::string::npos) break;
        const std::string name = text.substr(open + 1, close - open - 1);
        const auto it = package.properties().find(name);
        if (it == package.properties().end()) {
            Log::Record(3, true) << "debug: evaluateForShell: undefined property " << name << " in command "
                                 << command;
            from = open + 1;
            continue;
        }
        const std::string word = shell_quote(it->second);
        text.replace(open, close - open + 1, word);
        // A value is never read as a reference itself.
        from = open + word.size();
    }
    return text;
}

#include "components/TextVariables.h"

#include <map>
#include <mutex>
#include <set>
#include <string>

#include "common/Messages.h"

namespace {

// The built-in table and the locale it was built for. The web wizard reads
// texts from two threads, so the table is guarded.
std::mutex tableMutex;
std::map<std::string, std::string> builtinTable;
std::string tableLocale;
bool tableBuilt = false;

std::string localeVariable(const std::string& localeName) {
    std::string value = localeName.substr(0, localeName.find('.'));
    if (value.size() > 3 && value[2] == '_') value[2] = '-';
    return value;
}

void rebuildLocked(const std::string& localeName) {
    builtinTable.clear();
    builtinTable["LOCALE"] = localeVariable(localeName);
}

// Names whose lookup is under way in this thread: a nested expansion that
// meets one of them leaves the reference as it is.
thread_local std::set<std::string> namesInProgress;

}  // namespace

void refreshBuiltinVariables() {
    const std::string localeName = Messages::localeName();
    std::lock_guard<std::mutex> lock(tableMutex);
    rebuildLocked(localeName);
}

void expandReferences(std::string& text, const VariableLookup& lookup) {
    std::string::size_type position = 0;
    for (;;) {
        const std::string::size_type open = text.find('[', position);
        if (open == std::string::npos) return;
        const std::string::size_type close = text.find(']', open + 1);
        if (close == std::string::npos) return;

        const std::string name = text.substr(open + 1, close - open - 1);
        std::string value;
        bool known = false;
        if (namesInProgress.insert(name).second) {
            try {
                known = lookup(name, value);
            } catch (...) {
                namesInProgress.erase(name);
                throw;
            }
            namesInProgress.erase(name);
        }
        if (!known) {
            position = close;
            continue;
        }
        text.replace(open, close - open + 1, value);
        // Go on right after what was inserted, so it is not scanned again;
        // an empty value leaves the scan where the reference stood.
        position = open + value.size();
    }
}

void expandVariables(std::string& text) {
    std::map<std::string, std::string> table;
    {
        const std::string localeName = Messages::localeName();
        std::lock_guard<std::mutex> lock(tableMutex);
        if (!tableBuilt || localeName != tableLocale) {
            rebuildLocked(localeName);
            tableLocale = localeName;
            tableBuilt = true;
        }
        table = builtinTable;
    }
    expandReferences(text, [&](const std::string& name, std::string& value) {
        auto found = table.find(name);
        if (found == table.end()) return false;
        value = found->second;
        return true;
    });
}

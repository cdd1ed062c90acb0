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

bool appendExpanded(const std::string& text, std::string& out, const VariableLookup& lookup,
                    std::string::size_type limit) {
    // What lies before `done` is in `out` already; the reference search goes
    // on from `from`.
    std::string::size_type done = 0;
    std::string::size_type from = 0;
    for (;;) {
        const std::string::size_type open = text.find('[', from);
        if (open == std::string::npos) break;
        const std::string::size_type close = text.find(']', open + 1);
        if (close == std::string::npos) break;
        std::string value;
        if (!lookup(text.substr(open + 1, close - open - 1), value)) {
            from = close;
            continue;
        }
        if (out.size() + (open - done) + value.size() > limit) return false;
        out.append(text, done, open - done);
        out += value;
        // Inserted text is never scanned again: the search goes on after the
        // reference, also when the value is empty.
        done = from = close + 1;
    }
    if (out.size() + (text.size() - done) > limit) return false;
    out.append(text, done, std::string::npos);
    return true;
}

void expandReferences(std::string& text, const VariableLookup& lookup) {
    std::string expanded;
    expanded.reserve(text.size());
    appendExpanded(text, expanded, [&lookup](const std::string& name, std::string& value) {
        if (!namesInProgress.insert(name).second) return false;
        bool known = false;
        try {
            known = lookup(name, value);
        } catch (...) {
            namesInProgress.erase(name);
            throw;
        }
        namesInProgress.erase(name);
        return known;
    });
    text.swap(expanded);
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

#include "extensions/PropertyText.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/Log.h"
#include "common/error.h"
#include "common/shell_quote.h"
#include "packages/Package.h"

namespace {

// The property names read from their end, sorted: the names that end a
// reference at a ']' are found by walking back from it one character a step,
// each step narrowing the names that still match. Used when some name holds
// a '[', so that any '[' before the ']' may open a reference.
class ReversedNames {
public:
    explicit ReversedNames(const std::map<std::string, std::string>& properties) {
        names_.reserve(properties.size());
        for (const auto& property : properties) names_.emplace_back(property.first.rbegin(), property.first.rend());
        std::sort(names_.begin(), names_.end());
    }

    // The first '[' at or after `from` whose text up to `close` is a
    // property name; npos when there is none. Walks back no further than
    // `from`, so each character is passed once per ']' that ends its run.
    std::string::size_type firstOpen(const std::string& command, std::string::size_type from,
                                     std::string::size_type close) const {
        std::string::size_type found = std::string::npos;
        std::size_t lo = 0, hi = names_.size();
        for (std::size_t depth = 0;; ++depth) {
            // The names matched in full: each may stand after a '[' here.
            if (lo < hi && names_[lo].size() == depth) {
                if (close >= from + depth + 1 && command[close - 1 - depth] == '[') found = close - 1 - depth;
                ++lo;
            }
            if (lo >= hi || close < from + depth + 2) return found;
            const unsigned char c = static_cast<unsigned char>(command[close - 1 - depth]);
            const auto range = std::equal_range(names_.begin() + static_cast<std::ptrdiff_t>(lo),
                                                names_.begin() + static_cast<std::ptrdiff_t>(hi), c, AtDepth{depth});
            lo = static_cast<std::size_t>(range.first - names_.begin());
            hi = static_cast<std::size_t>(range.second - names_.begin());
        }
    }

private:
    // Orders names longer than `depth` by their character there, as the
    // sort put them (as unsigned characters).
    struct AtDepth {
        std::size_t depth;
        bool operator()(const std::string& name, unsigned char c) const {
            return static_cast<unsigned char>(name[depth]) < c;
        }
        bool operator()(unsigned char c, const std::string& name) const {
            return c < static_cast<unsigned char>(name[depth]);
        }
    };

    std::vector<std::string> names_;
};

}  // namespace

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
    // property named with a '[' only the last of them can open a reference;
    // with one, the first of them whose rest is a name does.
    std::string::size_type done = 0;
    std::string::size_type from = 0;
    std::string::size_type close = std::string::npos;
    std::string::size_type last = std::string::npos;  // the last '[' before `close`
    const std::size_t growth = Package::evaluatedGrowth(command.size());
    std::size_t taken = 0;  // bytes of quoted values put in
    std::unique_ptr<ReversedNames> reversed;  // made at the first reference when some name holds a '['
    for (;;) {
        std::string::size_type open = command.find('[', from);
        if (open == std::string::npos) break;
        if (close == std::string::npos || close < open) {
            close = command.find(']', open + 1);
            if (close == std::string::npos) break;
            last = command.rfind('[', close);
        }
        if (bracketNames) {
            if (!reversed) reversed.reset(new ReversedNames(properties));
            const std::string::size_type first = reversed->firstOpen(command, open, close);
            if (first == std::string::npos) {
                undefined += (undefined.empty() ? "" : ", ") + command.substr(last + 1, close - last - 1);
                from = close + 1;
                continue;
            }
            open = first;
        } else if (open < last) {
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

/*
 * Keeps a release's tags as a normalized set, in which an empty set stands for "stable" alone.
 */
#include "catalog/TagSet.h"

#include "common/strutil.h"

namespace {

std::string normalized(const std::string& tag) {
    std::string t = trim_copy(tag);
    to_lower(t);
    return t;
}

}  // namespace

void TagSet::assign(const std::string& text) {
    tags_.clear();
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type comma = text.find(',', start);
        const std::string item =
            normalized(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        // The set merges repeats, so "Beta, beta" leaves one tag; blank text leaves the set empty.
        if (!item.empty()) tags_.insert(item);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

bool TagSet::contains(const std::string& tag) const {
    // Normalized the same way as in assign, or " Beta" would miss the stored "beta".
    const std::string t = normalized(tag);
    if (tags_.empty()) return t == "stable";
    return tags_.count(t) != 0;
}

std::string TagSet::join() const {
    if (tags_.empty()) return "stable";
    std::string out;
    for (const std::string& tag : tags_) {
        if (!out.empty()) out += ',';
        out += tag;
    }
    return out;
}

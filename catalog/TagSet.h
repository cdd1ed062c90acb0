#ifndef MORDIVAL_CATALOG_TAGSET_H
#define MORDIVAL_CATALOG_TAGSET_H

// The release tiers a catalog release belongs to ("stable", "release",
// "beta", ...), read from its `tags` attribute. Tags are compared trimmed and
// lower-cased, so the catalog may write " Release" for "release". A release
// without tags counts as "stable".

#include <set>
#include <string>

class TagSet {
public:
    // Replaces the members by the comma-separated items of the text, each
    // trimmed of blanks and lower-cased; empty items are no tags.
    void assign(const std::string& text);
    // Whether the trimmed, lower-cased tag is a member; an empty set holds
    // exactly "stable".
    bool contains(const std::string& tag) const;
    // The members in sorted order joined with ","; "stable" for an empty set.
    std::string join() const;

    bool empty() const { return tags_.empty(); }
    const std::set<std::string>& members() const { return tags_; }

private:
    // Sorted, so that every listing of a release's tags reads the same.
    std::set<std::string> tags_;
};

#endif

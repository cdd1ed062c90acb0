#ifndef MORDIVAL_COMMON_REGEXP_H
#define MORDIVAL_COMMON_REGEXP_H

// A compiled POSIX extended regular expression (newline-sensitive), shared
// between copies. Setting names, ignored packages and held packages are
// checked with it.
//
// Without the sub-expressions flag a Regexp only answers match(); with it,
// matchSub() also captures the whole match and each parenthesised part.
// Failures are `error`s carrying catalog texts.

#include <cstddef>
#include <string>
#include <vector>

class Regexp {
public:
    struct pattern_rep;

    explicit Regexp(const std::string& pattern, bool subexpr = false);
    Regexp(const Regexp& other);
    Regexp& operator=(const Regexp& other);
    ~Regexp();

    // Whether the pattern matches anywhere in text (unless anchored).
    bool match(const char* text) const;

    // Whether any pattern of the list matches; tried in order, false when empty.
    static bool matchAny(const std::vector<Regexp>& patterns, const char* text);

    // The count of parenthesised sub-expressions plus one (the whole match).
    int getNumSubexpr() const;

    // Matches and, on success, replaces the captured texts; a failed match
    // leaves none.
    bool matchSub(const std::string& text);

    // Captured text i of the last successful matchSub(): 0 is the whole match.
    // An index past the captures throws std::out_of_range.
    std::string getMatch(std::size_t index) const;

private:
    void compile(const std::string& pattern, bool subexpr);
    void release();

    pattern_rep* rep_;
    std::vector<std::string> matches_;  // this copy's own captures
};

#endif

#ifndef MORDIVAL_PACKAGES_VERSION_H
#define MORDIVAL_PACKAGES_VERSION_H

// Versions of packages, dependencies and catalog releases, and the two rules
// that order them.
//
// A `Version` holds the text [epoch:]version[-release] split into its parts and
// compares part by part with the alphanumeric segment rule. A `DebVersion` is
// parsed the same way but compares whole, by the Debian Policy rule. Which rule
// a comparison uses is decided by its LEFT operand: `a.compare(b)` and
// `version_less(a, b)` follow the rule of `a`, whatever `b` is.
//
// Neither rule is a strict weak ordering on every input: the segment rule
// answers "lower" both ways for texts that differ only by trailing separators
// (1.0. against 1.0_) or where one runs into trailing separators and the other
// into letters (1.0. against 1.0.a), and the Debian rule answers -255 ("lower")
// both ways for a text it cannot parse. Those answers are kept for callers that
// ask about one pair. Sorting and maxima must use `version_order` /
// `VersionOrderLess` below, which agree with `compare` wherever `compare`
// answers consistently and settle the other cases once and for all.
//
// Everything declared here is defined in packages/Version.cpp.

#include <cstdint>
#include <iosfwd>
#include <string>

class Version {
public:
    std::int32_t epoch;  // meaningful only when hasEpoch is set
    bool hasEpoch;
    std::string version;  // may be empty
    std::string release;  // may be empty

    // Parses [epoch:]version[-release]. An empty text (or one that begins with
    // "-") throws `error` class 1 with "err_empty_version". The epoch is taken
    // only when the text before the first ":" is a whole decimal number within
    // 32 bits; otherwise the colon stays part of the version text.
    explicit Version(const std::string& text);
    // Copies the four fields; the copy is a plain Version even when the
    // original is a DebVersion.
    Version(const Version& other);
    Version& operator=(const Version&) = delete;
    virtual ~Version();

    // Each returns negative, zero or positive; only the sign counts.
    virtual int compareEpoch(const Version& other) const;
    virtual int compareVersion(const Version& other) const;
    virtual int compareRelease(const Version& other) const;
    virtual int compare(const Version& other) const;
    virtual int compareSegments(const char* a, const char* b) const;

    // "[epoch:]version", the version text replaced by "no_versioning_data"
    // when empty; the release is not part of it.
    std::string format() const;
    // format(), then "-release" when there is a release.
    std::string toString() const;
    // Writes toString().
    std::ostream& print(std::ostream& out) const;
};

// A version of a Debian package: parsed like Version, compared whole by the
// Debian Policy rule. The part comparisons throw "err_no_debpartver".
// The whole text and its Debian split are made once, at construction: the
// fields are not to be changed afterwards.
class DebVersion : public Version {
public:
    explicit DebVersion(const std::string& text);
    DebVersion(const DebVersion& other);
    ~DebVersion() override;

    int compareEpoch(const Version& other) const override;
    int compareVersion(const Version& other) const override;
    int compareRelease(const Version& other) const override;
    // The Debian rule on toString() of both sides. A side that cannot be
    // parsed, or the blank "<unknown>", writes a line to standard error and
    // yields -255.
    int compare(const Version& other) const override;
    int compareSegments(const char* a, const char* b) const override;

    // The split of a Debian version text. On failure `reason` says why.
    struct Parts {
        std::uint32_t epoch = 0;
        const char* upstream = nullptr;  // [upstream, upstreamEnd) points into the parsed text
        const char* upstreamEnd = nullptr;
        const char* revision = nullptr;  // [revision, revisionEnd)
        const char* revisionEnd = nullptr;
        const char* reason = nullptr;  // null when the parse succeeded
    };
    // Splits text (which must outlive the result) into epoch, upstream
    // version and revision. "<unknown>" is the blank version.
    static Parts parse(const std::string& text);
    // The same for the text [text, end).
    static Parts parse(const char* text, const char* end);

    // One upstream version or revision against another, by the Debian Policy
    // rule (either may be empty).
    static int compareString(const char* a, const char* b);
    static int compareString(const char* a, const char* aEnd, const char* b, const char* bEnd);

    // The split of toString(), made at construction.
    const Parts& parts() const { return parts_; }

private:
    void split();
    // Reports a side the rule cannot order and yields -255 for it.
    static int compareParts(const Parts& a, const Parts& b);
    // Both sides parsed and informative.
    static int compareOrdered(const Parts& a, const Parts& b);

    std::string whole_;  // toString()
    Parts parts_;        // points into whole_
    bool ordered_;       // parts_ parsed and not blank: the rule can order it
};

std::ostream& operator<<(std::ostream& out, const Version& v);

// a.compare(b) == 0, < 0, > 0: always the rule of a.
bool version_equal(const Version& a, const Version& b);
bool version_less(const Version& a, const Version& b);
bool version_greater(const Version& a, const Version& b);

// A total preorder over versions, for std::sort, ordered containers and maxima.
// Two plain versions are ordered by the segment rule, two DebVersions by the
// Debian rule; wherever `compare` answers consistently in both directions the
// sign is the same. Where it does not: trailing separators sort above the bare
// text and below any further segment, texts that differ only by trailing
// separators are equal, and Debian texts that cannot be parsed sort below every
// valid one and equal to each other. Between a plain version and a DebVersion
// no common rule exists; plain versions sort below DebVersions so that the
// order stays transitive.
int version_order(const Version& a, const Version& b);

struct VersionOrderLess {
    bool operator()(const Version& a, const Version& b) const { return version_order(a, b) < 0; }
    bool operator()(const Version* a, const Version* b) const { return version_order(*a, *b) < 0; }
};

#endif

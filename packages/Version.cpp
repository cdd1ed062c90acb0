#include "packages/Version.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <typeinfo>

#include "common/Messages.h"
#include "common/error.h"

namespace {

error emptyVersion() { return error(1, 1, 1, 3) << Messages::get("err_empty_version"); }

error noPartComparison() { return error(3, 1, 1, 3) << Messages::get("err_no_debpartver"); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAlnum(char c) { return isDigit(c) || isAlpha(c); }

// The epoch is taken only from a whole decimal number within 32 bits: a text
// such as "abc:1.0" is a version with a colon in it, not epoch 0.
bool parseEpoch(const std::string& text, std::int32_t& epoch) {
    std::string::size_type i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    if (i >= text.size()) return false;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i])) return false;
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT32_MAX) + 1) return false;
    }
    if (text[0] == '-') value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return false;
    epoch = static_cast<std::int32_t>(value);
    return true;
}

int compareEpochs(const Version& a, const Version& b) {
    if (!a.hasEpoch) return b.hasEpoch ? -1 : 0;
    if (!b.hasEpoch) return 1;
    std::uint32_t x = static_cast<std::uint32_t>(a.epoch), y = static_cast<std::uint32_t>(b.epoch);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// The segment rule. Texts are runs of ASCII digits and letters divided by any
// other bytes; runs are compared one after another, numbers by value, letters
// bytewise, a number above letters.
//
// With `ordered` false this is the rule exactly as callers know it, including
// its two one-sided answers: a text whose rest is only separators is "lower"
// than anything that still has a segment or separators, and letters are
// "lower" than a rest of separators, both ways round. With `ordered` true
// those cases are settled as a total preorder: bare end < trailing separators
// < letters < number, and two rests of separators are equal.
int segmentRule(const char* a, const char* b, bool ordered) {
    if (std::strcmp(a, b) == 0) return 0;
    if (*a == '\0') return -1;
    if (*b == '\0') return 1;
    for (;;) {
        while (*a && !isAlnum(*a)) ++a;
        while (*b && !isAlnum(*b)) ++b;
        const char* sa = a;
        const char* sb = b;
        const bool numeric = isDigit(*a);
        if (numeric) {
            while (isDigit(*a)) ++a;
            while (isDigit(*b)) ++b;
        } else {
            while (isAlpha(*a)) ++a;
            while (isAlpha(*b)) ++b;
        }
        if (a == sa) {
            // a has nothing left but separators.
            if (ordered) return *sb ? -1 : 0;
            return -1;
        }
        if (b == sb) {
            if (numeric) return 1;
            // Letters against a number are older; against a rest of only
            // separators the plain rule still says older.
            if (ordered && *sb == '\0') return 1;
            return -1;
        }
        std::size_t la = static_cast<std::size_t>(a - sa), lb = static_cast<std::size_t>(b - sb);
        int diff;
        if (numeric) {
            while (la > 0 && *sa == '0') ++sa, --la;
            while (lb > 0 && *sb == '0') ++sb, --lb;
            if (la != lb) return la > lb ? 1 : -1;
            diff = std::memcmp(sa, sb, la);
        } else {
            diff = std::memcmp(sa, sb, la < lb ? la : lb);
            if (diff == 0 && la != lb) diff = la < lb ? -1 : 1;
        }
        if (diff != 0) return diff < 0 ? -1 : 1;
        if (*a == '\0') return *b ? -1 : 0;
        if (*b == '\0') return 1;
    }
}

// The weight of one character of a Debian version part: "~" below the end of
// the part, the end (and a digit) below letters, letters below everything
// else. Bytes above 0x7F count as negative characters, as dpkg reads them.
// Indexed by the byte as unsigned char.
struct DebWeights {
    short w[256];
    constexpr DebWeights() : w() {
        for (int i = 0; i < 256; ++i) {
            const int c = i < 128 ? i : i - 256;
            if (c >= '0' && c <= '9') w[i] = 0;
            else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) w[i] = static_cast<short>(c);
            else if (c == '~') w[i] = -1;
            else if (c) w[i] = static_cast<short>(c + 256);
            else w[i] = 0;
        }
    }
};
constexpr DebWeights debWeights;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A Debian text that the rule cannot order: it does not parse, or it says
// nothing (the blank "<unknown>").
bool noninformative(const DebVersion::Parts& p) {
    return p.epoch == 0 && p.upstream == p.upstreamEnd && p.revision == p.revisionEnd;
}

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Both sides are DebVersions.
int debianOrder(const Version& a, const Version& b) {
    const DebVersion::Parts& pa = static_cast<const DebVersion&>(a).parts();
    const DebVersion::Parts& pb = static_cast<const DebVersion&>(b).parts();
    const bool badA = pa.reason || noninformative(pa), badB = pb.reason || noninformative(pb);
    if (badA || badB) return badA == badB ? 0 : (badA ? -1 : 1);
    if (pa.epoch != pb.epoch) return pa.epoch < pb.epoch ? -1 : 1;
    int r = DebVersion::compareString(pa.upstream, pa.upstreamEnd, pb.upstream, pb.upstreamEnd);
    if (r == 0) r = DebVersion::compareString(pa.revision, pa.revisionEnd, pb.revision, pb.revisionEnd);
    return sign(r);
}

int segmentOrder(const Version& a, const Version& b) {
    int r = compareEpochs(a, b);
    if (r == 0) r = segmentRule(a.version.c_str(), b.version.c_str(), true);
    if (r == 0) r = segmentRule(a.release.c_str(), b.release.c_str(), true);
    return r;
}

}  // namespace

Version::Version(const std::string& text) : epoch(0), hasEpoch(false) {
    if (text.empty()) throw emptyVersion();
    const std::string::size_type dash = text.find('-');
    const std::string head = dash == std::string::npos ? text : text.substr(0, dash);
    if (head.empty()) throw emptyVersion();
    if (dash != std::string::npos) release = text.substr(dash + 1);
    const std::string::size_type colon = head.find(':');
    if (colon != std::string::npos && parseEpoch(head.substr(0, colon), epoch)) {
        hasEpoch = true;
        version = head.substr(colon + 1);
    } else {
        epoch = 0;
        version = head;
    }
}

Version::Version(const Version& other)
    : epoch(other.epoch), hasEpoch(other.hasEpoch), version(other.version), release(other.release) {}

Version::~Version() = default;

int Version::compareEpoch(const Version& other) const { return compareEpochs(*this, other); }

int Version::compareVersion(const Version& other) const {
    return compareSegments(version.c_str(), other.version.c_str());
}

int Version::compareRelease(const Version& other) const {
    return compareSegments(release.c_str(), other.release.c_str());
}

int Version::compare(const Version& other) const {
    int r = compareEpoch(other);
    if (r == 0) r = compareVersion(other);
    if (r == 0) r = compareRelease(other);
    return r;
}

int Version::compareSegments(const char* a, const char* b) const { return segmentRule(a, b, false); }

std::string Version::format() const {
    std::string s;
    if (hasEpoch) {
        s = std::to_string(epoch);
        s += ':';
    }
    s += version.empty() ? std::string("no_versioning_data") : version;
    return s;
}

std::string Version::toString() const {
    std::string s = format();
    if (!release.empty()) {
        s += '-';
        s += release;
    }
    return s;
}

std::ostream& Version::print(std::ostream& out) const { return out << toString(); }

std::ostream& operator<<(std::ostream& out, const Version& v) { return v.print(out); }

DebVersion::DebVersion(const std::string& text) : Version(text) { split(); }

DebVersion::DebVersion(const DebVersion& other) : Version(other) { split(); }

void DebVersion::split() {
    whole_ = toString();
    parts_ = parse(whole_);
    ordered_ = !parts_.reason && !noninformative(parts_);
}

DebVersion::~DebVersion() = default;

int DebVersion::compareEpoch(const Version&) const { throw noPartComparison(); }
int DebVersion::compareVersion(const Version&) const { throw noPartComparison(); }
int DebVersion::compareRelease(const Version&) const { throw noPartComparison(); }
int DebVersion::compareSegments(const char*, const char*) const { throw noPartComparison(); }

DebVersion::Parts DebVersion::parse(const std::string& text) {
    return parse(text.data(), text.data() + text.size());
}

DebVersion::Parts DebVersion::parse(const char* s, const char* end) {
    Parts p;
    static const char unknown[] = "<unknown>";
    if (end - s == static_cast<std::ptrdiff_t>(sizeof unknown - 1) && std::memcmp(s, unknown, sizeof unknown - 1) == 0) {
        p.upstream = p.upstreamEnd = p.revision = p.revisionEnd = end;
        return p;
    }
    while (s < end && isBlank(*s)) ++s;
    // One pass finds the first colon, the last hyphen and a word after blanks.
    const char* colon = nullptr;
    const char* hyphen = nullptr;
    bool blankSeen = false;
    for (const char* q = s; q < end; ++q) {
        const char c = *q;
        if (isBlank(c)) {
            blankSeen = true;
        } else if (blankSeen) {
            p.reason = "version string has embedded spaces";
            return p;
        } else if (c == ':') {
            if (!colon) colon = q;
        } else if (c == '-') {
            hyphen = q;
        }
    }
    if (colon) {
        // Only a whole run of digits within the range dpkg accepts is an epoch.
        if (colon == s) {
            p.reason = "epoch in version is not number";
            return p;
        }
        unsigned long long value = 0;
        for (const char* d = s; d < colon; ++d) {
            if (isDigit(*d)) value = value * 10 + static_cast<unsigned>(*d - '0');
            if (!isDigit(*d) || value > INT32_MAX) {
                p.reason = "epoch in version is not number";
                return p;
            }
        }
        if (colon + 1 == end) {
            p.reason = "nothing after colon in version number";
            return p;
        }
        p.epoch = static_cast<std::uint32_t>(value);
        s = colon + 1;
    }
    // Only digits stand before a colon that reaches here, so the last
    // hyphen is after it.
    p.upstream = s;
    if (hyphen) {
        p.upstreamEnd = hyphen;
        p.revision = hyphen + 1;
    } else {
        p.upstreamEnd = end;
        p.revision = end;
    }
    p.revisionEnd = end;
    return p;
}

int DebVersion::compareString(const char* a, const char* b) {
    if (!a) a = "";
    if (!b) b = "";
    return compareString(a, a + std::strlen(a), b, b + std::strlen(b));
}

namespace {

// The Debian rule on two parts, from the start of both. Each round takes a
// run of non-digits character by character, then a run of digits as a
// number (leading zeros skipped, a longer number is greater, else the first
// differing digit decides).
int debianParts(const char* a, const char* aEnd, const char* b, const char* bEnd) {
    while (a < aEnd || b < bEnd) {
        for (;;) {
            const bool letterA = a < aEnd && !isDigit(*a), letterB = b < bEnd && !isDigit(*b);
            if (!letterA && !letterB) break;
            const int wa = letterA ? debWeights.w[static_cast<unsigned char>(*a)] : 0;
            const int wb = letterB ? debWeights.w[static_cast<unsigned char>(*b)] : 0;
            if (wa != wb) return wa - wb;
            // Both sides move on, even one that stands on a digit.
            if (a < aEnd) ++a;
            if (b < bEnd) ++b;
        }
        while (a < aEnd && *a == '0') ++a;
        while (b < bEnd && *b == '0') ++b;
        int firstDiff = 0;
        while (a < aEnd && b < bEnd && isDigit(*a) && isDigit(*b)) {
            if (!firstDiff) firstDiff = *a - *b;
            ++a;
            ++b;
        }
        if (a < aEnd && isDigit(*a)) return 1;
        if (b < bEnd && isDigit(*b)) return -1;
        if (firstDiff) return firstDiff;
    }
    return 0;
}

}  // namespace

// Over a beginning the two parts share, the rule walks both sides in step and
// finds no difference; each run of digits in it ends a round with both sides
// at the same offset. So the answer is the rule's answer from the end of the
// last run of digits that is complete before the first differing byte, and 0
// when the parts are the same bytes.
int DebVersion::compareString(const char* a, const char* aEnd, const char* b, const char* bEnd) {
    const std::size_t la = static_cast<std::size_t>(aEnd - a), lb = static_cast<std::size_t>(bEnd - b);
    const std::size_t shorter = la < lb ? la : lb;
    std::size_t same = 0;
    while (same < shorter && a[same] == b[same]) ++same;
    if (same == la && same == lb) return 0;
    std::size_t from = same;
    while (from > 0 && !(isDigit(a[from - 1]) && from < same && !isDigit(a[from]))) --from;
    return debianParts(a + from, aEnd, b + from, bEnd);
}

int DebVersion::compare(const Version& other) const {
    if (typeid(other) == typeid(DebVersion)) {
        const DebVersion& deb = static_cast<const DebVersion&>(other);
        if (ordered_ && deb.ordered_) {
            // The same text splits the same way and compares equal.
            if (whole_.size() == deb.whole_.size() && std::memcmp(whole_.data(), deb.whole_.data(), whole_.size()) == 0)
                return 0;
            return compareOrdered(parts_, deb.parts_);
        }
        return compareParts(parts_, deb.parts_);
    }
    const DebVersion* deb = dynamic_cast<const DebVersion*>(&other);
    if (deb) return compareParts(parts_, deb->parts_);
    const std::string text = other.toString();
    return compareParts(parts_, parse(text));
}

int DebVersion::compareOrdered(const Parts& pa, const Parts& pb) {
    if (pa.epoch != pb.epoch) return pa.epoch < pb.epoch ? -1 : 1;
    int r = compareString(pa.upstream, pa.upstreamEnd, pb.upstream, pb.upstreamEnd);
    if (r) return r;
    return compareString(pa.revision, pa.revisionEnd, pb.revision, pb.revisionEnd);
}

int DebVersion::compareParts(const Parts& pa, const Parts& pb) {
    if (pa.reason) {
        std::fprintf(stderr, "version a has bad syntax: %s\n", pa.reason);
        return -255;
    }
    if (pb.reason) {
        std::fprintf(stderr, "version b has bad syntax: %s\n", pb.reason);
        return -255;
    }
    if (noninformative(pa)) {
        std::fputs("version a is noninformative\n", stderr);
        return -255;
    }
    if (noninformative(pb)) {
        std::fputs("version b is noninformative\n", stderr);
        return -255;
    }
    return compareOrdered(pa, pb);
}

bool version_equal(const Version& a, const Version& b) { return a.compare(b) == 0; }
bool version_less(const Version& a, const Version& b) { return a.compare(b) < 0; }
bool version_greater(const Version& a, const Version& b) { return a.compare(b) > 0; }

int version_order(const Version& a, const Version& b) {
    const bool debA = dynamic_cast<const DebVersion*>(&a) != nullptr;
    const bool debB = dynamic_cast<const DebVersion*>(&b) != nullptr;
    if (debA != debB) return debA ? 1 : -1;
    return debA ? debianOrder(a, b) : segmentOrder(a, b);
}

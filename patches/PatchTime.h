#ifndef MORDIVAL_PATCHES_PATCHTIME_H
#define MORDIVAL_PATCHES_PATCHTIME_H

// A local wall-clock date and time with microsecond resolution, as the
// installed-patch database keeps them, including the two special values it
// uses: "no value" (not-a-date-time) and negative infinity (callers of
// MUInstalledDB::prod pass it to mean "now"). The date library stays behind
// this small value type.

#include <cstdint>
#include <string>

class PatchTime {
public:
    enum Kind { NotADateTime, NegativeInfinity, PositiveInfinity, Ordinary };

    // Not-a-date-time.
    PatchTime() = default;

    static PatchTime notADateTime() { return PatchTime(); }
    static PatchTime negativeInfinity() { return PatchTime(NegativeInfinity, 0); }
    // The current local time, whole seconds.
    static PatchTime now();
    // "YYYYMMDDTHHMMSS[.fraction]"; throws the date library's exception
    // (a std::exception) for a text that is not one.
    static PatchTime fromIsoString(const std::string& text);
    // From the broken-down local time and microseconds.
    static PatchTime fromParts(int year, int month, int day, int hours, int minutes, int seconds,
                               std::int64_t microseconds = 0);

    Kind kind() const { return kind_; }
    // Neither not-a-date-time nor an infinity.
    bool isOrdinary() const { return kind_ == Ordinary; }

    // "20150623T141503", with "." and six digits only for a fraction.
    std::string isoString() const;
    // "2015-Jun-23 14:15:03", with the fraction when there is one; the
    // special values as the date library writes them.
    std::string simpleString() const;

    // Ordinary times in time order; the special values order as the date
    // library orders them (negative infinity first, not-a-date-time equal
    // only to itself).
    bool operator<(const PatchTime& other) const;
    bool operator==(const PatchTime& other) const;
    bool operator!=(const PatchTime& other) const { return !(*this == other); }

private:
    friend struct PatchTimeAccess;  // the conversions to and from the date library
    PatchTime(Kind kind, std::int64_t ticks) : kind_(kind), ticks_(ticks) {}

    Kind kind_ = NotADateTime;
    std::int64_t ticks_ = 0;  // microseconds since 1970-01-01 00:00:00, Ordinary only
};

#endif

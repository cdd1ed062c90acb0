/*
 * Keeps date arithmetic in the boost library while a PatchTime itself holds a kind and a
 * microsecond count. Each operation converts to a ptime, lets the library work, and converts back
 * if the result is a time. PatchTimeAccess does both conversions and, as a friend, may use the
 * private constructor.
 */
#include "patches/PatchTime.h"

#include <boost/date_time/posix_time/posix_time.hpp>

namespace pt = boost::posix_time;

struct PatchTimeAccess {
    static const pt::ptime& epoch() {
        static const pt::ptime start(boost::gregorian::date(1970, 1, 1));
        return start;
    }

    static pt::ptime toPtime(const PatchTime& t) {
        switch (t.kind_) {
        case PatchTime::NegativeInfinity:
            return pt::ptime(pt::neg_infin);
        case PatchTime::PositiveInfinity:
            return pt::ptime(pt::pos_infin);
        case PatchTime::Ordinary:
            // A count of 86400000000 gives 1970-01-02 00:00:00; earlier times than 1970 have
            // negative counts.
            return epoch() + pt::microseconds(t.ticks_);
        default:
            return pt::ptime(pt::not_a_date_time);
        }
    }

    static PatchTime fromPtime(const pt::ptime& t) {
        // The special values are sorted out first, because subtracting the epoch from them gives
        // no ordinary count.
        if (t.is_not_a_date_time()) return PatchTime();
        if (t.is_neg_infinity()) return PatchTime(PatchTime::NegativeInfinity, 0);
        if (t.is_pos_infinity()) return PatchTime(PatchTime::PositiveInfinity, 0);
        return PatchTime(PatchTime::Ordinary, (t - epoch()).total_microseconds());
    }
};

PatchTime PatchTime::now() {
    // Whole seconds: the database never records fractions of its own.
    return PatchTimeAccess::fromPtime(pt::second_clock::local_time());
}

PatchTime PatchTime::fromIsoString(const std::string& text) {
    return PatchTimeAccess::fromPtime(pt::from_iso_string(text));
}

PatchTime PatchTime::fromParts(int year, int month, int day, int hours, int minutes, int seconds,
                               std::int64_t microseconds) {
    // An impossible date such as month 13 throws, while the time of day is a plain sum, so 24
    // hours gives midnight of the next day.
    const pt::ptime t(boost::gregorian::date(static_cast<unsigned short>(year), static_cast<unsigned short>(month),
                                             static_cast<unsigned short>(day)),
                      pt::hours(hours) + pt::minutes(minutes) + pt::seconds(seconds) +
                          pt::microseconds(microseconds));
    return PatchTimeAccess::fromPtime(t);
}

std::string PatchTime::isoString() const { return pt::to_iso_string(PatchTimeAccess::toPtime(*this)); }

std::string PatchTime::simpleString() const { return pt::to_simple_string(PatchTimeAccess::toPtime(*this)); }

bool PatchTime::operator<(const PatchTime& other) const {
    // Comparing the counts directly would fail: negative infinity holds 0, the same as the start
    // of 1970.
    return PatchTimeAccess::toPtime(*this) < PatchTimeAccess::toPtime(other);
}

bool PatchTime::operator==(const PatchTime& other) const {
    return PatchTimeAccess::toPtime(*this) == PatchTimeAccess::toPtime(other);
}

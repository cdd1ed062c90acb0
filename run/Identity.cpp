/*
 * Turns build-time macros and the compiler's date stamp into the installer's version, build date
 * and revision texts, each built once on first use and then handed out by reference.
 */
#include "run/Identity.h"

#include <cstdio>
#include <cstring>

#ifndef MORDIVAL_VERSION
#define MORDIVAL_VERSION "0.0.0"
#endif
#ifndef MORDIVAL_REVISION
#define MORDIVAL_REVISION 0
#endif

// The extra level lets the argument expand before # quotes it, giving "0" rather than
// "MORDIVAL_REVISION".
#define MORDIVAL_STRINGIFY2(x) #x
#define MORDIVAL_STRINGIFY(x) MORDIVAL_STRINGIFY2(x)

namespace driver {

const std::string& installerVersion() {
    static const std::string version(MORDIVAL_VERSION);
    return version;
}

const std::string& installerBuildDate() {
    static const std::string date(buildDateFrom(__DATE__, __TIME__));
    return date;
}

const std::string& installerRevision() {
    static const std::string revision(MORDIVAL_STRINGIFY(MORDIVAL_REVISION));
    return revision;
}

std::string buildDateFrom(const char* date, const char* time) {
    static const char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    char month[4] = {0};
    int day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (std::sscanf(date, "%3s %d %d", month, &day, &year) != 3 ||
        std::sscanf(time, "%d:%d:%d", &hour, &minute, &second) != 3)
        return std::string(date) + " " + time;
    const char* found = std::strstr(months, month);
    // A match must start on a multiple of three, so "anF" at offset 1 is refused; "May" at offset
    // 12 gives 12 / 3 + 1 = 5.
    if (!found || std::strlen(month) != 3 || (found - months) % 3 != 0)
        return std::string(date) + " " + time;
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", year, static_cast<int>((found - months) / 3) + 1, day,
                  hour, minute);
    return text;
}

}  // namespace driver

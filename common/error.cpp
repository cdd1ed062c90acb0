/*
 * Collects messages and four numeric codes in one exception while handlers pass it upwards.
 * setCodes() and setCodesFront() add an empty message and fill in only codes that are still 0, so
 * the value set first wins. text() joins the messages for display.
 */
#include "common/error.h"

// Starts with one empty message, since append() needs a messages.back() to write to.
error::error(int cls_, int repeat_, int sysState_, int support_)
    : messages(1), cls(cls_), repeat(repeat_), sysState(sysState_), support(support_) {}

error::~error() = default;

namespace {
void fillUnset(int& code, int value) {
    if (code == 0) code = value;
}
}  // namespace

error& error::setCodes(int c, int r, int s, int sup) {
    messages.emplace_back();
    fillUnset(cls, c);
    fillUnset(repeat, r);
    fillUnset(sysState, s);
    fillUnset(support, sup);
    return *this;
}

error& error::setCodesFront(int c, int r, int s, int sup) {
    messages.emplace_front();
    fillUnset(cls, c);
    fillUnset(repeat, r);
    fillUnset(sysState, s);
    fillUnset(support, sup);
    return *this;
}

std::string error::text() const {
    std::string out;
    // Runs from back to front: "a" followed by "b" gives b on the first line and a on the second.
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
        out += *it;
        out += '\n';
    }
    return out;
}

const char* error::className() const {
    static const char* const names[] = {"repository", "user", "internal", "system", "dependencies", "packages"};
    if (cls >= 1 && cls <= 6) return names[cls - 1];
    return "e_class broken";
}

int mordival_revision() { return MORDIVAL_REVISION; }

error internalError(const char* sourceName, int line) {
    error e(3, 1, 1, 3);
    e << "An internal error occured in Mordival, rev." << mordival_revision() << ' ' << sourceName << ", line " << line
      << ".";
    return e;
}

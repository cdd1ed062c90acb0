#ifndef MORDIVAL_DRIVER_SECRETMASK_H
#define MORDIVAL_DRIVER_SECRETMASK_H

// Secrets never reach a log, an error report or a page as they are: this is
// what stands in their place.

#include <string>

constexpr const char* secretMask = "***";

// The text with the user information of every URL in it
// (scheme://user:password@host) replaced by the mask.
std::string maskUrlUserInfo(const std::string& text);

#endif

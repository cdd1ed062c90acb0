#ifndef MORDIVAL_SOURCES_CURL_SUPPORT_H
#define MORDIVAL_SOURCES_CURL_SUPPORT_H

// What every libcurl transfer of the installer has in common, whichever
// class runs it.

#include "common/curl_library.h"
#include "sources/Downloader.h"

namespace curl_support {

// The options that keep a transfer safe: sockets close-on-exec (the commands
// we run must not inherit a connection), TLS peer and host verification on,
// no signals (transfers run in more than one thread), the connect time-out,
// the low-speed limit and the bound on an announced size. The first result that is not CURLE_OK, or CURLE_OK.
CURLcode setSafetyOptions(const CurlFunctions& curl, CURL* handle, const TransferLimits& limits);

// libcurl's own text for a failure when its error buffer stayed empty.
const char* describe(const CurlFunctions& curl, const char* errorBuffer, CURLcode result);

}  // namespace curl_support

#endif

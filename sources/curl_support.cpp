#include "sources/curl_support.h"

#include <sys/socket.h>

#include <cstdint>
#include <limits>

namespace curl_support {

namespace {

// Creates the socket close-on-exec in one step: a command started by another
// thread between socket() and a later fcntl() would otherwise inherit it.
curl_socket_t openSocket(void*, curlsocktype, struct curl_sockaddr* address) {
    int fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    return fd < 0 ? CURL_SOCKET_BAD : fd;
}

}  // namespace

CURLcode setSafetyOptions(const CurlFunctions& curl, CURL* handle, const TransferLimits& limits) {
    CURLcode rc;
    if ((rc = curl.easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, &openSocket)) != CURLE_OK) return rc;
    if ((rc = curl.easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L)) != CURLE_OK) return rc;
    if ((rc = curl.easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L)) != CURLE_OK) return rc;
    if ((rc = curl.easy_setopt(handle, CURLOPT_NOSIGNAL, 1L)) != CURLE_OK) return rc;
    if ((rc = curl.easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, limits.connectTimeout)) != CURLE_OK) return rc;
    if ((rc = curl.easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedLimit)) != CURLE_OK) return rc;
    if ((rc = curl.easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedTime)) != CURLE_OK) return rc;
    // A size the server announces beyond the bound ends the transfer before
    // its body.
    constexpr curl_off_t kLargest = std::numeric_limits<curl_off_t>::max();
    const curl_off_t maxBytes = limits.maxBytes > static_cast<std::uint64_t>(kLargest)
                                    ? kLargest
                                    : static_cast<curl_off_t>(limits.maxBytes);
    if ((rc = curl.easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, maxBytes)) != CURLE_OK) return rc;
    return curl.easy_setopt(handle, CURLOPT_TIMEOUT, limits.totalTime);
}

const char* describe(const CurlFunctions& curl, const char* errorBuffer, CURLcode result) {
    return errorBuffer && errorBuffer[0] ? errorBuffer : curl.easy_strerror(result);
}

}  // namespace curl_support

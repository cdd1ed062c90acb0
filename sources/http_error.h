#ifndef MORDIVAL_SOURCES_HTTP_ERROR_H
#define MORDIVAL_SOURCES_HTTP_ERROR_H

// A download that failed after its tries. Besides the user's message it tells
// the catcher which URL failed and how the server answered, so that a missing
// file on the update server can be told from a network failure.

#include <cstdint>
#include <string>

#include "common/error.h"

class http_error : public error {
public:
    // The URL of the transfer, with any user information masked: the URL goes
    // into messages, logs and error reports.
    std::string url;
    // The HTTP status of the last try; 0 when no answer was read (a refused
    // connection, a time-out, an FTP transfer).
    std::int32_t code;

    // Codes 1, 2, 1, 2 and the text of "err_pkg_dwnld" with the URL and the
    // transfer's own description of the failure.
    http_error(const std::string& url, std::int32_t code, const std::string& reason = std::string());
    http_error(const http_error&) = default;
    http_error& operator=(const http_error&) = default;
    ~http_error() override;
};

#endif

#include "sources/http_error.h"

#include "common/SecretMask.h"
#include "messages/format.h"

http_error::http_error(const std::string& url_, std::int32_t code_, const std::string& reason)
    : error(1, 2, 1, 2), url(maskUrlUserInfo(url_)), code(code_) {
    *this << msgf("err_pkg_dwnld", url, maskUrlUserInfo(reason));
}

http_error::~http_error() = default;

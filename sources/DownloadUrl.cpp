/*
 * Fetches one URL into a byte vector inside the constructor, so an object exists only after a
 * successful transfer. libcurl hands each piece of the body to the callback, which appends it to
 * the object passed as its data. A refused piece comes back as a write error and gets its own
 * message.
 */
#include "sources/DownloadUrl.h"

#include <memory>
#include <string>

#include "common/Messages.h"
#include "common/SecretMask.h"
#include "common/error.h"
#include "messages/format.h"
#include "sources/curl_support.h"

std::size_t writeToBufferCallback(char* data, std::size_t size, std::size_t count, void* buffer) {
    DownloadUrl* self = static_cast<DownloadUrl*>(buffer);
    // The check looks at what is already held, so the piece that crosses the cap is still kept: at
    // exactly 1048576 bytes one more is taken, and the next is refused.
    if (self->bytes.size() > DownloadUrl::sizeCap) return 0;
    const std::size_t n = size * count;
    self->bytes.insert(self->bytes.end(), data, data + n);
    return n;
}

DownloadUrl::DownloadUrl(const std::string& url, const TransferLimits& limits) {
    if (url.empty()) throw internalError("DownloadUrl", 14);

    std::string loadFailure;
    const CurlFunctions* curl = curl_library::get(loadFailure);
    if (!curl) throw error(4, 1, 1, 2) << msgf("err_pkg_dwnld", maskUrlUserInfo(url), loadFailure);

    char errorBuffer[CURL_ERROR_SIZE];
    errorBuffer[0] = '\0';
    // Declared after errorBuffer so that the handle, which points at the buffer, is released
    // first.
    std::unique_ptr<CURL, void (*)(CURL*)> handle(curl->easy_init(), curl->easy_cleanup);
    CURLcode result = CURLE_FAILED_INIT;
    if (handle) {
        CURL* h = handle.get();
        result = curl->easy_setopt(h, CURLOPT_URL, url.c_str());
        if (result == CURLE_OK) result = curl->easy_setopt(h, CURLOPT_WRITEFUNCTION, &writeToBufferCallback);
        if (result == CURLE_OK) result = curl->easy_setopt(h, CURLOPT_WRITEDATA, static_cast<void*>(this));
        if (result == CURLE_OK) result = curl->easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
        if (result == CURLE_OK) result = curl->easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https,ftp,ftps");
        if (result == CURLE_OK) result = curl_support::setSafetyOptions(*curl, h, limits);
        if (result == CURLE_OK) result = curl->easy_perform(h);
    }
    if (result == CURLE_OK) return;
    if (result == CURLE_WRITE_ERROR) throw error(4, 1, 1, 2) << Messages::get("err_no_space2");
    throw error(4, 1, 1, 2) << msgf("err_pkg_dwnld", maskUrlUserInfo(url), maskUrlUserInfo(errorBuffer));
}

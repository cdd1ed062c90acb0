#include <cstring>
#include <memory>

#include "common/Log.h"
#include "common/curl_library.h"
#include "common/error.h"
#include "extensions/ExtCatalogFeed.h"
#include "messages/format.h"
#include "sources/curl_support.h"

namespace ExtCatalog {

namespace {

const int emptyUrlLine = 14;
const int emptyPlatformLine = 19;
const int emptyVersionLine = 20;

// The largest feed we take: a feed lists a few hundred small items, and a
// body without end must not fill the memory.
const std::size_t kMaxFeedBytes = 8 * 1024 * 1024;

struct Body {
    std::string text;
    bool tooLarge = false;
};

size_t appendBody(char* data, size_t size, size_t count, void* target) {
    Body* body = static_cast<Body*>(target);
    if (body->text.size() + size * count > kMaxFeedBytes) {
        body->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    body->text.append(data, size * count);
    return size * count;
}

// libcurl, or the error of a transfer that cannot start without it.
const CurlFunctions& curlLibrary() {
    std::string failure;
    const CurlFunctions* curl = curl_library::get(failure);
    if (!curl) throw error(4, 1, 1, 2) << failure;
    return *curl;
}

using Handle = std::unique_ptr<CURL, void (*)(CURL*)>;

// A query value as the URL syntax wants it: everything but the unreserved
// characters percent-encoded, so a version text cannot add parameters.
std::string escaped(const std::string& value) {
    const CurlFunctions& curl = curlLibrary();
    Handle handle(curl.easy_init(), curl.easy_cleanup);
    if (!handle) throw error(4, 1, 1, 2) << "curl_easy_init failed";
    char* text = curl.easy_escape(handle.get(), value.data(), static_cast<int>(value.size()));
    if (!text) throw error(4, 1, 1, 2) << "curl_easy_escape failed";
    std::string result(text);
    curl.free(text);
    return result;
}

}  // namespace

IFeedDownloader::~IFeedDownloader() = default;

CurlFeedDownloader::CurlFeedDownloader(const std::string& url_) : url(url_) {
    if (url.empty()) throw internalError("ExtCatalogCurlFeedDownloader", emptyUrlLine);
    limits.connectTimeout = 30;
    limits.lowSpeedLimit = 500;
    limits.lowSpeedTime = 30;
}

std::string CurlFeedDownloader::requestUrl(const std::string& platform, const std::string& version) const {
    // A base that already holds a query gets ours appended to it.
    const char* join = url.find('?') == std::string::npos ? "?" : "&";
    return url + join + "platform=" + escaped(platform) + "&version=" + escaped(version) + "&qm-compatible";
}

std::string CurlFeedDownloader::download(const std::string& platform, const std::string& version) {
    if (platform.empty()) throw internalError("ExtCatalogCurlFeedDownloader", emptyPlatformLine);
    if (version.empty()) throw internalError("ExtCatalogCurlFeedDownloader", emptyVersionLine);
    const std::string request = requestUrl(platform, version);
    Log::Record(3, true) << "Debug: download extension catalog feed: " << request;

    Body body;
    char errorText[CURL_ERROR_SIZE];
    errorText[0] = '\0';
    const CurlFunctions& curl = curlLibrary();
    CURLcode result;
    {
        Handle handle(curl.easy_init(), curl.easy_cleanup);
        if (!handle) throw error(4, 1, 1, 2) << "curl_easy_init failed";
        CURL* h = handle.get();
        // The feed decides which packages we offer: the server must prove who
        // it is, and a redirect may only lead to another web address, a few
        // times at most. A server that keeps the transfer going must still
        // let the build go on in the end.
        result = curl_support::setSafetyOptions(curl, h, limits);
        if (result == CURLE_OK) result = curl.easy_setopt(h, CURLOPT_MAXREDIRS, maxRedirects);
        if (result == CURLE_OK) result = curl.easy_setopt(h, CURLOPT_TIMEOUT, timeLimit);
        if (result == CURLE_OK) result = curl.easy_setopt(h, CURLOPT_URL, request.c_str());
        if (result == CURLE_OK) result = curl.easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        if (result == CURLE_OK) result = curl.easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        if (result == CURLE_OK) result = curl.easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        if (result == CURLE_OK) result = curl.easy_setopt(h, CURLOPT_WRITEFUNCTION, &appendBody);
        if (result == CURLE_OK) result = curl.easy_setopt(h, CURLOPT_WRITEDATA, &body);
        if (result == CURLE_OK) result = curl.easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
        // The installer's proxy, as for every other transfer.
        const Downloader::Proxy proxy = Downloader::proxy();
        const std::string proxyCredentials = proxy.user + ":" + proxy.password;
        if (result == CURLE_OK && !proxy.host.empty()) {
            result = curl.easy_setopt(h, CURLOPT_PROXY, proxy.host.c_str());
            if (result == CURLE_OK) result = curl.easy_setopt(h, CURLOPT_PROXYPORT, static_cast<long>(proxy.port));
            if (result == CURLE_OK && !proxy.user.empty())
                result = curl.easy_setopt(h, CURLOPT_PROXYUSERPWD, proxyCredentials.c_str());
        }
        if (result == CURLE_OK) result = curl.easy_perform(h);
    }
    if (result == CURLE_OK) return body.text;
    if (body.tooLarge)
        throw error(4, 1, 1, 2) << msgf("err_ext_catalog_feed_dwnld", request,
                                        "the answer is larger than " + std::to_string(kMaxFeedBytes) + " bytes");
    if (result == CURLE_WRITE_ERROR) throw error(4, 1, 1, 2) << Messages::get("err_no_space2");
    throw error(4, 1, 1, 2) << msgf("err_ext_catalog_feed_dwnld", request, std::string(errorText));
}

FeedDownloaderPtr makeFeedDownloader(const std::string& url) { return std::make_shared<CurlFeedDownloader>(url); }

}  // namespace ExtCatalog

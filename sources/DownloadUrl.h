#ifndef MORDIVAL_SOURCES_DOWNLOADURL_H
#define MORDIVAL_SOURCES_DOWNLOADURL_H

// A small resource (a product icon) fetched into memory in one try, with the
// body exactly as the server sent it: an error page or a redirect's body is a
// result like any other. The body is capped at a little more than 1 MiB.

#include <cstddef>
#include <string>
#include <vector>

#include "sources/Downloader.h"

class DownloadUrl {
public:
    // Fetches the URL (http, https, ftp or ftps only: the URL comes from the
    // catalog and must not read local files). Throws "err_no_space2" when the
    // body is over the cap and "err_pkg_dwnld" for any other failure; an empty
    // URL is an internal error.
    explicit DownloadUrl(const std::string& url, const TransferLimits& limits = TransferLimits());

    const char* data() const { return bytes.data(); }
    std::size_t size() const { return bytes.size(); }
    bool empty() const { return bytes.empty(); }
    std::vector<char>::const_iterator begin() const { return bytes.begin(); }
    std::vector<char>::const_iterator end() const { return bytes.end(); }

    std::vector<char> bytes;

    // The body size past which the transfer is refused.
    static const std::size_t sizeCap = 0x100000;
};

// libcurl's write function with the DownloadUrl as its data: the bytes taken,
// 0 to refuse them once the cap is passed.
std::size_t writeToBufferCallback(char* data, std::size_t size, std::size_t count, void* buffer);

#endif

#include "sources/SourceUrl.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "common/Log.h"
#include "common/SecretMask.h"
#include "common/fileops.h"
#include "common/strutil.h"

namespace {

bool beginsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

std::string currentDirectory() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) return buffer.data();
        if (errno != ERANGE) return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

SourceUrl::SourceUrl(const std::string& text) : url_(text) {
    // The location may carry credentials (scheme://user:password@host): the log
    // never shows them.
    // One piece each: the log marks an empty piece, and the location may be empty.
    Log::Record(2, true) << "SourceUrl: original source url is " + maskUrlUserInfo(text);
    if (!url_.empty()) {
        if (beginsWith(url_, "file://")) {
            url_.erase(0, 7);
            Log::Record(3, true) << "DEBUG: SourceUrl: process as local source, 'file://' proto specified.";
            normalizeLocal(url_);
        } else if (beginsWith(url_, "http://") || beginsWith(url_, "ftp://")) {
            Log::Record(3, true)
                << "DEBUG: SourceUrl: process as network source, 'http://' or 'ftp://' proto specified.";
            normalizeNetwork(url_);
        } else if (url_[0] == '/') {
            Log::Record(3, true) << "DEBUG: SourceUrl: process as local, '/' at begin is unix path.";
            normalizeLocal(url_);
        } else if (url_.size() >= 3 && url_[1] == ':' && url_[2] == '\\') {
            Log::Record(3, true)
                << "DEBUG: SourceUrl: process as local, <drive> letter and ':\\' at begin, seems windows path.";
            normalizeLocal(url_);
        } else if (fileops::exists(url_)) {
            Log::Record(3, true) << "DEBUG: SourceUrl: process as local because 'url' exist in filesystem.";
            normalizeLocal(url_);
        } else {
            Log::Record(3, true) << "DEBUG: SourceUrl: process as network with hope on success.";
            normalizeNetwork(url_);
        }
    }
    Log::Record(2, true) << "SourceUrl: fixed url is " + maskUrlUserInfo(url_);
}

void SourceUrl::normalizeLocal(std::string& url) {
    if (!fileops::exists(url)) return;
    // Only made absolute: links, "." and ".." stay as the administrator wrote them.
    if (url[0] != '/') url = currentDirectory() + "/" + url;
    if (fileops::is_directory(url)) append_slash(url);
}

void SourceUrl::normalizeNetwork(std::string& url) {
    if (url.find("://") == std::string::npos) url = "http://" + url;
    const std::string::size_type scheme = url.find("://");
    if (scheme + 3 == url.size()) {
        // A scheme without host names nothing.
        url.clear();
        return;
    }
    const bool hasPath = url.find('/', scheme + 3) != std::string::npos;
    if (hasPath && ends_with(url, ".inf3")) return;  // a catalog file, not a directory
    append_slash(url);
}

bool isLocalPath(const std::string& location) { return !location.empty() && location[0] == '/'; }

std::string sourceDirName(const std::string& location) {
    const std::string::size_type slash = location.rfind('/');
    if (slash == std::string::npos) return "/";
    return location.substr(0, slash) + "/";
}

std::string sourceBaseName(const std::string& location) {
    const std::string::size_type slash = location.rfind('/');
    if (slash == std::string::npos) return location;
    return location.substr(slash + 1);
}

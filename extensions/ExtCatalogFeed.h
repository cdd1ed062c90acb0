#ifndef MORDIVAL_EXTENSIONS_EXTCATALOGFEED_H
#define MORDIVAL_EXTENSIONS_EXTCATALOGFEED_H

// The extension catalog feed: a JSON document that an HTTP(S) endpoint returns
// for a platform and a panel version, listing the panel extensions a build can
// offer. The build description names the endpoint; every load asks it again.
//
//     ExtCatalogFeed::items_t items =
//         ExtCatalogFeed::load(ExtCatalog::makeFeedDownloader(url), "unix", release.version.toString());
//
// The body is an object or an array whose members are items:
//
//     [ { "code": "backup", "name": "Backup", "version": "1.2", "release": "3",
//         "download_url": "https://..." }, ... ]

#include <map>
#include <memory>
#include <string>

#include "sources/Downloader.h"

namespace ExtCatalog {

// Where the feed's body comes from.
class IFeedDownloader {
public:
    virtual ~IFeedDownloader();
    // The body for the platform and version, both non-empty.
    virtual std::string download(const std::string& platform, const std::string& version) = 0;
};

typedef std::shared_ptr<IFeedDownloader> FeedDownloaderPtr;

// Fetches the feed over HTTP(S) in one try, outside the installer's general
// downloader and its proxy settings.
class CurlFeedDownloader : public IFeedDownloader {
public:
    // An empty URL is an internal error.
    explicit CurlFeedDownloader(const std::string& url);
    // Asks url?platform=...&version=...&qm-compatible (values URL-escaped;
    // "&" in place of "?" when url has a query), through the installer's
    // proxy when one is set.
    // Transfer failures throw `error` (4,1,1,2); an HTTP error status does
    // not: its page is returned and fails as a feed.
    std::string download(const std::string& platform, const std::string& version) override;

    // The request URL for the two values.
    std::string requestUrl(const std::string& platform, const std::string& version) const;

    std::string url;  // the endpoint, without our query; never empty
    // A transfer that runs into one of these fails.
    TransferLimits limits;    // connect 30 s; below 500 bytes/s for 30 s
    long maxRedirects = 5;
    long timeLimit = 300;     // seconds for the whole transfer
};

FeedDownloaderPtr makeFeedDownloader(const std::string& url);

}  // namespace ExtCatalog

class ExtCatalogFeed {
public:
    struct Item {
        std::string name;  // display name
        std::string version;
        std::string release;
        std::string download_url;
    };
    // By extension code, byte-wise order.
    typedef std::map<std::string, Item> items_t;

    // A null downloader is an internal error.
    explicit ExtCatalogFeed(const ExtCatalog::FeedDownloaderPtr& downloader);

    // Downloads and reads the feed. A body that is not a JSON object or array
    // throws `error` (4,1,1,2); an item that lacks a key is logged and skipped.
    static items_t load(const ExtCatalog::FeedDownloaderPtr& downloader, const std::string& platform,
                        const std::string& version);
    // Reads a body already at hand, as load does.
    static items_t parse(const std::string& body);

    ExtCatalog::FeedDownloaderPtr downloader;
};

#endif

#include "extensions/ExtCatalogFeed.h"

#include <exception>
#include <sstream>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include "common/Log.h"
#include "common/error.h"
#include "common/utf8_check.h"
#include "messages/format.h"

namespace {

const int nullDownloaderLine = 21;

// The reader takes any JSON value as the root; a feed is an object or an
// array, so the first meaningful character decides before the reader runs.
bool rootIsContainer(const std::string& body) {
    const std::string::size_type first = body.find_first_not_of(" \t\r\n");
    return first != std::string::npos && (body[first] == '{' || body[first] == '[');
}

// The deepest nesting of arrays and objects a feed may have: an item is an
// object in the root, and the JSON reader parses nested values by recursion.
const int kMaxFeedNesting = 256;

// Why the body must not reach the JSON reader, empty when it may.
std::string refusal(const std::string& body) {
    const std::size_t fault = utf8_fault(body);
    if (fault != std::string::npos)
        return "not a UTF-8 text at byte " + std::to_string(fault) + ": " + utf8_fault_reason(body, fault);
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (inString) {
            if (c == '\\')
                ++i;  // the escaped character never ends the string
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxFeedNesting)
                return "values are nested deeper than " + std::to_string(kMaxFeedNesting) + " levels";
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string();
}

}  // namespace

ExtCatalogFeed::ExtCatalogFeed(const ExtCatalog::FeedDownloaderPtr& downloader_) : downloader(downloader_) {
    if (!downloader) throw internalError("ExtCatalogFeed", nullDownloaderLine);
}

ExtCatalogFeed::items_t ExtCatalogFeed::load(const ExtCatalog::FeedDownloaderPtr& downloader,
                                             const std::string& platform, const std::string& version) {
    const ExtCatalogFeed feed(downloader);
    Log::Record(0, true) << Messages::get("download_ext_catalog_feed");
    return parse(feed.downloader->download(platform, version));
}

ExtCatalogFeed::items_t ExtCatalogFeed::parse(const std::string& body) {
    const std::string refused = refusal(body);
    if (!refused.empty()) throw error(4, 1, 1, 2) << msgf("err_ext_catalog_feed_parse", refused);
    boost::property_tree::ptree root;
    try {
        std::istringstream in(body);
        boost::property_tree::read_json(in, root);
    } catch (const std::exception& e) {
        throw error(4, 1, 1, 2) << msgf("err_ext_catalog_feed_parse", std::string(e.what()));
    }
    if (!rootIsContainer(body))
        throw error(4, 1, 1, 2) << msgf("err_ext_catalog_feed_parse",
                                        std::string("the root is neither an object nor an array"));

    items_t items;
    for (const auto& child : root) {
        try {
            const boost::property_tree::ptree& node = child.second;
            Item item;
            item.download_url = node.get<std::string>("download_url");
            item.release = node.get<std::string>("release");
            item.version = node.get<std::string>("version");
            item.name = node.get<std::string>("name");
            const std::string code = node.get<std::string>("code");
            items[code] = item;
        } catch (const std::exception& e) {
            Log::Record(2, true) << msgf("err_ext_catalog_feed_parse_item", std::string(e.what()));
        }
    }
    return items;
}

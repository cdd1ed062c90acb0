/*
 * Passes the proxy options to the downloader and, through environment variables, to child
 * processes. The three flags carry over between calls, so a later call can tell variables exported
 * here from those inherited at startup, and an empty host clears what was applied.
 */
#include "driver/ProxyExport.h"

#include <cstdlib>

#include "common/strutil.h"
#include "sources/Downloader.h"

namespace driver {

namespace {

// What earlier calls did, for the life of the process: a later call undoes
// exactly that.
bool proxyApplied = false;
bool variablesExported = false;
bool credentialsApplied = false;

bool isSet(const char* name) { return ::getenv(name) != nullptr; }

}  // namespace

void applyProxySettings(const std::string& host, std::int32_t port, const std::string& user,
                        const std::string& password) {
    if (!host.empty()) {
        proxyApplied = true;
        Downloader::setProxy(host, port);

        const std::string address = host + ":" + std::to_string(port);
        // The flag lets a later call overwrite its own exports. Without it, either variable being
        // present, even with an empty value, blocks both.
        if (variablesExported || (!isSet("FTP_PROXY") && !isSet("HTTP_PROXY"))) {
            set_env("FTP_PROXY", address);
            set_env("HTTP_PROXY", address);
            variablesExported = true;
        }

        if (!user.empty()) {
            credentialsApplied = true;
            Downloader::setProxyAuth(user, password);
            if (variablesExported) set_env("HTTP_PROXY_AUTH", user + ":" + password);
        } else if (credentialsApplied) {
            if (variablesExported) unset_env("HTTP_PROXY_AUTH");
            Downloader::setProxyAuth(std::string(), std::string());
        }
        return;
    }

    // With nothing applied earlier, an empty host changes nothing, so inherited variables survive.
    if (!proxyApplied && !credentialsApplied) return;
    if (variablesExported) {
        unset_env("FTP_PROXY");
        unset_env("HTTP_PROXY");
        unset_env("HTTP_PROXY_AUTH");
        variablesExported = false;
    }
    Downloader::setProxyAuth(std::string(), std::string());
    Downloader::setProxy(std::string(), 0);
}

}  // namespace driver

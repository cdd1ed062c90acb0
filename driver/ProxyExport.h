#ifndef MORDIVAL_DRIVER_PROXYEXPORT_H
#define MORDIVAL_DRIVER_PROXYEXPORT_H

// Applying the proxy options: the downloads of this process use them, and the
// child processes (package tools, scripts) find them as "HTTP_PROXY",
// "FTP_PROXY" ("host:port") and "HTTP_PROXY_AUTH" ("user:password").
//
// A caller who started the installer with "HTTP_PROXY" or "FTP_PROXY" set
// keeps them for the children: the options then steer the downloads only.
// The program body calls this once it holds the lock; the wizards call it
// again whenever their proxy page changes the settings. Main thread only.

#include <cstdint>
#include <string>

namespace driver {

void applyProxySettings(const std::string& host, std::int32_t port, const std::string& user,
                        const std::string& password);

}  // namespace driver

#endif

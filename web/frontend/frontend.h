#ifndef MORDIVAL_WEB_FRONTEND_FRONTEND_H
#define MORDIVAL_WEB_FRONTEND_FRONTEND_H

// The web front end: the process the web driver forks, which serves the
// wizard's pages to the browser and asks the installer back end for their
// data over the local transport.

#include "web/frontend/http_kit.h"

#include <functional>
#include <string>

namespace web {

// The whole life of the front-end process: serves `port` (HTTPS with the
// certificate file, plain HTTP when it is empty) in cycles of 1000 ms until
// the stop flag is set; with a null flag until the process is killed.
// Returns 0. A port that cannot be opened or a certificate that cannot be
// used ends the process with exit status 1 and a message on standard error.
int run_web_server(int port, const std::string& certificate, volatile char* stop);

// Registers every page and asset of the wizard.
void register_web_pages(http_kit::Server& server);

// Registers a page handler that answers a failure (an error from the back
// end or a malformed answer) with the error page instead of dropping the
// request.
void add_page(http_kit::Server& server, const std::string& uri, std::function<void(http_kit::Request&)> handler);

// Reaps finished children (the SIGCHLD handler).
void on_sigchld(int signal);

// The pages of this file.
void page_root(http_kit::Request& request);
void page_product_icon(http_kit::Request& request, bool enabled);
void page_progress_json(http_kit::Request& request);

// A JSON string literal of the text.
std::string json_string(const std::string& text);
// Whether the text is one complete JSON string literal.
bool is_json_string(const std::string& text);

}  // namespace web

#endif

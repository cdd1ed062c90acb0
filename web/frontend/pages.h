#ifndef MORDIVAL_WEB_FRONTEND_PAGES_H
#define MORDIVAL_WEB_FRONTEND_PAGES_H

// The wizard's pages: summary, log, product and release selection,
// preferences, components, settings, examination, installation progress,
// clear and cancel.

#include "web/frontend/http_kit.h"

#include <string>

namespace web {

void register_wizard_pages(http_kit::Server& server);

// The product page, the preferences, the component pages, the settings page
// and the installation progress page.
void register_selection_pages(http_kit::Server& server);

// The preferences page.
void register_preferences_page(http_kit::Server& server);

// The requests the product, component and settings forms make for the back
// end of what was posted, each name of a list once. A request that would be
// larger than the back end takes throws error (check_request_size) before
// it is made.
std::string product_selection_request(const http_kit::Request& request);
std::string component_selection_request(const http_kit::Request& request);
std::string component_params_request(const http_kit::Request& request);

}  // namespace web

#endif

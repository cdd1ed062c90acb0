#ifndef MORDIVAL_WEB_FRONTEND_PAGES_H
#define MORDIVAL_WEB_FRONTEND_PAGES_H

// The wizard's pages: summary, log, product and release selection,
// preferences, components, settings, examination, installation progress,
// clear and cancel.

#include "web/frontend/http_kit.h"

namespace web {

void register_wizard_pages(http_kit::Server& server);

// The product page, the preferences, the component pages, the settings page
// and the installation progress page.
void register_selection_pages(http_kit::Server& server);

// The preferences page.
void register_preferences_page(http_kit::Server& server);

}  // namespace web

#endif

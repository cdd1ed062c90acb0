#ifndef MORDIVAL_WEB_FRONTEND_PAGES_H
#define MORDIVAL_WEB_FRONTEND_PAGES_H

// The wizard's pages: summary, log, product and release selection,
// preferences, components, settings, examination, installation progress,
// clear and cancel.

#include "web/frontend/http_kit.h"

namespace web {

void register_wizard_pages(http_kit::Server& server);

}  // namespace web

#endif

/*
 * Defines register_wizard_pages with an empty body: this one registers nothing.
 */
#include "web/frontend/pages.h"

#include "web/frontend/frontend.h"

namespace web {

void register_wizard_pages(http_kit::Server&) {}

}  // namespace web

#ifndef MORDIVAL_WEB_FRONTEND_ASSETS_H
#define MORDIVAL_WEB_FRONTEND_ASSETS_H

// The files the front end carries: images, style sheet and scripts, served
// under "/images/", "/css/" and "/js/", and the page templates
// ("templates/<name>"), which are never served. They are made when the
// program is built (web/frontend/assets/make_assets.py).

#include "web/frontend/http_kit.h"

#include <cstddef>
#include <string>

namespace web {

struct EmbeddedFile {
    const char* name;  // "/images/ok.png", "templates/login", …
    const char* type;  // content type
    const char* data;
    std::size_t size;
};

extern const EmbeddedFile embeddedFiles[];
extern const std::size_t embeddedFileCount;

// The file of that name, or nullptr.
const EmbeddedFile* find_embedded(const std::string& name);

// The text of a page template; an internal error when it is missing.
std::string template_text(const std::string& name);

// Registers every served file with its own handler: no access check, whatever
// the method or query.
void register_web_assets(http_kit::Server& server);

}  // namespace web

#endif

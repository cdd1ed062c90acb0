#include "web/frontend/assets.h"

#include "common/error.h"
#include "web/frontend/responses.h"

#include <cstring>

namespace web {

const EmbeddedFile* find_embedded(const std::string& name) {
    for (std::size_t i = 0; i < embeddedFileCount; ++i)
        if (name == embeddedFiles[i].name) return &embeddedFiles[i];
    return nullptr;
}

std::string template_text(const std::string& name) {
    const EmbeddedFile* file = find_embedded("templates/" + name);
    if (!file) throw internalError("assets", __LINE__) << " (no page template " << name << ")";
    return std::string(file->data, file->size);
}

void register_web_assets(http_kit::Server& server) {
    for (std::size_t i = 0; i < embeddedFileCount; ++i) {
        const EmbeddedFile* file = &embeddedFiles[i];
        if (file->name[0] != '/') continue;
        server.handle_quick(file->name, [file](http_kit::Request& request) {
            if (std::strcmp(file->type, "image/gif") == 0)
                send_gif(request, file->data, file->size);
            else if (std::strcmp(file->type, "image/png") == 0)
                send_png(request, file->data, file->size);
            else if (std::strcmp(file->type, "text/css") == 0)
                send_css(request, file->data, file->size);
            else
                send_javascript(request, file->data, file->size);
        });
    }
}

}  // namespace web

/*
 * Finds built-in files by a linear search of the embedded table, turns a missing page template
 * into an internal error, and gives each entry whose name starts with a slash its own quick
 * handler.
 */
#include "web/frontend/assets.h"

#include "common/error.h"
#include "web/frontend/responses.h"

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
        // The handler keeps a pointer into the static table, which outlives the loop's variables.
        server.handle_quick(file->name, [file](http_kit::Request& request) {
            send_embedded(request, file->type, file->data, file->size);
        });
    }
}

}  // namespace web

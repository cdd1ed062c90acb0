/*
 * Runs the web server in the calling process and returns that server's result.
 */
#include "web/backend/FrontEndEntry.h"

#include "web/frontend/frontend.h"

namespace web_backend {

const bool kFrontEndListens = true;

int frontEndMain(int port, const std::string& certificatePath) {
    return web::run_web_server(port, certificatePath, nullptr);
}

}  // namespace web_backend

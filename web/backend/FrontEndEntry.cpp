#include "web/backend/FrontEndEntry.h"

#include <unistd.h>

#include "common/Log.h"

namespace web_backend {

// The front end's server is not part of this build yet: the child stays
// until the back end stops it, so that the back end can be driven through
// its socket. When the server arrives, this becomes
//     return run_web_server(port, certificatePath, nullptr);
// and kFrontEndListens true.
const bool kFrontEndListens = false;

int frontEndMain(int port, const std::string& certificatePath) {
    Log::Record(2, true) << "DEBUG: the web front end (port " << port << (certificatePath.empty() ? "" : ", TLS")
                         << ") is not part of this build; waiting to be stopped";
    for (;;) ::pause();
}

}  // namespace web_backend

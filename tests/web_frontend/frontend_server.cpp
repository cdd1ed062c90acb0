// The web front end on its own, as the web driver's fork runs it, for the
// tests that drive it over HTTP against a stand-in back end on the socket.
// Like the installer's fork it writes the installer's log under
// /var/log/quarn, so that a test can see what visitors make it write.
// Usage: web_frontend_server PORT [CERTIFICATE]

#include "common/Log.h"
#include "driver/LogFileSetup.h"
#include "web/frontend/frontend.h"

#include <cstdlib>
#include <ctime>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    driver::setupLogFile(std::time(nullptr));
    return web::run_web_server(std::atoi(argv[1]), argc > 2 ? argv[2] : "", nullptr);
}

// The web front end on its own, as the web driver's fork runs it, for the
// tests that drive it over HTTP against a stand-in back end on the socket.
// Usage: web_frontend_server PORT [CERTIFICATE]

#include "web/frontend/frontend.h"

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    return web::run_web_server(std::atoi(argv[1]), argc > 2 ? argv[2] : "", nullptr);
}

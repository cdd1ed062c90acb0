#ifndef MORDIVAL_WEB_BACKEND_FRONTENDENTRY_H
#define MORDIVAL_WEB_BACKEND_FRONTENDENTRY_H

// Where the forked front-end process begins: the launcher (WebInterface)
// calls frontEndMain in the child and never expects it to return.
//
// frontEndMain hands the process to the front end's server (web/frontend)
// with the port and the certificate path (empty: plain HTTP).
// kFrontEndListens tells the launcher and the service mode whether that
// server accepts on the port, so that they may wait for it to answer.

#include <string>

namespace web_backend {

extern const bool kFrontEndListens;

int frontEndMain(int port, const std::string& certificatePath);

}  // namespace web_backend

#endif

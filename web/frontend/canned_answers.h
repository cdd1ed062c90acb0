#ifndef MORDIVAL_WEB_FRONTEND_CANNED_ANSWERS_H
#define MORDIVAL_WEB_FRONTEND_CANNED_ANSWERS_H

// The answers the HTTP server (http_kit.h) gives by itself, and the fields
// it puts into every answer.

#include <string>

namespace http_kit {

// A whole plain-text answer of that status (500 for one it does not know).
std::string cannedResponse(int status);

// The fields every answer carries, put after the status line of what a
// handler wrote (a field it wrote itself stays as it is).
void addStandardFields(std::string& output, bool noStore);

}  // namespace http_kit

#endif

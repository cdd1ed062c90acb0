/*
 * Builds complete fallback answers from a small status table and inserts default header fields
 * into answers already written as text. A field counts as present only if its full name, in either
 * letter case, stands in the header block, so a body that mentions it changes nothing. A canned
 * answer has no Connection field until addStandardFields puts one in.
 */
#include "web/frontend/canned_answers.h"

#include <cstring>
#include <strings.h>

namespace http_kit {

std::string cannedResponse(int status) {
    struct Canned {
        int status;
        const char* line;
        const char* extra;
    };
    static const Canned table[] = {
        {400, "400 Bad Request", ""},
        {404, "404 Not Found", ""},
        {405, "405 Method Not Allowed", "Allow: GET, HEAD, POST\r\n"},
        {408, "408 Request Timeout", ""},
        {413, "413 Payload Too Large", ""},
        {421, "421 Misdirected Request", ""},
        {431, "431 Request Header Fields Too Large", ""},
        {501, "501 Not Implemented", ""},
        {503, "503 Service Unavailable", "Retry-After: 5\r\n"},
        {500, "500 Internal Server Error", ""},
    };
    // An unknown status falls back to the table's last entry, so the 500 row must stay last.
    const Canned* c = &table[sizeof table / sizeof table[0] - 1];
    for (const auto& entry : table)
        if (entry.status == status) c = &entry;
    // Dropping the first four characters leaves the reason: "404 Not Found" gives a body of "Not
    // Found" and a newline, 10 bytes.
    std::string text = std::string(c->line).substr(4) + "\n";
    return std::string("HTTP/1.1 ") + c->line + "\r\n" + c->extra + "Content-Type: text/plain\r\nContent-Length: " +
           std::to_string(text.size()) + "\r\n\r\n" + text;
}

namespace {

// Whether the header block (up to the first empty line) has the field.
bool hasField(const std::string& output, std::size_t headerEnd, const char* name) {
    std::size_t length = std::strlen(name);
    for (std::size_t at = output.find("\r\n"); at != std::string::npos && at < headerEnd;
         at = output.find("\r\n", at + 2))
        if (at + 2 + length <= output.size() && strncasecmp(output.c_str() + at + 2, name, length) == 0 &&
            output[at + 2 + length] == ':')
            return true;
    return false;
}


}  // namespace

void addStandardFields(std::string& output, bool noStore) {
    // Output that does not begin as an HTTP answer, or has no complete status line, is left
    // untouched.
    if (output.compare(0, 5, "HTTP/") != 0) return;
    std::size_t lineEnd = output.find("\r\n");
    if (lineEnd == std::string::npos) return;
    std::size_t headerEnd = output.find("\r\n\r\n");
    if (headerEnd == std::string::npos) headerEnd = output.size();
    std::string fields;
    if (!hasField(output, headerEnd, "X-Frame-Options")) fields += "X-Frame-Options: DENY\r\n";
    if (!hasField(output, headerEnd, "X-Content-Type-Options")) fields += "X-Content-Type-Options: nosniff\r\n";
    if (noStore && !hasField(output, headerEnd, "Cache-Control")) fields += "Cache-Control: no-store\r\n";
    if (!hasField(output, headerEnd, "Connection")) fields += "Connection: close\r\n";
    output.insert(lineEnd + 2, fields);
}

}  // namespace http_kit

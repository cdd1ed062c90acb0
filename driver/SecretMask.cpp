#include "driver/SecretMask.h"

#include <cctype>

namespace {

bool isSchemeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// Where a URL written inside running text ends.
bool endsWord(char c) {
    return std::isspace(static_cast<unsigned char>(c)) || c == '"' || c == '\'' || c == '<' || c == '>';
}

}  // namespace

std::string maskUrlUserInfo(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::string::size_type pos = 0;
    while (pos < text.size()) {
        std::string::size_type sep = text.find("://", pos);
        if (sep == std::string::npos) break;
        // A scheme is a letter followed by scheme characters, right before "://".
        std::string::size_type schemeStart = sep;
        while (schemeStart > pos && isSchemeChar(text[schemeStart - 1])) --schemeStart;
        while (schemeStart < sep && !std::isalpha(static_cast<unsigned char>(text[schemeStart]))) ++schemeStart;
        std::string::size_type authority = sep + 3;
        if (schemeStart == sep) {
            out.append(text, pos, authority - pos);
            pos = authority;
            continue;
        }
        std::string::size_type end = authority;
        while (end < text.size() && !endsWord(text[end])) ++end;
        // The last '@' of the word: a password may hold '/' or '@' unencoded.
        std::string::size_type at = text.rfind('@', end == 0 ? 0 : end - 1);
        out.append(text, pos, authority - pos);
        if (at != std::string::npos && at >= authority) {
            if (at > authority) out += secretMask;
            out.append(text, at, end - at);
        } else {
            out.append(text, authority, end - authority);
        }
        pos = end;
    }
    if (pos < text.size()) out.append(text, pos, std::string::npos);
    return out;
}

#include "common/SecretMask.h"

#include <cctype>

namespace {

bool isSchemeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// Where a URL written inside running text ends.
bool endsWord(char c) {
    return std::isspace(static_cast<unsigned char>(c)) || c == '"' || c == '\'' || c == '<' || c == '>';
}

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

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
        // The last '@' of the word (a password may hold '/' or '@' unencoded),
        // looked for within the word alone: a search back from its end would
        // run on through every address before it.
        std::string::size_type at = std::string::npos;
        for (std::string::size_type i = end; i > authority; --i)
            if (text[i - 1] == '@') {
                at = i - 1;
                break;
            }
        out.append(text, pos, authority - pos);
        if (at != std::string::npos) {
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

bool looksLikeSecretName(const std::string& name) {
    static const char* const hints[] = {"pass", "pwd", "secret", "token"};
    std::string folded;
    for (char c : name) folded += lower(c);
    for (const char* hint : hints)
        if (folded.find(hint) != std::string::npos) return true;
    return false;
}

std::string maskAddSourceDefinition(const std::string& value) {
    // Walk the fields as the additional-source reader splits them: a field that
    // starts (after blanks) with a double quote runs to its closing quote, and
    // only commas outside such quotes separate fields. The fifth field, the
    // password or the name of its variable, comes after the fourth separator.
    const std::string::size_type n = value.size();
    std::string::size_type i = 0;
    int commas = 0;
    while (i < n) {
        while (i < n && isBlank(value[i])) ++i;
        if (i < n && value[i] == '"') {
            ++i;
            while (i < n && value[i] != '"') i += (value[i] == '\\' && i + 1 < n) ? 2 : 1;
            if (i < n) ++i;
        }
        while (i < n && value[i] != ',') ++i;
        if (i == n) break;
        ++i;
        if (++commas == 4) return maskUrlUserInfo(value.substr(0, i)) + secretMask;
    }
    return maskUrlUserInfo(value);
}

std::string maskSettingLine(const std::string& line) {
    std::string::size_type i = 0;
    while (i < line.size() && isBlank(line[i])) ++i;
    std::string::size_type end = i;
    while (end < line.size() && isNameChar(line[end])) ++end;
    const std::string name = line.substr(i, end - i);
    if (name == "ADDITIONAL_SOURCE") {
        const std::string::size_type eq = line.find('=', end);
        if (eq != std::string::npos) return line.substr(0, eq + 1) + maskAddSourceDefinition(line.substr(eq + 1));
    }
    if (!name.empty() && looksLikeSecretName(name)) {
        const std::string::size_type eq = line.find('=', end);
        if (eq == std::string::npos) return line.substr(0, end) + " " + secretMask;
        return line.substr(0, eq + 1) + secretMask;
    }
    return maskUrlUserInfo(line);
}

std::string maskSettingValue(const std::string& name, const std::string& value) {
    if (looksLikeSecretName(name)) return secretMask;
    if (name == "ADDITIONAL_SOURCE") return maskAddSourceDefinition(value);
    return maskUrlUserInfo(value);
}

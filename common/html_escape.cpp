/*
 * Four escapers, each building a new string in one pass over the bytes. The two HTML ones share
 * common_entity for the five markup characters, and the attribute one adds tab and line breaks.
 * url_encode works from a list of bytes to keep, script_literal_escape from a list of bytes to
 * replace. None of them recognises text that is already escaped, so a value goes through its
 * escaper exactly once.
 */
#include "common/html_escape.h"

#include <cstdio>

namespace {

// The entity of a character that text and attributes both escape, or nullptr.
const char* common_entity(char c) {
    switch (c) {
        case '&': return "&amp;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '"': return "&quot;";
        case '\'': return "&#39;";
        default: return nullptr;
    }
}

}  // namespace

std::string html_escape_text(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (const char* entity = common_entity(c))
            out += entity;
        else
            out += c;
    }
    return out;
}

std::string html_escape_attribute(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (const char* entity = common_entity(c))
            out += entity;
        else if (c == '\t')
            out += "&#9;";
        else if (c == '\n')
            out += "&#10;";
        else if (c == '\r')
            out += "&#13;";
        else
            out += c;
    }
    return out;
}

std::string url_encode(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Three characters per byte is the most this can write, so the string never grows again.
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // The shift below needs the unsigned value: byte 0xE9 gives indexes 14 and 9, hence "%E9",
        // where a negative char would index before the table.
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::string script_literal_escape(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    char buf[8];
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        const unsigned char c = static_cast<unsigned char>(ch);
        // The continue in each case goes on with the next character of the for loop; only the
        // default reaches the checks below the switch.
        switch (ch) {
            case '\\': out += "\\\\"; continue;
            case '\n': out += "\\n"; continue;
            case '\r': out += "\\r"; continue;
            case '\t': out += "\\t"; continue;
            case '"': out += "\\x22"; continue;
            case '\'': out += "\\x27"; continue;
            case '<': out += "\\x3c"; continue;
            case '>': out += "\\x3e"; continue;
            case '&': out += "\\x26"; continue;
            default: break;
        }
        // U+2028 and U+2029 end a line in older script engines: a literal must
        // not hold them raw.
        if (c == 0xE2 && i + 2 < text.size() && text[i + 1] == '\x80' &&
            (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
            out += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            // With the loop's own ++i this steps over all three bytes of the sequence.
            i += 2;
        } else if (c < 0x20 || c == 0x7F) {
            // c is below 0x80 here, so the result is four characters and the NUL. A script reads
            // exactly two digits after \x, so a digit that follows in the text stays separate.
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out;
}

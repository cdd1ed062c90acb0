#include "common/base64.h"

namespace {

const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// -1 for a character outside the alphabet.
int value_of(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string base64_encode(const std::string& data) {
    const std::size_t groups = (data.size() + 2) / 3;
    std::string out;
    out.reserve(groups * 4 + (groups / 19 + 1) * 2);
    std::size_t inLine = 0;
    for (std::size_t i = 0; i < data.size(); i += 3) {
        const std::size_t left = data.size() - i;
        const unsigned b0 = static_cast<unsigned char>(data[i]);
        const unsigned b1 = left > 1 ? static_cast<unsigned char>(data[i + 1]) : 0;
        const unsigned b2 = left > 2 ? static_cast<unsigned char>(data[i + 2]) : 0;
        const unsigned bits = (b0 << 16) | (b1 << 8) | b2;
        out += alphabet[(bits >> 18) & 63];
        out += alphabet[(bits >> 12) & 63];
        out += left > 1 ? alphabet[(bits >> 6) & 63] : '=';
        out += left > 2 ? alphabet[bits & 63] : '=';
        if (++inLine == 19) {
            out += "\r\n";
            inLine = 0;
        }
    }
    return out;
}

std::string base64_decode(const std::string& text) {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    unsigned bits = 0;
    int pending = 0;
    for (char ch : text) {
        if (ch == '=') break;
        const int v = value_of(static_cast<unsigned char>(ch));
        if (v < 0) continue;
        bits = (bits << 6) | static_cast<unsigned>(v);
        if (++pending == 4) {
            out += static_cast<char>((bits >> 16) & 0xFF);
            out += static_cast<char>((bits >> 8) & 0xFF);
            out += static_cast<char>(bits & 0xFF);
            bits = 0;
            pending = 0;
        }
    }
    if (pending == 2) {
        out += static_cast<char>((bits >> 4) & 0xFF);
    } else if (pending == 3) {
        out += static_cast<char>((bits >> 10) & 0xFF);
        out += static_cast<char>((bits >> 2) & 0xFF);
    }
    return out;
}

#include "common/utf8_check.h"

namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the valid character at `i`, 0 when there is none. The second
// byte's range rules out overlong forms, surrogates and code points above
// U+10FFFF.
std::size_t characterAt(const std::string& text, std::size_t i) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) return 1;

    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() - i < length) return 0;
    const unsigned char second = static_cast<unsigned char>(text[i + 1]);
    if (second < low || second > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (!continuation(static_cast<unsigned char>(text[i + k]))) return 0;
    return length;
}

}  // namespace

std::size_t utf8_fault(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = characterAt(text, i);
        if (length == 0) return i;
        i += length;
    }
    return std::string::npos;
}

std::string utf8_fault_reason(const std::string& text, std::size_t offset) {
    // A lead byte whose character the end of the text cuts short.
    bool truncated = offset < text.size();
    for (std::size_t k = offset + 1; truncated && k < text.size(); ++k)
        truncated = continuation(static_cast<unsigned char>(text[k]));
    const unsigned char lead = offset < text.size() ? static_cast<unsigned char>(text[offset]) : 0;
    if (truncated && lead >= 0xC2 && lead <= 0xF4) return "the text ends inside a character";
    return "invalid UTF-8 byte sequence";
}

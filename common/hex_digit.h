#ifndef MORDIVAL_COMMON_HEX_DIGIT_H
#define MORDIVAL_COMMON_HEX_DIGIT_H

// The value of one hexadecimal digit, either case, or -1 for any other byte.
// ASCII whatever the process locale: the texts read are bytes (digests, URL
// escapes).
inline int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

#endif

// One hexadecimal digit's value, for every byte: the digits of either case,
// and nothing else (no sign, blank or prefix that strtol would take).

#include "common/hex_digit.h"

#include <gtest/gtest.h>

#include <string>

TEST(HexDigit, EveryByte) {
    const std::string digits = "0123456789abcdef";
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        int expected = -1;
        for (std::size_t value = 0; value < digits.size(); ++value)
            if (c == digits[value] || (value >= 10 && c == digits[value] - 'a' + 'A')) expected = static_cast<int>(value);
        EXPECT_EQ(hexValue(c), expected) << "byte " << byte;
    }
}

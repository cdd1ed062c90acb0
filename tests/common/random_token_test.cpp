#include "common/random_token.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(RandomTokenTest, LengthsAndDigits) {
    for (std::size_t bytes : {1u, 16u, 20u, 32u}) {
        const std::string token = random_token(bytes);
        EXPECT_EQ(token.size(), bytes * 2);
        EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
    }
    EXPECT_EQ(random_token().size(), 32u);  // 128 bits by default
    EXPECT_EQ(random_bytes(0), "");
    EXPECT_EQ(random_bytes(300).size(), 300u);
}

TEST(RandomTokenTest, NeverEqualAcrossCalls) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) EXPECT_TRUE(seen.insert(random_token()).second);
}

// A source that gave few distinct bytes (a constant, a counter) shows here:
// 4096 random bytes from a sound source cover nearly every byte value.
TEST(RandomTokenTest, BytesSpreadOverEveryValue) {
    const std::string raw = random_bytes(4096);
    std::set<unsigned char> values(raw.begin(), raw.end());
    EXPECT_GT(values.size(), 240u);
}

TEST(RandomTokenTest, ConstantTimeEqual) {
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"", "", true},
        {"abc", "abc", true},
        {"abc", "abd", false},
        {"abc", "ab", false},
        {"ab", "abc", false},
        {"", "a", false},
        {"xbc", "abc", false},
    };
    for (const auto& c : cases) EXPECT_EQ(constant_time_equal(c.a, c.b), c.equal) << c.a << " / " << c.b;
    // A zero byte is an ordinary byte, not the end of the text.
    EXPECT_FALSE(constant_time_equal(std::string("a\0b", 3), std::string("a\0c", 3)));
    EXPECT_FALSE(constant_time_equal(std::string("a\0", 2), "a"));
    EXPECT_TRUE(constant_time_equal(std::string("a\0b", 3), std::string("a\0b", 3)));
}

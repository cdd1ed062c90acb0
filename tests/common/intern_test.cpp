#include "common/intern_string.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

TEST(InternTest, EqualTextsShareOnePointer) {
    std::string a = "libfoo";
    std::string b = std::string("lib") + "foo";
    const char* first = intern_string(a.c_str());
    EXPECT_EQ(intern_string(b.c_str()), first);
    EXPECT_EQ(intern_string(b), first);
    EXPECT_NE(first, a.c_str());
    EXPECT_STREQ(first, "libfoo");
    EXPECT_NE(intern_string("libfoo2"), first);

    const char* empty = intern_string("");
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
    EXPECT_EQ(intern_string(std::string()), empty);

    EXPECT_EQ(intern_string(static_cast<const char*>(nullptr)), nullptr);
}

TEST(InternTest, PointersSurviveTheIndexGrowing) {
    // Far past several bucket-count steps (193, 389, ... 98317).
    const int count = 100000;
    std::vector<const char*> pooled;
    pooled.reserve(count);
    for (int i = 0; i < count; ++i) pooled.push_back(intern_string("grow-" + std::to_string(i)));
    for (int i = 0; i < count; ++i) {
        std::string text = "grow-" + std::to_string(i);
        ASSERT_EQ(intern_string(text), pooled[i]) << text;
        ASSERT_STREQ(pooled[i], text.c_str());
    }
}

TEST(InternTest, ChunkBoundaries) {
    // Leave the current chunk at most 25536 bytes free, whatever came before.
    const char* half = intern_string(std::string(40000, 'h'));
    std::string big(65000, 'b');
    const char* bigCopy = intern_string(big);
    // Too large for what is left: it starts a new chunk...
    EXPECT_NE(bigCopy, half + 40004);
    EXPECT_EQ(std::string(bigCopy), big);
    // ...and the next short text follows it in that chunk, 4-byte aligned.
    const char* after = intern_string("right-after-the-big-one");
    EXPECT_EQ(after, bigCopy + 65004);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(after) % 4, 0u);
    // The 508 bytes left cannot take 600: another chunk.
    const char* next = intern_string(std::string(599, 'n'));
    EXPECT_NE(next, after + 24);
    EXPECT_EQ(std::string(half), std::string(40000, 'h'));

    // Larger than a chunk: served all the same, and the pool goes on.
    std::string huge(200000, 'x');
    huge[199999] = 'y';
    const char* hugeCopy = intern_string(huge);
    EXPECT_EQ(std::string(hugeCopy), huge);
    EXPECT_EQ(intern_string(huge), hugeCopy);
    const char* small = intern_string("after-the-huge-one");
    EXPECT_EQ(small, next + 600);
}

TEST(InternTest, PoolAllocAlignsToFourBytes) {
    char* a = static_cast<char*>(pool_alloc(1));
    char* b = static_cast<char*>(pool_alloc(5));
    char* c = static_cast<char*>(pool_alloc(4));
    if (b == a + 4) {  // not at a chunk boundary
        EXPECT_EQ(c, b + 8);
    }
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 4, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(c) % 4, 0u);
}

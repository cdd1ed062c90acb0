/*
 * Pins how an error gathers messages and codes as it passes up through callers. Inserted text goes
 * into the current message, setCodes starts a newer one and fills codes still at zero, and text()
 * prints the messages newest first, each ended by a newline.
 */
#include "common/error.h"

#include <gtest/gtest.h>

TEST(ErrorTest, FreshErrorHasOneEmptyMessage) {
    error e;
    ASSERT_EQ(e.messages.size(), 1u);
    EXPECT_EQ(e.text(), "\n");
    EXPECT_EQ(e.cls, 0);
}

TEST(ErrorTest, SetCodesAddsNewestMessageAndKeepsSetCodes) {
    error e(3);
    // Fills the empty message a new error starts with, so two messages result in the end, not
    // three.
    e << "first";
    // Class 3 is already set and wins over 4. The other three codes were zero and take 2, 1 and 1.
    e.setCodes(4, 2, 1, 1) << "second";
    EXPECT_EQ(e.text(), "second\nfirst\n");
    EXPECT_EQ(e.cls, 3);
    EXPECT_EQ(e.repeat, 2);
    EXPECT_EQ(e.sysState, 1);
    EXPECT_EQ(e.support, 1);
}

TEST(ErrorTest, SetCodesFrontInsertsIntoPreviousNewest) {
    error e;
    e << "dep";
    // The text is appended to "dep" instead of opening a newer line. The extra message is the
    // empty one printed after it.
    e.setCodesFront(5, 1, 1, 3) << " explained";
    EXPECT_EQ(e.text(), "dep explained\n\n");
    EXPECT_EQ(e.cls, 5);
}

TEST(ErrorTest, InsertionKinds) {
    error e;
    const char* nullText = nullptr;
    // A null C string adds nothing, and true is written as 1, which gives "42:x71".
    e << nullText << 42 << ':' << std::string("x") << 7u << true;
    EXPECT_EQ(e.messages.back(), "42:x71");
    // A temporary can be thrown with its message.
    try {
        throw error(2, 1, 1, 1) << "bad " << 3;
    } catch (error& caught) {
        EXPECT_EQ(caught.text(), "bad 3\n");
        EXPECT_EQ(caught.cls, 2);
    }
}

TEST(ErrorTest, ClassNames) {
    const struct {
        int cls;
        const char* name;
    } cases[] = {{0, "e_class broken"}, {1, "repository"}, {2, "user"},     {3, "internal"},
                 {4, "system"},         {5, "dependencies"}, {6, "packages"}, {9, "e_class broken"}};
    for (const auto& c : cases) EXPECT_STREQ(error(c.cls).className(), c.name) << c.cls;
}

TEST(ErrorTest, CopyKeepsMarksAndMessages) {
    error e(1, 1, 1, 1);
    e << "m";
    e.marks.insert(1);
    error copy = e;
    EXPECT_EQ(copy.marks.count(1), 1u);
    EXPECT_EQ(copy.text(), "m\n");
}

TEST(ErrorTest, InternalErrorText) {
    error e = internalError("main.cpp", 12);
    // The revision is spelled out here, so a new revision number needs a change in this string
    // too.
    EXPECT_EQ(e.text(), "An internal error occured in Mordival, rev.344115 main.cpp, line 12.\n");
    EXPECT_EQ(e.cls, 3);
    EXPECT_EQ(e.support, 3);
}
